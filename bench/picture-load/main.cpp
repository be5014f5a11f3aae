// Benchmark of Picture › Load through the window, each load in a window process of its own:
// - a 6000 × 4000 photograph-like JPEG, from the dialog closing (the asker returning) to the
//   panel painting the picture, against `djpeg -scale 1/8` on the same file, the JPEG library's
//   own reduced decode, run interleaved with it;
// - the largest JPEG and PNG Orvik opens, with the window's answer to a click posted every
//   5 ms while they load (the time until the key's click runs), and the window's peak memory
//   during the load against its idle peak;
// - a PNG bomb whose header claims 40000 × 40000 pixels, refused.
// The dialog stands open 300 ms before it returns, as long as a quick user takes, while the
// decoder starts.
//
// orvik-bench-picture-load [RUNS]  (default 10)
#include "BenchPictures.h"
#include "ChildProcess.h"
#include "Form1.h"
#include "PictureLoader.h"
#include "PicturePanel.h"
#include "ProcessProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kLargestJpegWidth = 16000;
constexpr int kLargestJpegHeight = 10000;
// 8 bytes a pixel within the decoder's 256 MiB.
constexpr int kLargestPngWidth = 6928;
// 6928 x 4618 x 8 is 255,948,032 bytes, against 268,435,456 in 256 MiB.
constexpr int kLargestPngHeight = 4618;
constexpr quint32 kBombSide = 40000;
constexpr int kDialogOpenMs = 300;
constexpr int kClickEveryMs = 5;

