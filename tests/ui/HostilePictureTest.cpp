// Picture › Load of hostile and unusual files through the window, as a new user would try them:
// each row is shown or refused as stated, within the decoder's deadline and some slack, with
// the picture kept when refused, the window's memory flat and the keys still computing.
#include "Form1.h"
#include "HostilePictures.h"
#include "KeyClicks.h"
#include "PictureLoader.h"
#include "PictureLoads.h"
#include "PicturePanel.h"
#include "ProcessProbe.h"
#include "ProgramTestMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

using namespace orvik;
using namespace orvik::test;

namespace {

// Being 64-bit keeps the products below and the differences of resident sizes in one type; 16 *
// kMiB comes to 16,777,216 bytes.
constexpr qint64 kMiB = 1024 * 1024;
// What the window's memory may grow by while it loads a picture.
constexpr qint64 kWindowGrowth = 16 * kMiB;

// The largest resident size of this process while it lives, sampled every few milliseconds.
class MemoryWatch {
public:
    // The first reading is taken here, so peak_ holds a real size even if the object is asked
    // before its timer has fired once.
    MemoryWatch() : peak_(test::residentBytes()) {
        // The timer is sender and context at once, so the connection ends with it and the lambda
        // cannot run on a watch that is gone. Since the lambda keeps this, the watch has to stay
        // where it was built.
        QObject::connect(&timer_, &QTimer::timeout, &timer_,
                         [this] { peak_ = std::max<qint64>(peak_, test::residentBytes()); });
        // Ticks arrive only while an event loop runs in this thread. A stretch of code that blocks
        // the loop leaves no samples, and memory taken and given back within it goes unseen.
        timer_.start(2);
    }
    // One more reading is taken on the spot, so growth since the last tick counts too. It is not
    // stored, which lets the method be const, and two calls in a row may give different numbers.
    qint64 peak() const { return std::max<qint64>(peak_, test::residentBytes()); }

private:
    // Declared before peak_, hence built first, but it is started only in the constructor's body,
    // when peak_ already has its value.
    QTimer timer_;
    qint64 peak_;
};

// Markup that a label guessing its text format could take for rich text. It has no slash, since a
// slash would make it a path instead of the name of one file.
const char* const kRichName = "<b>BOLD <font color=red size=7>RED.jpg";
// The tag names red.png, a picture that initTestCase() puts in the same directory as the file with
// this name.
const char* const kImageName = "<img src=red.png>.jpg";

} // namespace

// Makes the recipe a type that a test table can hold as a column and QFETCH can take out again. It
// stands outside the unnamed namespace and ahead of the first addColumn<TiledTiffRecipe>().
Q_DECLARE_METATYPE(orvik::test::TiledTiffRecipe)

class HostilePictureTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once for the whole class, so the files it writes are shared by all rows, and a row must
    // not alter one that another row reads.
    void initTestCase();
    // Qt Test calls init() before each row and cleanup() after it, so every row starts from a
    // window that still has its built-in picture.
    void init();
    void cleanup();

    // Qt Test finds the rows of a function by its name with _data added. The two have to be
    // renamed together, or the function runs without its table.
    void hostileFile_data();
    void hostileFile();
    void nameIsShownAsItIs_data();
    void nameIsShownAsItIs();
    void longNameKeepsItsEndInSight();
    void uncompressedTilesShowAsCompressed_data();
    void uncompressedTilesShowAsCompressed();
    void slowScalingIsToldByTheClock_data();
    void slowScalingIsToldByTheClock();

private:
    // This only joins the directory and the name without looking whether the file exists, so it
    // serves for files about to be written as well as for those to be loaded.
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Removes the directory with everything in it when the test object goes. Being declared before
    // window_, it is destroyed after it, so a window still open at that point does not lose its
    // files first.
    QTemporaryDir dir_;
    std::unique_ptr<Form1> window_;
};

