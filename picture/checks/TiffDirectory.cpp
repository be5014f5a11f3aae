#include "TiffDirectory.h"

#include "ByteView.h"

namespace orvik::checks {

namespace {

// Tags of the first directory that the budget reads.
enum Tag : std::uint32_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kPlanarConfig = 284,
    kPredictor = 317,
    kTileOffsets = 324,
    kSampleFormat = 339,
};

// Field types whose values these tags may have.
enum Type : std::uint32_t { kByte = 1, kShort = 3, kLong = 4, kLong8 = 16 };

// The layout of one kind of file: classic TIFF's 12-byte entries with 4-byte values, or big
// TIFF's 20-byte entries with 8-byte values.
struct Layout {
    std::uint64_t entryBytes;
    std::uint64_t countBytes; // of the number of entries
    std::uint64_t valueBytes; // room for a value within the entry
};

constexpr Layout kClassic{12, 2, 4};
constexpr Layout kBig{20, 8, 8};

std::uint64_t typeBytes(std::uint32_t type) {
    switch (type) {
    case kByte:
        return 1;
    case kShort:
        return 2;
    case kLong:
        return 4;
    case kLong8:
        return 8;
    default:
        return 0;
    }
}

struct Entry {
    std::uint32_t tag = 0;
    std::uint32_t type = 0;
    std::uint64_t count = 0;
    std::uint64_t valueAt = 0; // where the first value is: in the entry or where it points
};

bool readEntry(const ByteView& in, const Layout& layout, std::uint64_t at, Entry& entry) {
    if (!in.u16(at, entry.tag) || !in.u16(at + 2, entry.type)) {
        return false;
    }
    if (layout.countBytes == 8) {
        if (!in.u64(at + 4, entry.count)) {
            return false;
        }
    } else {
        std::uint32_t count = 0;
        if (!in.u32(at + 4, count)) {
            return false;
        }
        entry.count = count;
    }
    const std::uint64_t valueField = at + 4 + layout.valueBytes;
    const std::uint64_t size = typeBytes(entry.type);
    // A value that does not fit in the entry is where the entry points.
    if (size != 0 && entry.count > layout.valueBytes / size) {
        if (layout.valueBytes == 8) {
            return in.u64(valueField, entry.valueAt);
        }
        std::uint32_t offset = 0;
        if (!in.u32(valueField, offset)) {
            return false;
        }
        entry.valueAt = offset;
        return true;
    }
    entry.valueAt = valueField;
    return true;
}

// The first value of a numeric entry; false for any other type or an empty entry.
bool firstValue(const ByteView& in, const Entry& entry, std::uint64_t& out) {
    if (entry.count == 0) {
        return false;
    }
    std::uint32_t small = 0;
    switch (entry.type) {
    case kByte:
        if (!in.u8(entry.valueAt, small)) {
            return false;
        }
        break;
    case kShort:
        if (!in.u16(entry.valueAt, small)) {
            return false;
        }
        break;
    case kLong:
        if (!in.u32(entry.valueAt, small)) {
            return false;
        }
        break;
    case kLong8:
        return in.u64(entry.valueAt, out);
    default:
        return false;
    }
    out = small;
    return true;
}

bool toUint32(std::uint64_t value, std::uint32_t& out) {
    if (value > UINT32_MAX) {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool note(const ByteView& in, const Entry& entry, TiffDirectory& directory) {
    std::uint64_t value = 0;
    switch (entry.tag) {
    case kStripOffsets:
        directory.strips = entry.count;
        return true;
    case kTileOffsets:
        directory.tiles = entry.count;
        return true;
    case kImageWidth:
        return firstValue(in, entry, value) && toUint32(value, directory.width);
    case kImageLength:
        return firstValue(in, entry, value) && toUint32(value, directory.height);
    case kBitsPerSample:
        return firstValue(in, entry, value) && toUint32(value, directory.bitsPerSample);
    case kCompression:
        return firstValue(in, entry, value) && toUint32(value, directory.compression);
    case kSamplesPerPixel:
        return firstValue(in, entry, value) && toUint32(value, directory.samplesPerPixel);
    case kPlanarConfig:
        return firstValue(in, entry, value) && toUint32(value, directory.planarConfig);
    case kPredictor:
        return firstValue(in, entry, value) && toUint32(value, directory.predictor);
    case kSampleFormat:
        return firstValue(in, entry, value) && toUint32(value, directory.sampleFormat);
    case kPhotometric:
        return firstValue(in, entry, value) && toUint32(value, directory.photometric);
    default:
        return true;
    }
}

} // namespace

std::optional<TiffDirectory> readTiffDirectory(std::span<const std::uint8_t> bytes) {
    // "II" or "MM": the same in either order.
    std::uint32_t order = 0;
    if (!ByteView(bytes, ByteOrder::LittleEndian).u16(0, order) ||
        (order != 0x4949 && order != 0x4D4D)) {
        return std::nullopt;
    }
    TiffDirectory directory;
    directory.bigEndian = order == 0x4D4D;
    const ByteView in(bytes, directory.bigEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
    std::uint32_t magic = 0;
    if (!in.u16(2, magic) || (magic != 42 && magic != 43)) {
        return std::nullopt;
    }
    directory.bigTiff = magic == 43;
    const Layout& layout = directory.bigTiff ? kBig : kClassic;
    std::uint64_t first = 0;
    if (directory.bigTiff) {
        // The offsets' size, always 8, and a reserved 0.
        std::uint32_t offsetBytes = 0;
        std::uint32_t reserved = 0;
        if (!in.u16(4, offsetBytes) || offsetBytes != 8 || !in.u16(6, reserved) || reserved != 0 ||
            !in.u64(8, first)) {
            return std::nullopt;
        }
    } else {
        std::uint32_t offset = 0;
        if (!in.u32(4, offset)) {
            return std::nullopt;
        }
        first = offset;
    }
    std::uint64_t entries = 0;
    if (layout.countBytes == 8) {
        if (!in.u64(first, entries)) {
            return std::nullopt;
        }
    } else {
        std::uint32_t count = 0;
        if (!in.u16(first, count)) {
            return std::nullopt;
        }
        entries = count;
    }
    // Every entry must lie within the file, which bounds the walk by the file's size.
    const std::uint64_t entriesAt = first + layout.countBytes;
    if (entries == 0 || entries > (bytes.size() / layout.entryBytes) ||
        !in.has(entriesAt, entries * layout.entryBytes)) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < entries; ++i) {
        Entry entry;
        if (!readEntry(in, layout, entriesAt + i * layout.entryBytes, entry) ||
            !note(in, entry, directory)) {
            return std::nullopt;
        }
    }
    if (directory.width == 0 || directory.height == 0) {
        return std::nullopt;
    }
    return directory;
}

} // namespace orvik::checks
