// Runs that cannot finish: each names the file and the reason, leaves the
// input as it was and no partial or temporary file behind.
#include <gtest/gtest.h>

#include <tuple>

#include "environment.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "run_error.h"
#include "run.h"
#include "stopped_run.h"
#include "temp_folder.h"
#include "shift_of.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::recording_log;
using testing::temp_folder;
using testing::write_file;

const std::string good =
    "H1\nH2\nH3\n"
    "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
    "> 2019 06 12 10 15 30.1000000  5  0\n"
    "> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n"
    "> 2019 06 12 10 15 30.3000000  5  0\n"
    "> 2019 06 12 10 15 30.4000000  0  1\nG01 c\n";

// Runs on dir/name and returns the error's text, or "" when there was none.
std::string failure_of(const fs::path& file, run_settings s, recording_log& log) {
    s.log_file = file.string();
    try {
        run(s, log);
    } catch (const run_error& e) {
        return e.what();
    }
    return "";
}

std::string failure_of(const fs::path& file, run_settings s = {}) {
    recording_log log;
    return failure_of(file, std::move(s), log);
}

TEST(run_failure, missing_file_or_a_name_we_cannot_derive_from_writes_nothing) {
    temp_folder dir;
    EXPECT_EQ(failure_of(dir / "none.obs"),
              "cannot read " + quoted(dir / "none.obs") + ": " + testing::missing_file_reason());
    EXPECT_TRUE(dir.names().empty());

    write_file(dir / "site.txt", good);
    EXPECT_EQ(failure_of(dir / "site.txt"),
              "cannot process \"" + (dir / "site.txt").string() +
                  "\": the file name must end in .obs or .rnx (any case) or in two digits and o (.25o, "
                  ".25O), or hold \".obs\", to derive the backup and output names from");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"site.txt"});
    EXPECT_EQ(read_file(dir / "site.txt"), good);

    fs::create_directory(dir / "folder.obs");
    EXPECT_EQ(failure_of(dir / "folder.obs"),
              "cannot read " + quoted(dir / "folder.obs") + ": not a regular file");
}

// Files the passes would misread are refused before the backup: nothing
// is written and the log shows no step of the run.
TEST(run_failure, files_of_another_rinex_version_or_kind_or_compressed_write_nothing) {
    const std::string rinex_2_with_events =
        "     2.11           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\n"
        "                                                            END OF HEADER\n"
        " 19  6 12 10 15 30.0000000  0  1G01\n"
        "  20669383.298 6\n"
        // as one converter wrote events into RINEX 2 files
        "> 2019 06 12 10 15 30.1000000  5  0\n";
    const std::string navigation =
        "     3.04           N: GNSS NAV DATA    M: MIXED            RINEX VERSION / TYPE\n" + good;
    const std::string crinex =
        "3.0                 COMPACT RINEX FORMAT                    CRINEX VERS   / TYPE\n"
        "RNX2CRX ver.4.0.7                       01-Jun-26 10:15     CRINEX PROG / DATE\n";
    const std::string gzip("\x1f\x8b\x08\x08\x00\x00\x00\x00\x00\x03site.obs\0", 19);
    const std::string xz("\xfd" "7zXZ\0\0\x04\xe6\xd6\xb4\x46", 12);
    std::string utf16("\xff\xfe", 2);
    for (const char c : good) utf16.append({c, '\0'});
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"site.obs", rinex_2_with_events,
         "\"DIR/site.obs\" is RINEX 2.11: time marks are read in RINEX 3 and 4 observation files"},
        {"site.nav.obs", navigation,
         "\"DIR/site.nav.obs\" is RINEX 3.04 navigation data: time marks are read in RINEX 3 and 4 "
         "observation files"},
        {"site.crx", crinex,
         "cannot process \"DIR/site.crx\": it is Hatanaka-compressed RINEX (CRINEX) and must be "
         "expanded first"},
        {"site.obs.gz", gzip, "cannot process \"DIR/site.obs.gz\": it is compressed with gzip and must be "
                              "expanded first"},
        {"site.obs.xz", xz, "cannot process \"DIR/site.obs.xz\": it is compressed with xz and must be "
                            "expanded first"},
        {"site.obs", utf16, "cannot process \"DIR/site.obs\": it is UTF-16 text (little-endian, by its byte "
                            "order mark) and must be saved as ASCII text first"},
    };
    for (const auto& [name, input, reason] : cases) {
        temp_folder dir;
        write_file(dir / name, input);
        recording_log log;
        std::string expected = reason;
        const std::string placeholder = std::string("DIR/") + name;
        expected.replace(expected.find(placeholder), placeholder.size(), (dir / name).string());
        EXPECT_EQ(failure_of(dir / name, {}, log), expected);
        EXPECT_EQ(dir.names(), std::vector<std::string>{name});
        EXPECT_EQ(log.text, "");
    }
}

