#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

namespace orvik {

// The file's name as the warning shows it: every character that would act on the text made
// visible, each folder and the name cut in the middle to at most `width` pixels so that the
// name's end, the kind of file it claims to be, stays in sight, and isolated from the sentence
// around it, so that the direction of its letters cannot reorder the sentence.
QString shownFileName(const QString& fileName, const QFontMetrics& metrics, int width);

// Tells the user, in a warning that keeps `parent` waiting until it is closed, that the picture
// file could not be shown and why; returns at once. The file name is shown as it is, never read
// as rich text (shownFileName()).
void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason);

} // namespace orvik
