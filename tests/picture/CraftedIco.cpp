/*
 * Builds the leading bytes of icon and PNG files by hand, little-endian for the icon and
 * big-endian for the PNG. craftIco copies each entry's data as it is, so the other two functions'
 * output can serve as an image.
 */
#include "CraftedIco.h"

#include "ByteWriter.h"

namespace orvik::test {

Bytes craftIco(const std::vector<IconEntry>& entries) {
    Bytes out{0, 0, 1, 0};
    appendLe(out, entries.size(), 2);
    // The data follows the 6-byte header and 16 bytes for each entry: of two entries, the first
    // starts at 38 and, if 100 bytes long, puts the second at 138.
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (const IconEntry& entry : entries) {
        out.push_back(std::uint8_t(entry.side & 0xFF));
        out.push_back(std::uint8_t(entry.side & 0xFF));
        out.insert(out.end(), {0, 0, 1, 0, 32, 0});
        appendLe(out, entry.data.size(), 4);
        appendLe(out, offset, 4);
        offset += std::uint32_t(entry.data.size());
    }
    for (const IconEntry& entry : entries) {
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

Bytes icoBitmapHeader(std::int32_t width, std::int32_t height) {
    Bytes out;
    appendLe(out, 40, 4);
    appendLe(out, std::uint32_t(width), 4);
    appendLe(out, std::uint32_t(height * 2), 4);
    out.resize(40, 0);
    return out;
}

Bytes pngHeader(std::uint32_t width, std::uint32_t height, int depth, int colour, bool interlaced) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts the chunk's data alone, 4 + 4 + 5 bytes.
    appendBe(out, 13, 4);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    appendBe(out, width, 4);
    appendBe(out, height, 4);
    out.insert(out.end(),
               {std::uint8_t(depth), std::uint8_t(colour), 0, 0, std::uint8_t(interlaced ? 1 : 0)});
    return out;
}

} // namespace orvik::test
