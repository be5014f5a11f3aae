/*
 * Reduces the differences between two images to a count, a peak contrast and one span per side.
 * comparePixels gathers them all in a single pass over the pixels. The PixelChange methods then
 * only read the result.
 */
#include "RenderedPixels.h"

#include "ReadableColours.h"

#include <algorithm>

namespace {

// The extent of the changed pixels along one side: from the first to the last one found.
struct Span {
    // Minus one means nothing found yet, so add must not take a minimum with it. Gaps count
    // towards the length: 3 and 7 alone give 5.
    int first = -1;
    int last = -1;
    void add(int at) {
        first = first < 0 ? at : std::min(first, at);
        last = std::max(last, at);
    }
    int length() const { return first < 0 ? 0 : last - first + 1; }
};

} // namespace

bool PixelChange::surroundsCentre() const {
    // Doubling the span avoids integer division: at width 5 a span of 3 passes and 2 fails.
    return 2 * topSpan >= width && 2 * bottomSpan >= width && 2 * leftSpan >= height &&
           2 * rightSpan >= height;
}

QString PixelChange::describeExtent() const {
    return QStringLiteral("%1 pixels changed in %2 x %3; along the top %4, bottom %5, left %6, "
                          "right %7")
        .arg(count)
        .arg(width)
        .arg(height)
        .arg(topSpan)
        .arg(bottomSpan)
        .arg(leftSpan)
        .arg(rightSpan);
}

// The loops run over the size of before, so after must be at least as large.
PixelChange comparePixels(const QImage& before, const QImage& after) {
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    PixelChange change;
    change.width = a.width();
    change.height = a.height();
    Span top, bottom, left, right;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q) {
                continue;
            }
            ++change.count;
            change.strongestContrast =
                std::max(change.strongestContrast, orvik::contrastRatio(QColor(p), QColor(q)));
            // With a height of 10, rows 0 to 3 count as top and 7 to 9 as bottom; a corner pixel
            // counts for two sides.
            if (3 * y < a.height()) {
                top.add(x);
            }
            if (3 * y >= 2 * a.height()) {
                bottom.add(x);
            }
            if (3 * x < a.width()) {
                left.add(y);
            }
            if (3 * x >= 2 * a.width()) {
                right.add(y);
            }
        }
    }
    change.topSpan = top.length();
    change.bottomSpan = bottom.length();
    change.leftSpan = left.length();
    change.rightSpan = right.length();
    return change;
}