// A failed check here ends the function, and Qt Test then skips the test functions, so none of
// them runs on a half-filled directory.
void HostilePictureTest::initTestCase() {
    // The C locale puts no separators between groups of digits, and the expected reasons hold
    // unbroken numbers such as "20480 MB" and "40000 passes".
    QLocale::setDefault(QLocale::c());
    QVERIFY(dir_.isValid());
    // Nothing in this test writes to the pipe, so a reader that opened it in the ordinary blocking
    // way would wait without end. pipe-image.svg refers to it by its file URL.
    QVERIFY(::mkfifo(QFile::encodeName(file("pipe")).constData(), 0600) == 0);
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file("red.png")));

    // 6928 x 4618 is 31,993,504 pixels, the 32 MP of the row names. The bytes are kept because
    // they are used twice, as a PNG file and inside an icon.
    const QByteArray png32 = blackPng(6928, 4618);
    // Sixteen such pictures claim 511,896,064 pixels, which at four bytes each would take just
    // under 2 GiB, while the drawing that embeds them stays a few megabytes long.
    const QString claim32 = QString::fromLatin1(pngClaiming(6928, 4618).toBase64());
    const QStringList sixteen(16, QStringLiteral("data:image/png;base64,") + claim32);
    // No two pixels share a colour: 7 and 13 are odd and both sides are shorter than 256, so red
    // differs from column to column and green from row to row. The pixel at x = 10, y = 20 gets
    // red 70, green 260 % 256 = 4 and blue 10 ^ 20 = 30.
    QImage noise(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        }
    }
    // Saved by Qt and read back below, so that half.bmp is a true beginning of the very file that
    // the whole row loads.
    QVERIFY(noise.save(file("whole.bmp")));
    QFile bmp(file("whole.bmp"));
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    const QByteArray wholeBmp = bmp.readAll();
    const QByteArray wholeGif = gifOfOneColour(200, 150);
    // Kept in a variable because the table needs it whole and again without its last 4000 bytes.
    const QByteArray greyAlpha16 = tiffOf({.bitsPerSample = 16, .samples = 2, .alpha = true});

    // The names tie this table to the rows of hostileFile_data(), so a change to one has to be
    // made in both. Many files come in pairs that differ in one thing, such as half.gif and
    // whole.gif, so that a refusal can be put down to that difference. The partial ones stop at a
    // tenth: 3000 of 200 x 150 = 30,000 pixels in the GIF, 15 of 150 rows in the RLE8 bitmap.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"endless.mng", endlessMng()},
        {"pipe-image.svg", svgDrawing({QUrl::fromLocalFile(file("pipe")).toString()})},
        {"sixteen-32mp.svg", svgDrawing(sixteen, 2 * kMiB)},
        {"drawing.svgz", gzip(svgDrawing(sixteen, 1536 * 1024))},
        {"40000-scans.jpg", jpegOfEmptyScans(4000, 3000, 40'000)},
        {"arithmetic-160mp.jpg", arithmeticJpegHeader(16000, 10000)},
        {"sparse-tail.gif", wholeGif},
        {"largest-baseline.jpg", baselineJpeg(16000, 10000)},
        {"largest-progressive.jpg", progressiveJpeg(8000, 5333)},
        {"32mp.png", png32},
        {"32mp-grey16.png", pngClaiming(6928, 4618, 16, 0)},
        {"256-holding-32mp.ico", iconHolding(png32)},
        {"22mp.webp", webpOfOneColour(5760, 3858)},
        {"32mp.webp", webpOfOneColour(6928, 4618)},
        {"whole.gif", wholeGif},
        {"half.gif", wholeGif.left(wholeGif.size() / 2)},
        {"half.bmp", wholeBmp.left(wholeBmp.size() / 2)},
        {"43-bytes-5000.gif", gifWithoutFrame(5000, 5000)},
        {"plain.tif", greyTiff(64, 48, 1)},
        {"jpeg2000.tif", greyTiff(64, 48, 34712)},
        {"jbig.tif", greyTiff(64, 48, 34661)},
        {"12000-with-100kb.jpg", starvedJpeg(12000, 12000, 100 * 1024)},
        {"codes-a-tenth.gif", gifCodingPart(200, 150, 3000)},
        {"interlaced-deferred-clear.gif", interlacedGifDeferringClear(200, 150)},
        {"rle8-size-0-a-tenth.bmp", rleBmpOfRows(200, 150, 15)},
        {"whole-rle8.bmp", rleBmpOfRows(200, 150, 150)},
        {"first-component-only.jpg", jpegOfFirstComponentOnly(200, 150)},
        {"two-progressive-scans.jpg", progressiveJpegOfScans(noise, 2)},
        {"8x5000000.png", blackPng(8, 5'000'000)},
        {"5000000x8.png", blackPng(5'000'000, 8)},
        {"56-byte-header.bmp", bitFieldsBmp(64, 48, 56)},
        {"52-byte-header.bmp", bitFieldsBmp(64, 48, 52)},
        {"grey-alpha-8.tif", tiffOf({.samples = 2, .alpha = true})},
        {"grey-alpha-16.tif", greyAlpha16},
        {"grey-alpha-16-cut.tif", greyAlpha16.left(greyAlpha16.size() - 4000)},
        {"float-grey-32.tif", tiffOf({.bitsPerSample = 32, .sampleFormat = 3})},
        {"signed-grey-32.tif", tiffOf({.bitsPerSample = 32, .sampleFormat = 2})},
        {"rgb-32.tif", tiffOf({.bitsPerSample = 32, .samples = 3, .photometric = 2})},
        {"float-rgba-32.tif", tiffOf({.bitsPerSample = 32,
                                      .samples = 4,
                                      .sampleFormat = 3,
                                      .photometric = 2,
                                      .alpha = true})},
        {"2x14500000-rgb16.tif", tiffOf({.width = 2,
                                         .height = 14'500'000,
                                         .bitsPerSample = 16,
                                         .samples = 3,
                                         .photometric = 2,
                                         .deflate = true,
                                         .rowsPerStrip = 62'500})},
        {"rgb-tiles.tif", tiledTiff({})},
        {"rgb-tiles-cut.tif", tiledTiff({}).chopped(500)},
        {"rgb-tiles-past-the-edge.tif", tiledTiff({.width = 70, .height = 50})},
        {"rgb-tiles-turned.tif", tiledTiff({.orientation = 6})},
        {"rgba-tiles-in-planes.tif", tiledTiff({.samples = 4, .alpha = true, .planes = true})},
        {"rgb16-tiles-in-planes.tif", tiledTiff({.bitsPerSample = 16, .planes = true})},
        {"grey4-tiles.tif", tiledTiff({.bitsPerSample = 4, .samples = 1, .photometric = 1})},
        {"grey16-tiles.tif", tiledTiff({.bitsPerSample = 16, .samples = 1, .photometric = 1})},
        {"palette4-tiles.tif", tiledTiff({.bitsPerSample = 4, .samples = 1, .photometric = 3})},
        {"grey-alpha-tiles.tif", tiledTiff({.samples = 2, .photometric = 1, .alpha = true})},
        {"rgb-lzw-tiles.tif", tiledTiff({.compression = COMPRESSION_LZW})},
        {"animated.webp", animatedWebP(16, 16)},
        {"animated-8192.webp", animatedWebP(8192, 8192)},
        {kRichName, QByteArray(2048, '\x5a')},
        {kImageName, QByteArray(2048, '\x5a')},
    };
    // Names are decoded from UTF-8 here just as in hostileFile_data(), so both arrive at the same
    // path.
    for (const auto& [name, bytes] : files) {
        writeBytes(file(QString::fromUtf8(name)), bytes);
    }
    // This has to follow the loop, which writes the complete GIF that the tail is added to.
    QFile tail(file("sparse-tail.gif"));
    // 20 << 30 is 21,474,836,480 bytes, or 20480 MB as the expected reason counts them. The shift
    // is done in 64 bits because the result does not fit an int. Growing the file this way writes
    // no data, so a file system with sparse files spends next to no space on it.
    QVERIFY(tail.resize(qint64(20) << 30));
}

// A new window for each row means that a picture shown or a sum typed in an earlier row cannot
// make a later one pass.
void HostilePictureTest::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    // The rows drive the window by its keys, so it has to be the active one before they begin;
    // being merely visible would not do.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Runs after a failed row as well, so its window does not stay open beside that of the next row.
void HostilePictureTest::cleanup() { window_.reset(); }

// A row without a reason must be shown, one with a reason must be refused with those words in the
// warning.
void HostilePictureTest::hostileFile_data() {
    QTest::addColumn<QString>("name");
    // Empty when the picture is shown; else words the warning's reason must hold.
    QTest::addColumn<QString>("reason");
    // Milliseconds for the whole of loadByKeys(), not for the decoding alone.
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<bool>("clearLeft");

    // Taken from the decoder's own limits, so the rows follow when the deadline is changed there.
    // The GIF with the sparse tail has 1000 ms of its own instead, since it is to be refused for
    // its size and not after a read through 20 GB.
    const int deadline = int(defaultDecoderLimits().deadline.count()) + kSlackMs;
    // A reason is a part of the expected text, not all of it. Rows that leave out the last value
    // get clearLeft = false from its initializer.
    const struct {
        const char* row;
        const char* name;
        const char* reason;
        int withinMs;
        bool clearLeft = false; // the left half of the picture shown is transparent
    } rows[] = {
        {"MNG, an endless empty loop", "endless.mng", "animation", deadline},
        {"SVG whose image is a named pipe", "pipe-image.svg", "SVG drawing", deadline},
        {"SVG embedding sixteen 32 MP PNGs", "sixteen-32mp.svg", "SVG drawing", deadline},
        {"svgz", "drawing.svgz", "compressed", deadline},
        {"progressive JPEG of 40 000 empty scans", "40000-scans.jpg", "40000 passes", deadline},
        {"arithmetic-coded JPEG, 160 MP", "arithmetic-160mp.jpg", "arithmetic coding", deadline},
        {"GIF followed by a 20 GB sparse tail", "sparse-tail.gif", "20480 MB", 1000},
        {"largest allowed baseline JPEG", "largest-baseline.jpg", "", deadline},
        {"largest allowed progressive JPEG", "largest-progressive.jpg", "", deadline},
        {"32 MP PNG", "32mp.png", "", deadline},
        {"32 MP 16-bit grey PNG", "32mp-grey16.png", "more than 8 bits", deadline},
        {"ICO saying 256 x 256 holding a 32 MP PNG", "256-holding-32mp.ico", "", deadline},
        {"WebP of 22.2 MP, its limit", "22mp.webp", "", deadline},
        {"WebP of 32 MP", "32mp.webp", "up to 22 million pixels", deadline},
        {"GIF cut in half", "half.gif", "damaged or incomplete", deadline},
        {"the same GIF whole", "whole.gif", "", deadline},
        {"BMP cut in half", "half.bmp", "damaged or incomplete", deadline},
        {"the same BMP whole", "whole.bmp", "", deadline},
        {"43-byte GIF claiming 5000 x 5000", "43-bytes-5000.gif", "damaged or incomplete",
         deadline},
        {"TIFF of one uncompressed strip", "plain.tif", "", deadline},
        {"the same TIFF claiming JPEG 2000", "jpeg2000.tif", "kind of TIFF", deadline},
        {"the same TIFF claiming JBIG", "jbig.tif", "kind of TIFF", deadline},
        {"JPEG claiming 12000 x 12000 with 100 KB of data", "12000-with-100kb.jpg",
         "damaged or incomplete", deadline},
        {"GIF whose codes end after a tenth of its pixels", "codes-a-tenth.gif",
         "damaged or incomplete", deadline},
        {"interlaced GIF, LZW clear deferred", "interlaced-deferred-clear.gif", "", deadline},
        {"RLE8 BMP, size 0, data stops after a tenth of its rows", "rle8-size-0-a-tenth.bmp",
         "damaged or incomplete", deadline},
        {"the same RLE8 BMP whole", "whole-rle8.bmp", "", deadline},
        {"JPEG in a scan a component, later scans cut, end marker added",
         "first-component-only.jpg", "damaged or incomplete", deadline},
        {"progressive JPEG cut after two scans, end marker added", "two-progressive-scans.jpg",
         "damaged or incomplete", deadline},
        {"PNG of 8 x 5 000 000, more rows than the PNG library takes unless told", "8x5000000.png",
         "", deadline},
        {"PNG of 5 000 000 x 8", "5000000x8.png", "", deadline},
        {"BMP, bit fields with an alpha mask in a 56-byte header", "56-byte-header.bmp", "",
         deadline, true},
        {"BMP, bit fields in a 52-byte header", "52-byte-header.bmp", "", deadline},
        {"TIFF, 8-bit grey and alpha", "grey-alpha-8.tif", "", deadline, true},
        {"TIFF, 16-bit grey and alpha", "grey-alpha-16.tif", "", deadline, true},
        {"the same TIFF without its last 4000 bytes of pixel data", "grey-alpha-16-cut.tif",
         "damaged or incomplete", deadline},
        {"TIFF, 32-bit floating-point grey", "float-grey-32.tif", "numbers of 32 bits", deadline},
        {"TIFF, signed 32-bit grey", "signed-grey-32.tif", "kind of TIFF", deadline},
        {"TIFF, 32-bit RGB", "rgb-32.tif", "kind of TIFF", deadline},
        {"TIFF, 32-bit floating-point RGBA", "float-rgba-32.tif", "", deadline, true},
        {"TIFF, 16-bit RGB of 2 x 14 500 000", "2x14500000-rgb16.tif", "", deadline},
        {"TIFF, uncompressed RGB in 16 x 16 tiles", "rgb-tiles.tif", "", deadline},
        {"the same TIFF without its last 500 bytes", "rgb-tiles-cut.tif", "damaged or incomplete",
         deadline},
        {"TIFF, uncompressed tiles past the picture's edges", "rgb-tiles-past-the-edge.tif", "",
         deadline},
        {"TIFF, uncompressed tiles stored turned a quarter", "rgb-tiles-turned.tif", "", deadline},
        {"TIFF, uncompressed RGBA tiles in planes", "rgba-tiles-in-planes.tif", "", deadline, true},
        {"TIFF, uncompressed 16-bit RGB tiles in planes", "rgb16-tiles-in-planes.tif", "",
         deadline},
        {"TIFF, uncompressed 4-bit grey tiles", "grey4-tiles.tif", "", deadline},
        {"TIFF, uncompressed 16-bit grey tiles", "grey16-tiles.tif", "", deadline},
        {"TIFF, uncompressed 4-bit palette tiles", "palette4-tiles.tif", "", deadline},
        {"TIFF, uncompressed grey and alpha tiles", "grey-alpha-tiles.tif", "", deadline, true},
        {"TIFF, LZW RGB in 16 x 16 tiles", "rgb-lzw-tiles.tif", "", deadline},
        {"animated WebP", "animated.webp", "", deadline},
        {"animated WebP, canvas of 8192 x 8192", "animated-8192.webp", "up to 22 million pixels",
         deadline},
        {"name of HTML tags", kRichName, "not a picture", deadline},
        {"name with an image tag", kImageName, "not a picture", deadline},
    };
    // The text in row becomes the name by which Qt Test reports the row and can run it alone, so
    // it should stay unique within the table.
    for (const auto& row : rows) {
        QTest::newRow(row.row) << QString::fromUtf8(row.name) << QString::fromUtf8(row.reason)
                               << row.withinMs << row.clearLeft;
    }
}

void HostilePictureTest::hostileFile() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(int, withinMs);
    QFETCH(bool, clearLeft);
    auto* panel = window_->findChild<PicturePanel*>(QStringLiteral("Image1"));
    // The cache key identifies the contents of a pixmap. Comparing keys afterwards tells a picture
    // that was kept from one that was replaced, even by one that looks the same.
    const qint64 builtIn = panel->picture().cacheKey();
    // Measured with the window up and its built-in picture in place, so that only what the load
    // adds counts as growth.
    const qint64 idle = test::residentBytes();
    // Has to exist before the load starts; created later, it would miss the peak it is there to
    // catch.
    const MemoryWatch memory;
    QElapsedTimer clock;
    clock.start();

    // The callback supplies the path to load and has no use for the widget it is handed. It holds
    // its own copy of the name.
    const Warning warning = loadByKeys(*window_, [this, name](QWidget*) { return file(name); });

    // Read directly after the load, before any other check can add to the time.
    QVERIFY2(clock.elapsed() <= withinMs, qPrintable(QString::number(clock.elapsed())));
    // A 32 MP picture at four bytes a pixel takes 127,974,016 bytes, about 122 MiB, so a window
    // that held one at full size even for a few samples would go far beyond the 16 MiB allowed.
    QVERIFY2(
        memory.peak() - idle < kWindowGrowth,
        qPrintable(QStringLiteral("the window grew by %1 KiB").arg((memory.peak() - idle) / 1024)));
    if (reason.isEmpty()) {
        QVERIFY2(!warning.shown, qPrintable(warning.reason));
        // The absence of a warning is not enough: a load that quietly did nothing would leave the
        // old key.
        QVERIFY(panel->picture().cacheKey() != builtIn);
        // The picture is held at the panel's size in device pixels, whatever the size of the file,
        // be it 16000 x 10000 or 2 x 14,500,000.
        QCOMPARE(panel->picture().size(), panel->devicePixelSize());
        const QImage shown = panel->picture().toImage();
        // Both samples lie on the middle row, at its first and last pixel. With clearLeft the
        // first must be fully transparent; in all other rows it must not be. The last must be
        // opaque in every case, so a picture that came out wholly transparent fails too.
        QCOMPARE(qAlpha(shown.pixel(0, shown.height() / 2)) == 0, clearLeft);
        QCOMPARE(qAlpha(shown.pixel(shown.width() - 1, shown.height() / 2)), 255);
    } else {
        QVERIFY2(warning.shown, qPrintable(warning.reason));
        QVERIFY2(warning.reason.contains(reason), qPrintable(warning.reason));
        // An equal key shows that the refused file did not touch the picture, not even to put back
        // an equal copy.
        QCOMPARE(panel->picture().cacheKey(), builtIn);
        // The name as it is, never as markup.
        QCOMPARE(warning.textFormat, Qt::PlainText);
        // The end of the name is enough to recognise the file. For the two names with tags it
        // still takes in a piece of markup: "ze=7>RED.jpg" and "red.png>.jpg".
        QVERIFY2(warning.text.contains(name.right(12)), qPrintable(warning.text));
    }
    // Done after shown and refused files alike, to prove that the load has left the window
    // answering its keys.
    test::clickKeys(*window_, QStringLiteral("7 * 6 ="));
    QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("42"));
}

void HostilePictureTest::nameIsShownAsItIs_data() {
    QTest::addColumn<QString>("name");
    // The end of the name as the warning must show it, at the end of the isolate.
    QTest::addColumn<QString>("shown");

    // Control characters appear as their Unicode pictures, found at 0x2400 plus the code: newline
    // 0x0A gives U+240A, tab U+2409, escape U+241B. Delete, 0x7F, is the exception with U+2421.
    // The override and the line separator have no such picture and are spelled out as <U+202E> and
    // <U+2028>, while Hebrew letters stay as they are.
    const struct {
        const char* row;
        QString name;
        QString shown;
    } rows[] = {
        {"right-to-left override", QStringLiteral("invoice\u202Egnp.exe"),
         QStringLiteral("invoice<U+202E>gnp.exe")},
        {"a name of Hebrew letters", QStringLiteral("\u05EA\u05DE\u05D5\u05E0\u05D4.png"),
         QStringLiteral("\u05EA\u05DE\u05D5\u05E0\u05D4.png")},
        {"newline", QStringLiteral("two\nlines.png"), QStringLiteral("two\u240Alines.png")},
        {"tab, escape and delete", QStringLiteral("a\tb\x1B[31mc\x7F.png"),
         QStringLiteral("a\u2409b\u241B[31mc\u2421.png")},
        {"line separator", QStringLiteral("a\u2028b.png"), QStringLiteral("a<U+2028>b.png")},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.row) << row.name << row.shown;
    }
}

