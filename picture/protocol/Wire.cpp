#include "Wire.h"

#include <climits>

namespace orvik::protocol {

namespace {

bool isFlag(std::uint8_t value) { return value <= 1; }

template <typename Enum> bool inRange(std::uint8_t value, Enum last) {
    return value <= static_cast<std::uint8_t>(last);
}

// The most each number of a refusal can be, and whether its amount must be over its limit, so
// that what the window says of them is true and its arithmetic on them cannot overflow.
enum class Relation { Any, Over, NoneOrOver };

struct NumberBounds {
    Outcome outcome;
    std::int64_t largestAmount;
    std::int64_t largestLimit;
    Relation amountToLimit;
};

// A picture's sides are at most INT32_MAX as the report carries them.
constexpr std::int64_t kLargestPixels = std::int64_t(INT32_MAX) * INT32_MAX;
// No memory limit or need of a decoder is more than a terabyte.
constexpr std::int64_t kLargestMemoryBytes = std::int64_t(1) << 40;

constexpr NumberBounds kBounds[] = {
    {Outcome::TooManyPixels, kLargestPixels, kLargestPixelLimit, Relation::Over},
    // A scan takes a few bytes of the file at the least, and its data is in the file.
    {Outcome::TooManyScans, kPictureFileBytes, kLargestScanLimit, Relation::Over},
    {Outcome::TooMuchData, kPictureFileBytes, kPictureFileBytes, Relation::Over},
    // An amount of 0 when the need is not known.
    {Outcome::OutOfMemory, kLargestMemoryBytes, kLargestMemoryBytes, Relation::NoneOrOver},
};
// Any other outcome carries no number the window shows.
constexpr NumberBounds kOtherBounds{Outcome::Decoded, kPictureFileBytes, kPictureFileBytes,
                                    Relation::Any};

bool numbersHold(const LoadReport& report) {
    const NumberBounds* bounds = &kOtherBounds;
    for (const NumberBounds& row : kBounds) {
        if (row.outcome == report.outcome) {
            bounds = &row;
        }
    }
    if (report.width < 0 || report.height < 0 || report.amount < 0 || report.limit < 0 ||
        report.amount > bounds->largestAmount || report.limit > bounds->largestLimit) {
        return false;
    }
    const bool over = report.amount > report.limit;
    if ((bounds->amountToLimit == Relation::Over && !over) ||
        (bounds->amountToLimit == Relation::NoneOrOver && report.amount != 0 && !over)) {
        return false;
    }
    // No picture larger than the budget's largest is decoded.
    return report.outcome != Outcome::Decoded ||
           std::int64_t(report.width) * report.height <= kLargestPixelLimit;
}

bool requestHolds(const Request& request) {
    return request.width >= 1 && request.height >= 1 && request.width <= kLargestSide &&
           request.height <= kLargestSide;
}

} // namespace

MessageHeader headerOf(MessageType type) {
    MessageHeader header;
    header.magic = kMagic;
    header.version = kVersion;
    header.type = static_cast<std::uint8_t>(type);
    header.length = static_cast<std::uint32_t>(lengthOf(header.type));
    return header;
}

std::size_t lengthOf(std::uint8_t type) {
    switch (static_cast<MessageType>(type)) {
    case MessageType::Hello:
        return sizeof(HelloWire);
    case MessageType::Request:
        return sizeof(RequestWire);
    case MessageType::Reply:
        return sizeof(ReplyWire);
    }
    return 0;
}

bool headerHolds(const MessageHeader& header) {
    return header.magic == kMagic && header.version == kVersion && header.reserved == 0 &&
           header.reserved2 == 0 && lengthOf(header.type) != 0 &&
           header.length == lengthOf(header.type);
}

HelloWire toWire(const SandboxState& state) {
    HelloWire wire;
    wire.header = headerOf(MessageType::Hello);
    wire.noNewPrivileges = state.noNewPrivileges ? 1 : 0;
    wire.seccomp = state.seccomp ? 1 : 0;
    wire.noCapabilities = state.noCapabilities ? 1 : 0;
    wire.landlockAbi = state.landlockAbi;
    return wire;
}

RequestWire toWire(const Request& request) {
    RequestWire wire;
    wire.header = headerOf(MessageType::Request);
    wire.width = request.width;
    wire.height = request.height;
    return wire;
}

ReplyWire toWire(const Reply& reply, std::uint32_t pixelBytes) {
    const LoadReport& report = reply.report;
    ReplyWire wire;
    wire.header = headerOf(MessageType::Reply);
    wire.outcome = static_cast<std::uint8_t>(report.outcome);
    wire.hasFormat = report.hasFormat ? 1 : 0;
    wire.format = static_cast<std::uint8_t>(report.format);
    wire.refused = static_cast<std::uint8_t>(report.refused);
    wire.kind = static_cast<std::uint8_t>(report.kind);
    wire.pixels = static_cast<std::uint8_t>(reply.pixels);
    wire.width = report.width;
    wire.height = report.height;
    wire.pixelBytes = pixelBytes;
    wire.amount = report.amount;
    wire.limit = report.limit;
    return wire;
}

std::optional<SandboxState> fromWire(const HelloWire& wire) {
    if (!headerHolds(wire.header) || wire.header.type != std::uint8_t(MessageType::Hello) ||
        !isFlag(wire.noNewPrivileges) || !isFlag(wire.seccomp) || !isFlag(wire.noCapabilities) ||
        wire.reserved != 0 || wire.landlockAbi < 0 || wire.landlockAbi > kLargestLandlockAbi) {
        return std::nullopt;
    }
    SandboxState state;
    state.noNewPrivileges = wire.noNewPrivileges == 1;
    state.seccomp = wire.seccomp == 1;
    state.noCapabilities = wire.noCapabilities == 1;
    state.landlockAbi = wire.landlockAbi;
    return state;
}

std::optional<Request> fromWire(const RequestWire& wire) {
    const Request request{wire.width, wire.height};
    if (!headerHolds(wire.header) || wire.header.type != std::uint8_t(MessageType::Request) ||
        !requestHolds(request)) {
        return std::nullopt;
    }
    return request;
}

std::uint32_t pixelBytesOf(const Request& request) {
    if (!requestHolds(request)) {
        return 0;
    }
    return static_cast<std::uint32_t>(request.width) * static_cast<std::uint32_t>(request.height) *
           4;
}

std::optional<Reply> fromWire(const ReplyWire& wire, const Request& request) {
    if (!headerHolds(wire.header) || wire.header.type != std::uint8_t(MessageType::Reply) ||
        !inRange(wire.outcome, kLastDecoderOutcome) || !isFlag(wire.hasFormat) ||
        !inRange(wire.format, PictureFormat::Ico) ||
        !inRange(wire.refused, RefusedKind::Compressed) ||
        !inRange(wire.kind, PictureKind::SlowShape) ||
        !inRange(wire.pixels, PixelFormat::Argb32Premultiplied) || wire.reserved[0] != 0 ||
        wire.reserved[1] != 0 || wire.reserved2 != 0 || !requestHolds(request)) {
        return std::nullopt;
    }
    Reply reply;
    LoadReport& report = reply.report;
    report.outcome = static_cast<Outcome>(wire.outcome);
    report.hasFormat = wire.hasFormat == 1;
    report.format = static_cast<PictureFormat>(wire.format);
    report.refused = static_cast<RefusedKind>(wire.refused);
    report.kind = static_cast<PictureKind>(wire.kind);
    report.width = wire.width;
    report.height = wire.height;
    report.amount = wire.amount;
    report.limit = wire.limit;
    reply.pixels = static_cast<PixelFormat>(wire.pixels);
    const std::uint32_t pixelBytes = report.outcome == Outcome::Decoded ? pixelBytesOf(request) : 0;
    if (wire.pixelBytes != pixelBytes || !numbersHold(report)) {
        return std::nullopt;
    }
    return reply;
}

} // namespace orvik::protocol
