/*
 * Carries the decoder's half of the exchange over an already connected socket: the hello goes out,
 * one request comes in with a descriptor beside it, and a reply goes back. Outgoing messages are
 * built by toWire and pass through writeAll, which deals with short and interrupted sends. The
 * incoming one is taken by a single recvmsg and handed to fromWire, so a caller sees a Request
 * only after its fields have been checked. The functions keep no state between calls; the order of
 * the messages is up to the caller.
 */
#include "Socket.h"

#include "MessageWithDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace orvik::protocol {

// A stream socket may take fewer bytes than offered, so the pointer and the count move on by what
// was taken: of 100 bytes with 60 sent, the next turn offers the last 40. A count of 0 sends
// nothing and returns true.
bool writeAll(int socket, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error and so a false return; without it
        // SIGPIPE would by default end the process.
        const ssize_t written = ::send(socket, at, count, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool sendHello(int socket, const SandboxState& state) {
    const HelloWire wire = toWire(state);
    return writeAll(socket, &wire, sizeof wire);
}

// The descriptor is handed over through memoryFile and is the caller's to close. It can be set
// even when nothing is returned, for instance when the descriptor arrived but fromWire turned the
// fields down.
std::optional<Request> receiveRequest(int socket, int& memoryFile) {
    RequestWire wire;
    MessageWithDescriptor in(&wire, sizeof wire);
    msghdr& message = in.message;
    ssize_t received = 0;
    do {
        // MSG_WAITALL asks for the whole message rather than its first bytes, and MSG_CMSG_CLOEXEC
        // keeps the new descriptor from being inherited across an exec.
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
    } while (received < 0 && errno == EINTR);
    // Marks that no descriptor has come; 0 would not do, as it is a valid descriptor.
    memoryFile = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        // The exact length accepts a control message carrying one descriptor and passes over one
        // carrying several. The value is copied with memcpy because CMSG_DATA need not be aligned
        // for an int.
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
            c->cmsg_len == CMSG_LEN(sizeof(int))) {
            std::memcpy(&memoryFile, CMSG_DATA(c), sizeof(int));
        }
    }
    // An end of the stream (0), an error (-1) and a short message all differ from the full size,
    // so one comparison covers them. MSG_CTRUNC means that control data was cut off for lack of
    // room.
    if (received != static_cast<ssize_t>(sizeof wire) || memoryFile < 0 ||
        (message.msg_flags & MSG_CTRUNC) != 0) {
        return std::nullopt;
    }
    return fromWire(wire);
}

bool sendReply(int socket, const Reply& reply, std::span<const std::uint8_t> pixels) {
    const bool decoded = reply.report.outcome == Outcome::Decoded;
    // The reply states its pixel count in 32 bits, so a larger span is refused before the cast
    // below could shorten it.
    if (decoded && pixels.size() > UINT32_MAX) {
        return false;
    }
    const ReplyWire wire = toWire(reply, decoded ? static_cast<std::uint32_t>(pixels.size()) : 0);
    // The fixed part goes first since it tells the reader how many pixel bytes to expect. If it
    // fails, no pixels are sent; with another outcome than Decoded, `pixels` is ignored and the
    // stated count is 0.
    return writeAll(socket, &wire, sizeof wire) &&
           (!decoded || writeAll(socket, pixels.data(), pixels.size()));
}

} // namespace orvik::protocol
