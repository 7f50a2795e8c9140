#include "photos/photo_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "environment.h"
#include "exif_photo.h"
#include "photos/folder_walk.h"
#include "run_error.h"
#include "temp_folder.h"
#include "rinex/time_text.h"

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

// Kinds besides JPEGs and the common raws: a band camera's TIFF images (one
// capture, one shot), a medium-format back's .IIQ, a photo whose EXIF has
// only the digitized time, and videos, which are counted as left out.
TEST(photo_folder, band_images_iiq_digitized_times_and_files_left_out) {
    testing::temp_folder dir;
    const auto bands = dir / "flight" / "MULTISPEC" / "0001SET";
    const auto back = dir / "flight" / "IIQ";
    std::filesystem::create_directories(bands);
    std::filesystem::create_directories(back);
    for (int capture = 1; capture <= 12; ++capture) {
        const testing::exif_tags tags = testing::tags_at(12 * 3600 + capture * 2.0 + 0.25);
        char name[32];
        for (int band = 1; band <= 5; ++band) {
            std::snprintf(name, sizeof name, "IMG_%04d_%d.tif", capture, band);
            testing::write_file(bands / name, testing::raw_with_exif(tags));
        }
        std::snprintf(name, sizeof name, "P%07d.IIQ", capture);
        testing::write_file(back / name, testing::raw_with_exif(testing::tags_at(13 * 3600 + capture * 3.0)));
        std::snprintf(name, sizeof name, "C%04d.MOV", capture);
        testing::write_file(dir / "flight" / name, "video");
    }
    testing::exif_tags digitized = testing::tags_at(14 * 3600 + 0.5);
    digitized.digitized = true;
    testing::write_file(dir / "flight" / "SCAN0001.JPG", testing::jpeg_with_exif(digitized));
    testing::write_file(dir / "flight" / "notes.txt", "flight 1");

    const photo_folder folder = read_photo_folder(dir / "flight");
    ASSERT_EQ(folder.photos.size(), 12u + 12u + 1u);
    EXPECT_EQ(folder.without_time, 0u);
    EXPECT_EQ(folder.photos.front().name, "MULTISPEC/0001SET/IMG_0001_1.tif");
    EXPECT_EQ(time_text(folder.photos.front().time.clock), "2026-06-01 12:00:02.2500000");
    EXPECT_EQ(folder.photos[12].name, "IIQ/P0000001.IIQ");
    EXPECT_EQ(folder.photos.back().name, "SCAN0001.JPG");
    EXPECT_TRUE(folder.photos.back().time.digitized);
    EXPECT_EQ(time_text(folder.photos.back().time.clock), "2026-06-01 14:00:00.5000000");
    EXPECT_EQ(photo_folder_lines(folder),
              (std::vector<std::string>{"photos timed by their digitized time, having no original one: 1, the first "
                                        "\"SCAN0001.JPG\"",
                                        "left out 13 files: \".MOV\" 12, \".TXT\" 1"}));
}

// HEIC and CR3: a camera writing both of a shot is one shot, as a raw and a
// JPEG are; a phone's HEIC alone is a photo of its own.
TEST(photo_folder, heic_and_cr3_are_photos) {
    testing::temp_folder dir;
    const auto card = dir / "DCIM" / "100CANON";
    std::filesystem::create_directories(card);
    for (int shot = 1; shot <= 3; ++shot) {
        const testing::exif_tags tags = testing::tags_at(12 * 3600 + shot * 2.0 + 0.5);
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d", shot);
        testing::write_file(card / (std::string(name) + ".CR3"), testing::cr3_with_exif(tags));
        testing::write_file(card / (std::string(name) + ".HEIC"), testing::heic_with_exif(tags));
    }
    testing::write_file(dir / "phone.heic", testing::heic_with_exif(testing::tags_at(12 * 3600 + 60.0)));
    testing::write_file(dir / "clip.MOV", "video");

    const photo_folder folder = read_photo_folder(dir.path());
    ASSERT_EQ(folder.photos.size(), 4u);
    EXPECT_EQ(folder.without_time, 0u);
    EXPECT_EQ(folder.photos.front().name, "DCIM/100CANON/IMG_0001.HEIC");
    EXPECT_EQ(time_text(folder.photos.front().time.clock), "2026-06-01 12:00:02.5000000");
    EXPECT_EQ(folder.photos.back().name, "phone.heic");
    EXPECT_EQ(photo_folder_lines(folder), std::vector<std::string>{"left out 1 file: \".MOV\" 1"});
}

// Subfolders are walked one at a time down to deepest_subfolder levels,
// whatever lies beside them: a photo at the bottom is read, a hidden
// folder and a link back up are not walked; a folder one level deeper
// than that is refused, naming where.
TEST(photo_folder, subfolders_as_deep_as_the_walk_goes_are_read_and_deeper_ones_refused) {
    testing::temp_folder dir;
    const std::filesystem::path root = dir / "flight";
    std::filesystem::path bottom = root;
    std::string relative;
    for (std::size_t level = 0; level < deepest_subfolder; ++level) {
        bottom /= "d";
        relative += "d/";
    }
    std::error_code too_long;
    std::filesystem::create_directories(bottom / ".thumbnails" / "d", too_long);
    if (too_long) GTEST_SKIP() << "this system takes no path " << bottom.string().size() << " characters long";
    testing::write_file(bottom / "x.JPG", testing::jpeg_with_exif(testing::tags_at(12 * 3600)));
    testing::make_symbolic_link(root, bottom / "up");

    const photo_folder folder = read_photo_folder(root);
    ASSERT_EQ(folder.photos.size(), 1u);
    EXPECT_EQ(folder.photos.front().name, relative + "x.JPG");

    std::filesystem::create_directory(bottom / "e");
    try {
        read_photo_folder(root);
        ADD_FAILURE() << "a folder nested deeper than the walk goes must be refused";
    } catch (const run_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read " + quoted(bottom) + ": its subfolders nest more than " +
                                             std::to_string(deepest_subfolder) + " levels below " + quoted(root));
    }
}

}  // namespace
}  // namespace rnxmark
