#pragma once

#include "SandboxState.h"

namespace orvik {

// Gives up, for good, every capability, access to every file and network, the signalling of
// other processes and every system call a decoder does not make, and tells what holds, as read
// back from the kernel, not as asked for. Call it with no thread but the caller running:
// Landlock and seccomp hold only for the thread that enters them and the threads it starts
// later.
SandboxState enterSandbox();

// The layers of enterSandbox() one by one, so that each can be shown to hold on its own.

// Empties the permitted, effective, inheritable, ambient and bounding sets; true when none
// holds a capability afterwards. Only a process with CAP_SETPCAP can empty its bounding set; of
// one without, which can gain nothing under no-new-privileges, the bounding set is let be.
bool dropCapabilities();

// No file, no TCP, no abstract socket and no signal to another process, as far as the kernel's
// Landlock goes; its ABI, or 0 when the kernel has none or would not enter it.
int enterLandlock();

// Any system call a decoder does not make fails with EPERM; true when the filter is in force.
bool enterSeccomp();

} // namespace orvik
