// One job of either front end: the files an operator gave, run (or
// checked) in turn with one set of settings. The photos folder is read once
// before the first file, each file's marks report is collected, the marks
// list and the flight report are written, and the photos no flight took in
// are tallied. A front end gathers the request, gives a log that shows the
// job as it goes, and shows the result; the batch itself is held here once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch_summary.h"
#include "rinex/our_files.h"
#include "run_error.h"
#include "run_log.h"
#include "run_settings.h"
#include "stop_request.h"

namespace rnxmark {

struct job_request {
    // The files to run, in their order, with those this tool wrote left out
    // (leave_out_our_files), which the job says on its log.
    given_files files;
    // Every file's settings; log_file is set to each file in turn.
    run_settings settings;
    // Read and report only, writing no backup and no output.
    bool check_only = false;
    // The photos folder as UTF-8 text; empty: no photo check.
    std::string photos_folder{};
    // The marks list and the flight report of the whole job, as UTF-8 file
    // names; empty: none. Both are created before the first file runs.
    std::string marks_list{};
    std::string report{};
    // With photos: a marks list and a flight report beside each input
    // instead, named after it (run_paths.h).
    bool beside_each_input = false;
    // Set by a signal handler or another thread: the job stops soon.
    const stop_flag* stop = nullptr;
};

enum class file_outcome {
    written,    // backup and output written
    no_events,  // no valid time mark: only the backup written (none by a check)
    agrees,     // a check's marks look whole
    disagrees,  // a check's marks look lost or doubled, or disagree with the photos
    failed,
    stopped,
};

struct file_result {
    std::string file;
    file_outcome outcome = file_outcome::failed;
    std::string reason{};  // why it failed or stopped, naming the file
    // A mend the photos did not allow: the file failed, and this says why
    // in parts a front end can put in its own words.
    std::optional<mend_refused> refused_mend{};
};

struct job_result {
    std::vector<file_result> files;  // those that ran, in their order
    batch_counts counts;             // of the files that ran
    // A stop ended the job before its end: no list, no report, no tally.
    bool stopped = false;
    // The job's marks list or flight report could not be written (told
    // through job_log::failed).
    bool outputs_failed = false;
    // "photos outside every flight: N", when there were photos and some.
    std::optional<std::string> outside_line;
};

// Where a job tells how it goes: the runs' own log, and what a front end
// says around each file.
class job_log : public run_log {
public:
    // The log's warnings are about this file (or photos folder) from now on.
    virtual void about(const std::string& file) { (void)file; }
    // File `index` (from 0) of `count` is about to run; throws run_stopped
    // to stop the job there.
    virtual void file_begins(std::size_t index, std::size_t count, const std::string& file) = 0;
    // A file's run has ended as `result` says; `settings` are the ones it ran with.
    virtual void file_ends(const file_result& result, const run_settings& settings) = 0;
    // The job's marks list or flight report could not be written.
    virtual void failed(std::string_view reason) = 0;
};

// Runs every file of the request. Throws run_error, before anything is
// written, when the photos folder cannot be read, the job's marks list or
// report cannot be created, or a stop came meanwhile; a file that fails is
// told and the next goes on.
job_result run_job(const job_request& request, job_log& log);

}  // namespace rnxmark
