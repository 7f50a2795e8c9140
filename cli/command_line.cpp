#include "command_line.h"

#include <algorithm>
#include <cerrno>

#include "batch_summary.h"
#include "command_errors.h"
#include "command_judge.h"
#include "command_parse.h"
#include "console.h"
#include "files/platform.h"
#include "job.h"
#include "run_error.h"
#include "terminal_job_log.h"
#include "terminal_log.h"

namespace rnxmark {
namespace {

// The help or the version, which fails like any write when the stream
// cannot take it (a full disk, a closed pipe).
int said_on(std::FILE* out, const std::string& text, std::FILE* err) {
    console::write(out, text);
    if (std::fflush(out) == 0 && !std::ferror(out)) return exit_done;
    tell_error(err, "cannot write to standard output: " + platform::error_text(errno));
    return exit_failed;
}

// What a file's outcome adds to the exit code: a check that finds the
// marks not whole warns as a run without valid marks does.
int file_code(file_outcome outcome) {
    switch (outcome) {
        case file_outcome::written:
        case file_outcome::agrees: return exit_done;
        case file_outcome::no_events:
        case file_outcome::disagrees: return exit_no_events;
        case file_outcome::failed: break;
        case file_outcome::stopped: return console::stopped_exit_code();
    }
    return exit_failed;
}

// The judged job run, its log closed with what the job left to say.
int run_command(const judged_command& command, bool quiet, std::FILE* out, std::FILE* err) {
    int code = exit_done;
    for (const std::string& argument : command.unmatched) {
        tell_error(err, "no file matches " + quoted(platform::path_from_utf8(argument)));
        code = exit_failed;
    }
    const bool check_only = command.request.check_only;
    terminal_log log(out, err, console::is_terminal(out), quiet);
    terminal_job_log job_log(log, err, command.several, check_only);
    job_result result;
    try {
        result = run_job(command.request, job_log);
    } catch (const run_error& e) {
        tell_error(err, std::string(e.what()) + "; nothing was written");
        return console::interrupted() ? console::stopped_exit_code() : exit_failed;
    }
    for (const file_result& file : result.files) code = std::max(code, file_code(file.outcome));
    if (result.stopped) return console::stopped_exit_code();
    if (result.outputs_failed) code = std::max<int>(code, exit_failed);
    if (result.outside_line) log.append(*result.outside_line + "\n");
    batch_counts counts = result.counts;
    counts.files += static_cast<int>(command.unmatched.size());
    counts.failed += static_cast<int>(command.unmatched.size());
    if (command.several) log.append((check_only ? check_summary_line(counts) : batch_summary_line(counts)) + "\n");
    std::fflush(out);
    return code;
}

}  // namespace

int command_line_main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const parsed_command parsed = parse_command_line(args);
    if (const said_text* text = std::get_if<said_text>(&parsed)) return said_on(out, text->text, err);
    if (const usage_error* wrong = std::get_if<usage_error>(&parsed)) return tell_usage_error(err, wrong->reason);
    const command_request& asked = std::get<command_request>(parsed);
    const std::variant<judged_command, refused_command> judged = judge_command(asked, out, err);
    if (const refused_command* refused = std::get_if<refused_command>(&judged)) return refused->code;
    return run_command(std::get<judged_command>(judged), asked.quiet, out, err);
}

}  // namespace rnxmark
