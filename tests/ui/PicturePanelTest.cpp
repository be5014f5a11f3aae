// Tests of the picture panel and Picture › Load: the panel's box, pictures of every shape filling
// it, the open-file dialog, and files that cannot be shown leaving everything as it was.
#include "PicturePanel.h"
#include "Artwork.h"
#include "BakedPicture.h"
#include "Form1.h"
#include "KeyClicks.h"
#include "PictureLoader.h"
#include "PictureLoads.h"
#include "ProcessProbe.h"
#include "ProgramTestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvik;
using namespace orvik::test;

namespace {

// In the window's coordinates, before any screen scaling. The points sampled below follow from it:
// the middle of 152 × 224 is (76, 112).
const QRect kPanelGeometry(248, 16, 152, 224);

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// Red, green, blue and yellow quarters, from the top left clockwise except that yellow is last.
QImage quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer halves, so even the 2 × 2 picture has one pixel of each colour: x = 1 is
            // right and y = 1 is bottom.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixelColor(x, y, bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed));
        }
    }
    return image;
}

QImage filled(const QColor& colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A failed check returns from this helper alone; the running test is marked as failed but goes on
// to its next statement. The format is given outright, so the file's suffix has no say in what is
// written.
void write(const QImage& image, const QString& path, const QByteArray& format,
           QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QImageWriter writer(path, format);
    writer.setTransformation(turn);
    QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
}

// Noise hardly compresses, so the image data far outweighs the headers and a cut at three fifths
// falls inside it: the file opens as a JPEG and then runs out. The fixed seed gives the same
// picture on each run.
QByteArray truncatedJpeg() {
    QImage noise(256, 256, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            // RGB32 expects its unused top byte to be 0xFF, which random bits would not give.
            noise.setPixel(x, y, random.generate() | 0xFF000000);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "JPEG", 90);
    return buffer.data().left(buffer.data().size() * 3 / 5);
}

bool near(const QColor& actual, const QColor& expected) {
    // Leaves room for JPEG loss and for blending when a picture is scaled. Two of the four test
    // colours still cannot be mistaken for each other, as they differ by 255 in at least one
    // channel.
    constexpr int kTolerance = 48;
    return qAbs(actual.red() - expected.red()) <= kTolerance &&
           qAbs(actual.green() - expected.green()) <= kTolerance &&
           qAbs(actual.blue() - expected.blue()) <= kTolerance;
}

QString describe(const QColor& colour) {
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// Runs `handle` on the next window that opens modally, which must close it.
class NextModal : public QObject {
public:
    // The timer fires inside the event loop that the modal window itself runs, which is how the
    // handler gets a turn while the code that opened the window is still blocked. It must
    // therefore exist before that code is called.
    explicit NextModal(std::function<void(QWidget*)> handle) : handle_(std::move(handle)) {
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Stopped before the handler runs, so that events processed while the window
                // closes cannot start the handler a second time.
                poll_.stop();
                seen_ = true;
                handle_(modal);
            }
        });
        poll_.start(10);
    }
    bool seen() const { return seen_; }

private:
    std::function<void(QWidget*)> handle_;
    QTimer poll_;
    bool seen_ = false;
};

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each of its
// data rows. So the files in dir_ are shared by all tests, while each row gets a new window with
// the built-in picture and a fresh calculator.
class PicturePanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelHoldsItsBox();
    void builtInPictureIsBakedAsTheDecoderGivesIt();
    void loadedPictureFillsPanel_data();
    void loadedPictureFillsPanel();
    void secondLoadReplacesFirst();
    void transparentPartsShowTheWindow();
    void loadChangesNothingOfCalculator();
    void cancelKeepsPicture();
    void loadOpensOneModalFileDialog();
    void badFileKeepsPictureAndWarns_data();
    void badFileKeepsPictureAndWarns();
    void fileChangedAfterDialogKeepsPicture_data();
    void fileChangedAfterDialogKeepsPicture();
    void hugeSparseFileIsRefusedWithoutReadingIt_data();
    void hugeSparseFileIsRefusedWithoutReadingIt();
    void keysComputeWhileADecodeRuns();
    void secondLoadCancelsTheFirst();
    void closingTheWindowEndsTheDecoder();
    void decoderPastItsDeadlineLeavesPictureAndTells();

