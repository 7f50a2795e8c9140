// The marks list: every mark of each input in time order, with its GPS
// week and seconds, GPS time, UTC, shifted time, photo and what a mend did
// to it (made from a photo's time, left out), its number in the output and
// its times as a spreadsheet reads them, then the photos of the flight that
// no mark took, in capture-time order. UTF-8 with a byte order mark (what
// tells a spreadsheet it is UTF-8), comma separated, a header row, CR LF
// line ends as RFC 4180 has them; one line a row, names and camera names
// escaped as the log shows them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "photos/photo_check.h"
#include "photos/photo_folder.h"

namespace rnxmark {

struct marks_list_part {
    std::string file;             // the input as named; the `file` column when the list has several
    const marks_report* report;   // what its run found
};

// With more than one part the list starts with a `file` column. When the
// photos are a rig's, each mark has a row per camera (its photo from that
// camera, or none) and a last column `camera` names it.
// `photos` may be null: the photo columns stay empty.
std::string marks_csv_text(const std::vector<marks_list_part>& parts, const photo_folder* photos);
// Written with write_whole (output_file.h); its lines end in CR LF on every
// platform, written as they stand.

}  // namespace rnxmark
