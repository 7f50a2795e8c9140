#include "run_paths.h"

#include <gtest/gtest.h>

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

struct path_case {
    const char* input;
    std::int64_t offset;
    bool duplicate;
    std::int64_t offset2;
    const char* backup;
    const char* output;
};

void PrintTo(const path_case& c, std::ostream* os) { *os << c.input; }

class run_paths_test : public ::testing::TestWithParam<path_case> {};

TEST_P(run_paths_test, replace_obs_in_the_file_name_only) {
    const path_case& c = GetParam();
    EXPECT_EQ(backup_path(c.input), fs::path(c.backup));
    EXPECT_EQ(output_path(c.input, c.offset, c.duplicate, c.offset2), fs::path(c.output));
}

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
                  "/d/a_1ms_offset.obs_1ms_offset.obs"}));

TEST(run_paths, a_name_without_obs_has_none_to_replace) {
    EXPECT_TRUE(has_obs_in_name("/data/site.obs"));
    EXPECT_FALSE(has_obs_in_name("/data/site.OBS"));
    EXPECT_FALSE(has_obs_in_name("/data/flight.obs/site.rnx"));
    EXPECT_FALSE(has_obs_in_name("/data/flight.obs/"));
}

}  // namespace
}  // namespace rnxmark
