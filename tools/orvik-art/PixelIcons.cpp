/*
 * Holds the small icons as text and turns them into indexed images. A character stands for a
 * colour through kPalette, and its position there is the pixel value in the finished image. The
 * compiler checks the maps listed in kPixelMaps, so the code that builds an image at run time
 * needs no error handling. pixelIcon picks a map by exact size and fromPixelMap copies it.
 */
#include "PixelIcons.h"

#include "IconPalette.h"

#include <array>
#include <span>
#include <string_view>

namespace orvik::art {

namespace {

struct PaletteEntry {
    char key;
    QRgb colour;
};

// The position of an entry is its colour index: 'B' is the fourth, so it is stored as 3. The first
// entry needs qRgba because qRgb would make it opaque.
constexpr std::array kPalette{
    PaletteEntry{'.', qRgba(0, 0, 0, 0)}, // around the body
    PaletteEntry{'K', icon_colour::kOutline},
    PaletteEntry{'H', icon_colour::kBodyLit},
    PaletteEntry{'B', icon_colour::kBody},
    PaletteEntry{'S', icon_colour::kBodyShade},
    PaletteEntry{'M', icon_colour::kDisplayShade},
    PaletteEntry{'L', icon_colour::kDisplay},
    PaletteEntry{'D', icon_colour::kDigits},
    PaletteEntry{'W', icon_colour::kNumberKey},
    PaletteEntry{'w', icon_colour::kNumberKeyFront},
    PaletteEntry{'O', icon_colour::kOperatorKey},
    PaletteEntry{'o', icon_colour::kOperatorKeyFront},
    PaletteEntry{'R', icon_colour::kClearKey},
    PaletteEntry{'r', icon_colour::kClearKeyFront},
};
// Keeps the limit PixelIcons.h promises; the 8-bit format itself would take more.
static_assert(kPalette.size() <= 16);

// Each size drawn pixel by pixel: one character per pixel, a key of kPalette. The smaller the
// icon, the fewer its parts: at 16 pixels three columns of keys and a display without a bezel, its
// digits three strokes.
// clang-format off
constexpr std::array<std::string_view, 16> kPixels16{
    "...KKKKKKKKKK...",
    "..KHHHHHHHHHBK..",
    "..KHMMMMMMMMSK..",
    "..KHLLDLDLDLSK..",
    "..KHLLDLDLDLSK..",
    "..KHBBBBBBBBSK..",
    "..KHRRBWWBOOSK..",
    "..KHrrBwwBooSK..",
    "..KHBBBBBBBBSK..",
    "..KHWWBWWBOOSK..",
    "..KHwwBwwBooSK..",
    "..KHBBBBBBBBSK..",
    "..KHWWBWWBOOSK..",
    "..KHwwBwwBooSK..",
    "..KBSSSSSSSSSK..",
    "...KKKKKKKKKK...",
};
// The body is 19 pixels wide, so the clear margin is uneven: one column on the left and two on the
// right.
constexpr std::array<std::string_view, 22> kPixels22{
    "..KKKKKKKKKKKKKKKKK...",
    ".KHHHHHHHHHHHHHHHHBK..",
    ".KHKKKKKKKKKKKKKKKSK..",
    ".KHKLLDLLDDDLDDDLKSK..",
    ".KHKLDDLLLLDLLLDLKSK..",
    ".KHKLLDLLDDDLLDDLKSK..",
    ".KHKLLDLLDLLLLLDLKSK..",
    ".KHKLDDDLDDDLDDDLKSK..",
    ".KHKKKKKKKKKKKKKKKSK..",
    ".KHBBBBBBBBBBBBBBBSK..",
    ".KHRRRBWWWBWWWBOOOSK..",
    ".KHrrrBwwwBwwwBoooSK..",
    ".KHBBBBBBBBBBBBBBBSK..",
    ".KHWWWBWWWBWWWBOOOSK..",
    ".KHwwwBwwwBwwwBoooSK..",
    ".KHBBBBBBBBBBBBBBBSK..",
    ".KHWWWBWWWBWWWBOOOSK..",
    ".KHwwwBwwwBwwwBoooSK..",
    ".KHBBBBBBBBBBBBBBBSK..",
    ".KHWWWBWWWBWWWBOOOSK..",
    ".KHwwwBwwwBwwwBoooSK..",
    "..KKKKKKKKKKKKKKKKK...",
};
// The two extra rows over the 22-pixel map are the shadow under the bezel and the shaded bottom
// edge; the two extra columns are strips of body beside the display and keys.
constexpr std::array<std::string_view, 24> kPixels24{
    "..KKKKKKKKKKKKKKKKKKK...",
    ".KHHHHHHHHHHHHHHHHHHBK..",
    ".KHBKKKKKKKKKKKKKKKBSK..",
    ".KHBKMMMMMMMMMMMMMKBSK..",
    ".KHBKLLDLLDDDLDDDLKBSK..",
    ".KHBKLDDLLLLDLLLDLKBSK..",
    ".KHBKLLDLLDDDLLDDLKBSK..",
    ".KHBKLLDLLDLLLLLDLKBSK..",
    ".KHBKLDDDLDDDLDDDLKBSK..",
    ".KHBKKKKKKKKKKKKKKKBSK..",
    ".KHBBBBBBBBBBBBBBBBBSK..",
    ".KHBRRRBWWWBWWWBOOOBSK..",
    ".KHBrrrBwwwBwwwBoooBSK..",
    ".KHBBBBBBBBBBBBBBBBBSK..",
    ".KHBWWWBWWWBWWWBOOOBSK..",
    ".KHBwwwBwwwBwwwBoooBSK..",
    ".KHBBBBBBBBBBBBBBBBBSK..",
    ".KHBWWWBWWWBWWWBOOOBSK..",
    ".KHBwwwBwwwBwwwBoooBSK..",
    ".KHBBBBBBBBBBBBBBBBBSK..",
    ".KHBWWWBWWWBWWWBOOOBSK..",
    ".KHBwwwBwwwBwwwBoooBSK..",
    ".KBSSSSSSSSSSSSSSSSSSK..",
    "..KKKKKKKKKKKKKKKKKKK...",
};
// paintedIcon repeats these measures in its 32-pixel units: a body of 25 by 30, keys 5 apart
// across and 4 down, the first at row 14. A change of layout here has to be made there too.
constexpr std::array<std::string_view, 32> kPixels32{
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
    // The first match wins, so a repeated key would hide the later entry.
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

using PixelMap = std::span<const std::string_view>;

// A map is checked and found by pixelIcon only once it is listed here. The spans merely point at
// the arrays above, which last as long as the program.
constexpr std::array<PixelMap, 4> kPixelMaps{kPixels16, kPixels22, kPixels24, kPixels32};

// Comparing each row's length with the number of rows proves the map square. It also catches a
// forgotten row, since the array fills up with empty views of length 0.
constexpr bool isWellFormed(PixelMap rows) {
    for (std::string_view row : rows) {
        if (row.size() != rows.size()) {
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

constexpr bool allWellFormed() {
    for (PixelMap rows : kPixelMaps) {
        if (!isWellFormed(rows)) {
            return false;
        }
    }
    return true;
}
static_assert(allWellFormed(), "every map is square, each pixel a key of kPalette");

// Relies on the check above: rows are indexed up to the map's height in both directions without a
// test of their own.
QImage fromPixelMap(PixelMap rows) {
    const int size = static_cast<int>(rows.size());
    QImage icon(size, size, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const PaletteEntry& entry : kPalette) {
        table.append(entry.colour);
    }
    // The table goes in before the pixels, because setPixel on an indexed image expects an index
    // the table already has.
    icon.setColorTable(table);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The row comes first in the map, the column first in setPixel. The cast cannot meet
            // -1, as the static_assert has ruled out unknown characters.
            icon.setPixel(x, y, static_cast<uint>(paletteIndex(rows[y][x])));
        }
    }
    return icon;
}

} // namespace

QImage pixelIcon(int size) {
    for (PixelMap rows : kPixelMaps) {
        // Only an exact match counts; nothing is scaled. A size of 48 falls through to the null
        // image, which tells makeIcon to paint instead.
        if (static_cast<int>(rows.size()) == size) {
            return fromPixelMap(rows);
        }
    }
    return {};
}

} // namespace orvik::art
