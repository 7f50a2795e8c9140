/*
 * Holds back the log's last, unfinished line and decides when it reaches the output. On a terminal
 * open_line_ is what the line should say and shown_line_ what the screen says, and draw_open_line
 * closes the gap; in a pipe a line goes out only once it is ended, so passing progress states
 * never appear there.
 */
#include "terminal_log.h"

#include "console.h"
#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {

terminal_log::terminal_log(std::FILE* out, std::FILE* err, bool rewrite_in_place, bool quiet, terminal_clock now)
    : out_(out), err_(err), rewrite_in_place_(rewrite_in_place), quiet_(quiet), now_(std::move(now)) {}

void terminal_log::draw_open_line() {
    if (shown_line_ == open_line_) return;
    console::rewrite_line(out_, shown_line_, open_line_);
    shown_line_ = open_line_;
    last_draw_ = now_();
}

void terminal_log::append(std::string_view text) {
    if (quiet_) return;
    // Catches up on a redraw that was held back: with 90% on screen and 100% in open_line_, a bare
    // line end would otherwise close the line at 90%.
    if (rewrite_in_place_) draw_open_line();
    open_line_.append(text);
    const std::size_t ended = open_line_.rfind('\n');
    if (rewrite_in_place_) {
        // On a terminal the open line is already on screen.
        console::write(out_, text);
    } else if (ended != std::string::npos) {
        console::write(out_, std::string_view(open_line_).substr(0, ended + 1));
    }
    // Only the text after the last line end stays open: "a" followed by "b\nc" sends "ab\n" down a
    // pipe and keeps "c".
    if (ended != std::string::npos) open_line_.erase(0, ended + 1);
    shown_line_ = open_line_;
}

void terminal_log::replace_last_line(std::string_view text) {
    if (quiet_ || text == open_line_) return;
    open_line_ = text;
    // A change 120 ms after the last draw is only remembered; one at 210 ms is drawn.
    if (rewrite_in_place_ && now_() - last_draw_ >= redraw_interval) draw_open_line();
}

void terminal_log::finish() {
    if (quiet_ || open_line_.empty()) return;
    if (rewrite_in_place_) draw_open_line();
    else console::write(out_, open_line_);
    std::fputc('\n', out_);
    open_line_.clear();
    shown_line_.clear();
    std::fflush(out_);
}

bool terminal_log::refresh() {
    std::fflush(out_);
    // Doubles as the poll for an interruption: false once there was one.
    return !console::interrupted();
}

void terminal_log::show_warning(std::string_view message) {
    // Keeps the warning from landing in the middle of a progress line when both streams share a
    // terminal.
    finish();
    console::write(err_, "rnxmark: warning: " + quoted(platform::path_from_utf8(file_)) + ": " +
                             std::string(message) + "\n");
}

void terminal_log::report(std::string_view line) {
    // The log's lines so far come first, also when both streams go to one terminal.
    std::fflush(out_);
    show_warning(line);
}

}  // namespace rnxmark
