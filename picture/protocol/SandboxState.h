#pragma once

namespace orvik {

// What holds of the decoder's sandbox once it has entered it, as the decoder finds it and tells
// the window before it is given a file.
struct SandboxState {
    bool noNewPrivileges = false;
    bool seccomp = false;
    int landlockAbi = 0; // 0: the kernel has no Landlock, and files stay open to the decoder
    bool noCapabilities = false;

    // The layers without which the decoder is given nothing to read; Landlock is used where the
    // kernel has it, and seccomp already forbids opening a file.
    bool required() const { return noNewPrivileges && seccomp && noCapabilities; }
};

} // namespace orvik
