#pragma once

#include "Wire.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The messages of Wire.h on the socket between the window and the decoder. Each side's half is a
// file of its own, so that neither program links the other's.
namespace orvik::protocol {

// The decoder's end of the socket: the window gives it as the decoder's file descriptor 3.
inline constexpr int kSocket = 3;

// The decoder's side (SocketDecoderSide.cpp).
bool sendHello(int socket, const SandboxState& state);
// Waits for the request and the memory file that comes with it; nothing when none came whole
// or the request does not hold.
std::optional<Request> receiveRequest(int socket, int& memoryFile);
// The reply and, when it says Decoded, `pixels` after it.
bool sendReply(int socket, const Reply& reply, std::span<const std::uint8_t> pixels);
// Writes all of `bytes`, waiting as long as it takes; false when the socket is gone.
bool writeAll(int socket, const void* bytes, std::size_t count);

// The window's side (SocketWindowSide.cpp). Sends the request with the memory file; false when
// the socket would not take it whole.
bool sendRequest(int socket, const Request& request, int memoryFile);

} // namespace orvik::protocol
