#include "command_parse.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <sstream>

#include "console.h"
#include "help_format.h"
#include "rinex/offset_text.h"
#include "run_error.h"

#ifndef RNXMARK_VERSION
#define RNXMARK_VERSION "unknown"
#endif

namespace rnxmark {
namespace {

// The offset read from its text, or why not; option is the offset's short
// name, which the usage and the errors use.
std::variant<std::int64_t, usage_error> offset_from(const std::string& text, const char* option) {
    if (const std::optional<std::int64_t> ms = parse_offset(text)) return *ms;
    if (is_number_beyond_offsets(text))
        return usage_error{std::string(option) + " " + std::string(offset_as_typed(text)) +
                           " ms leaves every year a run can write: " + usable_offsets_text()};
    return usage_error{std::string(option) + " needs a number of milliseconds, got " + quoted_name(text)};
}

struct offset_option {
    const CLI::Option* option;
    const char* name;  // as the usage line says it
};

// What CLI11 could not parse, said with the option it concerns.
usage_error parse_error(const CLI::ParseError& e, std::initializer_list<offset_option> offsets) {
    const std::string said = e.what();
    for (const offset_option& offset : offsets) {
        // CLI11 starts a missing value's message with the option's names.
        if (said.rfind(offset.option->get_name(), 0) == 0)
            return {std::string(offset.name) + " needs a number of milliseconds"};
    }
    return {said};
}

// An option as the usage line names it: by its short name where it has one
// (-t), else by its long one (--report).
std::string usage_name(const CLI::Option& option) {
    return option.get_snames().empty() ? "--" + option.get_lnames().front() : "-" + option.get_snames().front();
}

// The options and their texts, read into `request`. Each rule that ties
// options together is said below in our words rather than by CLI11's
// needs/excludes: ours name the value that is missing ("--photos DIR"), and
// they are said in a fixed order after the offsets, whatever the order of
// the arguments.
struct command_options {
    CLI::App app{
        "Shifts the time marks (external events) of RINEX 3 and 4 observation files by\n"
        "an offset, drops the invalid ones, optionally duplicates them, and writes\n"
        "NAME_<MS>ms_offset.obs (.rnx, .25O: the input's extension) beside each input\n"
        "after keeping a NAME_backup.obs copy. Of several files, those rnxmark wrote\n"
        "(backups, outputs) are left out. With --photos it checks the marks against\n"
        "a flight's photos, and with --mend it makes them one per photo.",
        "rnxmark"};
    std::string offset_text = "0";
    std::string duplicate_text;
    bool mend = false;
    const CLI::Option* offset = nullptr;
    const CLI::Option* duplicate = nullptr;

