#include "PictureLoader.h"

#include "DecoderLaunch.h"
#include "DecoderProtocol.h"
#include "PictureFileSnapshot.h"
#include "PictureMessages.h"

#include <QProcess>
#include <QPromise>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/socket.h>

namespace orvik {

namespace {

LoadReport reportOf(Outcome outcome, std::int64_t limit = 0) {
    LoadReport report;
    report.outcome = outcome;
    report.limit = limit;
    return report;
}

QImage::Format imageFormat(decoder::PixelFormat pixels) {
    return pixels == decoder::PixelFormat::Argb32Premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32;
}

} // namespace

// One decoder process and the window's end of its socket, on which its reply comes in.
struct PictureLoader::Decoder {
    QProcess* process = nullptr; // owned by the loader, deleted once it has ended
    UniqueFd socket;
    std::unique_ptr<QSocketNotifier> readable; // goes before the socket it watches
    decoder::ReplyWire wire;
    std::size_t wireRead = 0;
    std::optional<decoder::Reply> reply;
    QImage picture;
    qsizetype pixelsRead = 0;
    bool requested = false;
};

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent), program_(installedDecoderProgram()), limits_(defaultDecoderLimits()) {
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

void PictureLoader::startDecoder() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    UniqueFd child(ends[1]);
    decoder_ = std::make_unique<Decoder>();
    decoder_->socket.reset(ends[0]);
    decoder_->process = new QProcess(this);
    orvik::startDecoder(*decoder_->process, program_, child.get(), limits_);
    decoder_->readable =
        std::make_unique<QSocketNotifier>(decoder_->socket.get(), QSocketNotifier::Read);
    connect(decoder_->readable.get(), &QSocketNotifier::activated, this, &PictureLoader::readReply);
    connect(decoder_->process, &QProcess::finished, this, &PictureLoader::decoderEnded);
    connect(decoder_->process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            decoderEnded();
        }
    });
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

void PictureLoader::load(const QString& fileName, QSize size) {
    if (loading_) {
        cancel();
    }
    fileName_ = fileName;
    size_ = size;
    loading_ = true;
    prepare();
    deadline_.start(limits_.deadline);
    // The file may sit on a slow disk or a hung network share: the window never waits on it,
    // and a thread of its own does not keep the program from ending.
    auto promise = std::make_shared<QPromise<Snapshot>>();
    snapshot_.setFuture(promise->future());
    std::thread([promise, fileName] {
        promise->start();
        promise->addResult(std::make_shared<PictureFileSnapshot>(snapshotPictureFile(fileName)));
        promise->finish();
    }).detach();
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
    send(std::move(snapshot->memoryFile));
}

void PictureLoader::cancel() {
    loading_ = false;
    snapshot_.setFuture(QFuture<Snapshot>());
    endDecoder();
}

void PictureLoader::send(UniqueFd memoryFile) {
    // A decoder made ahead that has ended meanwhile is made again.
    prepare();
    const decoder::Request request{decoder::kRequestMagic, size_.width(), size_.height()};
    if (!decoder::sendRequest(decoder_->socket.get(), request, memoryFile.get())) {
        endDecoder();
        finish(reportOf(Outcome::DecoderFailed));
        return;
    }
    decoder_->requested = true;
}

void PictureLoader::readReply() {
    Decoder& d = *decoder_;
    for (;;) {
        char* into = nullptr;
        std::size_t wanted = 0;
        if (d.wireRead < sizeof d.wire) {
            into = reinterpret_cast<char*>(&d.wire) + d.wireRead;
            wanted = sizeof d.wire - d.wireRead;
        } else if (!d.picture.isNull() && d.pixelsRead < d.picture.sizeInBytes()) {
            into = reinterpret_cast<char*>(d.picture.bits()) + d.pixelsRead;
            wanted = static_cast<std::size_t>(d.picture.sizeInBytes() - d.pixelsRead);
        } else {
            // Anything more than the reply is not the decoder's.
            char extra = 0;
            into = &extra;
            wanted = 1;
        }
        const ssize_t got = ::recv(d.socket.get(), into, wanted, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (got <= 0) {
            // The decoder closed its end: how it ended tells the rest.
            d.readable->setEnabled(false);
            return;
        }
        if (d.wireRead < sizeof d.wire) {
            d.wireRead += static_cast<std::size_t>(got);
            if (d.wireRead < sizeof d.wire) {
                continue;
            }
            d.reply = decoder::fromWire(d.wire);
            if (!d.reply || !d.requested) {
                break;
            }
            const LoadReport& report = d.reply->report;
            if (report.outcome != Outcome::Decoded) {
                const LoadReport refusal = report;
                endDecoder();
                finish(refusal);
                return;
            }
            d.picture = QImage(size_, imageFormat(d.reply->pixels));
            if (d.picture.isNull() || d.picture.bytesPerLine() != size_.width() * 4) {
                break;
            }
        } else if (!d.picture.isNull() && d.pixelsRead < d.picture.sizeInBytes()) {
            d.pixelsRead += got;
            if (d.pixelsRead == d.picture.sizeInBytes()) {
                QImage picture = std::move(d.picture);
                const LoadReport report = d.reply->report;
                endDecoder();
                finish(report, std::move(picture));
                return;
            }
        } else {
            break;
        }
    }
    endDecoder();
    finish(reportOf(Outcome::DecoderFailed));
}

void PictureLoader::decoderEnded() {
    // The reply may still wait in the socket when the decoder's end is reported.
    if (decoder_ && decoder_->requested) {
        readReply();
    }
    if (!decoder_) {
        return;
    }
    QProcess& process = *decoder_->process;
    const bool failedToStart = process.error() == QProcess::FailedToStart;
    const bool outOfTime =
        process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXCPU;
    // A decoder made ahead of a load that has not come yet is simply made again next time.
    const bool wasLoading = loading_ && decoder_->requested;
    endDecoder();
    if (failedToStart && loading_) {
        finish(reportOf(Outcome::DecoderMissing));
    } else if (wasLoading) {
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
