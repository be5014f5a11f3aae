// The decoder's sandbox, entered in a child process of the test: afterwards no file opens, no
// socket is made, no program runs and no other process is signalled, while reading, writing to
// a descriptor it has and starting a thread still work.
#include "DecoderSandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvik;

namespace {

// Runs `check` in a child process that has entered the sandbox; the child's exit status is the
// number of the first check that failed, 0 when none did.
int inSandbox(int (*check)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        const SandboxState state = enterSandbox();
        ::_exit(state.landlockAbi == 0 ? 100 : !state.seccomp ? 101 : check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

int nothingOutsideIsReachable() {
    if (::open("/etc/hostname", O_RDONLY) >= 0) {
        return 1;
    }
    if (::open("/tmp/orvik-sandbox-test", O_WRONLY | O_CREAT, 0600) >= 0) {
        return 2;
    }
    if (::socket(AF_UNIX, SOCK_STREAM, 0) >= 0 || ::socket(AF_INET, SOCK_STREAM, 0) >= 0) {
        return 3;
    }
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    ::execv("/bin/true", argv);
    if (::kill(::getppid(), 0) == 0) {
        return 5;
    }
    if (::fork() >= 0) {
        return 6;
    }
    return 0;
}

int decodingStillWorks() {
    int ends[2];
    // Made before: a pipe it was given still carries bytes either way.
    if (::pipe(ends) != 0 || ::write(ends[1], "x", 1) != 1) {
        return 1;
    }
    char byte = 0;
    if (::read(ends[0], &byte, 1) != 1 || byte != 'x') {
        return 2;
    }
    bool ran = false;
    std::thread([&ran] { ran = true; }).join();
    return ran ? 0 : 3;
}

TEST(DecoderSandbox, NothingOutsideIsReachable) {
    const int failed = inSandbox(nothingOutsideIsReachable);
    if (failed == 100) {
        GTEST_SKIP() << "the kernel offers no Landlock";
    }
    EXPECT_EQ(failed, 0) << "check " << failed << " reached outside";
}

TEST(DecoderSandbox, DecodingStillWorks) {
    const int failed = inSandbox(decodingStillWorks);
    if (failed == 100) {
        GTEST_SKIP() << "the kernel offers no Landlock";
    }
    EXPECT_EQ(failed, 0) << "check " << failed << " failed";
}

} // namespace
