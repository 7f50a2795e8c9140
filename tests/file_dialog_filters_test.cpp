// The file dialog's filters against the names a run accepts.
#include "file_dialog_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "files/run_paths.h"

namespace rnxmark {
namespace {

// Both dialogs match a pattern's * and ? regardless of case.
bool dialog_matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*')
        return dialog_matches(pattern.substr(1), name) ||
               (!name.empty() && dialog_matches(pattern, name.substr(1)));
    return !name.empty() &&
           (pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                     std::tolower(static_cast<unsigned char>(name[0]))) &&
           dialog_matches(pattern.substr(1), name.substr(1));
}

TEST(file_dialog_filters, offer_every_accepted_extension_between_obs_and_all_files) {
    const std::vector<file_filter> filters = observation_file_filters();
    ASSERT_GE(filters.size(), 3u);
    EXPECT_EQ(filters.front(), (file_filter{"obs files", {"*.obs"}}));
    EXPECT_EQ(filters.back(), (file_filter{"all files", {"*.*"}}));
    for (const char* name : {"site.obs", "SITE.OBS", "ESA00DEU_R_20191230000_01D_30S_MO.rnx", "Base.25O",
                             "ob712480.23o"}) {
        ASSERT_TRUE(is_accepted_name(name)) << name;
        const auto shown_by = [&](const file_filter& f) {
            return std::any_of(f.patterns.begin(), f.patterns.end(),
                               [&](const std::string& p) { return dialog_matches(p, name); });
        };
        EXPECT_TRUE(std::any_of(filters.begin(), filters.end() - 1, shown_by)) << name;
    }
    for (std::size_t i = 1; i + 1 < filters.size(); ++i)
        EXPECT_FALSE(dialog_matches(filters[i].patterns.front(), "site.obs")) << filters[i].label;
}

}  // namespace
}  // namespace rnxmark
