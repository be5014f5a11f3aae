// The decoder program fails closed: run under a parent that forbids it a seccomp filter of its
// own, it says so in its hello and ends without reading the request a window might send it
// anyway. Run as the window runs it, its hello says the filter holds.
#include "ForbidSeccomp.h"
#include "ReplyReader.h"
#include "Socket.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvik;
using namespace orvik::protocol;

namespace {

struct Decoder {
    pid_t pid = -1;
    UniqueFd socket;
};

Decoder startDecoder(bool seccompForbidden) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return {};
    }
    Decoder decoder;
    decoder.socket.reset(ends[0]);
    UniqueFd child(ends[1]);
    decoder.pid = ::fork();
    if (decoder.pid == 0) {
        if (seccompForbidden && !test::forbidSeccomp()) {
            ::_exit(120);
        }
        if (::dup2(child.get(), kSocket) != kSocket) {
            ::_exit(121);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execl(ORVIK_DECODER_PROGRAM, ORVIK_DECODER_PROGRAM, nullptr);
        ::_exit(122);
    }
    return decoder;
}

// Reads until the reader has an event, or the decoder closes its end.
ReplyEvent nextEvent(ReplyReader& reader, int socket) {
    std::uint8_t buffer[256];
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return reader.ended();
        }
        const ReplyEvent event = reader.feed({buffer, static_cast<std::size_t>(got)});
        if (event.kind != ReplyEvent::Kind::NeedMore) {
            return event;
        }
    }
}

UniqueFd sealedFile() {
    UniqueFd file(::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    const char bytes[] = "not much of a picture";
    if (::write(file.get(), bytes, sizeof bytes) != sizeof bytes ||
        ::fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0) {
        return {};
    }
    return file;
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

} // namespace

TEST(DecoderFailsClosed, SaysSoAndReadsNoRequestWithoutItsFilter) {
    const Decoder decoder = startDecoder(true);
    ASSERT_GT(decoder.pid, 0);
    ReplyReader reader;

    const ReplyEvent hello = nextEvent(reader, decoder.socket.get());

    ASSERT_EQ(hello.kind, ReplyEvent::Kind::Hello);
    EXPECT_FALSE(hello.sandbox.seccomp);
    EXPECT_FALSE(hello.sandbox.required());
    // Sent all the same, as a window that did not listen would.
    const UniqueFd file = sealedFile();
    ASSERT_TRUE(file.valid());
    const Request request{8, 8};
    sendRequest(decoder.socket.get(), request, file.get());
    reader.requestSent(request);
    EXPECT_EQ(exitStatus(decoder.pid), 5) << "5: it ended as unprotected";
    // No reply came, and the request was never read: a socket closed with bytes unread resets
    // the connection.
    std::uint8_t byte = 0;
    EXPECT_EQ(::recv(decoder.socket.get(), &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, ECONNRESET);
}

TEST(DecoderFailsClosed, SaysItsFilterHoldsAsTheWindowRunsIt) {
    const Decoder decoder = startDecoder(false);
    ASSERT_GT(decoder.pid, 0);
    ReplyReader reader;

    const ReplyEvent hello = nextEvent(reader, decoder.socket.get());

    ::kill(decoder.pid, SIGKILL);
    exitStatus(decoder.pid);
    ASSERT_EQ(hello.kind, ReplyEvent::Kind::Hello);
    EXPECT_TRUE(hello.sandbox.seccomp);
}
