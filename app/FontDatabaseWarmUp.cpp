#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace orvik {

// The first font the window asks for makes Qt list every installed font (fontconfig's FcFontList
// and a family entry for each): a millisecond or two for a few dozen faces, some 30 ms for a
// desktop's 2 500. Asked for here, the list is made beside the main thread's wait for the session
// bus and its building of the window, and the window's first font takes it when it is made. Qt
// guards its font database for use from any thread; the font engines that draw stay each thread's
// own, so the window's are still loaded where they are drawn.
FontDatabaseWarmUp::FontDatabaseWarmUp() : thread_([] { QFontDatabase::families(); }) {}

FontDatabaseWarmUp::~FontDatabaseWarmUp() { thread_.join(); }

} // namespace orvik
