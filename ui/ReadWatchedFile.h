#pragma once

#include <QFile>

namespace orvik {

// A file that notes when a reader asks for data beyond its end. A JPEG decoder that runs out of
// data fills the rest of the picture with grey and reports success; this is how such an
// incomplete file is still told apart from a whole one. Open it unbuffered, so that every read
// the decoder makes is one it asked for.
class ReadWatchedFile : public QFile {
public:
    explicit ReadWatchedFile(const QString& fileName) : QFile(fileName) {}

    bool readPastEnd() const { return readPastEnd_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    bool readPastEnd_ = false;
};

} // namespace orvik
