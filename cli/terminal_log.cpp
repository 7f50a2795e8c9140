#include "terminal_log.h"

#include "console.h"
#include "platform.h"
#include "run_error.h"

namespace rnxmark {

terminal_log::terminal_log(std::FILE* out, std::FILE* err, bool rewrite_in_place, bool quiet)
    : out_(out), err_(err), rewrite_in_place_(rewrite_in_place), quiet_(quiet) {}

void terminal_log::append(std::string_view text) {
    if (quiet_) return;
    open_line_.append(text);
    const std::size_t ended = open_line_.rfind('\n');
    if (rewrite_in_place_) {
        // On a terminal the open line is already on screen.
        console::write(out_, text);
    } else if (ended != std::string::npos) {
        console::write(out_, std::string_view(open_line_).substr(0, ended + 1));
    }
    if (ended != std::string::npos) open_line_.erase(0, ended + 1);
}

void terminal_log::replace_last_line(std::string_view text) {
    if (quiet_) return;
    if (rewrite_in_place_) console::rewrite_line(out_, open_line_, text);
    open_line_ = text;
}

void terminal_log::finish() {
    if (quiet_ || open_line_.empty()) return;
    if (!rewrite_in_place_) console::write(out_, open_line_);
    std::fputc('\n', out_);
    open_line_.clear();
    std::fflush(out_);
}

bool terminal_log::refresh() {
    std::fflush(out_);
    return !console::interrupted();
}

void terminal_log::show_warning(std::string_view message) {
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
