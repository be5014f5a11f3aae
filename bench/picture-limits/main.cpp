// Benchmark of the limits of Picture › Load: for every row of the limits table
// (docs/picture-decoder.md, "Limits of a picture"), the candidate worst shapes a file of it may
// have (strips and tiles, planes, interlace, arithmetic coding with several scans, passes of
// successive approximation, alpha, 16-bit samples, an icon's PNG), each made at run time at the
// most the budget allows it, and loaded as the window loads it (PictureLoader, the decoder
// process under its limits and its deadline, started beforehand as the open-file dialog starts
// it) at the panel's size and twice it. Beside each: the format's own tool on the same file in
// the same rounds, the decoder's peak memory, and at the end the slowest file of each row with
// the machine's load.
//
// orvik-bench-picture-limits [RUNS]  (default 3). ORVIK_BENCH_FILES names a folder that keeps
// the files between runs (they take minutes to write); by default they go when it ends.
// ORVIK_BENCH_ROWS picks rows by their file's name (a regular expression).
#include "BenchPictures.h"
#include "JpegLayout.h"
#include "LargestIcoImage.h"
#include "LimitFiles.h"
#include "PictureBudget.h"
#include "PictureLoader.h"
#include "TiffDirectory.h"
#include "TiffWriter.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

using namespace orvik;
using namespace orvik::checks;

namespace {

const QSize kPanel(152, 224);
constexpr int kWidth = 8000; // of every picture that has no other reason for its shape
constexpr int kPrepareMs = 300;
// Grain enough for a JPEG's image data to reach its data limit at a fine quality.
constexpr int kJpegGrain = 40;

struct Row {
    QString limit; // the row of the limits table, as docs/picture-decoder.md words it
    QString name;  // the file's name, which says what it is
    std::function<bool(const QString&)> write;
};

// The largest picture of at most `pixels`, kWidth wide.
QSize sizeFor(std::int64_t pixels, int width = kWidth) {
    return {width, static_cast<int>(pixels / width)};
}

QImage photo(QSize size, QImage::Format format, int grain = 10) {
    return photoImage(size.width(), size.height(), format, grain);
}

// Grain of +/- `noise` in each colour channel apart, on top of the photo's own, for files that
// must hold as much data as the file limit allows.
QImage noisier(QImage image, int noise) {
    if (noise <= 0) {
        return image;
    }
    std::uint32_t state = 88172645u;
    auto next = [&state, noise] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % std::uint32_t(2 * noise + 1)) - noise;
    };
    auto add = [](int value, int delta, int top) { return std::clamp(value + delta, 0, top); };
    const int depth = image.depth();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (depth == 8) {
                std::uint8_t& grey = image.scanLine(y)[x];
                grey = std::uint8_t(add(grey, next(), 255));
            } else if (depth == 16) {
                quint16& grey = reinterpret_cast<quint16*>(image.scanLine(y))[x];
                grey = quint16(add(grey, next() * 257, 65535));
            } else if (depth == 64) {
                QRgba64& pixel = reinterpret_cast<QRgba64*>(image.scanLine(y))[x];
                pixel.setRed(quint16(add(pixel.red(), next() * 257, 65535)));
                pixel.setGreen(quint16(add(pixel.green(), next() * 257, 65535)));
                pixel.setBlue(quint16(add(pixel.blue(), next() * 257, 65535)));
            } else if (depth == 32) {
                QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
                pixel = qRgba(add(qRed(pixel), next(), 255), add(qGreen(pixel), next(), 255),
                              add(qBlue(pixel), next(), 255), qAlpha(pixel));
            }
        }
    }
    return image;
}

using Writer = std::function<bool(const QString&, QSize, int)>;

