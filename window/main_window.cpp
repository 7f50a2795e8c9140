#include "main_window.h"

#include <exception>
#include <optional>

#include "batch_summary.h"
#include "photos/flight_report.h"
#include "photos/flights_tally.h"
#include "photos/marks_csv.h"
#include "rinex/our_files.h"
#include "path_text.h"
#include "refused_mend_box.h"
#include "photos/photo_check.h"
#include "files/platform.h"
#include "run.h"
#include "files/run_paths.h"
#include "window_settings.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

// One file's part of a batch's log. The log keeps every file's part, so
// nothing a run does clears it, and a run's warning is a line of it rather
// than a box: the operator reads them all at the end.
class batch_file_log : public run_log {
public:
    explicit batch_file_log(window_run_log& log) : log_(log) {}

    void clear() override {}
    void append(std::string_view text) override { log_.append(text); }
    void replace_last_line(std::string_view text) override { log_.replace_last_line(text); }
    void show_end() override { log_.show_end(); }
    bool refresh() override { return log_.refresh(); }
    void show_warning(std::string_view message) override {
        if (log_.line_open()) log_.append("\n");
        log_.report(message);
    }
    void report(std::string_view line) override { log_.report(line); }

private:
    window_run_log& log_;
};

std::string quoted_file(const std::string& file) { return quoted(platform::path_from_utf8(file)); }

// An empty photos folder box asks for no photo check, and so for no mend.
bool names_photos_folder(std::string_view photos_text) { return !photos_text.empty(); }

// The photos folder the box names, read before any file runs; none when
// the box is empty. Throws run_error when the folder cannot be read.
std::optional<photo_folder> photos_of_box(const std::string& text, run_log& log) {
    if (!names_photos_folder(text)) return std::nullopt;
    // A large folder on a slow card takes a while: Exit is seen meanwhile.
    photo_folder photos = read_photo_folder(platform::path_from_utf8(text), {.progress = [&](std::size_t, std::size_t) {
                                                if (!log.refresh()) throw run_stopped();
                                            }});
    if (const std::optional<std::string> note = photo_folder_note(photos)) log.report(*note);
    for (const std::string& line : photo_folder_lines(photos)) log.append(line + "\n");
    return photos;
}

// One file's run; with photos, its marks matched with them, and its marks
// list and flight report written beside the output once the run has ended.
run_outcome run_file(const run_settings& settings, run_log& log, const photo_folder* photos, flights_tally& flights) {
    if (!photos) return run(settings, log);
    marks_report report;
    run_options options;
    options.photos = photos;
    options.report = &report;
    const auto write_list_and_page = [&] {
        flights.add(report);
        const std::filesystem::path input = platform::path_from_utf8(settings.log_file);
        const std::filesystem::path list = marks_list_path(input);
        write_whole(list, marks_csv_text({{settings.log_file, &report}}, photos));
        log.append(std::string(window_texts::marks_list_prefix) + quoted(list.filename()) + "\n");
        const std::filesystem::path page = report_path(input);
        write_whole(page, flight_report_html({{settings.log_file, &report}}, *photos));
        log.append(std::string(window_texts::report_prefix) + quoted(page.filename()) + "\n");
    };
    try {
        const run_outcome outcome = run(settings, log, options);
        write_list_and_page();
        return outcome;
    } catch (const run_error&) {
        // A refused mend wrote nothing; the list and the page show why.
        if (report.mend_refused.empty()) throw;
        write_list_and_page();
        throw;
    }
}

}  // namespace

field_states field_states_for(bool running, std::string_view photos_text) {
    // During a run the fields stay readable (the run works from what it took
    // at its start) but can't be changed; Exit always works.
    const auto usable = [&](field_id id) {
        if (id == field_id::exit) return true;
        if (running) return false;
        return id != field_id::mend || names_photos_folder(photos_text);
    };
    field_states states;
    for (std::size_t i = 0; i < window_fields.size(); ++i) states.usable[i] = usable(window_fields[i].id);
    return states;
}

bool names_no_file(std::string_view path_text) {
    return path_text.empty() || path_text == window_texts::initial_path;
}

