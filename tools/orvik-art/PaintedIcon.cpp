#include "PaintedIcon.h"

#include "IconPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvik::art {

namespace {

// What a size is large enough to show; below that, these details would only blur the shapes.
struct Detail {
    bool shading; // gradients, shadows, the display's unlit segments and pointed digits
    bool symbols; // the clear and operator keys' symbols
};

Detail detailFor(int size) { return {size >= 128, size >= 256}; }

// One unit is one pixel of the 32-pixel icon. Every length is rounded to whole pixels of the size
// painted, so that straight edges fall on pixel edges and stay sharp; only curves are smoothed.
class Grid {
public:
    explicit Grid(int size) : unit_(size / 32.0) {}
    int px(double units) const { return static_cast<int>(std::lround(units * unit_)); }
    // A length that never vanishes.
    int line(double units) const { return std::max(1, px(units)); }

private:
    double unit_;
};

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, brush);
}

// A top-to-bottom gradient over `rect`, lighter above: the light falls from above.
QLinearGradient litFromAbove(const QRectF& rect, QColor colour, int lighter, int darker) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, colour.lighter(lighter));
    gradient.setColorAt(1, colour.darker(darker));
    return gradient;
}

struct Key {
    QRgb face;
    QRgb front;
};

enum class Symbol { None, Clear, Divide, Times, Minus, Plus };

// The keypad as the pixel map has it: a clear key, number keys and a column of operators.
constexpr int kKeyColumns = 4;
constexpr int kKeyRows = 4;

Key keyColours(int row, int column) {
    if (column == kKeyColumns - 1) {
        return {icon_colour::kOperatorKey, icon_colour::kOperatorKeyFront};
    }
    if (row == 0 && column == 0) {
        return {icon_colour::kClearKey, icon_colour::kClearKeyFront};
    }
    return {icon_colour::kNumberKey, icon_colour::kNumberKeyFront};
}

Symbol keySymbol(int row, int column) {
    constexpr std::array kOperators{Symbol::Divide, Symbol::Times, Symbol::Minus, Symbol::Plus};
    if (column == kKeyColumns - 1) {
        return kOperators[row];
    }
    return row == 0 && column == 0 ? Symbol::Clear : Symbol::None;
}

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& face, const QColor& colour) {
    const double side = std::round(face.height() * 0.6);
    const double stroke = std::max(1.0, std::round(side / 5));
    const QPointF centre = face.center();
    const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const QRectF bar(box.left(), centre.y() - stroke / 2, side, stroke);
    const QRectF post(centre.x() - stroke / 2, box.top(), stroke, side);
    painter.save();
    switch (symbol) {
    case Symbol::Plus:
        painter.fillRect(bar, colour);
        painter.fillRect(post, colour);
        break;
    case Symbol::Minus:
        painter.fillRect(bar, colour);
        break;
    case Symbol::Divide: {
        painter.fillRect(bar, colour);
        const double dot = stroke * 1.4;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (double y : {box.top() + dot / 2, box.bottom() - dot / 2}) {
            painter.drawEllipse(QPointF(centre.x(), y), dot / 2, dot / 2);
        }
        break;
    }
    case Symbol::Times:
        painter.translate(centre);
        painter.rotate(45);
        painter.translate(-centre);
        painter.fillRect(bar, colour);
        painter.fillRect(post, colour);
        break;
    case Symbol::Clear: {
        painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::FlatCap));
        const double inset = stroke / 2;
        // An open ring, 60 degrees cut out on the right.
        painter.drawArc(box.adjusted(inset, inset, -inset, -inset), 30 * 16, 300 * 16);
        break;
    }
    case Symbol::None:
        break;
    }
    painter.restore();
}