// The slowest file of at most `pixels` pixels within the file limit: with as much added grain as
// a sixteenth of the picture shows to fit (`tuneNoise`), then as many pixels as fit.
std::function<bool(const QString&)> fitted(std::int64_t pixels, int width, const Writer& write,
                                           bool tuneNoise = true) {
    return [=](const QString& path) {
        int noise = 0;
        for (int level : {48, 24, 12, 6, 3, 1}) {
            if (!tuneNoise) {
                break;
            }
            const QSize sample = sizeFor(pixels / 16, width);
            if (!write(path, sample, level)) {
                return false;
            }
            const double perPixel =
                double(QFileInfo(path).size()) / (double(sample.width()) * sample.height());
            if (perPixel * double(pixels) <= 0.95 * double(kPictureFileBytes)) {
                noise = level;
                break;
            }
        }
        std::int64_t fit = pixels;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!write(path, sizeFor(fit, width), noise)) {
                return false;
            }
            const qint64 bytes = QFileInfo(path).size();
            if (bytes <= kPictureFileBytes) {
                return true;
            }
            fit = static_cast<std::int64_t>(double(fit) * 0.98 * double(kPictureFileBytes) /
                                            double(bytes));
        }
        return false;
    };
}

bool writeWith(const QString& path, const QImage& image, const char* format, int quality = -1) {
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    return writer.write(image);
}

// A scan script: the DC of every component in two passes, then for each component its 63 AC
// coefficients in bands one coefficient wide up to `singles`, the rest in one band, each band
// in `passes` passes of successive approximation.
std::vector<JpegScan> scanScript(int components, const std::vector<int>& singles,
                                 const std::vector<int>& passes) {
    std::vector<int> all(static_cast<std::size_t>(components));
    std::iota(all.begin(), all.end(), 0);
    std::vector<JpegScan> script{{all, 0, 0, 0, 1}, {all, 0, 0, 1, 0}};
    for (int c = 0; c < components; ++c) {
        std::vector<std::pair<int, int>> bands;
        for (int k = 1; k <= singles[std::size_t(c)]; ++k) {
            bands.emplace_back(k, k);
        }
        if (singles[std::size_t(c)] < 63) {
            bands.emplace_back(singles[std::size_t(c)] + 1, 63);
        }
        const int bandPasses = passes[std::size_t(c)];
        for (auto [from, to] : bands) {
            for (int pass = bandPasses - 1; pass >= 0; --pass) {
                const int high = pass == bandPasses - 1 ? 0 : pass + 1;
                script.push_back({{c}, from, to, high, pass});
            }
        }
    }
    return script;
}

std::optional<JpegLayout> layoutOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return readJpegLayout(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    std::size_t(bytes.size())));
}

// The most pixels, `width` wide, that the budget lets a picture of this shape have: `shape`
// fills a header for a picture of the size it is given.
std::int64_t allowedPixels(const std::function<PictureHeader(QSize)>& shape, int width) {
    std::int64_t low = 0;
    std::int64_t high = 200'000'000 / width;
    while (low < high) {
        const std::int64_t rows = (low + high + 1) / 2;
        if (judgeBudget(shape({width, static_cast<int>(rows)})).outcome == Outcome::Decoded) {
            low = rows;
        } else {
            high = rows - 1;
        }
    }
    return low * width;
}

PictureHeader jpegHeader(const JpegLayout& layout) {
    PictureHeader header;
    header.format = PictureFormat::Jpeg;
    header.width = layout.width;
    header.height = layout.height;
    header.jpeg = layout;
    return header;
}

// The finest quality whose file the budget allows: with the grain of kJpegGrain, as close to
// its data limit as a step of quality comes (the data grows with the quality).
bool writeJpegWithin(const QString& path, const QImage& image, bool fullColour, bool arithmetic,
                     const std::vector<JpegScan>& scans) {
    const auto fits = [&](int quality) {
        if (!writeJpegScans(path, image, quality, fullColour, arithmetic, scans)) {
            return false;
        }
        const std::optional<JpegLayout> layout = layoutOf(path);
        return layout && judgeBudget(jpegHeader(*layout)).outcome == Outcome::Decoded &&
               QFileInfo(path).size() <= kPictureFileBytes;
    };
    int low = 20; // the finest quality known to fit, once one is
    int high = 98;
    if (!fits(low)) {
        return false;
    }
    while (low < high) {
        const int quality = (low + high + 1) / 2;
        if (fits(quality)) {
            low = quality;
        } else {
            high = quality - 1;
        }
    }
    return fits(low);
}

