#include "run.h"

#include <algorithm>
#include <new>

#include <optional>

#include "files/backup.h"
#include "files/file_source.h"
#include "rinex/header_note.h"
#include "image_log/image_log_marks.h"
#include "files/input_file.h"
#include "rinex/input_kind.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "run_core.h"
#include "files/run_paths.h"
#include "files/target_checks.h"

namespace rnxmark {
namespace {

// Where a real run writes: the backup, copied on a thread of its own while
// the reads go on, and the output file, named once whole.
class file_writes final : public run_writes {
public:
    file_writes(const input_file& input, const std::filesystem::path& output, background_backup& backup)
        : input_(input), output_path_(output), backup_(backup) {}

    const stop_flag* failed() const override { return &backup_.failed(); }

    byte_sink& open_output(stop_request stop) override {
        output_.emplace(input_.folder(), output_path_, input_.permissions(), stop);
        return *output_;
    }

    void finish_backup() override { backup_.finish(); }

    void commit_output(run_log& log) override {
        output_->commit();
        if (const platform::error_code e = output_->folder_flush() ? output_->folder_flush() : backup_.folder_flush())
            log.report("the folder " + quoted(input_.folder().path) + " could not be flushed (" +
                       platform::error_text(e) + "): the new names of the backup and the output may not survive a "
                       "power cut");
    }

private:
    const input_file& input_;
    std::filesystem::path output_path_;
    background_backup& backup_;
    std::optional<output_file> output_;  // once the run knows it writes one
};

// What refuses a run and a check alike, before anything is read.
void check_input(const std::filesystem::path& path, const input_file& input, const run_settings& s,
                 const run_options& options) {
    check_input_kind(input);
    if (s.shift.mended && !options.photos)
        throw run_error("cannot mend the marks of " + quoted(path) + ": no photos folder to mend them to");
    if (!is_accepted_name(path))
        throw run_error("cannot process " + quoted(path) + ": " + std::string(accepted_names_text));
    check_offsets(path, s);
}

}  // namespace

run_outcome run(const run_settings& s, run_log& log, const run_options& options) {
    const std::filesystem::path path = platform::path_from_utf8(s.log_file);
    // Everything that can refuse the run does so before anything is written;
    // what the file is tells more than its name.
    const input_file input(path);
    check_input(path, input, s, options);
    const std::filesystem::path output = output_path(path, s.shift);
    check_targets(input, {backup_path(path), output});
    source_date_epoch();
    const image_log_marks log_marks = image_log_marks_for(path, s);
    const platform::file_identity before = input.identity();
    check_backup_kept(input, before.size, backup_path(path));
    const file_source source(input, before);
    // A mend is judged on the photos before anything is written: one that
    // is refused leaves no backup behind either.
    mend_decision mend;
    try {
        mend = judge_bytes(source, log_marks, {s, options, log});
    } catch (const std::bad_alloc&) {
        throw not_enough_memory(path);
    }
    if (options.after_checks) options.after_checks();
    platform::remove_leftovers(input.folder());
    background_backup backup(source, backup_path(path), options.stop, options.backup_copied);
    try {
        // Gone before the backup is waited for below: a failed run's output
        // file is removed first.
        file_writes writes(input, output, backup);
        return run_bytes(source, log_marks, writes, {s, options, log}, mend);
    } catch (const run_stopped&) {
        // A stop asked by the backup's failure tells that failure; any other
        // stop cancels the backup as the destructor leaves.
        if (backup.failed().load()) backup.finish();
        throw;
    } catch (const run_error&) {
        // The backup comes first: its failure is the one to tell, and a run
        // that fails still leaves a whole backup.
        backup.finish();
        throw;
    } catch (const std::bad_alloc&) {
        backup.finish();
        throw not_enough_memory(path);
    }
}

check_outcome check(const run_settings& s, run_log& log, const run_options& options) {
    const std::filesystem::path path = platform::path_from_utf8(s.log_file);
    const input_file input(path);
    check_input(path, input, s, options);
    const image_log_marks log_marks = image_log_marks_for(path, s);
    const file_source source(input, input.identity());
    try {
        return check_bytes(source, log_marks, {s, options, log});
    } catch (const std::bad_alloc&) {
        throw not_enough_memory(path);
    }
}

}  // namespace rnxmark
