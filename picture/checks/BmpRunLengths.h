#pragma once

#include <cstdint>
#include <span>

namespace orvik::checks {

enum class RunLengthCoding : std::uint8_t {
    EightBits, // a byte a pixel
    FourBits,  // two pixels a byte
};

// Whether run-length coded pixel data (RLE8 or RLE4) reaches the last of `rows` rows: walked as a
// reader draws it, row by row from the bottom, it ends with the end-of-bitmap code once the last
// row is reached, or with the end-of-line code of the last row. Data that stops before that,
// whether the file ends there or the end-of-bitmap code comes early, leaves rows undrawn, which
// Qt's reader shows in palette colour 0 and reports as success. Its time is linear in the
// data's size, whatever `rows` says.
bool runLengthsReachLastRow(std::span<const std::uint8_t> data, std::uint32_t rows,
                            RunLengthCoding coding);

} // namespace orvik::checks
