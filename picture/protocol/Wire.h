#pragma once

#include "LoadReport.h"
#include "PictureLimits.h"
#include "SandboxState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

// What the window and the decoder say to each other over the socket the window gives the
// decoder as its file descriptor 3, in this order: the decoder's hello, once it has entered its
// sandbox, telling what holds of it; the window's request, with the picture file's bytes as a
// sealed memory file, only when the hello said enough holds; the decoder's reply, with the
// pixels after it when the picture was decoded. Both ends run on one machine: numbers go in its
// own byte order.
namespace orvik::protocol {

inline constexpr std::uint32_t kMagic = 0x4F52'564B; // "ORVK"
inline constexpr std::uint16_t kVersion = 2;

enum class MessageType : std::uint8_t { Hello = 1, Request = 2, Reply = 3 };

// Every message starts so. The reserved fields are sent as zero and a message whose reserved
// fields are not zero is no message of this version.
struct MessageHeader {
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::uint8_t type = 0;
    std::uint8_t reserved = 0;
    std::uint32_t length = 0; // of the whole message, this header included; pixels not
    std::uint32_t reserved2 = 0;
};

struct HelloWire {
    MessageHeader header;
    std::uint8_t noNewPrivileges = 0;
    std::uint8_t seccomp = 0;
    std::uint8_t noCapabilities = 0;
    std::uint8_t reserved = 0;
    std::int32_t landlockAbi = 0;
};

struct RequestWire {
    MessageHeader header;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// pixelBytes of pixels follow: width × height × 4 of the request when the report says Decoded,
// none otherwise.
struct ReplyWire {
    MessageHeader header;
    std::uint8_t outcome = 0;
    std::uint8_t hasFormat = 0;
    std::uint8_t format = 0;
    std::uint8_t refused = 0;
    std::uint8_t kind = 0;
    std::uint8_t pixels = 0;
    std::uint8_t reserved[2] = {};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t pixelBytes = 0;
    std::uint32_t reserved2 = 0;
    std::int64_t amount = 0;
    std::int64_t limit = 0;
};

// Integers only and no padding, so that any bytes at all make a message, and every byte of one
// is a field that is sent as it was set.
static_assert(sizeof(MessageHeader) == 16 &&
              std::has_unique_object_representations_v<MessageHeader>);
static_assert(sizeof(HelloWire) == 24 && std::has_unique_object_representations_v<HelloWire>);
static_assert(sizeof(RequestWire) == 24 && std::has_unique_object_representations_v<RequestWire>);
static_assert(sizeof(ReplyWire) == 56 && std::has_unique_object_representations_v<ReplyWire>);

inline constexpr std::size_t kLargestMessage = sizeof(ReplyWire);

// A landlock ABI beyond this is no kernel's.
inline constexpr std::int32_t kLargestLandlockAbi = 64;
// No pixel limit a refusal states is above this, and no limit of scans above that: the decoder's
// budget keeps within them.
inline constexpr std::int64_t kLargestPixelLimit = 160'000'000;
inline constexpr std::int64_t kLargestScanLimit = 500;

struct Request {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

enum class PixelFormat : std::uint8_t { Rgb32, Argb32Premultiplied };

struct Reply {
    LoadReport report;
    PixelFormat pixels = PixelFormat::Rgb32;
};

// The header a message of `type` starts with.
MessageHeader headerOf(MessageType type);
// The length a message of `type` has, 0 for no type of this version.
std::size_t lengthOf(std::uint8_t type);
// The header, when it is one of this version, of a known type and of that type's length.
bool headerHolds(const MessageHeader& header);

HelloWire toWire(const SandboxState& state);
RequestWire toWire(const Request& request);
// With `pixelBytes` of pixels after it.
ReplyWire toWire(const Reply& reply, std::uint32_t pixelBytes);

// Each gives the message when every field of it holds a value the other end writes: a header
// that holds, zero reserved fields, enums in range and numbers in the bounds they have.
std::optional<SandboxState> fromWire(const HelloWire& wire);
std::optional<Request> fromWire(const RequestWire& wire);
// For the window's `request`: the pixels it says follow must be the request's.
std::optional<Reply> fromWire(const ReplyWire& wire, const Request& request);

// The bytes of pixels a decoded picture of the request's size takes.
std::uint32_t pixelBytesOf(const Request& request);

} // namespace orvik::protocol
