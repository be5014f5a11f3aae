// Fuzzes the structure checks that find a file cut short where Qt's readers would say nothing:
// the GIF first frame with its LZW pixel count, the BMP pixel data with its run-length walk, and
// the icon directory. They read nothing outside the span they are given (AddressSanitizer sees
// every byte, UndefinedBehaviorSanitizer every sum), and:
// - the LZW count does not depend on how the code stream is split into sub-blocks;
// - bytes appended to a file change nothing of a whole verdict: each check stops where the
//   picture's data ends (this also runs every check on the input with another tail);
// - an icon's image has a size any reader could take, and a PNG inside it reads as the same
//   PNG on its own;
// - a PNG's header, and the budget's verdict on it, does not depend on what follows it;
// - a BMP rewritten with the header of version 4 has that header, keeps every byte around the
//   header unchanged and goes through the pixel data check, and a WebP canvas has sides of 24
//   bits;
// - the one verdict of every format is its check's: not the format exactly when the signature
//   is another's, damaged only with a reason.
#include "BmpHeaderVersions.h"
#include "BmpPixelData.h"
#include "BmpRunLengths.h"
#include "ContentKind.h"
#include "FileStructure.h"
#include "GifFirstFrame.h"
#include "LargestIcoImage.h"
#include "LzwPixelCounter.h"
#include "PictureBudget.h"
#include "PngHeader.h"
#include "Require.h"
#include "WebPCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::fuzz;