// The pixels of a JPEG of this coding and scans that the budget allows with as little data as
// a picture has: the writer then trades quality for the data the budget leaves.
std::int64_t jpegPixels(double samplesPerPixel, int scans, bool arithmetic, int width,
                        double bytesPerSample) {
    return allowedPixels(
        [=](QSize size) {
            JpegLayout layout;
            layout.width = size.width();
            layout.height = size.height();
            layout.precision = 8;
            layout.components = samplesPerPixel > 1 ? 3 : 1;
            layout.scans = scans;
            layout.progressive = scans > 1;
            layout.arithmetic = arithmetic;
            layout.samplesPerPixel = samplesPerPixel;
            layout.scanBytes = static_cast<std::int64_t>(double(size.width()) * size.height() *
                                                         samplesPerPixel * bytesPerSample);
            return jpegHeader(layout);
        },
        width);
}

struct JpegRow {
    const char* limit;
    const char* name;
    double samplesPerPixel; // 1 grey, 1.5 for 4:2:0, 3 for 4:4:4
    bool arithmetic;
    // For pictures in several scans, the bands of coefficients of one wide per component and
    // the passes of successive approximation of each band (scanScript()).
    std::vector<int> singles;
    std::vector<int> passes;
    int width = kWidth;
    // Grain added to the photo's, so that every scan carries as much data as it can.
    int noise = 0;
};

int scansOf(const JpegRow& row) {
    if (row.singles.empty()) {
        return 1;
    }
    int scans = 2;
    for (std::size_t c = 0; c < row.singles.size(); ++c) {
        scans += (row.singles[c] + (row.singles[c] < 63 ? 1 : 0)) * row.passes[c];
    }
    return scans;
}

Row jpegRow(const JpegRow& jpeg) {
    const int scans = scansOf(jpeg);
    const std::int64_t pixels = jpegPixels(jpeg.samplesPerPixel, scans, jpeg.arithmetic, jpeg.width,
                                           jpeg.noise > 0 ? 0.6 : 0.125);
    const QString name = QStringLiteral("%1-%2mp-%3-scans.jpg")
                             .arg(QLatin1String(jpeg.name))
                             .arg(pixels / 1'000'000)
                             .arg(scans);
    return {QString::fromLatin1(jpeg.limit), name, [=](const QString& path) {
                const bool grey = jpeg.samplesPerPixel == 1;
                const QImage image = noisier(
                    photo(sizeFor(pixels, jpeg.width),
                          grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32, kJpegGrain),
                    jpeg.noise);
                const int components = grey ? 1 : 3;
                return writeJpegWithin(path, image, jpeg.samplesPerPixel == 3, jpeg.arithmetic,
                                       jpeg.singles.empty()
                                           ? std::vector<JpegScan>{}
                                           : scanScript(components, jpeg.singles, jpeg.passes));
            }};
}

// A header of a picture decoded whole, as the decoder makes it for a picture of this format,
// decoded into `decoded` with `peak` bytes a pixel at the most.
PictureHeader wholeHeader(PictureFormat format, QSize size, int peak, bool deep) {
    PictureHeader header;
    header.format = format;
    header.width = size.width();
    header.height = size.height();
    header.peakBytesPerPixel = peak;
    header.deepColour = deep;
    return header;
}

struct PngRow {
    const char* name;
    QImage::Format format;
    int peak;
    bool interlaced;
};

PngHeader pngHeaderFor(QSize size, QImage::Format format, bool interlaced) {
    PngHeader png;
    png.width = std::uint32_t(size.width());
    png.height = std::uint32_t(size.height());
    const bool deep = format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
                      format == QImage::Format_Grayscale16;
    png.bitDepth = deep ? 16 : 8;
    png.colourType = format == QImage::Format_Grayscale16                                   ? 0
                     : (format == QImage::Format_ARGB32 || format == QImage::Format_RGBA64) ? 6
                                                                                            : 2;
    png.interlaced = interlaced;
    return png;
}

std::int64_t pngPixels(const PngRow& row, PictureFormat format, int width) {
    return allowedPixels(
        [&](QSize size) {
            PictureHeader header = wholeHeader(format, size, row.peak,
                                               pngHeaderFor(size, row.format, false).bitDepth > 8);
            header.png = pngHeaderFor(size, row.format, row.interlaced);
            return header;
        },
        width);
}

bool writePngRow(const QString& path, const QImage& image, bool interlaced) {
    // Qt's writer writes a plain PNG of any format; the PNG library an interlaced one.
    return interlaced ? writePng(path, image, true) : writeWith(path, image, "png");
}

