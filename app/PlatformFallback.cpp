#include "PlatformFallback.h"

#include <QByteArray>
#include <QtGlobal>

namespace orvik {

void addPlatformFallbacks() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    // Without a choice Qt picks a platform itself, with fallbacks of its own.
    if (!chosen.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", chosen + ";xcb;wayland");
    }
}

} // namespace orvik
