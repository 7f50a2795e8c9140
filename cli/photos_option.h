// The command line's photos folder: read once before any file runs, so
// that a folder that cannot be read stops everything before anything is
// written, and each file's flight takes its photos from it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/output_file.h"
#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "terminal_log.h"

namespace rnxmark {

// Empty after telling the error on err when the folder cannot be read or a
// stop signal came while it was read; says on the log what the folder holds
// that no match can use.
std::optional<photo_folder> photos_or_error(const std::string& folder, terminal_log& log, std::FILE* err);

// The marks list or the report being written, created before any file
// runs so that one that cannot be written stops everything before anything
// is; false after telling the error on err.
bool open_batch_output(const std::string& name, std::optional<output_file>& output, std::FILE* err);

// The marks list of the files that ran, into the list opened above; the
// exit code it adds (a failure to write it is a failed run).
int write_marks_list(output_file& list, const std::vector<std::pair<std::string, marks_report>>& reports,
                     const std::optional<photo_folder>& photos, std::FILE* err);

// The flight report of the files that ran, into the page opened above, and
// the log's line that names it; the exit code it adds, as the list's.
int write_report_page(output_file& page, const std::string& name, const std::vector<std::pair<std::string, marks_report>>& reports,
                      const photo_folder& photos, terminal_log& log, std::FILE* err);

}  // namespace rnxmark
