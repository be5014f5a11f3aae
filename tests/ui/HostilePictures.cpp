/*
 * Builds picture files in memory for tests, in MNG, SVG, GIF, PNG, ICO, WebP, TIFF, JPEG and BMP,
 * many of them stating sizes, counts or lengths that cost a decoder far more than the file's own
 * bytes. Some are put together here field by field, from littleEndian, BitWriter and the chunk
 * helpers; others fill in a recipe that a craft function encodes, and two go through libtiff or
 * Qt's own JPEG writer. The functions share no state, so they can be called in any order. Offsets
 * and lengths are worked out from the parts around them, so a change to the size of a header must
 * be carried through to the numbers that count it.
 */
#include "HostilePictures.h"

#include "CraftedBmp.h"
#include "CraftedGif.h"
#include "CraftedJpeg.h"
#include "PictureLoads.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryFile>
#include <QtEndian>

#include <tiffio.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace orvik::test {

namespace {

// Lowest byte first, and bits above the asked width are dropped: 300 in two bytes gives 2C 01, but
// 65536 in two bytes gives 00 00. No more than four bytes may be asked for, as a quint32 cannot be
// shifted by 32 or more.
QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        out.append(char(value >> (8 * i)));
    }
    return out;
}

// The frame marker picks the JPEG process: C0 is baseline, C2 progressive and C9 sequential with
// arithmetic coding. Fields not set here keep the recipe's defaults.
JpegRecipe sized(int width, int height, std::uint8_t frameMarker = 0xC0) {
    JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.frameMarker = frameMarker;
    return recipe;
}

