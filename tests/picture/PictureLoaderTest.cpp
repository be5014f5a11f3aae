// The window's side of a picture load with the decoder as a process: the limits it starts under
// and the sandbox it enters, its deadline, its processor-time and memory limits, what a lying
// decoder says that it does not believe, a decoder that cannot start, a copy that never ends,
// and that no decoder outlives a cancel or the loader.
#include "PictureLoader.h"
#include "PictureFileSnapshot.h"
#include "ProcessProbe.h"
#include "Sanitizers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <vector>

#include <sys/resource.h>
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

int threads() { return QString::fromStdString(test::statusField(::getpid(), "Threads")).toInt(); }

// Every descriptor this process may open is open, until it goes: a low limit, then /dev/null
// opened until the kernel says no.
class DescriptorsTaken {
public:
    DescriptorsTaken() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 512);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(fd);
        }
        error_ = errno;
    }
    ~DescriptorsTaken() {
        for (const int fd : taken_) {
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

    bool allTaken() const { return error_ == EMFILE && !taken_.empty(); }

private:
    rlimit saved_{};
    std::vector<int> taken_;
    int error_ = 0;
};

// Holds a copy at its start until opened, as a hung file system would; it opens when it goes
// too, so that no copy of a failed test waits for ever.
class Gate {
public:
    ~Gate() { open(); }
    void wait() const { opened_.wait(); }
    void open() {
        std::call_once(once_, [this] { open_.set_value(); });
    }

private:
    std::promise<void> open_;
    std::shared_future<void> opened_ = open_.get_future().share();
    std::once_flag once_;
};

// A snapshot function that waits at `gate` first.
PictureLoader::SnapshotFunction heldAt(const std::shared_ptr<Gate>& gate) {
    return [gate](const QString& fileName) {
        gate->wait();
        return snapshotPictureFile(fileName);
    };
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
    void lyingDecoderIsNotBelieved_data();
    void lyingDecoderIsNotBelieved();
    void missingDecoderIsReported();
    void noDescriptorLeftEndsTheLoadWithAWarning();
    void decoderMadeAheadGoneAndNoDescriptorLeft();
    void stuckCopyCostsOneThreadAndRefusesTheNextLoad();
    void systemFileIsNoPictureFile_data();
    void systemFileIsNoPictureFile();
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
    // A load that cannot even begin tells so at once.
    if (finished.isEmpty() && !finished.wait(int(loader.limits().deadline.count()) + kSlackMs)) {
        PictureLoad none;
        none.error = QStringLiteral("no outcome");
        return none;
    }
    return finished.takeFirst().at(0).value<PictureLoad>();
}

// What a user sees of the decoder in /proc while it waits for its request (docs/picture-decoder.md,
// "The sandbox").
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

void PictureLoaderTest::lyingDecoderIsNotBelieved_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<Outcome>("outcome");
    // The truth, as a decoder tells it, is taken: the lies below are refused for their lie.
    QTest::newRow("a whole picture") << "whole" << Outcome::Decoded;
    QTest::newRow("a damaged file") << "damaged" << Outcome::Damaged;
    QTest::newRow("an outcome of no decoder") << "lie" << Outcome::DecoderFailed;
    QTest::newRow("a reply before the request") << "early" << Outcome::DecoderFailed;
    QTest::newRow("a second hello") << "twice" << Outcome::DecoderFailed;
    QTest::newRow("short pixels, then the end") << "short" << Outcome::DecoderFailed;
    QTest::newRow("bytes after the reply") << "extra" << Outcome::DecoderFailed;
    QTest::newRow("INT64 extremes and negative sizes") << "huge" << Outcome::DecoderFailed;
    // It would decode the file well if it were sent it.
    QTest::newRow("no seccomp") << "unprotected" << Outcome::DecoderUnprotected;
}

void PictureLoaderTest::lyingDecoderIsNotBelieved() {
    QFETCH(QString, way);
    QFETCH(Outcome, outcome);
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(fakeDecoder(qPrintable(way)));

    const PictureLoad result = load(loader, picture_);

    QCOMPARE(result.report.outcome, outcome);
    QCOMPARE(result.picture.isNull(), outcome != Outcome::Decoded);
    if (outcome == Outcome::DecoderUnprotected) {
        QVERIFY2(result.error.contains(QStringLiteral("could not protect its picture reader")),
                 qPrintable(result.error));
    }
}

void PictureLoaderTest::missingDecoderIsReported() {
    PictureLoader loader(nullptr);
    loader.setDecoderProgram(dir_.filePath(QStringLiteral("no-such-decoder")));
    const PictureLoad result = load(loader, picture_);
    QCOMPARE(result.report.outcome, Outcome::DecoderMissing);
    QVERIFY2(result.error.contains(QStringLiteral("orvik-picture-decoder")),
             qPrintable(result.error));
}

