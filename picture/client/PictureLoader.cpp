#include "PictureLoader.h"

#include "DecoderLaunch.h"
#include "FormatLimits.h"
#include "PictureFileSnapshot.h"
#include "PictureMessages.h"
#include "ReplyReader.h"
#include "Socket.h"

#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>

namespace orvik {

namespace {

LoadReport reportOf(Outcome outcome, std::int64_t limit = 0) {
    LoadReport report;
    report.outcome = outcome;
    report.limit = limit;
    return report;
}

QImage::Format imageFormat(protocol::PixelFormat pixels) {
    return pixels == protocol::PixelFormat::Argb32Premultiplied
               ? QImage::Format_ARGB32_Premultiplied
               : QImage::Format_RGB32;
}

} // namespace

struct PictureLoader::DecoderProcess {
    QProcess* process = nullptr; // owned by the loader, deleted once it has ended
    UniqueFd socket;
    std::unique_ptr<QSocketNotifier> readable; // goes before the socket it watches
    protocol::ReplyReader reader;
    std::optional<SandboxState> sandbox; // once it has said hello
    bool answering = false;              // it has sent bytes since it was sent the file
};

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent), program_(installedDecoderProgram()), limits_(defaultDecoderLimits()),
      snapshotFile_(snapshotPictureFile) {
    deadline_.setSingleShot(true);
    connect(&snapshot_, &QFutureWatcher<Snapshot>::finished, this, &PictureLoader::snapshotTaken);
    connect(&deadline_, &QTimer::timeout, this, &PictureLoader::deadlinePassed);
}

PictureLoader::~PictureLoader() {
    endDecoderProcess();
    // Killed decoders that the kernel has not ended yet: it takes a moment.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->kill();
        process->waitForFinished();
    }
}

qint64 PictureLoader::decoderProcessId() const {
    return decoder_ ? decoder_->process->processId() : 0;
}

void PictureLoader::prepare() {
    if (!decoder_) {
        startDecoderProcess();
    }
}

void PictureLoader::load(const QString& fileName, QSize size) {
    if (isLoading()) {
        cancel();
    }
    fileName_ = fileName;
    size_ = size;
    state_ = State::StartingReader;
    // A copy that has not ended yet waits on its file system; one more would only wait too.
    if (copier_.busy()) {
        finish(reportOf(Outcome::StillReadingPrevious));
        return;
    }
    if (!decoder_) {
        if (const int error = startDecoderProcess(); error != 0) {
            decoderNotStarted(error);
            return;
        }
    }
    state_ = State::CopyingFile;
    deadline_.start(limits_.deadline);
    // The file may sit on a slow disk or a hung network share: the window never waits on it.
    auto promise = std::make_shared<QPromise<Snapshot>>();
    snapshot_.setFuture(promise->future());
    const bool copying = copier_.run([promise, fileName, snapshotFile = snapshotFile_] {
        promise->start();
        promise->addResult(std::make_shared<PictureFileSnapshot>(snapshotFile(fileName)));
        promise->finish();
    });
    if (!copying) {
        endDecoderProcess();
        finish(reportOf(Outcome::Unreadable, EAGAIN));
    }
}

void PictureLoader::cancel() {
    state_ = State::Idle;
    deadline_.stop();
    snapshot_.setFuture(QFuture<Snapshot>());
    waitingFile_.reset();
    endDecoderProcess();
}

void PictureLoader::snapshotTaken() {
    if (state_ != State::CopyingFile || !snapshot_.future().isValid() ||
        snapshot_.future().resultCount() == 0) {
        return;
    }
    const Snapshot snapshot = snapshot_.result();
    if (!snapshot->memoryFile.valid()) {
        endDecoderProcess();
        finish(snapshot->refusal);
        return;
    }
    waitingFile_ = std::move(snapshot->memoryFile);
    // A decoder made ahead that has ended meanwhile is made again.
    if (!decoder_) {
        state_ = State::StartingReader;
        if (const int error = startDecoderProcess(); error != 0) {
            decoderNotStarted(error);
            return;
        }
    }
    state_ = State::WaitingForHello;
    if (decoder_->sandbox) {
        sendFile();
    }
}

void PictureLoader::decoderSpoke() {
    std::array<std::uint8_t, 64 * 1024> buffer;
    while (decoder_) {
        const ssize_t got =
            ::recv(decoder_->socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (got <= 0) {
            // The decoder closed its end: how it ended tells the rest.
            decoder_->readable->setEnabled(false);
            return;
        }
        const auto bytes =
            std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(got));
        if (state_ == State::Decoding) {
            decoder_->answering = true;
        }
        heard(decoder_->reader.feed(bytes));
    }
}

