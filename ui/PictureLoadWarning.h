#pragma once

#include <QString>

class QWidget;

namespace orvik {

// Tells the user, in a warning that keeps `parent` waiting until it is closed, that the picture
// file could not be shown and why; returns at once. The file name is shown as it is, never read
// as rich text.
void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason);

} // namespace orvik
