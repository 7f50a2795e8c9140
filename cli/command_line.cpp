#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>

#include "batch_summary.h"
#include "console.h"
#include "rinex/header_note.h"
#include "help_format.h"
#include "log_streams.h"
#include "marks_list_target.h"
#include "files/platform.h"
#include "rinex/offset_text.h"
#include "rinex/our_files.h"
#include "job.h"
#include "run.h"
#include "terminal_job_log.h"
#include "terminal_log.h"
#include "wildcards.h"

#ifndef RNXMARK_VERSION
#define RNXMARK_VERSION "unknown"
#endif

namespace rnxmark {
namespace {

const std::string usage_line = std::string("usage: ") + synopsis + "\n";

int usage_error(std::FILE* err, const std::string& reason) {
    console::write(err, "rnxmark: error: " + reason + "\n" + usage_line);
    return exit_usage;
}

void report_error(std::FILE* err, const std::string& reason) { console::write(err, "rnxmark: error: " + reason + "\n"); }

// The help or the version, which fails like any write when the stream
// cannot take it (a full disk, a closed pipe).
int said_on(std::FILE* out, const std::string& text, std::FILE* err) {
    console::write(out, text);
    if (std::fflush(out) == 0 && !std::ferror(out)) return exit_done;
    report_error(err, "cannot write to standard output: " + platform::error_text(errno));
    return exit_failed;
}

// option is the offset's short name, which the usage and the errors use.
std::optional<std::int64_t> offset_or_report(const std::string& text, const char* option, std::FILE* err) {
    const std::optional<std::int64_t> ms = parse_offset(text);
    if (!ms && is_number_beyond_offsets(text))
        usage_error(err, std::string(option) + " " + std::string(offset_as_typed(text)) +
                             " ms leaves every year a run can write: " + usable_offsets_text());
    else if (!ms)
        usage_error(err, std::string(option) + " needs a number of milliseconds, got " + quoted_name(text));
    return ms;
}

struct offset_option {
    const CLI::Option* option;
    const char* name;  // as the usage line says it
};

// What CLI11 could not parse, said with the option it concerns.
int parse_error(const CLI::ParseError& e, std::initializer_list<offset_option> offsets, std::FILE* err) {
    const std::string said = e.what();
    for (const offset_option& offset : offsets) {
        // CLI11 starts a missing value's message with the option's names.
        if (said.rfind(offset.option->get_name(), 0) == 0)
            return usage_error(err, std::string(offset.name) + " needs a number of milliseconds");
    }
    return usage_error(err, said);
}

// An option as the usage line names it: by its short name where it has one
// (-t), else by its long one (--report).
std::string usage_name(const CLI::Option& option) {
    return option.get_snames().empty() ? "--" + option.get_lnames().front() : "-" + option.get_snames().front();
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

}  // namespace

int command_line_main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app{
        "Shifts the time marks (external events) of RINEX 3 and 4 observation files by\n"
        "an offset, drops the invalid ones, optionally duplicates them, and writes\n"
        "NAME_<MS>ms_offset.obs (.rnx, .25O: the input's extension) beside each input\n"
        "after keeping a NAME_backup.obs copy. Of several files, those rnxmark wrote\n"
        "(backups, outputs) are left out. With --photos it checks the marks against\n"
        "a flight's photos, and with --mend it makes them one per photo.",
        "rnxmark"};
    use_our_help_format(app);
    std::string offset_text = "0";
    std::string duplicate_text;
    bool quiet = false;
    std::vector<std::string> files;
    const CLI::Option* offset =
        app.add_option("-t,--offset", offset_text, "time offset in milliseconds (default 0)")->type_name("MS");
    const CLI::Option* duplicate =
        app.add_option("-d,--duplicate", duplicate_text, "also add every mark again, MS further on")->type_name("MS");
    app.add_flag("-q,--quiet", quiet, "print only warnings and errors");
    std::string marks_from;
    app.add_option("--marks-from", marks_from,
                   "take the marks from this image log (.MRK) when FILE\n"
                   "has none (else from the one beside FILE, if any)")
        ->type_name("LOG");
    bool check_only = false;
    std::string photos_folder;
    std::string marks_csv;
    app.add_option("--marks-csv", marks_csv, "write every mark (and photo) to this CSV file,\nalso with --check")
        ->type_name("FILE");
    std::string report_page;
    app.add_option("--report", report_page,
                   "with --photos: write a page of the flight (its\nmarks, photos and problems) to this HTML file,\n"
                   "also with --check")
        ->type_name("FILE");
    app.add_option("--photos", photos_folder,
                   "match the valid marks with the photos of DIR and\nits subfolders by their EXIF times")
        ->type_name("DIR");
    bool mend = false;
    app.add_flag("--mend", mend,
                 "mend the marks to one per photo: leave out the\nmarks no photo took, make one for each photo\n"
                 "without a mark (needs --photos)");
    app.add_flag("--check", check_only,
                 "read and report the marks (and photos), write no\nbackup and no output; exit code 1 when they do\nnot agree");
    app.add_option("FILE", files, "RINEX 3 or 4 observation files (*.obs, *.rnx, *.yyo)")->type_name("");
    app.set_version_flag("--version", "rnxmark " RNXMARK_VERSION, "show the version");
    // Unknown options are said below, by name, before a missing file is.
    app.allow_extras();
    // Every option is taken however often given, so that a repeat is said
    // below by one rule, whichever option it is.
    for (CLI::Option* option : app.get_options())
        if (!option->get_positional()) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // After "--" every argument is a file, also one whose name starts with -.
    const auto options_end = std::find(args.begin() + std::min<std::size_t>(args.size(), 1), args.end(), "--");
    std::vector<std::string> reversed;
    for (auto arg = std::make_reverse_iterator(options_end); arg + 1 < args.rend(); ++arg)
        reversed.push_back(console::asks_for_help(*arg) ? "--help" : *arg);
    try {
        app.parse(std::move(reversed));
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream said, complained;
        app.exit(e, said, complained);
        return said_on(out, said.str(), err);
    } catch (const CLI::CallForVersion& e) {
        std::ostringstream said, complained;
        app.exit(e, said, complained);
        return said_on(out, said.str(), err);
    } catch (const CLI::ParseError& e) {
        return parse_error(e, {{offset, "-t"}, {duplicate, "-d"}}, err);
    }
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        const std::string& extra = extras.front();
        if (extra.size() > 1 && extra[0] == '-')
            return usage_error(err, "unknown option " + quoted_name(extra) + " (a file whose name starts with - goes after --)");
        return usage_error(err, "unexpected argument " + quoted_name(extra));
    }