// The name in the warning's sentence is the file's, whatever its characters: none of them can
// reverse the sentence around it, break its line or hide, and one too long for the box keeps
// its end in sight.
void HostilePictureTest::nameIsShownAsItIs() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The contents are one byte repeated, no picture of any kind, so each row ends in the warning
    // whose text is under test.
    writeBytes(file(name), QByteArray(2048, '\x5a'));

    const Warning warning = loadByKeys(*window_, [this, name](QWidget*) { return file(name); });

    QVERIFY2(warning.shown, qPrintable(warning.reason));
    // U+2068 opens a Unicode isolate and U+2069 closes it. Between them the name may run from
    // right to left without reordering the words, the quotation mark or the full stop around it.
    const QString begins = QStringLiteral("Orvik cannot show the picture “%1").arg(QChar(0x2068));
    // The slash before the name shows that it is given from its first character, right after the
    // folder; the folders before it are left open, as the temporary directory differs from run to
    // run.
    const QString ends = QStringLiteral("/%1%2”.").arg(shown, QChar(0x2069));
    QVERIFY2(warning.text.startsWith(begins) && warning.text.endsWith(ends),
             qPrintable(warning.text));
    // None of the names holds this character, so the single one found must be the one the sentence
    // itself opens.
    QCOMPARE(warning.text.count(QChar(0x2068)), 1);
}

