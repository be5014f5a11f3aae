#pragma once

#include "LoadReport.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// What the window and the decoder say to each other over the socket the window gives the
// decoder as its file descriptor 3: one request, with the picture file's bytes as a sealed
// memory file; one reply, with the pixels after it when the picture was decoded.
namespace orvik::decoder {

inline constexpr int kSocket = 3;
// The panel's size on any screen there is; a request for more is not the window's.
inline constexpr std::int32_t kLargestSide = 8192;

struct Request {
    std::uint32_t magic = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

enum class PixelFormat : std::uint8_t { Rgb32, Argb32Premultiplied };

struct Reply {
    LoadReport report;
    PixelFormat pixels = PixelFormat::Rgb32;
};

// A reply as it crosses the socket: integers only, so that any bytes at all make one, and
// fromWire() believes none of them unchecked. width × height × 4 bytes of pixels follow when
// the report says Decoded, and nothing else.
struct ReplyWire {
    std::uint32_t magic = 0;
    std::uint8_t outcome = 0;
    std::uint8_t hasFormat = 0;
    std::uint8_t format = 0;
    std::uint8_t refused = 0;
    std::uint8_t kind = 0;
    std::uint8_t pixels = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t amount = 0;
    std::int64_t limit = 0;
};

inline constexpr std::uint32_t kRequestMagic = 0x4F52'5131; // "ORQ1"
inline constexpr std::uint32_t kReplyMagic = 0x4F52'5031;   // "ORP1"

// Sends the request with the memory file; false when the socket would not take it whole.
bool sendRequest(int socket, const Request& request, int memoryFile);

// Waits for the request and the memory file that comes with it; false when none came whole.
bool receiveRequest(int socket, Request& request, int& memoryFile);

// Writes all of `bytes`, waiting as long as it takes; false when the socket is gone.
bool writeAll(int socket, const void* bytes, std::size_t count);

ReplyWire toWire(const Reply& reply);
// The reply, when every field holds one of the values the decoder writes.
std::optional<Reply> fromWire(const ReplyWire& wire);

} // namespace orvik::decoder
