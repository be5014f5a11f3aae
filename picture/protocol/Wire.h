#pragma once

#include "LoadReport.h"
#include "PictureLimits.h"
#include "SandboxState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

// The wire between the window and the decoder: every message, every field with its type and
// bound, the order of the messages, and what each side does with one that does not hold.
//
// The window gives the decoder one end of a socket pair as its file descriptor 3 (Socket.h). On
// it, in this order and nothing else:
//   1. decoder to window: HelloWire, once the decoder has entered its sandbox, telling what
//      holds of it;
//   2. window to decoder: RequestWire, with the picture file's bytes beside it as a sealed memory
//      file (SCM_RIGHTS), and only when the hello said that the sandbox holds
//      (SandboxState::required());
//   3. decoder to window: ReplyWire, then its pixelBytes of pixels when it says Decoded; then
//      the decoder ends.
// A message holds when its header is of this magic, version, type and length, its reserved
// fields are zero, its flags 0 or 1, its enums at most their last value and its numbers within
// the bounds below, and when it comes in its turn. One that does not hold is no message:
//   - the decoder reads no file on a request that does not hold, and ends without a reply;
//   - the window ends the decoder (ReplyReader's ProtocolError): before it has sent the request,
//     as a reader that failed to start; after it, as a reader that stopped on the file.
// Both ends run on one machine: numbers go in its own byte order. Any change to a message, a
// field or a bound takes a new version.
namespace orvik::protocol {

inline constexpr std::uint32_t kMagic = 0x4F52'564B; // "ORVK"
inline constexpr std::uint16_t kVersion = 4;

enum class MessageType : std::uint8_t { Hello = 1, Request = 2, Reply = 3 };

// Every message starts so.
struct MessageHeader {
    std::uint32_t magic = 0;   // kMagic
    std::uint16_t version = 0; // kVersion
    MessageType type{};        // Hello, Request or Reply
    std::uint8_t reserved = 0;
    std::uint32_t length = 0; // of the whole message, this header included (pixels not): its
                              // type's sizeof
    std::uint32_t reserved2 = 0;
};

// A Landlock ABI beyond this is no kernel's.
inline constexpr std::int32_t kLargestLandlockAbi = 64;

struct HelloWire {
    MessageHeader header;
    std::uint8_t noNewPrivileges = 0; // flag
    std::uint8_t seccomp = 0;         // flag
    std::uint8_t noCapabilities = 0;  // flag
    std::uint8_t reserved = 0;
    std::int32_t landlockAbi = 0; // 0 (none) to kLargestLandlockAbi
};

struct RequestWire {
    MessageHeader header;
    std::int32_t width = 0;  // of the panel in device pixels: 1 to kLargestSide
    std::int32_t height = 0; // 1 to kLargestSide
};

// How the decoded pixels are laid out: 4 bytes each, as QImage has them.
enum class PixelFormat : std::uint8_t { Rgb32, Argb32Premultiplied };
inline constexpr PixelFormat kLastPixelFormat = PixelFormat::Argb32Premultiplied;

// No refusal states a pixel limit above this, nor does any picture decoded have more pixels: it
// is far above every format's limit, which the window checks itself.
inline constexpr std::int64_t kLargestPixelLimit = 1'000'000'000;
// A picture's sides are at most INT32_MAX as the report carries them.
inline constexpr std::int64_t kLargestPixels = std::int64_t(0x7FFF'FFFF) * 0x7FFF'FFFF;
// No memory limit or need of a decoder is more than a terabyte.
inline constexpr std::int64_t kLargestMemoryBytes = std::int64_t(1) << 40;

struct ReplyWire {
    MessageHeader header;
    Outcome outcome{};          // Decoded to kLastDecoderOutcome
    std::uint8_t hasFormat = 0; // flag
    PictureFormat format{};     // to kLastPictureFormat, whether hasFormat or not
    RefusedKind refused{};      // to kLastRefusedKind
    PictureKind kind{};         // to kLastPictureKind
    PixelFormat pixelFormat{};  // to kLastPixelFormat
    DamageReason damage{};      // to kLastDamageReason; Unknown but with Damaged
    std::uint8_t reserved = 0;
    std::int32_t width = 0;  // of the picture as its file says: 0 to INT32_MAX
    std::int32_t height = 0; // 0 to INT32_MAX; with Decoded, width × height <= kLargestPixelLimit
    // The request's width × height × 4 with Decoded, 0 otherwise; as many bytes follow.
    std::uint32_t pixelBytes = 0;
    std::uint32_t reserved2 = 0;
    std::int64_t amount = 0; // 0 to the bound of its outcome in kReplyBounds
    std::int64_t limit = 0;  // 0 to the bound of its outcome in kReplyBounds
};

// Whether a reply's amount must be over its limit: a refusal for a figure over a limit says so
// only when it is.
enum class Relation { Any, Over, NoneOrOver /* 0 when the amount is not known */ };

struct ReplyBounds {
    Outcome outcome;
    std::int64_t largestAmount;
    std::int64_t largestLimit;
    Relation amountToLimit;
};

// The most each number of a reply can be, so that what the window says of them is true and its
// arithmetic on them cannot overflow; an outcome of no row carries numbers up to kOtherBounds.
inline constexpr ReplyBounds kReplyBounds[] = {
    {Outcome::TooManyPixels, kLargestPixels, kLargestPixelLimit, Relation::Over},
    // A scan takes a few bytes of the file at the least, and its data is in the file.
    {Outcome::TooManyScans, kPictureFileBytes, kPictureFileBytes, Relation::Over},
    {Outcome::TooMuchData, kPictureFileBytes, kPictureFileBytes, Relation::Over},
    {Outcome::OutOfMemory, kLargestMemoryBytes, kLargestMemoryBytes, Relation::NoneOrOver},
};
inline constexpr ReplyBounds kOtherBounds{Outcome::Decoded, kPictureFileBytes, kPictureFileBytes,
                                          Relation::Any};

// No padding and every byte a field of its own, so that a message is sent as it was set; any
// bytes make a message of these types, the enums' fixed underlying types included.
static_assert(sizeof(MessageHeader) == 16 &&
              std::has_unique_object_representations_v<MessageHeader>);
static_assert(sizeof(HelloWire) == 24 && std::has_unique_object_representations_v<HelloWire>);
static_assert(sizeof(RequestWire) == 24 && std::has_unique_object_representations_v<RequestWire>);
static_assert(sizeof(ReplyWire) == 56 && std::has_unique_object_representations_v<ReplyWire>);

inline constexpr std::size_t kLargestMessage = sizeof(ReplyWire);

// The messages as each side uses them.
struct Request {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Reply {
    LoadReport report;
    PixelFormat pixelFormat = PixelFormat::Rgb32;
};

// The header a message of `type` starts with.
MessageHeader headerOf(MessageType type);
// The length a message of `type` has, 0 for no type of this version.
std::size_t lengthOf(MessageType type);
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
