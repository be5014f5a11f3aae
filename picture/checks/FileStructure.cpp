/*
 * Checks that the bytes carry the signature of the expected format, then lets that format's own
 * parser judge them. What the parser read is kept beside the verdict, even when the verdict is
 * damage. A verdict begins as whole, so a branch that sets none accepts the file.
 */
#include "FileStructure.h"

#include "BmpPixelData.h"
#include "ContentKind.h"
#include "GifFirstFrame.h"

namespace orvik::checks {

namespace {

using Kind = StructureVerdict::Kind;

StructureVerdict damaged(DamageReason reason) { return {Kind::Damaged, reason}; }

StructureVerdict wholeOr(bool whole, DamageReason reason) {
    return whole ? StructureVerdict{} : damaged(reason);
}

// The order decides the reason given: a progressive file cut after its third scan lacks both its
// end marker and some coefficients, and is reported as ending early.
StructureVerdict jpegVerdict(const std::optional<JpegLayout>& layout) {
    if (!layout) {
        return damaged(DamageReason::BadHeaders);
    }
    if (!layout->ended) {
        return damaged(DamageReason::EndsEarly);
    }
    return wholeOr(layout->everyCoefficientCoded, DamageReason::PartMissing);
}

} // namespace

FileStructure readStructure(PictureFormat format, std::span<const std::uint8_t> bytes) {
    FileStructure structure;
    // An unrecognised or refused kind has no format, and an empty optional equals no format, so it
    // stops here too.
    if (contentKind(bytes).format != format) {
        structure.verdict.kind = Kind::NotThisFormat;
        return structure;
    }
    switch (format) {
    case PictureFormat::Jpeg:
        structure.jpeg = readJpegLayout(bytes);
        structure.verdict = jpegVerdict(structure.jpeg);
        break;
    case PictureFormat::Gif:
        structure.verdict = wholeOr(gifFirstFrameIsWhole(bytes), DamageReason::EndsEarly);
        break;
    case PictureFormat::Bmp:
        structure.verdict = wholeOr(bmpPixelDataIsWhole(bytes), DamageReason::EndsEarly);
        break;
    case PictureFormat::Ico:
        structure.icon = largestIcoImage(bytes);
        structure.verdict = wholeOr(structure.icon.has_value(), DamageReason::BadHeaders);
        break;
    case PictureFormat::Tiff:
        structure.tiff = readTiffDirectory(bytes);
        structure.verdict = wholeOr(structure.tiff.has_value(), DamageReason::BadHeaders);
        break;
    case PictureFormat::Png:
        // Without a header Qt's reader reads nothing either; the budget then counts the worst.
        structure.png = readPngHeader(bytes);
        break;
    case PictureFormat::WebP:
        // An empty canvas is no damage, since only an extended WebP has one.
        structure.canvas = readWebPCanvas(bytes);
        break;
    }
    return structure;
}

} // namespace orvik::checks
