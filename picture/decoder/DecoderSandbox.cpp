#include "DecoderSandbox.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <linux/capability.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvik {

namespace {

// The ruleset as Landlock ABI 6 knows it; the system headers may know only an older one.
struct LandlockRuleset {
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

// Every file-system right of each ABI: bits 0-12 from ABI 1, REFER (13) from 2, TRUNCATE (14)
// from 3, IOCTL_DEV (15) from 5.
std::uint64_t fileSystemRights(long abi) {
    std::uint64_t rights = (std::uint64_t(1) << 13) - 1;
    if (abi >= 2) {
        rights |= std::uint64_t(1) << 13;
    }
    if (abi >= 3) {
        rights |= std::uint64_t(1) << 14;
    }
    if (abi >= 5) {
        rights |= std::uint64_t(1) << 15;
    }
    return rights;
}

constexpr std::uint64_t kTcpBindAndConnect = 0x3;         // ABI 4
constexpr std::uint64_t kAbstractSocketsAndSignals = 0x3; // ABI 6

// The capability sets as capget and capset take them: permitted, effective and inheritable, in
// two words each.
struct CapabilitySets {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};

    bool empty() const {
        for (const __user_cap_data_struct& word : data) {
            if (word.permitted != 0 || word.effective != 0 || word.inheritable != 0) {
                return false;
            }
        }
        return true;
    }
};

bool readCapabilities(CapabilitySets& sets) {
    return ::syscall(SYS_capget, &sets.header, sets.data.data()) == 0;
}

constexpr int kNoCapability = -1;

// The kernel's last capability: the first it does not know is the one it calls invalid. A
// system call that fails for another reason tells nothing, and so reads as no capability known.
int lastCapability() {
    constexpr int kCapabilityBits = 32 * _LINUX_CAPABILITY_U32S_3;
    int last = kNoCapability;
    while (last + 1 < kCapabilityBits && ::prctl(PR_CAPBSET_READ, last + 1, 0, 0, 0) >= 0) {
        ++last;
    }
    return errno == EINVAL || last + 1 == kCapabilityBits ? last : kNoCapability;
}

bool boundingSetEmpty(int last) {
    for (int cap = 0; cap <= last; ++cap) {
        if (::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) != 0) {
            return false;
        }
    }
    return last != kNoCapability;
}

bool noAmbientCapability(int last) {
    for (int cap = 0; cap <= last; ++cap) {
        if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, cap, 0, 0) != 0) {
            return false;
        }
    }
    return last != kNoCapability;
}

// The decoder's own filter is in force: a call it forbids, and that nothing else would refuse,
// fails as the filter makes it. A parent's filter that lets seccomp() return 0 without loading
// one is caught here too.
bool filterInForce() {
    errno = 0;
    return ::syscall(SYS_getppid) == -1 && errno == EPERM;
}

} // namespace

// Empties every capability set, the bounding set first while CAP_SETPCAP still allows it, and
// reads them back. A process without CAP_SETPCAP cannot empty its bounding set, and need not:
// holding no capability and unable to gain one through an exec, it has nothing for the
// bounding set to bound.
bool dropCapabilities() {
    CapabilitySets before;
    const bool couldEmptyBoundingSet =
        !readCapabilities(before) ||
        (before.data[CAP_TO_INDEX(CAP_SETPCAP)].effective & CAP_TO_MASK(CAP_SETPCAP)) != 0;
    const int last = lastCapability();
    for (int cap = 0; cap <= last; ++cap) {
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    }
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    CapabilitySets none;
    ::syscall(SYS_capset, &none.header, none.data.data());

    CapabilitySets after;
    if (!readCapabilities(after) || !after.empty() || !noAmbientCapability(last)) {
        return false;
    }
    return boundingSetEmpty(last) ||
           (!couldEmptyBoundingSet && ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1);
}

// A ruleset without a single rule: everything it handles is forbidden.
int enterLandlock() {
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    // Without CAP_SYS_ADMIN, a process must give up gaining privileges to restrict itself.
    if (abi < 1 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return 0;
    }
    LandlockRuleset ruleset;
    ruleset.handledAccessFs = fileSystemRights(abi);
    std::size_t size = sizeof ruleset.handledAccessFs;
    if (abi >= 4) {
        ruleset.handledAccessNet = kTcpBindAndConnect;
        size += sizeof ruleset.handledAccessNet;
    }
    if (abi >= 6) {
        ruleset.scoped = kAbstractSocketsAndSignals;
        size += sizeof ruleset.scoped;
    }
    const long fd = ::syscall(SYS_landlock_create_ruleset, &ruleset, size, 0);
    if (fd < 0) {
        return 0;
    }
    const long entered = ::syscall(SYS_landlock_restrict_self, fd, 0);
    ::close(static_cast<int>(fd));
    return entered == 0 ? static_cast<int>(abi) : 0;
}

namespace {

// What decoding, scaling on a few threads and writing the reply to the socket need; any other
// call fails with EPERM. No file can be opened, no socket made or connected, no program run.
constexpr std::array kAllowed{
    SCMP_SYS(read),
    SCMP_SYS(write),
    SCMP_SYS(readv),
    SCMP_SYS(writev),
    SCMP_SYS(pread64),
    SCMP_SYS(recvmsg),
    SCMP_SYS(recvfrom),
    SCMP_SYS(sendmsg),
    SCMP_SYS(sendto),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(lseek),
    SCMP_SYS(fcntl),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(brk),
    SCMP_SYS(madvise),
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(getrusage),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(nanosleep),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(getrandom),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    // Each scaling thread makes itself an event loop, which wakes through a pipe or eventfd.
    SCMP_SYS(eventfd2),
    SCMP_SYS(pipe2),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
};

// A rule's test of a call's first argument, as SCMP_A0 builds it (a datum, or a mask and a
// datum); the macro's compound literal is not C++.
scmp_arg_cmp firstArgument(scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
    return {0, op, a, b};
}

} // namespace

bool enterSeccomp() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr) {
        return false;
    }
    bool ok = true;
    for (const int call : kAllowed) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    }
    // Threads, and no other process. Without clone3, the C library falls back to clone, whose
    // flags a filter can see.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                firstArgument(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Naming its threads, and signals to itself only (abort() raises one).
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1,
                                firstArgument(SCMP_CMP_EQ, PR_SET_NAME)) == 0;
    ok = ok &&
         seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                          firstArgument(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))) == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok && filterInForce();
}

SandboxState enterSandbox() {
    // Landlock needs it; the window set it before the decoder started. It cannot be undone: read
    // here, it holds for good.
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    SandboxState state;
    state.noNewPrivileges = ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
    // Before the filter, which forbids capset and prctl; none can be gained back afterwards.
    state.noCapabilities = dropCapabilities();
    state.landlockAbi = enterLandlock();
    state.seccomp = enterSeccomp();
    return state;
}

} // namespace orvik
