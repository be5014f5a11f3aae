#include "JpegLayout.h"

#include "ByteView.h"

#include <algorithm>
#include <array>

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

// The walk from marker to marker, past the start of the image.
class Markers {
public:
    explicit Markers(std::span<const std::uint8_t> bytes)
        : in_(ByteView(bytes, ByteOrder::BigEndian), 2) {}

    // The next marker, past any bytes that are not one: the image data of a scan (where FF 00
    // stands for a data byte and restart markers mark intervals), fill bytes, and the stray
    // bytes a JPEG decoder skips too. Every byte is looked at once.
    std::optional<std::uint8_t> next() {
        while (in_.skipPast(kMarkerStart)) {
            std::uint32_t marker = kMarkerStart;
            while (marker == kMarkerStart) {
                if (!in_.u8(marker)) {
                    return std::nullopt;
                }
            }
            if (marker != kStuffedZero) {
                return static_cast<std::uint8_t>(marker);
            }
        }
        return std::nullopt;
    }

    // The segment after a marker with a length, which counts its own two bytes.
    std::optional<std::span<const std::uint8_t>> segment() {
        std::uint32_t length = 0;
        if (!in_.u16(length) || length < 2) {
            return std::nullopt;
        }
        return in_.take(length - 2);
    }

    std::size_t at() const { return in_.at(); }

private:
    ByteCursor in_;
};

// Which coefficients of each component of the frame the scans so far have coded to their last
// bit, one bit for each of the 64.
class Coverage {
public:
    void readFrame(std::span<const std::uint8_t> frame, int components) {
        constexpr std::size_t kFirstComponentAt = 6;
        const ByteView in(frame, ByteOrder::BigEndian);
        components_ = 0;
        std::uint32_t id = 0;
        while (components_ < components && in.u8(kFirstComponentAt + 3 * components_, id)) {
            ids_[components_++] = static_cast<std::uint8_t>(id);
        }
    }

    // A scan that is not one the JPEG library decodes codes nothing: it ends decoding with an
    // error or a warning of its own.
    void readScan(std::span<const std::uint8_t> scan, bool progressive) {
        const ByteView in(scan, ByteOrder::BigEndian);
        std::uint32_t count = 0;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::uint32_t approximation = 0;
        if (!in.u8(0, count) || !in.u8(1 + 2 * count, first) || !in.u8(2 + 2 * count, last) ||
            !in.u8(3 + 2 * count, approximation)) {
            return;
        }
        const std::uint32_t lowBit = approximation & 0x0F;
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
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t id = 0;
            in.u8(1 + 2 * i, id);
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

bool readFrame(std::uint8_t marker, std::span<const std::uint8_t> frame, JpegLayout& layout) {
    constexpr std::size_t kFixedBytes = 6;
    constexpr std::size_t kBytesPerComponent = 3;
    const ByteView in(frame, ByteOrder::BigEndian);
    std::uint32_t precision = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t components = 0;
    if (!in.u8(0, precision) || !in.u16(1, height) || !in.u16(3, width) || !in.u8(5, components) ||
        width == 0 || height == 0 || components == 0 ||
        !in.has(kFixedBytes, kBytesPerComponent * components)) {
        return false;
    }
    layout.precision = static_cast<int>(precision);
    layout.height = static_cast<int>(height);
    layout.width = static_cast<int>(width);
    layout.components = static_cast<int>(components);
    layout.progressive = isProgressive(marker);
    layout.lossless = isLossless(marker);
    layout.differential = isDifferential(marker);
    layout.arithmetic = isArithmetic(marker);

    std::array<int, 256> horizontal{};
    std::array<int, 256> vertical{};
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (int i = 0; i < layout.components; ++i) {
        std::uint32_t sampling = 0;
        in.u8(kFixedBytes + kBytesPerComponent * i + 1, sampling);
        horizontal[i] = std::max(1, static_cast<int>(sampling >> 4));
        vertical[i] = std::max(1, static_cast<int>(sampling & 0x0F));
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
    const ByteView view(bytes, ByteOrder::BigEndian);
    if (!view.startsWith(0, std::array<std::uint8_t, 2>{kMarkerStart, kStartOfImage})) {
        return std::nullopt;
    }
    Markers in(bytes);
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
    while (const std::optional<std::uint8_t> marker = in.next()) {
        // Codes below C0 are reserved: inside image data, a decoder that resynchronises at a
        // restart takes them for damaged data and reads on.
        if (standsAlone(*marker) || (scanData && *marker < kFirstValidMarker)) {
            continue;
        }
        if (scanData) {
            // The marker and the fill bytes before it are not data: at least two bytes.
            layout.scanBytes += static_cast<std::int64_t>(in.at() - *scanData) - 2;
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
            scanData = in.at();
        }
    }
    if (scanData) {
        // Cut short: what may have begun a marker is not data either.
        std::size_t end = bytes.size();
        std::uint32_t last = 0;
        while (end > *scanData && view.u8(end - 1, last) && last == kMarkerStart) {
            --end;
        }
        layout.scanBytes += static_cast<std::int64_t>(end - *scanData);
    }
    return cutShort();
}

} // namespace orvik::checks
