#pragma once

#include "LoadReport.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <span>

namespace orvik {

struct DecodedPicture {
    LoadReport report;
    QImage picture; // `size` pixels, 32 bits each, when the report says Decoded
};

// Decodes the picture file held in `bytes` straight to `size` pixels, stretched to it without
// keeping its proportions and turned as its orientation tag says; or says why it may not or
// could not. Only the formats of pictureFormats() are read, each by the one reader for the
// format its content shows, after its header has been judged against the budget and against
// `memoryAvailable`, what the decoder's memory limit leaves (0 for no limit).
DecodedPicture decodeToSize(std::span<const std::uint8_t> bytes, QSize size,
                            std::int64_t memoryAvailable);

// Loads the image readers of every format Orvik reads, so that none has to be read from disk
// once the decoder has given up its access to files.
void loadPictureReaders();

} // namespace orvik
