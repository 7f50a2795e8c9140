// The marks list: every mark of each input in file order, with its GPS
// week and seconds, GPS time, UTC, shifted time, photo and what a mend did
// to it (made from a photo's time, left out), then the photos
// of the flight that no mark took, in capture-time order. UTF-8, comma
// separated, a header row, CR LF line ends as RFC 4180 has them.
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

// Written as every output is (output_file.h): the file appears only whole,
// and an older list of the same name stays until then. Throws run_error:
// "cannot write "FILE": REASON".
void write_marks_csv(const std::filesystem::path& path, const std::string& text);
// The same into a list created beforehand, which it commits.
void write_marks_csv(output_file& list, const std::string& text);

}  // namespace rnxmark