// The longest name a Linux file system takes, 255 bytes, with no space to wrap it at.
void HostilePictureTest::longNameKeepsItsEndInSight() {
    // 251 letters and the four characters of ".png" make 255, and each is one byte in the file
    // name because all are ASCII.
    const QString name = QString(251, QLatin1Char('a')) + QStringLiteral(".png");
    writeBytes(file(name), QByteArray(2048, '\x5a'));

    const Warning warning = loadByKeys(*window_, [this, name](QWidget*) { return file(name); });

    QVERIFY2(warning.shown, qPrintable(warning.reason));
    // The extension and the last letters must survive, followed by the end of the isolate and the
    // closing words of the sentence.
    const QString ending = QStringLiteral("aaaa.png%1”.").arg(QChar(0x2069));
    QVERIFY2(warning.text.endsWith(ending), qPrintable(warning.text));
    // The ellipsis shows that the text was shortened; without this check a full name that happened
    // to end correctly would pass up to here.
    QVERIFY2(warning.text.contains(QChar(0x2026)), qPrintable(warning.text));
    // Laid out as the label lays it out, wrapping where the text may wrap, every line fits.
    QTextLayout layout(warning.text, warning.labelFont);
    QTextOption wrapping;
    // WordWrap breaks only between words and lets an overlong word run past the edge, which is
    // what the width check below detects. A mode that breaks anywhere would make every line fit
    // and the check worthless.
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    // createLine() gives an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what decides how much text the line takes, so it comes before the
        // line is measured and before the next one is created.
        line.setLineWidth(warning.labelWidth);
        QVERIFY2(line.naturalTextWidth() <= warning.labelWidth,
                 qPrintable(QStringLiteral("\"%1\" is %2 wide in a label of %3")
                                .arg(warning.text.mid(line.textStart(), line.textLength()))
                                .arg(line.naturalTextWidth())
                                .arg(warning.labelWidth)));
    }
    layout.endLayout();
}

