#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Measures on rendered widgets, for tests that judge what a user sees rather than the colours
// the code asked for. Contrasts are WCAG 2 ratios (orvik::contrastRatio, checked against published
// figures in ContrastTest).

// What changed between two renderings of one widget, in device pixels.
struct PixelChange {
    int count = 0;
    // The largest contrast between a pixel before and the same pixel after.
    double strongestContrast = 1.0;
    // How far the changed pixels reach along each side, within the outer third on that side.
    int topSpan = 0, bottomSpan = 0, leftSpan = 0, rightSpan = 0;
    int width = 0, height = 0;

    // Whether the change runs along all four sides, over half of each: a frame, not a spot.
    bool surroundsCentre() const;
    QString describeExtent() const;
};

PixelChange comparePixels(const QImage& before, const QImage& after);
