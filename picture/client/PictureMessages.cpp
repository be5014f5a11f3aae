/*
 * Turns a LoadReport into the sentence the user reads, in whole words and rounded figures.
 * describeRefusal picks a wording by outcome and hands the outcomes that carry figures or a closer
 * reason to helpers. A helper that shows an amount beside its limit first asks overPositiveLimit
 * whether the two make sense, and otherwise falls back on a sentence without numbers. Amounts of
 * pixels and bytes then go through overLimit, which rounds them with shownTenths and prints them
 * with figure. Nothing is kept between calls: each text is built from the report and the
 * translations installed at that moment.
 */
#include "PictureMessages.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace orvik {

namespace {

// Megabytes are counted in binary, millions of pixels in decimal. Both serve as divisors in the
// rounding below, so a unit must stay above zero.
constexpr std::int64_t kMB = 1024 * 1024;
constexpr std::int64_t kMillion = 1'000'000;

// Qt finds a translation by context and source text together, so a change to this string or to a
// sentence below loses the translations made for it.
constexpr const char* kContext = "orvik::PictureMessages";

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

// A count in its plural form ("%n second(s)"). Qt chooses the form only from a translation, and
// Orvik's texts have none, being English in every language: an untranslated text takes
// English's form here.
QString trCount(const char* text, int n) {
    // Given n, Qt puts the number in place of %n even where it finds no translation. The
    // untranslated result therefore equals the source text with the same replacement made by hand,
    // which is what the comparison below relies on.
    QString translated = QCoreApplication::translate(kContext, text, nullptr, n);
    QString english = QString::fromUtf8(text);
    english.replace(QLatin1String("%n"), QString::number(n));
    if (translated != english) {
        return translated;
    }
    // "%n second(s)" with 1 becomes "1 second", with 30 "30 seconds". Only the literal "(s)" is
    // handled, so a counted word with an irregular plural would not come out right here.
    return english.replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
}

// A view need not end in a zero byte, so its length is passed along.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// A count of `unit`s in tenths, rounded down or to the nearest; the figures come from the
// decoder, so no step may overflow whatever they are (the caller keeps them positive).
std::int64_t tenths(std::int64_t value, std::int64_t unit, bool nearest) {
    // Dividing before multiplying by ten is what keeps this from overflowing: value * 10 could
    // exceed 64 bits, while the rest is below the unit. 15,650,000 in millions gives whole 15 and
    // rest 650,000, so 156 tenths rounded down and 157 to the nearest.
    const std::int64_t whole = value / unit;
    const std::int64_t rest = value % unit;
    // Rounding to the nearest may give 10 here, which the sum below carries into the whole:
    // 14,960,000 in millions gives 140 + 10, shown as 15.
    const std::int64_t part = nearest ? (rest * 10 + unit / 2) / unit : rest * 10 / unit;
    return whole * 10 + part;
}

// Below 20 a figure keeps one decimal ("14.9"), above it none.
std::int64_t shownTenths(std::int64_t value, std::int64_t unit, bool nearest) {
    const std::int64_t exact = tenths(value, unit, nearest);
    // The test is on the rounded tenths, so 19,960,000 to the nearest is already 200 and goes on
    // to be shown as 20, while rounded down it stays 19.9.
    if (exact < 200) {
        return exact;
    }
    // Rounds from the original value, not from the tenths, which would round twice: 40,460,000 is
    // 405 tenths and would then become 41, but its rest is under half a million and it stays 40.
    // The result is still in tenths, so 40 is returned as 400.
    const bool up = nearest && value % unit >= unit - unit / 2;
    return (value / unit + (up ? 1 : 0)) * 10;
}

// Expects tenths of zero or more, since the remainder of a negative number would print a second
// minus sign. 157 becomes "15.7" and 200 becomes "20", without a needless ".0".
QString figure(std::int64_t tenthsOfUnit) {
    return tenthsOfUnit % 10 == 0
               ? QString::number(tenthsOfUnit / 10)
               : QStringLiteral("%1.%2").arg(tenthsOfUnit / 10).arg(tenthsOfUnit % 10);
}

// A figure over its limit and the limit, in `unit`s, worded so that they never read as equal:
// the limit rounded down (what is allowed is at least that), the amount to the nearest where
// that is more than the limit shown, else "more than" the limit.
struct OverLimit {
    QString amount; // "about 41", "more than 40"
    QString limit;  // "40"
};

// With a limit of 40,000,000 pixels, 41,200,000 reads "about 41", but 40,300,000 also rounds to 40
// and so reads "more than 40".
OverLimit overLimit(std::int64_t amount, std::int64_t limit, std::int64_t unit) {
    const std::int64_t shownLimit = shownTenths(limit, unit, false);
    const std::int64_t shownAmount = shownTenths(amount, unit, true);
    if (shownAmount > shownLimit) {
        return {tr("about %1").arg(figure(shownAmount)), figure(shownLimit)};
    }
    // True only if the amount really is over the limit, which callers make sure of with
    // overPositiveLimit before they come here.
    return {tr("more than %1").arg(figure(shownLimit)), figure(shownLimit)};
}

// Figures from the decoder are told only when they make sense: an amount over a limit above 0.
bool overPositiveLimit(const LoadReport& report) {
    // Passing this test also means that both figures are positive, as the rounding needs.
    return report.limit > 0 && report.amount > report.limit;
}

// The format is looked up only when the report says it has one. The stand-by word fits sentences
// such as "The picture file is damaged".
QString formatName(const LoadReport& report) {
    return report.hasFormat ? text(formatInfo(report.format).name) : tr("picture");
}

// "JPEG pictures", "progressive JPEG pictures", "PNG pictures with 16-bit colour".
QString kindOfPicture(const LoadReport& report) {
    // The phrase lands in the middle of other sentences, after "opens", "reads" or "in", so each
    // wording has to stay a plural noun phrase that fits them all.
    switch (report.kind) {
    case PictureKind::ProgressiveJpeg:
        return tr("JPEG pictures stored in several passes (progressive JPEGs)");
    case PictureKind::ArithmeticJpeg:
        return tr("JPEG pictures with arithmetic coding");
    case PictureKind::SlowTiff:
        return tr("TIFF pictures compressed as this one is");
    case PictureKind::DeepColour:
        return tr("%1 pictures of more than 8 bits a colour").arg(formatName(report));
    case PictureKind::SlowShape:
        return tr("%1 pictures stored as this one is").arg(formatName(report));
    case PictureKind::Plain:
    case PictureKind::TiffSamples: // only ever with UnsupportedTiff
        break;
    }
    return tr("%1 pictures").arg(formatName(report));
}

QString tooManyPixels(const LoadReport& report) {
    if (!overPositiveLimit(report)) {
        return tr("The picture has more pixels than Orvik opens in %1.").arg(kindOfPicture(report));
    }
    const OverLimit pixels = overLimit(report.amount, report.limit, kMillion);
    // The limit of a picture whose tiles, planes or passes cost more than its pixels alone.
    const QString limit =
        report.kind == PictureKind::SlowShape
            ? tr("it is stored in a way made to take too long to decode, and Orvik opens %1 of "
                 "up to %2 million pixels.")
                  .arg(kindOfPicture(report), pixels.limit)
            : tr("Orvik opens %1 of up to %2 million pixels.")
                  .arg(kindOfPicture(report), pixels.limit);
    // Width and height may be unknown; the sentence then gives only the pixel count. The limit
    // text already ends in a full stop and follows a semicolon, so it needs no punctuation here.
    if (report.width <= 0 || report.height <= 0) {
        return tr("The picture has %1 million pixels; %2").arg(pixels.amount, limit);
    }
    // Single arg calls fill the lowest marker left, so width and height must come first and in
    // this order. The last call fills both texts in one pass, so a percent sign inside one is not
    // taken for a marker.
    return tr("The picture is %1 × %2 pixels, %3 million pixels; %4")
        .arg(report.width)
        .arg(report.height)
        .arg(pixels.amount, limit);
}

QString tooMuchData(const LoadReport& report) {
    if (!overPositiveLimit(report)) {
        return tr("The picture holds more image data than Orvik reads in %1.")
            .arg(kindOfPicture(report));
    }
    // One byte over a limit of 15 MB rounds to 15.0 on both sides, so the sentence says "more than
    // 15 MB".
    const OverLimit bytes = overLimit(report.amount, report.limit, kMB);
    return tr("The picture holds %1 MB of image data; Orvik reads %2 of up to %3 MB.")
        .arg(bytes.amount, kindOfPicture(report), bytes.limit);
}

QString tooManyScans(const LoadReport& report) {
    if (!overPositiveLimit(report)) {
        return tr("The picture is stored in more passes (scans) than Orvik reads in a JPEG "
                  "picture of this size.");
    }
    // Passes are shown as exact counts, so the amount cannot read as equal to the limit and needs
    // no rounding.
    return tr("The picture is stored in %1 passes (scans); Orvik opens JPEG pictures of this "
              "size with up to %2, since each pass takes as long as a whole picture.")
        .arg(report.amount)
        .arg(report.limit);
}

QString outOfMemory(const LoadReport& report) {
    if (!overPositiveLimit(report)) {
        return tr("The picture needs more memory than Orvik gives its picture reader.");
    }
    const OverLimit bytes = overLimit(report.amount, report.limit, kMB);
    return tr("The picture needs %1 MB of memory, more than the %2 MB left to Orvik's picture "
              "reader.")
        .arg(bytes.amount, bytes.limit);
}

QString damaged(const LoadReport& report) {
    switch (report.damage) {
    case DamageReason::EndsEarly:
        return tr("The %1 file is damaged or incomplete: its picture data ends before the whole "
                  "picture.")
            .arg(formatName(report));
    case DamageReason::PartMissing:
        return tr("The %1 file is damaged or incomplete: part of its picture is not in it.")
            .arg(formatName(report));
    case DamageReason::BadHeaders:
        return tr("The %1 file is damaged or incomplete: its headers describe no picture within "
                  "the file.")
            .arg(formatName(report));
    case DamageReason::Unknown:
        break;
    }
    // Also the answer when the reason is unknown, so it names both possible causes.
    return tr("The %1 file is damaged or incomplete: its picture data ends too soon or does "
              "not make sense.")
        .arg(formatName(report));
}

QString fileTooLarge(const LoadReport& report) {
    if (!overPositiveLimit(report)) {
        return tr("The file is larger than the picture files Orvik opens.");
    }
    const OverLimit bytes = overLimit(report.amount, report.limit, kMB);
    return tr("The file is %1 MB; Orvik opens picture files of up to %2 MB.")
        .arg(bytes.amount, bytes.limit);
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
    // The list comes from the same table of formats each time, so a format added there appears
    // here without a change to this text.
    return tr("This file is not a picture, or not in a format that Orvik reads: %1.")
        .arg(readableFormats());
}

QString tookTooLong(std::int64_t milliseconds) {
    // Only whole seconds that fit an int can take the counted form: 30000 gives "30 seconds" and
    // 1000 "1 second". Anything else goes to the text below, where 1500 gives "1.5 seconds" and
    // zero or a negative figure gives "0 seconds".
    if (milliseconds > 0 && milliseconds % 1000 == 0 && milliseconds / 1000 <= INT_MAX) {
        return trCount("Reading the picture took longer than %n second(s), so Orvik stopped it. "
                       "The file may be damaged, or made to take a very long time.",
                       static_cast<int>(milliseconds / 1000));
    }
    // A deadline of a fraction of a second is plural in English whatever its figure.
    return tr("Reading the picture took longer than %1 seconds, so Orvik stopped it. The file "
              "may be damaged, or made to take a very long time.")
        .arg(QString::number(double(std::max<std::int64_t>(milliseconds, 0)) / 1000.0, 'g', 3));
}

} // namespace

