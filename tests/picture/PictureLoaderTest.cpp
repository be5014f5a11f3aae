// The window's side of a picture load with the decoder as a process: the limits it starts under
// and the sandbox it enters, its deadline, its processor-time and memory limits, a reply it
// does not believe, and that no decoder outlives a cancel or the loader.
#include "PictureLoader.h"
#include "ProcessProbe.h"
#include "Sanitizers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>

using namespace orvik;

namespace {

const QSize kPanel(152, 224);
constexpr int kSlackMs = 1000;

QString fakeDecoder(const char* way) {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("orvik-fake-decoder-%1").arg(QLatin1String(way)));
}

QString procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The value of `field` in /proc/PID/status, such as "NoNewPrivs".
QString statusField(qint64 pid, const char* field) {
    return QString::fromStdString(test::statusField(static_cast<pid_t>(pid), field));
}

// The soft and hard values of a line of /proc/PID/limits, such as "Max cpu time".
QStringList limit(qint64 pid, const QString& name) {
    for (const QString& line : procFile(pid, "limits").split(QLatin1Char('\n'))) {
        if (line.startsWith(name)) {
            return line.mid(name.size()).simplified().split(QLatin1Char(' ')).mid(0, 2);
        }
    }
    return {};
}

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void decoderStartsUnderItsLimitsAndSandbox();
    void decoderMadeAheadIsTheOneThatLoads();
    void deadlineEndsAStalledDecoder();
    void processorTimeLimitEndsASpinningDecoder();
    void memoryLimitTellsThePictureNeedsTooMuch();
    void replyNoDecoderWritesIsNotBelieved();
    void missingDecoderIsReported();
    void cancelEndsTheDecoder();
    void destroyedLoaderEndsTheDecoder();

private:
    // Loads `file` and waits for the outcome, within the loader's deadline and some slack.
    PictureLoad load(PictureLoader& loader, const QString& file);

    QTemporaryDir dir_;
    QString picture_;
    QString largePicture_;
};

void PictureLoaderTest::initTestCase() {
    QVERIFY(dir_.isValid());
    picture_ = dir_.filePath(QStringLiteral("small.png"));
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QVERIFY(small.save(picture_));
    // 9 million pixels of 16-bit colour: within the budget, and more than 100 MiB to decode.
    largePicture_ = dir_.filePath(QStringLiteral("large.png"));
    QImage large(3000, 3000, QImage::Format_RGBA64);
    large.fill(QColor(10, 20, 30, 128));
    QVERIFY(large.save(largePicture_, "png"));
}

PictureLoad PictureLoaderTest::load(PictureLoader& loader, const QString& file) {
    QSignalSpy finished(&loader, &PictureLoader::finished);
    loader.load(file, kPanel);
    if (!finished.wait(int(loader.limits().deadline.count()) + kSlackMs)) {
        PictureLoad none;
        none.error = QStringLiteral("no outcome");
        return none;
    }
    return finished.takeFirst().at(0).value<PictureLoad>();
}

// What a user sees of the decoder in /proc while it waits for its request (README).
void PictureLoaderTest::decoderStartsUnderItsLimitsAndSandbox() {
    PictureLoader loader(nullptr);
    loader.prepare();
    const qint64 pid = loader.decoderProcessId();
    QVERIFY(pid > 0);
    // Once its readers are loaded it enters its sandbox, then waits for the request.
    QTRY_COMPARE_WITH_TIMEOUT(statusField(pid, "Seccomp"), QStringLiteral("2"), 5000);
    QCOMPARE(statusField(pid, "NoNewPrivs"), QStringLiteral("1"));
    QCOMPARE(limit(pid, QStringLiteral("Max cpu time")), (QStringList{"5", "6"}));
    QCOMPARE(limit(pid, QStringLiteral("Max file size")), (QStringList{"0", "0"}));
    QCOMPARE(limit(pid, QStringLiteral("Max core file size")), (QStringList{"0", "0"}));
    QCOMPARE(limit(pid, QStringLiteral("Max open files")), (QStringList{"16", "16"}));
    const QString bytes = QString::number(loader.limits().memoryBytes);
    if (!kAddressSanitizer) {
        QCOMPARE(bytes, QStringLiteral("536870912"));
        QCOMPARE(limit(pid, QStringLiteral("Max address space")), (QStringList{bytes, bytes}));
    }
    // Of the window's descriptors it holds none but the socket and its standard three.
    QStringList descriptors =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System);
    descriptors.sort();
    QCOMPARE(descriptors, (QStringList{"0", "1", "2", "3"}));
}