void HostilePictureTest::uncompressedTilesShowAsCompressed_data() {
    QTest::addColumn<TiledTiffRecipe>("recipe");
    // At the panel's own size, so that no scaling blurs a pixel that is wrong.
    const Form1 window;
    // A window is made just for this measurement, because Qt Test asks for the rows before init()
    // has filled window_.
    const QSize panel =
        window.findChild<PicturePanel*>(QStringLiteral("Image1"))->devicePixelSize();
    const TiledTiffRecipe sized{.width = panel.width(), .height = panel.height()};
    // Orientations 5 to 8 turn the picture by a quarter, so its sides are stored exchanged. If the
    // panel were 100 x 60, orientation 6 would be stored as 60 x 100 and shown as 100 x 60 again.
    const TiledTiffRecipe onItsSide{.width = panel.height(), .height = panel.width()};
    // 1 to 8 are all the orientations that TIFF defines, four upright or mirrored and four on
    // their side.
    for (quint16 orientation = 1; orientation <= 8; ++orientation) {
        TiledTiffRecipe recipe = orientation > 4 ? onItsSide : sized;
        recipe.orientation = orientation;
        QTest::addRow("RGB, orientation %d", orientation) << recipe;
    }
    // Each variant starts again from sized, so it has the panel's size and the recipe's default
    // orientation.
    TiledTiffRecipe planes = sized;
    planes.samples = 4;
    planes.alpha = true;
    planes.planes = true;
    QTest::newRow("RGBA in planes") << planes;
    // With four bits a pixel, two pixels share a byte and their values are places in the colour
    // table, so a mistake in unpacking shows as wrong colours.
    TiledTiffRecipe palette = sized;
    palette.bitsPerSample = 4;
    palette.samples = 1;
    palette.photometric = PHOTOMETRIC_PALETTE;
    QTest::newRow("4-bit palette") << palette;
}