struct TiffRow {
    const char* name;
    TiffCoding coding;
    QImage::Format format = QImage::Format_RGB32;
};

// The pixels a TIFF of this coding may have, as Qt's reader decodes it: 8-bit colour with or
// without alpha, or 16-bit colour with alpha, in strips or tiles, in planes or not.
std::int64_t tiffPixels(const TiffCoding& coding, QImage::Format format, int width) {
    const bool deep = format == QImage::Format_RGBA64;
    // The decoded pixel, the reader's strip buffer, and for alpha the premultiplied copy.
    const int peak = deep ? 17 : format == QImage::Format_ARGB32 ? 9 : 5;
    return allowedPixels(
        [&](QSize size) {
            PictureHeader header = wholeHeader(PictureFormat::Tiff, size, peak, deep);
            TiffDirectory directory;
            directory.width = std::uint32_t(size.width());
            directory.height = std::uint32_t(size.height());
            directory.compression = coding.compression;
            directory.predictor = coding.predictor;
            directory.samplesPerPixel = format == QImage::Format_RGB32 ? 3 : 4;
            directory.bitsPerSample = deep ? 16 : 8;
            directory.planarConfig = coding.planar ? 2 : 1;
            const std::uint64_t planes = coding.planar ? directory.samplesPerPixel : 1;
            if (coding.tileSide > 0) {
                const auto across =
                    std::uint64_t((size.width() + coding.tileSide - 1) / coding.tileSide);
                const auto down =
                    std::uint64_t((size.height() + coding.tileSide - 1) / coding.tileSide);
                directory.tiles = across * down * planes;
            } else {
                directory.strips =
                    std::uint64_t((size.height() + coding.rowsPerStrip - 1) / coding.rowsPerStrip) *
                    planes;
            }
            header.tiff = directory;
            return header;
        },
        width);
}

QString tiffName(const char* name) {
    return QStringLiteral("tiff-%1.tif")
        .arg(QString::fromLatin1(name)
                 .toLower()
                 .remove(QLatin1Char(','))
                 .replace(QLatin1Char(' '), QLatin1Char('-')));
}

constexpr std::uint16_t kPredictor = tiff::kHorizontalPredictor;
constexpr std::uint16_t kPlain = tiff::kNoPredictor;

// Every compression in strips, the bench's usual shape; then the shapes that cost more for the
// same pixels: tiles of the smallest side TIFF allows, each sample in a plane of its own, alpha
// and 16-bit samples.
const std::vector<TiffRow>& tiffRows() {
    static const std::vector<TiffRow> rows{
        {"none", {tiff::kNone, kPlain}},
        {"PackBits", {tiff::kPackBits, kPlain}},
        {"LZW", {tiff::kLzw, kPlain}},
        {"LZW, predictor", {tiff::kLzw, kPredictor}},
        {"Deflate", {tiff::kAdobeDeflate, kPlain}},
        {"Deflate, predictor", {tiff::kAdobeDeflate, kPredictor}},
        {"LZMA", {tiff::kLzma, kPlain}},
        {"LZMA, predictor", {tiff::kLzma, kPredictor}},
        {"ZSTD", {tiff::kZstd, kPlain}},
        {"ZSTD, predictor", {tiff::kZstd, kPredictor}},
        {"PixarLog", {tiff::kPixarLog, kPlain}},
        {"JPEG", {tiff::kJpeg, kPlain}},
        {"WebP", {tiff::kWebP, kPlain}},
        {"LERC", {tiff::kLerc, kPlain}},
        {"none, tiles 16", {tiff::kNone, kPlain, 16, 16}},
        {"none, planar, tiles 16", {tiff::kNone, kPlain, 16, 16, true}},
        {"LZW, predictor, tiles 16", {tiff::kLzw, kPredictor, 16, 16}},
        {"Deflate, predictor, planar, tiles 16", {tiff::kAdobeDeflate, kPredictor, 16, 16, true}},
        {"Deflate, predictor, planar", {tiff::kAdobeDeflate, kPredictor, 16, 0, true}},
        {"ZSTD, tiles 16", {tiff::kZstd, kPlain, 16, 16}},
        {"JPEG, tiles 16", {tiff::kJpeg, kPlain, 16, 16}},
        {"LZMA, predictor, tiles 16", {tiff::kLzma, kPredictor, 16, 16}},
        {"WebP, tiles 16", {tiff::kWebP, kPlain, 16, 16}},
        {"WebP lossless, alpha, tiles 16",
         {tiff::kWebP, kPlain, 16, 16, false, true},
         QImage::Format_ARGB32},
        {"WebP lossless, alpha", {tiff::kWebP, kPlain, 16, 0, false, true}, QImage::Format_ARGB32},
        {"LZMA, predictor, alpha", {tiff::kLzma, kPredictor}, QImage::Format_ARGB32},
        {"Deflate, predictor, 16-bit alpha",
         {tiff::kAdobeDeflate, kPredictor},
         QImage::Format_RGBA64},
        {"Deflate, predictor, 16-bit alpha, tiles 16",
         {tiff::kAdobeDeflate, kPredictor, 16, 16},
         QImage::Format_RGBA64},
        {"ZSTD, 16-bit alpha", {tiff::kZstd, kPlain}, QImage::Format_RGBA64},
    };
    return rows;
}

