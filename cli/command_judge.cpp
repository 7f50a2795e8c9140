/*
 * Turns a parsed command into a job request, or says one refusal and gives the exit code. The
 * checks run in a fixed order and the first that fails ends the judging. Wildcards are expanded
 * early, because the later checks compare the log streams, the list and the page with the batch's
 * real files. The streams are judged before the list and the page, whose refusals go to `err`
 * without a further look at it.
 */
#include "command_judge.h"

#include <algorithm>

#include "command_errors.h"
#include "command_line.h"
#include "console.h"
#include "files/platform.h"
#include "log_streams.h"
#include "marks_list_target.h"
#include "rinex/header_note.h"
#include "run_error.h"
#include "wildcards.h"

namespace rnxmark {
namespace {

refused_command usage(std::FILE* err, const std::string& reason) { return {tell_usage_error(err, reason)}; }

}  // namespace

std::variant<judged_command, refused_command> judge_command(const command_request& asked, std::FILE* out,
                                                            std::FILE* err) {
    // Called only for its throw: a bad value ends the command here rather than in the middle of a
    // run.
    try {
        source_date_epoch();
    } catch (const run_error& e) {
        tell_error(err, e.what());  // the environment's, not the command line's
        return refused_command{exit_usage};
    }
    if (std::find(asked.files.begin(), asked.files.end(), std::string()) != asked.files.end())
        return usage(err, "a FILE argument is empty");
    judged_command judged;
    std::vector<std::string> to_run;
    for (const std::string& argument : asked.files) {
        const std::vector<std::string> named = files_named_by(argument);
        if (named.empty()) judged.unmatched.push_back(argument);
        to_run.insert(to_run.end(), named.begin(), named.end());
    }
    // Unmatched arguments count too: one that matched nothing and one that named a single file
    // make 2, so the log names its files.
    judged.several = judged.unmatched.size() + to_run.size() > 1;
    const given_files given = leave_out_our_files(to_run);
    // One image log holds one flight's photos.
    if (const std::size_t given_count = judged.unmatched.size() + given.to_run.size();
        !asked.settings.marks_from.empty() && given_count > 1)
        return usage(err, "--marks-from takes the marks of one FILE, got " + std::to_string(given_count));
    // Before anything is written, also an error: the stream it goes to may
    // be one of the files.
    const output_batch batch{given.to_run, asked.settings, asked.photos_folder,
                             {{out, "standard output"}, {err, "standard error"}}};
    // The check picks the stream that can still take the message. If it leaves this null, the exit
    // code alone tells of the refusal.
    std::FILE* safe = nullptr;
    if (const std::string refusal = log_stream_refusal(batch, safe); !refusal.empty()) {
        if (safe) tell_error(safe, refusal + "; nothing was written");
        return refused_command{exit_usage};
    }
    for (const batch_output& output : {batch_output{"--marks-csv", "the list", asked.marks_list},
                                       batch_output{"--report", "the page", asked.report}})
        if (const std::string refusal = batch_output_refusal(output, batch); !refusal.empty())
            return usage(err, refusal);
    // Both must be set before they are compared. The comparison also holds for files not there yet
    // and ignores ASCII case, so page.out and PAGE.OUT in one folder are refused.
    if (!asked.marks_list.empty() && !asked.report.empty() &&
        names_same_file(platform::path_from_utf8(asked.report), platform::path_from_utf8(asked.marks_list)))
        return usage(err, "--report " + quoted(platform::path_from_utf8(asked.report)) +
                              " is the --marks-csv file: the list and the page need a name each");
    // The request keeps a pointer to the console's own flag, not a copy, so a stop that comes
    // during the job is still seen.
    judged.request = {.files = given,
                      .settings = asked.settings,
                      .check_only = asked.check_only,
                      .photos_folder = asked.photos_folder,
                      .marks_list = asked.marks_list,
                      .report = asked.report,
                      .stop = &console::stop_request()};
    return judged;
}

}  // namespace rnxmark
