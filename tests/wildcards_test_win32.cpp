// cmd hands a wildcard over as typed; the command line matches it itself,
// also in a folder whose path is past 260 characters (a deep synced folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "files/long_path_win32.h"
#include "temp_folder.h"
#include "wildcards.h"

namespace rnxmark {
namespace {

TEST(wildcards, match_in_a_folder_past_260_characters) {
    testing::temp_folder dir;
    std::filesystem::path deep = dir.path();
    while (deep.native().size() < 270) deep /= L"Projects 2026 flights";
    std::filesystem::create_directories(platform::long_path(deep));
    for (const wchar_t* name : {L"a.obs", L"b.obs", L"notes.txt"})
        std::ofstream(std::filesystem::path(platform::long_path(deep / name))) << "x";

    const std::string folder = (deep / "").string();
    std::vector<std::string> found = files_named_by(folder + "*.obs");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{folder + "a.obs", folder + "b.obs"}));
    EXPECT_TRUE(files_named_by(folder + "*.rnx").empty());

    std::error_code ignored;
    std::filesystem::remove_all(platform::long_path(dir.path() / L"Projects 2026 flights"), ignored);
}

}  // namespace
}  // namespace rnxmark
