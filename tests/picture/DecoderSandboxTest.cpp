// The decoder's sandbox, entered in a child process of the test, layer by layer and whole: each
// layer forbids on its own what it is there to forbid, the whole tells the truth about what
// holds (also under a parent that forbids seccomp), no capability is left even to root, and
// reading, writing to a descriptor it has and starting a thread still work.
#include "DecoderSandbox.h"
#include "ForbidSeccomp.h"
#include "ProcessProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvik;

namespace {

// What a child's exit status means besides the number of the check that failed.
constexpr int kSkipped = 100;
constexpr int kNotEntered = 101;

// The test's own process, which the child must not be able to signal.
pid_t parent = 0;

// Runs `check` in a child process; its exit status is the number of the first check that
// failed, 0 when none did.
int inChild(int (*check)()) {
    parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

// A call that the sandbox should refuse failed, and with `error`, the mark of the layer that
// refused it.
bool refused(int result, int error) { return result < 0 && errno == error; }

// Runs a program that exits with 4, the number of the check, should it ever start.
int runProgram() {
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>("exit 4"), nullptr};
    return ::execv("/bin/sh", argv);
}

int connectTcp() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        return socket;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(1);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

int seccompAloneForbids() {
    if (!enterSeccomp()) {
        return kNotEntered;
    }
    if (!refused(::open("/etc/passwd", O_RDONLY), EPERM)) {
        return 1;
    }
    if (!refused(::open("orvik-sandbox-test", O_WRONLY | O_CREAT, 0600), EPERM)) {
        return 2;
    }
    if (!refused(::socket(AF_UNIX, SOCK_STREAM, 0), EPERM) ||
        !refused(::socket(AF_INET, SOCK_STREAM, 0), EPERM)) {
        return 3;
    }
    if (!refused(runProgram(), EPERM)) {
        return 4;
    }
    if (!refused(::kill(parent, 0), EPERM)) {
        return 5;
    }
    if (!refused(::fork(), EPERM)) {
        return 6;
    }
    return 0;
}

int landlockAloneForbids() {
    const long offered =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (offered < 1) {
        return kSkipped;
    }
    const int abi = enterLandlock();
    if (abi != offered) {
        return kNotEntered;
    }
    if (!refused(::open("/etc/passwd", O_RDONLY), EACCES)) {
        return 1;
    }
    if (!refused(::open("orvik-sandbox-test", O_WRONLY | O_CREAT, 0600), EACCES)) {
        return 2;
    }
    if (abi >= 4 && !refused(connectTcp(), EACCES)) {
        return 3;
    }
    if (!refused(runProgram(), EACCES)) {
        return 4;
    }
    if (abi >= 6 && !refused(::kill(parent, 0), EPERM)) {
        return 5;
    }
    return 0;
}

int decodingStillWorks() {
    if (!enterSandbox().required()) {
        return kNotEntered;
    }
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

int forbiddenSeccompIsTold() {
    if (!test::forbidSeccomp()) {
        return kNotEntered;
    }
    const SandboxState state = enterSandbox();
    if (state.seccomp) {
        return 1;
    }
    if (state.required()) {
        return 2;
    }
    // The layers that could be entered still are, and are told so.
    return !state.noNewPrivileges ? 3 : !state.noCapabilities ? 4 : 0;
}

void expectPassed(int failed) {
    if (failed == kSkipped) {
        GTEST_SKIP() << "the kernel offers no Landlock";
    }
    EXPECT_NE(failed, kNotEntered) << "the layer was not entered";
    EXPECT_EQ(failed, 0) << "check " << failed << " failed";
}

TEST(DecoderSandbox, SeccompAloneForbidsFilesSocketsProgramsAndSignals) {
    expectPassed(inChild(seccompAloneForbids));
}

TEST(DecoderSandbox, LandlockAloneForbidsFilesNetworkProgramsAndSignals) {
    expectPassed(inChild(landlockAloneForbids));
}

TEST(DecoderSandbox, DecodingStillWorks) { expectPassed(inChild(decodingStillWorks)); }

TEST(DecoderSandbox, ParentThatForbidsSeccompIsToldAsNoSeccomp) {
    expectPassed(inChild(forbiddenSeccompIsTold));
}

// What a user reads in /proc of a sandboxed process, read from outside it while it waits.
TEST(DecoderSandbox, NoCapabilityIsLeftEvenToRoot) {
    int entered[2];
    int release[2];
    ASSERT_EQ(::pipe(entered), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const SandboxState state = enterSandbox();
        const char told = state.required() ? 'y' : 'n';
        char byte = 0;
        const bool waited = ::write(entered[1], &told, 1) == 1 && ::read(release[0], &byte, 1) == 1;
        ::_exit(waited ? 0 : 1);
    }
    char told = 0;
    ASSERT_EQ(::read(entered[0], &told, 1), 1);
    EXPECT_EQ(told, 'y');
    EXPECT_EQ(test::statusField(child, "NoNewPrivs"), "1");
    EXPECT_EQ(test::statusField(child, "Seccomp"), "2");
    const std::string none = "0000000000000000";
    for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
        EXPECT_EQ(test::statusField(child, set), none) << set;
    }
    // Only a process that may change its bounding set can empty it: root can; a user cannot
    // and, with nothing permitted and no new privileges, can gain nothing through it either.
    constexpr unsigned long long kSetPcap = 1ULL << 8;
    const std::string own = test::statusField(::getpid(), "CapEff");
    if ((std::strtoull(own.c_str(), nullptr, 16) & kSetPcap) != 0) {
        EXPECT_EQ(test::statusField(child, "CapBnd"), none);
    }
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int end : {entered[0], entered[1], release[0], release[1]}) {
        ::close(end);
    }
}

} // namespace
