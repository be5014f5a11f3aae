// The words that tell the user why a picture is not shown: a figure over its limit never reads
// as equal to it, counts take their plural form, and whatever numbers a decoder sends, nothing
// overflows (UBSan in the asan preset) and no negative amount is shown.
#include "PictureMessages.h"

#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <cstdint>

using namespace orvik;

Q_DECLARE_METATYPE(orvik::LoadReport)

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

LoadReport report(Outcome outcome, std::int64_t amount, std::int64_t limit,
                  PictureFormat format = PictureFormat::Png, std::int32_t width = 0,
                  std::int32_t height = 0) {
    LoadReport made;
    made.outcome = outcome;
    made.hasFormat = true;
    made.format = format;
    made.amount = amount;
    made.limit = limit;
    made.width = width;
    made.height = height;
    return made;
}

} // namespace

class PictureMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void figuresOverALimit_data();
    void figuresOverALimit();
    void secondsInTheirPluralForm_data();
    void secondsInTheirPluralForm();
    void numbersFromTheDecoderAtTheirExtremes();
};

void PictureMessagesTest::figuresOverALimit_data() {
    QTest::addColumn<LoadReport>("refusal");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("never");

    const std::int64_t file = 64 * kMiB;
    QTest::newRow("64 MiB and a byte") << report(Outcome::FileTooLarge, file + 1, file)
                                       << "more than 64 MB; Orvik opens picture files of up to "
                                          "64 MB"
                                       << "is 64 MB";
    QTest::newRow("a 1 GiB file") << report(Outcome::FileTooLarge, 1024 * kMiB, file)
                                  << "about 1024 MB"
                                  << "more than";
    QTest::newRow("PNG of 6325 x 6325")
        << report(Outcome::TooManyPixels, 6325LL * 6325, 40'000'000, PictureFormat::Png, 6325, 6325)
        << "6325 × 6325 pixels, more than 40 million pixels; Orvik opens PNG pictures of up to "
           "40 million pixels"
        << "about 40 million";
    QTest::newRow("41 million pixels")
        << report(Outcome::TooManyPixels, 41'000'000, 40'000'000, PictureFormat::Png, 41'000, 1000)
        << "about 41 million pixels"
        << "more than";
    // 256 MiB at 8 bytes a pixel: 33.55 million allowed, told as at least 33.
    QTest::newRow("just over a limit that is no whole million")
        << report(Outcome::TooManyPixels, 33'554'433, 33'554'432) << "about 34 million pixels"
        << "up to 34 million";
    QTest::newRow("16-bit grey, its limit below 20 million")
        << report(Outcome::TooManyPixels, 14'913'081, 14'913'080) << "up to 14.9 million"
        << "about 14.9";
    // A shape that costs more than its pixels: the reason, and the pixels such a picture may have.
    LoadReport tiles =
        report(Outcome::TooManyPixels, 4096 * 2000, 8'169'517, PictureFormat::Tiff, 4096, 2000);
    tiles.kind = PictureKind::SlowShape;
    QTest::newRow("TIFF in small tiles")
        << tiles
        << "4096 × 2000 pixels, about 8.2 million pixels; it is stored in a way made to take too "
           "long to decode, and Orvik opens TIFF pictures stored as this one is of up to 8.1 "
           "million pixels"
        << "Orvik opens TIFF pictures of up";
    QTest::newRow("image data just over 8 MiB")
        << report(Outcome::TooMuchData, 8 * kMiB + 1, 8 * kMiB, PictureFormat::Jpeg)
        << "more than 8 MB of image data"
        << "holds 8 MB";
    QTest::newRow("memory just over what is left")
        << report(Outcome::OutOfMemory, 256 * kMiB + 1, 256 * kMiB)
        << "needs more than 256 MB of memory, more than the 256 MB"
        << "about 256";
}

void PictureMessagesTest::figuresOverALimit() {
    QFETCH(LoadReport, refusal);
    QFETCH(QString, shows);
    QFETCH(QString, never);
    const QString told = describeRefusal(refusal);
    QVERIFY2(told.contains(shows), qPrintable(told));
    QVERIFY2(!told.contains(never), qPrintable(told));
}

void PictureMessagesTest::secondsInTheirPluralForm_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("shows");

    QTest::newRow("one second") << qint64(1000) << "longer than 1 second, so";
    QTest::newRow("five seconds") << qint64(5000) << "longer than 5 seconds, so";
    QTest::newRow("a fraction") << qint64(800) << "longer than 0.8 seconds, so";
    QTest::newRow("one and a half") << qint64(1500) << "longer than 1.5 seconds, so";
}

void PictureMessagesTest::secondsInTheirPluralForm() {
    QFETCH(qint64, milliseconds);
    QFETCH(QString, shows);
    const QString told = describeRefusal(report(Outcome::TookTooLong, 0, milliseconds));
    QVERIFY2(told.contains(shows), qPrintable(told));
}

// Every outcome with figures, given every extreme a lying decoder could send: a sentence with
// no negative figure and no amount that reads as at most its limit.
void PictureMessagesTest::numbersFromTheDecoderAtTheirExtremes() {
    const std::int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, -kMiB,         -1,       0,
                                     1,         40'000'000,    INT64_MAX - 1, INT64_MAX};
    const std::int32_t sides[] = {INT32_MIN, -1, 0, INT32_MAX};
    const Outcome outcomes[] = {Outcome::TooManyPixels, Outcome::TooManyScans,
                                Outcome::TooMuchData,   Outcome::OutOfMemory,
                                Outcome::FileTooLarge,  Outcome::TookTooLong,
                                Outcome::Unreadable,    Outcome::UnsupportedTiff};
    const QRegularExpression negative(QStringLiteral("-\\d"));
    for (Outcome outcome : outcomes) {
        for (std::int64_t amount : extremes) {
            for (std::int64_t limit : extremes) {
                for (std::int32_t side : sides) {
                    const QString told = describeRefusal(
                        report(outcome, amount, limit, PictureFormat::Tiff, side, side));
                    QVERIFY2(!told.isEmpty() && !told.contains(negative), qPrintable(told));
                    if (outcome != Outcome::TookTooLong && outcome != Outcome::Unreadable &&
                        amount <= limit) {
                        // An amount the decoder claims is within its limit gets no figures.
                        QVERIFY2(!told.contains(QString::number(amount)) || amount <= 1,
                                 qPrintable(told));
                    }
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(PictureMessagesTest)
#include "PictureMessagesTest.moc"
