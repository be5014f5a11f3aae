/*
 * Carries one request and one reply between the window and the decoder over a socket.
 * sendRequest() passes the request's bytes and a file descriptor in a single message, and
 * receiveRequest() takes both and checks them. For the answer, toWire() flattens a Reply to
 * integers, writeAll() sends bytes of any length, and fromWire() turns the integers back into a
 * Reply once their magic and codes have passed. Socket calls that a signal interrupts are made
 * again.
 */
#include "DecoderProtocol.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace orvik::decoder {

namespace {

// A message of `size` bytes with room for one file descriptor beside them.
struct MessageWithDescriptor {
    MessageWithDescriptor(void* bytes, std::size_t size) : part{bytes, size} {
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    // The message points at part and control in this same object, so a copy would point into the
    // original.
    MessageWithDescriptor(const MessageWithDescriptor&) = delete;
    MessageWithDescriptor& operator=(const MessageWithDescriptor&) = delete;

    iovec part;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
};

} // namespace

bool sendRequest(int socket, const Request& request, int memoryFile) {
    // sendmsg() only reads the bytes; iovec just has no const pointer for them.
    MessageWithDescriptor out(const_cast<Request*>(&request), sizeof request);
    msghdr& message = out.message;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &memoryFile, sizeof(int));
    ssize_t sent = 0;
    do {
        // Without MSG_NOSIGNAL, a closed peer would raise SIGPIPE, which ends the process by
        // default.
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof request);
}

bool receiveRequest(int socket, Request& request, int& memoryFile) {
    MessageWithDescriptor in(&request, sizeof request);
    msghdr& message = in.message;
    ssize_t received = 0;
    do {
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
    } while (received < 0 && errno == EINTR);
    // Stays -1 when no descriptor came. One that did come is the caller's to close, even when the
    // result is false.
    memoryFile = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
            c->cmsg_len == CMSG_LEN(sizeof(int))) {
            std::memcpy(&memoryFile, CMSG_DATA(c), sizeof(int));
        }
    }
    return received == static_cast<ssize_t>(sizeof request) && memoryFile >= 0 &&
           (message.msg_flags & MSG_CTRUNC) == 0 && request.magic == kRequestMagic;
}

bool writeAll(int socket, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::send(socket, at, count, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // send() may take only a part: if it takes 60 of 100 bytes, the next call starts at byte
        // 60 with 40 left.
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

ReplyWire toWire(const Reply& reply) {
    const LoadReport& report = reply.report;
    ReplyWire wire;
    wire.magic = kReplyMagic;
    wire.outcome = static_cast<std::uint8_t>(report.outcome);
    wire.hasFormat = report.hasFormat ? 1 : 0;
    wire.format = static_cast<std::uint8_t>(report.format);
    wire.refused = static_cast<std::uint8_t>(report.refused);
    wire.kind = static_cast<std::uint8_t>(report.kind);
    wire.pixels = static_cast<std::uint8_t>(reply.pixels);
    wire.width = report.width;
    wire.height = report.height;
    wire.amount = report.amount;
    wire.limit = report.limit;
    return wire;
}

std::optional<Reply> fromWire(const ReplyWire& wire) {
    // Casting a number past the last enumerator would give a value with no name, so the codes are
    // checked before any cast: pixels may be 0 or 1, and 2 is refused. An enumerator added after
    // one named here is refused until this check names it. Sizes and amounts pass as they came.
    if (wire.magic != kReplyMagic || wire.outcome > std::uint8_t(Outcome::OutOfMemory) ||
        wire.hasFormat > 1 || wire.format > std::uint8_t(PictureFormat::Ico) ||
        wire.refused > std::uint8_t(RefusedKind::Compressed) ||
        wire.kind > std::uint8_t(PictureKind::DeepColour) ||
        wire.pixels > std::uint8_t(PixelFormat::Argb32Premultiplied)) {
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
    return reply;
}

} // namespace orvik::decoder
