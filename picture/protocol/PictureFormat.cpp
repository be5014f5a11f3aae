#include "PictureFormat.h"

#include <array>
#include <cstddef>

namespace orvik {

namespace {

// JPEG, PNG, GIF's first frame, BMP, WebP, TIFF's first page and ICO's largest image: what a
// phone, a camera, a browser or a screenshot tool saves.
constexpr std::array kFormats{
    PictureFormatInfo{PictureFormat::Jpeg, "JPEG", "jpeg", {}},
    PictureFormatInfo{PictureFormat::Png, "PNG", "png", {}},
    PictureFormatInfo{PictureFormat::Gif, "GIF", "gif", "its first frame"},
    PictureFormatInfo{PictureFormat::Bmp, "BMP", "bmp", {}},
    PictureFormatInfo{PictureFormat::WebP, "WebP", "webp", "its first frame"},
    PictureFormatInfo{PictureFormat::Tiff, "TIFF", "tiff", "its first page"},
    PictureFormatInfo{PictureFormat::Ico, "ICO", "ico", "its largest image"},
};

static_assert(kFormats.size() == static_cast<std::size_t>(kLastPictureFormat) + 1,
              "every format has its row, and the last one is kLastPictureFormat");

} // namespace

std::span<const PictureFormatInfo> pictureFormats() { return kFormats; }

const PictureFormatInfo& formatInfo(PictureFormat format) {
    return kFormats[static_cast<std::size_t>(format)];
}

} // namespace orvik
