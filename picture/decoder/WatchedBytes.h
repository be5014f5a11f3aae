#pragma once

#include <QIODevice>

#include <cstdint>
#include <span>

namespace orvik {

// A read-only device over a file's bytes that notes when a reader asks for data beyond their
// end: a JPEG decoder that runs out of data fills the rest of the picture with grey and reports
// success. Open it unbuffered, so that every read the decoder makes is one it asked for.
class WatchedBytes : public QIODevice {
public:
    explicit WatchedBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool readPastEnd() const { return readPastEnd_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::span<const std::uint8_t> bytes_;
    bool readPastEnd_ = false;
};

} // namespace orvik