struct bad_input_case {
    const char* name;
    std::string input;
    bool duplicate;
    std::string reason;  // after "cannot ... "<file>": "
};

void PrintTo(const bad_input_case& c, std::ostream* os) { *os << c.name; }

class bad_input_test : public ::testing::TestWithParam<bad_input_case> {};

TEST_P(bad_input_test, stops_with_the_reason_and_keeps_only_the_backup) {
    const bad_input_case& c = GetParam();
    temp_folder dir;
    write_file(dir / "site.obs", c.input);
    // An older output of the same name survives a failed run.
    const std::string output = c.duplicate ? "site_0ms_offset_dpl_tm_250ms_offset.obs"
                                                    : "site_0ms_offset.obs";
    write_file(dir / output, "older output");

    const std::string reason = failure_of(dir / "site.obs", {"", testing::shift_of(0, c.duplicate, 250)});
    EXPECT_TRUE(reason.ends_with(quoted(dir / "site.obs") + ": " + c.reason)) << reason;
    EXPECT_EQ(read_file(dir / "site.obs"), c.input);
    EXPECT_EQ(read_file(dir / "site_backup.obs"), c.input);
    EXPECT_EQ(read_file(dir / output), "older output");
    EXPECT_EQ(dir.names().size(), 3u);
}

