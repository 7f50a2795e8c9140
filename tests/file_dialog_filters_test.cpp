// The file dialog's filters against the names a run accepts.
#include "file_dialog_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "files/run_paths.h"

namespace rnxmark {
namespace {

// A pattern's * and ? as the dialogs match them: regardless of case in
// ours, by case in a desktop's dialog that matches case.
bool dialog_matches(std::string_view pattern, std::string_view name, bool by_case) {
    // The pattern has to use up the whole name, so "*.obs" does not match "site.obs.bak".
    if (pattern.empty()) return name.empty();
    // The star either stands for nothing or takes one character and stays: on "site.obs", "*.obs"
    // takes four before ".obs" fits. The empty check ends the recursion.
    if (pattern[0] == '*')
        return dialog_matches(pattern.substr(1), name, by_case) ||
               (!name.empty() && dialog_matches(pattern, name.substr(1), by_case));
    const auto same = [by_case](char a, char b) {
        // tolower is undefined for negative values other than EOF, hence the casts.
        return by_case ? a == b
                       : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // The empty check comes first: name[0] and substr(1) need a character.
    return !name.empty() && (pattern[0] == '?' || same(pattern[0], name[0])) &&
           dialog_matches(pattern.substr(1), name.substr(1), by_case);
}

bool shows(const file_filter& filter, std::string_view name, bool by_case) {
    return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                       [&](const std::string& p) { return dialog_matches(p, name, by_case); });
}

TEST(file_dialog_filters, obs_files_then_one_filter_for_every_accepted_name_then_all_files) {
    const std::vector<file_filter> filters = observation_file_filters();
    // Stops the test here on a wrong count, before filters[1] is read.
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters.front(), (file_filter{"obs files", {"*.obs"}}));
    EXPECT_EQ(filters.back(), (file_filter{"all files", {"*.*"}}));
    const file_filter& observations = filters[1];
    EXPECT_EQ(observations.label, "RINEX observation files");

    struct name_case {
        const char* name;
        bool accepted;
        bool shown_by_case;  // also by a dialog that matches case
    };
    // Only SITE.OBS tells the two dialogs apart; the .25O and .23o names must show by case too, so
    // both letter cases need a pattern.
    for (const name_case& c : {name_case{"site.obs", true, true}, {"SITE.OBS", true, false},
                               {"ESA00DEU_R_20191230000_01D_30S_MO.rnx", true, true}, {"Base.25O", true, true},
                               {"ob712480.23o", true, true}, {"site.25n", false, false},
                               {"DSC00001.JPG", false, false}}) {
        ASSERT_EQ(is_accepted_name(c.name), c.accepted) << c.name;
        // Equality checks both ways: too narrow a pattern hides an accepted name, too wide a one
        // shows site.25n.
        EXPECT_EQ(shows(observations, c.name, false), c.accepted) << c.name;
        EXPECT_EQ(shows(observations, c.name, true), c.shown_by_case) << c.name;
    }
}

}  // namespace
}  // namespace rnxmark
