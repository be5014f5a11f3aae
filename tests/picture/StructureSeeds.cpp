// Writes small GIF, BMP, PNG, icon and WebP files of the tests' own encoders into a folder, as the
// seed corpus of the structure checks' fuzz target (fuzz/make-seeds.sh): whole files of each kind
// and files whose data stops short, so that the fuzzer starts from every path of the checks.
#include "ByteWriter.h"
#include "CraftedBmp.h"
#include "CraftedGif.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace orvik::test;

namespace {

// An icon of two entries: a 16 × 16 bitmap and a 32 × 32 PNG header.
Bytes icon() {
    Bytes dib;
    appendLe(dib, 40, 4);
    appendLe(dib, 16, 4);
    appendLe(dib, 32, 4); // colour and mask rows
    appendLe(dib, 1, 2);
    appendLe(dib, 32, 2);
    dib.resize(40 + 16 * 16 * 4 + 16 * 4, 0x40);
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
              'R',  0,   0,   0,   32,   0,    0,    0,    32, 8, 6, 0,  0,   0};
    Bytes out{0, 0, 1, 0, 2, 0};
    std::uint32_t offset = 6 + 2 * 16;
    for (const auto& [side, data] : {std::pair{16, &dib}, {32, &png}}) {
        out.insert(out.end(), {std::uint8_t(side), std::uint8_t(side), 0, 0, 1, 0, 32, 0});
        appendLe(out, std::uint32_t(data->size()), 4);
        appendLe(out, offset, 4);
        offset += std::uint32_t(data->size());
    }
    out.insert(out.end(), dib.begin(), dib.end());
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// The start of an animated WebP: its VP8X chunk, saying 640 × 480, and no frame.
Bytes extendedWebP() {
    Bytes chunk{'V', 'P', '8', 'X', 10, 0, 0, 0, 0x02, 0, 0, 0};
    appendLe(chunk, 640 - 1, 3);
    appendLe(chunk, 480 - 1, 3);
    Bytes out{'R', 'I', 'F', 'F'};
    appendLe(out, std::uint32_t(4 + chunk.size()), 4);
    out.insert(out.end(), {'W', 'E', 'B', 'P'});
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// The start of an interlaced PNG of 16-bit colour with alpha: its header chunk and an end.
Bytes interlacedPng() {
    return {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,   0,   0,   13,   'I',  'H',  'D',
            'R',  0,    0,    0x10, 0,    0,    0,    0x08, 0,   16,  6,   0,    0,    1,    0x12,
            0x34, 0x56, 0x78, 0,    0,    0,    0,    'I',  'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    GifRecipe gif;
    GifRecipe noisy;
    noisy.width = 64;
    noisy.height = 64;
    noisy.colourBits = 8;
    noisy.fullTable = FullTable::Defer;
    noisy.interlaced = true;
    GifRecipe short_ = gif;
    short_.codedPixels = 100;
    GifRecipe frames = gif;
    frames.frames = 2;
    RleBmpRecipe rle8;
    rle8.width = 30;
    rle8.height = 12;
    RleBmpRecipe rle4 = rle8;
    rle4.bitsPerPixel = 4;
    rle4.sizeField = false;
    RleBmpRecipe cut = rle8;
    cut.rowsCoded = 3;
    const std::pair<const char*, Bytes> files[] = {
        {"whole.gif", craftGif(gif)},
        {"deferred-clear-interlaced.gif", craftGif(noisy)},
        {"codes-end-early.gif", craftGif(short_)},
        {"two-frames.gif", craftGif(frames)},
        {"rle8.bmp", craftRleBmp(rle8)},
        {"rle4-size-0.bmp", craftRleBmp(rle4)},
        {"rle8-three-rows.bmp", craftRleBmp(cut)},
        {"two-images.ico", icon()},
        {"bit-fields-56.bmp", craftBitFieldsBmp(8, 4, 56)},
        {"bit-fields-52.bmp", craftBitFieldsBmp(8, 4, 52)},
        {"extended.webp", extendedWebP()},
        {"interlaced-16bit-alpha.png", interlacedPng()},
    };
    for (const auto& [name, bytes] : files) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