// QByteArray copies the bytes when given a pointer and a size, so the result outlives the
// temporary that callers pass in.
QByteArray fromBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Codes written from the lowest bit up, as GIF's LZW and WebP's lossless coding read them.
class BitWriter {
public:
    // A new zero byte is added just when the last one is full, so the unused high bits of the
    // final byte stay 0. A code may straddle two bytes: the third of three 3-bit codes puts two
    // bits in the first byte and its last bit in the second.
    void put(quint32 value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) {
                bytes_.append('\0');
            }
            bytes_.back() = char(bytes_.back() | (((value >> i) & 1) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    // Bits taken in the last byte; 0 means that the next bit needs a new byte, which also covers
    // the empty start.
    int used_ = 0;
};

// The LZW data of `pixels` pixels of colour 0 with a code size of 2: a clear code before every
// two pixels keeps every code three bits wide.
QByteArray lzwOfZeros(qint64 pixels) {
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    BitWriter out;
    // After a clear, the first code adds no table entry and the second adds entry 6; going on
    // without a clear would fill entry 7 and widen the codes to four bits. Three pixels give the
    // codes 4 0 0 4 0 5, 18 bits in three bytes.
    for (qint64 done = 0; done < pixels; done += 2) {
        out.put(kClear, 3);
        out.put(0, 3);
        // An odd count leaves one pixel for the last group.
        if (done + 1 < pixels) {
            out.put(0, 3);
        }
    }
    out.put(kEnd, 3);
    return out.bytes();
}

// GIF states a block's length in one byte, hence the steps of 255, and a block of length 0 ends
// the data. 300 bytes become FF and 255 bytes, 2D and 45 bytes, then 00; empty input gives the
// closing 00 alone.
QByteArray subBlocks(const QByteArray& data) {
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    return out;
}

QByteArray gifScreen(int width, int height) {
    // Literals that hold zero bytes need their length given, or QByteArray would stop at the first
    // zero. The whole comes to 19 bytes, and each side must fit in 16 bits.
    return QByteArray("GIF89a") + littleEndian(width, 2) + littleEndian(height, 2) +
           QByteArray("\x80\x00\x00", 3) + QByteArray("\x20\x60\xA0\xFF\xFF\xFF", 6);
}

} // namespace

QByteArray endlessMng() {
    // MHDR: the frame's size, ticks a second, and no layers, frames or play time stated.
    const QByteArray header = bigEndian(64) + bigEndian(64) + bigEndian(1) + bigEndian(0) +
                              bigEndian(0) + bigEndian(0) + bigEndian(1);
    // TERM: repeat (3) for ever, after no delay.
    const QByteArray term = QByteArray("\x03\x00", 2) + bigEndian(0) + bigEndian(0x7FFFFFFF);
    // MNG shares PNG's chunk layout, so pngChunk serves here too. No image chunk stands between
    // the header and the end.
    return QByteArray("\x8AMNG\r\n\x1A\n", 8) + pngChunk("MHDR", header) + pngChunk("TERM", term) +
           pngChunk("MEND", {});
}

// Hrefs go in as they stand, so a caller must already have escaped characters that XML does not
// allow in an attribute. The size in bytes is a target for padding and never shortens the drawing.
QByteArray svgDrawing(const QStringList& images, qsizetype bytes) {
    QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" height=\"400\">\n";
    for (const QString& image : images) {
        svg += "<image width=\"400\" height=\"400\" xlink:href=\"" + image.toUtf8() + "\"/>\n";
    }
    const QByteArray end = "</svg>\n";
    // The comment's marks and newline take 8 bytes, and the test leaves room for text between
    // them. With 200 bytes of drawing and 1000 asked for, 792 x's bring the file to exactly 1000.
    // A drawing already within 9 bytes of the target, or past it, is left unpadded.
    if (svg.size() + end.size() + 9 < bytes) {
        svg += "<!--" + QByteArray(bytes - svg.size() - end.size() - 8, 'x') + "-->\n";
    }
    return svg + end;
}

QByteArray gzip(const QByteArray& bytes) {
    // qCompress gives a size of four bytes, then a zlib stream: its two-byte header, the raw
    // deflate data that gzip wants, and a four-byte check.
    const QByteArray zlib = qCompress(bytes, 9);
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    // The trailer replaces zlib's check with gzip's own: the CRC-32 and the length of the data
    // before compression, both lowest byte first.
    return QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate +
           littleEndian(crc32(bytes), 4) + littleEndian(quint32(bytes.size()), 4);
}

QByteArray gifOfOneColour(int width, int height) {
    const QByteArray descriptor = QByteArray(",", 1) + littleEndian(0, 4) + littleEndian(width, 2) +
                                  littleEndian(height, 2) + QByteArray(1, '\0');
    // The GIF format allows no code size below 2, even for a table of two colours, and lzwOfZeros
    // relies on that 2 for its clear and end codes. The product is taken in 64 bits because 65535
    // by 65535 does not fit in an int.
    return gifScreen(width, height) + descriptor + QByteArray(1, '\x02') +
           subBlocks(lzwOfZeros(qint64(width) * height)) + QByteArray(";");
}

QByteArray gifWithoutFrame(int width, int height) {
    QByteArray gif = gifScreen(width, height) + QByteArray("\x21\xFE\x0C", 3) +
                     QByteArray("no frame yet") + QByteArray(1, '\0');
    // Screen and comment block take 19 + 3 + 12 + 1 = 35 bytes, so 7 zeros and the final semicolon
    // make 43, whatever sides are stated. Longer comment text would need its length byte changed
    // and would eat into the padding.
    gif.append(QByteArray(43 - gif.size() - 1, '\0'));
    return gif + ";";
}

QByteArray blackPng(int width, int height) {
    // Each row: its filter byte, then three zero bytes a pixel.
    const QByteArray rows(qsizetype(height) * (1 + 3 * qsizetype(width)), '\0');
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\0\0\0", 5);
    // IDAT holds a whole zlib stream, header and check included, so just the four-byte size that
    // qCompress puts in front is removed.
    const QByteArray zlib = qCompress(rows, 1).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
}

QByteArray iconHolding(const QByteArray& png) {
    // The 6-byte header and this 16-byte entry make the 22 given as the PNG's offset. The entry's
    // side bytes are 0, which ICO reads as 256, whatever size the PNG itself states.
    const QByteArray entry = QByteArray("\0\0\0\0\x01\x00\x20\x00", 8) +
                             littleEndian(quint32(png.size()), 4) + littleEndian(22, 4);
    return QByteArray("\0\0\1\0\1\0", 6) + entry + png;
}

// The coded data does not grow with the sides: it is 91 bits, so 12 bytes, and the file is 32
// bytes for any picture.
QByteArray webpOfOneColour(int width, int height) {
    BitWriter bits;
    bits.put(0x2F, 8); // the lossless signature
    // Sides are stored less one in 14 bits, so 1 to 16384 can be stated; a side of 0 would wrap
    // round to 16384.
    bits.put(width - 1, 14);
    bits.put(height - 1, 14);
    bits.put(0, 1); // no alpha
    bits.put(0, 3); // version 0
    bits.put(0, 1); // no transform
    bits.put(0, 1); // no colour cache
    bits.put(0, 1); // no meta prefix codes
    // Green, red, blue, alpha and distance: one symbol each, so every pixel takes no bits.
    for (const quint32 symbol : {0x80u, 0x20u, 0x40u, 0xFFu, 0u}) {
        bits.put(1, 1); // a simple code
        bits.put(0, 1); // of one symbol
        // Symbols 0 and 1 have a short form of one bit, the others take eight. The bit written
        // first tells the reader which form follows.
        if (symbol < 2) {
            bits.put(0, 1);
            bits.put(symbol, 1);
        } else {
            bits.put(1, 1);
            bits.put(symbol, 8);
        }
    }
    QByteArray data = bits.bytes();
    // RIFF chunks start on even offsets. The padding byte is left out of the chunk's own length
    // but counted in the RIFF length below.
    const QByteArray chunk = "VP8L" + littleEndian(quint32(data.size()), 4) + data +
                             (data.size() % 2 != 0 ? QByteArray(1, '\0') : QByteArray());
    return "RIFF" + littleEndian(quint32(4 + chunk.size()), 4) + "WEBP" + chunk;
}

// The pixels are written raw, one byte each, whatever compression the directory states, so a value
// other than 1 names a coding that the data does not have.
QByteArray greyTiff(int width, int height, quint16 compression) {
    constexpr quint32 kLong = 4;
    constexpr quint32 kShort = 3;
    const quint32 pixels = quint32(width) * quint32(height);
    const struct {
        quint32 tag;
        quint32 type;
        quint32 value;
    } entries[] = {
        {256, kLong, quint32(width)},
        {257, kLong, quint32(height)},
        {258, kShort, 8},
        {259, kShort, compression},
        {262, kShort, 1},
        {273, kLong, 0},
        {277, kShort, 1},
        {278, kLong, quint32(height)},
        {279, kLong, pixels},
    };
    constexpr int kCount = int(std::size(entries));
    // The header, entry count, nine entries and the closing offset take 8 + 2 + 108 + 4 = 122
    // bytes, and the single strip starts right behind them. The strip offset in the table is 0
    // until the loop puts this in, since it depends on the number of entries.
    const quint32 dataAt = 8 + 2 + kCount * 12 + 4;
    QByteArray tiff("II*\0", 4);
    tiff += littleEndian(8, 4);
    tiff += littleEndian(kCount, 2);
    for (const auto& entry : entries) {
        tiff += littleEndian(entry.tag, 2) + littleEndian(entry.type, 2) + littleEndian(1, 4);
        const quint32 value = entry.tag == 273 ? dataAt : entry.value;
        // A value shorter than four bytes sits at the front of its field, so a short is followed
        // by two zero bytes.
        tiff += entry.type == kShort ? littleEndian(value, 2) + littleEndian(0, 2)
                                     : littleEndian(value, 4);
    }
    // An offset of 0 says that no other directory follows.
    tiff += littleEndian(0, 4);
    for (quint32 i = 0; i < pixels; ++i) {
        // With a period of 251, rows usually start at different shades: at a width of 256 the
        // second row starts at 5.
        tiff += char(i % 251);
    }
    return tiff;
}

namespace {

// The samples of one row, in the file's byte order.
QByteArray tiffRow(const TiffRecipe& recipe, int y) {
    const int bytes = recipe.bitsPerSample / 8;
    QByteArray row;
    row.reserve(qsizetype(recipe.width) * recipe.samples * bytes);
    for (int x = 0; x < recipe.width; ++x) {
        for (int sample = 0; sample < recipe.samples; ++sample) {
            // Alpha is the last sample of a pixel, clear in the left half and opaque in the right;
            // at a width of 5, columns 0 and 1 are clear.
            const bool isAlpha = recipe.alpha && sample == recipe.samples - 1;
            if (recipe.sampleFormat == 3 && bytes == 4) {
                const float value =
                    isAlpha ? (x < recipe.width / 2 ? 0.0F : 1.0F) : float((x + y) % 100) / 100.0F;
                quint32 bits = 0;
                // The float's bits are copied, not converted, so that littleEndian can write them
                // out as an integer.
                std::memcpy(&bits, &value, sizeof bits);
                row += littleEndian(bits, 4);
                continue;
            }
            // Dividing full by 255 stretches a shade of 0 to 255 over the sample's whole range:
            // the factor is 1 at 8 bits and 257 at 16, where 255 becomes 65535. Colour samples of
            // one pixel are equal, so the picture is grey.
            const quint64 full = bytes >= 4 ? 0xFFFF'FFFFu : (quint64(1) << (8 * bytes)) - 1;
            const quint64 value = isAlpha ? (x < recipe.width / 2 ? 0 : full)
                                          : quint64((x * 7 + y * 3) % 256) * (full / 255);
            row += littleEndian(quint32(value), bytes);
        }
    }
    return row;
}

} // namespace

QByteArray tiffOf(const TiffRecipe& recipe) {
    constexpr quint32 kShort = 3;
    constexpr quint32 kLong = 4;
    // Rounds up, so that rows left over get a shorter strip: 10 rows at 4 a strip give 3 strips,
    // the last of 2 rows. A rowsPerStrip of 0 would divide by zero.
    const int strips = (recipe.height + recipe.rowsPerStrip - 1) / recipe.rowsPerStrip;
    QByteArray data;
    QList<quint32> offsets;
    QList<quint32> counts;
    QByteArray shared;
    // All strips point at one compressed strip of zeros, so each further strip adds just 8 bytes
    // of offset and count to the file however many pixels it unpacks to. The stream holds
    // rowsPerStrip rows even where the last strip needs fewer.
    if (recipe.deflate) {
        const QByteArray zeros(qsizetype(recipe.rowsPerStrip) * tiffRow(recipe, 0).size(), '\0');
        shared = qCompress(zeros, 9).mid(4);
    }
    for (int strip = 0; strip < strips; ++strip) {
        if (recipe.deflate) {
            offsets.append(0);
            counts.append(quint32(shared.size()));
            continue;
        }
        // Counted from the start of the pixel data; the file position is added when the directory
        // is written.
        offsets.append(quint32(data.size()));
        const int rows = std::min(recipe.rowsPerStrip, recipe.height - strip * recipe.rowsPerStrip);
        for (int y = 0; y < rows; ++y) {
            data += tiffRow(recipe, strip * recipe.rowsPerStrip + y);
        }
        counts.append(quint32(data.size()) - offsets.back());
    }
    if (recipe.deflate) {
        data = shared;
    }
    struct Entry {
        quint32 tag;
        quint32 type;
        QList<quint32> values;
    };
    QList<quint32> bits(recipe.samples, quint32(recipe.bitsPerSample));
    QList<quint32> formats(recipe.samples, quint32(recipe.sampleFormat));
    QList<Entry> entries = {
        {256, kLong, {quint32(recipe.width)}},
        {257, kLong, {quint32(recipe.height)}},
        {258, kShort, bits},
        {259, kShort, {recipe.deflate ? 8u : 1u}},
        {262, kShort, {quint32(recipe.photometric)}},
        {273, kLong, offsets},
        {277, kShort, {quint32(recipe.samples)}},
        {278, kLong, {quint32(recipe.rowsPerStrip)}},
        {279, kLong, counts},
        {284, kShort, {1}},
    };
    // TIFF wants its entries in ascending order of tag, so 338 must be added before 339.
    if (recipe.alpha) {
        entries.append({338, kShort, {2}});
    }
    entries.append({339, kShort, formats});
    // The header, the directory, the values that do not fit in it, then the pixel data, so
    // that a file cut short loses pixel data only.
    const auto packedBytes = [](const Entry& entry) {
        return qsizetype(entry.values.size()) * (entry.type == kShort ? 2 : 4);
    };
    // Positions must be known before the directory is written, because it holds them. Three
    // samples without alpha in one strip give 11 entries, so the values start at 146; bits and
    // formats take 6 bytes each there, and the pixels start at 158.
    const quint32 valuesAt = 8 + 2 + quint32(entries.size()) * 12 + 4;
    quint32 dataAt = valuesAt;
    for (const Entry& entry : entries) {
        dataAt += packedBytes(entry) > 4 ? quint32(packedBytes(entry)) : 0;
    }
    QByteArray directory = littleEndian(quint32(entries.size()), 2);
    QByteArray values;
    for (const Entry& entry : entries) {
        QByteArray packed;
        for (const quint32 value : entry.values) {
            packed += littleEndian(entry.tag == 273 ? dataAt + value : value,
                                   entry.type == kShort ? 2 : 4);
        }
        directory += littleEndian(entry.tag, 2) + littleEndian(entry.type, 2) +
                     littleEndian(quint32(entry.values.size()), 4);
        if (packed.size() <= 4) {
            directory += packed + QByteArray(4 - packed.size(), '\0');
        } else {
            // The position is taken before the value is appended, so it points at the value's
            // first byte.
            directory += littleEndian(valuesAt + quint32(values.size()), 4);
            values += packed;
        }
    }
    directory += littleEndian(0, 4);
    return QByteArray("II*\0", 4) + littleEndian(8, 4) + directory + values + data;
}

// Lets libtiff write through a file name of its own while QTemporaryFile keeps its handle, whose
// position is still at the start when the bytes are read back. An empty array means that the file
// could not be opened or a tile not written. The temporary file goes when the function returns.
QByteArray tiledTiff(const TiledTiffRecipe& recipe) {
    QTemporaryFile file;
    if (!file.open()) {
        return {};
    }
    TIFF* tiff = TIFFOpen(QFile::encodeName(file.fileName()).constData(), "w");
    if (tiff == nullptr) {
        return {};
    }
    // TIFFSetField takes variable arguments and cannot convert them, so the casts supply the
    // widths that it reads for each tag.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(recipe.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(recipe.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(recipe.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(recipe.samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, std::uint16_t(recipe.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 std::uint16_t(recipe.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, recipe.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, recipe.orientation);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(recipe.tileSide));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(recipe.tileSide));
    if (recipe.alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
    }
    const int colours = 1 << recipe.bitsPerSample;
    std::vector<std::uint16_t> red(static_cast<std::size_t>(colours));
    std::vector<std::uint16_t> green(red.size());
    std::vector<std::uint16_t> blue(red.size(), 0x8000);
    if (recipe.photometric == PHOTOMETRIC_PALETTE) {
        for (int i = 0; i < colours; ++i) {
            // Red climbs as green falls, with blue fixed: at 4 bits a sample, index 1 gives red
            // 4369 and green 61166.
            red[std::size_t(i)] = std::uint16_t(i * 65535 / (colours - 1));
            green[std::size_t(i)] = std::uint16_t(65535 - red[std::size_t(i)]);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Separate planes need a pass for each sample, with one sample a pixel in every tile;
    // otherwise one pass stores all samples side by side.
    const int planes = recipe.planes ? recipe.samples : 1;
    const int stored = recipe.planes ? 1 : recipe.samples;
    const int full = colours - 1;
    const int side = recipe.tileSide;
    bool written = true;
    for (int plane = 0; plane < planes; ++plane) {
        for (int top = 0; top < recipe.height; top += side) {
            // Tiles at the right and bottom edges are written whole, even where they reach past
            // the picture: a width of 40 with tiles of 16 takes three across.
            for (int left = 0; left < recipe.width; left += side) {
                // Samples packed from the highest bit of each byte, rows starting on a byte.
                const int rowBits = side * stored * recipe.bitsPerSample;
                std::vector<std::uint8_t> tile(std::size_t(rowBits + 7) / 8 * std::size_t(side));
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        for (int s = 0; s < stored; ++s) {
                            // The value depends on the sample's place in the pixel, not on the
                            // layout, so both layouts hold the same picture.
                            const int sample = recipe.planes ? plane : s;
                            const bool isAlpha = recipe.alpha && sample == recipe.samples - 1;
                            const int value =
                                isAlpha ? (left + x < recipe.width / 2 ? 0 : full)
                                        : ((left + x) * 7 + (top + y) * 3 + sample * 85) % colours;
                            const int bit = y * ((rowBits + 7) / 8 * 8) +
                                            (x * stored + s) * recipe.bitsPerSample;
                            if (recipe.bitsPerSample == 16) {
                                const auto wide = std::uint16_t(value);
                                // libtiff takes 16-bit samples in the machine's own byte order, so
                                // no swap is made.
                                std::memcpy(tile.data() + bit / 8, &wide, 2);
                            } else {
                                // At 4 bits a sample, the first sample is shifted by 4 into the
                                // high half of the byte and the second by 0 into the low half.
                                // This needs a sample size that divides 8, and relies on the tile
                                // starting as zeros.
                                const int shift = 8 - recipe.bitsPerSample - bit % 8;
                                tile[std::size_t(bit / 8)] |= std::uint8_t(value << shift);
                            }
                        }
                    }
                }
                // After one failure no further tile is written, and the result stays false.
                written =
                    written && TIFFWriteTile(tiff, tile.data(), std::uint32_t(left),
                                             std::uint32_t(top), 0, std::uint16_t(plane)) >= 0;
            }
        }
    }
    // Closing writes out the directory, so it must come before the file is read.
    TIFFClose(tiff);
    return written ? file.readAll() : QByteArray();
}

QByteArray animatedWebP(int width, int height) {
    // The frame's VP8L chunk, of a simple file's.
    const QByteArray frame = webpOfOneColour(16, 16).mid(12);
    const auto chunk = [](const char* tag, const QByteArray& data) {
        return QByteArray(tag, 4) + littleEndian(quint32(data.size()), 4) + data +
               (data.size() % 2 != 0 ? QByteArray(1, '\0') : QByteArray());
    };
    // Animated; the canvas's sides less one, in 24 bits each.
    const QByteArray extended = QByteArray("\x02\0\0\0", 4) + littleEndian(quint32(width - 1), 3) +
                                littleEndian(quint32(height - 1), 3);
    // A background colour and a loop count of 0: for ever.
    const QByteArray animation = littleEndian(0xFFFF'FFFFu, 4) + littleEndian(0, 2);
    // At 0, 0, the frame's sides less one, 100 ms, no blending.
    const QByteArray placed = littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(15, 3) +
                              littleEndian(15, 3) + littleEndian(100, 3) + QByteArray(1, '\0') +
                              frame;
    const QByteArray body = "WEBP" + chunk("VP8X", extended) + chunk("ANIM", animation) +
                            chunk("ANMF", placed) + chunk("ANMF", placed);
    return "RIFF" + littleEndian(quint32(body.size()), 4) + body;
}

QByteArray baselineJpeg(int width, int height) {
    return fromBytes(craftJpeg(sized(width, height)));
}

QByteArray progressiveJpeg(int width, int height) {
    return fromBytes(craftJpeg(sized(width, height, 0xC2)));
}

// Progressive JPEG keeps DC apart from AC and allows one component in each AC scan, hence the
// three kinds of scan here. For 100, it adds 1 + 97 + 2. At least 4 must be asked for, or
// component 1 gets no AC scan.
QByteArray jpegOfEmptyScans(int width, int height, int scans) {
    JpegRecipe recipe = sized(width, height, 0xC2);
    recipe.scans.push_back({{1, 2, 3}, 0, 0});
    // Every component's AC coefficients are coded, so that only the number of scans is wrong.
    for (int i = 3; i < scans; ++i) {
        recipe.scans.push_back({{1}, 1, 63});
    }
    recipe.scans.push_back({{2}, 1, 63});
    recipe.scans.push_back({{3}, 1, 63});
    recipe.scanDataBytes = 0;
    return fromBytes(craftJpeg(recipe));
}

QByteArray arithmeticJpegHeader(int width, int height) {
    JpegRecipe recipe = sized(width, height, 0xC9);
    recipe.scanDataBytes = 0;
    return fromBytes(craftJpeg(recipe));
}

// The count of data bytes is independent of the sides, so the data can end long before the picture
// does. It must not be negative, as the cast would make it huge.
QByteArray starvedJpeg(int width, int height, qsizetype dataBytes) {
    JpegRecipe recipe = sized(width, height);
    recipe.scanDataBytes = std::size_t(dataBytes);
    return fromBytes(craftJpeg(recipe));
}

GifRecipe noisyGif(int width, int height) {
    GifRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colourBits = 8;
    return recipe;
}

// The sides go into the recipe apart from the number of pixels coded, so the two need not agree. A
// negative count would turn huge in the cast.
QByteArray gifCodingPart(int width, int height, qint64 codedPixels) {
    GifRecipe recipe = noisyGif(width, height);
    recipe.codedPixels = std::size_t(codedPixels);
    return fromBytes(craftGif(recipe));
}

QByteArray interlacedGifDeferringClear(int width, int height) {
    GifRecipe recipe = noisyGif(width, height);
    recipe.interlaced = true;
    recipe.fullTable = FullTable::Defer;
    return fromBytes(craftGif(recipe));
}

QByteArray bitFieldsBmp(int width, int height, quint32 headerBytes) {
    return fromBytes(craftBitFieldsBmp(width, height, headerBytes));
}

// The number of coded rows is passed apart from the height, so the data can cover less than the
// stated picture.
QByteArray rleBmpOfRows(int width, int height, int rows) {
    RleBmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.rowsCoded = rows;
    recipe.sizeField = false;
    return fromBytes(craftRleBmp(recipe));
}

QByteArray jpegOfFirstComponentOnly(int width, int height) {
    JpegRecipe recipe = sized(width, height);
    recipe.components = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}};
    // Assigned rather than appended, so this one scan replaces any default. It covers component 1
    // in full, while the frame still states three.
    recipe.scans = {{{1}, 0, 63}};
    return fromBytes(craftJpeg(recipe));
}

// The picture must encode to more scans than are asked for, as the cut falls at the start of the
// scan after the last one kept.
QByteArray progressiveJpegOfScans(const QImage& picture, int scans) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(picture);
    const QByteArray jpeg = buffer.data();
    // In image data FF is always followed by 00: FF DA starts a scan wherever it shows.
    qsizetype at = -1;
    // Runs once more than the scans to keep: for 2 it stops at the third FF DA, and for 0 at the
    // first, leaving headers alone. Searching from at + 1 steps past the marker just found.
    for (int scan = 0; scan <= scans; ++scan) {
        at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 1);
    }
    // An end marker closes the shortened file, so it finishes as a complete JPEG would, with the
    // later refinements absent.
    return jpeg.left(at) + QByteArray("\xFF\xD9", 2);
}

} // namespace orvik::test
