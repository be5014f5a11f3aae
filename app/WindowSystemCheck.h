#pragma once

namespace orvik {

// Whether the program has a window system to show its window on. When the platforms Qt may pick
// are X11 and Wayland alone and neither an X server nor a Wayland compositor answers, Qt would end
// the program with an abort and a hint to reinstall it; this says instead, in one line on
// standard error, what is missing and what to set, and returns false. Call before the
// application is created.
bool windowSystemReachable();

} // namespace orvik
