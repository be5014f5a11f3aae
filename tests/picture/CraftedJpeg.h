#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

struct JpegComponent {
    int id = 1;
    int horizontal = 1; // sampling factors
    int vertical = 1;
};

struct JpegScan {
    std::vector<int> components; // ids
    int spectralStart = 0;
    int spectralEnd = 63;
    // Successive approximation: the bit the previous scan of the band ended at (0 in a first
    // scan), and the bit this one ends at.
    int previousBit = 0;
    int lowBit = 0;
};

// The scans the JPEG library's encoder writes for a progressive picture of three components
// (jpeg_simple_progression, as cjpeg -progressive and jpegtran -progressive use it): the DC
// coefficients, then bands of the AC ones, then their last bits.
std::vector<JpegScan> libraryProgression();

// A JPEG file written from its parts, made in microseconds whatever its size: every coefficient
// is zero, coded with Huffman tables of one symbol each, so its image data is zero bytes and
// any decoder reads it as a grey picture.
struct JpegRecipe {
    int width = 64;
    int height = 48;
    int precision = 8;
    std::uint8_t frameMarker = 0xC0; // C0 baseline, C2 progressive, C9 arithmetic, ...
    std::vector<JpegComponent> components{{1, 2, 2}, {2, 1, 1}, {3, 1, 1}}; // 4:2:0
    // Empty: one interleaved scan, or for a progressive frame a DC scan and an AC scan for
    // each component.
    std::vector<JpegScan> scans;
    // When set, each scan holds this many bytes of image data, too few or too many for it.
    std::optional<std::size_t> scanDataBytes;
    bool endMarker = true;
};

Bytes craftJpeg(const JpegRecipe& recipe);

// The recipe's scans as the file holds them.
std::vector<JpegScan> scansOf(const JpegRecipe& recipe);

// Marker segments, for headers that craftJpeg does not write.
void appendSegment(Bytes& out, std::uint8_t marker, const Bytes& body);

} // namespace orvik::test
