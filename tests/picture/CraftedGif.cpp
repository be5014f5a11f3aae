/*
 * Builds whole GIF files in memory from a generated pattern, with an LZW encoder of its own.
 * Pixels are made in screen order, reordered if interlaced, turned into codes and cut into
 * sub-blocks, and each frame repeats the same picture. The encoder and its bit writer keep
 * separate tables: one picks the codes, the other counts a decoder's entries to know how wide the
 * next code must be. A clear code has to reset both.
 */
#include "CraftedGif.h"

#include "ByteWriter.h"

#include <algorithm>
#include <unordered_map>

namespace orvik::test {

namespace {

constexpr int kLongestCode = 12;
constexpr std::uint32_t kTableSize = 1u << kLongestCode;

// Writes codes as wide as a decoder reads them: it follows the decoder's own table, which adds
// an entry for every code but the first after a clear and widens the codes when it needs to.
class CodeWriter {
public:
    explicit CodeWriter(int codeSize) : codeSize_(codeSize) { reset(); }

    // Packs the code from its lowest bit up, opening a new byte whenever the last is full. The
    // width changes only after the code is written, so a clear code still goes out at the old
    // width.
    void put(std::uint32_t code) {
        for (int i = 0; i < bits_; ++i) {
            if (used_ == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() = std::uint8_t(bytes_.back() | (((code >> i) & 1) << used_));
            used_ = (used_ + 1) % 8;
        }
        if (code == clear()) {
            reset();
        } else if (afterClear_) {
            // A decoder has no earlier code to extend here, so it adds no entry.
            afterClear_ = false;
        } else if (decoderNext_ < kTableSize) {
            ++decoderNext_;
            // With a code size of 2, codes start 3 bits wide and the count at 6. The second and
            // third codes after a clear bring it to 8, so the fourth is written with 4 bits. At 12
            // bits the width stays.
            if (decoderNext_ >= 1u << bits_ && bits_ < kLongestCode) {
                ++bits_;
            }
        }
    }

    std::uint32_t clear() const { return 1u << codeSize_; }
    // Moves the bytes out, so this must be the last call on the writer.
    Bytes take() { return std::move(bytes_); }

private:
    void reset() {
        bits_ = codeSize_ + 1;
        // The two codes above the colours are the clear code and the end code, so entries begin
        // after them.
        decoderNext_ = clear() + 2;
        afterClear_ = true;
    }

    int codeSize_;
    int bits_ = 0;
    std::uint32_t decoderNext_ = 0;
    bool afterClear_ = true;
    Bytes bytes_;
    int used_ = 0;
};

// Each block is led by its length, which fits one byte: 300 bytes become blocks of 255 and 45,
// then the zero that ends them. Empty data gives just that zero.
Bytes subBlocks(const Bytes& data) {
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, data.size() - at);
        out.push_back(std::uint8_t(size));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at),
                   data.begin() + std::ptrdiff_t(at + size));
    }
    out.push_back(0);
    return out;
}

// Rows in the order an interlaced frame stores them: every eighth from 0, every eighth from 4,
// every fourth from 2, every second from 1.
Bytes interlacedRows(const Bytes& pixels, int width, int height) {
    // Ten rows come out as 0 8, 4, 2 6, 1 3 5 7 9.
    Bytes out;
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = first; y < height; y += step) {
            const auto row = pixels.begin() + std::ptrdiff_t(y) * width;
            out.insert(out.end(), row, row + width);
        }
    }
    return out;
}

} // namespace

// Extends the current prefix while the table knows the longer string, and otherwise writes the
// prefix and records that string. Pixels must be below 2^codeSize, since a single pixel serves as
// its own code. With a code size of 2, the pixels 1 1 1 give 4 (clear), 1, 6 (the new entry for 1
// 1) and 5 (end).
Bytes lzwCodes(std::span<const std::uint8_t> pixels, int codeSize, FullTable fullTable) {
    CodeWriter out(codeSize);
    const std::uint32_t clear = out.clear();
    std::unordered_map<std::uint32_t, std::uint32_t> table; // prefix << 8 | pixel → code
    std::uint32_t next = clear + 2;
    out.put(clear);
    if (!pixels.empty()) {
        std::uint32_t prefix = pixels[0];
        for (const std::uint8_t pixel : pixels.subspan(1)) {
            const std::uint32_t key = prefix << 8 | pixel;
            if (const auto found = table.find(key); found != table.end()) {
                prefix = found->second;
                continue;
            }
            out.put(prefix);
            if (next < kTableSize) {
                table.emplace(key, next++);
            }
            // When deferring, the full table stops growing but is still searched. After a clear
            // the next prefix is a single pixel, which needs no table entry.
            if (next == kTableSize && fullTable == FullTable::Clear) {
                out.put(clear);
                table.clear();
                next = clear + 2;
            }
            prefix = pixel;
        }
        // The last string matched is still unwritten when the pixels run out.
        out.put(prefix);
    }
    out.put(clear + 1);
    return out.take();
}

Bytes gifPixels(const GifRecipe& recipe) {
    const int colours = 1 << recipe.colourBits;
    Bytes pixels;
    // A fixed seed gives the same recipe the same pixels at each call, so a test can compare them
    // with a decoded frame.
    std::uint32_t noise = 12345;
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Runs across the left half, noise across the right.
            const int value = x < recipe.width / 2 ? (x / 5 + y) : int(noise >> 16);
            pixels.push_back(std::uint8_t(value % colours));
        }
    }
    return pixels;
}

Bytes craftGif(const GifRecipe& recipe) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    appendLe(out, recipe.width, 2);
    appendLe(out, recipe.height, 2);
    // The low bits hold one less than the colour depth: 2 bits of colour give 0x81.
    out.push_back(std::uint8_t(0x80 | (recipe.colourBits - 1))); // a global colour table
    out.insert(out.end(), {0, 0});
    for (int i = 0; i < 1 << recipe.colourBits; ++i) {
        out.insert(out.end(), {std::uint8_t(i * 37), std::uint8_t(i * 91), std::uint8_t(i * 13)});
    }
    // GIF allows no code size below 2, so two-colour pictures use 2 as well.
    const int codeSize = std::max(2, recipe.colourBits);
    Bytes pixels = gifPixels(recipe);
    if (recipe.interlaced) {
        pixels = interlacedRows(pixels, recipe.width, recipe.height);
    }
    for (int frame = 0; frame < recipe.frames; ++frame) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // a tenth of a second each
        out.push_back(0x2C);
        out.insert(out.end(), {0, 0, 0, 0});
        appendLe(out, recipe.width, 2);
        appendLe(out, recipe.height, 2);
        out.push_back(recipe.interlaced ? 0x40 : 0);
        out.push_back(std::uint8_t(codeSize));
        std::span<const std::uint8_t> coded(pixels);
        if (frame == 0 && recipe.codedPixels) {
            // Counts pixels in stored order, after any interlacing, and must not exceed the number
            // in the frame.
            coded = coded.first(*recipe.codedPixels);
        }
        const Bytes data = subBlocks(lzwCodes(coded, codeSize, recipe.fullTable));
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(0x3B);
    return out;
}

GifRecipe largeGif(int colourBits, FullTable fullTable) {
    GifRecipe recipe;
    recipe.width = 300;
    recipe.height = 200;
    recipe.colourBits = colourBits;
    recipe.fullTable = fullTable;
    return recipe;
}

} // namespace orvik::test
