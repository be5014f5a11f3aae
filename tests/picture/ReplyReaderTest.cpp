// The window's reading of what the decoder sends, against a table of lies: each row is what a
// broken or hostile decoder might send, fed whole, a byte at a time and in pieces of seven, and
// the reader must end at the same event every way. Rows that tell the truth show that the lies
// are refused for their lie alone.
#include "ReplyReader.h"

#include "PictureLimits.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::protocol;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ReplyEvent::Kind;

const Request kRequest{4, 2};

template <typename Wire> Bytes bytesOf(const Wire& wire) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&wire);
    return Bytes(at, at + sizeof wire);
}

// `bytes` without their last `count`.
Bytes cut(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

SandboxState protectedSandbox() {
    SandboxState state;
    state.noNewPrivileges = true;
    state.seccomp = true;
    state.noCapabilities = true;
    state.landlockAbi = 4;
    return state;
}

HelloWire hello(const std::function<void(HelloWire&)>& change = {}) {
    HelloWire wire = toWire(protectedSandbox());
    if (change) {
        change(wire);
    }
    return wire;
}

ReplyWire refusal(Outcome outcome, std::int64_t amount = 0, std::int64_t limit = 0,
                  const std::function<void(ReplyWire&)>& change = {}) {
    Reply reply;
    reply.report.outcome = outcome;
    reply.report.hasFormat = true;
    reply.report.format = PictureFormat::Png;
    reply.report.width = 7000;
    reply.report.height = 7000;
    reply.report.amount = amount;
    reply.report.limit = limit;
    ReplyWire wire = toWire(reply, 0);
    if (change) {
        change(wire);
    }
    return wire;
}

ReplyWire decoded(const std::function<void(ReplyWire&)>& change = {}) {
    Reply reply;
    reply.report.outcome = Outcome::Decoded;
    reply.report.width = 40;
    reply.report.height = 30;
    reply.pixelFormat = PixelFormat::Argb32Premultiplied;
    ReplyWire wire = toWire(reply, pixelBytesOf(kRequest));
    if (change) {
        change(wire);
    }
    return wire;
}

Bytes pixels() {
    Bytes bytes(pixelBytesOf(kRequest));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

// What the decoder sends before the window's request and after it; the window sends the request
// only when `asked`, once all of `before` has come, and the decoder then closes its end.
struct Conversation {
    Bytes before;
    bool asked = true;
    Bytes after;
};

Conversation answered(const Bytes& reply) { return {bytesOf(hello()), true, reply}; }

struct Row {
    std::string name;
    Conversation conversation;
    Kind last;
};

// The last event of the conversation fed in pieces of `piece` bytes (0: whole), and the reader.
struct Reading {
    ReplyEvent last;
    ReplyReader reader;
};

void feedIn(Reading& run, const Bytes& bytes, std::size_t piece) {
    const std::span<const std::uint8_t> all(bytes);
    const std::size_t step = piece == 0 ? std::max<std::size_t>(all.size(), 1) : piece;
    for (std::size_t at = 0; at < all.size(); at += step) {
        const ReplyEvent event = run.reader.feed(all.subspan(at, std::min(step, all.size() - at)));
        if (event.kind != Kind::NeedMore) {
            run.last = event;
        }
    }
}

void converse(Reading& run, const Conversation& conversation, std::size_t piece) {
    feedIn(run, conversation.before, piece);
    if (conversation.asked) {
        run.reader.requestSent(kRequest);
    }
    feedIn(run, conversation.after, piece);
    if (const ReplyEvent end = run.reader.ended(); end.kind != Kind::NeedMore) {
        run.last = end;
    }
}

std::vector<Row> rows() {
    const Bytes good = bytesOf(decoded()) + pixels();
    return {
        {"whole decoded reply", answered(good), Kind::Decoded},
        {"whole refusal", answered(bytesOf(refusal(Outcome::Damaged))), Kind::Refused},
        {"refusal with its figures",
         answered(bytesOf(refusal(Outcome::TooManyPixels, 49'000'000, 40'000'000))), Kind::Refused},
        {"hello alone", {bytesOf(hello()), false, {}}, Kind::Hello},
        // Said truly, and no reason to send a file: the window judges it.
        {"hello saying seccomp does not hold",
         {bytesOf(hello([](HelloWire& w) { w.seccomp = 0; })), false, {}},
         Kind::Hello},

        {"bad magic in the hello",
         {bytesOf(hello([](HelloWire& w) { w.header.magic ^= 1; })), false, {}},
         Kind::ProtocolError},
        {"wrong version",
         {bytesOf(hello([](HelloWire& w) { w.header.version = 1; })), false, {}},
         Kind::ProtocolError},
        {"hello of a wrong length",
         {bytesOf(hello([](HelloWire& w) { w.header.length = 23; })), false, {}},
         Kind::ProtocolError},
        {"hello of the reply's length",
         {bytesOf(hello([](HelloWire& w) { w.header.length = sizeof(ReplyWire); })), false, {}},
         Kind::ProtocolError},
        {"a message of no type",
         {bytesOf(hello([](HelloWire& w) { w.header.type = static_cast<MessageType>(9); })),
          false,
          {}},
         Kind::ProtocolError},
        {"a reply in place of the hello",
         {bytesOf(refusal(Outcome::Damaged)), false, {}},
         Kind::ProtocolError},
        {"nonzero reserved in the header",
         {bytesOf(hello([](HelloWire& w) { w.header.reserved = 1; })), false, {}},
         Kind::ProtocolError},
        {"nonzero second reserved in the header",
         {bytesOf(hello([](HelloWire& w) { w.header.reserved2 = 0x80000000; })), false, {}},
         Kind::ProtocolError},
        {"nonzero reserved in the hello",
         {bytesOf(hello([](HelloWire& w) { w.reserved = 1; })), false, {}},
         Kind::ProtocolError},
        {"a flag of 2",
         {bytesOf(hello([](HelloWire& w) { w.seccomp = 2; })), false, {}},
         Kind::ProtocolError},
        {"negative Landlock ABI",
         {bytesOf(hello([](HelloWire& w) { w.landlockAbi = -1; })), false, {}},
         Kind::ProtocolError},
        {"Landlock ABI of no kernel",
         {bytesOf(hello([](HelloWire& w) { w.landlockAbi = INT32_MAX; })), false, {}},
         Kind::ProtocolError},
        {"a second hello", {bytesOf(hello()) + bytesOf(hello()), false, {}}, Kind::ProtocolError},
        {"a second hello after the request", answered(bytesOf(hello())), Kind::ProtocolError},
        {"a reply before the request", {bytesOf(hello()) + good, false, {}}, Kind::ProtocolError},
        {"a hello cut short", {cut(bytesOf(hello()), 1), false, {}}, Kind::ProtocolError},

        {"a request unanswered", answered({}), Kind::ProtocolError},
        {"reply with a bad magic",
         answered(bytesOf(decoded([](ReplyWire& w) { w.header.magic = 0; })) + pixels()),
         Kind::ProtocolError},
        {"reply of a later version",
         answered(bytesOf(decoded([](ReplyWire& w) { w.header.version = kVersion + 1; })) +
                  pixels()),
         Kind::ProtocolError},
        {"reply of a wrong length",
         answered(bytesOf(decoded([](ReplyWire& w) { w.header.length += 8; })) + pixels()),
         Kind::ProtocolError},
        {"nonzero reserved in the reply",
         answered(bytesOf(decoded([](ReplyWire& w) { w.reserved = 1; })) + pixels()),
         Kind::ProtocolError},
        {"nonzero second reserved in the reply",
         answered(bytesOf(decoded([](ReplyWire& w) { w.reserved2 = 1; })) + pixels()),
         Kind::ProtocolError},
        {"an outcome of no decoder",
         answered(bytesOf(refusal(Outcome::Damaged, 0, 0,
                                  [](ReplyWire& w) { w.outcome = static_cast<Outcome>(200); }))),
         Kind::ProtocolError},
        {"an outcome only the window finds", answered(bytesOf(refusal(Outcome::NoSuchFile))),
         Kind::ProtocolError},
        {"the first outcome past the decoder's",
         answered(bytesOf(refusal(Outcome::Damaged, 0, 0,
                                  [](ReplyWire& w) {
                                      w.outcome = static_cast<Outcome>(
                                          static_cast<std::uint8_t>(kLastDecoderOutcome) + 1);
                                  }))),
         Kind::ProtocolError},
        {"a flag of 2 in the reply",
         answered(bytesOf(refusal(Outcome::Damaged, 0, 0, [](ReplyWire& w) { w.hasFormat = 2; }))),
         Kind::ProtocolError},
        {"a format of none",
         answered(bytesOf(refusal(Outcome::Damaged, 0, 0,
                                  [](ReplyWire& w) {
                                      w.format =
                                          static_cast<PictureFormat>(int(kLastPictureFormat) + 1);
                                  }))),
         Kind::ProtocolError},
        {"a refused kind of none",
         answered(bytesOf(refusal(Outcome::Refused, 0, 0,
                                  [](ReplyWire& w) {
                                      w.refused =
                                          static_cast<RefusedKind>(int(kLastRefusedKind) + 1);
                                  }))),
         Kind::ProtocolError},
        {"a picture kind of none",
         answered(bytesOf(refusal(
             Outcome::Damaged, 0, 0,
             [](ReplyWire& w) { w.kind = static_cast<PictureKind>(int(kLastPictureKind) + 1); }))),
         Kind::ProtocolError},
        {"a pixel format of none",
         answered(bytesOf(decoded([](ReplyWire& w) {
                      w.pixelFormat = static_cast<PixelFormat>(int(kLastPixelFormat) + 1);
                  })) +
                  pixels()),
         Kind::ProtocolError},
        {"negative width",
         answered(bytesOf(refusal(Outcome::TooManyPixels, 49'000'000, 40'000'000,
                                  [](ReplyWire& w) { w.width = -7000; }))),
         Kind::ProtocolError},
        {"height of INT32_MIN",
         answered(
             bytesOf(refusal(Outcome::Damaged, 0, 0, [](ReplyWire& w) { w.height = INT32_MIN; }))),
         Kind::ProtocolError},
        {"pixels of INT64_MAX", answered(bytesOf(refusal(Outcome::TooManyPixels, INT64_MAX, 1))),
         Kind::ProtocolError},
        {"pixels of INT64_MIN",
         answered(bytesOf(refusal(Outcome::TooManyPixels, INT64_MIN, 40'000'000))),
         Kind::ProtocolError},
        {"a negative limit", answered(bytesOf(refusal(Outcome::TooManyPixels, 49'000'000, -1))),
         Kind::ProtocolError},
        {"a pixel limit past every budget",
         answered(bytesOf(refusal(Outcome::TooManyPixels, INT64_MAX / 2, INT64_MAX / 4))),
         Kind::ProtocolError},
        {"too many pixels, and no more than the limit",
         answered(bytesOf(refusal(Outcome::TooManyPixels, 40'000'000, 40'000'000))),
         Kind::ProtocolError},
        {"more scans than the file has bytes",
         answered(bytesOf(refusal(Outcome::TooManyScans, kPictureFileBytes + 1, 500))),
         Kind::ProtocolError},
        {"more image data than a file holds",
         answered(bytesOf(refusal(Outcome::TooMuchData, INT64_MAX, 8 << 20))), Kind::ProtocolError},
        {"memory of INT64_MAX", answered(bytesOf(refusal(Outcome::OutOfMemory, INT64_MAX, 1))),
         Kind::ProtocolError},
        {"memory needed within what is left",
         answered(bytesOf(refusal(Outcome::OutOfMemory, 100 << 20, 200 << 20))),
         Kind::ProtocolError},
        {"numbers on a damaged file", answered(bytesOf(refusal(Outcome::Damaged, -1, 0))),
         Kind::ProtocolError},
        {"a decoded picture past every budget",
         answered(bytesOf(decoded([](ReplyWire& w) {
                      w.width = 100'000;
                      w.height = 100'000;
                  })) +
                  pixels()),
         Kind::ProtocolError},
        {"pixels announced that the request did not ask for",
         answered(bytesOf(decoded([](ReplyWire& w) { w.pixelBytes -= 4; })) + pixels()),
         Kind::ProtocolError},
        {"pixels announced with a refusal",
         answered(
             bytesOf(refusal(Outcome::Damaged, 0, 0, [](ReplyWire& w) { w.pixelBytes = 32; }))),
         Kind::ProtocolError},
        {"short pixels, then the end", answered(bytesOf(decoded()) + cut(pixels(), 1)),
         Kind::ProtocolError},
        {"a reply cut short", answered(cut(good, good.size() - 20)), Kind::ProtocolError},
        {"a byte after the pixels", answered(good + Bytes{0}), Kind::ProtocolError},
        {"a hello after a refusal", answered(bytesOf(refusal(Outcome::Damaged)) + bytesOf(hello())),
         Kind::ProtocolError},
        {"a second reply", answered(good + good), Kind::ProtocolError},
    };
}

} // namespace

namespace orvik::protocol {

void PrintTo(ReplyEvent::Kind kind, std::ostream* out) {
    constexpr const char* kNames[] = {"NeedMore", "Hello", "Refused", "Decoded", "ProtocolError"};
    *out << kNames[static_cast<int>(kind)];
}

} // namespace orvik::protocol

TEST(ReplyReader, EndsAtTheSameEventHoweverTheBytesAreCut) {
    for (const Row& row : rows()) {
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
            Reading run;
            converse(run, row.conversation, piece);
            EXPECT_EQ(run.last.kind, row.last)
                << row.name << ", in pieces of " << piece << " (0: whole)";
        }
    }
}

