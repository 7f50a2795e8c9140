// A job's log on the command line: the runs' log on standard output, with
// a heading for each file of several, and each failure on standard error.
#pragma once

#include <cstdio>

#include "job.h"
#include "terminal_log.h"

namespace rnxmark {

class terminal_job_log final : public job_log {
public:
    // several: each file's log starts with its name; check_only: a check,
    // which writes nothing to name afterwards.
    terminal_job_log(terminal_log& log, std::FILE* err, bool several, bool check_only)
        : log_(log), err_(err), several_(several), check_only_(check_only) {}

    void clear() override { log_.clear(); }
    void append(std::string_view text) override { log_.append(text); }
    void replace_last_line(std::string_view text) override { log_.replace_last_line(text); }
    void show_end() override { log_.show_end(); }
    bool refresh() override { return log_.refresh(); }
    void show_warning(std::string_view message) override { log_.show_warning(message); }
    void report(std::string_view line) override { log_.report(line); }

    void about(const std::string& file) override { log_.set_file(file); }
    void file_begins(std::size_t index, std::size_t count, const std::string& file) override;
    void file_ends(const file_result& result, const run_settings& settings) override;
    void failed(std::string_view reason) override;

private:
    terminal_log& log_;
    std::FILE* err_;
    bool several_;
    bool check_only_;
};

}  // namespace rnxmark
