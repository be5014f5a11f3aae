// Benchmark of Picture › Load: a 6000 × 4000 photograph-like JPEG decoded for the 152 × 224 panel
// as the command does it, against a full-size decode followed by a smooth scale, and against
// `djpeg -scale 1/8`, the JPEG library's own reduced decode, as the floor; then a PNG bomb whose
// header claims 40000 × 40000 pixels. Every load runs in a process of its own, interleaved with
// the others, so that each memory peak is its own and a drift in the machine's speed hits all.
//
// orvik-bench-picture-load [RUNS]  (default 10)
#include "BenchPictures.h"
#include "ChildProcess.h"
#include "PictureLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr quint32 kBombSide = 40000;
const QSize kPanel(152, 224);

// The process's peak resident memory so far, from the kernel's own count.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Loads the JPEG plugin and the PNG reader before the measured load, so that neither their code
// nor their first allocations count as the load's.
void warmUp() {
    for (const char* format : {"jpeg", "png"}) {
        QImage tiny(8, 8, QImage::Format_RGB32);
        tiny.fill(Qt::gray);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        tiny.save(&buffer, format);
        buffer.seek(0);
        QImageReader(&buffer, format).read();
    }
}

// In the child: one load the way `mode` says; prints "MS ADDED_KIB OK" and the loader's error.
int childMain(const QString& mode, const QString& file) {
    warmUp();
    const long before = peakKiB();
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    QString error;
    if (mode == QLatin1String("full")) {
        const QImage full = QImageReader(file).read();
        ok = full.scaled(kPanel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).size() == kPanel;
    } else {
        const orvik::PictureLoad loaded = orvik::loadPicture(file, kPanel);
        ok = loaded.ok() && loaded.picture.size() == kPanel;
        error = loaded.error;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %ld %d\n%s\n", ms, peakKiB() - before, ok ? 1 : 0, qPrintable(error));
    return 0;
}

struct Sample {
    double ms = 0;
    long addedKiB = 0;
    bool ok = false;
    std::string error;
};

Sample measureChild(const std::string& self, const char* mode, const QString& file) {
    const ChildRun run = runChild({self, "--child", mode, file.toStdString()});
    Sample sample;
    char error[4096] = {};
    int ok = 0;
    if (run.status != 0 || std::sscanf(run.output.c_str(), "%lf %ld %d\n%4095[^\n]", &sample.ms,
                                       &sample.addedKiB, &ok, error) < 3) {
        std::fprintf(stderr, "picture-load: the %s child failed: %s\n", mode, run.output.c_str());
        std::exit(1);
    }
    sample.ok = ok != 0;
    sample.error = error;
    return sample;
}

Sample measureDjpeg(const std::string& djpeg, const QString& file, long baselineKiB) {
    const ChildRun run =
        runChild({djpeg, "-scale", "1/8", "-outfile", "/dev/null", file.toStdString()});
    if (run.status != 0) {
        std::fprintf(stderr, "picture-load: djpeg failed on %s\n", qPrintable(file));
        std::exit(1);
    }
    return {run.wallMs, run.maxRssKiB - baselineKiB, true, {}};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Column {
    const char* label;
    std::vector<double> ms;
    std::vector<double> mib;

    void add(const Sample& sample) {
        ms.push_back(sample.ms);
        mib.push_back(double(sample.addedKiB) / 1024);
    }
    double medianMs() const { return median(ms); }
    double medianMiB() const { return median(mib); }
    void print() const {
        std::printf("  %-30s %9.1f  (%7.1f - %7.1f) %10.1f\n", label, medianMs(),
                    *std::min_element(ms.begin(), ms.end()),
                    *std::max_element(ms.begin(), ms.end()), medianMiB());
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--child") {
        return childMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs < 1) {
        std::fprintf(stderr, "usage: orvik-bench-picture-load [RUNS]\n");
        return 2;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg")).toStdString();
    if (djpeg.empty()) {
        std::fprintf(stderr, "picture-load: djpeg is not installed (libjpeg-turbo-progs)\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    QImage tinyImage(8, 8, QImage::Format_RGB32);
    tinyImage.fill(Qt::gray);
    if (!dir.isValid() || !writePhotoJpeg(photo, kPhotoWidth, kPhotoHeight) ||
        !tinyImage.save(tiny, "jpeg") || !writePngBomb(bomb, kBombSide, kBombSide)) {
        std::fprintf(stderr, "picture-load: cannot write the test pictures\n");
        return 1;
    }
    // djpeg's own start and its memory before it decodes anything, taken off its figures.
    const long djpegBaselineKiB =
        runChild({djpeg, "-outfile", "/dev/null", tiny.toStdString()}).maxRssKiB;

    Column loader{"Picture > Load (loader)", {}, {}};
    Column full{"full decode + smooth scale", {}, {}};
    Column floor{"djpeg -scale 1/8", {}, {}};
    Column refused{"40000 x 40000 PNG bomb", {}, {}};
    std::string bombError;
    // One unmeasured round first, so that every file is in the page cache.
    for (int run = -1; run < runs; ++run) {
        const Sample byLoader = measureChild(self, "loader", photo);
        const Sample byFull = measureChild(self, "full", photo);
        const Sample byDjpeg = measureDjpeg(djpeg, photo, djpegBaselineKiB);
        const Sample byBomb = measureChild(self, "bomb", bomb);
        if (!byLoader.ok || !byFull.ok || byBomb.ok) {
            std::fprintf(stderr, "picture-load: a load went wrong (loader %d, full %d, bomb %s)\n",
                         byLoader.ok, byFull.ok, byBomb.ok ? "loaded" : "refused");
            return 1;
        }
        if (run >= 0) {
            loader.add(byLoader);
            full.add(byFull);
            floor.add(byDjpeg);
            refused.add(byBomb);
            bombError = byBomb.error;
        }
    }

    std::printf("picture-load: %d x %d photo-like JPEG (%.1f MB) shown in a %d x %d panel; "
                "median of %d runs each, interleaved, one process per load\n",
                kPhotoWidth, kPhotoHeight, double(QFile(photo).size()) / 1e6, kPanel.width(),
                kPanel.height(), runs);
    std::printf("  %-30s %9s  %19s %10s\n", "", "ms", "(min - max)", "added MiB");
    for (const Column* column : {&loader, &full, &floor, &refused}) {
        column->print();
    }
    std::printf(
        "  djpeg's times include starting its process; its memory is over its own at rest.\n");
    std::printf("  loader / djpeg time     %6.2f  (target at most 1.2)\n",
                loader.medianMs() / floor.medianMs());
    std::printf("  full / loader time      %6.2f  (target at least 2)\n",
                full.medianMs() / loader.medianMs());
    std::printf("  full / loader memory    %6.1f  (target at least 10)\n",
                full.medianMiB() / std::max(loader.medianMiB(), 1.0 / 1024));
    std::printf("  bomb refused in %.2f ms (target at most 200): %s\n", refused.medianMs(),
                bombError.c_str());
    return 0;
}
