#pragma once

#include <span>
#include <string_view>

namespace orvik {

enum class ControlKind { Display, MemoryIndicator, Key, Picture };

// The two looks a push button can have; each key keeps the one the table gives it.
enum class ButtonStyle { None, Standard, Graphical };

// One control of the main window, placed in twips inside the client area.
struct ControlInfo {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;
    int left, top, width, height;
    std::string_view fontFace; // empty: the toolkit's default font
    double fontPointSize;
    ButtonStyle style;
    bool hidden;
    std::string_view accessibleName;
};

// Every control of the main window, described once: the window is built from this.
std::span<const ControlInfo> controlTable();
const ControlInfo* controlByName(std::string_view name);

// The keyboard focus order, from the first control that holds the focus.
std::span<const std::string_view> focusOrder();

inline constexpr int kClientWidthTwips = 6225;
inline constexpr int kClientHeightTwips = 3930;

} // namespace orvik
