// One rule for damage, through the decoder's own decoding: a file whose data stops short of its
// picture is told as damaged or incomplete in every format, whatever its reader does with it,
// and whole files of the same kinds, as real encoders write them, are shown. Where only the
// JPEG library's or Qt's message tells, its exact words are pinned to the library versions of
// Debian 12: libjpeg-turbo 2.1.5 and Qt 6.4.2.
#include "CraftedBmp.h"
#include "CraftedGif.h"
#include "CraftedJpeg.h"
#include "DecodeToSize.h"
#include "DecodeWarnings.h"
#include "PngBytes.h"
#include "ProcessProbe.h"
#include "Sanitizers.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvik;
using namespace orvik::test;

// What a child process does short of memory.
using Action = std::function<void()>;

Q_DECLARE_METATYPE(orvik::Outcome)
Q_DECLARE_METATYPE(Action)

namespace {

const QSize kPanel(120, 90);

QByteArray fromBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::span<const std::uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// A picture with smooth areas and detail, for the encoders to work on.
QImage photo(int width = 300, int height = 200) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 255 / width, (x ^ y) % 256, y * 255 / height));
        }
    }
    return image;
}

QByteArray written(const QImage& image, const char* format, bool progressive = false) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? buffer.data() : QByteArray();
}

// The JPEG cut before its scan `keep` (counted from 0) and ended with an end-of-image marker,
// as a file cut short and mended by a tool looks. In image data FF is always followed by 00,
// so FF DA is a start of scan wherever it shows.
QByteArray keepingScans(const QByteArray& jpeg, int keep) {
    qsizetype at = -1;
    for (int scan = 0; scan <= keep; ++scan) {
        at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 1);
        if (at < 0) {
            return {};
        }
    }
    return jpeg.left(at) + QByteArray("\xFF\xD9", 2);
}

// An Adam7-interlaced PNG of 8-bit colour: seven passes, each its own rows of its pixels.
QByteArray interlacedPng(const QImage& image) {
    struct Pass {
        int x, y, dx, dy;
    };
    constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray rows;
    for (const Pass& pass : kPasses) {
        for (int y = pass.y; y < image.height(); y += pass.dy) {
            if (pass.x >= image.width()) {
                break;
            }
            rows.append('\0'); // no filter
            for (int x = pass.x; x < image.width(); x += pass.dx) {
                const QRgb pixel = image.pixel(x, y);
                rows.append(char(qRed(pixel)))
                    .append(char(qGreen(pixel)))
                    .append(char(qBlue(pixel)));
            }
        }
    }
    const QByteArray header = bigEndian(image.width()) + bigEndian(image.height()) +
                              QByteArray("\x08\x02\x00\x00\x01", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(rows, 6).mid(4)) + pngChunk("IEND", {});
}

// One of the JPEG library's own programs on `input`, as the files of most photo tools come.
QByteArray fromTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted()) {
        return {};
    }
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished();
    return tool.exitCode() == 0 ? tool.readAllStandardOutput() : QByteArray();
}

QByteArray ppm(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PPM");
    return buffer.data();
}

JpegRecipe scansOfOneComponent(std::vector<JpegScan> scans) {
    JpegRecipe recipe;
    recipe.width = 300;
    recipe.height = 200;
    recipe.components = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}};
    recipe.scans = std::move(scans);
    return recipe;
}

RleBmpRecipe rle(int bits, std::optional<int> rowsCoded = std::nullopt, bool sizeField = true) {
    RleBmpRecipe recipe;
    recipe.width = 300;
    recipe.height = 200;
    recipe.bitsPerPixel = bits;
    recipe.rowsCoded = rowsCoded;
    recipe.sizeField = sizeField;
    return recipe;
}

// A baseline JPEG whose image data is all one bits: no code of its one-code tables.
QByteArray jpegOfBadCodes() {
    JpegRecipe recipe;
    recipe.scanDataBytes = 0;
    recipe.endMarker = false;
    QByteArray bytes = fromBytes(craftJpeg(recipe));
    for (int i = 0; i < 64; ++i) {
        bytes.append(QByteArray("\xFF\x00", 2));
    }
    return bytes + QByteArray("\xFF\xD9", 2);
}

// Bytes that are no marker where the JPEG library looks for one: before the end-of-image marker
// (it counts those its reader of image data did not take in) and before the frame header.
QByteArray strayBeforeEnd() {
    QByteArray bytes = fromBytes(craftJpeg({}));
    return bytes.insert(bytes.size() - 2, QByteArray(5, '\x11'));
}

