#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <sstream>

#include "batch_summary.h"
#include "console.h"
#include "header_note.h"
#include "platform.h"
#include "offset_text.h"
#include "run.h"
#include "terminal_log.h"

#ifndef RNXMARK_VERSION
#define RNXMARK_VERSION "unknown"
#endif

namespace rnxmark {
namespace {

std::optional<std::int64_t> offset_or_report(const std::string& text, const char* what,
                                             std::FILE* err) {
    const std::optional<std::int64_t> ms = parse_offset(text);
    if (!ms)
        std::fprintf(err, "rnxmark: error: %s \"%s\" holds no number of milliseconds\n", what,
                     text.c_str());
    return ms;
}

int process_file(const std::string& file, run_settings settings, terminal_log& log,
                 std::FILE* err) {
    settings.log_file = file;
    log.set_file(file);
    log.append("processing started\n");
    log.refresh();
    run_options options;
    options.stop = &console::stop_request();
    try {
        switch (run(settings, log, options)) {
            case run_outcome::written: return exit_done;
            case run_outcome::no_events: return exit_no_events;
            case run_outcome::no_file: return exit_usage;
        }
    } catch (const run_stopped& e) {
        log.finish();
        std::fprintf(err, "rnxmark: error: %s: %s\n", quoted(platform::path_from_utf8(file)).c_str(), e.what());
        return console::stopped_exit_code();
    } catch (const run_error& e) {
        log.finish();
        std::fprintf(err, "rnxmark: error: %s\n", e.what());
    } catch (const std::exception& e) {
        log.finish();
        std::fprintf(err, "rnxmark: error: %s: %s\n", quoted(platform::path_from_utf8(file)).c_str(), e.what());
    }
    return exit_failed;
}

}  // namespace

int command_line_main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CLI::App app{
        "Shifts the time marks (external events) of RINEX 3 and 4 observation files by an offset,\n"
        "drops the invalid ones, optionally duplicates them, and writes NAME_<MS>ms_offset.obs\n"
        "(.rnx, .25O: the input's extension) beside each input after keeping a NAME_backup.obs copy.",
        "rnxmark"};
    std::string offset_text = "0";
    std::string duplicate_text;
    bool quiet = false;
    std::vector<std::string> files;
    app.add_option("-t,--offset", offset_text, "time offset in milliseconds")
        ->default_str("0");
    app.add_option("-d,--duplicate", duplicate_text,
                   "add a duplicate of every mark at this further offset in milliseconds");
    app.add_flag("-q,--quiet", quiet, "print only warnings and errors");
    app.add_option("FILE", files, "RINEX 3 or 4 observation files (*.obs, *.rnx, *.yyo)")->required();
    app.set_version_flag("--version", "rnxmark " RNXMARK_VERSION);

    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
    try {
        app.parse(std::move(reversed));
    } catch (const CLI::ParseError& e) {
        std::ostringstream said, complained;
        const int code = app.exit(e, said, complained);
        std::fputs(said.str().c_str(), out);
        std::fputs(complained.str().c_str(), err);
        return code == 0 ? exit_done : exit_usage;
    }

    run_settings settings;
    const std::optional<std::int64_t> offset = offset_or_report(offset_text, "time offset", err);
    if (!offset) return exit_usage;
    settings.offset = *offset;
    if (app.count("--duplicate") > 0) {
        const std::optional<std::int64_t> offset2 =
            offset_or_report(duplicate_text, "duplicate offset", err);
        if (!offset2) return exit_usage;
        settings.duplicate = true;
        settings.offset2 = *offset2;
    }

    try {
        source_date_epoch();
    } catch (const run_error& e) {
        std::fprintf(err, "rnxmark: error: %s\n", e.what());
        return exit_usage;
    }

    terminal_log log(out, err, console::is_terminal(out), quiet);
    int code = exit_done;
    batch_counts counts{.files = static_cast<int>(files.size())};
    for (const std::string& file : files) {
        if (files.size() > 1) log.append("file: " + quoted(platform::path_from_utf8(file)) + "\n");
        const int file_code = process_file(file, settings, log, err);
        if (console::interrupted()) return console::stopped_exit_code();
        code = std::max(code, file_code);
        ++(file_code == exit_done ? counts.written : file_code == exit_no_events ? counts.without_marks : counts.failed);
    }
    if (files.size() > 1) log.append(batch_summary_line(counts) + "\n");
    std::fflush(out);
    return code;
}

}  // namespace rnxmark
