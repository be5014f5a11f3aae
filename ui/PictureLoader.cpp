#include "PictureLoader.h"

#include "PictureBudget.h"
#include "ReadWatchedFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace orvik {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("orvik::PictureLoader", text); }

PictureLoad failure(const QString& error) { return {QImage(), error}; }

QString readableFormats() {
    QStringList names;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // Two names of one format.
        if (format != "jpg" && format != "tif") {
            names.append(QString::fromLatin1(format.toUpper()));
        }
    }
    return names.join(QStringLiteral(", "));
}

// Qt's own words, when they say more than that the data could not be read.
QString detailOf(const QImageReader& reader) {
    const QString detail = reader.errorString();
    if (detail.isEmpty() || detail == QLatin1String("Unable to read image data") ||
        detail == QLatin1String("Unknown error")) {
        return {};
    }
    return QStringLiteral(" (%1)").arg(detail);
}

// Sets the limit of every image reader for as long as it lives.
class AllocationLimit {
public:
    explicit AllocationLimit(int mebibytes) : previous_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(mebibytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int previous_;
};

QImage readScaled(QImageReader& reader, QSize size) {
    // The scaled size applies to the picture as stored, before its orientation turns it.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        size.transpose();
    }
    reader.setScaledSize(size);
    return reader.read();
}

// Without a size in the header there is no budget to check first; a scaled size would make the
// reader check its allocation limit against that size instead of the picture's own.
QImage readUnsized(QImageReader& reader) {
    const AllocationLimit limit(kUnsizedDecodeLimitMiB);
    return reader.read();
}

} // namespace

PictureLoad loadPicture(const QString& fileName, QSize size) {
    if (fileName.isEmpty()) {
        return failure(tr("No file was chosen."));
    }
    const QFileInfo info(fileName);
    if (!info.exists()) {
        return failure(tr("The file does not exist."));
    }
    if (info.isDir()) {
        return failure(tr("This is a folder, not a picture file."));
    }
    // Reading a pipe or a device could wait for ever, or never end.
    if (!info.isFile()) {
        return failure(tr("This is not an ordinary file but a device or a pipe."));
    }

    ReadWatchedFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (file.error() == QFileDevice::PermissionsError) {
            return failure(tr("Orvik is not allowed to read this file."));
        }
        return failure(tr("The file cannot be read: %1.").arg(file.errorString()));
    }
    if (file.size() == 0) {
        return failure(tr("The file is empty."));
    }

    // The name's extension is only a first guess; the content decides.
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        return failure(tr("This file is not a picture, or not in a format that Orvik reads: %1.")
                           .arg(readableFormats()));
    }

    PictureHeader header{reader.format(), reader.size(), reader.imageFormat(), {}, file.size()};
    const bool jpeg = isJpegFormat(header.format);
    if (jpeg) {
        QFile markers(fileName);
        if (markers.open(QIODevice::ReadOnly)) {
            header.jpegLayout = readJpegLayout(markers);
        }
    }
    if (const QString reason = oversizeReason(header); !reason.isEmpty()) {
        return failure(reason);
    }

    QImage picture = header.size.isValid() ? readScaled(reader, size) : readUnsized(reader);
    if (picture.isNull()) {
        if (!header.size.isValid()) {
            return failure(tr("The picture data is damaged, or the picture needs more than %1 MB "
                              "of memory%2.")
                               .arg(kUnsizedDecodeLimitMiB)
                               .arg(detailOf(reader)));
        }
        return failure(tr("The picture data is damaged or incomplete%1.").arg(detailOf(reader)));
    }
    if (jpeg && file.readPastEnd()) {
        return failure(tr("The file ends before the picture does: it is incomplete."));
    }
    if (picture.size() != size) {
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return {picture, {}};
}

} // namespace orvik
