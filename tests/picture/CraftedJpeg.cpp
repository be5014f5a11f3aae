/*
 * Writes JPEG files marker by marker, with image data of zero bytes whose length is calculated
 * instead of encoded. craftJpeg puts down the quantisation table, the frame header and the Huffman
 * tables, then for each scan from scansOf a header and as many bytes as scanBits calls for. That
 * count rests on oneSymbolTable making each code one bit long, so the tables and the arithmetic
 * must change together.
 */
#include "CraftedJpeg.h"

#include <algorithm>

namespace orvik::test {

namespace {

constexpr std::uint8_t kDefineQuantisation = 0xDB;
constexpr std::uint8_t kDefineHuffman = 0xC4;
constexpr std::uint8_t kStartOfScan = 0xDA;

// The low two bits tell the coding process: C2 and CA give 2, progressive, while C0 gives 0 and C9
// gives 1.
bool isProgressive(std::uint8_t frame) { return (frame & 0x03) == 0x02; }
bool isArithmetic(std::uint8_t frame) { return (frame & 0x08) != 0; }

// One code of one bit, for symbol 0: a DC difference of 0, or the end of a block's AC data.
Bytes oneSymbolTable(std::uint8_t classAndId) {
    Bytes body{classAndId, 1};
    // Sixteen counts, for code lengths 1 to 16, come before the symbols: one code of length 1,
    // then fifteen zeros.
    body.resize(1 + 16, 0);
    body.push_back(0);
    return body;
}

struct Geometry {
    std::int64_t mcusAcross = 0;
    std::int64_t mcusDown = 0;
    int maxHorizontal = 1;
    int maxVertical = 1;
};

Geometry geometryOf(const JpegRecipe& recipe) {
    Geometry g;
    for (const JpegComponent& c : recipe.components) {
        g.maxHorizontal = std::max(g.maxHorizontal, c.horizontal);
        g.maxVertical = std::max(g.maxVertical, c.vertical);
    }
    // Rounds up to whole MCUs: a width of 300 with a largest factor of 2 gives (300 + 15) / 16 =
    // 19.
    g.mcusAcross = (recipe.width + 8 * g.maxHorizontal - 1) / (8 * g.maxHorizontal);
    g.mcusDown = (recipe.height + 8 * g.maxVertical - 1) / (8 * g.maxVertical);
    return g;
}

// A scan may name a component the frame lacks: it has no blocks.
JpegComponent component(const JpegRecipe& recipe, int id) {
    const auto found = std::find_if(recipe.components.begin(), recipe.components.end(),
                                    [id](const JpegComponent& c) { return c.id == id; });
    // Factors of 0 bring the block count to 0 in both branches of scanBits.
    return found != recipe.components.end() ? *found : JpegComponent{id, 0, 0};
}

// The bits of one scan: one or two one-bit codes for each block it covers.
std::int64_t scanBits(const JpegRecipe& recipe, const JpegScan& scan) {
    const Geometry g = geometryOf(recipe);
    std::int64_t blocks = 0;
    if (scan.components.size() > 1) {
        for (int id : scan.components) {
            const JpegComponent c = component(recipe, id);
            blocks += g.mcusAcross * g.mcusDown * c.horizontal * c.vertical;
        }
    } else {
        // A scan of one component covers just its own blocks, not whole MCUs.
        const JpegComponent c = component(recipe, scan.components.front());
        // Rounds up to samples, then to blocks: a width of 40 at factor 2 of 2 is 5 blocks across,
        // where three whole MCUs would hold 6.
        const std::int64_t width =
            (recipe.width * c.horizontal + g.maxHorizontal - 1) / g.maxHorizontal;
        const std::int64_t height =
            (recipe.height * c.vertical + g.maxVertical - 1) / g.maxVertical;
        blocks = ((width + 7) / 8) * ((height + 7) / 8);
    }
    // A block with both parts takes a DC code and an end-of-block code; a scan of just one part
    // takes a single bit for each block.
    const bool dcAndAc = scan.spectralStart == 0 && scan.spectralEnd > 0;
    return blocks * (dcAndAc ? 2 : 1);
}

} // namespace

void appendSegment(Bytes& out, std::uint8_t marker, const Bytes& body) {
    // The length counts its own two bytes but not the marker, so a body can have at most 65533
    // bytes to fit the 16-bit field.
    const std::size_t length = body.size() + 2;
    out.insert(out.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<JpegScan> scansOf(const JpegRecipe& recipe) {
    if (!recipe.scans.empty()) {
        return recipe.scans;
    }
    std::vector<int> all;
    for (const JpegComponent& c : recipe.components) {
        all.push_back(c.id);
    }
    if (!isProgressive(recipe.frameMarker)) {
        return {{all, 0, 63}};
    }
    std::vector<JpegScan> scans{{all, 0, 0}};
    // JPEG allows an AC scan of a progressive frame one component only, so these can't be
    // interleaved as the DC scan is.
    for (int id : all) {
        scans.push_back({{id}, 1, 63});
    }
    return scans;
}

std::vector<JpegScan> libraryProgression() {
    return {{{1, 2, 3}, 0, 0, 0, 1}, {{1}, 1, 5, 0, 2},  {{3}, 1, 63, 0, 1},
            {{2}, 1, 63, 0, 1},      {{1}, 6, 63, 0, 2}, {{1}, 1, 63, 2, 1},
            {{1, 2, 3}, 0, 0, 1, 0}, {{3}, 1, 63, 1, 0}, {{2}, 1, 63, 1, 0},
            {{1}, 1, 63, 1, 0}};
}

Bytes craftJpeg(const JpegRecipe& recipe) {
    Bytes out{0xFF, 0xD8};
    Bytes quantisation{0};
    quantisation.resize(1 + 64, 1);
    appendSegment(out, kDefineQuantisation, quantisation);

    Bytes frame{std::uint8_t(recipe.precision), std::uint8_t(recipe.height >> 8),
                std::uint8_t(recipe.height),    std::uint8_t(recipe.width >> 8),
                std::uint8_t(recipe.width),     std::uint8_t(recipe.components.size())};
    for (const JpegComponent& c : recipe.components) {
        frame.insert(frame.end(),
                     {std::uint8_t(c.id), std::uint8_t(c.horizontal << 4 | c.vertical), 0});
    }
    appendSegment(out, recipe.frameMarker, frame);
    // Arithmetic coding has no use for Huffman tables. Otherwise DC table 0 and AC table 0 serve
    // every component, as the 0x00 in each scan header selects.
    if (!isArithmetic(recipe.frameMarker)) {
        appendSegment(out, kDefineHuffman, oneSymbolTable(0x00));
        appendSegment(out, kDefineHuffman, oneSymbolTable(0x10));
    }
    for (const JpegScan& scan : scansOf(recipe)) {
        Bytes header{std::uint8_t(scan.components.size())};
        for (int id : scan.components) {
            header.insert(header.end(), {std::uint8_t(id), 0x00});
        }
        header.insert(header.end(),
                      {std::uint8_t(scan.spectralStart), std::uint8_t(scan.spectralEnd),
                       std::uint8_t(scan.previousBit << 4 | scan.lowBit)});
        appendSegment(out, kStartOfScan, header);
        // The default recipe has 4 x 3 MCUs of 6 blocks, so 72 blocks at 2 bits: 144 bits, or 18
        // bytes.
        const auto dataBytes = static_cast<std::size_t>((scanBits(recipe, scan) + 7) / 8);
        out.resize(out.size() + recipe.scanDataBytes.value_or(dataBytes), 0);
    }
    if (recipe.endMarker) {
        out.insert(out.end(), {0xFF, 0xD9});
    }
    return out;
}

} // namespace orvik::test
