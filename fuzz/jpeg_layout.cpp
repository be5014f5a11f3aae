// Fuzzes the JPEG marker walk: it reads nothing outside the span it is given (AddressSanitizer
// sees every byte), a thousand empty segments more change nothing of what it finds, and where
// the JPEG library itself reads the file through without an error or a warning (a file cut
// short, data that does not decode), both agree on the size, the components, progressive or
// not, arithmetic or not, and the number of scans.
#include "JpegLayout.h"
#include "Require.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::fuzz;

namespace {

// The JPEG library's reading of the headers and of every scan; nothing when it reports an error.
struct LibraryView {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    int scans = 0;
};

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned = false;
};

void quietly(j_common_ptr) {}

void noteWarning(j_common_ptr info, int level) {
    if (level < 0) {
        reinterpret_cast<Failure*>(info->err)->warned = true;
    }
}

[[noreturn]] void giveUp(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Decoding a picture of more than a million pixels would make the fuzzer too slow to find much.
constexpr long kLargestPixels = 1 << 20;

std::optional<LibraryView> readByLibrary(const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = giveUp;
    failure.manager.output_message = quietly;
    failure.manager.emit_message = noteWarning;
    std::optional<LibraryView> view;
    if (setjmp(failure.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK &&
            long(info.image_width) * long(info.image_height) <= kLargestPixels) {
            LibraryView read;
            read.width = static_cast<int>(info.image_width);
            read.height = static_cast<int>(info.image_height);
            read.components = info.num_components;
            read.progressive = info.progressive_mode != 0;
            read.arithmetic = info.arith_code != 0;
            // In buffered-image mode each scan is read in as it comes, counting them.
            info.buffered_image = TRUE;
            jpeg_start_decompress(&info);
            while (jpeg_input_complete(&info) == 0 && jpeg_consume_input(&info) != JPEG_SUSPENDED) {
            }
            read.scans = info.input_scan_number;
            if (!failure.warned) {
                view = read;
            }
        }
    }
    jpeg_destroy_decompress(&info);
    return view;
}

std::string describe(const JpegLayout& walk, const LibraryView& library) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "walk: %dx%d, %d components, progressive %d, arithmetic %d, %d scans; "
                  "library: %dx%d, %d components, progressive %d, arithmetic %d, %d scans",
                  walk.width, walk.height, walk.components, walk.progressive, walk.arithmetic,
                  walk.scans, library.width, library.height, library.components,
                  library.progressive, library.arithmetic, library.scans);
    return text;
}

bool sameLayout(const std::optional<JpegLayout>& a, const std::optional<JpegLayout>& b) {
    return a.has_value() == b.has_value() &&
           (!a ||
            (a->width == b->width && a->height == b->height && a->components == b->components &&
             a->scans == b->scans && a->scanBytes == b->scanBytes && a->ended == b->ended &&
             a->everyCoefficientCoded == b->everyCoefficientCoded));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<JpegLayout> layout = readJpegLayout(bytes);
    if (layout &&
        (layout->scans < 1 || layout->scanBytes < 0 || std::size_t(layout->scanBytes) > size)) {
        fail("a layout has a scan and no more image data than the file", "");
    }

    if (size >= 2) {
        std::vector<std::uint8_t> padded(bytes.begin(), bytes.begin() + 2);
        for (int i = 0; i < 1000; ++i) {
            padded.insert(padded.end(), {0xFF, 0xE0, 0x00, 0x02});
        }
        padded.insert(padded.end(), bytes.begin() + 2, bytes.end());
        if (!sameLayout(readJpegLayout(padded), layout)) {
            fail("empty segments after the start of the image change nothing", "");
        }
    }

    const std::optional<LibraryView> library = readByLibrary(data, size);
    if (!library) {
        return 0;
    }
    if (!layout || layout->width != library->width || layout->height != library->height ||
        layout->components != library->components || layout->progressive != library->progressive ||
        layout->arithmetic != library->arithmetic || layout->scans != library->scans) {
        fail("the walk agrees with the JPEG library",
             layout ? describe(*layout, *library) : std::string("walk: not a JPEG"));
    }
    return 0;
}
