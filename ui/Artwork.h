#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace orvik {

// The application icon, at every size it is drawn in: the window's icon and the About picture.
QIcon applicationIcon();

// The picture the panel shows from the start, as a resource file name.
QString builtInPictureFile();

// The built-in picture at `size` pixels.
QImage builtInPicture(QSize size);

// The built-in picture decoded from its JPEG file straight to `size` pixels, as builtInPicture
// gives it at every size but the one decoded at build time.
QImage decodeBuiltInPicture(QSize size);

} // namespace orvik
