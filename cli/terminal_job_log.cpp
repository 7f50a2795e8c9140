/*
 * Frames each file's run in the terminal log: a starting line before it, and afterwards the names
 * of the written files or the error, as the outcome asks. Ordinary text goes through log_,
 * failures straight to err_.
 */
#include "terminal_job_log.h"

#include "console.h"
#include "files/platform.h"
#include "written_files.h"

namespace rnxmark {

void terminal_job_log::file_begins(std::size_t, std::size_t, const std::string& file) {
    if (several_) log_.append("file: " + quoted(platform::path_from_utf8(file)) + "\n");
    log_.append(check_only_ ? "checking started\n" : "processing started\n");
    // Flushed now, so that the heading is out before a long run begins, also in a pipe.
    log_.refresh();
}

void terminal_job_log::file_ends(const file_result& result, const run_settings& settings) {
    switch (result.outcome) {
        case file_outcome::written:
            log_.append(written_files_text(settings, true));
            break;
        case file_outcome::no_events:
            // Without valid marks only the backups are there to name, and a check makes none.
            if (!check_only_) log_.append(written_files_text(settings, false));
            break;
        case file_outcome::agrees:
        case file_outcome::disagrees:
            break;
        case file_outcome::failed:
        case file_outcome::stopped:
            // The open line a run left ends before the error is told.
            log_.finish();
            failed(result.reason);
            break;
    }
}

void terminal_job_log::failed(std::string_view reason) {
    // Does not pass through log_, so quiet mode leaves errors audible.
    console::write(err_, "rnxmark: error: " + std::string(reason) + "\n");
}

}  // namespace rnxmark
