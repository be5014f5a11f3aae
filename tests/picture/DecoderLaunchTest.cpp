// The decoder as the window starts it: with an environment of its own whatever the window's
// holds, still finding the image readers of every format it reads, and given nothing to decode
// when it cannot enter its sandbox.
#include "DecoderLaunch.h"
#include "DecoderLimits.h"
#include "ProcessProbe.h"
#include "Socket.h"
#include "UniqueFd.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orvik;

namespace {

constexpr QSize kPanel(64, 48);
constexpr int kWaitMs = 5000;

// What a window's environment may hold that a decoder must not follow.
const QList<QPair<QByteArray, QByteArray>> kWindowOnly = {
    {"DISPLAY", ":99"},
    {"WAYLAND_DISPLAY", "wayland-99"},
    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"},
    {"XDG_RUNTIME_DIR", "/nonexistent/runtime"},
    {"QT_QPA_PLATFORM", "offscreen"},
    {"QT_PLUGIN_PATH", "/nonexistent/plugins"},
    {"LD_PRELOAD", "liborvik-nonexistent.so"},
};

// What the decoder may be given: the sanitizers' options, under the sanitizers.
const QStringList kSanitizerOptions = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

struct StartedDecoder {
    StartedDecoder() = default;
    StartedDecoder(const StartedDecoder&) = delete;
    StartedDecoder& operator=(const StartedDecoder&) = delete;
    ~StartedDecoder() {
        process.kill();
        process.waitForFinished();
    }

    QProcess process;
    UniqueFd socket;
};

std::unique_ptr<StartedDecoder> start(const QString& program) {
    auto decoder = std::make_unique<StartedDecoder>();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return nullptr;
    }
    decoder->socket.reset(ends[0]);
    const UniqueFd child(ends[1]);
    launchDecoderProgram(decoder->process, program, child.get(), defaultDecoderLimits());
    return decoder;
}

// The picture file as the window hands it over: a sealed memory file.
UniqueFd sealed(const QByteArray& bytes) {
    UniqueFd memory(::memfd_create("orvik-test-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.valid() || ::write(memory.get(), bytes.constData(), bytes.size()) != bytes.size() ||
        ::fcntl(memory.get(), F_ADD_SEALS,
                F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        return {};
    }
    return memory;
}

// Asks for `file` decoded to the panel's size and gives back every byte the decoder writes
// until it closes its end, or the wait ends.
QByteArray decode(StartedDecoder& decoder, const QByteArray& file) {
    const UniqueFd memory = sealed(file);
    const protocol::Request request{kPanel.width(), kPanel.height()};
    // A decoder that has ended already takes no request; what it wrote still tells.
    protocol::sendRequest(decoder.socket.get(), request, memory.get());
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWaitMs) {
        pollfd readable{decoder.socket.get(), POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(kWaitMs - clock.elapsed())) <= 0) {
            continue;
        }
        char chunk[65536];
        const ssize_t count = ::read(decoder.socket.get(), chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        received.append(chunk, count);
    }
    return received;
}

// The pixels of a decoded picture, whatever comes before them.
constexpr qsizetype kPixelBytes = qsizetype(kPanel.width()) * kPanel.height() * 4;
// How orvik-test-forbid-seccomp ends when it could not do its part.
constexpr int kNotForbidden = 125;
constexpr int kNotRun = 126;

QByteArray imageFile(const char* format) {
    QImage picture(kPanel, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, format);
    return writer.write(picture) ? bytes.data() : QByteArray();
}

// A GIF of one pixel: its screen, a palette of two colours, one frame, its LZW data (clear,
// colour 0, end) and the trailer.
QByteArray gifFile() {
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                      "\x00\x80\x80\xFF\xFF\xFF"
                      "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00\x3B",
                      35);
}

QString besideTest(const char* program) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(program));
}

} // namespace

class DecoderLaunchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void decoderInheritsNothingOfTheWindowsEnvironment();
    void decoderFindsTheReaderOfEveryFormat_data();
    void decoderFindsTheReaderOfEveryFormat();
    void decoderThatCannotEnterSeccompDecodesNothing();
};

void DecoderLaunchTest::initTestCase() {
    for (const auto& [name, value] : kWindowOnly) {
        QVERIFY(qputenv(name.constData(), value));
    }
}

void DecoderLaunchTest::decoderInheritsNothingOfTheWindowsEnvironment() {
    const std::unique_ptr<StartedDecoder> decoder = start(installedDecoderProgram());
    QVERIFY(decoder);
    QVERIFY(decoder->process.waitForStarted(kWaitMs));
    const qint64 pid = decoder->process.processId();
    // Its readers loaded and its sandbox entered, it waits for the request.
    QTRY_COMPARE_WITH_TIMEOUT(test::statusField(pid, "Seccomp"), std::string("2"), kWaitMs);

    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    QVERIFY(environ.open(QIODevice::ReadOnly));
    const QByteArray all = environ.readAll();
    for (const QByteArray& entry : all.split('\0')) {
        if (!entry.isEmpty()) {
            const QString name = QString::fromLatin1(entry.left(entry.indexOf('=')));
            QVERIFY2(kSanitizerOptions.contains(name), entry.constData());
        }
    }
    for (const auto& [name, value] : kWindowOnly) {
        QVERIFY2(!all.contains(name + '='), name.constData());
    }
}

void DecoderLaunchTest::decoderFindsTheReaderOfEveryFormat_data() {
    QTest::addColumn<QByteArray>("file");
    for (const char* format : {"jpeg", "png", "bmp", "webp", "tiff", "ico"}) {
        QTest::newRow(format) << imageFile(format);
    }
    QTest::newRow("gif") << gifFile();
}

// With a plugin path of the window's that leads nowhere, Qt's own install still gives the
// decoder every reader.
void DecoderLaunchTest::decoderFindsTheReaderOfEveryFormat() {
    QFETCH(QByteArray, file);
    QVERIFY2(!file.isEmpty(), "Qt could not write the file");
    const std::unique_ptr<StartedDecoder> decoder = start(installedDecoderProgram());
    QVERIFY(decoder);

    const QByteArray reply = decode(*decoder, file);

    QVERIFY(decoder->process.waitForFinished(kWaitMs));
    QCOMPARE(decoder->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(decoder->process.exitCode(), 0);
    QVERIFY2(reply.size() >= kPixelBytes, qPrintable(QString::number(reply.size())));
}

// Started the way the window starts it, but under a parent that forbids entering a seccomp
// filter: it must end without ever handing back pixels.
void DecoderLaunchTest::decoderThatCannotEnterSeccompDecodesNothing() {
    const std::unique_ptr<StartedDecoder> decoder = start(besideTest("orvik-test-forbid-seccomp"));
    QVERIFY(decoder);

    const QByteArray reply = decode(*decoder, imageFile("png"));

    QVERIFY(decoder->process.waitForFinished(kWaitMs));
    QCOMPARE(decoder->process.exitStatus(), QProcess::NormalExit);
    const int code = decoder->process.exitCode();
    QVERIFY2(code != 0 && code != kNotForbidden && code != kNotRun,
             qPrintable(QString::number(code)));
    QVERIFY2(reply.size() < kPixelBytes, qPrintable(QString::number(reply.size())));
}

QTEST_GUILESS_MAIN(DecoderLaunchTest)
#include "DecoderLaunchTest.moc"