// The limits table's row of a TIFF coding: the compression's own, or the shapes' row.
QString tiffLimit(const TiffRow& row) {
    if (row.coding.tileSide > 0 || row.coding.planar) {
        return QStringLiteral("TIFF, tiles or planes");
    }
    switch (row.coding.compression) {
    case tiff::kLzma:
        return QStringLiteral("TIFF, LZMA");
    case tiff::kWebP:
        return QStringLiteral("TIFF, WebP");
    default:
        return QStringLiteral("TIFF, other");
    }
}

std::vector<Row> rows() {
    std::vector<Row> all;
    const QSize sequential = sizeFor(budget::kSequentialJpegPixels, 16000);
    all.push_back({"JPEG, Huffman, one scan", "sequential-160mp.jpg",
                   fitted(budget::kSequentialJpegPixels, sequential.width(),
                          [](const QString& path, QSize size, int noise) {
                              return writeWith(path,
                                               noisier(photo(size, QImage::Format_RGB32), noise),
                                               "jpeg", 90);
                          })});
    // Every coding the JPEG library reads, at the most pixels and data the budget allows: one
    // scan and several, arithmetic coding alone and with several scans, bands one coefficient
    // wide and passes of successive approximation, grey and colour of each sampling.
    const std::vector<JpegRow> jpegs{
        {"JPEG, arithmetic", "arithmetic-420", 1.5, true, {}, {}},
        {"JPEG, arithmetic", "arithmetic-444", 3, true, {}, {}},
        {"JPEG, arithmetic", "arithmetic-grey", 1, true, {}, {}},
        {"JPEG, arithmetic", "arithmetic-progressive-grey", 1, true, {5}, {10}},
        {"JPEG, arithmetic", "arithmetic-progressive-420", 1.5, true, {9, 3, 3}, {2, 2, 2}},
        {"JPEG, progressive", "progressive-420", 1.5, false, {39, 7, 7}, {1, 1, 1}},
        {"JPEG, progressive", "progressive-444-approximation", 3, false, {19, 19, 19}, {2, 2, 2}},
        {"JPEG, progressive", "progressive-444-100-scans", 3, false, {63, 16, 17}, {1, 1, 1}, 5000},
        {"JPEG, progressive", "progressive-444-500-scans", 3, false, {60, 63, 63}, {3, 3, 2}, 2000},
        {"JPEG, progressive", "progressive-grey", 1, false, {36}, {1}},
        {"JPEG, progressive", "progressive-grey-approximation", 1, false, {63}, {4}},
        // The same with as much data as each scan holds.
        {"JPEG, arithmetic", "arithmetic-progressive-grey-noise", 1, true, {5}, {10}, kWidth, 48},
        {"JPEG, arithmetic", "arithmetic-420-noise", 1.5, true, {}, {}, kWidth, 48},
        {"JPEG, progressive",
         "progressive-444-500-scans-noise",
         3,
         false,
         {60, 63, 63},
         {3, 3, 2},
         2000,
         48},
        {"JPEG, progressive",
         "progressive-444-approximation-noise",
         3,
         false,
         {19, 19, 19},
         {2, 2, 2},
         kWidth,
         48},
        {"JPEG, progressive", "progressive-grey-noise", 1, false, {36}, {1}, kWidth, 48},
        {"JPEG, progressive",
         "progressive-420-noise",
         1.5,
         false,
         {39, 7, 7},
         {1, 1, 1},
         kWidth,
         48},
    };
    for (const JpegRow& jpeg : jpegs) {
        all.push_back(jpegRow(jpeg));
    }
    for (const PngRow& png :
         {PngRow{"png-8bit", QImage::Format_RGB32, 4, false},
          PngRow{"png-8bit-alpha", QImage::Format_ARGB32, 8, false},
          PngRow{"png-16bit", QImage::Format_RGBX64, 16, false},
          PngRow{"png-16bit-grey", QImage::Format_Grayscale16, 18, false},
          PngRow{"png-16bit-alpha", QImage::Format_RGBA64, 24, false},
          PngRow{"png-8bit-interlaced", QImage::Format_RGB32, 4, true},
          PngRow{"png-8bit-alpha-interlaced", QImage::Format_ARGB32, 8, true},
          PngRow{"png-16bit-alpha-interlaced", QImage::Format_RGBA64, 24, true}}) {
        all.push_back({"PNG", QString::fromLatin1(png.name) + ".png",
                       fitted(pngPixels(png, PictureFormat::Png, 4096), 4096,
                              [png](const QString& path, QSize size, int noise) {
                                  return writePngRow(path, noisier(photo(size, png.format), noise),
                                                     png.interlaced);
                              })});
    }
    // GIF's and WebP's readers decode 32 bits a pixel with alpha: 8 bytes a pixel at the peak.
    const std::int64_t gifPixels = allowedPixels(
        [](QSize size) { return wholeHeader(PictureFormat::Gif, size, 8, false); }, kWidth);
    all.push_back({"GIF", "gif-literal-codes.gif", [=](const QString& path) {
                       return writeLiteralGif(path,
                                              photo(sizeFor(gifPixels), QImage::Format_RGB32));
                   }});
    const std::int64_t bmpPixels = allowedPixels(
        [](QSize size) { return wholeHeader(PictureFormat::Bmp, size, 4, false); }, kWidth);
    all.push_back({"BMP", "bmp-8bit.bmp", [=](const QString& path) {
                       return writePaletteBmp(path,
                                              photo(sizeFor(bmpPixels), QImage::Format_RGB32));
                   }});
    // 24 bits a pixel: the file limit comes first.
    all.push_back({"BMP", "bmp-24bit-22mp.bmp", [](const QString& path) {
                       return writeWith(path, photo({5456, 4096}, QImage::Format_RGB888), "bmp");
                   }});
    const std::int64_t webpPixels = allowedPixels(
        [](QSize size) { return wholeHeader(PictureFormat::WebP, size, 8, false); }, kWidth);
    struct WebPRow {
        const char* name;
        int quality; // 100: lossless
        QImage::Format format;
    };
    for (const WebPRow& webp : {WebPRow{"webp-lossy.webp", 90, QImage::Format_RGB32},
                                WebPRow{"webp-lossless.webp", 100, QImage::Format_RGB32},
                                WebPRow{"webp-lossless-alpha.webp", 100, QImage::Format_ARGB32}}) {
        all.push_back(
            {"WebP", webp.name,
             fitted(webpPixels, kWidth, [webp](const QString& path, QSize size, int noise) {
                 return writeWith(path, noisier(photo(size, webp.format), noise), "webp",
                                  webp.quality);
             })});
    }
    // An icon's PNG under PNG's own rules: with alpha, 16-bit with alpha, interlaced.
    for (const PngRow& png :
         {PngRow{"ico-png-8bit-alpha", QImage::Format_ARGB32, 8, false},
          PngRow{"ico-png-16bit-alpha", QImage::Format_RGBA64, 24, false},
          PngRow{"ico-png-8bit-alpha-interlaced", QImage::Format_ARGB32, 8, true}}) {
        const std::int64_t pixels = pngPixels(png, PictureFormat::Ico, 4096);
        all.push_back({"ICO", QString::fromLatin1(png.name) + ".ico",
                       fitted(pixels, 4096, [png](const QString& path, QSize size, int noise) {
                           const QByteArray bytes =
                               pngBytes(noisier(photo(size, png.format), noise), png.interlaced);
                           return !bytes.isEmpty() && writePngIcon(path, bytes, 32);
                       })});
    }
    for (const TiffRow& tiff : tiffRows()) {
        const std::int64_t pixels = tiffPixels(tiff.coding, tiff.format, kWidth);
        all.push_back({tiffLimit(tiff), tiffName(tiff.name),
                       fitted(pixels, kWidth, [tiff](const QString& path, QSize size, int noise) {
                           return writeTiff(path, noisier(photo(size, tiff.format), noise),
                                            tiff.coding);
                       })});
    }
    return all;
}

