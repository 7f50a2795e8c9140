/*
 * Checks the names a run derives from its input's name: backup, output, marks list and flight
 * report, and which inputs are accepted at all. The derivation rows go through one parameterised
 * test, where shift_of turns the numbers of a row into the shift that output_path spells out in
 * the name. The plain tests at the end walk their own short tables. Paths are only computed and
 * compared here, so none of them has to exist on the disk.
 */
#include "files/run_paths.h"
#include "shift_of.h"

#include <gtest/gtest.h>

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

struct path_case {
    const char* input;
    std::int64_t offset;
    bool duplicate;
    // Counts only when duplicate is true: the first row holds 250 with duplicate false, and its
    // output name has no "_dpl_tm_" part.
    std::int64_t offset2;
    const char* backup;
    const char* output;
    bool mended = false;
};

// googletest finds this by the argument's type, so it must stay in the namespace of path_case.
// Several rows share an input, so the printed name alone may not tell which one failed.
void PrintTo(const path_case& c, std::ostream* os) { *os << c.input; }

class run_paths_test : public ::testing::TestWithParam<path_case> {};

TEST_P(run_paths_test, put_the_suffix_in_the_file_name_only) {
    const path_case& c = GetParam();
    // backup_path gets the input alone, so rows with the same input expect the same backup
    // whatever their offsets.
    EXPECT_EQ(backup_path(c.input), fs::path(c.backup));
    // Compared as fs::path, element by element, so the kind of separator in the result makes no
    // difference on Windows.
    EXPECT_EQ(output_path(c.input, testing::shift_of(c.offset, c.duplicate, c.offset2, c.mended)), fs::path(c.output));
}

// The parts of a name add up in a fixed order: 100 with a duplicate at 250 turns "site.obs" into
// "site", "_100ms_offset", "_dpl_tm_250ms_offset", ".obs".
INSTANTIATE_TEST_SUITE_P(
    names, run_paths_test,
    ::testing::Values(
        path_case{"C:/gnss/site.obs", 100, false, 250, "C:/gnss/site_backup.obs",
                  "C:/gnss/site_100ms_offset.obs"},
        path_case{"C:/gnss/site.obs", 100, true, 250, "C:/gnss/site_backup.obs",
                  "C:/gnss/site_100ms_offset_dpl_tm_250ms_offset.obs"},
        path_case{"C:/gnss/site.obs", -40, false, 250, "C:/gnss/site_backup.obs",
                  "C:/gnss/site_-40ms_offset.obs"},
        path_case{"site.obs", 0, true, -30, "site_backup.obs",
                  "site_0ms_offset_dpl_tm_-30ms_offset.obs"},
        // A folder named like an observation file keeps its name.
        path_case{"/data/flight.obs/site.obs", 5, false, 250, "/data/flight.obs/site_backup.obs",
                  "/data/flight.obs/site_5ms_offset.obs"},
        // Every ".obs" of the name is replaced, left to right.
        path_case{"/d/a.obs.obs", 1, false, 0, "/d/a_backup.obs_backup.obs",
                  "/d/a_1ms_offset.obs_1ms_offset.obs"},
        path_case{"/d/site.obs.gz", 1, false, 0, "/d/site_backup.obs.gz", "/d/site_1ms_offset.obs.gz"},
        // Without ".obs", the suffix goes before an observation extension,
        // which keeps its case.
        path_case{"/d/Base.25O", 100, true, 250, "/d/Base_backup.25O",
                  "/d/Base_100ms_offset_dpl_tm_250ms_offset.25O"},
        path_case{"/d/OB712480.23o", -5, false, 250, "/d/OB712480_backup.23o",
                  "/d/OB712480_-5ms_offset.23o"},
        path_case{"/d/SITE.OBS", 100, true, 250, "/d/SITE_backup.OBS",
                  "/d/SITE_100ms_offset_dpl_tm_250ms_offset.OBS"},
        path_case{"/d/Site.Obs", 0, false, 250, "/d/Site_backup.Obs", "/d/Site_0ms_offset.Obs"},
        path_case{"/d/ESA00DEU_R_20191230000_01D_30S_MO.rnx", 100, false, 250,
                  "/d/ESA00DEU_R_20191230000_01D_30S_MO_backup.rnx",
                  "/d/ESA00DEU_R_20191230000_01D_30S_MO_100ms_offset.rnx"},
        path_case{"/data/flight.obs/X_MO.RNX", 100, true, -30, "/data/flight.obs/X_MO_backup.RNX",
                  "/data/flight.obs/X_MO_100ms_offset_dpl_tm_-30ms_offset.RNX"},
        // A mended output ends in "_mended", after the offsets.
        path_case{"/d/site.obs", 100, false, 250, "/d/site_backup.obs", "/d/site_100ms_offset_mended.obs", true},
        path_case{"/d/Base.25O", 100, true, 250, "/d/Base_backup.25O",
                  "/d/Base_100ms_offset_dpl_tm_250ms_offset_mended.25O", true}));

TEST(run_paths, accepts_observation_names_only) {
    for (const char* name : {"/data/site.obs", "/data/site.obs.bak", "/data/SITE.OBS", "/data/x.rnx",
                             "/data/x.Rnx", "/data/Base.25O", "/data/base.99o", "/data/.obs"})
        EXPECT_TRUE(is_accepted_name(name)) << name;
    // Near misses: upper-case ".OBS" counts only at the end, a folder's ".obs" does not count,
    // ".2O" has one digit, ".250" ends in a zero instead of the letter o, and "flight.obs/" has an
    // empty file name.
    for (const char* name : {"/data/site.txt", "/data/site.OBS.gz", "/data/flight.obs/site.crx",
                             "/data/x.rnx.gz", "/data/x.25n", "/data/x.2O", "/data/x.250", "/data/x.a5o",
                             "/data/obs", "/data/flight.obs/", "/data/site"})
        EXPECT_FALSE(is_accepted_name(name)) << name;
}

TEST(run_paths, the_marks_list_is_named_after_the_input_without_its_extension) {
    const struct {
        const char* input;
        const char* list;
    } cases[] = {
        {"/data/flight.obs/site.obs", "/data/flight.obs/site_marks.csv"},
        {"/d/site.obs.gz", "/d/site_marks.csv"},  // up to its first ".obs"
        {"/d/Base.25O", "/d/Base_marks.csv"},
        {"/d/ESA00DEU_R_20191230000_01D_30S_MO.rnx", "/d/ESA00DEU_R_20191230000_01D_30S_MO_marks.csv"},
        {"site.OBS", "site_marks.csv"},
    };
    for (const auto& c : cases) {
        // Whatever follows the first ".obs" is dropped too: "site.obs.gz" gives "site_marks.csv",
        // while its backup keeps the ".gz".
        EXPECT_EQ(marks_list_path(c.input), fs::path(c.list)) << c.input;
        // The flight report beside it, named as it is.
        EXPECT_EQ(report_path(c.input), fs::path(c.list).replace_extension(".html")) << c.input;
    }
}

}  // namespace
}  // namespace rnxmark