private:
    // Starts Picture › Load of a good file with a decoder that never answers; returns its
    // process number.
    qint64 startStalledLoad();
    PicturePanel* panel() const { return window_->findChild<PicturePanel*>("Image1"); }
    QString display() const { return window_->findChild<QLineEdit*>("Text1")->text(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Picture › Load by its shortcut, with `fileName` as the file the user picks.
    Warning loadByKeys(const QString& fileName);
    // The same, with `asker` standing in for the dialog.
    Warning loadByKeys(Form1::FileNameAsker asker);
    Warning awaitLoad() { return test::awaitLoad(*window_); }
    // The shown panel's colour near one corner, in device pixels.
    QColor shownNear(const QImage& shown, bool right, bool bottom) const;

    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<Form1> window_;
};

void PicturePanelTest::initTestCase() {
    // Displays and messages are compared with fixed texts below, so the default locale is settled
    // before the first window is made.
    QLocale::setDefault(QLocale::c());
    QVERIFY(dir_.isValid());
    // The shapes are far from the panel's, so filling it needs a different scale each way. On a
    // screen of ratio 1, 20 × 200 grows 7.6 times across and 1.12 times down, while 400 × 30
    // shrinks to 0.38 across and grows about 7.5 times down.
    write(quarters(20, 200), file("tall.jpg"), "jpeg");
    write(quarters(400, 30), file("wide.png"), "png");
    write(quarters(2, 2), file("tiny.bmp"), "bmp");
    // The quarter turn clockwise brings the stored bottom left to the top left. Upright, the
    // picture is 20 × 40 with blue and red above yellow and green, which is the order the data row
    // expects.
    write(quarters(40, 20), file("turned.tiff"), "tiff", QImageIOHandler::TransformationRotate90);
    // PNG data under a JPEG name: it loads only if the content, and not the suffix, decides the
    // format.
    write(quarters(60, 60), file("png-named.jpg"), "png");
    write(filled(kRed), file("red.png"), "png");
    QImage halfClear(64, 48, QImage::Format_ARGB32);
    halfClear.fill(Qt::transparent);
    for (int y = 0; y < halfClear.height(); ++y) {
        // Columns 32 to 63 of 64 become red and the left half stays clear.
        for (int x = halfClear.width() / 2; x < halfClear.width(); ++x) {
            halfClear.setPixelColor(x, y, kRed);
        }
    }
    write(halfClear, file("half-clear.png"), "png");
    write(filled(kBlue), file("blue.png"), "png");

    writeBytes(file("empty.png"), {});
    // Left uninitialized because the next line overwrites all of it: 4096 bytes are 1024 words of
    // 4 bytes.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeBytes(file("noise.jpg"), noise);
    writeBytes(file("truncated.jpg"), truncatedJpeg());
    QVERIFY(QDir(dir_.path()).mkdir("folder.png"));
    // At 4 bytes a pixel the claimed size would take 40 GB, so the load has to refuse it from the
    // header.
    writeBytes(file("bomb.png"), pngClaiming(100000, 100000));
    // An ordinary open for reading of a pipe without a writer blocks until one comes, so a load
    // that simply opened this path would hang.
    QVERIFY(::mkfifo(QFile::encodeName(file("pipe.png")).constData(), 0600) == 0);
    write(filled(kGreen), file("locked.png"), "png");
    // The permissions go last, since the picture could not be written without them. Deleting the
    // file later depends on the folder's permissions and not on its own.
    QVERIFY(QFile::setPermissions(file("locked.png"), QFileDevice::Permissions()));
}

// Also called by hand from a test that needs a second window; assigning the new one destroys the
// old.
void PicturePanelTest::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    // Qt matches a window's shortcuts only while that window is active, so Ctrl+L would be lost
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Destroying the window also ends a decoder that a test left running.
void PicturePanelTest::cleanup() { window_.reset(); }

Warning PicturePanelTest::loadByKeys(const QString& fileName) {
    return loadByKeys([fileName](QWidget*) { return fileName; });
}

// The namespace is spelled out because the member functions of the same name hide the free one
// inside the class.
Warning PicturePanelTest::loadByKeys(Form1::FileNameAsker asker) {
    return test::loadByKeys(*window_, std::move(asker));
}

QColor PicturePanelTest::shownNear(const QImage& shown, bool right, bool bottom) const {
    // Two pixels in from the edges, clear of the outermost ones. A shown panel of 152 × 224 pixels
    // is sampled at x = 2 or 149 and y = 2 or 221.
    const int inset = 2;
    return shown.pixelColor(right ? shown.width() - 1 - inset : inset,
                            bottom ? shown.height() - 1 - inset : inset);
}

void PicturePanelTest::panelHoldsItsBox() {
    QCOMPARE(panel()->geometry(), kPanelGeometry);
    const QPixmap& builtIn = panel()->picture();
    QVERIFY(!builtIn.isNull());
    // Decoded for the screen's pixels once, so that drawing it scales nothing.
    QCOMPARE(builtIn.deviceIndependentSize(), QSizeF(kPanelGeometry.size()));
    // On a screen of ratio 2 the pixmap would have to hold 304 × 448 pixels and still measure 152
    // × 224 in the window.
    QCOMPARE(builtIn.size(), panel()->devicePixelSize());
}

// On an ordinary screen the panel shows the picture decoded at build time, which must be exactly
// what decoding the JPEG at the panel's size gives now.
void PicturePanelTest::builtInPictureIsBakedAsTheDecoderGivesIt() {
    const QSize size = panel()->devicePixelSize();
    // Checked first because the baked pixels exist in one size; on a screen with another ratio the
    // test stops here.
    QCOMPARE(kBakedBuiltInPicture.size(), size);
    const QImage decoded = decodeBuiltInPicture(size);
    QCOMPARE(decoded.size(), size);
    QCOMPARE(kBakedBuiltInPicture.image(), decoded);
    // Compares addresses, not pixels: the image must lie directly over the baked data instead of a
    // copy. constBits() matters here, as bits() could detach the image and return a new address.
    QCOMPARE(builtInPicture(size).constBits(), kBakedBuiltInPicture.pixels);
    // Images of different formats never compare equal in Qt, and a pixmap may come back in the
    // screen's own format, so it is converted first.
    QCOMPARE(panel()->picture().toImage().convertToFormat(decoded.format()), decoded);
}

void PicturePanelTest::loadedPictureFillsPanel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("topRight");
    QTest::addColumn<QColor>("bottomLeft");
    QTest::addColumn<QColor>("bottomRight");

    QTest::newRow("tall JPEG, squeezed down") << "tall.jpg" << kRed << kGreen << kBlue << kYellow;
    QTest::newRow("wide PNG, squeezed across") << "wide.png" << kRed << kGreen << kBlue << kYellow;
    QTest::newRow("tiny BMP, enlarged") << "tiny.bmp" << kRed << kGreen << kBlue << kYellow;
    // Stored on its side with an orientation tag that turns it a quarter clockwise.
    QTest::newRow("TIFF turned by its tag") << "turned.tiff" << kBlue << kRed << kYellow << kGreen;
    QTest::newRow("PNG named .jpg") << "png-named.jpg" << kRed << kGreen << kBlue << kYellow;
}

