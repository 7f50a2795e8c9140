#include "run_core.h"

#include "rinex/first_epoch.h"

#include <algorithm>

#include "files/platform.h"
#include "files/run_paths.h"
#include "rinex/first_read.h"
#include "rinex/header_note.h"
#include "rinex/line_numbers.h"
#include "rinex/mark_pattern.h"
#include "photos/mend_plan.h"
#include "photos/photo_check.h"
#include "rinex/second_read.h"
#include "rinex/trailing_output.h"

namespace rnxmark {
namespace {

// A failure the first read found, raised when the run gets to its pass;
// the merge's is raised by the second read, where it gets to the line.
void raise_failure_of(pass p, const byte_source& input, const output_plan& plan) {
    if (!plan.failure || plan.failure->pass != p) return;
    throw run_error("cannot shift the time marks of " + quoted(input.path()) + ": " +
                    line_at(input, plan.failure->at) + ": " + plan.failure->what);
}

void announce_reading(run_log& log) {
    log.append("loading RINEX file, please be patient\n");
    if (!log.refresh()) throw run_stopped();
}

// The first read and what a run tells of it; a check does the same.
output_plan read_reported(const byte_source& input, const run_settings& s, run_log& log, stop_request stop,
                          const image_log_marks& log_marks, const first_read_watch& watch = {},
                          const mark_mend& mend = {}) {
    output_plan plan = read_first(input, s, stop, log_marks.marks, watch, mend);
    input.check_unchanged();
    raise_failure_of(pass::extract, input, plan);
    for (const std::string& line : image_log_report(log_marks, plan)) log.append(line + "\n");
    return plan;
}

// The header notes the output gets (a check counts them for line numbers),
// made at `when`.
std::vector<std::string> notes_of(const run_settings& s, const output_plan& plan, const image_log_marks& log_marks,
                                  const std::string& when, const mark_mend* mend = nullptr) {
    std::vector<std::string> notes = s.shift.header_notes(when, plan.head_lines);
    if (plan.marks_from_outside) notes.push_back(image_log_note(log_marks));
    if (mend) {
        std::int64_t largest_bound = 0;
        for (const flight_mark& made : mend->made.flight_marks) largest_bound = std::max(largest_bound, made.bound_us);
        notes.push_back(mend_note(mend->made.flight_marks.size(), largest_bound, mend->left_out.size()));
    }
    return notes;
}

void report_counts(const byte_source& input, const output_plan& plan, run_log& log) {
    log.append("time marks, valid: " + std::to_string(plan.events) + ", invalid: " + std::to_string(plan.itm) +
               "\n");
    raise_failure_of(pass::shift, input, plan);
}

struct findings {
    bool whole = false;  // the marks look whole and agree with the photos
    std::optional<marks_photos> photos;
};

// What the list and the page tell of the run besides its marks; the output
// is named once it has its name.
run_facts facts_of(const run_settings& s, std::string when, bool check) {
    run_facts facts;
    facts.check = check;
    facts.offset_ms = s.shift.offset;
    facts.duplicate_ms = s.shift.duplicate;
    facts.mend = s.shift.mended;
    facts.when = std::move(when);
    return facts;
}

// The output's file name, as the run names it beside the input.
std::string output_name(const byte_source& input, const run_settings& s) {
    return platform::utf8_from_path(output_path(input.path(), s.shift).filename());
}

// The check after a mend as the output holds the marks: a mark it left out
// is not written, so it is neither a time mark nor one without a photo.
marks_photos as_written(marks_photos match, const mend_plan& mend) {
    std::erase_if(match.marks_without_photo, [&](std::size_t m) {
        return std::find(mend.left_out.begin(), mend.left_out.end(), m) != mend.left_out.end();
    });
    match.valid_marks -= std::min(match.valid_marks, mend.left_out.size());
    return match;
}

// The photo check's lines: a summary, then what the operator must hear.
void report_match(const marks_photos& match, const std::vector<flight_mark>& marks, const photo_folder& folder,
                  run_log& log) {
    for (const std::string& line : photo_summary_lines(match)) log.append(line + "\n");
    for (const std::string& line : photo_problem_lines(match, marks, folder)) log.report(line);
}

// Each change a mend makes or would make, one line each.
void report_mend_changes(const mend_plan& mend, const std::vector<flight_mark>& marks, const photo_folder& folder,
                         run_log& log) {
    for (const std::string& line : mend_change_lines(mend, marks, folder)) log.append(line + "\n");
}

// What the run saw, one line each, and the photos: matched now, or as a
// mend left them (`match`).
findings report_findings(const byte_source& input, const output_plan& plan, const run_settings& s, std::size_t notes,
                         run_log& log, const run_options& options, run_facts facts, const mend_decision& mend = {}) {
    const std::optional<marks_photos>& match = mend.match_after;
    const run_findings::line_numbers numbers{
        [&](std::uint64_t at) { return line_number_at(input, at); },
        [&](std::size_t mark) { return output_line_of_mark(input, plan, notes, mark); }};
    for (const std::string& line : plan.findings.lines(plan.marks, s, numbers, plan.flight_marks)) log.report(line);
    const mark_pattern pattern = find_mark_pattern(plan.flight_marks);
    bool whole = pattern.gaps.empty() && pattern.doubles.empty();
    std::optional<marks_photos> photos;
    if (options.photos) {
        photos = match ? *match : match_photos(plan.flight_marks, *options.photos, stop_request(options.stop));
        report_match(*photos, plan.flight_marks, *options.photos, log);
        whole = whole && photos->agrees();
    }
    if (options.report)
        *options.report = {plan.flight_marks, photos, plan.leap_seconds, {}, std::move(facts), mend.match_before};
    return {whole, std::move(photos)};
}

// A plan carried out by the next read: its made marks through passes 1
// and 2 as the file's own go.
mark_mend mark_mend_of(const mend_plan& plan, const output_plan& read, const run_settings& s,
                       const byte_source& input) {
    mark_mend mend;
    mend.of_outside_marks = read.marks_from_outside;
    for (const std::size_t m : plan.left_out) mend.left_out.push_back(read.flight_marks[m].number);
    std::sort(mend.left_out.begin(), mend.left_out.end());
    for (const made_mark& made : plan.made) {
        try {
            add_outside_mark(mend.made, fine_epoch_time{tenths_of_us{made.gps_us * 10}}, s.shift).bound_us =
                made.bound_us;
        } catch (const epoch_time_error& e) {
            throw run_error("cannot mend the marks of " + quoted(input.path()) + ": " + e.what());
        }
    }
    return mend;
}

void report_no_events(const output_plan& plan, run_log& log, const run_options& options, run_facts facts) {
    if (options.report) *options.report = {plan.flight_marks, std::nullopt, plan.leap_seconds, {}, std::move(facts)};
    log.show_warning("no valid events found in observation file");
}

}  // namespace

mend_decision decide_mend(const byte_source& input, const image_log_marks& log_marks, const run_request& request) {
    const run_settings& s = request.settings;
    run_log& log = request.log;
    const photo_folder& folder = *request.options.photos;
    log.append("checking the marks against the photos before mending them\n");
    if (!log.refresh()) throw run_stopped();
    // The match goes by the marks' own times: read without the offsets, no
    // mark has to be placed far from where it stands (which would read the
    // file again), and a shift that fails is the run's to tell.
    run_settings unshifted = s;
    unshifted.shift.offset = 0;
    unshifted.shift.duplicate.reset();
    const output_plan plan = read_first(input, unshifted, stop_request(request.options.stop), log_marks.marks);
    input.check_unchanged();
    // A file that fails or holds no mark is told so by the run itself.
    if (plan.failure || plan.events == 0) return {};
    const stop_request stop(request.options.stop);
    const marks_photos match = match_photos(plan.flight_marks, folder, stop);
    const mend_plan mend = plan_mend(plan.flight_marks, match, folder, stop);
    if (mend.refused()) {
        report_match(match, plan.flight_marks, folder, log);
        if (request.options.report) {
            // What the check found, for the list and the page: the marks as
            // the file holds them, none shifted, since nothing was written.
            std::vector<flight_mark> marks = plan.flight_marks;
            for (flight_mark& m : marks) m.shifted.reset();
            *request.options.report = {std::move(marks), match, plan.leap_seconds, mend.refusal,
                                       facts_of(s, note_time_text(), false)};
        }
        throw mend_refused(input.path(), mend.refusal);
    }
    log.append(mend_summary(mend) + "\n");
    report_mend_changes(mend, plan.flight_marks, folder, log);
    return {mark_mend_of(mend, plan, s, input),
            as_written(mended_match(match, mend, plan.flight_marks.size(), folder), mend),
            mend.changes() > 0 ? std::optional<marks_photos>(match) : std::nullopt};
}

void check_offsets(const std::filesystem::path& input, const run_settings& s) {
    if (const std::string refusal = s.shift.refusal({"the time offset", "the duplicate offset"}); !refusal.empty())
        throw run_error("cannot process " + quoted(input) + ": " + refusal);
}

mend_decision judge_bytes(const byte_source& input, const image_log_marks& log_marks, const run_request& request) {
    const run_settings& s = request.settings;
    if (const std::optional<epoch_time> first = first_epoch_time(input, stop_request(request.options.stop)))
        if (const std::string why = offsets_refusal_at(*first, s.shift); !why.empty())
            throw run_error("cannot process " + quoted(input.path()) + ": " + why);
    return s.shift.mended ? decide_mend(input, log_marks, request) : mend_decision{};
}

run_outcome run_bytes(const byte_source& input, const image_log_marks& log_marks, run_writes& writes,
                      const run_request& request, const mend_decision& mend) {
    const run_settings& s = request.settings;
    run_log& log = request.log;
    const run_options& options = request.options;
    const stop_request stop(options.stop, writes.failed());
    // One time for the notes, whichever writes them.
    const std::string when = note_time_text();
    announce_reading(log);
    std::optional<trailing_output> trailing;
    // Marks known before the read go back beside those read: the output is
    // written after it.
    if (input.size() >= options.trail_from && options.copy_through_kernel && log_marks.marks.lines.empty() &&
        !s.shift.mended) {
        try {
            trailing.emplace(input, s, s.shift.header_notes(when, head_lines), writes.open_output(stop), stop,
                             options.trail_margin_ms);
        } catch (const run_error&) {
            // Opened where the run would open it, it fails there as ever.
        }
    }
    const output_plan plan =
        read_reported(input, s, log, stop, log_marks,
                      trailing ? first_read_watch([&](const first_read_point& p) { trailing->seen(p); })
                               : first_read_watch(),
                      mend.mend);
    const std::vector<std::string> notes = notes_of(s, plan, log_marks, when, s.shift.mended ? &mend.mend : nullptr);

    if (plan.events == 0) {
        writes.finish_backup();
        report_no_events(plan, log, request.options, facts_of(s, when, false));
        return run_outcome::no_events;
    }
    report_counts(input, plan, log);

    if (s.shift.offset != 0) log.append("time offset [ms]: " + std::to_string(s.shift.offset) + "\n");
    if (s.shift.duplicate)
        log.append("duplicating time marks, offset [ms]: " + std::to_string(*s.shift.duplicate) + "\n");

    const byte_moving way = way_for(plan, options.copy_through_kernel);
    if (options.copied) *options.copied = way == byte_moving::copy;
    const bool trailed = trailing && trailing->finish({input, plan, notes}, way, log);
    if (options.trailed) *options.trailed = trailed;
    if (!trailed) {
        trailing.reset();
        merge_time_marks({input, plan, notes}, way, writes.open_output(stop), log, stop);
    }

    writes.finish_backup();
    input.check_unchanged();
    log.append("\nwriting output file\n");
    writes.commit_output(log);
    run_facts facts = facts_of(s, when, false);
    facts.output = output_name(input, s);
    try {
        report_findings(input, plan, s, notes.size(), log, request.options, std::move(facts), mend);
    } catch (const run_stopped&) {
        // The output has its name: a stop while the photos are matched
        // leaves it, unchecked, and the operator must know it is there.
        throw run_stopped("stopped while its photos were checked: the output is written, but not checked");
    }
    log.append("processing finished\n");
    log.show_end();
    return run_outcome::written;
}

check_outcome check_bytes(const byte_source& input, const image_log_marks& log_marks, const run_request& request) {
    const run_settings& s = request.settings;
    run_log& log = request.log;
    announce_reading(log);
    const output_plan plan = read_reported(input, s, log, stop_request(request.options.stop), log_marks);
    const std::string when = note_time_text();
    if (plan.events == 0) {
        report_no_events(plan, log, request.options, facts_of(s, when, true));
        return check_outcome::no_events;
    }
    report_counts(input, plan, log);
    const findings found = report_findings(input, plan, s, notes_of(s, plan, log_marks, when).size(), log,
                                           request.options, facts_of(s, when, true));
    if (s.shift.mended && found.photos) {
        const mend_plan mend =
            plan_mend(plan.flight_marks, *found.photos, *request.options.photos, stop_request(request.options.stop));
        if (mend.refused()) {
            log.report("a mend would be refused: " + mend.refusal);
        } else {
            log.append(would_mend_line(mend) + "\n");
            report_mend_changes(mend, plan.flight_marks, *request.options.photos, log);
        }
    }
    log.append("check finished\n");
    log.show_end();
    return found.whole ? check_outcome::agrees : check_outcome::disagrees;
}

}  // namespace rnxmark
