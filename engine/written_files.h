// What a run wrote, as both front ends' logs say it, so that the operator
// sees where each result went.
#pragma once

#include <string>

#include "run.h"

namespace rnxmark {

// "backup: "d/site_backup.obs"\noutput: "d/site_100ms_offset.obs"\n" for the
// run of settings.log_file; without the output when none was written.
std::string written_files_text(const run_settings& settings, bool output_written);

}  // namespace rnxmark