void PicturePanelTest::loadedPictureFillsPanel() {
    QFETCH(QString, name);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, topRight);
    QFETCH(QColor, bottomLeft);
    QFETCH(QColor, bottomRight);

    const Warning warning = loadByKeys(file(name));

    QVERIFY2(!warning.shown, qPrintable(warning.reason));
    // The picture is stretched to the panel; the panel does not grow or shrink to the picture.
    QCOMPARE(panel()->geometry(), kPanelGeometry);
    QCOMPARE(panel()->picture().deviceIndependentSize(), QSizeF(kPanelGeometry.size()));
    QCOMPARE(panel()->picture().size(), panel()->devicePixelSize());
    const QImage shown = panel()->grab().toImage();
    const struct {
        bool right, bottom;
        QColor expected;
    } corners[] = {{false, false, topLeft},
                   {true, false, topRight},
                   {false, true, bottomLeft},
                   {true, true, bottomRight}};
    for (const auto& corner : corners) {
        const QColor actual = shownNear(shown, corner.right, corner.bottom);
        QVERIFY2(near(actual, corner.expected),
                 qPrintable(QStringLiteral("corner (right %1, bottom %2) shows %3, expected %4")
                                .arg(corner.right)
                                .arg(corner.bottom)
                                .arg(describe(actual), describe(corner.expected))));
    }
}

