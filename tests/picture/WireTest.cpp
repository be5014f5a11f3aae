// The wire's layout, pinned byte by byte, and every value of every enum it carries, so that a
// change to a message cannot pass unnoticed and a new enumerator cannot become a lie.
#include "Wire.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

using namespace orvik;
using namespace orvik::protocol;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the message's memory as it lies, padding included. Comparing the result with a literal
// therefore pins the size, the order and the width of the fields together, and a message must have
// no padding of its own for the comparison to be exact.
template <typename Wire> Bytes bytesOf(const Wire& wire) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&wire);
    return Bytes(at, at + sizeof wire);
}

// Goes through memcpy because the vector's bytes are not a Wire object, and reading them through a
// cast pointer would break the alignment and aliasing rules. `bytes` must be exactly as long as
// the message, since the copy takes sizeof wire bytes and a failed EXPECT does not stop it.
template <typename Wire> Wire wireOf(const Bytes& bytes) {
    Wire wire;
    EXPECT_EQ(bytes.size(), sizeof wire);
    std::memcpy(&wire, bytes.data(), sizeof wire);
    return wire;
}

const Request kRequest{640, 480};

// Adds one in the underlying type and casts back, so the last value must lie below that type's
// maximum: in an unsigned byte 255 would come back as 0, which is a valid value again.
template <typename Enum> Enum past(Enum last) {
    return static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(last) + 1);
}

// Counts from 0, so it relies on the enumerators being numbered without gaps. An enumerator added
// at the end is covered once the matching kLast constant names it.
template <typename Enum> std::vector<Enum> upTo(Enum last) {
    std::vector<Enum> all;
    for (int value = 0; value <= static_cast<int>(last); ++value) {
        all.push_back(static_cast<Enum>(value));
    }
    return all;
}

// A reply that holds whatever its outcome: an amount over its limit, and the request's pixels
// when decoded.
std::optional<Reply> roundTrip(Reply reply) {
    reply.report.amount = 2;
    reply.report.limit = 1;
    const bool decoded = reply.report.outcome == Outcome::Decoded;
    return fromWire(toWire(reply, decoded ? pixelBytesOf(kRequest) : 0), kRequest);
}

} // namespace

// On this machine's byte order, which is the wire's: the bytes below are little-endian.
TEST(Wire, MessagesAreTheseBytes) {
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the pinned bytes are little-endian";
    }
    const Bytes helloBytes{
        0x4B, 0x56, 0x52, 0x4F, 0x04, 0x00, 0x01, 0x00, // magic, version 4, hello
        0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 24 bytes
        0x01, 0x01, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00};
    // These four fields fill the hello's last eight bytes: three flags of 01, a zero byte, then 4
    // as a little-endian number.
    SandboxState sandbox;
    sandbox.noNewPrivileges = true;
    sandbox.seccomp = true;
    sandbox.noCapabilities = true;
    sandbox.landlockAbi = 4;
    EXPECT_EQ(bytesOf(toWire(sandbox)), helloBytes);
    // Reading starts from the literal bytes and not from the message just written. A plain round
    // trip would still pass if toWire and fromWire changed their layout alike.
    const std::optional<SandboxState> hello = fromWire(wireOf<HelloWire>(helloBytes));
    ASSERT_TRUE(hello);
    EXPECT_TRUE(hello->required());
    EXPECT_EQ(hello->landlockAbi, 4);

    // The same header with message type 2 and again a size of 24, 0x18. The two sizes are stored
    // lowest byte first: 80 02 is 0x0280, which is 640, and E0 01 is 0x01E0, which is 480.
    const Bytes requestBytes{0x4B, 0x56, 0x52, 0x4F, 0x04, 0x00, 0x02, 0x00,
                             0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00}; // 640 × 480
    EXPECT_EQ(bytesOf(toWire(kRequest)), requestBytes);
    const std::optional<Request> request = fromWire(wireOf<RequestWire>(requestBytes));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 640);
    EXPECT_EQ(request->height, 480);

    const Bytes replyBytes{
        0x4B, 0x56, 0x52, 0x4F, 0x04, 0x00, 0x03, 0x00,
        0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 56 bytes
        0x06,                                           // too many pixels
        0x01, 0x01,                                     // of a format: PNG
        0x00, 0x04,       // no refused kind; more than 8 bits a colour
        0x00, 0x00, 0x00, // pixel format, no damage, reserved
        0x58, 0x1B, 0x00, 0x00, 0x58, 0x1B, 0x00, 0x00, // 7000 × 7000
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // no pixels follow, reserved
        0x40, 0xAE, 0xEB, 0x02, 0x00, 0x00, 0x00, 0x00, // 49 000 000
        0x00, 0x5A, 0x62, 0x02, 0x00, 0x00, 0x00, 0x00, // 40 000 000
    };
    // A picture of 7000 × 7000 has 49,000,000 pixels, over the limit of 40,000,000, so the amount
    // agrees with the sizes. The fields left alone here must come out as the zero bytes pinned
    // above.
    Reply refusal;
    LoadReport& report = refusal.report;
    report.outcome = Outcome::TooManyPixels;
    report.hasFormat = true;
    report.format = PictureFormat::Png;
    report.kind = PictureKind::DeepColour;
    report.width = 7000;
    report.height = 7000;
    report.amount = 49'000'000;
    report.limit = 40'000'000;
    EXPECT_EQ(bytesOf(toWire(refusal, 0)), replyBytes);
    // The request is passed along because a reply is judged against what was asked for. This one
    // is larger than 640 × 480 and still holds, since it is a refusal that brings no pixels.
    const std::optional<Reply> reply = fromWire(wireOf<ReplyWire>(replyBytes), kRequest);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->report.outcome, Outcome::TooManyPixels);
    EXPECT_EQ(reply->report.format, PictureFormat::Png);
    EXPECT_EQ(reply->report.kind, PictureKind::DeepColour);
    EXPECT_EQ(reply->report.amount, 49'000'000);
    EXPECT_EQ(reply->report.limit, 40'000'000);
}

