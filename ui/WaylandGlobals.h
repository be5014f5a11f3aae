#pragma once

namespace orvik {

// Whether the Wayland compositor that the program runs on offers a global of the interface named;
// false off Wayland. Asked on a queue of its own, so that it neither waits for nor takes the
// events that Qt's own queue holds.
bool compositorOffers(const char* interfaceName);

} // namespace orvik