void PictureLoaderTest::decoderMadeAheadIsTheOneThatLoads() {
    PictureLoader loader(nullptr);
    loader.prepare();
    const qint64 ahead = loader.decoderProcessId();
    QSignalSpy finished(&loader, &PictureLoader::finished);
    loader.load(picture_, kPanel);
    QCOMPARE(loader.decoderProcessId(), ahead);
    QVERIFY(finished.wait(5000));
    const auto result = finished.takeFirst().at(0).value<PictureLoad>();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.picture.size(), kPanel);
    QTRY_VERIFY(test::processGone(ahead));
}

void PictureLoaderTest::deadlineEndsAStalledDecoder() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(fakeDecoder("stall"));
    DecoderLimits limits = loader.limits();
    limits.deadline = std::chrono::milliseconds(800);
    loader.setLimits(limits);
    loader.prepare();
    const qint64 pid = loader.decoderProcessId();

    const PictureLoad result = load(loader, picture_);

    QCOMPARE(result.report.outcome, Outcome::TookTooLong);
    QVERIFY2(result.error.contains(QStringLiteral("longer than 0.8 seconds")),
             qPrintable(result.error));
    QTRY_VERIFY_WITH_TIMEOUT(test::processGone(pid), 2000);
}

void PictureLoaderTest::processorTimeLimitEndsASpinningDecoder() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(fakeDecoder("spin"));
    DecoderLimits limits = loader.limits();
    limits.cpuSeconds = 1;
    limits.deadline = std::chrono::milliseconds(8000);
    loader.setLimits(limits);

    QElapsedTimer clock;
    clock.start();
    const PictureLoad result = load(loader, picture_);

    QCOMPARE(result.report.outcome, Outcome::TookTooLong);
    // The kernel ended it, long before the window's own deadline.
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(result.error.contains(QStringLiteral("longer than 1 second,")),
             qPrintable(result.error));
}

void PictureLoaderTest::memoryLimitTellsThePictureNeedsTooMuch() {
    if (kAddressSanitizer) {
        QSKIP("the sanitizer's shadow memory leaves no address-space limit to test");
    }
    PictureLoader loader(nullptr);
    DecoderLimits limits = loader.limits();
    limits.memoryBytes = 160 * 1024 * 1024;
    loader.setLimits(limits);

    const PictureLoad result = load(loader, largePicture_);

    QCOMPARE(result.report.outcome, Outcome::OutOfMemory);
    QVERIFY2(result.error.contains(QStringLiteral("more than the")), qPrintable(result.error));
    QVERIFY(result.report.amount > result.report.limit);
    QVERIFY(result.picture.isNull());
}

void PictureLoaderTest::replyNoDecoderWritesIsNotBelieved() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(fakeDecoder("lie"));
    const PictureLoad result = load(loader, picture_);
    QCOMPARE(result.report.outcome, Outcome::DecoderFailed);
    QVERIFY(result.picture.isNull());
}

void PictureLoaderTest::missingDecoderIsReported() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(dir_.filePath(QStringLiteral("no-such-decoder")));
    const PictureLoad result = load(loader, picture_);
    QCOMPARE(result.report.outcome, Outcome::DecoderMissing);
    QVERIFY2(result.error.contains(QStringLiteral("orvik-picture-decoder")),
             qPrintable(result.error));
}

void PictureLoaderTest::cancelEndsTheDecoder() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(fakeDecoder("stall"));
    QSignalSpy finished(&loader, &PictureLoader::finished);
    loader.load(picture_, kPanel);
    const qint64 pid = loader.decoderProcessId();
    QVERIFY(pid > 0);
    QTest::qWait(200);

    loader.cancel();

    QVERIFY(!loader.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(test::processGone(pid), 2000);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
}

void PictureLoaderTest::destroyedLoaderEndsTheDecoder() {
    auto loader = std::make_unique<PictureLoader>(nullptr);
    loader->setDecoderProgram(fakeDecoder("stall"));
    loader->load(picture_, kPanel);
    const qint64 pid = loader->decoderProcessId();
    QTest::qWait(200);

    loader.reset();

    QVERIFY(test::processGone(pid));
}

QTEST_GUILESS_MAIN(PictureLoaderTest)
#include "PictureLoaderTest.moc"
