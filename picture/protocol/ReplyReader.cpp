/*
 * Turns the decoder's byte stream into events with a small state machine. feed() picks a step by
 * state: readMessage() gathers a message in message_ over as many feeds as it takes, messageRead()
 * checks it and moves the state on, and readPixels() fills pixels_. Between hello and reply the
 * caller must call requestSent(), since the reply is checked against that request and the pixel
 * buffer sized from it.
 */
#include "ReplyReader.h"

#include <algorithm>
#include <cstring>

namespace orvik::protocol {

namespace {

template <typename Wire> Wire wireOf(const std::array<std::uint8_t, kLargestMessage>& bytes) {
    static_assert(sizeof(Wire) <= kLargestMessage);
    Wire wire;
    std::memcpy(&wire, bytes.data(), sizeof wire);
    return wire;
}

// Moves up to `count` bytes from the front of `bytes` to `into`; the number moved.
std::size_t take(std::span<const std::uint8_t>& bytes, std::uint8_t* into, std::size_t count) {
    const std::size_t n = std::min(count, bytes.size());
    std::memcpy(into, bytes.data(), n);
    // Shrinking the caller's span is what moves feed()'s loop forward.
    bytes = bytes.subspan(n);
    return n;
}

ReplyEvent eventOf(ReplyEvent::Kind kind) {
    ReplyEvent event;
    event.kind = kind;
    return event;
}

} // namespace

// A failure here shows only at the next feed() or ended(). A request of no pixels is turned away
// because readPixels() runs only when bytes arrive, so its Decoded event would never come.
void ReplyReader::requestSent(const Request& request) {
    if (state_ != State::AwaitingRequest || pixelBytesOf(request) == 0) {
        state_ = State::Failed;
        return;
    }
    request_ = request;
    state_ = State::AwaitingReply;
}

ReplyEvent ReplyReader::fail() {
    state_ = State::Failed;
    pixels_ = {};
    return eventOf(ReplyEvent::Kind::ProtocolError);
}

ReplyEvent ReplyReader::feed(std::span<const std::uint8_t> bytes) {
    ReplyEvent event;
    // One feed may hold the reply and its pixels, so the loop goes on in the new state. A byte
    // left after a finished event meets a state that expects none, and the error replaces that
    // event.
    while (!bytes.empty()) {
        switch (state_) {
        case State::AwaitingHello:
            event = readMessage(bytes, MessageType::Hello);
            break;
        case State::AwaitingReply:
            event = readMessage(bytes, MessageType::Reply);
            break;
        case State::ReadingPixels:
            event = readPixels(bytes);
            break;
        // Whatever comes after a hello and before the request, or after a reply, is a lie.
        case State::AwaitingRequest:
        case State::Done:
        case State::Failed:
            return fail();
        }
        if (event.kind == ReplyEvent::Kind::ProtocolError) {
            return event;
        }
    }
    return state_ == State::Failed ? fail() : event;
}

// A close before the hello's first byte is no error here: the event stays NeedMore, as it does
// after Done.
ReplyEvent ReplyReader::ended() {
    const bool cutShort = messageRead_ > 0 || state_ == State::AwaitingReply ||
                          state_ == State::ReadingPixels || state_ == State::Failed;
    if (cutShort) {
        return fail();
    }
    return {};
}

ReplyEvent ReplyReader::readMessage(std::span<const std::uint8_t>& bytes, MessageType expected) {
    constexpr std::size_t kHeader = sizeof(MessageHeader);
    // The header is checked as soon as it is whole, so a wrong type fails without waiting for the
    // body.
    if (messageRead_ < kHeader) {
        messageRead_ += take(bytes, message_.data() + messageRead_, kHeader - messageRead_);
        if (messageRead_ < kHeader) {
            return {};
        }
        const auto header = wireOf<MessageHeader>(message_);
        if (!headerHolds(header) || header.type != expected) {
            return fail();
        }
    }
    const std::size_t length = lengthOf(expected);
    messageRead_ += take(bytes, message_.data() + messageRead_, length - messageRead_);
    if (messageRead_ < length) {
        return {};
    }
    // Reset so that the next message starts at the front and ended() does not take this one for
    // cut short.
    messageRead_ = 0;
    return messageRead(expected);
}

ReplyEvent ReplyReader::messageRead(MessageType type) {
    if (type == MessageType::Hello) {
        const std::optional<SandboxState> sandbox = fromWire(wireOf<HelloWire>(message_));
        if (!sandbox) {
            return fail();
        }
        state_ = State::AwaitingRequest;
        ReplyEvent event = eventOf(ReplyEvent::Kind::Hello);
        event.sandbox = *sandbox;
        return event;
    }
    const std::optional<Reply> reply = fromWire(wireOf<ReplyWire>(message_), request_);
    if (!reply) {
        return fail();
    }
    reply_ = *reply;
    if (reply_.report.outcome != Outcome::Decoded) {
        state_ = State::Done;
        ReplyEvent event = eventOf(ReplyEvent::Kind::Refused);
        event.reply = reply_;
        return event;
    }
    pixels_.assign(pixelBytesOf(request_), 0);
    pixelsRead_ = 0;
    state_ = State::ReadingPixels;
    return {};
}

// A request of 100 × 50 needs 20,000 bytes: after 15,000, a feed of 5,000 gives Decoded, while one
// of 6,000 leaves 1,000 over and fails.
ReplyEvent ReplyReader::readPixels(std::span<const std::uint8_t>& bytes) {
    pixelsRead_ += take(bytes, pixels_.data() + pixelsRead_, pixels_.size() - pixelsRead_);
    if (pixelsRead_ < pixels_.size()) {
        return {};
    }
    state_ = State::Done;
    ReplyEvent event = eventOf(ReplyEvent::Kind::Decoded);
    event.reply = reply_;
    return event;
}

} // namespace orvik::protocol