    if (options_end != args.end()) files.insert(files.end(), options_end + 1, args.end());
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional() && option->count() > 1)
            return usage_error(err, usage_name(*option) + " was given " + std::to_string(option->count()) +
                                        " times: give it once");

    run_settings settings;
    const std::optional<std::int64_t> offset_ms = offset_or_report(offset_text, "-t", err);
    if (!offset_ms) return exit_usage;
    settings.shift.offset = *offset_ms;
    settings.offset_text = offset_text;
    if (app.count("--duplicate") > 0) {
        const std::optional<std::int64_t> offset2 = offset_or_report(duplicate_text, "-d", err);
        if (!offset2) return exit_usage;
        settings.shift.duplicate = *offset2;
        settings.offset2_text = duplicate_text;
    }
    if (const std::string refusal = settings.shift.refusal({"-t", "-d"}); !refusal.empty())
        return usage_error(err, refusal);
    if (files.empty()) return usage_error(err, "no FILE given");
    if (app.count("--marks-from") > 0 && marks_from.empty()) return usage_error(err, "--marks-from needs an image log");
    // The page is the marks against the photos: without them it would say
    // only what the log says.
    if (app.count("--report") > 0 && report_page.empty()) return usage_error(err, "--report needs a FILE");
    if (!report_page.empty() && photos_folder.empty()) return usage_error(err, "--report needs --photos DIR");
    settings.marks_from = marks_from;
    // Without photos a mend has nothing to pair the marks with, yet its
    // output would be named as mended.
    if (mend && photos_folder.empty()) return usage_error(err, "--mend needs a photos folder (--photos DIR)");
    settings.shift.mended = mend;

    try {
        source_date_epoch();
    } catch (const run_error& e) {
        report_error(err, e.what());  // the environment's, not the command line's
        return exit_usage;
    }

    std::vector<std::string> to_run;
    if (std::find(files.begin(), files.end(), std::string()) != files.end())
        return usage_error(err, "a FILE argument is empty");
    std::vector<std::string> unmatched;
    for (const std::string& argument : files) {
        const std::vector<std::string> named = files_named_by(argument);
        if (named.empty()) unmatched.push_back(argument);
        to_run.insert(to_run.end(), named.begin(), named.end());
    }
    const bool several = unmatched.size() + to_run.size() > 1;
    const given_files given = leave_out_our_files(to_run);
    to_run = given.to_run;
    // One image log holds one flight's photos.
    if (const std::size_t given_count = unmatched.size() + to_run.size(); !marks_from.empty() && given_count > 1)
        return usage_error(err, "--marks-from takes the marks of one FILE, got " + std::to_string(given_count));
    // Before anything is written, also an error: the stream it goes to may
    // be one of the files.
    const output_batch batch{to_run, settings, photos_folder, {{out, "standard output"}, {err, "standard error"}}};
    std::FILE* safe = nullptr;
    if (const std::string refusal = log_stream_refusal(batch, safe); !refusal.empty()) {
        if (safe) report_error(safe, refusal + "; nothing was written");
        return exit_usage;
    }
    for (const batch_output& output : {batch_output{"--marks-csv", "the list", marks_csv},
                                       batch_output{"--report", "the page", report_page}})
        if (const std::string refusal = batch_output_refusal(output, batch); !refusal.empty())
            return usage_error(err, refusal);
    if (!marks_csv.empty() && !report_page.empty() &&
        names_same_file(platform::path_from_utf8(report_page), platform::path_from_utf8(marks_csv)))
        return usage_error(err, "--report " + quoted(platform::path_from_utf8(report_page)) +
                                    " is the --marks-csv file: the list and the page need a name each");
    int code = exit_done;
    for (const std::string& argument : unmatched) {
        report_error(err, "no file matches " + quoted(platform::path_from_utf8(argument)));
        code = exit_failed;
    }

    const job_request request{.files = given,
                              .settings = settings,
                              .check_only = check_only,
                              .photos_folder = photos_folder,
                              .marks_list = marks_csv,
                              .report = report_page,
                              .stop = &console::stop_request()};
    terminal_log log(out, err, console::is_terminal(out), quiet);
    terminal_job_log job_log(log, err, several, check_only);
    job_result result;
    try {
        result = run_job(request, job_log);
    } catch (const run_error& e) {
        report_error(err, std::string(e.what()) + "; nothing was written");
        return console::interrupted() ? console::stopped_exit_code() : exit_failed;
    }
    for (const file_result& file : result.files) code = std::max(code, file_code(file.outcome));
    if (result.stopped) return console::stopped_exit_code();
    if (result.outputs_failed) code = std::max<int>(code, exit_failed);
    if (result.outside_line) log.append(*result.outside_line + "\n");
    batch_counts counts = result.counts;
    counts.files += static_cast<int>(unmatched.size());
    counts.failed += static_cast<int>(unmatched.size());
    if (several) log.append((check_only ? check_summary_line(counts) : batch_summary_line(counts)) + "\n");
    std::fflush(out);
    return code;
}

}  // namespace rnxmark