// The seven segments of a display digit, top, upper right, lower right, bottom, lower left, upper
// left and middle, as their lines' end points in a digit box of width 1 and height 1.
constexpr std::array<std::array<double, 4>, 7> kSegments{{
    {0, 0, 1, 0},
    {1, 0, 1, 0.5},
    {1, 0.5, 1, 1},
    {0, 1, 1, 1},
    {0, 0.5, 0, 1},
    {0, 0, 0, 0.5},
    {0, 0.5, 1, 0.5},
}};
// Which segments each digit lights, bit i for kSegments[i].
constexpr std::array<unsigned, 10> kDigitSegments{0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                                  0x6d, 0x7d, 0x07, 0x7f, 0x6f};
constexpr std::array kShownDigits{1, 2, 3};

// A segment along the line from `from` to `to`, `thickness` wide. Small digits get square bars
// that join into one blocky figure, as the pixel maps draw them; detailed ones the pointed,
// separated bars of a real display.
QPolygonF segmentShape(QPointF from, QPointF to, double thickness, bool pointed) {
    const double half = thickness / 2;
    const bool horizontal = from.y() == to.y();
    const QPointF along = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF across = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    if (!pointed) {
        const QPointF a = from - along * half - across * half;
        const QPointF b = to + along * half + across * half;
        return QPolygonF(QRectF(a, b));
    }
    const double gap = thickness * 0.2;
    const QPointF start = from + along * gap;
    const QPointF end = to - along * gap;
    return QPolygonF({start, start + along * half - across * half,
                      end - along * half - across * half, end, end - along * half + across * half,
                      start + along * half + across * half});
}

void paintDigit(QPainter& painter, unsigned lit, const QRectF& box, double thickness, bool pointed,
                const QColor& colour) {
    const double half = thickness / 2;
    // The segments' centre lines run half a stroke inside the box.
    const QRectF lines = box.adjusted(half, half, -half, -half);
    auto point = [&lines](double x, double y) {
        return QPointF(lines.left() + x * lines.width(), lines.top() + y * lines.height());
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (std::size_t i = 0; i < kSegments.size(); ++i) {
        if ((lit & (1U << i)) != 0) {
            const auto& s = kSegments[i];
            painter.drawPolygon(
                segmentShape(point(s[0], s[1]), point(s[2], s[3]), thickness, pointed));
        }
    }
}

void paintDisplay(QPainter& painter, const Grid& grid, const QRect& bezel, Detail detail) {
    fillRounded(painter, bezel, grid.px(0.75), QColor(icon_colour::kOutline));
    const int rim = grid.line(0.75);
    const QRect glass = bezel.adjusted(rim, rim, -rim, -rim);
    // The bezel's shadow darkens the glass below its top edge.
    QLinearGradient glassShade(glass.topLeft(), glass.bottomLeft());
    glassShade.setColorAt(0, QColor(icon_colour::kDisplayShade));
    glassShade.setColorAt(detail.shading ? 0.35 : 0.2, QColor(icon_colour::kDisplay));
    glassShade.setColorAt(1, QColor(icon_colour::kDisplay));
    fillRounded(painter, glass, grid.px(0.25), glassShade);

    const int thickness = grid.line(0.75);
    const int width = grid.px(3);
    int height = grid.px(5);
    if ((height - 3 * thickness) % 2 != 0) {
        // The middle bar then sits exactly halfway.
        --height;
    }
    const int gap = grid.line(1);
    const int margin = grid.line(1);
    const int top = glass.top() + (glass.height() - height + 1) / 2;
    const int right = glass.right() + 1 - margin;
    // The digits stand right-aligned; with shading, every place that fits shows its unlit segments.
    const std::size_t places =
        detail.shading
            ? static_cast<std::size_t>((glass.width() - 2 * margin + gap) / (width + gap))
            : kShownDigits.size();
    const QColor ink(icon_colour::kDigits);
    for (std::size_t place = 0; place < places; ++place) {
        const QRectF box(right - width - static_cast<int>(place) * (width + gap), top, width,
                         height);
        if (detail.shading) {
            paintDigit(painter, kDigitSegments[8], box, thickness, true, withAlpha(ink, 14));
        }
        if (place < kShownDigits.size()) {
            const int digit = kShownDigits[kShownDigits.size() - 1 - place];
            paintDigit(painter, kDigitSegments[static_cast<std::size_t>(digit)], box, thickness,
                       detail.shading, ink);
        }
    }
    if (detail.shading) {
        // A faint reflection across the glass's upper half.
        QLinearGradient gloss(glass.topLeft(), glass.bottomLeft());
        gloss.setColorAt(0, withAlpha(Qt::white, 40));
        gloss.setColorAt(0.5, withAlpha(Qt::white, 0));
        fillRounded(painter, glass, grid.px(0.25), gloss);
    }
}

void paintKey(QPainter& painter, const QRect& key, Key colours, Symbol symbol, Detail detail) {
    const int front = std::max(1, static_cast<int>(std::lround(key.height() / 3.0)));
    const QRect face = key.adjusted(0, 0, 0, -front);
    if (!detail.shading) {
        painter.fillRect(key, QColor(colours.front));
        painter.fillRect(face, QColor(colours.face));
        return;
    }
    const double radius = key.height() / 8.0;
    // The key's shadow on the body, below its front.
    fillRounded(painter, key.translated(0, front / 2), radius,
                withAlpha(QColor(icon_colour::kOutline), 110));
    fillRounded(painter, key, radius, QColor(colours.front));
    fillRounded(painter, face, radius, litFromAbove(face, QColor(colours.face), 108, 104));
    if (detail.symbols) {
        paintSymbol(painter, symbol, face, QColor(colours.front));
    }
}

} // namespace

