// Benchmark of the limits of Picture › Load: the slowest file each row of the limits table
// allows (docs/picture-decoder.md, "Limits of a picture"), made at run time at that row's limit,
// each loaded as the window loads it (PictureLoader, the decoder process under its limits and its
// deadline), the decoder started beforehand as the open-file dialog starts it. Beside each time:
// the machine's load (/proc/loadavg) as the row starts, and the time against `djpeg -scale 1/8`
// on the largest sequential JPEG in the same run, the JPEG library's own least decode.
//
// orvik-bench-picture-limits [RUNS]  (default 3). ORVIK_BENCH_FILES names a folder that keeps
// the files between runs (they take minutes to write); by default they go when it ends.
// ORVIK_BENCH_ROWS picks rows by their file's name (a regular expression).
#include "BenchPictures.h"
#include "JpegLayout.h"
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
#include <vector>

using namespace orvik;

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

std::int64_t fullDecodePixels(int peakBytesPerPixel) {
    return std::min(budget::kFullDecodePixels, budget::kDecodeBytes / peakBytesPerPixel);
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
            if (depth == 16) {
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
QString scanScript(int components, const std::vector<int>& singles,
                   const std::vector<int>& passes) {
    QString script;
    QStringList all;
    for (int c = 0; c < components; ++c) {
        all << QString::number(c);
    }
    script += QStringLiteral("%1: 0 0 0 1;\n%1: 0 0 1 0;\n").arg(all.join(QLatin1Char(',')));
    for (int c = 0; c < components; ++c) {
        std::vector<std::pair<int, int>> bands;
        for (int k = 1; k <= singles[c]; ++k) {
            bands.emplace_back(k, k);
        }
        if (singles[c] < 63) {
            bands.emplace_back(singles[c] + 1, 63);
        }
        for (auto [from, to] : bands) {
            for (int pass = passes[c] - 1; pass >= 0; --pass) {
                const int high = pass == passes[c] - 1 ? 0 : pass + 1;
                script += QStringLiteral("%1: %2 %3 %4 %5;\n")
                              .arg(c)
                              .arg(from)
                              .arg(to)
                              .arg(high)
                              .arg(pass);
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

// The finest quality whose image data keeps within `scanBytes`: with the grain of kJpegGrain, as
// close to it as a step of quality comes.
bool writeJpegWithin(const QString& path, const QImage& image, const QStringList& options,
                     std::int64_t scanBytes, const QString& scans = {}) {
    for (int quality = 98; quality >= 50; quality -= 2) {
        if (!writeJpegWithCjpeg(
                path, image, options + QStringList{"-quality", QString::number(quality)}, scans)) {
            return false;
        }
        const std::optional<JpegLayout> layout = layoutOf(path);
        if (layout && layout->scanBytes <= scanBytes &&
            QFileInfo(path).size() <= kPictureFileBytes) {
            return true;
        }
    }
    return false;
}

// The pixels a TIFF of this compression may have, as Qt's reader decodes it: 8-bit colour with
// or without alpha, or 16-bit colour with alpha.
std::int64_t tiffPixels(const TiffCoding& coding, QImage::Format format) {
    TiffDirectory directory;
    directory.compression = coding.compression;
    directory.predictor = coding.predictor;
    const bool deep = format == QImage::Format_RGBA64;
    directory.samplesPerPixel = format == QImage::Format_RGB32 ? 3 : 4;
    directory.bitsPerSample = deep ? 16 : 8;
    // The decoded pixel, the reader's strip buffer, and for alpha the premultiplied copy.
    const int peak = deep ? 17 : format == QImage::Format_ARGB32 ? 9 : 5;
    return std::min(fullDecodePixels(peak), tiffCodingPixels(directory).value_or(0));
}

struct TiffRow {
    const char* name;
    std::uint16_t compression;
    std::uint16_t predictor;
};

constexpr TiffRow kTiffRows[] = {
    {"none", tiff::kNone, tiff::kNoPredictor},
    {"PackBits", tiff::kPackBits, tiff::kNoPredictor},
    {"LZW", tiff::kLzw, tiff::kNoPredictor},
    {"LZW, predictor", tiff::kLzw, tiff::kHorizontalPredictor},
    {"Deflate", tiff::kAdobeDeflate, tiff::kNoPredictor},
    {"Deflate, predictor", tiff::kAdobeDeflate, tiff::kHorizontalPredictor},
    {"LZMA", tiff::kLzma, tiff::kNoPredictor},
    {"LZMA, predictor", tiff::kLzma, tiff::kHorizontalPredictor},
    {"ZSTD", tiff::kZstd, tiff::kNoPredictor},
    {"ZSTD, predictor", tiff::kZstd, tiff::kHorizontalPredictor},
    {"PixarLog", tiff::kPixarLog, tiff::kNoPredictor},
    {"JPEG", tiff::kJpeg, tiff::kNoPredictor},
    {"WebP", tiff::kWebP, tiff::kNoPredictor},
    {"LERC", tiff::kLerc, tiff::kNoPredictor},
};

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
    all.push_back({"JPEG, arithmetic", "arithmetic-40mp-8mb.jpg", [](const QString& path) {
                       // Grain enough for its image data to reach the limit.
                       return writeJpegWithin(path,
                                              photo(sizeFor(budget::kArithmeticJpegPixels),
                                                    QImage::Format_RGB32, kJpegGrain),
                                              {"-arithmetic"}, budget::kArithmeticJpegScanBytes);
                   }});
    // 4:2:0 at its coefficient limit with as many scans as scans x pixels allows: 2 + 40 + 16.
    const std::int64_t progressivePixels =
        budget::kCoefficientBytes / (budget::kBytesPerCoefficient * 3 / 2);
    all.push_back(
        {"JPEG, progressive, 4:2:0", "progressive-42mp-58-scans.jpg", [=](const QString& path) {
             return writeJpegWithin(
                 path, photo(sizeFor(progressivePixels), QImage::Format_RGB32, kJpegGrain), {},
                 budget::kMultiScanJpegScanBytes, scanScript(3, {39, 7, 7}, {1, 1, 1}));
         }});
    // As many scans as cjpeg writes (100) at the most pixels scans x pixels allows: 2 + 63 + 17
    // + 18. Each scan is a pass over the picture, so 500 scans of 5 million pixels cost the same.
    all.push_back(
        {"JPEG, progressive, 100 scans", "progressive-25mp-100-scans.jpg", [](const QString& path) {
             return writeJpegWithin(path,
                                    photo(sizeFor(budget::kJpegScanPixels / 100, 5000),
                                          QImage::Format_RGB32, kJpegGrain),
                                    {}, budget::kMultiScanJpegScanBytes,
                                    scanScript(3, {63, 16, 17}, {1, 1, 1}));
         }});
    // Grey at its coefficient limit, 2 + 37 scans.
    all.push_back(
        {"JPEG, progressive, grey", "progressive-grey-64mp-39-scans.jpg", [](const QString& path) {
             return writeJpegWithin(
                 path,
                 photo(sizeFor(budget::kCoefficientBytes / budget::kBytesPerCoefficient),
                       QImage::Format_Grayscale8, kJpegGrain),
                 {"-grayscale"}, budget::kMultiScanJpegScanBytes, scanScript(1, {36}, {1}));
         }});
    struct PngRow {
        const char* name;
        QImage::Format format;
        int peak;
    };
    for (const PngRow& png : {PngRow{"png-8bit.png", QImage::Format_RGB32, 4},
                              PngRow{"png-8bit-alpha.png", QImage::Format_ARGB32, 8},
                              PngRow{"png-16bit.png", QImage::Format_RGBX64, 16},
                              PngRow{"png-16bit-grey.png", QImage::Format_Grayscale16, 18},
                              PngRow{"png-16bit-alpha.png", QImage::Format_RGBA64, 24}}) {
        all.push_back({"PNG", png.name,
                       fitted(fullDecodePixels(png.peak), 4096,
                              [png](const QString& path, QSize size, int noise) {
                                  return writeWith(path, noisier(photo(size, png.format), noise),
                                                   "png");
                              })});
    }
    // GIF's and WebP's readers decode 32 bits a pixel with alpha: 8 bytes a pixel at the peak.
    all.push_back({"GIF", "gif-33mp-literal-codes.gif", [](const QString& path) {
                       return writeLiteralGif(
                           path, photo(sizeFor(fullDecodePixels(8)), QImage::Format_RGB32));
                   }});
    all.push_back({"BMP", "bmp-8bit-40mp.bmp", [](const QString& path) {
                       return writePaletteBmp(
                           path, photo(sizeFor(budget::kFullDecodePixels), QImage::Format_RGB32));
                   }});
    // 24 bits a pixel: the file limit comes first.
    all.push_back({"BMP", "bmp-24bit-22mp.bmp", [](const QString& path) {
                       return writeWith(path, photo({5456, 4096}, QImage::Format_RGB888), "bmp");
                   }});
    for (int quality : {90, 100}) { // 100: lossless
        all.push_back({"WebP", quality == 100 ? "webp-lossless-28mp.webp" : "webp-lossy-28mp.webp",
                       fitted(std::min(fullDecodePixels(8), budget::kWebPPixels), kWidth,
                              [quality](const QString& path, QSize size, int noise) {
                                  return writeWith(
                                      path, noisier(photo(size, QImage::Format_RGB32), noise),
                                      "webp", quality);
                              })});
    }
    all.push_back({"ICO", "ico-png-8bit-alpha.ico", [](const QString& path) {
                       QByteArray png;
                       QBuffer buffer(&png);
                       buffer.open(QIODevice::WriteOnly);
                       const QImage image =
                           photo(sizeFor(fullDecodePixels(8), 4096), QImage::Format_ARGB32);
                       return image.save(&buffer, "png") && writePngIcon(path, png, 32);
                   }});
    for (const TiffRow& tiff : kTiffRows) {
        const QString name = QStringLiteral("tiff-%1.tif")
                                 .arg(QString::fromLatin1(tiff.name)
                                          .toLower()
                                          .remove(QLatin1Char(','))
                                          .replace(QLatin1Char(' '), QLatin1Char('-')));
        const TiffCoding coding{tiff.compression, tiff.predictor, 16};
        all.push_back({QStringLiteral("TIFF, %1").arg(QLatin1String(tiff.name)), name,
                       fitted(tiffPixels(coding, QImage::Format_RGB32), kWidth,
                              [coding](const QString& path, QSize size, int noise) {
                                  return writeTiff(
                                      path, noisier(photo(size, QImage::Format_RGB32), noise),
                                      coding);
                              })});
    }
    // With alpha and with 16-bit colour and alpha, the most bytes a pixel to unpack.
    struct DeepRow {
        const char* limit;
        const char* name;
        TiffCoding coding;
        QImage::Format format;
    };
    for (const DeepRow& deep : {DeepRow{"TIFF, LZMA, predictor",
                                        "tiff-lzma-predictor-alpha.tif",
                                        {tiff::kLzma, tiff::kHorizontalPredictor, 16},
                                        QImage::Format_ARGB32},
                                DeepRow{"TIFF, Deflate, predictor",
                                        "tiff-deflate-predictor-16bit-alpha.tif",
                                        {tiff::kAdobeDeflate, tiff::kHorizontalPredictor, 16},
                                        QImage::Format_RGBA64},
                                DeepRow{"TIFF, ZSTD",
                                        "tiff-zstd-16bit-alpha.tif",
                                        {tiff::kZstd, tiff::kNoPredictor, 16},
                                        QImage::Format_RGBA64}}) {
        all.push_back({deep.limit, deep.name,
                       fitted(tiffPixels(deep.coding, deep.format), kWidth,
                              [deep](const QString& path, QSize size, int noise) {
                                  return writeTiff(path, noisier(photo(size, deep.format), noise),
                                                   deep.coding);
                              })});
    }
    return all;
}

double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

struct Load {
    double ms = 0;
    PictureLoad result;
};

Load loadOnce(PictureLoader& loader, const QString& path) {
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
    QElapsedTimer clock;
    clock.start();
    loader.load(path, kPanel);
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

double djpegMs(const QString& djpeg, const QString& file) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(djpeg, {"-scale", "1/8", "-outfile", "/dev/null", file});
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1) {
        std::fprintf(stderr, "usage: orvik-bench-picture-limits [RUNS]\n");
        return 2;
    }
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("cjpeg")).isEmpty()) {
        std::fprintf(stderr, "picture-limits: cjpeg and djpeg are needed (libjpeg-turbo-progs)\n");
        return 1;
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
    const Row yardstickRow = table.front();
    const QRegularExpression picked(qEnvironmentVariable("ORVIK_BENCH_ROWS", QStringLiteral(".")));
    std::erase_if(table, [&](const Row& row) { return !picked.match(row.name).hasMatch(); });
    if (table.empty()) {
        std::fprintf(stderr, "picture-limits: no row matches ORVIK_BENCH_ROWS\n");
        return 2;
    }
    std::vector<Row> written = table;
    written.push_back(yardstickRow);
    for (const Row& row : written) {
        const QString path = dir.filePath(row.name);
        if (!QFileInfo::exists(path) && !row.write(path)) {
            std::fprintf(stderr, "picture-limits: cannot write %s\n", qPrintable(row.name));
            QFile::remove(path);
            return 1;
        }
    }

    PictureLoader loader(&app);
    const QString yardstick = dir.filePath(yardstickRow.name);
    djpegMs(djpeg, yardstick); // into the page cache
    std::printf("picture-limits: the slowest allowed file of each limit, loaded as the window "
                "loads it (decoder started beforehand); median and worst of %d runs\n",
                runs);
    std::printf("  %-30s %-36s %8s %7s %8s %8s %6s  %s\n", "limit", "file", "MB", "MP", "ms",
                "worst", "load", "x djpeg");
    bool refused = false;
    for (const Row& row : table) {
        const QString path = dir.filePath(row.name);
        const double load = loadAverage();
        std::vector<double> times;
        std::vector<double> yardsticks;
        PictureLoad last;
        for (int run = -1; run < runs; ++run) {
            const Load one = loadOnce(loader, path);
            if (run >= 0) {
                times.push_back(one.ms);
                yardsticks.push_back(djpegMs(djpeg, yardstick));
            }
            last = one.result;
        }
        QImageReader reader(path);
        const QSize pixels = reader.size();
        std::printf(
            "  %-30s %-36s %8.1f %7.1f %8.0f %8.0f %6.2f  %.2f%s%s\n", qPrintable(row.limit),
            qPrintable(row.name), double(QFileInfo(path).size()) / (1024 * 1024),
            double(pixels.width()) * pixels.height() / 1e6, median(times),
            *std::max_element(times.begin(), times.end()), load, median(times) / median(yardsticks),
            last.ok() ? "" : "  NOT SHOWN: ", last.ok() ? "" : qPrintable(last.error));
        std::fflush(stdout);
        refused = refused || !last.ok();
    }
    std::printf(
        "  MB: the file's size in MiB; MP: its millions of pixels; ms: Picture > Load to the\n"
        "  picture or refusal; load: the 1-minute load average as the row starts; x djpeg:\n"
        "  against djpeg -scale 1/8 on the sequential JPEG's file, run after each load.\n");
    return refused ? 1 : 0;
}