// A picture with transparent parts shows the window behind them, not what the panel showed before.
void PicturePanelTest::transparentPartsShowTheWindow() {
    // Blue goes in first so that a panel that failed to clear its old contents would show blue
    // through the transparent half.
    QVERIFY(!loadByKeys(file("blue.png")).shown);
    QVERIFY(!loadByKeys(file("half-clear.png")).shown);
    panel()->repaint();
    const QImage shown = window_->grab().toImage();
    const QPoint panelAt = panel()->mapTo(window_.get(), QPoint(0, 0));
    // The picture's clear half ends at column 32 of 64, which is 76 of the panel's 152. So 20 lies
    // well inside the clear part and 130 well inside the red one, both away from the blended edge.
    const QColor left = shown.pixelColor(panelAt + QPoint(20, 112));
    QVERIFY2(near(left, panel()->palette().color(QPalette::Window)), qPrintable(describe(left)));
    QVERIFY(near(shown.pixelColor(panelAt + QPoint(130, 112)), kRed));
}

void PicturePanelTest::secondLoadReplacesFirst() {
    QVERIFY(!loadByKeys(file("red.png")).shown);
    QVERIFY(near(panel()->grab().toImage().pixelColor(76, 112), kRed));
    QVERIFY(!loadByKeys(file("blue.png")).shown);
    QVERIFY(near(panel()->grab().toImage().pixelColor(76, 112), kBlue));
}

void PicturePanelTest::loadChangesNothingOfCalculator() {
    // Leaves something to lose in each place: 5 in the memory, 12 with a pending addition, and an
    // entry that stops right after its decimal point.
    test::clickKeys(*window_, QStringLiteral("5 MS 1 2 + 3 ."));
    const CalculatorState before = window_->state();
    const QString shown = display();
    const QString memory = window_->findChild<QWidget*>("Label1")->property("text").toString();

    QVERIFY(!loadByKeys(file("wide.png")).shown);

    QVERIFY(window_->state() == before);
    QCOMPARE(display(), shown);
    QCOMPARE(window_->findChild<QWidget*>("Label1")->property("text").toString(), memory);
    // Makes sure that the memory mark was set at all; otherwise the comparison above would also
    // hold for two blank labels.
    QCOMPARE(memory, QStringLiteral("M"));
}

void PicturePanelTest::cancelKeepsPicture() {
    // The key changes whenever a pixmap is replaced or altered, so an equal key means that the
    // very same picture is still there, not just one that looks alike.
    const qint64 builtIn = panel()->picture().cacheKey();
    // An empty file name stands for a cancelled dialog.
    QVERIFY(!loadByKeys(QString()).shown);
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
}

