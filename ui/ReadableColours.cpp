/*
 * Measures how well one colour reads on another and derives from a theme the few palette roles
 * that must change. contrastRatio blends a colour onto its background and compares luminances;
 * firstReadable chooses by that ratio, and readableCorrections applies both to the active and
 * inactive groups. Separately, isDark decides for themed whether a fixed colour stands or gives
 * way to the palette's, taken after its shades are put in order. Nothing is kept between calls.
 */
#include "ReadableColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace orvik {

namespace {

// Undoes the sRGB curve of each channel, then weighs the linear values. The weights add up to 1,
// so black gives 0 and white 1.
double relativeLuminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The result is opaque and the background's own alpha is not looked at. Black at alpha 0.5 on
// white gives 0.5 in each channel.
QColor blendedOnto(const QColor& colour, const QColor& background) {
    const float alpha = colour.alphaF();
    const auto mix = [alpha](float top, float bottom) {
        return top * alpha + bottom * (1 - alpha);
    };
    return QColor::fromRgbF(mix(colour.redF(), background.redF()),
                            mix(colour.greenF(), background.greenF()),
                            mix(colour.blueF(), background.blueF()));
}

// A text role and the role it is drawn on.
struct RolePair {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};

constexpr std::array<RolePair, 3> kTextOnBackground{{
    {QPalette::WindowText, QPalette::Window},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::Text, QPalette::Base},
}};

} // namespace

double contrastRatio(const QColor& colour, const QColor& background) {
    const double a = relativeLuminance(blendedOnto(colour.toRgb(), background.toRgb()));
    const double b = relativeLuminance(background.toRgb());
    // The lighter luminance is divided by the darker, so the ratio never falls below 1, and 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor firstReadable(const QColor& background, double minimum,
                     std::initializer_list<QColor> candidates) {
    for (const QColor& candidate : candidates) {
        if (contrastRatio(candidate, background) >= minimum) {
            return candidate;
        }
    }
    // At a background luminance near 0.179 black and white both reach only about 4.58, so a larger
    // minimum may go unmet here. A tie goes to black.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

QColor themed(const QColor& fixed, QPalette::ColorRole role, const QPalette& palette) {
    return isDark(palette) ? withShadesInOrder(palette).color(role) : fixed;
}

QPalette withShadesInOrder(QPalette palette) {
    // The current colour group alone decides; if its shades are the wrong way round, both pairs
    // are swapped in all three groups.
    if (palette.color(QPalette::Light).lightnessF() >= palette.color(QPalette::Dark).lightnessF()) {
        return palette;
    }
    for (const auto& [lighter, darker] : {std::pair{QPalette::Light, QPalette::Dark},
                                          std::pair{QPalette::Midlight, QPalette::Mid}}) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // A copy, because the next line overwrites this brush and the one after still needs
            // it.
            const QBrush light = palette.brush(group, lighter);
            palette.setBrush(group, lighter, palette.brush(group, darker));
            palette.setBrush(group, darker, light);
        }
    }
    return palette;
}

QPalette readableCorrections(const QPalette& theme) {
    QPalette corrections;
    // Disabled controls may read faintly; every other state must read.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Prefers a colour already corrected in this pass, so the focus colour below is tried with
        // the button text that will be shown, not the theme's.
        const auto corrected = [&](QPalette::ColorRole role) {
            return corrections.isBrushSet(group, role) ? corrections.color(group, role)
                                                       : theme.color(group, role);
        };
        for (const RolePair& pair : kTextOnBackground) {
            const QColor background = theme.color(group, pair.background);
            const QColor text = theme.color(group, pair.text);
            if (contrastRatio(text, background) < kTextContrast) {
                // With no candidates this goes straight to black or white.
                corrections.setColor(group, pair.text,
                                     firstReadable(background, kTextContrast, {}));
            }
        }
        // The keys draw their focus in the highlight colour, which must show on their face.
        const QColor button = theme.color(group, QPalette::Button);
        if (contrastRatio(theme.color(group, QPalette::Highlight), button) < kGraphicContrast) {
            // The theme's highlighted text was meant for the old highlight, so it is measured
            // again on the new one and kept only if it reaches 4.5.
            const QColor focus =
                firstReadable(button, kGraphicContrast, {corrected(QPalette::ButtonText)});
            corrections.setColor(group, QPalette::Highlight, focus);
            corrections.setColor(group, QPalette::HighlightedText,
                                 firstReadable(focus, kTextContrast,
                                               {theme.color(group, QPalette::HighlightedText)}));
        }
    }
    return corrections;
}

} // namespace orvik
