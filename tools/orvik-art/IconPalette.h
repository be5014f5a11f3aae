#pragma once

#include <QRgb>

// The icon's colours, shared by the pixel maps of the small sizes and the painting of the large
// ones, so that every size reads as the same object.
namespace orvik::art::icon_colour {

inline constexpr QRgb kOutline = qRgb(0x1c, 0x22, 0x30);      // outline and display bezel
inline constexpr QRgb kBodyLit = qRgb(0x8f, 0xa0, 0xb8);      // body, lit edge
inline constexpr QRgb kBody = qRgb(0x5b, 0x6b, 0x84);         // body
inline constexpr QRgb kBodyShade = qRgb(0x38, 0x43, 0x56);    // body, shaded edge
inline constexpr QRgb kDisplayShade = qRgb(0x93, 0xb0, 0x7a); // display, shadow under the bezel
inline constexpr QRgb kDisplay = qRgb(0xc6, 0xde, 0xa2);      // display
inline constexpr QRgb kDigits = qRgb(0x1f, 0x3a, 0x26);       // display digits
inline constexpr QRgb kNumberKey = qRgb(0xf2, 0xf4, 0xf7);
inline constexpr QRgb kNumberKeyFront = qRgb(0xa6, 0xb0, 0xbf);
inline constexpr QRgb kOperatorKey = qRgb(0xf5, 0x9a, 0x2a);
inline constexpr QRgb kOperatorKeyFront = qRgb(0xb0, 0x5c, 0x16);
inline constexpr QRgb kClearKey = qRgb(0xe0, 0x48, 0x3c);
inline constexpr QRgb kClearKeyFront = qRgb(0x92, 0x26, 0x1f);

} // namespace orvik::art::icon_colour