// In the child: one Picture › Load of `file` in a fresh window; prints
// "MS_TO_PAINT_OR_REFUSAL WORST_CLICK_MS MEDIAN_CLICK_MS IDLE_PEAK_KIB LOAD_PEAK_KIB SHOWN".
int childMain(const QString& file) {
    orvik::Form1 window;
    window.show();
    auto* panel = window.findChild<orvik::PicturePanel*>(QStringLiteral("Image1"));
    auto* key = window.findChild<QPushButton*>(QStringLiteral("cbo1"));
    // The window idle: mapped, painted, its built-in picture decoded.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const long idlePeak = orvik::test::peakResidentKiB();
    // A different key later means that the panel holds another picture; this is how the code below
    // tells a load that succeeded from one that was refused.
    const qint64 builtIn = panel->picture().cacheKey();

    // Started only when the asker returns, so its zero is the closing of the dialog. Until then
    // askedAt stays -1, and the click timer and the paint watch test it before they read the
    // clock.
    QElapsedTimer clock;
    qint64 askedAt = -1;
    qint64 paintedAt = -1;
    qint64 finishedAt = -1;
    QObject::connect(window.pictureLoader(), &orvik::PictureLoader::finished, &window,
                     [&] { finishedAt = clock.nsecsElapsed(); });
    std::vector<double> clicks;
    qint64 postedAt = -1;
    // Clearing postedAt lets the timer post the next click.
    QObject::connect(key, &QPushButton::clicked, key, [&] {
        if (postedAt >= 0) {
            clicks.push_back(double(clock.nsecsElapsed() - postedAt) / 1e6);
            postedAt = -1;
        }
    });
    QTimer clicker;
    // At most one click is under way. A window that stalls for 40 ms therefore yields one sample
    // of about 40 ms, not a queue of eight clicks that all waited on the same stall.
    QObject::connect(&clicker, &QTimer::timeout, key, [&] {
        if (postedAt >= 0 || askedAt < 0) {
            return;
        }
        postedAt = clock.nsecsElapsed();
        const QPointF centre = QRectF(key->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Posted rather than sent, so that the click waits its turn in the event queue and the
            // measured time includes whatever keeps the event loop busy. The queue takes ownership
            // of the event.
            QCoreApplication::postEvent(
                key,
                new QMouseEvent(type, centre, key->mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    });
    // An event filter runs before the panel's own handler, so the time taken is that of the paint
    // event's arrival. Returning false lets the panel go on to paint.
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted();
            }
            return false;
        }
    } watch;
    // Set before the filter is installed, since calling an empty std::function throws. Only the
    // first paint after the picture has changed counts; repaints of the built-in picture are
    // passed over.
    watch.painted = [&] {
        if (paintedAt < 0 && askedAt >= 0 && panel->picture().cacheKey() != builtIn) {
            paintedAt = clock.nsecsElapsed();
        }
    };
    panel->installEventFilter(&watch);

    // Stands in for the file dialog. The nested event loop keeps the window responsive while it is
    // open, and the clock starts after that loop, so the 300 ms are not part of the result.
    window.setFileNameAsker([&](QWidget*) {
        QEventLoop open;
        QTimer::singleShot(kDialogOpenMs, &open, &QEventLoop::quit);
        open.exec();
        clock.start();
        askedAt = 0;
        return file;
    });
    clicker.start(kClickEveryMs);
    // Queued, so that the action and the asker's nested loop run from inside the waiting loop
    // below, with the time limit already started.
    QMetaObject::invokeMethod(
        &window, [&window] { window.findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger(); },
        Qt::QueuedConnection);
    QElapsedTimer limit;
    limit.start();
    // Waits for three things in turn: the asker has returned, the loader is idle and, if the
    // picture changed, it has been painted. A refused load leaves the key as it was and so ends
    // the wait without a paint. The limit of 20 seconds keeps a stuck load from holding up the
    // benchmark.
    while ((askedAt < 0 || window.pictureLoader()->isLoading() ||
            (paintedAt < 0 && panel->picture().cacheKey() != builtIn)) &&
           limit.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    clicker.stop();
    const bool shown = panel->picture().cacheKey() != builtIn;
    // Sorting puts the worst click last and the median at size / 2; an even count takes the upper
    // middle, the third of four. With no answered click both print as 0.
    std::sort(clicks.begin(), clicks.end());
    // A refused picture is never painted: its time is the load's end.
    std::printf("%.3f %.3f %.3f %ld %ld %d\n", double(shown ? paintedAt : finishedAt) / 1e6,
                clicks.empty() ? 0.0 : clicks.back(),
                clicks.empty() ? 0.0 : clicks[clicks.size() / 2], idlePeak,
                orvik::test::peakResidentKiB(), shown ? 1 : 0);
    return 0;
}

// One child's printed line after parsing. The two memory peaks are reduced to their difference,
// addedMiB.
struct Sample {
    double ms = 0;
    double worstClickMs = 0;
    double medianClickMs = 0;
    double addedMiB = 0;
    bool shown = false;
};

// Starts this same executable again with --window, which main hands to childMain. A fresh process
// for each load matters because peak memory never falls, so an earlier load would hide a later
// one. On failure it ends the whole benchmark.
Sample measureWindow(const std::string& self, const QString& file) {
    const ChildRun run = runChild({self, "--window", file.toStdString()});
    Sample sample;
    long idle = 0;
    long peak = 0;
    int shown = 0;
    // The status test catches a crash, which runChild reports as -1; the count of 6 catches a line
    // that is cut short or mixed with other output.
    if (run.status != 0 ||
        std::sscanf(run.output.c_str(), "%lf %lf %lf %ld %ld %d", &sample.ms, &sample.worstClickMs,
                    &sample.medianClickMs, &idle, &peak, &shown) != 6) {
        std::fprintf(stderr, "picture-load: the window failed on %s: %s\n", qPrintable(file),
                     run.output.c_str());
        std::exit(1);
    }
    // KiB to MiB: an idle peak of 90112 and a load peak of 131072 give 40.
    sample.addedMiB = double(peak - idle) / 1024;
    sample.shown = shown != 0;
    return sample;
}

// Takes a copy because it sorts. The list must not be empty. An even count averages the middle
// pair: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The list must not be empty, since the end iterator is dereferenced otherwise. main ensures this
// by refusing fewer than one run.
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// One row of the report. The four lists grow together in add, one entry for each measured run.
struct Column {
    const char* label;
    std::vector<double> ms, worstClick, medianClick, mib;

    void add(const Sample& s) {
        ms.push_back(s.ms);
        worstClick.push_back(s.worstClickMs);
        medianClick.push_back(s.medianClickMs);
        mib.push_back(s.addedMiB);
    }
    // The click column is the median of the runs' medians, while its worst is the slowest click of
    // all the runs. Needs at least one add before it.
    void print() const {
        std::printf("  %-28s %8.1f (%7.1f - %7.1f) %9.2f %9.2f %9.1f %9.1f\n", label, median(ms),
                    *std::min_element(ms.begin(), ms.end()), largest(ms), median(medianClick),
                    largest(worstClick), median(mib), largest(mib));
    }
};

} // namespace