TEST(ReplyReader, TellsWhatTheDecoderSaid) {
    Reading run;
    converse(run, answered(bytesOf(decoded()) + pixels()), 5);
    ASSERT_EQ(run.last.kind, Kind::Decoded);
    EXPECT_EQ(run.last.reply.pixelFormat, PixelFormat::Argb32Premultiplied);
    EXPECT_EQ(run.last.reply.report.width, 40);
    const Bytes sent = pixels();
    EXPECT_EQ(Bytes(run.reader.pixels().begin(), run.reader.pixels().end()), sent);

    Reading refused;
    converse(refused, answered(bytesOf(refusal(Outcome::TooManyScans, 600, 500))), 0);
    ASSERT_EQ(refused.last.kind, Kind::Refused);
    EXPECT_EQ(refused.last.reply.report.outcome, Outcome::TooManyScans);
    EXPECT_EQ(refused.last.reply.report.amount, 600);
    EXPECT_EQ(refused.last.reply.report.limit, 500);

    ReplyReader reader;
    const Bytes unprotected = bytesOf(hello([](HelloWire& w) {
        w.seccomp = 0;
        w.landlockAbi = 0;
    }));
    const ReplyEvent event = reader.feed(unprotected);
    ASSERT_EQ(event.kind, Kind::Hello);
    EXPECT_FALSE(event.sandbox.required());
    EXPECT_TRUE(event.sandbox.noNewPrivileges);
    EXPECT_EQ(event.sandbox.landlockAbi, 0);
}

