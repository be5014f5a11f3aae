#pragma once

#include <chrono>

namespace orvik {

// Ends the process with `status` once `deadline` has passed, unless it has ended by then. For the
// teardown after the event loop: the program keeps nothing, so nothing is lost when the rest of
// the teardown is cut short, and once the window has closed the user expects the program gone.
void endWithin(std::chrono::milliseconds deadline, int status);

} // namespace orvik