double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// The peak resident memory of the decoder, in MiB: the largest VmHWM of this process's
// children while the load runs (the decoder is the only child then).
double childrenPeakMiB() {
    double peak = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& pid : children.readAll().split(' ')) {
            QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pid.trimmed())));
            if (pid.trimmed().isEmpty() || !status.open(QIODevice::ReadOnly)) {
                continue;
            }
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:")) {
                    peak =
                        std::max(peak, line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024);
                }
            }
        }
    }
    return peak;
}

struct Load {
    double ms = 0;
    double peakMiB = 0;
    PictureLoad result;
};

Load loadOnce(PictureLoader& loader, const QString& path, QSize panel) {
    loader.prepare();
    QEventLoop ready;
    QTimer::singleShot(kPrepareMs, &ready, &QEventLoop::quit);
    ready.exec();
    Load load;
    QEventLoop done;
    const QMetaObject::Connection connection =
        QObject::connect(&loader, &PictureLoader::finished, &done, [&](const PictureLoad& result) {
            load.result = result;
            done.quit();
        });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &done,
                     [&load] { load.peakMiB = std::max(load.peakMiB, childrenPeakMiB()); });
    watch.start(2);
    QElapsedTimer clock;
    clock.start();
    loader.load(path, panel);
    done.exec();
    load.ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return load;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double runMs(const QString& program, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e6;
}