QString readableFormats() {
    QStringList names;
    for (const PictureFormatInfo& info : pictureFormats()) {
        // The extra wording goes through tr, which reads up to a zero byte, so it must be
        // zero-terminated and not a slice of a longer string.
        names.append(info.shown.empty()
                         ? text(info.name)
                         : QStringLiteral("%1 (%2)").arg(text(info.name), tr(info.shown.data())));
    }
    return names.join(QStringLiteral(", "));
}

QString describeRefusal(const LoadReport& report) {
    // There is no default case, which lets the compiler warn when an Outcome is added without a
    // wording.
    switch (report.outcome) {
    case Outcome::Decoded:
        return {};
    case Outcome::NotAPicture:
    case Outcome::Refused:
        return refusedKind(report.refused);
    case Outcome::UnsupportedJpeg:
        return tr("This JPEG is of a kind Orvik does not read (12-bit, lossless or "
                  "hierarchical).");
    case Outcome::UnsupportedTiff:
        // For this kind the amount is the number of bits in a sample, not a figure over a limit.
        // It comes from the decoder, so it is kept within a range that still prints sensibly.
        if (report.kind == PictureKind::TiffSamples) {
            return tr("This is a kind of TIFF that Orvik does not read: its samples are numbers "
                      "of %1 bits, which Orvik's TIFF reader does not show (it shows up to 16 "
                      "bits, and RGB colour in 32-bit floating point).")
                .arg(std::clamp<std::int64_t>(report.amount, 0, 65535));
        }
        return tr("This is a kind of TIFF that Orvik does not read: its picture is compressed in "
                  "a way (such as JBIG or JPEG 2000) that Orvik's TIFF reader does not decode.");
    case Outcome::Damaged:
        return damaged(report);
    case Outcome::TooManyPixels:
        return tooManyPixels(report);
    case Outcome::TooManyScans:
        return tooManyScans(report);
    case Outcome::TooMuchData:
        return tooMuchData(report);
    case Outcome::OutOfMemory:
        return outOfMemory(report);
    case Outcome::NoSuchFile:
        return tr("The file does not exist.");
    case Outcome::Folder:
        return tr("This is a folder, not a picture file.");
    case Outcome::NotOrdinaryFile:
        return tr("This is not an ordinary file but a device or a pipe.");
    case Outcome::NotAllowed:
        return tr("Orvik is not allowed to read this file.");
    case Outcome::Unreadable:
        // Clamping comes before the cast, so that a wide figure cannot wrap into some other
        // number. strerror answers in the encoding of the locale, not necessarily UTF-8.
        return tr("The file cannot be read: %1.")
            .arg(QString::fromLocal8Bit(std::strerror(
                static_cast<int>(std::clamp<std::int64_t>(report.amount, 0, INT_MAX)))));
    case Outcome::Empty:
        return tr("The file is empty.");
    case Outcome::FileTooLarge:
        return fileTooLarge(report);
    case Outcome::TookTooLong:
        // The limit is taken as milliseconds: PictureLoader passes either its deadline or the
        // decoder's processor seconds times 1000.
        return tookTooLong(report.limit);
    // Told once the decoder had been sent the file and then crashed or gave a reply that could not
    // be used.
    case Outcome::DecoderFailed:
        return tr("Orvik's picture reader stopped on this file without a picture; the file is "
                  "probably damaged.");
    case Outcome::DecoderMissing:
        return tr("Orvik's picture reader (orvik-picture-decoder) is missing or cannot be "
                  "started; Orvik may not be installed completely.");
    // PictureLoader::sendFile reports this before any request goes out, so the decoder never
    // received the file.
    case Outcome::DecoderUnprotected:
        return tr("Orvik could not protect its picture reader on this system, so it reads no "
                  "picture files here: the reader must run without privileges and behind the "
                  "kernel's system-call filter (seccomp).");
    case Outcome::DecoderNotStarted:
        // A positive amount is the system's error number from making the socket pair. When the
        // program itself would not start, PictureLoader turns its -1 into 0, and the sentence
        // without a reason is used.
        if (report.amount > 0) {
            return tr("Orvik could not start its picture reader: %1. Closing other programs "
                      "may help.")
                .arg(QString::fromLocal8Bit(std::strerror(static_cast<int>(report.amount))));
        }
        return tr("Orvik could not start its picture reader. Closing other programs may help.");
    // Covers a decoder that ended, broke the protocol or ran out of time before its hello, and a
    // request that could not be sent.
    case Outcome::DecoderFailedToStart:
        return tr("Orvik's picture reader failed to start, so the file was not read; Orvik may "
                  "not be installed completely.");
    // Reported at once by PictureLoader::load while its one copying thread is still busy, before
    // anything is started for the new file.
    case Outcome::StillReadingPrevious:
        return tr("Orvik is still waiting for the previous file to be read: the disk or network "
                  "share it is on is not answering. Try again once it answers.");
    case Outcome::SystemFile:
        return tr("This is not an ordinary picture file but one the system makes up as it is "
                  "read (such as those in /proc and /sys).");
    }
    // Reached only by a value that none of the cases names.
    return {};
}

} // namespace orvik
