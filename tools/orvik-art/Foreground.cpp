/*
 * Paints the nearest layer of the scene, a few firs and a grassy bank, over what the canvas
 * already holds. paintForeground scales the painter so that the rest works in layout units, with y
 * growing downwards. One random generator with a fixed seed runs through the firs in table order
 * and then the bank, so an added fir or an extra draw changes everything painted after it. The
 * bank comes last and covers the feet of the trunks.
 */
#include "Foreground.h"

#include "Noise.h"
#include "PictureLayout.h"
#include "Xorshift.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace orvik::art {

using namespace layout;

namespace {

struct Fir {
    double x;
    double top;
    double halfWidth; // at its foot
    QColor colour;
};

constexpr std::array kFirs{
    Fir{10.0, 14.0, 34.0, QColor(16, 24, 22)},
    Fir{48.0, 118.0, 18.0, QColor(20, 30, 26)},
    Fir{210.0, 74.0, 26.0, QColor(14, 22, 20)},
};

// Depends on x alone, so the ground polygon and the blades of grass agree on where the edge lies.
// Without the noise term the edge drops 8.5 units for every 100 to the right.
double bankTop(double x) { return 266.0 + x * 0.085 + 9.0 * (fbm1(x * 0.03, 3, 0.5, 83U) - 0.5); }

// A fir is a trunk with tiers of drooping branches, longer towards the foot, each a little
// different, with sky showing between the lower ones.
void paintFir(QPainter& painter, const Fir& fir, Xorshift& random) {
    // Below the picture's lower edge, so that no trunk is seen to end.
    const double foot = kHeight + 8.0;
    const double height = foot - fir.top;
    painter.setPen(QPen(fir.colour, 1.6));
    painter.drawLine(QPointF(fir.x, fir.top), QPointF(fir.x, foot));

    const QPen needle(fir.colour, 0.5, Qt::SolidLine, Qt::RoundCap);
    // The sun stands to the right: the right-hand branch tips catch a little of it.
    const QPen rim(QColor(175, 112, 55, 70), 0.6, Qt::SolidLine, Qt::RoundCap);
    double y = fir.top + 1.0;
    while (y < foot) {
        const double t = (y - fir.top) / height;
        // Tiers stand 1.4 apart at the top and up to 9.4 at the foot, which opens the gaps between
        // the lower ones.
        const double spacing = 1.4 + 8.0 * t;
        for (double side : {-1.0, 1.0}) {
            // halfWidth is a guide and not a limit: at the foot a value of 34 gives a reach
            // between 19.7 and 41.8. The added 1 keeps the topmost branches from vanishing.
            double reach = fir.halfWidth * std::pow(t, 0.8) * random.range(0.55, 1.2) + 1.0;
            // Below the top fifth, about one branch in twelve is cut to a stub. The second test
            // draws a number only when the first holds.
            if (t > 0.2 && random.uniform() < 0.08) {
                reach *= 0.4;
            }
            const double droop = reach * random.range(0.12, 0.38);
            const double thickness = 0.7 + spacing * random.range(0.2, 0.45);
            const QPointF root(fir.x, y);
            const QPointF tip(fir.x + side * reach, y + droop);
            QPainterPath branch(root);
            branch.quadTo(QPointF(fir.x + side * reach * 0.55, y - reach * 0.04), tip);
            // The return curve runs beneath the first one back to the trunk, which gives the
            // branch its thickness.
            branch.quadTo(QPointF(fir.x + side * reach * 0.5, y + droop + thickness),
                          QPointF(fir.x, y + thickness * 1.5));
            branch.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(fir.colour);
            painter.drawPath(branch);

            // Needles hang from the branch and break its outline.
            painter.setPen(needle);
            const int needles = static_cast<int>(reach * 1.6) + 2;
            for (int n = 0; n < needles; ++n) {
                const double along = random.range(0.25, 1.0);
                // Squaring the position makes the needles' roots follow the sag of the branch,
                // slight near the trunk and full at the tip.
                const QPointF start(fir.x + side * reach * along,
                                    y + droop * along * along +
                                        random.range(-0.6, thickness * 0.6));
                const double spread = random.range(0.0, 1.6);
                const double hang = random.range(0.6, 2.4);
                const QPointF end = start + QPointF(side * spread, hang);
                painter.drawLine(start, end);
            }
            if (side > 0) {
                painter.setPen(rim);
                painter.drawLine(tip + QPointF(-std::min(reach * 0.4, 4.0), -droop * 0.3), tip);
            }
        }
        // The step is at least 1.05, so the loop reaches the foot.
        y += spacing * random.range(0.75, 1.2);
    }
}

void paintBank(QPainter& painter, Xorshift& random) {
    QPolygonF ground;
    for (double x = -2.0; x <= kWidth + 2.0; x += 1.0) {
        ground.append({x, bankTop(x)});
    }
    // The outline runs 2 units past the picture, which keeps its smoothed edges out of sight.
    ground.append({kWidth + 2.0, kHeight + 2.0});
    ground.append({-2.0, kHeight + 2.0});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 30, 18));
    painter.drawPolygon(ground);

    for (int i = 0; i < 1400; ++i) {
        const double x = random.range(-4.0, kWidth + 4.0);
        // Most blades stand along the bank's edge, fewer further down towards the viewer.
        const double edge = bankTop(x) + random.range(-0.5, 2.0);
        // Squaring crowds the roots towards the edge: a draw of 0.5 lands 7.5 units down, not 15.
        const double root = edge + std::pow(random.uniform(), 2.0) * 30.0;
        const double length = random.range(2.5, 11.0) * (root < edge + 4.0 ? 1.0 : 0.6);
        const double lean = random.range(-0.45, 0.45);
        const QPointF base(x, root);
        const QPointF tip(x + lean * length, root - length);
        QPainterPath blade(base);
        blade.quadTo(QPointF(x + lean * length * 0.2, root - length * 0.6), tip);
        const double lit = random.uniform() < 0.25 ? random.range(0.3, 1.0) : 0.0;
        const int shade = static_cast<int>(random.range(0.0, 22.0));
        // Light adds far more red than blue, which warms the blade: shade 10 with lit 0.5 gives
        // 75, 70, 28.
        QColor colour(30 + shade + static_cast<int>(lit * 70),
                      38 + shade + static_cast<int>(lit * 45),
                      18 + shade / 2 + static_cast<int>(lit * 10));
        painter.setPen(QPen(colour, random.range(0.35, 0.8), Qt::SolidLine, Qt::RoundCap));
        // The brush that filled the ground is still set and would fill the curve of each blade.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(blade);
    }
}

} // namespace

void paintForeground(QImage& canvas, int scale) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale as well, so strokes keep their proportion to the picture at any scale.
    painter.scale(scale, scale);
    Xorshift random(0xF0E1D2C3B4A59687ULL);
    for (const Fir& fir : kFirs) {
        paintFir(painter, fir, random);
    }
    paintBank(painter, random);
}

} // namespace orvik::art
