// The one verdict every structure check gives: whole, damaged with the reason the user is told,
// or not of the format asked about.
#include "FileStructure.h"

#include "ByteWriter.h"
#include "CraftedBmp.h"
#include "CraftedGif.h"
#include "CraftedJpeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

using Kind = StructureVerdict::Kind;

// A row that leaves out `reason` expects DamageReason::Unknown, so the Whole and NotThisFormat
// rows also check that no reason for damage is given.
struct Row {
    std::string name;
    PictureFormat format;
    Bytes bytes;
    Kind kind;
    DamageReason reason = DamageReason::Unknown;
};

} // namespace

TEST(FileStructure, OneVerdictForEveryFormat) {
    const Bytes gif = craftGif(largeGif(8));
    const Bytes jpeg = craftJpeg({});
    JpegRecipe unended;
    unended.endMarker = false;
    JpegRecipe firstComponentOnly;
    // One scan, of component 1 alone, over coefficients 0 to 63. The end marker stays, so what is
    // wrong is PartMissing and not EndsEarly.
    firstComponentOnly.scans = {{{1}, 0, 63}};
    RleBmpRecipe halfBmp;
    halfBmp.rowsCoded = 20;
    // A little-endian header whose directory offset is 8, while the file is 8 bytes long: the
    // directory would start exactly where the bytes end.
    const Bytes tiffHeaderOnly{'I', 'I', 42, 0, 8, 0, 0, 0};
    // Six bytes that declare type 1, an icon, and a count of one image, with no directory entry
    // after them.
    const Bytes emptyIcon{0, 0, 1, 0, 1, 0};
    // Four bytes of the JPEG still hold its start marker, so that cut expects BadHeaders and not
    // NotThisFormat.
    const std::vector<Row> rows{
        {"a whole GIF", PictureFormat::Gif, gif, Kind::Whole},
        {"a GIF cut in half", PictureFormat::Gif, cut(gif, gif.size() / 2), Kind::Damaged,
         DamageReason::EndsEarly},
        {"a whole JPEG", PictureFormat::Jpeg, jpeg, Kind::Whole},
        {"a JPEG without its end", PictureFormat::Jpeg, craftJpeg(unended), Kind::Damaged,
         DamageReason::EndsEarly},
        {"a JPEG of one component's scan", PictureFormat::Jpeg, craftJpeg(firstComponentOnly),
         Kind::Damaged, DamageReason::PartMissing},
        {"a JPEG cut before its frame", PictureFormat::Jpeg, cut(jpeg, 4), Kind::Damaged,
         DamageReason::BadHeaders},
        {"a whole BMP", PictureFormat::Bmp, craftRleBmp({}), Kind::Whole},
        {"a BMP of half its rows", PictureFormat::Bmp, craftRleBmp(halfBmp), Kind::Damaged,
         DamageReason::EndsEarly},
        {"a TIFF directory past the end", PictureFormat::Tiff, tiffHeaderOnly, Kind::Damaged,
         DamageReason::BadHeaders},
        {"an icon whose image is not there", PictureFormat::Ico, emptyIcon, Kind::Damaged,
         DamageReason::BadHeaders},
        {"a GIF asked about as a JPEG", PictureFormat::Jpeg, gif, Kind::NotThisFormat},
        {"a JPEG asked about as a BMP", PictureFormat::Bmp, jpeg, Kind::NotThisFormat},
    };
    for (const Row& row : rows) {
        const StructureVerdict verdict = readStructure(row.format, row.bytes).verdict;
        // Kind and reason are compared without stopping, so one run names every row that went
        // wrong.
        EXPECT_EQ(verdict.kind, row.kind) << row.name;
        EXPECT_EQ(verdict.reason, row.reason) << row.name;
    }
}

// What the budget and the reader need comes with the verdict.
TEST(FileStructure, KeepsWhatTheChecksRead) {
    const FileStructure jpeg = readStructure(PictureFormat::Jpeg, craftJpeg({}));
    // Stops the test here when the layout is absent, since the next line dereferences it.
    ASSERT_TRUE(jpeg.jpeg);
    EXPECT_EQ(jpeg.jpeg->width, 64);
    EXPECT_FALSE(jpeg.tiff || jpeg.icon);
}
