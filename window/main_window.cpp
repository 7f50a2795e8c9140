#include "main_window.h"

#include <exception>
#include <optional>

#include "path_text.h"
#include "run.h"
#include "window_settings.h"
#include "window_texts.h"

namespace rnxmark {

field_states field_states_for(bool running) {
    // During a run the fields stay readable (the run works from what it took
    // at its start) but can't be changed; Exit always works.
    const bool idle = !running;
    return {.execute = idle,
            .choose = idle,
            .path_editable = idle,
            .offsets_editable = idle,
            .duplicate = idle,
            .log_editable = idle};
}

bool names_no_file(std::string_view path_text) {
    return path_text.empty() || path_text == window_texts::initial_path;
}

main_window::main_window(window_view& view, window_clock now) : view_(view), now_(std::move(now)) {}

void main_window::choose_pos() {
    if (running_) return;
    view_.set_path_text(given_path_text(view_.choose_file()));
}

void main_window::process() {
    if (running_) return;
    running_ = true;
    stop_requested_ = false;
    view_.set_field_states(field_states_for(true));

    window_run_log log(view_, [this] { return !stop_requested_; }, now_);
    std::optional<std::string> failure;
    bool warned = false;
    try {
        log.clear();
        log.append("processing started\n");
        if (!log.refresh()) throw run_stopped();
        const run_settings settings = settings_from_fields(
            {view_.path_text(), view_.offset_text(), view_.offset2_text(), view_.duplicate_checked()});
        if (names_no_file(settings.log_file)) {
            log.show_warning(window_texts::no_file_warning);
            warned = true;
        } else {
            warned = run(settings, log) == run_outcome::no_events;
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
    view_.set_field_states(field_states_for(false));
    if (stop_requested_) {
        view_.close_window();
        return;
    }
    if (failure) show_failure(log, *failure);
    view_.log_show_end();
    view_.focus_execute();
}

// The log keeps what it showed; the reason goes on a line of its own below.
void main_window::show_failure(window_run_log& log, const std::string& reason) {
    if (log.line_open()) log.append("\n");
    log.append(std::string(window_texts::stopped_prefix) + reason + "\n");
    view_.log_show_end();
    view_.show_box(box_kind::error, window_texts::error_title, reason);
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
    view_.set_path_text(pasted_path_text(text));
}

void main_window::path_given(std::string_view text) { view_.set_path_text(given_path_text(text)); }

void main_window::path_focused() {
    if (view_.path_text() == window_texts::initial_path) view_.select_all_path();
}

}  // namespace rnxmark
