// Fuzzes the TIFF directory reader: it reads nothing outside the span it is given (AddressSanitizer
// sees every byte), what it finds agrees with the file's header and has a size, the same bytes
// in the other byte order read the same, and the budget judges whatever it finds (as Qt's reader
// gives sizes: at most INT32_MAX a side) without overflowing.
#include "PictureBudget.h"
#include "Require.h"
#include "TiffDirectory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::fuzz;

namespace {

bool same(const TiffDirectory& a, const TiffDirectory& b) {
    return a.bigTiff == b.bigTiff && a.width == b.width && a.height == b.height &&
           a.bitsPerSample == b.bitsPerSample && a.samplesPerPixel == b.samplesPerPixel &&
           a.compression == b.compression && a.predictor == b.predictor &&
           a.planarConfig == b.planarConfig && a.strips == b.strips && a.tiles == b.tiles;
}

std::string describe(const TiffDirectory& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + ", compression " +
           std::to_string(d.compression) + ", predictor " + std::to_string(d.predictor) +
           ", strips " + std::to_string(d.strips) + ", tiles " + std::to_string(d.tiles);
}

// The classic little-endian file as the same numbers in big-endian order: the header and the
// first directory's entries turned, each value within an entry turned as its type says. Values
// elsewhere are left as they are, so only a directory whose values all lie within their
// entries is compared.
std::optional<std::vector<std::uint8_t>> turned(std::span<const std::uint8_t> bytes,
                                                const TiffDirectory& found) {
    if (found.bigTiff || found.bigEndian || bytes.size() < 8) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    auto swap = [&](std::size_t at, std::size_t count) {
        std::reverse(&out[at], &out[at + count]);
    };
    const std::size_t first =
        bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::size_t(bytes[7]) << 24);
    const std::size_t entries = bytes[first] | (bytes[first + 1] << 8);
    out[0] = out[1] = 'M';
    swap(2, 2);
    swap(4, 4);
    swap(first, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = first + 2 + i * 12;
        const unsigned type = bytes[at + 2] | (bytes[at + 3] << 8);
        const std::uint32_t count = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) |
                                    (std::uint32_t(bytes[at + 7]) << 24);
        const std::size_t size = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
        if (size == 0 || count == 0 || count > 4 / size) {
            return std::nullopt;
        }
        swap(at, 2);
        swap(at + 2, 2);
        swap(at + 4, 4);
        for (std::size_t k = 0; k < count; ++k) {
            swap(at + 8 + k * size, size);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<TiffDirectory> directory = readTiffDirectory(bytes);
    if (!directory) {
        return 0;
    }
    if (directory->width == 0 || directory->height == 0 || size < 8 ||
        directory->bigEndian != (data[0] == 'M') ||
        directory->bigTiff != (data[2] + data[3] == 43)) {
        fail("a directory has a size and agrees with the header", describe(*directory));
    }

    if (const auto other = turned(bytes, *directory)) {
        const std::optional<TiffDirectory> again = readTiffDirectory(*other);
        if (!again || !same(*again, *directory)) {
            fail("the other byte order reads the same", describe(*directory));
        }
    }

    PictureHeader header;
    header.format = PictureFormat::Tiff;
    header.width = std::min<std::int64_t>(directory->width, INT32_MAX);
    header.height = std::min<std::int64_t>(directory->height, INT32_MAX);
    header.tiff = directory;
    const LoadReport verdict = judgeBudget(header);
    if (verdict.outcome == Outcome::Decoded &&
        header.width * header.height > budget::kFullDecodePixels) {
        fail("the budget lets no TIFF through above its pixel limit", describe(*directory));
    }
    if ((verdict.outcome == Outcome::UnsupportedTiff) ==
        (decodingCost(header).has_value() && tiffSamplesAreShown(*directory))) {
        fail("only unread compressions and unshown samples are refused", describe(*directory));
    }
    if (const auto cost = decodingCost(header);
        verdict.outcome == Outcome::Decoded &&
        cost->nanoseconds() > double(budget::kDecodeNanoseconds)) {
        fail("the budget lets no TIFF through that its model says is too slow",
             describe(*directory));
    }
    if (verdict.outcome == Outcome::TooManyPixels &&
        (verdict.limit >= verdict.amount || verdict.limit < 0)) {
        fail("a refusal's pixel limit is below the picture's pixels", describe(*directory));
    }
    return 0;
}
