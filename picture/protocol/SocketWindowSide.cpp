/*
 * Sends the window's request as one sendmsg call, with the memory file's descriptor attached as
 * SCM_RIGHTS control data, so that the fields and the descriptor arrive together.
 */
#include "Socket.h"

#include "MessageWithDescriptor.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace orvik::protocol {

bool sendRequest(int socket, const Request& request, int memoryFile) {
    RequestWire wire = toWire(request);
    MessageWithDescriptor out(&wire, sizeof wire);
    msghdr& message = out.message;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    // The kernel makes a new descriptor for the receiver; the sender's memoryFile stays open and
    // remains the caller's to close.
    std::memcpy(CMSG_DATA(rights), &memoryFile, sizeof(int));
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A partial send counts as failure and is not resumed, because a second call with the same
    // control data would attach the descriptor again.
    return sent == static_cast<ssize_t>(sizeof wire);
}

} // namespace orvik::protocol
