#pragma once

#include <QString>

class QWidget;

namespace orvik {

// Tells the user, in a modal warning over `parent`, that the picture file could not be shown and
// why; returns once the user has closed the message.
void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason);

} // namespace orvik