// The format's own library tool on the same file, run in the same rounds: djpeg, tiffcp or
// dwebp, each reading the whole picture; nothing for the other formats.
std::function<double()> referenceFor(const QString& path, const QString& scratch) {
    const auto tool = [](const char* name) {
        return QStandardPaths::findExecutable(QString::fromLatin1(name));
    };
    if (path.endsWith(QStringLiteral(".jpg")) && !tool("djpeg").isEmpty()) {
        return [=] {
            return runMs(tool("djpeg"), {"-scale", "1/8", "-outfile", "/dev/null", path});
        };
    }
    if (path.endsWith(QStringLiteral(".tif")) && !tool("tiffcp").isEmpty()) {
        return [=] { return runMs(tool("tiffcp"), {"-c", "none", path, scratch}); };
    }
    if (path.endsWith(QStringLiteral(".webp")) && !tool("dwebp").isEmpty()) {
        return [=] { return runMs(tool("dwebp"), {path, "-pam", "-o", "/dev/null"}); };
    }
    return {};
}

// The picture's size as the budget counts it: an icon's by its largest image's own header.
QSize pictureSize(const QString& path) {
    QFile file(path);
    if (path.endsWith(QStringLiteral(".ico")) && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const auto icon = largestIcoImage(std::span(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        return icon ? QSize(icon->width, icon->height) : QSize();
    }
    return QImageReader(path).size();
}

struct Slowest {
    QString file;
    double ms1 = 0;
    double ms2 = 0;
    double ratio = 0;
    double peakMiB = 0;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1) {
        std::fprintf(stderr, "usage: orvik-bench-picture-limits [RUNS]\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString kept = qEnvironmentVariable("ORVIK_BENCH_FILES");
    const QDir dir(kept.isEmpty() ? scratch.path() : kept);
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "picture-limits: cannot make %s\n", qPrintable(dir.path()));
        return 1;
    }

    // ORVIK_BENCH_ROWS, a regular expression, picks the rows by their file's name.
    std::vector<Row> table = rows();
    const QRegularExpression picked(qEnvironmentVariable("ORVIK_BENCH_ROWS", QStringLiteral(".")));
    std::erase_if(table, [&](const Row& row) { return !picked.match(row.name).hasMatch(); });
    if (table.empty()) {
        std::fprintf(stderr, "picture-limits: no row matches ORVIK_BENCH_ROWS\n");
        return 2;
    }
    for (const Row& row : table) {
        const QString path = dir.filePath(row.name);
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "picture-limits: writing %s\n", qPrintable(row.name));
        }
        if (!QFileInfo::exists(path) && !row.write(path)) {
            std::fprintf(stderr, "picture-limits: cannot write %s\n", qPrintable(row.name));
            QFile::remove(path);
            return 1;
        }
    }

    PictureLoader loader(&app);
    const QString copy = scratch.filePath(QStringLiteral("reference-copy.tif"));
    std::printf("picture-limits: the candidate worst files of each limit, loaded as the window "
                "loads them (decoder started beforehand) at the 1x and the 2x panel; median and "
                "worst of %d runs\n",
                runs);
    std::printf("  %-24s %-52s %6s %6s %7s %7s %7s %7s %6s %6s\n", "limit", "file", "MB", "MP",
                "1x ms", "worst", "2x ms", "worst", "x ref", "MiB");
    bool refused = false;
    std::vector<std::pair<QString, Slowest>> slowest;
    for (const Row& row : table) {
        const QString path = dir.filePath(row.name);
        const std::function<double()> reference = referenceFor(path, copy);
        std::vector<double> times[2];
        std::vector<double> references;
        double peak = 0;
        PictureLoad last;
        for (int run = -1; run < runs; ++run) {
            for (int scale = 1; scale <= 2; ++scale) {
                const Load one = loadOnce(loader, path, kPanel * scale);
                if (run >= 0) {
                    times[scale - 1].push_back(one.ms);
                }
                peak = std::max(peak, one.peakMiB);
                if (run < 0 || !one.result.ok()) {
                    last = one.result;
                }
            }
            if (run >= 0 && reference) {
                references.push_back(reference());
            }
        }
        const QSize pixels = pictureSize(path);
        const double ms1 = median(times[0]);
        const double ms2 = median(times[1]);
        const double ratio = references.empty() ? 0 : std::max(ms1, ms2) / median(references);
        std::printf("  %-24s %-52s %6.1f %6.1f %7.0f %7.0f %7.0f %7.0f %6s %6.0f%s%s\n",
                    qPrintable(row.limit), qPrintable(row.name),
                    double(QFileInfo(path).size()) / (1024 * 1024),
                    double(pixels.width()) * pixels.height() / 1e6, ms1,
                    *std::max_element(times[0].begin(), times[0].end()), ms2,
                    *std::max_element(times[1].begin(), times[1].end()),
                    ratio > 0 ? qPrintable(QString::number(ratio, 'f', 2)) : "-", peak,
                    last.ok() ? "" : "  NOT SHOWN: ", last.ok() ? "" : qPrintable(last.error));
        std::fflush(stdout);
        refused = refused || !last.ok();
        auto found = std::find_if(slowest.begin(), slowest.end(),
                                  [&](const auto& entry) { return entry.first == row.limit; });
        if (found == slowest.end()) {
            slowest.emplace_back(row.limit, Slowest{});
            found = slowest.end() - 1;
        }
        if (std::max(ms1, ms2) > std::max(found->second.ms1, found->second.ms2)) {
            found->second = {row.name, ms1, ms2, ratio, std::max(found->second.peakMiB, peak)};
        }
        found->second.peakMiB = std::max(found->second.peakMiB, peak);
    }
    std::printf("\n  the slowest file of each limit (load average now %.2f):\n", loadAverage());
    for (const auto& [limit, file] : slowest) {
        std::printf("  %-24s %-52s 1x %5.0f ms, 2x %5.0f ms%s, peak of the row %.0f MiB\n",
                    qPrintable(limit), qPrintable(file.file), file.ms1, file.ms2,
                    file.ratio > 0
                        ? qPrintable(QStringLiteral(", %1x ref").arg(file.ratio, 0, 'f', 2))
                        : "",
                    file.peakMiB);
    }
    std::printf(
        "  MB: the file's size in MiB; MP: its millions of pixels; 1x, 2x ms: Picture > Load to\n"
        "  the picture or refusal at the panel's size and twice it (QT_SCALE_FACTOR=2); x ref:\n"
        "  the slower of the two against the format's own tool (djpeg -scale 1/8, tiffcp -c none,\n"
        "  dwebp) on the same file in the same rounds; MiB: the decoder's peak resident memory.\n");
    return refused ? 1 : 0;
}