QImage paintedIcon(int size) {
    const Grid grid(size);
    const Detail detail = detailFor(size);
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    const int bodyWidth = grid.px(25);
    const QRect body((size - bodyWidth) / 2, grid.px(1), bodyWidth, grid.px(30));
    const int radius = grid.px(2);
    if (detail.shading) {
        // A soft shadow under the body: widening rings of faint black, darkest where they overlap.
        const int reach = grid.px(0.75);
        for (int ring = reach; ring > 0; --ring) {
            fillRounded(painter, body.adjusted(-ring, 0, ring, ring + reach / 2), radius + ring,
                        withAlpha(Qt::black, 40 / reach + 4));
        }
    }
    fillRounded(painter, body, radius, QColor(icon_colour::kOutline));
    // The body's edges: lit at the top and left, shaded at the right and bottom.
    const int outline = grid.line(0.5);
    const int bevel = grid.line(0.75);
    const QRect rim = body.adjusted(outline, outline, -outline, -outline);
    const double rimRadius = std::max(0, radius - outline);
    fillRounded(painter, rim, rimRadius, QColor(icon_colour::kBodyShade));
    fillRounded(painter, rim.adjusted(0, 0, -bevel, -bevel), rimRadius,
                QColor(icon_colour::kBodyLit));
    const QRect face = rim.adjusted(bevel, bevel, -bevel, -bevel);
    const QColor faceColour(icon_colour::kBody);
    fillRounded(painter, face, std::max(0.0, rimRadius - bevel),
                detail.shading ? QBrush(litFromAbove(face, faceColour, 112, 112))
                               : QBrush(faceColour));

    const int pitchX = grid.px(5);
    const int pitchY = grid.px(4);
    const int gap = grid.line(1);
    const int keypadWidth = kKeyColumns * pitchX - gap;
    const int keypadLeft = (size - keypadWidth) / 2;
    const int keypadTop = grid.px(14);
    const int displayTop = grid.px(4);
    paintDisplay(painter, grid,
                 QRect(keypadLeft, displayTop, keypadWidth, keypadTop - gap - displayTop), detail);
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const QRect key(keypadLeft + column * pitchX, keypadTop + row * pitchY, pitchX - gap,
                            pitchY - gap);
            paintKey(painter, key, keyColours(row, column), keySymbol(row, column), detail);
        }
    }
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace orvik::art
