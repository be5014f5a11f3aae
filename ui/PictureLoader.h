#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orvik {

// A picture decoded for the box it is shown in, or why it could not be.
struct PictureLoad {
    QImage picture; // exactly the size asked for; null when loading failed
    QString error;  // in plain words for the user; empty when loading succeeded

    bool ok() const { return error.isEmpty(); }
};

// Loads the picture file `fileName` decoded straight to `size` device pixels, stretched to it
// without keeping its proportions and turned as its orientation tag says. A file that cannot
// be loaded, or whose picture would take too long or too much memory, gives an error instead.
PictureLoad loadPicture(const QString& fileName, QSize size);

} // namespace orvik
