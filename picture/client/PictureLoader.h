#pragma once

#include "DecoderLimits.h"
#include "LoadReport.h"
#include "SingleWorker.h"
#include "UniqueFd.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QProcess;
class QSocketNotifier;

namespace orvik {

namespace protocol {
struct ReplyEvent;
}
struct PictureFileSnapshot;

// A picture decoded for the box it is shown in, or why it could not be.
struct PictureLoad {
    QString fileName;
    QImage picture; // exactly the size asked for; null when loading failed
    LoadReport report;
    QString error; // in plain words for the user; empty when loading succeeded

    bool ok() const { return error.isEmpty(); }
};

// Loads picture files for the window without ever making it wait: the file is checked and
// copied on a worker thread of the loader's own, then decoded in a decoder process of its own,
// under hard limits and a deadline, which is killed when it overruns them, when the load is
// cancelled and when the loader goes. The decoder is sent the file only once it has said that
// its sandbox holds. The window's thread only sends the request and takes the pixels back.
class PictureLoader : public QObject {
    Q_OBJECT

public:
    explicit PictureLoader(QObject* parent);
    ~PictureLoader() override;

    void setDecoderProgram(const QString& program) { program_ = program; }
    void setLimits(const DecoderLimits& limits) { limits_ = limits; }
    // How the file is read, snapshotPictureFile unless a test says otherwise.
    using SnapshotFunction = std::function<PictureFileSnapshot(const QString& fileName)>;
    void setSnapshotFunction(SnapshotFunction snapshot) { snapshotFile_ = std::move(snapshot); }
    const DecoderLimits& limits() const { return limits_; }

    // Starts a decoder ahead of the next load, so that it is ready once the user has picked
    // the file. The next load uses it.
    void prepare();
    // Loads `fileName` decoded to `size` device pixels and then tells how it went by
    // `finished`, at once when it cannot even begin; a load that still runs is cancelled first.
    void load(const QString& fileName, QSize size);
    // Ends the running load, and its decoder, without a word.
    void cancel();
    bool isLoading() const { return loading_; }
    // The decoder process, 0 when none runs.
    qint64 decoderProcessId() const;

signals:
    void finished(const orvik::PictureLoad& result);

private:
    struct Decoder;
    using Snapshot = std::shared_ptr<PictureFileSnapshot>;

    // 0 when a decoder runs, otherwise the error number or -1 for why none could start.
    int startDecoder();
    void endDecoder();
    void snapshotTaken();
    void sendWhenReady();
    void readReply();
    // Acts on what the decoder said; false when that ended the decoder.
    bool heard(const protocol::ReplyEvent& event);
    void decoderEnded();
    void decoderNotStarted(int error);
    void finish(const LoadReport& report, QImage picture = {});

    QString program_;
    DecoderLimits limits_;
    std::unique_ptr<Decoder> decoder_;
    QString fileName_;
    QSize size_;
    bool loading_ = false;
    SnapshotFunction snapshotFile_;
    SingleWorker copier_;
    QFutureWatcher<Snapshot> snapshot_;
    UniqueFd waitingFile_; // the snapshot, until the decoder has said hello
    QTimer deadline_;
};

} // namespace orvik
