#include "RgbaTiff.h"

#include <QTransform>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace orvik {

namespace {

// The file's bytes, read by the TIFF library as a file it may map.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    toff_t at = 0;
};

tmsize_t readBytes(thandle_t handle, void* into, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count < 0 || file->at >= file->bytes.size()) {
        return 0;
    }
    const auto taken = static_cast<std::size_t>(
        std::min<toff_t>(static_cast<toff_t>(count), file->bytes.size() - file->at));
    std::memcpy(into, file->bytes.data() + file->at, taken);
    file->at += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0;
    file->at = base + offset;
    return file->at;
}

int closeNothing(thandle_t) { return 0; }

toff_t sizeOf(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

int mapBytes(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file->bytes.data());
    *size = file->bytes.size();
    return 1;
}

void unmapNothing(thandle_t, void*, toff_t) {}

struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffClose>;

TiffFile openTiff(MemoryFile& file) {
    // No warnings or errors printed: the decoder's output goes nowhere. The file is mapped, so
    // that an uncompressed tile is read where it lies, its byte count checked as it is.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return TiffFile(TIFFClientOpen("picture", "r", &file, readBytes, writeNothing, seekTo,
                                   closeNothing, sizeOf, mapBytes, unmapNothing));
}

bool greyWithAlpha(TIFF* tiff) {
    std::uint16_t photometric = 0;
    std::uint16_t samples = 1;
    std::uint16_t bits = 1;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0 ||
        (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE)) {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    return samples == 2 && (bits == 8 || bits == 16) &&
           TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) != 0 && extraCount == 1 &&
           (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
}

// One pixel in Qt's 32 bits, from the grey and alpha samples of `bits` bits each.
std::uint32_t pixel(const TIFFRGBAImage* image, std::uint32_t grey, std::uint32_t alpha) {
    const std::uint32_t shift = image->bitspersample == 16 ? 8 : 0;
    std::uint32_t g = grey >> shift;
    const std::uint32_t a = alpha >> shift;
    if (image->photometric == PHOTOMETRIC_MINISWHITE) {
        // Associated alpha: white, 0, is the alpha itself.
        g = (image->alpha == EXTRASAMPLE_ASSOCALPHA ? a : 255) - std::min<std::uint32_t>(g, 255);
    }
    return qRgba(int(g), int(g), int(g), int(a));
}

std::uint32_t sampleAt(const TIFFRGBAImage* image, const unsigned char* samples, std::size_t i) {
    if (image->bitspersample == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, samples + 2 * i, sizeof value);
        return value;
    }
    return samples[i];
}

// The TIFF library's routines for a block of pixels, with the grey and the alpha of each
// interleaved (contig) or in planes of their own (separate). Skews are in pixels, of the
// samples and of the raster.
void putInterleaved(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t, std::uint32_t,
                    std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
                    std::int32_t toSkew, unsigned char* samples) {
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x, at += 2) {
            *raster++ =
                pixel(image, sampleAt(image, samples, at), sampleAt(image, samples, at + 1));
        }
        at += std::size_t(std::int64_t(fromSkew) * 2);
        raster += toSkew;
    }
}

void putPlanes(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t, std::uint32_t,
               std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
               std::int32_t toSkew, unsigned char* grey, unsigned char*, unsigned char*,
               unsigned char* alpha) {
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x, ++at) {
            *raster++ = pixel(image, sampleAt(image, grey, at), sampleAt(image, alpha, at));
        }
        at += std::size_t(fromSkew);
        raster += toSkew;
    }
}

// A page stored on its side as the orientation tag says, turned upright: mirrored or flipped
// first, then turned, as Qt's readers turn such pages.
QImage upright(const QImage& stored, std::uint16_t orientation) {
    const QImage mirrored = orientation == ORIENTATION_LEFTTOP    ? stored.mirrored(false, true)
                            : orientation == ORIENTATION_RIGHTBOT ? stored.mirrored(true, false)
                                                                  : stored;
    return mirrored.transformed(QTransform().rotate(orientation == ORIENTATION_LEFTBOT ? 270 : 90));
}

} // namespace

RgbaTiff rgbaTiffKind(std::span<const std::uint8_t> bytes) {
    MemoryFile file{bytes};
    const TiffFile tiff = openTiff(file);
    if (!tiff) {
        return RgbaTiff::None;
    }
    if (greyWithAlpha(tiff.get())) {
        return RgbaTiff::GreyWithAlpha;
    }
    std::uint16_t compression = COMPRESSION_NONE;
    char message[1024] = {};
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    return compression == COMPRESSION_NONE && TIFFIsTiled(tiff.get()) != 0 &&
                   TIFFRGBAImageOK(tiff.get(), message) != 0
               ? RgbaTiff::UncompressedTiles
               : RgbaTiff::None;
}

QImage readRgbaTiff(std::span<const std::uint8_t> bytes) {
    MemoryFile file{bytes};
    const TiffFile tiff = openTiff(file);
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!tiff || TIFFRGBAImageOK(tiff.get(), message) == 0 ||
        TIFFRGBAImageBegin(&image, tiff.get(), 1, message) == 0) {
        return {};
    }
    const bool ownRoutines = greyWithAlpha(tiff.get());
    // The library's own routines give premultiplied pixels with R in the lowest byte: in
    // memory R, G, B and A on this little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    QImage picture(int(image.width), int(image.height),
                   !ownRoutines                            ? QImage::Format_RGBA8888_Premultiplied
                   : image.alpha == EXTRASAMPLE_ASSOCALPHA ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_ARGB32);
    // The library mirrors and flips a page but does not turn it: one turned a quarter is read
    // as stored and turned here.
    const std::uint16_t orientation = image.orientation;
    const bool quarterTurn = orientation > ORIENTATION_BOTLEFT;
    bool read = false;
    if (!picture.isNull()) {
        image.req_orientation = quarterTurn ? orientation : ORIENTATION_TOPLEFT;
        // One routine or the other, as the samples are stored: the two share their place.
        if (ownRoutines && image.isContig != 0) {
            image.put.contig = putInterleaved;
        } else if (ownRoutines) {
            image.put.separate = putPlanes;
        }
        read = TIFFRGBAImageGet(&image, reinterpret_cast<std::uint32_t*>(picture.bits()),
                                image.width, image.height) != 0;
    }
    TIFFRGBAImageEnd(&image);
    if (!read) {
        return {};
    }
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return quarterTurn ? upright(picture, orientation) : picture;
}

} // namespace orvik