void PictureLoaderTest::noDescriptorLeftEndsTheLoadWithAWarning() {
    PictureLoader loader(nullptr);
    PictureLoad result;
    {
        const DescriptorsTaken taken;
        QVERIFY(taken.allTaken());
        result = load(loader, picture_);
    }
    QCOMPARE(result.report.outcome, Outcome::DecoderNotStarted);
    QVERIFY2(result.error.contains(QStringLiteral("could not start its picture reader")),
             qPrintable(result.error));
    QVERIFY2(result.error.contains(QString::fromLocal8Bit(std::strerror(EMFILE))),
             qPrintable(result.error));
    // Once descriptors are free again, the next load works.
    const PictureLoad next = load(loader, picture_);
    QVERIFY2(next.ok(), qPrintable(next.error));
}

// The decoder made while the dialog was open ends before the copy is done, and no descriptor
// is left to make another.
void PictureLoaderTest::decoderMadeAheadGoneAndNoDescriptorLeft() {
    PictureLoader loader(nullptr);
    const auto gate = std::make_shared<Gate>();
    // The copy needs descriptors of its own: it is made before they are all taken.
    auto copy = std::make_shared<PictureFileSnapshot>(snapshotPictureFile(picture_));
    QVERIFY(copy->memoryFile.valid());
    loader.setSnapshotFunction([gate, copy](const QString&) {
        gate->wait();
        return std::move(*copy);
    });
    loader.prepare();
    const qint64 ahead = loader.decoderProcessId();
    QVERIFY(ahead > 0);
    QSignalSpy finished(&loader, &PictureLoader::finished);
    loader.load(picture_, kPanel);
    ::kill(static_cast<pid_t>(ahead), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(loader.decoderProcessId(), qint64(0), 2000);
    {
        const DescriptorsTaken taken;
        QVERIFY(taken.allTaken());
        gate->open();
        QVERIFY(finished.wait(int(loader.limits().deadline.count()) + kSlackMs));
    }
    const auto result = finished.takeFirst().at(0).value<PictureLoad>();
    QCOMPARE(result.report.outcome, Outcome::DecoderNotStarted);
    QVERIFY2(result.error.contains(QString::fromLocal8Bit(std::strerror(EMFILE))),
             qPrintable(result.error));
}

// A file system that never answers keeps the one copying thread, however many loads come.
void PictureLoaderTest::stuckCopyCostsOneThreadAndRefusesTheNextLoad() {
    PictureLoader loader(nullptr);
    DecoderLimits limits = loader.limits();
    limits.deadline = std::chrono::milliseconds(300);
    loader.setLimits(limits);
    const auto gate = std::make_shared<Gate>();
    loader.setSnapshotFunction(heldAt(gate));
    const int before = threads();

    const PictureLoad stuck = load(loader, picture_);
    QCOMPARE(stuck.report.outcome, Outcome::TookTooLong);
    for (int i = 0; i < 5; ++i) {
        const PictureLoad refused = load(loader, picture_);
        QCOMPARE(refused.report.outcome, Outcome::StillReadingPrevious);
        QVERIFY2(refused.error.contains(QStringLiteral("still waiting for the previous file")),
                 qPrintable(refused.error));
    }
    QVERIFY2(threads() <= before + 1,
             qPrintable(QStringLiteral("%1 threads, %2 before").arg(threads()).arg(before)));

    gate->open();
    loader.setSnapshotFunction(snapshotPictureFile);
    limits.deadline = std::chrono::milliseconds(5000);
    loader.setLimits(limits);
    PictureLoad after;
    QTRY_VERIFY_WITH_TIMEOUT(
        (after = load(loader, picture_)).report.outcome != Outcome::StillReadingPrevious, 2000);
    QVERIFY2(after.ok(), qPrintable(after.error));
}

void PictureLoaderTest::systemFileIsNoPictureFile_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("procfs, of size 0") << "/proc/cpuinfo";
    QTest::newRow("sysfs, of a page's size") << "/sys/devices/system/cpu/online";
}

// Reached through a link with a picture's name, as a user could be handed one.
void PictureLoaderTest::systemFileIsNoPictureFile() {
    QFETCH(QString, target);
    if (!QFileInfo::exists(target)) {
        QSKIP("this system has no such file");
    }
    const QString link = dir_.filePath(QStringLiteral("link-%1.png").arg(qHash(target)));
    QVERIFY(QFile::link(target, link));
    PictureLoader loader(nullptr);

    const PictureLoad result = load(loader, link);

    QCOMPARE(result.report.outcome, Outcome::SystemFile);
    QVERIFY2(result.error.contains(QStringLiteral("not an ordinary picture file")),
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
