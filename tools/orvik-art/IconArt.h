#pragma once

#include <QImage>

#include <array>

namespace orvik::art {

// Every size the icon is drawn in: the sizes desktops ask for in their panels, menus, docks and
// launchers, and the twofold and fourfold ones of high-density screens. The build installs and
// embeds the sizes ORVIK_ICON_SIZES names (CMakeLists.txt); the window tests hold the two equal.
inline constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The icon drawn for `size`, one of kIconSizes. Up to 32 pixels it is a pixel map, an indexed
// image of at most 16 colours; larger, it is painted smooth.
QImage makeIcon(int size);

} // namespace orvik::art
