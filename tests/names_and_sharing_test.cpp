// What the operating system has a say in: names beyond ASCII, and files that
// exist already or that someone else keeps open while a run works.
#include <gtest/gtest.h>

#include "held_open.h"
#include "files/platform.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "run.h"
#include "run_error.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using testing::native;
using testing::read_file;
using testing::recording_log;
using testing::temp_folder;
using testing::write_file;

const std::string input =
    "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
    "> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n";
const std::string output_100 =
    "H1\nH2\nH3\nevent manipulation: 0100 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
    "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n"
    "> 2019  6 12 10 15 30.2000000  5  0\n";

// Blanks, letters of code page 1252 and letters beyond it (Greek, Japanese),
// in the folder and in the name: on Windows the path has to go through the
// wide file functions all the way.
TEST(names, a_path_with_blanks_and_letters_beyond_ascii) {
    temp_folder dir;
    const fs::path folder = dir.path() / path_from_utf8("Flüge Süd Δ 東京");
    fs::create_directory(folder);
    const std::string stem = "Vermessung 1 – Ø";
    write_file(folder / path_from_utf8(stem + ".obs"), input);
    recording_log log;

    const std::string path = platform::utf8_from_path(folder / path_from_utf8(stem + ".obs"));
    ASSERT_EQ(run({path, {100}}, log), run_outcome::written);

    EXPECT_EQ(read_file(folder / path_from_utf8(stem + "_backup.obs")), input);
    EXPECT_EQ(read_file(folder / path_from_utf8(stem + "_100ms_offset.obs")), native(output_100));
    EXPECT_EQ(read_file(folder / path_from_utf8(stem + ".obs")), input);
}

// A viewer that shows one of the files keeps it open, sharing reading and
// writing. The input can still be read. An older backup or output is
// replaced where the system lets a file be replaced while it is open;
// where it doesn't (Windows, unless the viewer shares deleting too), the
// run stops with the file and the reason and leaves the older file as it
// was, and nothing else behind.
// A name may hold anything but a slash and NUL: a line break or a terminal's
// escape sequence in it must not split or erase the message that names it.
TEST(names, control_characters_are_shown_escaped_in_messages) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb.obs", "\"a\\nb.obs\""},
        {"site\r\x1b[2K.obs", "\"site\\r\\x1b[2K.obs\""},
        {"tab\there\x7f.obs", "\"tab\\there\\x7f.obs\""},
        {"Fl\xc3\xbcge 2026/site.obs", "\"Fl\xc3\xbcge 2026/site.obs\""},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(quoted(platform::path_from_utf8(name)), shown) << shown;
    // Names held as text (a photo's, an argument) go the same way, and so
    // does what is no UTF-8: a name of another encoding, a C1 control.
    const std::pair<std::string, std::string> texts[] = {
        {"a\nrnxmark: error: fake.jpg", "\"a\\nrnxmark: error: fake.jpg\""},
        {"DSC\xff\xfe.JPG", "\"DSC\\xff\\xfe.JPG\""},
        {"csi\xc2\x9b" "2K.JPG", "\"csi\\xc2\\x9b2K.JPG\""},
        {"cut \xe2\x82", "\"cut \\xe2\\x82\""},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "\"overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80\""},
        {"\xe2\x82\xac \xf0\x9f\x93\xb7", "\"\xe2\x82\xac \xf0\x9f\x93\xb7\""},
    };
    for (const auto& [name, shown] : texts) EXPECT_EQ(quoted_name(name), shown) << shown;
    // The marks list keeps control characters (its fields are quoted) but
    // stays UTF-8.
    EXPECT_EQ(valid_utf8("a\nb\xff\xe2\x82\xac"), "a\nb\\xff\xe2\x82\xac");
}

TEST(sharing, files_that_a_viewer_keeps_open) {
    const std::vector<std::string> all{"site.obs", "site_100ms_offset.obs", "site_backup.obs"};
    for (const std::string& held : all) {
        SCOPED_TRACE(held);
        temp_folder dir;
        write_file(dir / "site.obs", input);
        write_file(dir / "site_backup.obs", "older backup");
        write_file(dir / "site_100ms_offset.obs", "older output");
        const testing::held_open viewer(dir / held);
        recording_log log;
        const run_settings settings{(dir / "site.obs").string(), {100}};
        if (held == "site.obs" || testing::open_files_can_be_replaced()) {
            ASSERT_EQ(run(settings, log), run_outcome::written);
            EXPECT_EQ(read_file(dir / "site_backup.obs"), input);
            EXPECT_EQ(read_file(dir / "site_100ms_offset.obs"), native(output_100));
        } else {
            try {
                run(settings, log);
                ADD_FAILURE() << "the run went through";
            } catch (const run_error& e) {
                EXPECT_EQ(e.what(), "cannot write " + quoted(dir / held) + ": " + testing::open_file_in_the_way());
            }
            const bool backup_held = held == "site_backup.obs";
            EXPECT_EQ(read_file(dir / "site_backup.obs"), backup_held ? "older backup" : input);
            EXPECT_EQ(read_file(dir / "site_100ms_offset.obs"), "older output");
        }
        EXPECT_EQ(read_file(dir / "site.obs"), input);
        EXPECT_EQ(dir.names(), all);
    }
}

}  // namespace
}  // namespace rnxmark