QByteArray strayBetweenHeaders() {
    QByteArray bytes = fromBytes(craftJpeg({}));
    return bytes.insert(bytes.indexOf(QByteArray("\xFF\xC0", 2)), QByteArray(5, '\x11'));
}

} // namespace

class DamageTableTest : public QObject {
    Q_OBJECT

private slots:
    void judgedFile_data();
    void judgedFile();
    void libraryMessage_data();
    void libraryMessage();
    void shortOfMemory_data();
    void shortOfMemory();
};

void DamageTableTest::judgedFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("expected");

    const QImage picture = photo();
    const QByteArray progressive = written(picture, "jpeg", true);
    const QByteArray byCjpeg =
        fromTool(QStringLiteral("cjpeg"), {QStringLiteral("-progressive")}, ppm(picture));
    const QByteArray byJpegtran = fromTool(
        QStringLiteral("jpegtran"), {QStringLiteral("-progressive")}, written(picture, "jpeg"));
    const QByteArray tiff = written(picture, "tiff");
    const QByteArray png = interlacedPng(picture);
    const QByteArray webp = written(picture, "webp");
    GifRecipe interlaced = largeGif(8);
    interlaced.interlaced = true;
    GifRecipe frames = largeGif(4);
    frames.frames = 3;
    GifRecipe tenth = largeGif(8);
    tenth.codedPixels = 6000;
    GifRecipe deferredHalf = largeGif(8, FullTable::Defer);
    deferredHalf.codedPixels = 30'000;
    RleBmpRecipe earlyEnd = rle(8, 20, false);
    earlyEnd.endOfBitmapEarly = true;
    JpegRecipe starved;
    starved.scanDataBytes = 10;
    const QByteArray bitFields = fromBytes(craftBitFieldsBmp(300, 200, 56));

    const struct {
        const char* row;
        QByteArray bytes;
        Outcome expected;
    } rows[] = {
        // Whole files, as real encoders write them.
        {"BMP RLE8", fromBytes(craftRleBmp(rle(8))), Outcome::Decoded},
        {"BMP RLE4, size field 0", fromBytes(craftRleBmp(rle(4, std::nullopt, false))),
         Outcome::Decoded},
        {"BMP uncompressed", written(picture, "bmp"), Outcome::Decoded},
        {"BMP, bit fields in a 56-byte header", bitFields, Outcome::Decoded},
        {"GIF", fromBytes(craftGif(largeGif(2))), Outcome::Decoded},
        {"GIF, LZW table full and cleared", fromBytes(craftGif(largeGif(8))), Outcome::Decoded},
        {"GIF, LZW table full, clear deferred", fromBytes(craftGif(largeGif(8, FullTable::Defer))),
         Outcome::Decoded},
        {"GIF interlaced", fromBytes(craftGif(interlaced)), Outcome::Decoded},
        {"GIF of three frames", fromBytes(craftGif(frames)), Outcome::Decoded},
        {"JPEG baseline", written(picture, "jpeg"), Outcome::Decoded},
        {"JPEG progressive, the library's progression", progressive, Outcome::Decoded},
        {"JPEG by cjpeg -progressive", byCjpeg, Outcome::Decoded},
        {"JPEG by jpegtran -progressive", byJpegtran, Outcome::Decoded},
        {"JPEG, stray bytes before its end marker", strayBeforeEnd(), Outcome::Decoded},
        {"JPEG in a scan a component",
         fromBytes(craftJpeg(scansOfOneComponent({{{1}, 0, 63}, {{2}, 0, 63}, {{3}, 0, 63}}))),
         Outcome::Decoded},
        {"PNG interlaced", png, Outcome::Decoded},
        {"TIFF of many strips", tiff, Outcome::Decoded},
        {"WebP", webp, Outcome::Decoded},

        // Data that stops short of the picture, the rest of the file as whole as it can be.
        {"GIF whose codes end after a tenth of its pixels", fromBytes(craftGif(tenth)),
         Outcome::Damaged},
        {"GIF, clear deferred, codes end after half", fromBytes(craftGif(deferredHalf)),
         Outcome::Damaged},
        {"BMP RLE8, size field 0, data stops after a tenth of its rows",
         fromBytes(craftRleBmp(rle(8, 20, false))), Outcome::Damaged},
        {"BMP RLE4, size field 0, data stops after a tenth of its rows",
         fromBytes(craftRleBmp(rle(4, 20, false))), Outcome::Damaged},
        {"BMP RLE8, end of bitmap after a tenth of its rows", fromBytes(craftRleBmp(earlyEnd)),
         Outcome::Damaged},
        {"JPEG in a scan a component, later scans cut, end marker added",
         fromBytes(craftJpeg(scansOfOneComponent({{{1}, 0, 63}}))), Outcome::Damaged},
        {"JPEG progressive cut after two scans, end marker added", keepingScans(progressive, 2),
         Outcome::Damaged},
        {"JPEG by cjpeg -progressive cut after two scans, end marker added",
         keepingScans(byCjpeg, 2), Outcome::Damaged},
        {"JPEG progressive without its last scan, end marker added", keepingScans(progressive, 9),
         Outcome::Damaged},
        {"JPEG whose scan holds too little data", fromBytes(craftJpeg(starved)), Outcome::Damaged},
        {"JPEG of bad Huffman codes", jpegOfBadCodes(), Outcome::Damaged},
        {"JPEG, stray bytes between its headers", strayBetweenHeaders(), Outcome::Damaged},
        {"JPEG cut in half", byCjpeg.left(byCjpeg.size() / 2), Outcome::Damaged},
        {"BMP, bit fields in a 56-byte header, cut in half", bitFields.left(bitFields.size() / 2),
         Outcome::Damaged},
        // Readers that stop short and say so: no picture.
        {"PNG interlaced cut in half", png.left(png.size() / 2), Outcome::Damaged},
        {"TIFF of many strips cut in half", tiff.left(tiff.size() / 2), Outcome::Damaged},
        {"WebP cut in half", webp.left(webp.size() / 2), Outcome::Damaged},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.row) << row.bytes << row.expected;
    }
}