// The decoder's own reading of uncompressed tiles shows what Qt's reader shows of the same page
// compressed: the same colours, the same way up.
void HostilePictureTest::uncompressedTilesShowAsCompressed() {
    QFETCH(TiledTiffRecipe, recipe);
    auto* panel = window_->findChild<PicturePanel*>(QStringLiteral("Image1"));
    QImage shown[2];
    // The two files come from one recipe and differ in compression alone. The casts give the list
    // a single type, as the libtiff constants are plain ints.
    for (const quint16 compression : {quint16(COMPRESSION_NONE), quint16(COMPRESSION_LZW)}) {
        // recipe is this run's own copy from QFETCH, so changing it leaves the table as it was.
        recipe.compression = compression;
        const QString name = QStringLiteral("tiles-%1.tif").arg(compression);
        writeBytes(file(name), tiledTiff(recipe));
        const Warning warning = loadByKeys(*window_, [this, name](QWidget*) { return file(name); });
        // A refusal has to end the test here, or the picture from before would be taken for the
        // result of this load.
        QVERIFY2(!warning.shown, qPrintable(warning.reason));
        // Stored as an image at once, since the next load replaces the panel's picture.
        // Uncompressed goes to 0, LZW to 1.
        shown[compression == COMPRESSION_NONE ? 0 : 1] = panel->picture().toImage();
    }
    // The comparison is exact, with no allowance for small differences; it can be because the
    // pictures have the panel's size and are not scaled.
    QCOMPARE(shown[0], shown[1]);
}

