#include "run.h"

#include <algorithm>
#include <new>

#include "backup.h"
#include "first_read.h"
#include "header_note.h"
#include "image_log_marks.h"
#include "input_file.h"
#include "input_kind.h"
#include "mark_pattern.h"
#include "offset_text.h"
#include "output_file.h"
#include "photo_check.h"
#include "platform.h"
#include "run_paths.h"
#include "second_read.h"
#include "target_checks.h"

namespace rnxmark {
namespace {

std::vector<std::string> header_notes(const run_settings& s, int lines) {
    const std::string when = note_time_text();
    std::vector<std::string> notes{header_note(manipulation_prefix, s.offset, when)};
    if (s.duplicate) {
        // Each note is inserted as the fourth line in turn, so the later one
        // stands above; a short file gets them appended in the order made.
        std::string dup = header_note(duplication_prefix, s.offset2, when);
        if (lines >= head_lines)
            notes.insert(notes.begin(), std::move(dup));
        else
            notes.push_back(std::move(dup));
    }
    return notes;
}

// A failure the first read found, raised when the run gets to its pass;
// the merge's is raised by the second read, where it gets to the line.
void raise_failure_of(pass p, const input_file& input, const output_plan& plan) {
    if (!plan.failure || plan.failure->pass != p) return;
    throw run_error("cannot shift the time marks of " + quoted(input.path()) + ": " +
                    input.line_at(plan.failure->at) + ": " + plan.failure->what);
}

// The first read and what a run tells of it; a check does the same.
output_plan read_reported(const input_file& input, const run_settings& s, run_log& log, stop_request stop,
                          const platform::file_identity& before, const image_log_marks& log_marks) {
    log.append("loading RINEX file, please be patient\n");
    if (!log.refresh()) throw run_stopped();
    output_plan plan = read_first(input, s, stop, log_marks.lines);
    input.check_unchanged(before);
    raise_failure_of(pass::extract, input, plan);
    for (const std::string& line : image_log_report(log_marks, plan)) log.append(line + "\n");
    return plan;
}

// The header notes the output gets (a check counts them for line numbers).
std::vector<std::string> notes_of(const run_settings& s, const output_plan& plan, const image_log_marks& log_marks) {
    std::vector<std::string> notes = header_notes(s, plan.head_lines);
    if (plan.marks_from_outside) notes.push_back(image_log_note(log_marks));
    return notes;
}

void report_counts(const input_file& input, const output_plan& plan, run_log& log) {
    log.append("time marks, valid: " + std::to_string(plan.events) + ", invalid: " + std::to_string(plan.itm) +
               "\n");
    raise_failure_of(pass::shift, input, plan);
}

// What the run saw, one line each, and the photos; true when the marks look
// whole and agree with the photos.
bool report_findings(const input_file& input, const output_plan& plan, const run_settings& s, std::size_t notes,
                     run_log& log, const run_options& options) {
    const run_findings::line_numbers numbers{
        [&](std::uint64_t at) { return input.line_number_at(at); },
        [&](std::size_t mark) { return output_line_of_mark(input, plan, notes, mark); }};
    for (const std::string& line : plan.findings.lines(plan.marks, s, numbers, plan.flight_marks)) log.report(line);
    const mark_pattern pattern = find_mark_pattern(plan.flight_marks);
    bool whole = pattern.gaps.empty() && pattern.doubles.empty();
    std::optional<marks_photos> photos;
    if (options.photos) {
        photos = match_photos(plan.flight_marks, *options.photos);
        for (const std::string& line : photo_summary_lines(*photos)) log.append(line + "\n");
        for (const std::string& line : photo_problem_lines(*photos, plan.flight_marks, *options.photos))
            log.report(line);
        whole = whole && photos->agrees();
    }
    if (options.report) *options.report = {plan.flight_marks, std::move(photos), plan.leap_seconds};
    return whole;
}

void report_no_events(const output_plan& plan, run_log& log, const run_options& options) {
    if (options.report) *options.report = {plan.flight_marks, std::nullopt, plan.leap_seconds};
    log.show_warning("no valid events found in observation file");
}

// Everything after the backup has started: it copies the file on a thread of
// its own while both reads run, and is waited for before anything depends on
// it being whole (a return, or the output taking its name).
run_outcome run_beside_backup(const run_settings& s, run_log& log, const run_options& options,
                              const input_file& input, const platform::file_identity& before,
                              const std::filesystem::path& output, background_backup& backup,
                              const image_log_marks& log_marks) {
    const stop_request stop(options.stop, &backup.failed());
    const output_plan plan = read_reported(input, s, log, stop, before, log_marks);
    const std::vector<std::string> notes = notes_of(s, plan, log_marks);

    if (plan.events == 0) {
        backup.finish();
        report_no_events(plan, log, options);
        return run_outcome::no_events;
    }
    report_counts(input, plan, log);

    if (s.offset != 0) log.append("time offset [ms]: " + std::to_string(s.offset) + "\n");
    if (s.duplicate)
        log.append("duplicating time marks, offset [ms]: " + std::to_string(s.offset2) + "\n");

    output_file out(input.folder(), output, input.permissions(), stop);
    const byte_moving way = way_for(plan, options.copy_through_kernel);
    if (options.copied) *options.copied = way == byte_moving::copy;
    merge_time_marks(input, plan, notes, way, out, log, stop);

    backup.finish();
    input.check_unchanged(before);
    log.append("\nwriting output file\n");
    out.commit();
    if (const platform::error_code e = out.folder_flush() ? out.folder_flush() : backup.folder_flush())
        log.report("the folder " + quoted(input.folder().path) + " could not be flushed (" + platform::error_text(e) +
                   "): the new names of the backup and the output may not survive a power cut");
    report_findings(input, plan, s, notes.size(), log, options);
    log.append("processing finished\n");
    log.show_end();
    return run_outcome::written;
}

// What refuses a run and a check alike, before anything is read.
void check_input(const std::filesystem::path& path, const input_file& input, const run_settings& s) {
    check_input_kind(input);
    if (!is_accepted_name(path))
        throw run_error("cannot process " + quoted(path) + ": " + std::string(accepted_names_text));
    if (const std::string refusal = offsets_refusal(s.offset, s.duplicate, s.offset2, "the time offset",
                                                    "the duplicate offset");
        !refusal.empty())
        throw run_error("cannot process " + quoted(path) + ": " + refusal);
}

}  // namespace

run_outcome run(const run_settings& s, run_log& log, const run_options& options) {
    const std::filesystem::path path = platform::path_from_utf8(s.log_file);
    // Everything that can refuse the run does so before anything is written;
    // what the file is tells more than its name.
    const input_file input(path);
    check_input(path, input, s);
    const std::filesystem::path output = output_path(path, s.offset, s.duplicate, s.offset2);
    check_targets(input, {backup_path(path), output});
    source_date_epoch();
    const image_log_marks log_marks = image_log_marks_for(path, s);
    const platform::file_identity before = input.identity();
    check_backup_kept(input, before.size, backup_path(path));
    if (options.after_checks) options.after_checks();
    platform::remove_leftovers(input.folder());
    background_backup backup(input, before, backup_path(path), options.stop, options.backup_copied);
    try {
        return run_beside_backup(s, log, options, input, before, output, backup, log_marks);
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
    check_input(path, input, s);
    const image_log_marks log_marks = image_log_marks_for(path, s);
    const platform::file_identity before = input.identity();
    try {
        const output_plan plan = read_reported(input, s, log, stop_request(options.stop), before, log_marks);
        if (plan.events == 0) {
            report_no_events(plan, log, options);
            return check_outcome::no_events;
        }
        report_counts(input, plan, log);
        const bool whole = report_findings(input, plan, s, notes_of(s, plan, log_marks).size(), log, options);
        log.append("check finished\n");
        log.show_end();
        return whole ? check_outcome::agrees : check_outcome::disagrees;
    } catch (const std::bad_alloc&) {
        throw not_enough_memory(path);
    }
}

}  // namespace rnxmark