std::vector<bad_input_case> bad_inputs() {
    std::vector<bad_input_case> cases{
        {"mark_window_in_pass_1", good + "> 2019 06 12 10 15 60.0000000  5  0\n", true,
         "line 12: invalid epoch time \"2019 06 12 10 15 60.0000000\""},
        {"mark_window_in_pass_2", good + "> 2019 02 30 10 15 30.0000000  5  0\n", false,
         "line 12: invalid epoch time \"2019 02 30 10 15 30.0000000\""},
        // The quoted window starts inside the two bytes of the e acute: the
        // message shows whole characters only.
        {"half_a_character", good + ">\xc3\xa9" "2019 06 12 10 15 30.0000000  5  0\n", false,
         "line 12: invalid epoch time \"2019 06 12 10 15 30.000000\""},
        // The window is the file's own bytes: an escape shows as names do.
        {"control_character_in_a_window", good + "> 2019 06 12 10 1\x1b 30.0000000  5  0\n", false,
         "line 12: invalid epoch time \"2019 06 12 10 1\\x1b 30.0000000\""},
        {"anchor_window_in_pass_3",
         "H1\nH2\nH3\n> 2019 06 12 10 15 30.1000000  5  0\n"
         "> 2019 06 12 25 15 30.0000000  0  1\nG01 a\n",
         false, "line 5: invalid epoch time \"2019 06 12 25 15 30.0000000\""},
    };
    // Where the platform's encoding refuses some byte (chunk_reader_test
    // shows which), a run stops on it too.
    const auto refused = testing::refused_texts();
    if (!refused.empty())
        cases.push_back({"refused_text", good + refused.front().bytes + "\n", false,
                         "invalid " + testing::encoding_name() + " at byte " +
                             std::to_string(good.size() + refused.front().at)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(inputs, bad_input_test, ::testing::ValuesIn(bad_inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(run_failure, folders_where_the_backup_or_output_go) {
    temp_folder dir;
    write_file(dir / "site.obs", good);
    fs::create_directory(dir / "site_backup.obs");
    EXPECT_EQ(failure_of(dir / "site.obs"),
              "cannot write " + quoted(dir / "site_backup.obs") + ": " + testing::folder_in_the_way());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
    fs::remove(dir / "site_backup.obs");

    fs::create_directory(dir / "site_0ms_offset.obs");
    EXPECT_EQ(failure_of(dir / "site.obs"),
              "cannot write " + quoted(dir / "site_0ms_offset.obs") + ": " + testing::folder_in_the_way());
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"site.obs", "site_0ms_offset.obs", "site_backup.obs"}));
    EXPECT_TRUE(fs::is_empty(dir / "site_0ms_offset.obs"));
}

// A second name of the input among the files a run writes: the run would
// replace its own input, or fail halfway. It is refused before anything is
// written, whichever way the names are linked.
TEST(run_failure, a_backup_or_output_that_is_the_input_itself_writes_nothing) {
    struct link_case {
        const char* name;
        const char* data;    // the file that holds the data
        const char* link;    // the second name of it
        bool symbolic;
        const char* named;   // the file the refusal names
    };
    const link_case cases[] = {
        {"backup_hard_link", "site.obs", "site_backup.obs", false, "site_backup.obs"},
        {"output_hard_link", "site.obs", "site_0ms_offset.obs", false, "site_0ms_offset.obs"},
        {"backup_symbolic_link", "site.obs", "site_backup.obs", true, "site_backup.obs"},
        // The input is a link to the data, which bears the output's name.
        {"input_links_to_output", "site_0ms_offset.obs", "site.obs", true, "site_0ms_offset.obs"},
    };
    std::string not_made;
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        write_file(dir / c.data, good);
        if (c.symbolic && !testing::make_symbolic_link(c.data, dir / c.link)) {
            not_made += std::string(" ") + c.name;
            continue;
        }
        if (!c.symbolic) fs::create_hard_link(dir / c.data, dir / c.link);
        const std::vector<std::string> before = dir.names();
        recording_log log;
        EXPECT_EQ(failure_of(dir / "site.obs", {}, log),
                  "cannot write " + quoted(dir / c.named) + ": it is the input file itself");
        EXPECT_EQ(dir.names(), before);
        EXPECT_EQ(read_file(dir / c.data), good);
        EXPECT_EQ(fs::is_symlink(dir / c.link), c.symbolic);
        EXPECT_EQ(log.text, "");
    }
    if (!not_made.empty()) GTEST_SKIP() << "this system made no symbolic link for" << not_made;
}

// A name that the folder does not take is refused before anything is
// written, not after the whole output was: here the input's 245 bytes
// leave room for the backup's suffix, not for the output's.
TEST(run_failure, a_name_longer_than_the_folder_takes_writes_nothing) {
    temp_folder dir;
    const std::string name = std::string(241, 'a') + ".obs";
    write_file(dir / name, good);
    recording_log log;
    run_settings settings;
    settings.shift.offset = 100;
    const fs::path output = dir / (std::string(241, 'a') + "_100ms_offset.obs");
    EXPECT_EQ(failure_of(dir / name, settings, log), "cannot write " + quoted(output) + ": " + testing::name_too_long_reason());
    EXPECT_EQ(dir.names(), std::vector<std::string>{name});
    EXPECT_EQ(log.text, "");
}

TEST(run_failure, a_stop_asked_for_during_the_merge_leaves_no_output) {
    temp_folder dir;
    write_file(dir / "site.obs", good);
    recording_log log;
    log.on_refresh = [](int n) { return n < 3; };  // the start, the first mark, then stop
    EXPECT_EQ(failure_of(dir / "site.obs", {}, log), "stopped before the end");
    EXPECT_TRUE(left_input_and_whole_backup_or_none(dir, "site.obs", good));
    EXPECT_EQ(log.lines().back(), "moving events: 100%");
}

// The backup is written while the file is read: a stop leaves it whole if
// it was done, or else the older one, never a part of it.
TEST(run_failure, a_stop_at_the_start_leaves_a_whole_backup_or_the_older_one) {
    temp_folder dir;
    write_file(dir / "site.obs", good);
    write_file(dir / "site_backup.obs", "older backup");
    recording_log log;
    log.on_refresh = [](int) { return false; };
    EXPECT_EQ(failure_of(dir / "site.obs", {}, log), "stopped before the end");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
    const std::string backup = read_file(dir / "site_backup.obs");
    EXPECT_TRUE(backup == "older backup" || backup == good) << backup;
    EXPECT_EQ(log.lines(), std::vector<std::string>{"loading RINEX file, please be patient"});
}

}  // namespace
}  // namespace rnxmark
