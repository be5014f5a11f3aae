#pragma once

#include "JpegLayout.h"
#include "LargestIcoImage.h"
#include "LoadReport.h"
#include "PictureFormat.h"
#include "PngHeader.h"
#include "TiffDirectory.h"
#include "WebPCanvas.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

// What a structure check makes of a file's bytes: whole, as far as its structure tells; damaged,
// and why; or not of the format it was asked about at all.
struct StructureVerdict {
    enum class Kind : std::uint8_t { Whole, Damaged, NotThisFormat };
    Kind kind = Kind::Whole;
    DamageReason reason = DamageReason::Unknown; // with Damaged

    bool whole() const { return kind == Kind::Whole; }
};

// What the format's own structure says before Qt's reader is asked, where the reader would not
// tell: a JPEG's markers, a GIF's first frame, a BMP's pixel data, an icon's largest image, a
// TIFF's first directory, a PNG's header; the verdict, and what the budget and the reader need of
// it.
struct FileStructure {
    StructureVerdict verdict;
    std::optional<JpegLayout> jpeg;
    std::optional<IcoImage> icon;
    std::optional<TiffDirectory> tiff;
    std::optional<WebPCanvas> canvas; // an extended WebP's
    std::optional<PngHeader> png;
};

// The one place where each format's bytes are judged whole or not. A format without a check of
// its own (PNG, WebP) is whole here: its reader tells.
FileStructure readStructure(PictureFormat format, std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
