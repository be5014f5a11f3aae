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

    bool ok() const { return report.outcome == Outcome::Decoded; }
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
    bool isLoading() const { return state_ != State::Idle && state_ != State::Ending; }
    // The decoder process, 0 when none runs.
    qint64 decoderProcessId() const;

signals:
    void finished(const orvik::PictureLoad& result);

private:
    // Where a load is. The decoder process lives beside it: made ahead of a load, or for it,
    // it says hello whenever it is ready, which may be before or after the file is copied.
    enum class State {
        Idle,            // no load; a decoder may wait for the next one
        StartingReader,  // making the decoder process for this load
        CopyingFile,     // the file is copied into its snapshot, off the window's thread
        WaitingForHello, // the snapshot is ready and the decoder has not said hello yet
        Decoding,        // the decoder has been sent the file: its reply is awaited
        Ending,          // the load's end is being told
    };
    // One decoder program running, and the window's end of its socket.
    struct DecoderProcess;
    using Snapshot = std::shared_ptr<PictureFileSnapshot>;

    // The events, each of which moves the load on from the state it finds.
    void snapshotTaken();
    void decoderSpoke();
    void heard(const protocol::ReplyEvent& event);
    void decoderEnded();
    void deadlinePassed();

    // 0 when a decoder process runs, otherwise the error number or -1 for why none could start.
    int startDecoderProcess();
    // Kills the decoder process, if one runs; its object goes once the kernel has ended it.
    void endDecoderProcess();
    void sendFile();
    void decoderNotStarted(int error);
    void finish(const LoadReport& report, QImage picture = {});

    State state_ = State::Idle;
    QString program_;
    DecoderLimits limits_;
    std::unique_ptr<DecoderProcess> decoder_;
    QString fileName_;
    QSize size_;
    SnapshotFunction snapshotFile_;
    SingleWorker copier_;
    QFutureWatcher<Snapshot> snapshot_;
    UniqueFd waitingFile_; // the snapshot, from CopyingFile until it is sent
    QTimer deadline_;
};

} // namespace orvik