// Once a decoder has lied, nothing it sends later is believed, however true.
TEST(ReplyReader, StaysAtALie) {
    ReplyReader reader;
    EXPECT_EQ(reader.feed(bytesOf(hello([](HelloWire& w) { w.header.magic = 0; }))).kind,
              Kind::ProtocolError);
    EXPECT_EQ(reader.feed(bytesOf(hello())).kind, Kind::ProtocolError);
    reader.requestSent(kRequest);
    EXPECT_EQ(reader.feed(bytesOf(decoded()) + pixels()).kind, Kind::ProtocolError);
    EXPECT_TRUE(reader.pixels().empty());
}

// The window's own mistakes fail closed too: a request before the hello, or of no size.
TEST(ReplyReader, RequestOnlyAfterTheHelloAndOfAPanelSize) {
    ReplyReader early;
    early.requestSent(kRequest);
    EXPECT_EQ(early.feed(bytesOf(hello())).kind, Kind::ProtocolError);

    for (const Request request : {Request{0, 2}, Request{-4, 2}, Request{kLargestSide + 1, 1}}) {
        ReplyReader reader;
        EXPECT_EQ(reader.feed(bytesOf(hello())).kind, Kind::Hello);
        reader.requestSent(request);
        EXPECT_EQ(reader.feed(bytesOf(refusal(Outcome::Damaged))).kind, Kind::ProtocolError)
            << request.width << " x " << request.height;
    }
}
