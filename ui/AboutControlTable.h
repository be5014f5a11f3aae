#pragma once

#include <QPalette>

#include <span>
#include <string_view>

namespace orvik {

enum class AboutControlKind { Picture, Label, WrappedLabel, Button };

// One control of the About dialog, placed in twips inside its client area.
struct AboutControlInfo {
    std::string_view name;
    AboutControlKind kind;
    std::string_view text; // empty: set when the dialog loads, or a picture
    int left, top, width, height;
    bool blackText;
    bool hidden;
    std::string_view accessibleName; // empty: a screen reader reads the text itself
};

// One of the lines of the group Line1 that etch a separator across the dialog, in twips, with
// its colour on a light theme and the palette role that takes its part on a dark one.
struct AboutLineInfo {
    int index;
    int x1, y1, x2, y2;
    int red, green, blue;
    int widthPixels;
    QPalette::ColorRole darkThemeRole;
};

// Every control of the About dialog, described once: the dialog is built from this.
std::span<const AboutControlInfo> aboutControlTable();

// The separator's lines in the order they are drawn, each over the ones before it.
std::span<const AboutLineInfo> aboutLines();

inline constexpr int kAboutClientWidthTwips = 5490;
inline constexpr int kAboutClientHeightTwips = 3555;

} // namespace orvik
