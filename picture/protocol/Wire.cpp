/*
 * Turns the plain message types into their fixed wire layouts and back. The toWire functions start
 * from headerOf and copy the fields without checking them, leaving reserved fields at their zero
 * defaults. The fromWire functions do the checking: header, type, flags, enums and numbers must
 * all pass, or the caller gets nothing rather than a partly filled value. A reply is also measured
 * against the request it answers. Nothing here touches a socket or keeps state.
 */
#include "Wire.h"

#include <type_traits>

namespace orvik::protocol {

namespace {

bool isFlag(std::uint8_t value) { return value <= 1; }

// An enum with a fixed underlying type can hold a number that no enumerator has, so a byte from
// the wire is compared as a number. An enumerator added at the end needs its kLast constant moved
// too, or messages carrying it are turned down.
template <typename Enum> bool inRange(Enum value, Enum last) {
    using Value = std::underlying_type_t<Enum>;
    return static_cast<Value>(value) <= static_cast<Value>(last);
}

// An outcome without a row in kReplyBounds keeps kOtherBounds, whose relation is Any, so its
// amount and limit are bounded but not compared with each other.
bool numbersHold(const LoadReport& report) {
    const ReplyBounds* bounds = &kOtherBounds;
    for (const ReplyBounds& row : kReplyBounds) {
        if (row.outcome == report.outcome) {
            bounds = &row;
        }
    }
    if (report.width < 0 || report.height < 0 || report.amount < 0 || report.limit < 0 ||
        report.amount > bounds->largestAmount || report.limit > bounds->largestLimit) {
        return false;
    }
    // Equal is not over: TooManyScans with amount 500 and limit 500 fails, while 501 and 500
    // passes. For OutOfMemory, amount 0 passes with a limit of 1000, but 900 does not.
    const bool over = report.amount > report.limit;
    if ((bounds->amountToLimit == Relation::Over && !over) ||
        (bounds->amountToLimit == Relation::NoneOrOver && report.amount != 0 && !over)) {
        return false;
    }
    // One side is widened before multiplying, since 50000 × 50000 is already past int32. 40000 ×
    // 25000 is exactly 1,000,000,000 and still passes.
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
    header.type = type;
    header.length = static_cast<std::uint32_t>(lengthOf(header.type));
    return header;
}

// A type byte from the wire may match no case, such as 9; it then leaves the switch and gets 0,
// which headerHolds relies on.
std::size_t lengthOf(MessageType type) {
    switch (type) {
    case MessageType::Hello:
        return sizeof(HelloWire);
    case MessageType::Request:
        return sizeof(RequestWire);
    case MessageType::Reply:
        return sizeof(ReplyWire);
    }
    return 0;
}

// The test for a nonzero length is needed: without it a header of unknown type with length 0 would
// match lengthOf's 0.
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
    wire.outcome = report.outcome;
    wire.hasFormat = report.hasFormat ? 1 : 0;
    wire.format = report.format;
    wire.refused = report.refused;
    wire.kind = report.kind;
    wire.damage = report.damage;
    wire.pixelFormat = reply.pixelFormat;
    wire.width = report.width;
    wire.height = report.height;
    wire.pixelBytes = pixelBytes;
    wire.amount = report.amount;
    wire.limit = report.limit;
    return wire;
}

std::optional<SandboxState> fromWire(const HelloWire& wire) {
    // The type is tested besides headerHolds because HelloWire and RequestWire are both 24 bytes:
    // a request's header would pass as well formed here, and its type alone tells the two apart.
    if (!headerHolds(wire.header) || wire.header.type != MessageType::Hello ||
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
    if (!headerHolds(wire.header) || wire.header.type != MessageType::Request ||
        !requestHolds(request)) {
        return std::nullopt;
    }
    return request;
}

// A request of 1920 × 1080 gives 8,294,400. The product is taken in 32 unsigned bits, so
// kLargestSide must not go beyond 32767: 32768 × 32768 × 4 is exactly 2^32 and would wrap to 0.
std::uint32_t pixelBytesOf(const Request& request) {
    if (!requestHolds(request)) {
        return 0;
    }
    return static_cast<std::uint32_t>(request.width) * static_cast<std::uint32_t>(request.height) *
           4;
}

std::optional<Reply> fromWire(const ReplyWire& wire, const Request& request) {
    // The request is checked as well, because pixelBytesOf gives 0 for one that does not hold, and
    // a Decoded reply announcing no pixels would then match it.
    if (!headerHolds(wire.header) || wire.header.type != MessageType::Reply ||
        !inRange(wire.outcome, kLastDecoderOutcome) || !isFlag(wire.hasFormat) ||
        !inRange(wire.format, kLastPictureFormat) || !inRange(wire.refused, kLastRefusedKind) ||
        !inRange(wire.kind, kLastPictureKind) || !inRange(wire.pixelFormat, kLastPixelFormat) ||
        !inRange(wire.damage, kLastDamageReason) ||
        (wire.damage != DamageReason::Unknown && wire.outcome != Outcome::Damaged) ||
        wire.reserved != 0 || wire.reserved2 != 0 || !requestHolds(request)) {
        return std::nullopt;
    }
    Reply reply;
    LoadReport& report = reply.report;
    report.outcome = wire.outcome;
    report.hasFormat = wire.hasFormat == 1;
    report.format = wire.format;
    report.refused = wire.refused;
    report.kind = wire.kind;
    report.damage = wire.damage;
    report.width = wire.width;
    report.height = wire.height;
    report.amount = wire.amount;
    report.limit = wire.limit;
    reply.pixelFormat = wire.pixelFormat;
    // The expected count comes from the request's size and not from the picture's own: a 4000 ×
    // 3000 picture decoded for an 800 × 600 request must announce 1,920,000 bytes.
    const std::uint32_t pixelBytes = report.outcome == Outcome::Decoded ? pixelBytesOf(request) : 0;
    if (wire.pixelBytes != pixelBytes || !numbersHold(report)) {
        return std::nullopt;
    }
    return reply;
}

} // namespace orvik::protocol