// Every value up to each enum's last goes through both ways, and the one after it is a lie.
TEST(Wire, EveryEnumeratorCrossesAndNoneAfterTheLast) {
    for (const Outcome outcome : upTo(kLastDecoderOutcome)) {
        Reply reply;
        reply.report.outcome = outcome;
        const std::optional<Reply> back = roundTrip(reply);
        // The ASSERT ends the test before an empty optional is read. The int in the message tells
        // which value of the loop was refused.
        ASSERT_TRUE(back) << int(outcome);
        EXPECT_EQ(back->report.outcome, outcome);
    }
    for (const PictureFormat format : upTo(kLastPictureFormat)) {
        Reply reply;
        // Damaged is an outcome that can carry a format. hasFormat is set as well, so the format
        // is sent as one that was recognised, not as a leftover default.
        reply.report.outcome = Outcome::Damaged;
        reply.report.hasFormat = true;
        reply.report.format = format;
        const std::optional<Reply> back = roundTrip(reply);
        ASSERT_TRUE(back) << int(format);
        EXPECT_EQ(back->report.format, format);
    }
    for (const RefusedKind refused : upTo(kLastRefusedKind)) {
        Reply reply;
        reply.report.outcome = Outcome::Refused;
        reply.report.refused = refused;
        const std::optional<Reply> back = roundTrip(reply);
        ASSERT_TRUE(back) << int(refused);
        EXPECT_EQ(back->report.refused, refused);
    }
    for (const PictureKind kind : upTo(kLastPictureKind)) {
        Reply reply;
        reply.report.outcome = Outcome::TooManyPixels;
        reply.report.kind = kind;
        const std::optional<Reply> back = roundTrip(reply);
        ASSERT_TRUE(back) << int(kind);
        EXPECT_EQ(back->report.kind, kind);
    }
    // Starts at 0, the byte pinned above as no damage, so a damaged picture without a stated
    // reason has to cross too.
    for (const DamageReason damage : upTo(kLastDamageReason)) {
        Reply reply;
        reply.report.outcome = Outcome::Damaged;
        reply.report.damage = damage;
        const std::optional<Reply> back = roundTrip(reply);
        ASSERT_TRUE(back) << int(damage);
        EXPECT_EQ(back->report.damage, damage);
    }
    for (const PixelFormat pixels : upTo(kLastPixelFormat)) {
        Reply reply;
        // Decoded is the outcome for which roundTrip announces pixel bytes, so the pixel format is
        // tested on a reply that brings pixels.
        reply.report.outcome = Outcome::Decoded;
        reply.pixelFormat = pixels;
        const std::optional<Reply> back = roundTrip(reply);
        ASSERT_TRUE(back) << int(pixels);
        EXPECT_EQ(back->pixelFormat, pixels);
    }

    Reply lie;
    lie.report.outcome = Outcome::Damaged;
    // A valid reply to start from. The ASSERT on the next line proves that it is accepted, so that
    // a refusal below can come from nothing but the one field changed.
    ReplyWire wire = toWire(lie, 0);
    ASSERT_TRUE(fromWire(wire, kRequest));
    // Works on a fresh copy for each call, so the changes do not add up and one bad field cannot
    // hide that another went unnoticed.
    const auto refusedIf = [&](auto change) {
        ReplyWire changed = wire;
        change(changed);
        return !fromWire(changed, kRequest).has_value();
    };
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.outcome = past(kLastDecoderOutcome); }));
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.format = past(kLastPictureFormat); }));
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.refused = past(kLastRefusedKind); }));
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.kind = past(kLastPictureKind); }));
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.pixelFormat = past(kLastPixelFormat); }));
    EXPECT_TRUE(refusedIf([](ReplyWire& w) { w.damage = past(kLastDamageReason); }));
    // A reason of damage comes with damage alone.
    EXPECT_TRUE(refusedIf([](ReplyWire& w) {
        // Both values are within their enums and crossed in the loops above, so it is their
        // combination that is refused here, not a range.
        w.outcome = Outcome::NotAPicture;
        w.damage = DamageReason::EndsEarly;
    }));
}
