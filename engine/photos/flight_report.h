// The flight report: one HTML page that shows the operator a flight at a
// glance, the verdict and the counts first, then the timeline of marks and
// photos, the marks' intervals and a table of every problem and change.
// Self-contained (inline CSS and SVG, no script, nothing fetched), UTF-8,
// so that it opens the same from a card, a mail or a share years later.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "photos/marks_csv.h"
#include "photos/photo_folder.h"

namespace rnxmark {

// The parts are the files of a run, as the marks list takes them; a page
// of several has a section for each.
std::string flight_report_html(const std::vector<marks_list_part>& parts, const photo_folder& folder);
// Written with write_whole (output_file.h).

}  // namespace rnxmark
