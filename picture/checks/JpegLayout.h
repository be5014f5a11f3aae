#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

// What a JPEG file's markers say about the work and memory its decoding takes, read without
// decoding any of its image data.
struct JpegLayout {
    int width = 0;
    int height = 0;
    int precision = 0; // bits per sample
    int components = 0;
    bool progressive = false;
    bool arithmetic = false; // arithmetic instead of Huffman coding
    bool lossless = false;
    bool differential = false; // a frame of a hierarchical picture
    // Start-of-scan markers before the end of the image (or of the file). Each scan of a
    // progressive picture is a pass over all of it.
    int scans = 0;
    // The bytes of entropy-coded data in all scans: what arithmetic decoding's time grows with.
    std::int64_t scanBytes = 0;
    // Colour samples stored per pixel, over all components: 1.5 for the usual 4:2:0 colour.
    double samplesPerPixel = 0;
    // An end-of-image marker follows the last scan; without it the file is cut short.
    bool ended = false;
    // The scans code every coefficient of every component of the frame. A file without the
    // scans that code a component, or, in a progressive one, some of the coefficients or their
    // last bits, is cut short, whatever marker ends it: the JPEG library shows the rest grey or
    // blurred and says nothing.
    bool everyCoefficientCoded = false;

    // The decoder keeps every coefficient of the whole picture until the last scan.
    bool multiScan() const { return progressive || scans > 1; }
};

// Walks the markers of the whole file, skipping the image data of each scan, in time linear in
// the file's size. Nothing when the bytes do not describe a JPEG picture up to its first scan:
// no start-of-image marker, no frame before the first scan, a header segment that runs past the
// end, or a frame without pixels or components.
std::optional<JpegLayout> readJpegLayout(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
