// Fuzzes the window's reader of what the decoder sends: it reads nothing outside the bytes it is
// fed (AddressSanitizer sees every byte), and no event it gives carries a number that was not
// checked: a hello's flags and Landlock ABI, a reply's outcome of the decoder's, its enums in
// range, sizes and figures that are not negative and leave room for the window's arithmetic,
// and exactly the request's pixels. Once it has found a lie it finds nothing else; what it
// reports, sent again, reads back the same.
//
// Input: the request's width and height (1 to 16 each), the size of the pieces it is fed in (0
// for whole), whether the window sends its request after the hello, then the decoder's bytes.
#include "ReplyReader.h"
#include "Require.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::protocol;
using namespace orvik::fuzz;

namespace {

using Kind = ReplyEvent::Kind;

// The window turns amounts into megabytes and millions by adding half of one first.
constexpr std::int64_t kRoomForRounding = std::int64_t(1) << 20;

void requireChecked(const ReplyEvent& event, const ReplyReader& reader, const Request& request) {
    if (event.kind == Kind::Hello &&
        (event.sandbox.landlockAbi < 0 || event.sandbox.landlockAbi > kLargestLandlockAbi)) {
        fail("a hello's Landlock ABI is one a kernel has",
             std::to_string(event.sandbox.landlockAbi));
    }
    if (event.kind != Kind::Refused && event.kind != Kind::Decoded) {
        return;
    }
    const LoadReport& report = event.reply.report;
    if (report.outcome > kLastDecoderOutcome ||
        (event.kind == Kind::Decoded) != (report.outcome == Outcome::Decoded) ||
        report.format > kLastPictureFormat || report.refused > kLastRefusedKind ||
        report.kind > kLastPictureKind || report.damage > kLastDamageReason ||
        event.reply.pixelFormat > kLastPixelFormat) {
        fail("a reply's outcome and enums are the decoder's", "");
    }
    if (report.width < 0 || report.height < 0 || report.amount < 0 || report.limit < 0 ||
        report.amount > INT64_MAX - kRoomForRounding ||
        report.limit > INT64_MAX - kRoomForRounding) {
        fail("a reply's numbers are not negative and leave room to round",
             std::to_string(report.amount) + " of " + std::to_string(report.limit));
    }
    const std::size_t pixels = std::size_t(request.width) * std::size_t(request.height) * 4;
    if (event.kind == Kind::Decoded && reader.pixels().size() != pixels) {
        fail("a decoded reply has the request's pixels", std::to_string(reader.pixels().size()));
    }
}

template <typename Wire> std::vector<std::uint8_t> bytesOf(const Wire& wire) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&wire);
    return {at, at + sizeof wire};
}

// What the reader reported, sent as the decoder sends it to a reader of its own, reads back the
// same.
void requireReadsBack(const ReplyEvent& event, const ReplyReader& reader, const Request& request) {
    ReplyReader again;
    const ReplyEvent hello = again.feed(bytesOf(toWire(event.sandbox)));
    if (event.kind == Kind::Hello) {
        const SandboxState& a = event.sandbox;
        const SandboxState& b = hello.sandbox;
        if (hello.kind != Kind::Hello || a.noNewPrivileges != b.noNewPrivileges ||
            a.seccomp != b.seccomp || a.noCapabilities != b.noCapabilities ||
            a.landlockAbi != b.landlockAbi) {
            fail("a hello reads back the same", "");
        }
        return;
    }
    again.requestSent(request);
    const std::span<const std::uint8_t> pixels = reader.pixels();
    std::vector<std::uint8_t> reply =
        bytesOf(toWire(event.reply, event.kind == Kind::Decoded ? pixelBytesOf(request) : 0));
    if (event.kind == Kind::Decoded) {
        reply.insert(reply.end(), pixels.begin(), pixels.end());
    }
    const ReplyEvent back = again.feed(reply);
    const LoadReport& a = event.reply.report;
    const LoadReport& b = back.reply.report;
    if (back.kind != event.kind || a.outcome != b.outcome || a.hasFormat != b.hasFormat ||
        a.format != b.format || a.refused != b.refused || a.kind != b.kind || a.width != b.width ||
        a.height != b.height || a.amount != b.amount || a.limit != b.limit ||
        event.reply.pixelFormat != back.reply.pixelFormat ||
        (event.kind == Kind::Decoded &&
         !std::equal(pixels.begin(), pixels.end(), again.pixels().begin(), again.pixels().end()))) {
        fail("a reply reads back the same", "");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const Request request{1 + data[0] % 16, 1 + data[1] % 16};
    const std::size_t piece = data[2] % 64;
    const bool asks = (data[3] & 1) != 0;
    // Each piece is a copy of its own, so that a read past it is a read past what was fed.
    const std::vector<std::uint8_t> stream(data + 4, data + size);

    ReplyReader reader;
    bool lied = false;
    int hellos = 0;
    int replies = 0;
    const std::size_t step = piece == 0 ? std::max<std::size_t>(stream.size(), 1) : piece;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        const std::vector<std::uint8_t> bytes(
            stream.begin() + static_cast<std::ptrdiff_t>(at),
            stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, stream.size())));
        const ReplyEvent event = reader.feed(bytes);
        if (lied && event.kind != Kind::ProtocolError) {
            fail("nothing is believed after a lie", "");
        }
        lied = lied || event.kind == Kind::ProtocolError;
        requireChecked(event, reader, request);
        if (event.kind == Kind::Hello || event.kind == Kind::Refused ||
            event.kind == Kind::Decoded) {
            hellos += event.kind == Kind::Hello ? 1 : 0;
            replies += event.kind == Kind::Hello ? 0 : 1;
            if (hellos > 1 || replies > 1 || (replies == 1 && hellos == 0)) {
                fail("one hello, then at most one reply", "");
            }
            requireReadsBack(event, reader, request);
        }
        if (event.kind == Kind::Hello && asks) {
            reader.requestSent(request);
        }
    }
    const ReplyEvent end = reader.ended();
    if (lied && end.kind != Kind::ProtocolError) {
        fail("nothing is believed after a lie", "");
    }
    return 0;
}
