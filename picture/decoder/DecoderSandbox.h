#pragma once

namespace orvik {

// What the decoder gave up, for its own report and the tests.
struct SandboxState {
    int landlockAbi = 0; // 0: the kernel has no Landlock, and files stay open to the decoder
    bool seccomp = false;
};

// Gives up, for good, access to every file and network, the signalling of other processes and
// every system call a decoder does not make. Call it with no thread but the caller running:
// Landlock holds only for the thread that enters it and the threads it starts later.
SandboxState enterSandbox();

} // namespace orvik
