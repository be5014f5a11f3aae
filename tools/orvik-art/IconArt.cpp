#include "IconArt.h"

#include <array>
#include <string_view>

namespace orvik::art {

namespace {

struct PaletteEntry {
    char key;
    QRgb colour;
};

constexpr std::array kPalette{
    PaletteEntry{'.', qRgba(0, 0, 0, 0)},      // around the body
    PaletteEntry{'K', qRgb(0x1c, 0x22, 0x30)}, // outline and display bezel
    PaletteEntry{'H', qRgb(0x8f, 0xa0, 0xb8)}, // body, lit edge
    PaletteEntry{'B', qRgb(0x5b, 0x6b, 0x84)}, // body
    PaletteEntry{'S', qRgb(0x38, 0x43, 0x56)}, // body, shaded edge
    PaletteEntry{'M', qRgb(0x93, 0xb0, 0x7a)}, // display, shadow under the bezel
    PaletteEntry{'L', qRgb(0xc6, 0xde, 0xa2)}, // display
    PaletteEntry{'D', qRgb(0x1f, 0x3a, 0x26)}, // display digits
    PaletteEntry{'W', qRgb(0xf2, 0xf4, 0xf7)}, // number key
    PaletteEntry{'w', qRgb(0xa6, 0xb0, 0xbf)}, // number key, front
    PaletteEntry{'O', qRgb(0xf5, 0x9a, 0x2a)}, // operator key
    PaletteEntry{'o', qRgb(0xb0, 0x5c, 0x16)}, // operator key, front
    PaletteEntry{'R', qRgb(0xe0, 0x48, 0x3c)}, // clear key
    PaletteEntry{'r', qRgb(0x92, 0x26, 0x1f)}, // clear key, front
};
static_assert(kPalette.size() <= 16);

constexpr int kSize = 32;

// Drawn pixel by pixel: one character per pixel, a key of kPalette.
// clang-format off
constexpr std::array<std::string_view, kSize> kPixels{
    "................................",
    "....KKKKKKKKKKKKKKKKKKKKKKK.....",
    "...KHHHHHHHHHHHHHHHHHHHHHHBK....",
    "...KHBBBBBBBBBBBBBBBBBBBBBSK....",
    "...KHBKKKKKKKKKKKKKKKKKKKBSK....",
    "...KHBKMMMMMMMMMMMMMMMMMKBSK....",
    "...KHBKLLLLLLDLLDDDLDDDLKBSK....",
    "...KHBKLLLLLDDLLLLDLLLDLKBSK....",
    "...KHBKLLLLLLDLLDDDLLDDLKBSK....",
    "...KHBKLLLLLLDLLDLLLLLDLKBSK....",
    "...KHBKLLLLLDDDLDDDLDDDLKBSK....",
    "...KHBKLLLLLLLLLLLLLLLLLKBSK....",
    "...KHBKKKKKKKKKKKKKKKKKKKBSK....",
    "...KHBBBBBBBBBBBBBBBBBBBBBSK....",
    "...KHBRRRRBWWWWBWWWWBOOOOBSK....",
    "...KHBRRRRBWWWWBWWWWBOOOOBSK....",
    "...KHBrrrrBwwwwBwwwwBooooBSK....",
    "...KHBBBBBBBBBBBBBBBBBBBBBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBwwwwBwwwwBwwwwBooooBSK....",
    "...KHBBBBBBBBBBBBBBBBBBBBBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBwwwwBwwwwBwwwwBooooBSK....",
    "...KHBBBBBBBBBBBBBBBBBBBBBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBWWWWBWWWWBWWWWBOOOOBSK....",
    "...KHBwwwwBwwwwBwwwwBooooBSK....",
    "...KBSSSSSSSSSSSSSSSSSSSSSSK....",
    "....KKKKKKKKKKKKKKKKKKKKKKK.....",
    "................................",
};
// clang-format on

// -1 for a character that no palette entry has.
constexpr int paletteIndex(char key) {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

constexpr bool isWellFormed() {
    for (std::string_view row : kPixels) {
        if (row.size() != kSize) {
            return false;
        }
        for (char key : row) {
            if (paletteIndex(key) < 0) {
                return false;
            }
        }
    }
    return true;
}
static_assert(isWellFormed(), "every row has kSize pixels, each a key of kPalette");

} // namespace

QImage makeIcon() {
    QImage icon(kSize, kSize, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PaletteEntry& entry : kPalette) {
        table.append(entry.colour);
    }
    icon.setColorTable(table);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            icon.setPixel(x, y, static_cast<uint>(paletteIndex(kPixels[y][x])));
        }
    }
    return icon;
}

QImage enlargeNearest(const QImage& image, int factor) {
    QImage large(image.width() * factor, image.height() * factor, image.format());
    large.setColorTable(image.colorTable());
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            large.setPixel(x, y, static_cast<uint>(image.pixelIndex(x / factor, y / factor)));
        }
    }
    return large;
}

} // namespace orvik::art
