// The run's log on a terminal or in a pipe.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "run_log.h"

namespace rnxmark {

class terminal_log : public run_log {
public:
    // rewrite_in_place: stdout is a terminal, so the progress line can be
    // redrawn; otherwise a line is printed once, when it is finished.
    terminal_log(std::FILE* out, std::FILE* err, bool rewrite_in_place, bool quiet);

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
    std::FILE* out_;
    std::FILE* err_;
    bool rewrite_in_place_;
    bool quiet_;
    std::string file_;
    std::string open_line_;  // the last line, not yet ended
};

}  // namespace rnxmark
