#include "rinex/our_files.h"

#include <gtest/gtest.h>

#include "rinex/header_note.h"
#include "files/platform.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using testing::temp_folder;
using testing::write_file;

TEST(our_files, names_a_run_makes_lead_back_to_their_input) {
    struct name_case {
        const char* name;
        const char* input;  // "" when the name is none we make
    };
    const name_case cases[] = {
        {"d/a_backup.obs", "d/a.obs"},
        {"d/a_100ms_offset.obs", "d/a.obs"},
        {"d/a_-40ms_offset.obs", "d/a.obs"},
        {"d/a_100ms_offset_dpl_tm_250ms_offset.obs", "d/a.obs"},
        {"d/a_0ms_offset_dpl_tm_-30ms_offset.obs", "d/a.obs"},
        {"d/a_100ms_offset_mended.obs", "d/a.obs"},
        {"Base_5ms_offset_dpl_tm_250ms_offset_mended.25O", "Base.25O"},
        {"SITE_backup.OBS", "SITE.OBS"},
        {"Base_5ms_offset.25O", "Base.25O"},
        {"X_MO_backup.rnx", "X_MO.rnx"},
        {"a_backup.obs.bak", "a.obs.bak"},
        {"a_backup.obs.gz_backup.obs", "a.obs.gz.obs"},
        // A rerun's names lead back one step, to the file they were made of.
        {"a_backup_backup.obs", "a_backup.obs"},
        {"a_100ms_offset_100ms_offset.obs", "a_100ms_offset.obs"},
        {"a_backup_100ms_offset.obs", "a_backup.obs"},
        // Inputs, and names that only look like ours.
        {"a.obs", ""},
        {"backup.obs", ""},
        {"a_backup.txt", ""},
        {"a_backup", ""},
        {"a_100ms.obs", ""},
        {"a_ms_offset.obs", ""},
        {"a100ms_offset.obs", ""},
        {"a_+5ms_offset.obs", ""},
        {"a_007ms_offset.obs", ""},
        {"a_5ms_offset_dpl_tm_ms_offset.obs", ""},
        {"a.obs.bak_backup.obs", ""},  // only one of the two .obs has the suffix
        {"a_backup_x.obs", ""},
        {"a_mended.obs", ""},
        {"a_5ms_offset_mended_mended.obs", ""},
    };
    for (const name_case& c : cases) {
        const std::optional<fs::path> input = made_from(c.name);
        if (*c.input == '\0')
            EXPECT_FALSE(input) << c.name << " -> " << input.value_or("").string();
        else
            EXPECT_EQ(input.value_or("(none)"), fs::path(c.input)) << c.name;
    }
}

TEST(our_files, the_note_is_looked_for_in_the_header_only) {
    const std::string note = header_note(manipulation_prefix, 100, "2026-06-01 10:15:00");
    const std::string dup = header_note(duplication_prefix, 250, "2026-06-01 10:15:00");
    const std::string end = std::string(60, ' ') + "END OF HEADER\n";
    struct header_case {
        std::string start;
        bool ours;
    };
    const header_case cases[] = {
        {"H1\nH2\nH3\n" + note + "\n" + end + "> 2019\n", true},
        {"H1\r\nH2\r\nH3\r\n" + dup + "\r\n" + note + "\r\n", true},
        {"H1\n" + note, true},  // a short file, its note appended
        {"H1\nH2\nH3\n" + end + "> 2019\n", false},
        {"H1\nH2\nH3\n" + dup + "\n" + end, false},  // the duplicate's note comes only with the other
        {"H1\nH2\n" + end + note + "\n", false},  // data, not header
        {"H1\n> 2019 06 12 10 15 30.0000000  0  1\n" + note + "\n", false},
        {" " + note + "\n", false},
        {"", false},
    };
    for (const header_case& c : cases) EXPECT_EQ(holds_our_note(c.start), c.ours) << c.start;
}

TEST(our_files, of_several_files_those_we_wrote_are_left_out) {
    temp_folder dir;
    const std::string header = "H1\nH2\nH3\n";
    const std::string note = header_note(manipulation_prefix, 5, "2026-06-01 10:15:00") + "\n";
    for (const char* name : {"a.obs", "a_backup.obs", "a_5ms_offset.obs", "b_backup.obs", "c_5ms_offset.obs"})
        write_file(dir / name, header);
    write_file(dir / "renamed.obs", header + note);  // an output under a name of the operator's
    const auto path = [&](const char* name) { return platform::utf8_from_path(dir / name); };

    const given_files given = leave_out_our_files({path("a_5ms_offset.obs"), path("a.obs"), path("a_backup.obs"),
                                                   path("b_backup.obs"), path("c_5ms_offset.obs"),
                                                   path("renamed.obs"), path("missing_backup.obs")});
    // Without the file they were made of beside them, names alone say nothing.
    EXPECT_EQ(given.to_run, (std::vector<std::string>{path("a.obs"), path("b_backup.obs"), path("c_5ms_offset.obs"),
                                                      path("missing_backup.obs")}));
    EXPECT_EQ(given.ours,
              (std::vector<std::string>{path("a_5ms_offset.obs"), path("a_backup.obs"), path("renamed.obs")}));
    // Only a header with our note says for sure that we wrote the file: a
    // name alone may be the operator's own (a backup of theirs, say).
    EXPECT_EQ(left_out_lines(given),
              (std::vector<std::string>{"left out 1 file that rnxmark wrote: \"renamed.obs\"",
                                        "left out 2 files that look like files rnxmark wrote: \"a_5ms_offset.obs\", "
                                        "\"a_backup.obs\""}));
    EXPECT_EQ(left_out_lines({{}, {path("a_backup.obs")}, {}}),
              std::vector<std::string>{"left out 1 file that looks like a file rnxmark wrote: \"a_backup.obs\""});
    EXPECT_TRUE(left_out_lines({}).empty());

    // One file alone runs as asked.
    EXPECT_EQ(leave_out_our_files({path("a_backup.obs")}).to_run, std::vector<std::string>{path("a_backup.obs")});
}

}  // namespace
}  // namespace rnxmark