// The one dialog of the window, made on first use, shown modally with nothing preset.
void PicturePanelTest::loadOpensOneModalFileDialog() {
    // Has to come before the first trigger, which makes the dialog.
    QCOMPARE(window_->findChild<QFileDialog*>(), nullptr);
    const qint64 builtIn = panel()->picture().cacheKey();
    auto* mnuLoad = window_->findChild<QAction*>("mnuLoad");
    QVERIFY(mnuLoad != nullptr);

    QList<QFileDialog*> shown;
    for (int use = 0; use < 2; ++use) {
        NextModal modal([&shown, this](QWidget* widget) {
            // Closed before any check, because a failing check returns from this handler at once.
            // With the dialog still open, trigger() below would not return.
            widget->close();
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A modal window of another kind is recorded as null, which the checks after the loop
            // then report.
            shown.append(dialog);
            if (dialog != nullptr) {
                QCOMPARE(dialog->objectName(), QStringLiteral("CommonDialog1"));
                QCOMPARE(dialog->parentWidget(), window_.get());
                QVERIFY(dialog->isModal());
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
                QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
                QCOMPARE(dialog->defaultSuffix(), QString());
                // A newly made dialog shows what Qt's defaults are, so the expected filters need
                // not be written out.
                QCOMPARE(dialog->nameFilters(), QFileDialog().nameFilters());
            }
        });
        // Blocks until the handler has closed the dialog, which is why seen() can be asked
        // straight afterwards.
        mnuLoad->trigger();
        QVERIFY(modal.seen());
    }
    // Guards the two index accesses below. The same pointer twice means that the second use opened
    // the first dialog again.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0] != nullptr);
    QCOMPARE(shown[1], shown[0]);
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
}

void PicturePanelTest::badFileKeepsPictureAndWarns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // The reasons are fragments that the message must contain, not whole messages.
    QTest::newRow("empty file") << "empty.png"
                                << "empty";
    QTest::newRow("random bytes named .jpg") << "noise.jpg"
                                             << "not a picture";
    QTest::newRow("truncated JPEG") << "truncated.jpg"
                                    << "incomplete";
    QTest::newRow("folder") << "folder.png"
                            << "folder";
    QTest::newRow("missing file") << "missing.png"
                                  << "does not exist";
    QTest::newRow("unreadable file") << "locked.png"
                                     << "not allowed";
    // Here a file stands where the path needs a folder, which the system reports differently from
    // a missing name; the user is told the same in both cases.
    QTest::newRow("path through a file") << "red.png/inside.png"
                                         << "does not exist";
    QTest::newRow("named pipe") << "pipe.png"
                                << "pipe";
    QTest::newRow("PNG claiming 100000 x 100000") << "bomb.png"
                                                  << "100000 × 100000";
}

void PicturePanelTest::badFileKeepsPictureAndWarns() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    if (name == QLatin1String("locked.png") && ::geteuid() == 0) {
        QSKIP("the superuser reads any file, whatever its permissions");
    }
    const QString path = file(name);
    const qint64 builtIn = panel()->picture().cacheKey();

    const Warning warning = loadByKeys(path);

    QVERIFY2(warning.shown, "no message was shown");
    QCOMPARE(warning.icon, QMessageBox::Warning);
    // Its end at least: a path too long for a line of the box is cut in its middle.
    QVERIFY2(warning.text.contains(QFileInfo(path).fileName()), qPrintable(warning.text));
    QVERIFY2(warning.reason.contains(reason), qPrintable(warning.reason));
    QCOMPARE(panel()->picture().cacheKey(), builtIn);

    // A warning must not leave the window blocked or the calculator disturbed: the keys still
    // arrive and 7 * 6 gives 42.
    test::clickKeys(*window_, QStringLiteral("7 * 6 ="));
    QCOMPARE(display(), QStringLiteral("42"));
}

// What happens to the picked file between the dialog closing and the load reading it.
enum class Change { Delete, ReplaceByNoise, ReplaceByBomb, ReplaceByFolder };
// Lets the enum be a column type of the data table and be fetched from it by QFETCH.
Q_DECLARE_METATYPE(Change)

void PicturePanelTest::fileChangedAfterDialogKeepsPicture_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("reason");

    QTest::newRow("deleted") << Change::Delete << "does not exist";
    QTest::newRow("replaced by random bytes") << Change::ReplaceByNoise << "not a picture";
    QTest::newRow("replaced by a PNG claiming 100000 x 100000")
        << Change::ReplaceByBomb << "100000 × 100000";
    QTest::newRow("replaced by a folder") << Change::ReplaceByFolder << "folder";
}

