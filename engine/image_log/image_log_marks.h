// A RINEX file without time marks of its own takes them from the image log
// its drone wrote beside it (image_log.h): every photo becomes a valid mark
// at its exposure time, and the run goes on as for marks found in the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rinex/first_read.h"
#include "run_settings.h"

namespace rnxmark {

struct image_log_marks {
    std::filesystem::path path;      // empty: there is no image log
    std::size_t photos = 0;
    std::size_t not_fixed = 0;       // photos without a fixed solution
    outside_marks marks;             // passes 1 and 2 done, in the log's order
    // Named like the log beside the input but no regular file (a folder, a
    // FIFO, a link to a device): not read, and said so.
    std::vector<std::filesystem::path> passed_over;
};

// Whether a file is named as image logs are: the extension .MRK in any case.
bool is_image_log_name(const std::filesystem::path& file);

// The image log beside `input`: a regular file in its folder with the
// extension .MRK in any case and the same name stem, the name up to its last
// underscore (100_0138_Rinex.obs and 100_0138_Timestamp.MRK), or the whole
// name when it has none (site.obs and site.mrk). More than one is refused.
// Those of such a name that are no regular file go to `passed_over`.
std::optional<std::filesystem::path> image_log_beside(const std::filesystem::path& input,
                                                     std::vector<std::filesystem::path>* passed_over = nullptr);

// The image log the settings name, or else the one beside the input, read,
// checked and through passes 1 and 2. Every mark is known and good before
// the run writes anything: a bad line or a mark that cannot be shifted
// refuses the run, naming the log's line. No image log: an empty result.
image_log_marks image_log_marks_for(const std::filesystem::path& input, const run_settings& settings);

// The run's log lines on the image log, once the first read has told
// whether the file had marks of its own, after one for each file passed over.
std::vector<std::string> image_log_report(const image_log_marks& log, const output_plan& plan);

// The header note of an output whose marks came from the image log.
std::string image_log_note(const image_log_marks& log);

}  // namespace rnxmark