void PictureLoader::heard(const protocol::ReplyEvent& event) {
    using Kind = protocol::ReplyEvent::Kind;
    // Figures beyond the limits of the picture's format are no decoder's.
    const bool believed = (event.kind != Kind::Refused && event.kind != Kind::Decoded) ||
                          withinFormatLimits(event.reply.report);
    switch (believed ? event.kind : Kind::ProtocolError) {
    case Kind::NeedMore:
        return;
    case Kind::Hello:
        decoder_->sandbox = event.sandbox;
        if (state_ == State::WaitingForHello) {
            sendFile();
        }
        return;
    case Kind::Refused: {
        const LoadReport report = event.reply.report;
        endDecoderProcess();
        finish(report);
        return;
    }
    case Kind::Decoded: {
        QImage picture(size_, imageFormat(event.reply.pixelFormat));
        const std::span<const std::uint8_t> pixels = decoder_->reader.pixels();
        const LoadReport report = event.reply.report;
        const bool fits = !picture.isNull() && picture.bytesPerLine() == size_.width() * 4 &&
                          std::size_t(picture.sizeInBytes()) == pixels.size();
        if (fits) {
            std::memcpy(picture.bits(), pixels.data(), pixels.size());
        }
        endDecoderProcess();
        finish(fits ? report : reportOf(Outcome::DecoderFailed), std::move(picture));
        return;
    }
    case Kind::ProtocolError:
        // A decoder made ahead that lies is made again for the next load; one that a load
        // waits for ends it, and only one that has the file can have stopped on it.
        endDecoderProcess();
        finish(reportOf(state_ == State::Decoding ? Outcome::DecoderFailed
                                                  : Outcome::DecoderFailedToStart));
        return;
    }
}

void PictureLoader::decoderEnded() {
    // What it said may still wait in the socket when the decoder's end is reported.
    decoderSpoke();
    if (!decoder_) {
        return;
    }
    QProcess& process = *decoder_->process;
    const bool failedToStart = process.error() == QProcess::FailedToStart;
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    const bool outOfTime = crashed && process.exitCode() == SIGXCPU;
    const bool answering = decoder_->answering;
    endDecoderProcess();
    if (failedToStart) {
        decoderNotStarted(-1);
        return;
    }
    // A decoder made ahead of a load, or while its file is copied, is simply made again when it
    // is needed; one that ends with the file waiting for it, or its request unanswered, ends
    // the load. A decoder that reads the file answers or is killed; one that exits without a
    // word never took the file.
    if (state_ == State::WaitingForHello || (state_ == State::Decoding && !crashed && !answering)) {
        finish(reportOf(Outcome::DecoderFailedToStart));
    } else if (state_ == State::Decoding) {
        finish(outOfTime ? reportOf(Outcome::TookTooLong, std::int64_t(limits_.cpuSeconds) * 1000)
                         : reportOf(Outcome::DecoderFailed));
    }
}

void PictureLoader::deadlinePassed() {
    const bool helloAwaited = state_ == State::WaitingForHello;
    endDecoderProcess();
    // The file is copied and no decoder has said it is ready for it: no byte of it was read.
    finish(helloAwaited ? reportOf(Outcome::DecoderFailedToStart)
                        : reportOf(Outcome::TookTooLong, limits_.deadline.count()));
}

int PictureLoader::startDecoderProcess() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return errno;
    }
    UniqueFd child(ends[1]);
    auto made = std::make_unique<DecoderProcess>();
    made->socket.reset(ends[0]);
    made->process = new QProcess(this);
    if (!launchDecoderProgram(*made->process, program_, child.get(), limits_)) {
        made->process->deleteLater();
        return -1;
    }
    made->readable = std::make_unique<QSocketNotifier>(made->socket.get(), QSocketNotifier::Read);
    connect(made->readable.get(), &QSocketNotifier::activated, this, &PictureLoader::decoderSpoke);
    connect(made->process, &QProcess::finished, this, &PictureLoader::decoderEnded);
    connect(made->process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            decoderEnded();
        }
    });
    decoder_ = std::move(made);
    return 0;
}

void PictureLoader::endDecoderProcess() {
    if (!decoder_) {
        return;
    }
    QProcess* process = decoder_->process;
    process->disconnect(this);
    decoder_.reset();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

// Sends the snapshot to the decoder, which has said hello: only when its sandbox holds.
void PictureLoader::sendFile() {
    const UniqueFd file = std::move(waitingFile_);
    if (!decoder_->sandbox->required()) {
        endDecoderProcess();
        finish(reportOf(Outcome::DecoderUnprotected));
        return;
    }
    const protocol::Request request{size_.width(), size_.height()};
    if (!protocol::sendRequest(decoder_->socket.get(), request, file.get())) {
        endDecoderProcess();
        finish(reportOf(Outcome::DecoderFailedToStart));
        return;
    }
    decoder_->reader.requestSent(request);
    state_ = State::Decoding;
}

void PictureLoader::decoderNotStarted(int error) {
    // A program that is there and still would not start was kept from starting by the system.
    if (error < 0 && !QFileInfo(program_).isExecutable()) {
        finish(reportOf(Outcome::DecoderMissing));
        return;
    }
    LoadReport report = reportOf(Outcome::DecoderNotStarted);
    report.amount = std::max(error, 0);
    finish(report);
}

void PictureLoader::finish(const LoadReport& report, QImage picture) {
    if (!isLoading()) {
        return;
    }
    state_ = State::Ending;
    deadline_.stop();
    waitingFile_.reset();
    PictureLoad result;
    result.fileName = fileName_;
    result.report = report;
    if (report.outcome == Outcome::Decoded) {
        result.picture = std::move(picture);
    } else {
        result.error = describeRefusal(report);
    }
    emit finished(result);
    // A slot may have begun the next load.
    if (state_ == State::Ending) {
        state_ = State::Idle;
    }
}

} // namespace orvik
