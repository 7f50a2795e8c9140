// The choices of the window's file-open dialog, the same in every view.
#pragma once

#include <string>
#include <vector>

namespace rnxmark {

// One choice of the file dialog: a label and the name patterns it shows.
struct file_filter {
    std::string label;
    std::vector<std::string> patterns;
    friend bool operator==(const file_filter&, const file_filter&) = default;
};

// "obs files" first, then one for every observation name a run accepts
// (is_accepted_name in run_paths.h) together, and "all files" last.
std::vector<file_filter> observation_file_filters();

}  // namespace rnxmark
