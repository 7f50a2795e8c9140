#include "main_window.h"

#include <exception>
#include <optional>

#include "batch_summary.h"
#include "job.h"
#include "rinex/our_files.h"
#include "path_text.h"
#include "refused_mend_box.h"
#include "files/platform.h"
#include "run.h"
#include "window_settings.h"
#include "window_texts.h"
#include "written_files.h"

namespace rnxmark {
namespace {

std::string quoted_file(const std::string& file) { return quoted(platform::path_from_utf8(file)); }

// The job's log in the window. Of several files, the log keeps every
// file's part, so nothing a run does clears it, and a run's warning is a
// line of it rather than a box: the operator reads them all at the end.
class window_job_log final : public job_log {
public:
    window_job_log(window_run_log& log, bool batch) : log_(log), batch_(batch) {}

    void clear() override {
        if (!batch_) log_.clear();
    }
    void append(std::string_view text) override { log_.append(text); }
    void replace_last_line(std::string_view text) override { log_.replace_last_line(text); }
    void show_end() override { log_.show_end(); }
    bool refresh() override { return log_.refresh(); }
    void show_warning(std::string_view message) override {
        if (!batch_) return log_.show_warning(message);
        if (log_.line_open()) log_.append("\n");
        log_.report(message);
    }
    void report(std::string_view line) override { log_.report(line); }

    void file_begins(std::size_t index, std::size_t count, const std::string& file) override {
        if (!batch_) return;
        if (log_.line_open()) log_.append("\n");
        log_.append("file " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + quoted_file(file) +
                    "\n");
        if (!log_.refresh()) throw run_stopped();
    }
    // Where a run's results went; one file's failure is shown once the job
    // has ended, of several each is a line of the log as it comes.
    void file_ends(const file_result& result, const run_settings& settings) override {
        if (result.outcome == file_outcome::written) {
            if (log_.line_open()) log_.append("\n");
            log_.append(written_files_text(settings, true));
        }
        if (batch_ && result.outcome == file_outcome::failed) failed(result.reason);
    }
    void failed(std::string_view reason) override {
        if (log_.line_open()) log_.append("\n");
        log_.append(std::string(window_texts::stopped_prefix) + std::string(reason) + "\n");
    }

private:
    window_run_log& log_;
    bool batch_;
};

// An empty photos folder box asks for no photo check, and so for no mend.
bool names_photos_folder(std::string_view photos_text) { return !photos_text.empty(); }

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
        // A mend needs photos: a tick left from a folder since cleared
        // asks for none.
        const std::string photos_text = view_.text(field_id::photos);
        run_settings settings = settings_from_fields(
            {view_.text(field_id::path), view_.text(field_id::offset), view_.text(field_id::offset2),
             view_.checked(field_id::duplicate), view_.checked(field_id::mend) && names_photos_folder(photos_text)});
        const std::vector<std::string> files = files_in_path_text(settings.log_file);
        if (files.size() <= 1 && names_no_file(settings.log_file)) {
            log.show_warning(window_texts::no_file_warning);
            warned = true;
        } else {
            // Of several files, those this tool wrote are left out; one file
            // alone runs as asked.
            const bool batch = files.size() > 1;
            window_job_log job_log(log, batch);
            const job_result result = run_job({.files = leave_out_our_files(files),
                                               .settings = settings,
                                               .photos_folder = photos_text,
                                               .beside_each_input = true},
                                              job_log);
            if (result.stopped) throw run_stopped();
            if (batch) {
                batch_end = batch_ending_of(result, log);
            } else if (!result.files.empty()) {
                const file_result& file = result.files.front();
                if (file.outcome == file_outcome::failed) failure = file.reason;
                if (file.refused_mend) failure_box = refused_mend_box(*file.refused_mend);
                warned = file.outcome == file_outcome::no_events;
            }
        }
    } catch (const run_stopped&) {
        // Asked for by Exit or the frame: we close below.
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

// What a batch's log ends with, and the box that ends it when some file
// failed or had no valid marks.
main_window::batch_ending main_window::batch_ending_of(const job_result& result, window_run_log& log) {
    if (result.outside_line) log.append(*result.outside_line + "\n");
    const std::string summary = batch_summary_line(result.counts);
    log.append(summary + "\n");
    batch_ending ending;
    std::string failed, without_marks;
    for (const file_result& file : result.files) {
        if (file.outcome == file_outcome::failed) failed += file.reason + "\n";
        if (file.outcome == file_outcome::no_events) without_marks += quoted_file(file.file) + "\n";
    }
    if (failed.empty() && without_marks.empty()) return ending;
    ending.kind = failed.empty() ? box_kind::warning : box_kind::error;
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