namespace {

using Bytes = std::span<const std::uint8_t>;

// The input as a code stream: its first byte the code size, the rest the codes, taken whole
// and then in sub-blocks of sizes the input's own bytes choose.
void checkLzwCount(Bytes bytes) {
    if (bytes.empty()) {
        return;
    }
    const std::uint32_t codeSize = bytes[0] % 16;
    const Bytes codes = bytes.subspan(1);
    LzwPixelCounter whole(codeSize);
    whole.take(codes);
    LzwPixelCounter split(codeSize);
    for (std::size_t at = 0; at < codes.size();) {
        const std::size_t size = std::min<std::size_t>(1 + codes[at] % 7, codes.size() - at);
        split.take(codes.subspan(at, size));
        at += size;
    }
    if (whole.pixels() != split.pixels() || whole.ended() != split.ended()) {
        fail("the LZW count does not depend on the sub-blocks",
             std::to_string(whole.pixels()) + " pixels whole, " + std::to_string(split.pixels()) +
                 " split");
    }
}

// The input as run-length data: its first two bytes the rows, the rest the codes.
void checkRunLengths(Bytes bytes) {
    if (bytes.size() < 2) {
        return;
    }
    const std::uint32_t rows = std::uint32_t(bytes[0]) << 8 | bytes[1];
    for (const RunLengthCoding coding : {RunLengthCoding::EightBits, RunLengthCoding::FourBits}) {
        const bool whole = runLengthsReachLastRow(bytes.subspan(2), rows, coding);
        std::vector<std::uint8_t> longer(bytes.begin() + 2, bytes.end());
        longer.insert(longer.end(), 64, 0);
        if (whole && !runLengthsReachLastRow(longer, rows, coding)) {
            fail("data appended after the last row changes nothing", "");
        }
    }
}

void checkFiles(Bytes bytes) {
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.insert(longer.end(), {0x3B, 0, 0, 1, 0, 0x21, 0xFE, 0xFF, 0x2C});
    longer.resize(longer.size() + 300, 0xA5);

    if (gifFirstFrameIsWhole(bytes) && !gifFirstFrameIsWhole(longer)) {
        fail("bytes after a whole GIF frame change nothing", "");
    }
    if (bmpPixelDataIsWhole(bytes) && !bmpPixelDataIsWhole(longer)) {
        fail("bytes after a whole BMP's pixel data change nothing", "");
    }
    const std::optional<IcoImage> icon = largestIcoImage(bytes);
    if (icon) {
        constexpr int kLargestSide = 1 << 30;
        if (icon->width < 0 || icon->height < 0 || icon->width > kLargestSide ||
            icon->height > kLargestSide) {
            fail("an icon's image has a size a reader could take",
                 std::to_string(icon->width) + " x " + std::to_string(icon->height));
        }
        if (icon->pngHeader && (std::int64_t(icon->pngHeader->width) != icon->width ||
                                std::int64_t(icon->pngHeader->height) != icon->height)) {
            fail("an icon's PNG is as large as its own header says", "");
        }
        const std::optional<IcoImage> again = largestIcoImage(longer);
        if (!again || again->index != icon->index || again->width != icon->width ||
            again->height != icon->height) {
            fail("bytes after an icon's images change nothing of its largest", "");
        }
    }
}

// The rewritten header is 56 bytes longer at most, and the bytes after the old one follow the
// new one unchanged.
void checkBmpHeader(Bytes bytes) {
    const std::optional<std::vector<std::uint8_t>> rewritten = withVersion4Header(bytes);
    if (!rewritten) {
        return;
    }
    constexpr std::size_t kInfoHeaderAt = 14;
    constexpr std::size_t kVersion4End = kInfoHeaderAt + 108;
    const std::size_t oldEnd = kInfoHeaderAt + bytes[kInfoHeaderAt];
    if (rewritten->size() != bytes.size() + (kVersion4End - oldEnd) ||
        (*rewritten)[kInfoHeaderAt] != 108 ||
        !std::equal(bytes.begin() + std::ptrdiff_t(oldEnd), bytes.end(),
                    rewritten->begin() + std::ptrdiff_t(kVersion4End))) {
        fail("a BMP's header is rewritten and nothing else", "");
    }
    if (withVersion4Header(*rewritten)) {
        fail("a header of version 4 is taken as it is", "");
    }
    bmpPixelDataIsWhole(*rewritten);
}

void checkWebPCanvas(Bytes bytes) {
    if (const std::optional<WebPCanvas> canvas = readWebPCanvas(bytes)) {
        constexpr std::uint32_t kLargestSide = 1u << 24;
        if (canvas->width == 0 || canvas->height == 0 || canvas->width > kLargestSide ||
            canvas->height > kLargestSide) {
            fail("a WebP canvas has sides of 24 bits",
                 std::to_string(canvas->width) + " x " + std::to_string(canvas->height));
        }
    }
}

bool same(const PngHeader& a, const PngHeader& b) {
    return a.width == b.width && a.height == b.height && a.bitDepth == b.bitDepth &&
           a.colourType == b.colourType && a.interlaced == b.interlaced;
}

// Any header at all is judged, within the budget's numbers: a picture it lets through costs
// no more than the budget, and a refusal's limit is below the figure it refuses.
void checkPngHeader(Bytes bytes) {
    const std::optional<PngHeader> png = readPngHeader(bytes);
    if (!png) {
        return;
    }
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.resize(longer.size() + 64, 0x5A);
    const std::optional<PngHeader> again = readPngHeader(longer);
    if (!again || !same(*again, *png)) {
        fail("bytes after a PNG's header change nothing of it", "");
    }
    PictureHeader header;
    header.format = PictureFormat::Png;
    // The decoder's sides are Qt's, at most INT32_MAX each.
    header.width = std::min<std::int64_t>(png->width, INT32_MAX);
    header.height = std::min<std::int64_t>(png->height, INT32_MAX);
    header.peakBytesPerPixel = png->bitDepth > 8 ? 24 : 8;
    header.png = png;
    const LoadReport verdict = judgeBudget(header);
    if (verdict.outcome == Outcome::Decoded &&
        decodingCost(header)->nanoseconds() > double(budget::kDecodeNanoseconds)) {
        fail("a PNG the budget lets through costs no more than the budget",
             std::to_string(png->width) + " x " + std::to_string(png->height));
    }
    if (verdict.outcome == Outcome::TooManyPixels &&
        (verdict.limit < 0 || verdict.limit >= verdict.amount)) {
        fail("a PNG's pixel limit is below its pixels", std::to_string(verdict.limit));
    }
}

void checkVerdicts(Bytes bytes) {
    const std::optional<PictureFormat> sniffed = contentKind(bytes).format;
    for (const PictureFormatInfo& info : pictureFormats()) {
        const StructureVerdict verdict = readStructure(info.format, bytes).verdict;
        using Kind = StructureVerdict::Kind;
        if ((verdict.kind == Kind::NotThisFormat) != (sniffed != info.format)) {
            fail("a verdict is NotThisFormat exactly when the signature is another's",
                 std::string(info.name));
        }
        if ((verdict.kind == Kind::Damaged) == (verdict.reason == DamageReason::Unknown)) {
            fail("a damaged verdict has a reason, and only a damaged one", std::string(info.name));
        }
        if (info.format == PictureFormat::Gif && verdict.kind != Kind::NotThisFormat &&
            verdict.whole() != gifFirstFrameIsWhole(bytes)) {
            fail("a GIF's verdict is its first frame's check", "");
        }
        if (info.format == PictureFormat::Bmp && verdict.kind != Kind::NotThisFormat &&
            verdict.whole() != bmpPixelDataIsWhole(bytes)) {
            fail("a BMP's verdict is its pixel data's check", "");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, size);
    checkFiles(bytes);
    checkPngHeader(bytes);
    checkLzwCount(bytes);
    checkRunLengths(bytes);
    checkBmpHeader(bytes);
    checkWebPCanvas(bytes);
    checkVerdicts(bytes);
    return 0;
}
