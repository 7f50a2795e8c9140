#include "photo_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "exif_photo.h"
#include "temp_folder.h"
#include "time_text.h"

namespace rnxmark {
namespace {

std::string name_of(int shot, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "DSC%05d.%s", shot, extension);
    return name;
}

// A camera writing its raws to one card and its JPEGs to the other, both
// copied under one folder: a raw and a JPEG of the same name and capture
// time are one shot wherever they lie; the same name at another time (the
// numbers came round again) is another shot.
TEST(photo_folder, a_raw_and_a_jpeg_on_two_cards_are_one_shot) {
    testing::temp_folder dir;
    const auto raws = dir / "flight" / "CARD1" / "DCIM" / "100MSDCF";
    const auto jpegs = dir / "flight" / "CARD2" / "DCIM" / "100MSDCF";
    std::filesystem::create_directories(raws);
    std::filesystem::create_directories(jpegs);
    for (int shot = 1; shot <= 71; ++shot) {
        const testing::exif_tags tags = testing::tags_at(12 * 3600 + shot * 1.5);
        testing::write_file(jpegs / name_of(shot, "JPG"), testing::jpeg_with_exif(tags));
        // The raw of the last shot did not fit on its card.
        if (shot < 71) testing::write_file(raws / name_of(shot, "ARW"), testing::raw_with_exif(tags));
    }
    // A raw of the same name as shot 5, taken a day later: another shot.
    std::filesystem::create_directories(dir / "flight" / "OLD");
    testing::write_file(dir / "flight" / "OLD" / name_of(5, "ARW"),
                        testing::raw_with_exif(testing::tags_at(36 * 3600)));

    const photo_folder folder = read_photo_folder(dir / "flight");
    ASSERT_EQ(folder.photos.size(), 72u);
    EXPECT_EQ(folder.without_time, 0u);
    EXPECT_EQ(folder.photos.front().name, "CARD2/DCIM/100MSDCF/DSC00001.JPG");
    EXPECT_EQ(folder.photos[70].name, "CARD2/DCIM/100MSDCF/DSC00071.JPG");
    EXPECT_EQ(folder.photos.back().name, "OLD/DSC00005.ARW");
    EXPECT_EQ(time_text(folder.photos.back().time.clock), "2026-06-02 12:00:00.0000000");
}

}  // namespace
}  // namespace rnxmark