main_window::main_window(window_view& view, window_clock now) : view_(view), now_(std::move(now)) {}

void main_window::fields_made() { show_states(field_states_for(false, view_.text(field_id::photos))); }

void main_window::pressed(field_id id) {
    switch (id) {
        case field_id::choose: return choose_pos();
        case field_id::choose_photos: return choose_photos();
        case field_id::execute: return process();
        case field_id::exit: return close_root();
        default: return;  // the check buttons are read when a run starts
    }
}

void main_window::changed(field_id id) {
    if (id == field_id::photos) photos_changed();
}

void main_window::show_states(const field_states& states) {
    for (const window_field& f : window_fields) view_.set_usable(f.id, states[f.id]);
}

void main_window::choose_pos() {
    if (running_) return;
    const std::vector<std::string> files = view_.choose_files();
    view_.set_text(field_id::path, files.size() == 1 ? given_path_text(files.front()) : path_text_of_files(files));
}

void main_window::choose_photos() {
    if (running_) return;
    std::string start = view_.text(field_id::photos);
    if (start.empty()) {
        const std::vector<std::string> files = files_in_path_text(log_file_from_text(view_.text(field_id::path)));
        if (!files.empty() && !names_no_file(files.front()))
            start = platform::utf8_from_path(platform::path_from_utf8(files.front()).parent_path());
    }
    if (const std::optional<std::string> folder = view_.choose_folder(start)) view_.set_text(field_id::photos, *folder);
}

void main_window::process() {
    if (running_) return;
    running_ = true;
    stop_requested_ = false;
    show_states(field_states_for(true, view_.text(field_id::photos)));

    window_run_log log(view_, [this] { return !stop_requested_; }, now_);
    std::optional<std::string> failure;
    std::optional<std::string> failure_box;  // when the box says more than the log's line
    std::optional<batch_ending> batch_end;
    bool warned = false;
    try {
        log.clear();
        log.append("processing started\n");
        if (!log.refresh()) throw run_stopped();
        // A disabled check button keeps its tick: one left from a folder
        // since cleared asks for no mend.
        const std::string photos_text = view_.text(field_id::photos);
        run_settings settings = settings_from_fields(
            {view_.text(field_id::path), view_.text(field_id::offset), view_.text(field_id::offset2),
             view_.checked(field_id::duplicate), view_.checked(field_id::mend) && names_photos_folder(photos_text)});
        const std::vector<std::string> files = files_in_path_text(settings.log_file);
        if (files.size() <= 1 && names_no_file(settings.log_file)) {
            log.show_warning(window_texts::no_file_warning);
            warned = true;
        } else {
            const std::optional<photo_folder> photos = photos_of_box(photos_text, log);
            const photo_folder* checked = photos ? &*photos : nullptr;
            if (files.size() > 1) {
                batch_end = run_batch(settings, files, log, checked);
            } else {
                settings.log_file = files.front();
                flights_tally flights;
                warned = run_file(settings, log, checked, flights) == run_outcome::no_events;
            }
        }
    } catch (const run_stopped&) {
        // Asked for by Exit or the frame: we close below.
    } catch (const mend_refused& e) {
        failure = e.what();
        failure_box = refused_mend_box(e);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // A warning ends the run with nothing worth keeping in the log: once
    // the operator has dismissed it, the log starts afresh.
    if (warned) log.clear();

    running_ = false;
    show_states(field_states_for(false, view_.text(field_id::photos)));
    if (stop_requested_) {
        view_.close_window();
        return;
    }
    if (failure) show_failure(log, *failure, failure_box.value_or(*failure));
    if (batch_end && batch_end->box) {
        const bool any_failed = batch_end->kind == box_kind::error;
        view_.show_box(batch_end->kind, any_failed ? window_texts::error_title : window_texts::warning_title,
                       *batch_end->box);
    }
    view_.log_show_end();
    view_.focus(field_id::execute);
}

// Each file in turn with the same settings, leaving out the backups and
// outputs of an earlier run among them. A file that fails or has no
// valid marks is said in the log and the next one goes on; a stop ends the
// batch at once (run_stopped goes to process()).
main_window::batch_ending main_window::run_batch(run_settings settings, const std::vector<std::string>& selected,
                                                 window_run_log& log, const photo_folder* photos) {
    const given_files given = leave_out_our_files(selected);
    const std::vector<std::string>& files = given.to_run;
    for (const std::string& line : left_out_lines(given)) log.append(line + "\n");
    batch_counts counts;
    counts.files = static_cast<int>(files.size());
    std::string failed, without_marks;
    batch_file_log file_log(log);
    flights_tally flights;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (log.line_open()) log.append("\n");
        log.append("file " + std::to_string(i + 1) + " of " + std::to_string(files.size()) + ": " +
                   quoted_file(files[i]) + "\n");
        if (!log.refresh()) throw run_stopped();
        settings.log_file = files[i];
        try {
            if (run_file(settings, file_log, photos, flights) == run_outcome::no_events) {
                ++counts.without_marks;
                without_marks += quoted_file(files[i]) + "\n";
            } else {
                ++counts.written;
            }
        } catch (const run_stopped&) {
            throw;
        } catch (const std::exception& e) {
            // The engine's errors name the file; anything else gets its name here.
            const std::string reason =
                dynamic_cast<const run_error*>(&e) ? e.what() : quoted_file(files[i]) + ": " + e.what();
            if (log.line_open()) log.append("\n");
            log.append(std::string(window_texts::stopped_prefix) + reason + "\n");
            ++counts.failed;
            failed += reason + "\n";
        }
    }
    if (photos)
        if (const std::optional<std::string> outside = flights.outside_line(*photos)) log.append(*outside + "\n");
    const std::string summary = batch_summary_line(counts);
    log.append(summary + "\n");
    batch_ending ending;
    if (counts.failed == 0 && counts.without_marks == 0) return ending;
    ending.kind = counts.failed > 0 ? box_kind::error : box_kind::warning;
    std::string text = summary + "\n";
    if (!failed.empty()) text += "\nfailed:\n" + failed;
    if (!without_marks.empty()) text += "\nwithout valid marks:\n" + without_marks;
    text.pop_back();
    ending.box = std::move(text);
    return ending;
}

