#include "window_run_log.h"

#include "window_texts.h"

namespace rnxmark {

window_run_log::window_run_log(window_view& view, std::function<bool()> keep_going, window_clock now)
    : view_(view), keep_going_(std::move(keep_going)), now_(std::move(now)) {}

void window_run_log::clear() {
    view_.log_clear();
    last_line_.clear();
    pump_now_ = true;
    end_shown_ = false;
}

void window_run_log::append(std::string_view text) {
    if (text.empty()) return;
    view_.log_append(text);
    const std::size_t end = text.rfind('\n');
    if (end == std::string_view::npos)
        last_line_.append(text);
    else
        last_line_.assign(text.substr(end + 1));
    pump_now_ = true;
    end_shown_ = false;
}

void window_run_log::replace_last_line(std::string_view text) {
    // The progress line is given once per mark but changes once per percent,
    // up to 100 times in a fraction of a second: drawn at the next pump only.
    if (text == last_line_) return;
    view_.log_replace_last_line(text);
    last_line_.assign(text);
    end_shown_ = false;
}

void window_run_log::show_end() {
    if (end_shown_) return;
    view_.log_show_end();
    end_shown_ = true;
}

bool window_run_log::refresh() {
    const auto now = now_();
    if (pump_now_ || now - last_pump_ >= pump_interval) {
        view_.pump_events();
        // The time after the pump: a slow repaint must not make every later
        // refresh pump again.
        last_pump_ = now_();
        pump_now_ = false;
    }
    return keep_going_();
}

void window_run_log::show_warning(std::string_view message) {
    view_.show_box(box_kind::warning, window_texts::warning_title, message);
}

}  // namespace rnxmark
