#include "JpegLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvik::checks {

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

// Which coefficients of each component of the frame the scans so far have coded to their last
// bit, one bit for each of the 64.
class Coverage {
public:
    void readFrame(std::span<const std::uint8_t> frame, int components) {
        constexpr std::size_t kFirstComponentAt = 6;
        components_ = components;
        for (int i = 0; i < components; ++i) {
            ids_[i] = frame[kFirstComponentAt + 3 * std::size_t(i)];
        }
    }

    // A scan that is not one the JPEG library decodes codes nothing: it ends decoding with an
    // error or a warning of its own.
    void readScan(std::span<const std::uint8_t> scan, bool progressive) {
        if (scan.empty()) {
            return;
        }
        const std::size_t count = scan[0];
        if (scan.size() < 1 + 2 * count + 3) {
            return;
        }
        const int first = scan[1 + 2 * count];
        const int last = scan[2 + 2 * count];
        const int lowBit = scan[3 + 2 * count] & 0x0F;
        std::uint64_t coded = kAll;
        if (progressive) {
            // A DC scan codes coefficient 0 alone, an AC scan a band within 1 to 63.
            if (first > last || last > 63 || (first == 0 && last != 0)) {
                return;
            }
            // A first scan or a refinement codes its band down to bit Al: the band is whole
            // once a scan of it reaches bit 0, as every encoder's last scans do.
            if (lowBit != 0) {
                return;
            }
            coded = (last == 63 ? kAll : (std::uint64_t(1) << (last + 1)) - 1) &
                    ~((std::uint64_t(1) << first) - 1);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t id = scan[1 + 2 * i];
            for (int c = 0; c < components_; ++c) {
                if (ids_[c] == id) {
                    coded_[c] |= coded;
                    break;
                }
            }
        }
    }

    bool whole() const {
        for (int c = 0; c < components_; ++c) {
            if (coded_[c] != kAll) {
                return false;
            }
        }
        return components_ > 0;
    }

private:
    static constexpr std::uint64_t kAll = ~std::uint64_t(0);
    int components_ = 0;
    std::array<std::uint8_t, 256> ids_{};
    std::array<std::uint64_t, 256> coded_{};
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
    Coverage coverage;
    bool framed = false;
    // Where the entropy-coded data of the last scan began, while it runs.
    std::optional<std::size_t> scanData;
    // Past the first scan, a file cut short still says all it needs to; before it, it says
    // nothing a decoder could use.
    const auto cutShort = [&]() -> std::optional<JpegLayout> {
        if (layout.scans == 0) {
            return std::nullopt;
        }
        layout.everyCoefficientCoded = coverage.whole();
        return layout;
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
            coverage.readFrame(*segment, layout.components);
            framed = true;
        } else if (*marker == kStartOfScan) {
            if (!framed) {
                return std::nullopt;
            }
            ++layout.scans;
            coverage.readScan(*segment, layout.progressive);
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

} // namespace orvik::checks
