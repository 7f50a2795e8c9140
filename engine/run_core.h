// A run from its input's bytes on, whatever holds them: the first read and
// what the log tells of it, the notes, the merge into the output, the
// findings. run.cpp gives it the input file and writes the backup and the
// output file around it; tests give it bytes in memory.
#pragma once

#include <filesystem>

#include "files/byte_sink.h"
#include "files/byte_source.h"
#include "image_log/image_log_marks.h"
#include "photos/photo_check.h"
#include "run_log.h"
#include "run_options.h"
#include "run_settings.h"

namespace rnxmark {

// What a run writes beside its reads: the backup and the output file in a
// real run, memory in tests.
class run_writes {
public:
    virtual ~run_writes() = default;

    // Set once the writing beside the reads has failed, so that the reads
    // stop early; none when nothing is written beside them.
    virtual const stop_flag* failed() const { return nullptr; }
    // Once the run knows it writes an output: where its bytes go, stopping
    // when `stop` asks.
    virtual byte_sink& open_output(stop_request stop) = 0;
    // Waits until the backup is in place; throws its failure.
    virtual void finish_backup() = 0;
    // Once the output is whole and the input known unchanged: puts the
    // output in place, telling `log` what the operator should hear of it.
    virtual void commit_output(run_log& log) = 0;
};

// What a run is asked and where it tells how it goes.
struct run_request {
    const run_settings& settings;
    const run_options& options;
    run_log& log;
};

// Refuses offsets that would move a mark out of the years a run can write,
// before anything is read or written.
void check_offsets(const std::filesystem::path& input, const run_settings& settings);

// What a mend changes, and the photo check as it stands after the change:
// the run reports that instead of matching the photos again.
struct mend_decision {
    mark_mend mend;
    std::optional<marks_photos> match_after{};
    // The check before the mend, when the mend changed anything: what the
    // page says was found in the input.
    std::optional<marks_photos> match_before{};
};

// With photos and `mend` asked: reads the input once to check its marks
// against the photos and says what a mend changes; throws run_error with
// the reason when the pairing is not sure enough to mend, before anything
// is written. Empty for a file that fails or holds no valid mark: the run
// tells that itself.
mend_decision decide_mend(const byte_source& input, const image_log_marks& log_marks, const run_request& request);

// What refuses a run on its bytes before anything is written: offsets that
// move every mark of the file out of the years a run can write (by its
// first epoch), and, with `mend` asked, a mend that is not sure (decide_mend).
// Returns what the mend changes.
mend_decision judge_bytes(const byte_source& input, const image_log_marks& log_marks, const run_request& request);

// `log_marks`: the image log's marks, for a file without marks of its own
// (none: an empty one). `mend`: what decide_mend found.
run_outcome run_bytes(const byte_source& input, const image_log_marks& log_marks, run_writes& writes,
                      const run_request& request, const mend_decision& mend = {});
check_outcome check_bytes(const byte_source& input, const image_log_marks& log_marks, const run_request& request);

}  // namespace rnxmark