void HostilePictureTest::slowScalingIsToldByTheClock_data() {
    QTest::addColumn<QString>("name");
    // 29 million pixels of six bytes are 174,000,000 bytes once unpacked, in 14,500,000 / 62,500 =
    // 232 strips. Both files are written by initTestCase().
    QTest::newRow("TIFF, 16-bit RGB of 2 x 14 500 000") << "2x14500000-rgb16.tif";
    QTest::newRow("PNG of 8 x 5 000 000") << "8x5000000.png";
}

// Files whose scaling keeps every thread of the decoder busy, so that its processor time runs
// several times as fast as the clock (at twice the pixels most of all): each is shown, or, on a
// machine too busy to finish in time, said to have taken longer than the deadline only once
// that has passed on the clock.
void HostilePictureTest::slowScalingIsToldByTheClock() {
    QFETCH(QString, name);
    auto* panel = window_->findChild<PicturePanel*>(QStringLiteral("Image1"));
    const qint64 builtIn = panel->picture().cacheKey();
    // Started before the load, so it covers at least the time the decoder was given. That is why
    // the last check can ask for the full deadline without any allowance.
    QElapsedTimer clock;
    clock.start();

    const Warning warning = loadByKeys(*window_, [this, name](QWidget*) { return file(name); });

    // No warning means the picture was finished in time; then it only has to be a new one, and
    // there is no message to check.
    if (!warning.shown) {
        QVERIFY(panel->picture().cacheKey() != builtIn);
        return;
    }
    // In milliseconds, like the clock; the message gives whole seconds, hence the division by
    // 1000.
    const qint64 deadline = defaultDecoderLimits().deadline.count();
    QVERIFY2(warning.reason.contains(QStringLiteral("longer than %1 seconds").arg(deadline / 1000)),
             qPrintable(warning.reason));
    // A limit counted in processor time would fail here: four busy threads use up ten seconds of
    // it in two and a half on the clock.
    QVERIFY2(clock.elapsed() >= deadline, qPrintable(QString::number(clock.elapsed())));
}

// The class with Q_OBJECT is declared in this source file, so moc's output for it is included at
// the end, after the declaration it needs.
ORVIK_TEST_MAIN(HostilePictureTest)
#include "HostilePictureTest.moc"
