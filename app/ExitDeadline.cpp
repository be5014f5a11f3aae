#include "ExitDeadline.h"

#include <cstdlib>
#include <thread>

namespace orvik {

// Under load, Qt 6.4's teardown on Wayland now and then holds the process long after its windows
// have gone: the key that closed the last one arrived, every object of the display was destroyed
// within milliseconds, and the process was still there many seconds later. A detached thread of
// its own ends the process then; a process that ends first ends this thread with it.
void endWithin(std::chrono::milliseconds deadline, int status) {
    std::thread([deadline, status] {
        std::this_thread::sleep_for(deadline);
        std::_Exit(status);
    }).detach();
}

} // namespace orvik