// Plays two parts: with --window and a file it is the measured window, otherwise the parent that
// makes the pictures, starts the children and reports. Only the child needs a QApplication, as the
// parent shows no window.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--window") {
        QApplication app(argc, argv);
        return childMain(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends at the usage message
    // too.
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
    const QString largestJpeg = dir.filePath(QStringLiteral("largest.jpg"));
    const QString largestPng = dir.filePath(QStringLiteral("largest.png"));
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    if (!dir.isValid() || !writePhotoJpeg(photo, kPhotoWidth, kPhotoHeight) ||
        !writePhotoJpeg(largestJpeg, kLargestJpegWidth, kLargestJpegHeight) ||
        !writePhotoPng(largestPng, kLargestPngWidth, kLargestPngHeight) ||
        !writePngBomb(bomb, kBombSide, kBombSide)) {
        std::fprintf(stderr, "picture-load: cannot write the test pictures\n");
        return 1;
    }

    Column loaded{"6000 x 4000 JPEG", {}, {}, {}, {}};
    Column floor{"djpeg -scale 1/8", {}, {}, {}, {}};
    Column jpeg{"16000 x 10000 JPEG", {}, {}, {}, {}};
    Column png{"6928 x 4618 PNG with alpha", {}, {}, {}, {}};
    Column refused{"40000 x 40000 PNG bomb", {}, {}, {}, {}};
    std::vector<double> ratios;
    // One unmeasured round first, so that every file is in the page cache.
    for (int run = -1; run < runs; ++run) {
        const Sample byWindow = measureWindow(self, photo);
        const ChildRun byDjpeg =
            runChild({djpeg, "-scale", "1/8", "-outfile", "/dev/null", photo.toStdString()});
        const Sample byJpeg = measureWindow(self, largestJpeg);
        const Sample byPng = measureWindow(self, largestPng);
        const Sample byBomb = measureWindow(self, bomb);
        // The bomb is the one picture that must not be shown; a bomb that loads is as much an
        // error as a photo that does not.
        if (!byWindow.shown || !byJpeg.shown || !byPng.shown || byBomb.shown ||
            byDjpeg.status != 0) {
            std::fprintf(stderr, "picture-load: a load went wrong\n");
            return 1;
        }
        // Run -1 is checked like the others but not recorded.
        if (run >= 0) {
            loaded.add(byWindow);
            // Only the time is known for djpeg, so its click and memory columns print as zeros.
            floor.add({byDjpeg.wallMs, 0, 0, 0, true});
            jpeg.add(byJpeg);
            png.add(byPng);
            refused.add(byBomb);
            // Divides times taken one right after the other, so that a slow spell of the machine
            // tends to touch both. 150 ms against 125 ms gives 1.20, within the target. The djpeg
            // time includes its process start; the window's does not.
            ratios.push_back(byWindow.ms / byDjpeg.wallMs);
        }
    }

    std::printf("picture-load: Picture > Load in a window process of its own, the dialog open "
                "%d ms; median of %d runs, interleaved\n",
                kDialogOpenMs, runs);
    std::printf("  %-28s %8s %19s %9s %9s %9s %9s\n", "", "ms", "(min - max)", "click ms", "worst",
                "+MiB", "worst");
    for (const Column* column : {&loaded, &floor, &jpeg, &png, &refused}) {
        column->print();
    }
    std::printf("  ms: dialog closed to the panel painted or the load refused (djpeg: its\n"
                "  whole run); click ms: a click posted every %d ms until it runs, median and\n"
                "  worst; +MiB: the window's peak memory during the load over its idle peak.\n",
                kClickEveryMs);
    std::printf("  6000 x 4000 JPEG / djpeg, run by run: median %.2f, worst %.2f (target at most "
                "1.25)\n",
                median(ratios), largest(ratios));
    return 0;
}
