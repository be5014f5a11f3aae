#pragma once

#include <cstddef>

#include <sys/socket.h>

namespace orvik::protocol {

// A message of `size` bytes with room for one file descriptor beside them.
struct MessageWithDescriptor {
    MessageWithDescriptor(void* bytes, std::size_t size) : part{bytes, size} {
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    MessageWithDescriptor(const MessageWithDescriptor&) = delete;
    MessageWithDescriptor& operator=(const MessageWithDescriptor&) = delete;

    iovec part;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
};

} // namespace orvik::protocol
