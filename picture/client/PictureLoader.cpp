#include "PictureLoader.h"

#include "DecoderLaunch.h"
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

// One decoder process and the window's end of its socket, on which it speaks.
struct PictureLoader::Decoder {
    QProcess* process = nullptr; // owned by the loader, deleted once it has ended
    UniqueFd socket;
    std::unique_ptr<QSocketNotifier> readable; // goes before the socket it watches
    protocol::ReplyReader reader;
    std::optional<SandboxState> sandbox; // once it has said hello
    bool requested = false;
};

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent), program_(installedDecoderProgram()), limits_(defaultDecoderLimits()),
      snapshotFile_(snapshotPictureFile) {
    deadline_.setSingleShot(true);
    connect(&snapshot_, &QFutureWatcher<Snapshot>::finished, this, &PictureLoader::snapshotTaken);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        endDecoder();
        finish(reportOf(Outcome::TookTooLong, limits_.deadline.count()));
    });
}

PictureLoader::~PictureLoader() {
    endDecoder();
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
        startDecoder();
    }
}

int PictureLoader::startDecoder() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return errno;
    }
    UniqueFd child(ends[1]);
    auto made = std::make_unique<Decoder>();
    made->socket.reset(ends[0]);
    made->process = new QProcess(this);
    if (!orvik::startDecoder(*made->process, program_, child.get(), limits_)) {
        made->process->deleteLater();
        return -1;
    }
    made->readable = std::make_unique<QSocketNotifier>(made->socket.get(), QSocketNotifier::Read);
    connect(made->readable.get(), &QSocketNotifier::activated, this, &PictureLoader::readReply);
    connect(made->process, &QProcess::finished, this, &PictureLoader::decoderEnded);
    connect(made->process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            decoderEnded();
        }
    });
    decoder_ = std::move(made);
    return 0;
}

// Kills the decoder, if one runs; its process object goes once the kernel has ended it.
void PictureLoader::endDecoder() {
    deadline_.stop();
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

void PictureLoader::load(const QString& fileName, QSize size) {
    if (loading_) {
        cancel();
    }
    fileName_ = fileName;
    size_ = size;
    loading_ = true;
    // A copy that has not ended yet waits on its file system; one more would only wait too.
    if (copier_.busy()) {
        finish(reportOf(Outcome::StillReadingPrevious));
        return;
    }
    if (!decoder_) {
        if (const int error = startDecoder(); error != 0) {
            decoderNotStarted(error);
            return;
        }
    }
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
        endDecoder();
        finish(reportOf(Outcome::Unreadable, EAGAIN));
    }
}

void PictureLoader::snapshotTaken() {
    if (!loading_ || !snapshot_.future().isValid() || snapshot_.future().resultCount() == 0) {
        return;
    }
    const Snapshot snapshot = snapshot_.result();
    if (!snapshot->memoryFile.valid()) {
        endDecoder();
        finish(snapshot->refusal);
        return;
    }
    waitingFile_ = std::move(snapshot->memoryFile);
    sendWhenReady();
}

void PictureLoader::cancel() {
    loading_ = false;
    snapshot_.setFuture(QFuture<Snapshot>());
    waitingFile_.reset();
    endDecoder();
}

// Sends the file once there is one and the decoder has said that its sandbox holds.
void PictureLoader::sendWhenReady() {
    if (!loading_ || !waitingFile_.valid()) {
        return;
    }
    // A decoder made ahead that has ended meanwhile is made again.
    if (!decoder_) {
        if (const int error = startDecoder(); error != 0) {
            waitingFile_.reset();
            decoderNotStarted(error);
            return;
        }
    }
    Decoder& d = *decoder_;
    if (!d.sandbox) {
        return;
    }
    const UniqueFd file = std::move(waitingFile_);
    if (!d.sandbox->required()) {
        endDecoder();
        finish(reportOf(Outcome::DecoderUnprotected));
        return;
    }
    const protocol::Request request{size_.width(), size_.height()};
    if (!protocol::sendRequest(d.socket.get(), request, file.get())) {
        endDecoder();
        finish(reportOf(Outcome::DecoderFailed));
        return;
    }
    d.reader.requestSent(request);
    d.requested = true;
}

void PictureLoader::readReply() {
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
        if (!heard(decoder_->reader.feed(bytes))) {
            return;
        }
    }
}

bool PictureLoader::heard(const protocol::ReplyEvent& event) {
    using Kind = protocol::ReplyEvent::Kind;
    switch (event.kind) {
    case Kind::NeedMore:
        return true;
    case Kind::Hello:
        decoder_->sandbox = event.sandbox;
        sendWhenReady();
        return decoder_ != nullptr;
    case Kind::Refused: {
        const LoadReport report = event.reply.report;
        endDecoder();
        finish(report);
        return false;
    }
    case Kind::Decoded: {
        QImage picture(size_, imageFormat(event.reply.pixels));
        const std::span<const std::uint8_t> pixels = decoder_->reader.pixels();
        const LoadReport report = event.reply.report;
        const bool fits = !picture.isNull() && picture.bytesPerLine() == size_.width() * 4 &&
                          std::size_t(picture.sizeInBytes()) == pixels.size();
        if (fits) {
            std::memcpy(picture.bits(), pixels.data(), pixels.size());
        }
        endDecoder();
        finish(fits ? report : reportOf(Outcome::DecoderFailed), std::move(picture));
        return false;
    }
    case Kind::ProtocolError:
        break;
    }
    // A decoder made ahead that lies is made again for the next load; one that a load waits
    // for ends it.
    const bool waitedFor = loading_;
    endDecoder();
    if (waitedFor) {
        finish(reportOf(Outcome::DecoderFailed));
    }
    return false;
}

void PictureLoader::decoderEnded() {
    // What it said may still wait in the socket when the decoder's end is reported.
    readReply();
    if (!decoder_) {
        return;
    }
    QProcess& process = *decoder_->process;
    const bool failedToStart = process.error() == QProcess::FailedToStart;
    const bool outOfTime =
        process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXCPU;
    // A decoder made ahead of a load that has not come yet is simply made again next time; one
    // that ends with a file waiting for it, or its request unanswered, ends the load.
    const bool waitedFor = loading_ && (decoder_->requested || waitingFile_.valid());
    endDecoder();
    if (failedToStart && loading_) {
        waitingFile_.reset();
        decoderNotStarted(-1);
    } else if (waitedFor) {
        waitingFile_.reset();
        finish(outOfTime ? reportOf(Outcome::TookTooLong, std::int64_t(limits_.cpuSeconds) * 1000)
                         : reportOf(Outcome::DecoderFailed));
    }
}

void PictureLoader::finish(const LoadReport& report, QImage picture) {
    if (!loading_) {
        return;
    }
    loading_ = false;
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
}

} // namespace orvik
