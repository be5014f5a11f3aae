#pragma once

namespace orvik {

// Qt ends a program at start when the platform that QT_QPA_PLATFORM names is not installed or
// cannot start (the Wayland plugin without qt6-wayland, or without a compositor): this lets it
// try X11, on XWayland too, and then Wayland after it. Call before the application is created.
void addPlatformFallbacks();

} // namespace orvik
