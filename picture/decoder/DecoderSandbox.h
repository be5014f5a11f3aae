#pragma once

#include "SandboxState.h"

namespace orvik {

// Gives up, for good, access to every file and network, the signalling of other processes and
// every system call a decoder does not make. Call it with no thread but the caller running:
// Landlock holds only for the thread that enters it and the threads it starts later.
SandboxState enterSandbox();

} // namespace orvik