    explicit command_options(command_request& request) {
        use_our_help_format(app);
        offset = app.add_option("-t,--offset", offset_text, "time offset in milliseconds (default 0)")->type_name("MS");
        duplicate = app.add_option("-d,--duplicate", duplicate_text, "also add every mark again, MS further on")
                        ->type_name("MS");
        app.add_flag("-q,--quiet", request.quiet, "print only warnings and errors");
        app.add_option("--marks-from", request.settings.marks_from,
                       "take the marks from this image log (.MRK) when FILE\n"
                       "has none (else from the one beside FILE, if any)")
            ->type_name("LOG");
        app.add_option("--marks-csv", request.marks_list,
                       "write every mark (and photo) to this CSV file,\nalso with --check")
            ->type_name("FILE");
        app.add_option("--report", request.report,
                       "with --photos: write a page of the flight (its\nmarks, photos and problems) to this HTML "
                       "file,\nalso with --check")
            ->type_name("FILE");
        app.add_option("--photos", request.photos_folder,
                       "match the valid marks with the photos of DIR and\nits subfolders by their EXIF times")
            ->type_name("DIR");
        app.add_flag("--mend", mend,
                     "mend the marks to one per photo: leave out the\nmarks no photo took, make one for each photo\n"
                     "without a mark (needs --photos)");
        app.add_flag("--check", request.check_only,
                     "read and report the marks (and photos), write no\nbackup and no output; exit code 1 when they "
                     "do\nnot agree");
        app.add_option("FILE", request.files, "RINEX 3 or 4 observation files (*.obs, *.rnx, *.yyo)")->type_name("");
        app.set_version_flag("--version", "rnxmark " RNXMARK_VERSION, "show the version");
        // Unknown options are said below, by name, before a missing file is.
        app.allow_extras();
        // Every option is taken however often given, so that a repeat is
        // said below by one rule, whichever option it is.
        for (CLI::Option* option : app.get_options())
            if (!option->get_positional()) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
};

// What CLI11 leaves unsaid: unknown options and extra arguments, repeats.
std::optional<usage_error> misuse(const CLI::App& app) {
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        const std::string& extra = extras.front();
        if (extra.size() > 1 && extra[0] == '-')
            return usage_error{"unknown option " + quoted_name(extra) +
                               " (a file whose name starts with - goes after --)"};
        return usage_error{"unexpected argument " + quoted_name(extra)};
    }
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional() && option->count() > 1)
            return usage_error{usage_name(*option) + " was given " + std::to_string(option->count()) +
                               " times: give it once"};
    return std::nullopt;
}

// The offsets read into the shift, and the rules that tie options together.
std::optional<usage_error> settle(command_request& request, const command_options& options) {
    run_settings& settings = request.settings;
    const std::variant<std::int64_t, usage_error> offset = offset_from(options.offset_text, "-t");
    if (const usage_error* wrong = std::get_if<usage_error>(&offset)) return *wrong;
    settings.shift.offset = std::get<std::int64_t>(offset);
    settings.offset_text = options.offset_text;
    if (options.duplicate->count() > 0) {
        const std::variant<std::int64_t, usage_error> offset2 = offset_from(options.duplicate_text, "-d");
        if (const usage_error* wrong = std::get_if<usage_error>(&offset2)) return *wrong;
        settings.shift.duplicate = std::get<std::int64_t>(offset2);
        settings.offset2_text = options.duplicate_text;
    }
    if (const std::string refusal = settings.shift.refusal({"-t", "-d"}); !refusal.empty()) return usage_error{refusal};
    if (request.files.empty()) return usage_error{"no FILE given"};
    if (options.app.count("--marks-from") > 0 && settings.marks_from.empty())
        return usage_error{"--marks-from needs an image log"};
    // The page is the marks against the photos: without them it would say
    // only what the log says.
    if (options.app.count("--report") > 0 && request.report.empty()) return usage_error{"--report needs a FILE"};
    if (!request.report.empty() && request.photos_folder.empty()) return usage_error{"--report needs --photos DIR"};
    // Without photos a mend has nothing to pair the marks with, yet its
    // output would be named as mended.
    if (options.mend && request.photos_folder.empty())
        return usage_error{"--mend needs a photos folder (--photos DIR)"};
    settings.shift.mended = options.mend;
    return std::nullopt;
}

}  // namespace

parsed_command parse_command_line(const std::vector<std::string>& args) {
    command_request request;
    command_options options(request);
    CLI::App& app = options.app;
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
        return said_text{said.str()};
    } catch (const CLI::CallForVersion& e) {
        std::ostringstream said, complained;
        app.exit(e, said, complained);
        return said_text{said.str()};
    } catch (const CLI::ParseError& e) {
        return parse_error(e, {{options.offset, "-t"}, {options.duplicate, "-d"}});
    }
    if (std::optional<usage_error> wrong = misuse(app)) return *wrong;
    if (options_end != args.end()) request.files.insert(request.files.end(), options_end + 1, args.end());
    if (std::optional<usage_error> wrong = settle(request, options)) return *wrong;
    return request;
}

}  // namespace rnxmark