void PicturePanelTest::fileChangedAfterDialogKeepsPicture() {
    QFETCH(Change, change);
    QFETCH(QString, reason);
    const QString path = file(QStringLiteral("changing.png"));
    write(filled(kRed), path, "png");
    test::clickKeys(*window_, QStringLiteral("5 MS 8"));
    const CalculatorState before = window_->state();
    const qint64 builtIn = panel()->picture().cacheKey();

    // The dialog hands over a picture that is good when picked and changed before it is read.
    const Warning warning = loadByKeys([&](QWidget*) {
        // Common to all four changes: for Delete it is the whole change, and mkdir() could not
        // make a folder while a file holds the name.
        QFile::remove(path);
        if (change == Change::ReplaceByNoise) {
            writeBytes(path, QByteArray(512, '\x5a'));
        } else if (change == Change::ReplaceByBomb) {
            writeBytes(path, pngClaiming(100000, 100000));
        } else if (change == Change::ReplaceByFolder) {
            QDir().mkdir(path);
        }
        return QString(path);
    });
    // Clears away the folder, under whose name no file could be written. If the path is a plain
    // file this does nothing, and the next write simply replaces it.
    QDir(path).removeRecursively();

    QVERIFY2(warning.shown, "no message was shown");
    QVERIFY2(warning.reason.contains(reason), qPrintable(warning.reason));
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
    QVERIFY(window_->state() == before);
    // The 8 typed before the load is still the current entry, so adding 2 shows 10.
    test::clickKeys(*window_, QStringLiteral("+ 2 ="));
    QCOMPARE(display(), QStringLiteral("10"));
}

void PicturePanelTest::hugeSparseFileIsRefusedWithoutReadingIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("reason");

    // Both rows expect the size limit as the reason. For the second, a load that looked at the
    // header first would complain of 100000 × 100000 instead.
    QTest::newRow("nothing named .jpg") << "sparse.jpg" << QByteArray() << "1024 MB";
    QTest::newRow("behind a PNG header claiming 100000 x 100000")
        << "sparse-bomb.png" << pngClaiming(100000, 100000) << "1024 MB";
}

// A gigabyte file is refused by its size alone, without reading or holding any of it.
void PicturePanelTest::hugeSparseFileIsRefusedWithoutReadingIt() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(QString, reason);
    const QString path = file(name);
    writeBytes(path, start);
    QFile grow(path);
    // 2^30 bytes are the 1024 MB of the message. Only the length is set; where the file system
    // supports sparse files, the added part takes no disk space and reads as zeros.
    QVERIFY(grow.resize(qint64(1) << 30));
    // The peak, unlike the current use, also catches memory that was taken and given back before
    // the load ended.
    const qint64 peakBefore = test::peakResidentKiB();
    const qint64 builtIn = panel()->picture().cacheKey();

    const Warning warning = loadByKeys(path);
    QFile::remove(path);

    QVERIFY2(warning.shown, "no message was shown");
    QVERIFY2(warning.reason.contains(reason), qPrintable(warning.reason));
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
    // Reading the file whole, or decoding what it claims, would add hundreds of MiB.
    const qint64 growth = test::peakResidentKiB() - peakBefore;
    // 64 MiB, a sixteenth of the file's size, leaves room for the message box and other ordinary
    // use.
    QVERIFY2(growth < 64 * 1024,
             qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(growth)));
    test::clickKeys(*window_, QStringLiteral("7 * 6 ="));
    QCOMPARE(display(), QStringLiteral("42"));
}

// Returns with the load still running, without waiting for an outcome. The decoder has to be set
// before the key is pressed, and the process number is read right after it, so callers first check
// that it is above 0.
qint64 PicturePanelTest::startStalledLoad() {
    PictureLoader* loader = window_->pictureLoader();
    loader->setDecoderProgram(
        QDir(QCoreApplication::applicationDirPath()).filePath("orvik-fake-decoder-stall"));
    window_->setFileNameAsker([this](QWidget*) { return file("red.png"); });
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
    return loader->decoderProcessId();
}

