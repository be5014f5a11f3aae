#pragma once

#include "Wire.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orvik::protocol {

// What the window makes of the bytes the decoder has sent so far.
struct ReplyEvent {
    enum class Kind {
        NeedMore,      // nothing yet: the message or its pixels go on
        Hello,         // `sandbox` is what the decoder says holds
        Refused,       // `reply` says why there is no picture
        Decoded,       // `reply` says how the pixels are; they are the reader's
        ProtocolError, // the decoder said something no decoder says
    };
    Kind kind = Kind::NeedMore;
    SandboxState sandbox;
    Reply reply;
};

// Reads what the decoder sends the window, bytes in and one event out, believing nothing it has
// not checked: first a hello, then, once the window has sent its request, one reply and the
// pixels it announces, and nothing after. Anything else is a ProtocolError, and the reader says
// so from then on. It never waits and never touches a socket, so that any bytes cut in any way
// can be fed to it.
class ReplyReader {
public:
    // The window has sent `request`, which it may only do after the hello.
    void requestSent(const Request& request);
    // The bytes as the socket gave them. A feed that goes on past a hello or a whole reply is a
    // lie: the window sends nothing before it has read the hello, and the decoder says nothing
    // after its reply.
    ReplyEvent feed(std::span<const std::uint8_t> bytes);
    // The decoder has closed its end: a ProtocolError when that cut a message or its pixels
    // short, or left the request unanswered; nothing to tell otherwise.
    ReplyEvent ended();
    // The pixels of a Decoded event: the request's width × height × 4 bytes, row after row.
    std::span<const std::uint8_t> pixels() const { return pixels_; }

private:
    enum class State { AwaitingHello, AwaitingRequest, AwaitingReply, ReadingPixels, Done, Failed };

    ReplyEvent fail();
    // Takes what `bytes` holds of the message under way; the event once it is whole.
    ReplyEvent readMessage(std::span<const std::uint8_t>& bytes, MessageType expected);
    ReplyEvent messageRead(MessageType type);
    ReplyEvent readPixels(std::span<const std::uint8_t>& bytes);

    State state_ = State::AwaitingHello;
    Request request_;
    std::array<std::uint8_t, kLargestMessage> message_{};
    std::size_t messageRead_ = 0;
    Reply reply_;
    std::vector<std::uint8_t> pixels_;
    std::size_t pixelsRead_ = 0;
};

} // namespace orvik::protocol
