#include "JpegLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvik {

namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kStuffedZero = 0x00;
constexpr std::uint8_t kFirstValidMarker = 0xC0;

bool isStartOfFrame(std::uint8_t marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The low bits of a start-of-frame marker name its coding process.
bool isProgressive(std::uint8_t frame) { return (frame & 0x03) == 0x02; }
bool isLossless(std::uint8_t frame) { return (frame & 0x03) == 0x03; }
bool isDifferential(std::uint8_t frame) { return (frame & 0x04) != 0; }
bool isArithmetic(std::uint8_t frame) { return (frame & 0x08) != 0; }

// Restart markers and TEM carry no length and no segment.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next marker, past any bytes that are not one: the image data of a scan (where FF 00
    // stands for a data byte and restart markers mark intervals), fill bytes, and the stray
    // bytes a JPEG decoder skips too. Every byte is looked at once.
    std::optional<std::uint8_t> nextMarker() {
        while (pos_ < bytes_.size()) {
            // Image data is most of a file: the C library finds the next FF many bytes at once.
            const void* found =
                std::memchr(bytes_.data() + pos_, kMarkerStart, bytes_.size() - pos_);
            if (found == nullptr) {
                pos_ = bytes_.size();
                break;
            }
            pos_ =
                static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes_.data()) +
                1;
            while (pos_ < bytes_.size() && bytes_[pos_] == kMarkerStart) {
                ++pos_;
            }
            if (pos_ == bytes_.size()) {
                break;
            }
            const std::uint8_t marker = bytes_[pos_++];
            if (marker != kStuffedZero) {
                return marker;
            }
        }
        return std::nullopt;
    }

    // The segment after a marker with a length, which counts its own two bytes.
    std::optional<std::span<const std::uint8_t>> segment() {
        if (bytes_.size() - pos_ < 2) {
            return std::nullopt;
        }
        const std::size_t length = std::size_t(bytes_[pos_]) << 8 | bytes_[pos_ + 1];
        if (length < 2 || length > bytes_.size() - pos_) {
            return std::nullopt;
        }
        const std::span<const std::uint8_t> body = bytes_.subspan(pos_ + 2, length - 2);
        pos_ += length;
        return body;
    }

    std::size_t pos() const { return pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 2;
};

int word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] << 8 | bytes[at + 1];
}

bool readFrame(std::uint8_t marker, std::span<const std::uint8_t> frame, JpegLayout& layout) {
    constexpr std::size_t kFixedBytes = 6;
    constexpr std::size_t kBytesPerComponent = 3;
    if (frame.size() < kFixedBytes) {
        return false;
    }
    layout.precision = frame[0];
    layout.height = word(frame, 1);
    layout.width = word(frame, 3);
    layout.components = frame[5];
    if (layout.width == 0 || layout.height == 0 || layout.components == 0 ||
        frame.size() < kFixedBytes + kBytesPerComponent * layout.components) {
        return false;
    }
    layout.progressive = isProgressive(marker);
    layout.lossless = isLossless(marker);
    layout.differential = isDifferential(marker);
    layout.arithmetic = isArithmetic(marker);

    std::array<int, 256> horizontal{};
    std::array<int, 256> vertical{};
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (int i = 0; i < layout.components; ++i) {
        const std::uint8_t sampling = frame[kFixedBytes + kBytesPerComponent * i + 1];
        horizontal[i] = std::max(1, sampling >> 4);
        vertical[i] = std::max(1, sampling & 0x0F);
        maxHorizontal = std::max(maxHorizontal, horizontal[i]);
        maxVertical = std::max(maxVertical, vertical[i]);
    }
    layout.samplesPerPixel = 0;
    for (int i = 0; i < layout.components; ++i) {
        layout.samplesPerPixel +=
            double(horizontal[i] * vertical[i]) / double(maxHorizontal * maxVertical);
    }
    return true;
}

} // namespace

std::optional<JpegLayout> readJpegLayout(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != kMarkerStart || bytes[1] != kStartOfImage) {
        return std::nullopt;
    }
    Cursor in(bytes);
    JpegLayout layout;
    bool framed = false;
    // Where the entropy-coded data of the last scan began, while it runs.
    std::optional<std::size_t> scanData;
    // Past the first scan, a file cut short still says all it needs to; before it, it says
    // nothing a decoder could use.
    const auto cutShort = [&]() -> std::optional<JpegLayout> {
        return layout.scans > 0 ? std::optional(layout) : std::nullopt;
    };
    while (const std::optional<std::uint8_t> marker = in.nextMarker()) {
        // Codes below C0 are reserved: inside image data, a decoder that resynchronises at a
        // restart takes them for damaged data and reads on.
        if (standsAlone(*marker) || (scanData && *marker < kFirstValidMarker)) {
            continue;
        }
        if (scanData) {
            // The marker and the fill bytes before it are not data: at least two bytes.
            layout.scanBytes += static_cast<std::int64_t>(in.pos() - *scanData) - 2;
            scanData.reset();
        }
        if (*marker == kEndOfImage) {
            layout.ended = true;
            return cutShort();
        }
        const std::optional<std::span<const std::uint8_t>> segment = in.segment();
        if (!segment) {
            return cutShort();
        }
        if (isStartOfFrame(*marker)) {
            // A second frame is the mark of a hierarchical picture or of a damaged one.
            if (framed || !readFrame(*marker, *segment, layout)) {
                return std::nullopt;
            }
            framed = true;
        } else if (*marker == kStartOfScan) {
            if (!framed) {
                return std::nullopt;
            }
            ++layout.scans;
            scanData = in.pos();
        }
    }
    if (scanData) {
        // Cut short: what may have begun a marker is not data either.
        std::size_t end = bytes.size();
        while (end > *scanData && bytes[end - 1] == kMarkerStart) {
            --end;
        }
        layout.scanBytes += static_cast<std::int64_t>(end - *scanData);
    }
    return cutShort();
}

} // namespace orvik
