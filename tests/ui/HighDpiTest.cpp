// The main window on a screen with twice the usual pixel density (run with QT_SCALE_FACTOR=2):
// the same layout in logical pixels, twice the device pixels, a picture drawn from its own pixels
// at the panel's device size and an icon drawn for its device size.
#include "Artwork.h"
#include "BakedPicture.h"
#include "ControlTable.h"
#include "Form1.h"
#include "PicturePanel.h"
#include "ProgramTestMain.h"
#include "QtConversions.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace orvik;

namespace {

constexpr qreal kScale = 2.0;

// The mean difference per colour channel of two images of one size, from 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void clientAreaHasTwiceThePixels();
    void controlsKeepTheirPlaces_data();
    void controlsKeepTheirPlaces();
    void pictureIsDrawnAtDevicePixels();
    void memoryBorderIsOneColour();
    void pictureIsDecodedFromTheJpeg();
    void iconIsDrawnForItsDeviceSize_data();
    void iconIsDrawnForItsDeviceSize();

private:
    std::unique_ptr<Form1> window_;
};

void HighDpiTest::initTestCase() {
    window_ = std::make_unique<Form1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->devicePixelRatio(), kScale);
}

void HighDpiTest::cleanupTestCase() { window_.reset(); }

void HighDpiTest::clientAreaHasTwiceThePixels() {
    auto* client = window_->findChild<QWidget*>(QStringLiteral("client"));
    QVERIFY(client != nullptr);
    QCOMPARE(client->size(), QSize(415, 262));
    const QPixmap grabbed = client->grab();
    QCOMPARE(grabbed.devicePixelRatio(), kScale);
    QCOMPARE(grabbed.size(), QSize(830, 524));
    QCOMPARE(window_->width(), 415);
}

void HighDpiTest::controlsKeepTheirPlaces_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("logical");
    for (const ControlInfo& control : controlTable()) {
        if (!control.hidden) {
            QTest::newRow(control.name.data()) << qtText(control.name)
                                               << QRect(control.left / 15, control.top / 15,
                                                        control.width / 15, control.height / 15);
        }
    }
}

// Layouts and font metrics at the larger scale must not move or resize anything.
void HighDpiTest::controlsKeepTheirPlaces() {
    QFETCH(QString, control);
    QFETCH(QRect, logical);
    auto* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), logical);
    QCOMPARE(widget->grab().size(), logical.size() * kScale);
}

// The built-in picture must come from its own pixels at the panel's device size, not be enlarged
// from a rendition at its logical size.
void HighDpiTest::pictureIsDrawnAtDevicePixels() {
    auto* panel = window_->findChild<PicturePanel*>(QStringLiteral("Image1"));
    QVERIFY(panel != nullptr);
    const QImage shown = panel->grab().toImage();
    const QSize device = panel->size() * kScale;
    QCOMPARE(shown.size(), device);

    const QImage original(QStringLiteral(":/orvik/builtin-picture.jpg"));
    QVERIFY(!original.isNull());
    const QImage direct = original.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage enlarged =
        original.scaled(panel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double toDirect = meanDifference(shown, direct);
    const double toEnlarged = meanDifference(shown, enlarged);
    qInfo("mean difference %.2f to the direct rendition, %.2f to the enlarged one", toDirect,
          toEnlarged);
    QVERIFY(toDirect < toEnlarged / 2);
}

// The box around the memory sign is one line of one colour, two device pixels wide, with the red
// sign inside it.
void HighDpiTest::memoryBorderIsOneColour() {
    for (const char* key : {"cbo5", "cboMS"}) {
        QTest::mouseClick(window_->findChild<QWidget*>(QString::fromLatin1(key)), Qt::LeftButton);
    }
    const QImage box = window_->findChild<QWidget*>(QStringLiteral("Label1"))->grab().toImage();
    const QColor line = box.pixelColor(0, 0);
    QSet<QRgb> borderColours;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const int fromEdge = std::min({x, y, box.width() - 1 - x, box.height() - 1 - y});
            if (fromEdge < kScale) {
                borderColours.insert(box.pixel(x, y));
            }
        }
    }
    QCOMPARE(borderColours.size(), 1);
    QVERIFY(line != QColor(255, 0, 0));
}

// The picture decoded at build time fits only an ordinary screen; here the JPEG is decoded at the
// panel's device size, as before.
void HighDpiTest::pictureIsDecodedFromTheJpeg() {
    auto* panel = window_->findChild<PicturePanel*>(QStringLiteral("Image1"));
    QVERIFY(panel != nullptr);
    const QSize device = panel->size() * kScale;
    QVERIFY(device != kBakedBuiltInPicture.size());
    QImage decoded = decodeBuiltInPicture(device);
    QCOMPARE(decoded.size(), device);
    decoded.setDevicePixelRatio(kScale);
    QCOMPARE(panel->picture().toImage().convertToFormat(decoded.format()), decoded);
}

void HighDpiTest::iconIsDrawnForItsDeviceSize_data() {
    QTest::addColumn<int>("logicalSize");
    QTest::newRow("menu, 16") << 16;
    QTest::newRow("panel, 24") << 24;
    QTest::newRow("task bar, 32") << 32;
    QTest::newRow("switcher, 64") << 64;
    QTest::newRow("launcher, 128") << 128;
}

// Twice the logical size is a size of its own, drawn for it; a smaller one scaled up would come
// out blurred or blocky.
void HighDpiTest::iconIsDrawnForItsDeviceSize() {
    QFETCH(int, logicalSize);
    // The icon follows the first frame.
    QTRY_VERIFY(!window_->windowIcon().isNull());
    const QImage shown = window_->windowIcon()
                             .pixmap(QSize(logicalSize, logicalSize), kScale)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const int device = static_cast<int>(logicalSize * kScale);
    QImage drawn = QImage(QStringLiteral(":/orvik/icons/orvik-%1.png").arg(device))
                       .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(device, device));
    drawn.setDevicePixelRatio(kScale);
    QCOMPARE(shown, drawn);
}

ORVIK_TEST_MAIN(HighDpiTest)
#include "HighDpiTest.moc"