void DamageTableTest::judgedFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, expected);
    QVERIFY2(!bytes.isEmpty(), "the file could not be made: are cjpeg and jpegtran installed "
                               "(libjpeg-turbo-progs)?");
    const DecodedPicture decoded = decodeToSize(spanOf(bytes), kPanel, 0);
    QCOMPARE(int(decoded.report.outcome), int(expected));
    if (expected == Outcome::Decoded) {
        QCOMPARE(decoded.picture.size(), kPanel);
    }
}

void DamageTableTest::libraryMessage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("message");
    // 0: nothing wrong with the picture, 1: damaged, 2: short of memory.
    QTest::addColumn<int>("meaning");

    JpegRecipe starved;
    starved.scanDataBytes = 10;
    JpegRecipe oddSequential;
    oddSequential.scans = {{{1, 2, 3}, 1, 63}};
    JpegRecipe refinementFirst;
    refinementFirst.frameMarker = 0xC2;
    refinementFirst.scans = {{{1, 2, 3}, 0, 0}, {{1}, 1, 63, 1, 0}, {{2}, 1, 63}, {{3}, 1, 63}};
    // A restart interval of one MCU, and image data for just the first.
    JpegRecipe restartless;
    restartless.scanDataBytes = 2;
    Bytes restarts = craftJpeg(restartless);
    restarts.insert(restarts.begin() + 2, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01});

    const struct {
        const char* row;
        QByteArray bytes;
        const char* format;
        const char* message;
        int meaning;
    } rows[] = {
        {"premature end of data segment", fromBytes(craftJpeg(starved)), "jpeg",
         "Corrupt JPEG data: premature end of data segment", 1},
        {"bad Huffman code", jpegOfBadCodes(), "jpeg", "Corrupt JPEG data: bad Huffman code", 1},
        {"marker instead of a restart", fromBytes(restarts), "jpeg",
         "Corrupt JPEG data: found marker 0xd9 instead of RST0", 1},
        {"inconsistent progression", fromBytes(craftJpeg(refinementFirst)), "jpeg",
         "Inconsistent progression sequence for component 0 coefficient 1", 1},
        {"invalid sequential scan", fromBytes(craftJpeg(oddSequential)), "jpeg",
         "Invalid SOS parameters for sequential JPEG", 1},
        {"stray bytes before the end marker", strayBeforeEnd(), "jpeg",
         "Corrupt JPEG data: 1 extraneous bytes before marker 0xd9", 0},
        {"stray bytes between headers", strayBetweenHeaders(), "jpeg",
         "Corrupt JPEG data: 5 extraneous bytes before marker 0xc0", 1},
        {"allocation limit", written(photo(2000, 1000), "png"), "png",
         "QImageIOHandler: Rejecting image as it exceeds the current allocation limit of 1 "
         "megabytes",
         2},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.row) << row.bytes << QByteArray(row.format)
                               << QString::fromLatin1(row.message) << row.meaning;
    }
}

