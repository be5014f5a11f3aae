#pragma once

namespace orvik::test {

// Installs in this process a seccomp filter of its own that lets every call through but the
// ones that enter another filter, seccomp() and prctl(PR_SET_SECCOMP), which fail with EPERM:
// a parent such as a container runtime may forbid them so. Stacking filters is otherwise
// allowed, so that denying both is what it takes. Sets no-new-privileges, which the filter
// needs; false when the filter could not be installed.
bool forbidSeccomp();

} // namespace orvik::test
