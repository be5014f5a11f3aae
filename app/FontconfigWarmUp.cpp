#include "FontconfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace orvik {

// FcInit reads fontconfig's configuration (about a hundred files) and maps its font caches, which
// is a good part of building the window and needs nothing of Qt. Run beside the construction of
// QApplication, it is done by the time the window sets its first font, and Qt's own FcInit then
// returns at once. Fontconfig guards its configuration for use from several threads. Should it
// fail (no configuration, unreadable caches), Qt's call meets the same fault and falls back as it
// always would.
FontconfigWarmUp::FontconfigWarmUp() : thread_([] { FcInit(); }) {}

FontconfigWarmUp::~FontconfigWarmUp() { wait(); }

void FontconfigWarmUp::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace orvik