// The log keeps what it showed; the reason goes on a line of its own below.
void main_window::show_failure(window_run_log& log, const std::string& reason, const std::string& box) {
    if (log.line_open()) log.append("\n");
    log.append(std::string(window_texts::stopped_prefix) + reason + "\n");
    view_.log_show_end();
    view_.show_box(box_kind::error, window_texts::error_title, box);
}

void main_window::close_root() {
    if (may_close()) view_.close_window();
}

bool main_window::may_close() {
    if (!running_) return true;
    // The run stops at its next refresh point, cleans up, and closes us then.
    stop_requested_ = true;
    return false;
}

std::string main_window::pasted_path(std::string_view text) const { return pasted_path_text(text); }

void main_window::path_dropped(std::string_view text) {
    if (running_) return;
    view_.set_text(field_id::path, pasted_path_text(text));
}

void main_window::files_dropped(const std::vector<std::string>& files) {
    if (running_ || files.empty()) return;
    if (files.size() == 1) return path_dropped(files.front());
    view_.set_text(field_id::path, path_text_of_files(files));
}

void main_window::photos_changed() {
    if (running_) return;
    const std::string photos_text = view_.text(field_id::photos);
    // A tick kept while greyed would come back unasked with the next folder
    // typed in: no folder, no mend, and the box shows it.
    if (!names_photos_folder(photos_text)) view_.set_checked(field_id::mend, false);
    show_states(field_states_for(false, photos_text));
}

void main_window::path_given(std::string_view text) { view_.set_text(field_id::path, given_path_text(text)); }

void main_window::paths_given(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return path_given(paths.front());
    if (!paths.empty()) view_.set_text(field_id::path, path_text_of_files(paths));
}

void main_window::path_focused() {
    if (view_.text(field_id::path) == window_texts::initial_path) view_.select_all(field_id::path);
}

}  // namespace rnxmark
