// Stand-ins for the decoder that misbehave as a hostile or broken one might, built once for each
// way (FAKE_DECODER_WAY). Before it is sent the file: "mute" never says hello; "badhello" says
// one that does not hold (a Landlock ABI of no kernel); "future" one of a later version; "twice"
// says hello twice; "garbage" sends bytes of no message after its hello; "early" replies before
// it is asked, in one write with its hello; "exit" ends right after its hello. Once it has the
// file, each says hello as a decoder in its sandbox would, then: "stall" takes the request and
// waits for ever; "spin" burns processor time for ever; "lie" answers with an outcome no decoder
// has; "foreign" refuses a PNG for a limit of JPEG's; "short" sends half its pixels and ends;
// "extra" sends bytes after its reply; "huge" refuses with numbers no picture has;
// "unprotected" says its seccomp filter does not hold, then decodes whatever it is sent. "whole"
// and "damaged" answer as a decoder does, so that the loader is seen to take these bytes when
// nothing is wrong.
#include "Socket.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace orvik;

namespace {

constexpr std::string_view kWay = FAKE_DECODER_WAY;

SandboxState sandbox() {
    SandboxState state;
    state.noNewPrivileges = true;
    state.seccomp = kWay != "unprotected";
    state.noCapabilities = true;
    state.landlockAbi = 1;
    return state;
}

// The bytes of `messages`, in one write.
template <typename... Wire> void writeTogether(const Wire&... messages) {
    std::vector<std::uint8_t> bytes;
    (bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&messages),
                  reinterpret_cast<const std::uint8_t*>(&messages) + sizeof messages),
     ...);
    protocol::writeAll(protocol::kSocket, bytes.data(), bytes.size());
}

protocol::Reply refusal(Outcome outcome) {
    protocol::Reply reply;
    reply.report.outcome = outcome;
    return reply;
}

[[noreturn]] void waitForEver() {
    for (;;) {
        ::pause();
    }
}

} // namespace

int main() {
    const protocol::HelloWire hello = protocol::toWire(sandbox());
    if (kWay == "early") {
        writeTogether(hello, protocol::toWire(refusal(Outcome::Damaged), 0));
        waitForEver();
    }
    if (kWay == "twice") {
        writeTogether(hello, hello);
        waitForEver();
    }
    if (kWay == "mute") {
        waitForEver();
    }
    if (kWay == "badhello" || kWay == "future") {
        protocol::HelloWire changed = hello;
        if (kWay == "future") {
            changed.header.version = protocol::kVersion + 1;
        } else {
            changed.landlockAbi = protocol::kLargestLandlockAbi + 1;
        }
        writeTogether(changed);
        waitForEver();
    }
    if (kWay == "garbage") {
        const std::uint8_t garbage[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
        writeTogether(hello, garbage);
        waitForEver();
    }
    protocol::sendHello(protocol::kSocket, sandbox());
    if (kWay == "exit") {
        return 0;
    }
    int memoryFile = -1;
    const std::optional<protocol::Request> request =
        protocol::receiveRequest(protocol::kSocket, memoryFile);
    if (!request || kWay == "stall") {
        waitForEver();
    }
    if (kWay == "spin") {
        for (std::atomic<unsigned long> n = 0;; n.fetch_add(1, std::memory_order_relaxed)) {
        }
    }
    protocol::Reply decoded = refusal(Outcome::Decoded);
    std::vector<std::uint8_t> white(protocol::pixelBytesOf(*request), 0xFF);
    if (kWay == "whole" || kWay == "unprotected") {
        protocol::sendReply(protocol::kSocket, decoded, white);
    } else if (kWay == "short") {
        writeTogether(protocol::toWire(decoded, protocol::pixelBytesOf(*request)));
        protocol::writeAll(protocol::kSocket, white.data(), white.size() / 2);
        return 0;
    } else if (kWay == "damaged") {
        protocol::sendReply(protocol::kSocket, refusal(Outcome::Damaged), {});
    } else if (kWay == "extra") {
        writeTogether(protocol::toWire(refusal(Outcome::Damaged), 0), hello);
    } else if (kWay == "huge") {
        protocol::Reply huge = refusal(Outcome::TooManyPixels);
        huge.report.width = -1;
        huge.report.height = INT32_MIN;
        huge.report.amount = INT64_MAX;
        huge.report.limit = INT64_MIN;
        writeTogether(protocol::toWire(huge, 0));
    } else if (kWay == "foreign") {
        protocol::Reply png = refusal(Outcome::TooManyPixels);
        png.report.hasFormat = true;
        png.report.format = PictureFormat::Png;
        png.report.amount = 200'000'000;
        png.report.limit = 160'000'000;
        writeTogether(protocol::toWire(png, 0));
    } else if (kWay == "lie") {
        protocol::ReplyWire wire = protocol::toWire(refusal(Outcome::Damaged), 0);
        wire.outcome = static_cast<Outcome>(200);
        writeTogether(wire);
    }
    waitForEver();
}
