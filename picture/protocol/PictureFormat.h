#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvik {

// The formats Orvik reads, told apart by content alone: the file's name plays no part.
// A new format goes last, and becomes kLastPictureFormat: the wire takes values up to it.
enum class PictureFormat : std::uint8_t { Jpeg, Png, Gif, Bmp, WebP, Tiff, Ico };
inline constexpr PictureFormat kLastPictureFormat = PictureFormat::Ico;

struct PictureFormatInfo {
    PictureFormat format;
    std::string_view name; // as the user knows it
    const char* readerKey; // the name Qt's image reader knows it by
    // Which picture of the file is shown, when the user might expect another.
    std::string_view shown;
};

// Every format Orvik reads, in the order it names them to the user.
std::span<const PictureFormatInfo> pictureFormats();
const PictureFormatInfo& formatInfo(PictureFormat format);

// Kinds of file that are recognised and refused: each has a reason of its own.
enum class RefusedKind : std::uint8_t {
    Unknown,    // no format Orvik knows
    Animation,  // MNG and JNG: a loop can run for ever without reading any data
    Drawing,    // SVG: a drawing can fetch other files and take any memory it likes
    Compressed, // a gzip stream, such as a compressed SVG drawing (.svgz)
};
inline constexpr RefusedKind kLastRefusedKind = RefusedKind::Compressed;

} // namespace orvik
