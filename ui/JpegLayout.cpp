/*
 * Learns a JPEG's size, sampling and whether it comes in several scans from its header, without
 * decoding any pixels. walkMarkers goes from segment to segment, lets readFrame fill the layout at
 * the frame header, and stops at the first scan. The device must be seekable, as segments are
 * skipped by position and the starting position is restored at the end.
 */
#include "JpegLayout.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace orvik {

namespace {

// Enough for any real file's header; a crafted one of endless empty segments stops here.
constexpr int kMaxSegments = 4096;

constexpr unsigned char kMarkerStart = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

bool isStartOfFrame(unsigned char marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(unsigned char marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// These markers stand alone, so reading a length after them would swallow the next marker.
bool hasNoLength(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

class Reader {
public:
    explicit Reader(QIODevice& device) : device_(device) {}

    bool byte(unsigned char& out) {
        char c = 0;
        if (!device_.getChar(&c)) {
            return false;
        }
        out = static_cast<unsigned char>(c);
        return true;
    }

    // High byte first: 0x01 then 0x2C gives 300.
    bool word(int& out) {
        unsigned char high = 0;
        unsigned char low = 0;
        if (!byte(high) || !byte(low)) {
            return false;
        }
        out = high << 8 | low;
        return true;
    }

    qint64 pos() const { return device_.pos(); }
    bool seek(qint64 pos) { return device_.seek(pos); }

private:
    QIODevice& device_;
};

// Reads the rest of a start-of-frame segment into `layout`.
bool readFrame(Reader& in, unsigned char marker, JpegLayout& layout, int& components) {
    unsigned char precision = 0;
    unsigned char count = 0;
    // Height is stored before width. The precision is read only to move past it.
    if (!in.byte(precision) || !in.word(layout.height) || !in.word(layout.width) ||
        !in.byte(count) || count == 0) {
        return false;
    }
    components = count;
    layout.multiScan = isProgressive(marker);
    std::array<int, 256> horizontal{};
    std::array<int, 256> vertical{};
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (int i = 0; i < count; ++i) {
        unsigned char id = 0;
        unsigned char sampling = 0;
        unsigned char table = 0;
        if (!in.byte(id) || !in.byte(sampling) || !in.byte(table)) {
            return false;
        }
        // A factor of 0 is raised to 1, so every component adds to the sum below.
        horizontal[i] = std::max(1, sampling >> 4);
        vertical[i] = std::max(1, sampling & 0x0F);
        maxHorizontal = std::max(maxHorizontal, horizontal[i]);
        maxVertical = std::max(maxVertical, vertical[i]);
    }
    // Each component adds its share of the full resolution: factors 2x2, 1x1 and 1x1 give 4/4 +
    // 1/4 + 1/4 = 1.5.
    layout.samplesPerPixel = 0;
    for (int i = 0; i < count; ++i) {
        layout.samplesPerPixel +=
            double(horizontal[i] * vertical[i]) / double(maxHorizontal * maxVertical);
    }
    return true;
}

std::optional<JpegLayout> walkMarkers(Reader& in) {
    unsigned char first = 0;
    unsigned char second = 0;
    if (!in.byte(first) || !in.byte(second) || first != kMarkerStart || second != kStartOfImage) {
        return std::nullopt;
    }
    JpegLayout layout;
    int components = 0;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        unsigned char marker = 0;
        if (!in.byte(marker) || marker != kMarkerStart) {
            return std::nullopt;
        }
        // Any number of 0xFF fill bytes may precede the marker code; the first pass reads the byte
        // after the initial 0xFF.
        while (marker == kMarkerStart) {
            if (!in.byte(marker)) {
                return std::nullopt;
            }
        }
        if (hasNoLength(marker)) {
            continue;
        }
        int length = 0;
        // The length counts its own two bytes, so less than 2 is invalid. An image that ends
        // before a scan has no layout.
        if (marker == kEndOfImage || !in.word(length) || length < 2) {
            return std::nullopt;
        }
        // Taken before readFrame moves the position: a length of 17 leaves 15 bytes to pass.
        const qint64 next = in.pos() + length - 2;
        if (isStartOfFrame(marker) && !readFrame(in, marker, layout, components)) {
            return std::nullopt;
        }
        if (marker == kStartOfScan) {
            unsigned char inScan = 0;
            // A scan before any frame header leaves the component count at 0 and is refused.
            if (components == 0 || !in.byte(inScan)) {
                return std::nullopt;
            }
            // A first scan with fewer components than the frame, such as 1 of 3, means more scans
            // must follow.
            layout.multiScan = layout.multiScan || inScan < components;
            return layout.width > 0 && layout.height > 0 ? std::optional(layout) : std::nullopt;
        }
        if (!in.seek(next)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<JpegLayout> readJpegLayout(QIODevice& device) {
    const qint64 start = device.pos();
    Reader in(device);
    std::optional<JpegLayout> layout = walkMarkers(in);
    // Done on failure too, so the caller can read the image from where it stood.
    device.seek(start);
    return layout;
}

} // namespace orvik
