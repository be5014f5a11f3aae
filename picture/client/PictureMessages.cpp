#include "PictureMessages.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace orvik {

namespace {

constexpr std::int64_t kMB = 1024 * 1024;

QString tr(const char* text) { return QCoreApplication::translate("orvik::PictureMessages", text); }

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QString millions(std::int64_t pixels) {
    return QString::number(std::max<std::int64_t>(1, (pixels + 500'000) / 1'000'000));
}

QString megabytes(std::int64_t bytes) { return QString::number((bytes + kMB / 2) / kMB); }

QString formatName(const LoadReport& report) {
    return report.hasFormat ? text(formatInfo(report.format).name) : tr("picture");
}

// "JPEG pictures", "progressive JPEG pictures", "PNG pictures with 16-bit colour".
QString kindOfPicture(const LoadReport& report) {
    switch (report.kind) {
    case PictureKind::ProgressiveJpeg:
        return tr("JPEG pictures stored in several passes (progressive JPEGs)");
    case PictureKind::ArithmeticJpeg:
        return tr("JPEG pictures with arithmetic coding");
    case PictureKind::DeepColour:
        return tr("%1 pictures of more than 8 bits a colour").arg(formatName(report));
    case PictureKind::Plain:
        break;
    }
    return tr("%1 pictures").arg(formatName(report));
}

QString tooManyPixels(const LoadReport& report) {
    return tr("The picture is %1 × %2 pixels, about %3 million pixels; Orvik opens %4 of up to "
              "%5 million pixels.")
        .arg(report.width)
        .arg(report.height)
        .arg(millions(report.amount), kindOfPicture(report), millions(report.limit));
}

QString refusedKind(RefusedKind kind) {
    switch (kind) {
    case RefusedKind::Animation:
        return tr("This is an MNG or JNG animation. Orvik does not open animations of this kind: "
                  "they can run for ever without showing a picture.");
    case RefusedKind::Drawing:
        return tr("This is an SVG drawing, not a picture Orvik reads: a drawing can fetch other "
                  "files and take any amount of memory and time.");
    case RefusedKind::Compressed:
        return tr("This is a compressed file (perhaps a compressed SVG drawing), not a picture "
                  "Orvik reads.");
    case RefusedKind::Unknown:
        break;
    }
    return tr("This file is not a picture, or not in a format that Orvik reads: %1.")
        .arg(readableFormats());
}

QString seconds(std::int64_t milliseconds) {
    return QString::number(double(milliseconds) / 1000.0, 'g', 3);
}

} // namespace

QString readableFormats() {
    QStringList names;
    for (const PictureFormatInfo& info : pictureFormats()) {
        names.append(info.shown.empty()
                         ? text(info.name)
                         : QStringLiteral("%1 (%2)").arg(text(info.name), tr(info.shown.data())));
    }
    return names.join(QStringLiteral(", "));
}

QString describeRefusal(const LoadReport& report) {
    switch (report.outcome) {
    case Outcome::Decoded:
        return {};
    case Outcome::NotAPicture:
    case Outcome::Refused:
        return refusedKind(report.refused);
    case Outcome::UnsupportedJpeg:
        return tr("This JPEG is of a kind Orvik does not read (12-bit, lossless or "
                  "hierarchical).");
    case Outcome::Damaged:
        return tr("The %1 file is damaged or incomplete: its picture data ends too soon or does "
                  "not make sense.")
            .arg(formatName(report));
    case Outcome::TooManyPixels:
        return tooManyPixels(report);
    case Outcome::TooManyScans:
        return tr("The picture is stored in %1 passes (scans); Orvik opens JPEG pictures of this "
                  "size with up to %2, since each pass takes as long as a whole picture.")
            .arg(report.amount)
            .arg(report.limit);
    case Outcome::TooMuchData:
        return tr("The picture holds %1 MB of image data; Orvik reads %2 of up to %3 MB.")
            .arg(megabytes(report.amount), kindOfPicture(report), megabytes(report.limit));
    case Outcome::OutOfMemory:
        if (report.amount > 0) {
            return tr("The picture needs about %1 MB of memory, more than the %2 MB left to "
                      "Orvik's picture reader.")
                .arg(megabytes(report.amount), megabytes(report.limit));
        }
        return tr("The picture needs more memory than Orvik gives its picture reader.");
    case Outcome::NoSuchFile:
        return tr("The file does not exist.");
    case Outcome::Folder:
        return tr("This is a folder, not a picture file.");
    case Outcome::NotOrdinaryFile:
        return tr("This is not an ordinary file but a device or a pipe.");
    case Outcome::NotAllowed:
        return tr("Orvik is not allowed to read this file.");
    case Outcome::Unreadable:
        return tr("The file cannot be read: %1.")
            .arg(QString::fromLocal8Bit(std::strerror(static_cast<int>(report.amount))));
    case Outcome::Empty:
        return tr("The file is empty.");
    case Outcome::FileTooLarge:
        return tr("The file is %1 MB; Orvik opens picture files of up to %2 MB.")
            .arg(megabytes(report.amount), megabytes(report.limit));
    case Outcome::TookTooLong:
        return tr("Reading the picture took longer than %1 seconds, so Orvik stopped it. The file "
                  "may be damaged, or made to take a very long time.")
            .arg(seconds(report.limit));
    case Outcome::DecoderFailed:
        return tr("Orvik's picture reader stopped on this file without a picture; the file is "
                  "probably damaged.");
    case Outcome::DecoderMissing:
        return tr("Orvik's picture reader (orvik-picture-decoder) is missing or cannot be "
                  "started; Orvik may not be installed completely.");
    case Outcome::DecoderUnprotected:
        return tr("Orvik could not protect its picture reader on this system, so it reads no "
                  "picture files here: the reader must run without privileges and behind the "
                  "kernel's system-call filter (seccomp).");
    case Outcome::DecoderNotStarted:
        if (report.amount > 0) {
            return tr("Orvik could not start its picture reader: %1. Closing other programs "
                      "may help.")
                .arg(QString::fromLocal8Bit(std::strerror(static_cast<int>(report.amount))));
        }
        return tr("Orvik could not start its picture reader. Closing other programs may help.");
    case Outcome::StillReadingPrevious:
        return tr("Orvik is still waiting for the previous file to be read: the disk or network "
                  "share it is on is not answering. Try again once it answers.");
    case Outcome::SystemFile:
        return tr("This is not an ordinary picture file but one the system makes up as it is "
                  "read (such as those in /proc and /sys).");
    }
    return {};
}

} // namespace orvik
