// The facts a crew files a flight report by: which input and which output
// the page belongs to, how the output was made, when, and by which rnxmark,
// so that an older page beside a newer output can be told apart from the
// one that goes with it.
#pragma once

#include <string>
#include <vector>

#include "photos/marks_csv.h"

namespace rnxmark {

// The browser tab's title: the input's file name first (a tab shows the
// start of it), then what the page is.
std::string report_title(const std::vector<marks_list_part>& parts);

// One file's facts: its input, its output or why none was written, the
// offsets and whether a mend was asked. With `whole_run`, also the run's
// time and the version, for a page of one file.
std::string file_facts_html(const marks_list_part& part, bool whole_run);

// What a page of several files has once at its top: the run's time (from
// its first file to its last when they differ) and the version.
std::string run_facts_html(const std::vector<marks_list_part>& parts);

}  // namespace rnxmark
