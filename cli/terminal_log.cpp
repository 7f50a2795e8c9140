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
        std::fwrite(text.data(), 1, text.size(), out_);
    } else if (ended != std::string::npos) {
        std::fwrite(open_line_.data(), 1, ended + 1, out_);
    }
    if (ended != std::string::npos) open_line_.erase(0, ended + 1);
}

void terminal_log::replace_last_line(std::string_view text) {
    if (quiet_) return;
    if (rewrite_in_place_) {
        std::fputs("\r\033[K", out_);
        std::fwrite(text.data(), 1, text.size(), out_);
    }
    open_line_ = text;
}

void terminal_log::finish() {
    if (quiet_ || open_line_.empty()) return;
    if (!rewrite_in_place_) std::fwrite(open_line_.data(), 1, open_line_.size(), out_);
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
    std::fprintf(err_, "rnxmark: warning: %s: %.*s\n", quoted(platform::path_from_utf8(file_)).c_str(),
                 static_cast<int>(message.size()), message.data());
}

void terminal_log::report(std::string_view line) {
    // The log's lines so far come first, also when both streams go to one terminal.
    std::fflush(out_);
    show_warning(line);
}

}  // namespace rnxmark