namespace {

QStringList heard;

void hear(QtMsgType, const QMessageLogContext&, const QString& message) { heard.append(message); }

QImage readWithReader(const QByteArray& bytes, const QByteArray& format) {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

// The reader's message, word for word as the library versions print it, and what it is taken to
// mean. Qt's allocation limit is set to 1 MB here so that any picture exceeds it.
void DamageTableTest::libraryMessage() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QFETCH(QString, message);
    QFETCH(int, meaning);
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);

    heard.clear();
    const QtMessageHandler before = qInstallMessageHandler(hear);
    readWithReader(bytes, format);
    qInstallMessageHandler(before);
    QVERIFY2(heard.contains(message), qPrintable(heard.join(QStringLiteral(" | "))));

    bool damage = false;
    bool memory = false;
    {
        const DecodeWarnings warnings;
        readWithReader(bytes, format);
        damage = warnings.sawDamage();
        memory = warnings.sawMemoryShortage();
    }
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(damage, meaning == 1);
    QCOMPARE(memory, meaning == 2);
}

namespace {

// Runs `action` in a child process whose address space has `headroom` bytes left, and says
// whether the child heard `message` word for word and took it for a memory shortage.
std::pair<bool, bool> shortOfMemoryIn(const Action& action, std::int64_t headroom,
                                      const QString& message) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::int64_t used =
            std::stoll(statusField(::getpid(), "VmSize")) * 1024; // "123456 kB"
        const rlimit limit{rlim_t(used + headroom), rlim_t(used + headroom)};
        ::setrlimit(RLIMIT_AS, &limit);
        heard.clear();
        const QtMessageHandler before = qInstallMessageHandler(hear);
        action();
        qInstallMessageHandler(before);
        bool memory = false;
        {
            const DecodeWarnings warnings;
            action();
            memory = warnings.sawMemoryShortage();
        }
        ::_exit((heard.contains(message) ? 1 : 0) | (memory ? 2 : 0));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int heardIt = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return {(heardIt & 1) != 0, (heardIt & 2) != 0};
}

} // namespace

void DamageTableTest::shortOfMemory_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<qint64>("headroom");
    QTest::addColumn<QString>("message");

    // 36 million pixels in several scans: 108 MB of coefficients that the JPEG library keeps,
    // whatever the size it scales to.
    JpegRecipe progressive;
    progressive.width = 6000;
    progressive.height = 6000;
    progressive.frameMarker = 0xC2;
    const QByteArray jpeg = fromBytes(craftJpeg(progressive));
    QTest::newRow("the JPEG library's allocation") << Action([jpeg] {
        QBuffer device;
        device.setData(jpeg);
        device.open(QIODevice::ReadOnly);
        QImageReader reader(&device, "jpeg");
        reader.setScaledSize(kPanel);
        reader.read();
    }) << qint64(48) * 1024 * 1024 << QStringLiteral("Insufficient memory (case 4)");
    // 100 MB of pixels, then 144 MB more to scale them to.
    QTest::newRow("Qt's smooth scaling") << Action([] {
        QImage picture(5000, 5000, QImage::Format_RGB32);
        picture.fill(0);
        const QImage scaled =
            picture.scaled(6000, 6000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }) << qint64(160) * 1024 * 1024 << QStringLiteral("QImage: out of memory, returning null");
    QTest::newRow("Qt's conversion") << Action([] {
        QImage picture(5000, 5000, QImage::Format_Indexed8);
        picture.setColorCount(2);
        picture.fill(0);
        const QImage converted = picture.convertToFormat(QImage::Format_RGB32);
    }) << qint64(60) * 1024 * 1024 << QStringLiteral("QImage: out of memory, returning null image");
}

// Memory running out under the decoder's address-space limit, as the JPEG library and Qt say
// it, in a child process whose address space is nearly full. AddressSanitizer's shadow memory
// takes more address space than any limit leaves.
void DamageTableTest::shortOfMemory() {
    if (kAddressSanitizer) {
        QSKIP("no address-space limit holds with AddressSanitizer");
    }
    QFETCH(Action, action);
    QFETCH(qint64, headroom);
    QFETCH(QString, message);
    const auto [heardIt, memory] = shortOfMemoryIn(action, headroom, message);
    QVERIFY2(heardIt, qPrintable(QStringLiteral("not heard: ") + message));
    QVERIFY(memory);
}

QTEST_GUILESS_MAIN(DamageTableTest)
#include "DamageTableTest.moc"
