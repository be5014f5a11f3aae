#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace orvik {

// The first font the window asks for makes Qt list every installed font (fontconfig's FcFontList
// and a family entry for each), a millisecond or two on the main thread. Asked for here, the list
// is made beside the main thread's wait for the session bus, and the window's first font finds it
// made. Qt guards its font database for use from any thread; the font engines that draw stay each
// thread's own, so the window's are still loaded where they are drawn.
FontDatabaseWarmUp::FontDatabaseWarmUp() : thread_([] { QFontDatabase::families(); }) {}

FontDatabaseWarmUp::~FontDatabaseWarmUp() { wait(); }

void FontDatabaseWarmUp::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace orvik
