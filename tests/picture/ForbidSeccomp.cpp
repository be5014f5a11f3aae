/*
 * Builds on a default of allow with libseccomp, matches prctl() by its first argument so that its
 * other uses still pass, and releases the library's context whether or not the rules and the load
 * succeeded.
 */
#include "ForbidSeccomp.h"

#include <cerrno>

#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/prctl.h>

namespace orvik::test {

bool forbidSeccomp() {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return false;
    }
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        return false;
    }
    const scmp_arg_cmp setSeccomp{0, SCMP_CMP_EQ, PR_SET_SECCOMP, 0};
    const bool ok =
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(seccomp), 0) == 0 &&
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(prctl), 1, setSeccomp) == 0 &&
        seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace orvik::test