// The window's thread never waits for the decoder: the keys compute and show at once, under a
// busy cursor, while the picture stays as it was.
void PicturePanelTest::keysComputeWhileADecodeRuns() {
    const qint64 builtIn = panel()->picture().cacheKey();
    const qint64 pid = startStalledLoad();
    QVERIFY(pid > 0);
    QVERIFY(window_->pictureLoader()->isLoading());
    QCOMPARE(window_->cursor().shape(), Qt::BusyCursor);

    QElapsedTimer clock;
    clock.start();
    test::clickKeys(*window_, QStringLiteral("7 * 6 ="));
    QCOMPARE(display(), QStringLiteral("42"));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Without this the timing would prove little, since the keys might have been handled only
    // after the load had ended.
    QVERIFY(window_->pictureLoader()->isLoading());
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
}

// Picture › Load during a load ends the decoder of the first, even when the second dialog is
// cancelled.
void PicturePanelTest::secondLoadCancelsTheFirst() {
    const qint64 builtIn = panel()->picture().cacheKey();
    const qint64 pid = startStalledLoad();
    QVERIFY(pid > 0);

    // The stalled decoder would not end by itself, so this returns promptly only if the new
    // request has cancelled the first load.
    const Warning warning = loadByKeys(QString());

    // A load cancelled by the user is not reported as a failure.
    QVERIFY(!warning.shown);
    QVERIFY(!window_->pictureLoader()->isLoading());
    // The process may take a moment to disappear after the loader has let go of it, hence the
    // repeated check for up to 2 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(test::processGone(pid), 2000);
    QVERIFY(window_->cursor().shape() != Qt::BusyCursor);
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
}

// The load belongs to the window: closing it, as the last-window rule and File › Exit do, ends
// the decoder at once.
void PicturePanelTest::closingTheWindowEndsTheDecoder() {
    const qint64 closed = startStalledLoad();
    // Only closed: the window object still exists here, so the decoder must end because of the
    // closing and not because of a destructor.
    window_->close();
    QTRY_VERIFY_WITH_TIMEOUT(test::processGone(closed), 2000);

    // Replaces the closed window with a new one, so that the second half can destroy a window that
    // was never closed.
    init();
    const qint64 destroyed = startStalledLoad();
    window_.reset();
    // Checked once, without waiting: the process must be gone by the time the window's destructor
    // returns.
    QVERIFY(test::processGone(destroyed));
}

// A decoder that overruns its deadline is killed; the user is told how long it was given.
void PicturePanelTest::decoderPastItsDeadlineLeavesPictureAndTells() {
    const qint64 builtIn = panel()->picture().cacheKey();
    DecoderLimits limits = window_->pictureLoader()->limits();
    limits.deadline = std::chrono::milliseconds(1000);
    // Only the deadline differs from the loader's own limits, and it is set before the load
    // starts. awaitLoad() reads the same value, so it waits at most 1000 + 1000 ms.
    window_->pictureLoader()->setLimits(limits);
    const qint64 pid = startStalledLoad();

    const Warning warning = awaitLoad();

    QVERIFY2(warning.shown, qPrintable(warning.reason));
    // The comma belongs to the check: together with the singular it pins the wording for exactly
    // one second.
    QVERIFY2(warning.reason.contains("longer than 1 second,"), qPrintable(warning.reason));
    QCOMPARE(panel()->picture().cacheKey(), builtIn);
    QTRY_VERIFY_WITH_TIMEOUT(test::processGone(pid), 2000);
    test::clickKeys(*window_, QStringLiteral("7 * 6 ="));
    QCOMPARE(display(), QStringLiteral("42"));
}

ORVIK_TEST_MAIN(PicturePanelTest)
#include "PicturePanelTest.moc"
