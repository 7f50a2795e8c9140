// The run's log on a terminal or in a pipe.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "run_log.h"

namespace rnxmark {

using terminal_clock = std::function<std::chrono::steady_clock::time_point()>;

// A console draws slowly (a Windows console most of all): the progress line,
// given once per mark, is redrawn only when its text changes and at most
// this often; what it last said is drawn before anything follows it.
inline constexpr std::chrono::milliseconds redraw_interval{200};

class terminal_log : public run_log {
public:
    // rewrite_in_place: stdout is a terminal, so the progress line can be
    // redrawn; otherwise a line is printed once, when it is finished.
    terminal_log(std::FILE* out, std::FILE* err, bool rewrite_in_place, bool quiet,
                 terminal_clock now = std::chrono::steady_clock::now);

    void set_file(std::string file) { file_ = std::move(file); }
    // Ends a line the run left open (a run that stopped midway).
    void finish();

    void clear() override {}
    void append(std::string_view text) override;
    void replace_last_line(std::string_view text) override;
    void show_end() override { std::fflush(out_); }
    bool refresh() override;
    void show_warning(std::string_view message) override;
    // On standard error, as a warning about the file.
    void report(std::string_view line) override;

private:
    // Brings the terminal's open line up to open_line_.
    void draw_open_line();

    std::FILE* out_;
    std::FILE* err_;
    bool rewrite_in_place_;
    bool quiet_;
    std::string file_;
    std::string open_line_;  // the last line, not yet ended
    std::string shown_line_;  // what the terminal shows of it
    terminal_clock now_;
    std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace rnxmark
