/*
 * Runs the command line in-process and checks the three things a user can observe: the exit code,
 * the exact text on each stream, and the files left in the folder. A test builds its inputs in a
 * temporary folder, calls the program through a helper that hands it two temporary files as
 * standard output and standard error, and then compares text and folder contents. Later tests pair
 * marks with photo cards made for them, and cover the check, the mend, the marks list and the
 * page. Many tests run the program several times over one folder, so the order of the runs
 * matters: a later run sees the files an earlier one wrote.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "files/platform.h"
#include "environment.h"
#include "exif_photo.h"
#include "flight_file.h"
#include "image_log_file.h"
#include "platform_expectations.h"
#include "photos/html_text.h"
#include "run_error.h"
#include "temp_folder.h"
#include "two_flights.h"
#include "terminal_log.h"
#include "rinex/mark_progress.h"

namespace rnxmark {
namespace {

using testing::read_file;
using testing::temp_folder;
using testing::write_card;
using testing::write_file;

const std::string with_marks =
    "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
    "> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n";
// Printed after the error line of a usage error, so it must match the program's text to the space.
// The help starts with the same synopsis, but there it is spelled "Usage:" with a capital.
const std::string usage_line =
    "usage: rnxmark [-q] [-t MS] [-d MS] [--marks-from LOG] [--marks-csv FILE]\n"
    "               [--check] [--photos DIR [--mend] [--report FILE]] FILE...\n"
    "       rnxmark --help | --version\n";
// The same header and first epoch with no flag-5 line: the input for "no valid events", and for
// runs whose marks come from an image log.
const std::string without_marks = "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n";

struct result {
    int code;
    std::string out;
    std::string err;
};

// Takes over the stream: it reads from the start whatever position the writer left, then closes
// it, so a caller may neither use nor close the stream afterwards. The character is kept in an int
// until it has been compared with EOF, so a 0xff byte in the text does not end the reading early.
std::string contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

// Puts the program's name in front, as argv[0] has it, so tests list only the real arguments. The
// streams are read after the run has returned, and contents() closes both, so each call starts
// with empty ones.
result run_cli(std::vector<std::string> args) {
    args.insert(args.begin(), "rnxmark");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = command_line_main(args, out, err);
    return {code, contents(out), contents(err)};
}

TEST(command_line, runs_a_file_and_prints_the_log_once_per_line) {
    temp_folder dir;
    const std::string file = (dir / "site.obs").string();
    write_file(file, with_marks);
    const result r = run_cli({"-t", "-40", "--duplicate=250", file});
    EXPECT_EQ(r.code, exit_done) << r.err;
    EXPECT_EQ(r.out,
              "processing started\nloading RINEX file, please be patient\n"
              "time marks, valid: 2, invalid: 0\ntime offset [ms]: -40\n"
              "duplicating time marks, offset [ms]: 250\nmoving events: 100%\n"
              "writing output file\nprocessing finished\n"
              "backup: " + quoted(dir / "site_backup.obs") + "\n"
              "output: " + quoted(dir / "site_-40ms_offset_dpl_tm_250ms_offset.obs") + "\n");
    EXPECT_EQ(r.err, "rnxmark: warning: " + rnxmark::quoted(std::filesystem::path(file)) +
                         ": time marks after the last epoch: 1, the first at 2019-06-12 10:15:30.3100000, "
                         "written at the end of the file\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "site_-40ms_offset_dpl_tm_250ms_offset.obs"));
}

// The mark at 30.1 plus 1500 ms gives the 31.6 in the second warning. The same three warnings, in
// the same order, are expected with and without -q: quiet empties standard output only.
TEST(command_line, what_the_run_saw_goes_to_standard_error_as_warnings) {
    temp_folder dir;
    const std::string file = (dir / "Base.25O").string();
    write_file(file, with_marks + "> 2019 06 12 10 15 30.2500000  5  0        0.000123456\n");
    for (const bool quiet : {true, false}) {
        const result r = quiet ? run_cli({"-q", "-t", "1500", file}) : run_cli({"-t", "1500", file});
        EXPECT_EQ(r.code, exit_done) << r.err;
        EXPECT_EQ(r.err, "rnxmark: warning: " + rnxmark::quoted(std::filesystem::path(file)) +
                             ": flag-5 lines not taken as time marks, left unshifted: 1, the first on line 9\n"
                             "rnxmark: warning: " + rnxmark::quoted(std::filesystem::path(file)) +
                             ": time marks after the last epoch: 1, the first at 2019-06-12 10:15:31.6000000, "
                             "written at the end of the file\n"
                             "rnxmark: warning: " + rnxmark::quoted(std::filesystem::path(file)) + ": time offset of more than one second: 1500 ms\n");
        // In the second pass the backup and the output of the first are already in the folder. The
        // log is the same as for a first run, and the file names do not change.
        EXPECT_EQ(r.out, quiet ? "" : "processing started\nloading RINEX file, please be patient\n"
                                      "time marks, valid: 1, invalid: 0\ntime offset [ms]: 1500\n"
                                      "moving events: 100%\nwriting output file\nprocessing finished\n"
                                      "backup: " + quoted(dir / "Base_backup.25O") + "\n"
                                      "output: " + quoted(dir / "Base_1500ms_offset.25O") + "\n");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Base_1500ms_offset.25O"));
}

// A fraction is cut off, not rounded: 12.7 gives 12, as the output's name shows. Text that is not
// a plain decimal number is refused as a whole, so "0x10" becomes neither 0 nor 16, and an empty
// value does not count as zero.
TEST(command_line, offsets_follow_the_windows_rule) {
    temp_folder dir;
    const std::string file = (dir / "site.obs").string();
    write_file(file, with_marks);
    EXPECT_EQ(run_cli({"--offset=12.7", "-q", file}).code, exit_done);
    EXPECT_TRUE(std::filesystem::exists(dir / "site_12ms_offset.obs"));
    const result r = run_cli({"-t", "0x10", file});
    EXPECT_EQ(r.code, exit_usage);
    EXPECT_EQ(r.err, "rnxmark: error: -t needs a number of milliseconds, got \"0x10\"\n" + usage_line);
    EXPECT_EQ(run_cli({"-d", "", file}).code, exit_usage);
}

TEST(command_line, the_worst_file_sets_the_exit_code_and_the_rest_still_run) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    write_file(dir / "b.obs", without_marks);
    const std::string missing = (dir / "missing.obs").string();

    // The file without marks comes first, so the code must survive the success that follows it.
    // With -q its warning is the only text on either stream.
    const result some_empty = run_cli({"-q", (dir / "b.obs").string(), (dir / "a.obs").string()});
    EXPECT_EQ(some_empty.code, exit_no_events);
    EXPECT_EQ(some_empty.out, "");
    EXPECT_EQ(some_empty.err, "rnxmark: warning: " + quoted(dir / "b.obs") +
                                  ": no valid events found in observation file\n");

    // The run above wrote this output. Without the removal, the last check of this test would pass
    // even if the failing batch had stopped at the missing file.
    std::filesystem::remove(dir / "a_0ms_offset.obs");
    // The worst result comes first and the best last: failed, no events, done. The code must be
    // the failure and not the last file's result, and the output of a.obs shows that the batch
    // went on after the error.
    const result failed =
        run_cli({"-q", missing, (dir / "b.obs").string(), (dir / "a.obs").string()});
    EXPECT_EQ(failed.code, exit_failed);
    EXPECT_NE(failed.err.find("rnxmark: error: cannot read " + rnxmark::quoted(std::filesystem::path(missing)) +
                              ": " + testing::missing_file_reason() + "\n"),
              std::string::npos)
        << failed.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "a_0ms_offset.obs"));
}

// The years 1 to 9999 have 3652059 days, and times 86400000 ms that is 315537897600000. The
// largest usable offset is one millisecond less, since a shift by the whole span would move even a
// mark at the very start out of it.
const std::string usable_range =
    "offsets can move a time mark by at most 315537897599999 ms either way (from the year 1 to the year 9999)";

// Each case is a whole argument list and the single message it must give. The files named are not
// created, so the errors have to come from the arguments alone. Where two complaints would be
// possible, as with --mend and an empty --photos, the table fixes which one is told.
TEST(command_line, usage_errors_name_what_is_wrong) {
    struct usage_case {
        std::vector<std::string> args;
        std::string said;
    };
    // An option at the very end has no value to quote, so its message stops before "got". An
    // option followed by another takes that as its value: "-t -q" complains about "-q". In the
    // range messages 1e18 is written out in full while 1e308 stays as typed. The two offsets of
    // 200000000000000 ms are each within the limit of 315537897599999, but the duplicates move by
    // their sum, 400000000000000.
    const usage_case cases[] = {
        {{}, "no FILE given"},
        {{"-q"}, "no FILE given"},
        {{"--bogus", "x.obs"}, "unknown option \"--bogus\" (a file whose name starts with - goes after --)"},
        {{"-t", "5", "-x.obs"}, "unknown option \"-x.obs\" (a file whose name starts with - goes after --)"},
        {{"-d", "site.obs"}, "-d needs a number of milliseconds, got \"site.obs\""},
        {{"--duplicate=x", "site.obs"}, "-d needs a number of milliseconds, got \"x\""},
        {{"site.obs", "-d"}, "-d needs a number of milliseconds"},
        {{"site.obs", "--offset"}, "-t needs a number of milliseconds"},
        {{"-t", "-q", "site.obs"}, "-t needs a number of milliseconds, got \"-q\""},
        {{"-t", "", "site.obs"}, "-t needs a number of milliseconds, got \"\""},
        {{"-t", "1", "-t", "2", "site.obs"}, "-t was given 2 times: give it once"},
        {{"-d", "1", "-q", "--duplicate=2", "site.obs"}, "-d was given 2 times: give it once"},
        // One rule for every option given more than once, flags too.
        {{"--report", "a.html", "--photos", "p", "--report=b.html", "site.obs"}, "--report was given 2 times: give it once"},
        {{"--marks-csv", "a.csv", "--marks-csv", "a.csv", "site.obs"}, "--marks-csv was given 2 times: give it once"},
        {{"--photos", "p", "--photos", "q", "site.obs"}, "--photos was given 2 times: give it once"},
        {{"--marks-from", "a.MRK", "--marks-from", "b.MRK", "site.obs"}, "--marks-from was given 2 times: give it once"},
        {{"--mend", "--photos", "p", "--mend", "site.obs"}, "--mend was given 2 times: give it once"},
        {{"--check", "-q", "--check", "--check", "site.obs"}, "--check was given 3 times: give it once"},
        {{"-q", "--quiet", "site.obs"}, "-q was given 2 times: give it once"},
        // A mend has nothing to pair the marks with but photos.
        {{"--mend", "site.obs"}, "--mend needs a photos folder (--photos DIR)"},
        {{"--check", "--mend", "--photos", "", "site.obs"}, "--mend needs a photos folder (--photos DIR)"},
        // Offsets that would move every mark out of the years 1 to 9999.
        {{"-t", "1e18", "site.obs"}, "-t 1000000000000000000 ms leaves every year a run can write: " + usable_range},
        {{"-t", "1e308", "site.obs"}, "-t 1e308 ms leaves every year a run can write: " + usable_range},
        {{"-d", "-99999999999999999999", "site.obs"},
         "-d -99999999999999999999 ms leaves every year a run can write: " + usable_range},
        {{"-t", "-9223372036854775807", "site.obs"},
         "-t -9223372036854775807 ms leaves every year a run can write: " + usable_range},
        {{"-t", "315537897600000", "site.obs"}, "-t 315537897600000 ms leaves every year a run can write: " + usable_range},
        {{"-d", "-252000000000000000", "site.obs"},
         "-d -252000000000000000 ms leaves every year a run can write: " + usable_range},
        {{"-t", "200000000000000", "-d", "200000000000000", "site.obs"},
         "-t and -d together move the duplicates by 400000000000000 ms, which leaves every year a run can write: " +
             usable_range},
    };
    // The whole error stream is compared, so a second message would fail the case as well.
    // Standard output must stay empty, because a script may be reading it.
    for (const usage_case& c : cases) {
        const result r = run_cli(c.args);
        EXPECT_EQ(r.code, exit_usage) << c.said;
        EXPECT_EQ(r.err, "rnxmark: error: " + c.said + "\n" + usage_line);
        EXPECT_EQ(r.out, "");
    }
}

// The counterpart of the 315537897600000 case among the usage errors: one millisecond less passes
// the command line. The exit code tells the two stages apart, exit_usage for arguments that can
// fit no file and exit_failed for an offset that does not fit this one.
TEST(command_line, the_furthest_usable_offsets_are_no_usage_error) {
    temp_folder dir;
    const std::string file = (dir / "site.obs").string();
    write_file(file, with_marks);
    // They pass the command line; judged against the file's first epoch
    // (2019), they move every mark out of the calendar: refused before
    // anything is written.
    for (const char* offset : {"315537897599999", "-315537897599999"}) {
        const result r = run_cli({"-q", "-t", offset, file});
        EXPECT_EQ(r.code, exit_failed) << offset;
        EXPECT_NE(r.err.find("moves every mark of this file (its first epoch is 2019-06-12 10:15:30)"),
                  std::string::npos)
            << r.err;
        // The folder holds the input and nothing else, so the refusal came before the backup, the
        // first file a run would add.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"site.obs"});
    }
}

// The help and the version are the program's output: a stream that cannot
// take them is a failure, not a success.
TEST(command_line, help_and_version_fail_on_a_full_standard_output) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* asked : {"--version", "--help"}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = std::tmpfile();
        const int code = command_line_main({"rnxmark", asked}, full, err);
        std::fclose(full);
        EXPECT_EQ(code, exit_failed) << asked;
        EXPECT_EQ(contents(err), "rnxmark: error: cannot write to standard output: No space left on device\n");
    }
}

// The bare name "-x.obs" has to reach the program, as a full path would not start with a dash. The
// run therefore happens inside the folder, and the old working directory is put back before the
// first expectation. The dash stays in the output's name.
TEST(command_line, a_file_whose_name_starts_with_a_dash_goes_after_two_dashes) {
    temp_folder dir;
    write_file(dir / "-x.obs", with_marks);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const result r = run_cli({"-q", "-t", "5", "--", "-x.obs"});
    std::filesystem::current_path(old);
    EXPECT_EQ(r.code, exit_done) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "-x_5ms_offset.obs"));
}

// The arguments that ask for help come from the platform's expectations, since they are not the
// same on each system. Each of them must give the same full text on standard output and leave
// standard error empty.
TEST(command_line, help_names_the_offsets_in_milliseconds) {
    for (const std::string& asking : testing::help_arguments()) {
        const result help = run_cli({asking});
        EXPECT_EQ(help.code, exit_done) << asking;
        EXPECT_NE(help.out.find("-t,--offset MS"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("-d,--duplicate MS"), std::string::npos) << help.out;
        EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
        // FILE is required, the photo options go with their folder, and an
        // 80-column console breaks no line.
        EXPECT_EQ(help.out.rfind("Usage: rnxmark [-q] [-t MS] [-d MS] [--marks-from LOG] [--marks-csv FILE]\n"
                                 "               [--check] [--photos DIR [--mend] [--report FILE]] FILE...\n"
                                 "       rnxmark --help | --version\n\n",
                                 0),
                  0u)
            << help.out;
        EXPECT_NE(help.out.find("\nFiles:\n  FILE ..."), std::string::npos) << help.out;
        EXPECT_EQ(help.out.find("Positionals"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\nExamples:\n  rnxmark -t 100 -d 250 site.obs\n"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  rnxmark --check --photos DCIM --report site.html site.obs\n"), std::string::npos)
            << help.out;
        EXPECT_EQ(help.out.find("MS=0"), std::string::npos) << help.out;
        // Walks the text line by line: at is the start of a line and end its line break, so end -
        // at is the length without the break. Lines may have up to 79 characters, because one that
        // fills all 80 columns can make a console add an empty line.
        for (std::size_t at = 0, end; (end = help.out.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(end - at, 79u) << help.out.substr(at, end - at);
        EXPECT_EQ(help.err, "");
    }
    const result version = run_cli({"--version"});
    EXPECT_EQ(version.code, exit_done);
    EXPECT_EQ(version.out.rfind("rnxmark ", 0), 0u) << version.out;
}

// The image log replaces what the observation file lacks: a.obs has no marks, and the run finds
// one valid. The option holds for one FILE, so two files are refused, and so is an empty name.
TEST(command_line, marks_from_names_the_image_log_of_one_file) {
    temp_folder dir;
    write_file(dir / "a.obs", without_marks);
    write_file(dir / "b.obs", without_marks);
    // 2019-06-12 10:15:30.5 in GPS time.
    write_file(dir / "camera.log", "1\t296130.500000\t[2057]\t50,Q\n");
    const std::string log = (dir / "camera.log").string();

    // With no offset given the log has no "time offset" line, yet the output's name still says
    // 0ms.
    const result r = run_cli({"--marks-from", log, (dir / "a.obs").string()});
    EXPECT_EQ(r.code, exit_done) << r.err;
    EXPECT_EQ(r.out,
              "processing started\nloading RINEX file, please be patient\ntime marks from \"camera.log\": 1\n"
              "time marks, valid: 1, invalid: 0\nmoving events: 100%\nwriting output file\nprocessing finished\n"
              "backup: " + quoted(dir / "a_backup.obs") + "\noutput: " + quoted(dir / "a_0ms_offset.obs") + "\n");
    // The new line is written with a blank-padded month, "2019  6 12", where the input's own lines
    // have "06".
    EXPECT_NE(read_file(dir / "a_0ms_offset.obs").find("> 2019  6 12 10 15 30.5000000  5  0"), std::string::npos);

    const result several = run_cli({"--marks-from=" + log, (dir / "a.obs").string(), (dir / "b.obs").string()});
    EXPECT_EQ(several.code, exit_usage);
    EXPECT_EQ(several.err, "rnxmark: error: --marks-from takes the marks of one FILE, got 2\n" + usage_line);
    const result none = run_cli({"--marks-from", "", (dir / "b.obs").string()});
    EXPECT_EQ(none.code, exit_usage);
    EXPECT_EQ(none.err, "rnxmark: error: --marks-from needs an image log\n" + usage_line);
    // A log that cannot be read is a failure of the run, not a usage error. It has to be found
    // before b.obs is touched: no backup of it may exist, neither from this run nor from the two
    // refused ones above.
    const result missing = run_cli({"-q", "--marks-from", (dir / "none.MRK").string(), (dir / "b.obs").string()});
    EXPECT_EQ(missing.code, exit_failed);
    EXPECT_EQ(missing.err.rfind("rnxmark: error: cannot read " + quoted(dir / "none.MRK") + ": ", 0), 0u) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "b_backup.obs"));

    for (const std::string& asking : testing::help_arguments())
        EXPECT_NE(run_cli({asking}).out.find("--marks-from LOG"), std::string::npos);
}

// One file of each kind, so each count of the summary is 1 and their sum is the number of files.
// The line comes last, after the results of the files.
TEST(command_line, several_files_end_with_the_summary_line) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    write_file(dir / "b.obs", without_marks);
    const result r = run_cli({(dir / "a.obs").string(), (dir / "b.obs").string(), (dir / "missing.obs").string()});
    EXPECT_EQ(r.code, exit_failed);
    EXPECT_TRUE(r.out.ends_with("\nfiles: 3, written: 1, without valid marks: 1, failed: 1\n")) << r.out;
    // One file: no summary.
    EXPECT_EQ(run_cli({(dir / "a.obs").string()}).out.find("files: "), std::string::npos);
}

// The progress line is given once per mark; a console is written to only
// when its text changes, at most every redraw_interval, and its last text
// always shows before the next line.
TEST(terminal_log, redraws_the_progress_line_only_when_it_changes_and_not_too_often) {
    struct redraw_case {
        std::chrono::milliseconds clock_step;  // each time the clock is read
        std::size_t most_redraws;
        std::size_t least_redraws;
    };
    const redraw_case cases[] = {
        {std::chrono::milliseconds(5), 4, 2},  // half a second from 0% to 100%
        {std::chrono::seconds(1), 100, 100},   // a slow run: every change of the text
    };
    for (const redraw_case& c : cases) {
        std::chrono::steady_clock::time_point now{};
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Each reading of the clock moves it on by the case's step, so time passes only when the
        // log asks for it.
        terminal_log log(out, err, true, false, [&] { return now += c.clock_step; });
        {
            mark_progress progress(50'000, log);
            for (int mark = 0; mark < 50'000; ++mark) progress.next();
        }
        log.append("\nwriting output file\n");
        const std::string shown = contents(out);
        std::fclose(err);
        std::size_t redraws = 0;  // after the first text, which is appended
        // The search starts at position 1 because the first text stands at 0 and is no redraw.
        for (std::size_t at = shown.find("moving events: ", 1); at != std::string::npos;
             at = shown.find("moving events: ", at + 1))
            ++redraws;
        EXPECT_LE(redraws, c.most_redraws) << shown;
        EXPECT_GE(redraws, c.least_redraws) << shown;
        EXPECT_EQ(shown.rfind("moving events: 0%", 0), 0u) << shown;
        // The appended text begins with its own line break, so "100%" right in front of it shows
        // that the last state was drawn even if the interval had not yet passed.
        EXPECT_TRUE(shown.ends_with("moving events: 100%\nwriting output file\n")) << shown;
    }
}

// A rerun over the same folder, as a shell's or cmd's wildcard gives it: the
// first run's backups and outputs are left out and said once; each file
// says where its results went.
TEST(command_line, a_folder_run_twice_leaves_out_the_files_the_first_run_wrote) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    write_file(dir / "b.obs", without_marks);
    // Reads the folder anew at each call. The first list has the two inputs; the second has all
    // five files, as a wildcard would give them.
    const auto every_file = [&] {
        std::vector<std::string> args{"-t", "100"};
        for (const std::string& name : dir.names()) args.push_back((dir / name).string());
        return args;
    };
    const result first = run_cli(every_file());
    EXPECT_EQ(first.code, exit_no_events) << first.err;
    const std::vector<std::string> after_first = dir.names();
    EXPECT_EQ(after_first,
              (std::vector<std::string>{"a.obs", "a_100ms_offset.obs", "a_backup.obs", "b.obs", "b_backup.obs"}));
    const std::string output = read_file(dir / "a_100ms_offset.obs");

    // Of the five names, three are left out and two are run, which is why the summary counts 2
    // files. The output must be the same to the byte: a.obs itself is shifted once more from its
    // untouched times, not its earlier output.
    const result second = run_cli(every_file());
    EXPECT_EQ(second.code, exit_no_events) << second.err;
    EXPECT_EQ(dir.names(), after_first);
    EXPECT_EQ(read_file(dir / "a_100ms_offset.obs"), output);
    // The output holds our note; a backup is known by its name only.
    EXPECT_EQ(second.out.rfind("left out 1 file that rnxmark wrote: \"a_100ms_offset.obs\"\n"
                               "left out 2 files that look like files rnxmark wrote: \"a_backup.obs\", "
                               "\"b_backup.obs\"\nfile: " + quoted(dir / "a.obs") + "\n", 0), 0u)
        << second.out;
    EXPECT_NE(second.out.find("processing finished\nbackup: " + quoted(dir / "a_backup.obs") + "\noutput: " +
                              quoted(dir / "a_100ms_offset.obs") + "\nfile: " + quoted(dir / "b.obs") + "\n"),
              std::string::npos)
        << second.out;
    EXPECT_TRUE(second.out.ends_with("\nbackup: " + quoted(dir / "b_backup.obs") +
                                     "\nfiles: 2, written: 1, without valid marks: 1, failed: 0\n"))
        << second.out;
    // Standard error must not speak of an earlier shift, since the one file that had been shifted
    // was left out.
    EXPECT_EQ(second.err.find("shifted before"), std::string::npos) << second.err;

    // Named on its own, an output is run as asked, and the run says it was shifted before.
    const result alone = run_cli({"-q", "-t", "5", (dir / "a_100ms_offset.obs").string()});
    EXPECT_EQ(alone.code, exit_done) << alone.err;
    EXPECT_NE(alone.err.find("this file was shifted before"), std::string::npos) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "a_100ms_offset_5ms_offset.obs"));
}

// The names are sorted with letters of either case together, and one beyond
// ASCII and beyond code page 1252 must come through whole.
TEST(command_line, wildcards_in_file_names) {
    temp_folder dir;
    // The third name begins with the Greek capital delta, two bytes in UTF-8. It is a single
    // character in the name, but a space and a digit follow, so "?.obs" does not match it.
    const std::vector<std::string> names = {"b.obs", "A.obs", "\xce\x94 7.obs", "c.rnx", "ab.obs"};
    for (const std::string& name : names) write_file(dir.path() / platform::path_from_utf8(name), with_marks);
    // A folder whose name fits "*.obs". A pattern must give files only, or the first run would end
    // with an error for it.
    std::filesystem::create_directory(dir / "folder.obs");
    const std::string folder = platform::utf8_from_path(dir.path()) + "/";

    const result all = run_cli({"-t", "1", folder + "*.obs"});
    // "?" stands for exactly one character, so A.obs and b.obs are taken and ab.obs is not. The
    // backups and outputs that the first run left have longer names and do not match either.
    const result one_letter = run_cli({"-q", "-t", "2", folder + "?.obs"});
    const result none = run_cli({"-q", "-t", "3", folder + "*.25o", folder + "c.rnx"});
    if (!testing::program_expands_wildcards()) {
        // The shell expanded what it could; a name is taken as it stands.
        EXPECT_EQ(all.code, exit_failed);
        EXPECT_NE(all.err.find("cannot read \"" + folder + "*.obs\""), std::string::npos) << all.err;
        return;
    }
    EXPECT_EQ(all.code, exit_done) << all.err;
    std::string order;
    // Collects the "file: " lines in the order they were printed, each with its line break, so one
    // comparison checks both which files ran and in what order. The summary's "files: " is not
    // caught, because of its "s".
    for (std::size_t at = all.out.find("file: "); at != std::string::npos; at = all.out.find("file: ", at + 1))
        order += all.out.substr(at, all.out.find('\n', at) - at + 1);
    EXPECT_EQ(order, "file: " + quoted(platform::path_from_utf8(folder + "A.obs")) + "\n" +
                         "file: " + quoted(platform::path_from_utf8(folder + "ab.obs")) + "\n" +
                         "file: " + quoted(platform::path_from_utf8(folder + "b.obs")) + "\n" +
                         "file: " + quoted(platform::path_from_utf8(folder + "\xce\x94 7.obs")) + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / platform::path_from_utf8("\xce\x94 7_1ms_offset.obs")));

    EXPECT_EQ(one_letter.code, exit_done) << one_letter.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "A_2ms_offset.obs"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b_2ms_offset.obs"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ab_2ms_offset.obs"));

    // A pattern that matches nothing is an error of its own; the other files still run.
    EXPECT_EQ(none.code, exit_failed);
    EXPECT_EQ(none.err, "rnxmark: error: no file matches \"" + folder + "*.25o\"\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "c_3ms_offset.rnx"));
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// A check reads as a run does and uses the same exit codes, with exit_no_events also for marks
// that look incomplete. Its summary counts files as agreeing or disagreeing, not as written.
TEST(command_line, check_reads_and_reports_and_writes_nothing) {
    temp_folder dir;
    std::vector<double> lost = testing::steady_marks(40);
    // Drops the 21st mark. The marks come every 2 s from 10:00:05.25, so mark 20 is at 5.25 + 19 *
    // 2 = 43.25 s and the next one left is 4 s later: the gap the warning describes.
    lost.erase(lost.begin() + 20);
    write_file(dir / "clean.obs", testing::flight_file(testing::steady_marks(40)));
    write_file(dir / "lost.obs", testing::flight_file(lost));
    write_file(dir / "none.obs", without_marks);
    const std::vector<std::string> before = dir.names();
    const std::string clean = (dir / "clean.obs").string();
    const std::string lost_file = (dir / "lost.obs").string();
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--check", clean}, exit_done,
         "checking started\nloading RINEX file, please be patient\ntime marks, valid: 40, invalid: 0\ncheck finished\n",
         ""},
        {{"--check", "-t", "100", "-q", clean}, exit_done, "", ""},
        {{"--check", lost_file}, exit_no_events,
         "checking started\nloading RINEX file, please be patient\ntime marks, valid: 39, invalid: 0\ncheck finished\n",
         "rnxmark: warning: " + quoted(std::filesystem::path(lost_file)) +
             ": time marks likely missing: 1, the first after mark 20 at 2026-06-01 10:00:43.2500000: 4.00 s where "
             "marks come every 2.00 s\n"},
        {{"--check", "-q", (dir / "none.obs").string()}, exit_no_events, "",
         "rnxmark: warning: " + quoted(dir / "none.obs") + ": no valid events found in observation file\n"},
        {{"--check", "-q", clean, lost_file, (dir / "missing.obs").string()}, exit_failed, "", ""},
    };
    // The folder is compared after each case, not once at the end, so a stray file is blamed on
    // the arguments that made it. For the failing case the error text is not compared, and its
    // empty entry in the table means nothing.
    for (const auto& c : cases) {
        const result r = run_cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.back() << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
        if (c.code != exit_failed) {
            EXPECT_EQ(r.err, c.err) << c.args.back();
        }
        EXPECT_EQ(dir.names(), before);
    }
    const result several = run_cli({"--check", clean, lost_file});
    EXPECT_EQ(several.code, exit_no_events);
    EXPECT_TRUE(several.out.ends_with("files: 2, agreeing: 1, disagreeing: 1, failed: 0\n")) << several.out;
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// One card serves for a complete flight and for one with a lost mark. The card also has a photo
// without a capture time; it gives a warning but is not counted among the 40 photos and does not
// change the exit code.
TEST(command_line, photos_are_checked_against_the_marks) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(40);
    write_card(dir / "card", shots);
    write_file(dir / "f.obs", testing::flight_file(shots));
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 20);
    write_file(dir / "lost.obs", testing::flight_file(lost));
    const std::string card = (dir / "card").string();
    const std::vector<std::string> before = dir.names();
    const std::string warning = "rnxmark: warning: " + quoted(dir / "card") +
                                ": photos without a capture time: 1, the first \"DCIM/100MSDCF/DSC09998.JPG\"\n";

    // The camera's clock is 2 h and 0.50 s ahead of GPS time; with the 5 ms for the middle of the
    // step it is 0.505 s, printed as 0.51. The next best clock is one interval of 2 s off, 1 h 59
    // min 58.51 s: each photo then pairs with a neighbour's mark and one at the end is left
    // without.
    const result clean = run_cli({"--check", "--photos", card, (dir / "f.obs").string()});
    EXPECT_EQ(clean.code, exit_done) << clean.err;
    EXPECT_EQ(clean.err, warning);
    // The photos' times are to the hundredth: the clock is put mid their
    // step, 5 ms on.
    EXPECT_NE(clean.out.find("time marks, valid: 40, invalid: 0\ncamera clock: GPS time + 2 h 0 min 0.51 s\n"
                             "photos: 40, time marks: 40, matched: 40\nresiduals: rms 0 ms, largest 0 ms\n"
                             "next best camera clock: GPS time + 1 h 59 min 58.51 s, 1 pair fewer, residuals 0 ms "
                             "against 0 ms: far less likely\n"
                             "check finished\n"),
              std::string::npos)
        << clean.out;

    // The missing mark is found in two independent ways: by the gap in the rhythm after mark 20,
    // and by photo 21, which has no partner. The photo's time is told by both clocks: 12:00:45.75
    // less 2 h 0.50 s is 10:00:45.25 GPS time.
    const result with_lost = run_cli({"--check", "-q", "--photos", card, (dir / "lost.obs").string()});
    EXPECT_EQ(with_lost.code, exit_no_events);
    const std::string file = "rnxmark: warning: " + quoted(dir / "lost.obs") + ": ";
    EXPECT_EQ(with_lost.err, warning + file +
                                 "time marks likely missing: 1, the first after mark 20 at 2026-06-01 "
                                 "10:00:43.2500000: 4.00 s where marks come every 2.00 s\n" +
                                 file + "photos without a time mark: 1\n" + file +
                                 "photo without a time mark: \"DCIM/100MSDCF/DSC00021.JPG\", taken 2026-06-01 "
                                 "12:00:45.7500000 by the camera's clock, 2026-06-01 10:00:45.2500000 GPS time\n");
    EXPECT_EQ(dir.names(), before);

    // A folder that cannot be read stops everything before anything is written.
    const result missing = run_cli({"--photos", (dir / "nowhere").string(), (dir / "f.obs").string()});
    EXPECT_EQ(missing.code, exit_failed);
    EXPECT_EQ(missing.err, "rnxmark: error: cannot read " + quoted(dir / "nowhere") +
                               ": " + testing::missing_file_reason() + "; nothing was written\n");
    EXPECT_EQ(dir.names(), before);

    // A run with photos writes as always and tells the same.
    const result run = run_cli({"--photos", card, (dir / "f.obs").string()});
    EXPECT_EQ(run.code, exit_done);
    EXPECT_NE(run.out.find("photos: 40, time marks: 40, matched: 40\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "f_0ms_offset.obs"));
}

// Every name the command line works out for a run, the output's among
// them, is the mended one: the run's own files are never the log's, and
// the log names the file the run wrote. A check only says what a mend
// would do.
TEST(command_line, a_mend_is_named_mended_wherever_the_output_is_named) {
    temp_folder dir;
    const std::vector<double> shots = testing::lined_marks(4, 8);
    write_card(dir / "card", shots);
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 10);
    write_file(dir / "f.obs", testing::flight_file(lost));
    const std::string card = (dir / "card").string(), file = (dir / "f.obs").string();
    const std::vector<std::string> before = dir.names();

    const result check = run_cli({"--check", "--mend", "--photos", card, file});
    EXPECT_EQ(check.code, exit_no_events) << check.err;
    EXPECT_NE(check.out.find("a mend would make 1 mark and leave out 0\n"), std::string::npos) << check.out;
    EXPECT_EQ(dir.names(), before);

    write_file(dir / "f_0ms_offset_mended.obs", "an older mended output\n");
    // Opened for appending, so the older text survives the opening and only the program could
    // change it. The stream passed as standard output is then the very file the mend would
    // replace, which must be recognised from the open stream, as no argument names it.
    std::FILE* onto_output = std::fopen((dir / "f_0ms_offset_mended.obs").string().c_str(), "ab");
    ASSERT_NE(onto_output, nullptr);
    std::FILE* err = std::tmpfile();
    const int code = command_line_main({"rnxmark", "--mend", "--photos", card, file}, onto_output, err);
    // Closed before the file is read, so that anything the run had put into the stream's buffer
    // would be in the file and fail the comparison.
    std::fclose(onto_output);
    EXPECT_EQ(code, exit_usage);
    EXPECT_EQ(contents(err), "rnxmark: error: standard output is the output file " +
                                 quoted(dir / "f_0ms_offset_mended.obs") +
                                 ": the run would replace it while writing its log into it; nothing was written\n");
    EXPECT_EQ(read_file(dir / "f_0ms_offset_mended.obs"), "an older mended output\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "f_backup.obs"));

    // With the older file gone, the same arguments now succeed; what was refused was the stream,
    // not the mend.
    std::filesystem::remove(dir / "f_0ms_offset_mended.obs");
    const result run = run_cli({"--mend", "--photos", card, file});
    EXPECT_EQ(run.code, exit_done) << run.err;
    EXPECT_TRUE(run.out.ends_with("output: " + quoted(dir / "f_0ms_offset_mended.obs") + "\n")) << run.out;
    EXPECT_EQ(testing::valid_marks_in(read_file(dir / "f_0ms_offset_mended.obs")), shots.size());
    // The plain name must not appear beside the mended one, or there would be two outputs to
    // confuse.
    EXPECT_FALSE(std::filesystem::exists(dir / "f_0ms_offset.obs"));
}

// A refused mend writes no backup and no output, but the list and the page
// are written: they show what the check found and why the mend was refused,
// and its flight's photos are no photos outside every flight.
TEST(command_line, a_refused_mend_still_writes_the_list_and_the_page_that_say_why) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(8);
    write_card(dir / "card", shots);
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 3);
    write_file(dir / "f.obs", testing::flight_file(lost));
    const std::string card = (dir / "card").string(), file = (dir / "f.obs").string();
    const result r = run_cli({"--mend", "--photos", card, "--marks-csv", (dir / "marks.csv").string(), "--report",
                              (dir / "page.html").string(), file});
    // The refusal makes this a failed run, not a disagreement. The reason is expected in the log
    // here and once more in the page below, where it must not be replaced by "no file was read".
    EXPECT_EQ(r.code, exit_failed) << r.err;
    EXPECT_NE(r.err.find("cannot mend the marks of " + quoted(dir / "f.obs") + ": only 7 marks pair with a photo"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "f_backup.obs"));
    EXPECT_FALSE(std::filesystem::exists(dir / "f_0ms_offset_mended.obs"));
    // The photos belong to the flight whose mend was refused. If only files that were written
    // claimed their photos, the whole card would be listed as left over.
    EXPECT_EQ(r.out.find("photos outside every flight"), std::string::npos) << r.out;
    const std::string page = read_file(dir / "page.html");
    EXPECT_NE(page.find("The mend was refused: only 7 marks pair with a photo"), std::string::npos) << page;
    EXPECT_EQ(page.find("no file was read"), std::string::npos);
    const std::string csv = read_file(dir / "marks.csv");
    EXPECT_NE(csv.find(",DCIM/100MSDCF/DSC00001.JPG,"), std::string::npos) << csv;
}

// Each flight takes from the shared card only the photos of its own time, 30 and 20. What no
// flight claims is counted once, after the last file and before the summary; it does not make a
// flight disagree, so the code is still exit_done.
TEST(command_line, one_card_for_two_flights) {
    temp_folder dir;
    const testing::two_flights_one_card day = testing::write_two_flights_one_card(dir.path(), 30, 20);
    const result r =
        run_cli({"--check", "--photos", day.card.string(), day.morning.string(), day.afternoon.string()});
    EXPECT_EQ(r.code, exit_done) << r.err;
    EXPECT_NE(r.out.find("photos: 30, time marks: 30, matched: 30\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("photos: 20, time marks: 20, matched: 20\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("photos outside every flight: 1\nfiles: 2, agreeing: 2, disagreeing: 0, failed: 0\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// Follows the list column by column through a shifted, checked file with a valid, an invalid and a
// lost mark. The fourth shot, at 10:00:11.25, is the one without a mark, so DSC00004 has to end up
// as a row of its own with the mark's columns empty.
TEST(command_line, the_marks_list_has_every_mark_and_every_photo_left_over) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(12);
    write_card(dir / "card", shots);
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 3);
    // An invalid mark after the second, and the receiver's leap seconds (one
    // short of the known 18: the header's count is the one used).
    std::string text = testing::flight_file(lost);
    // In a RINEX header the label starts in column 61, so 60 characters before it is the start of
    // that line, and the new record goes in as a whole line just above the end of the header.
    text.insert(text.find("END OF HEADER") - 60, "    17                                                      LEAP SECONDS\n");
    const std::string second = "> 2026 06 01 10 00 07.2500000  5  0\n";
    // The count of 1 after the flag and the comment line below it make this mark invalid. It still
    // takes number 3 in the list, which moves the numbers of the marks after it up by one.
    text.insert(text.find(second) + second.size(), "> 2026 06 01 10 00 08.0000000  5  1\n"
                                                   " Time mark is not valid                                     COMMENT\n");
    write_file(dir / "f.obs", text);
    const std::vector<std::string> before = dir.names();
    const result r = run_cli({"--check", "-q", "-t", "40", "--photos", (dir / "card").string(), "--marks-csv",
                              (dir / "marks.csv").string(), (dir / "f.obs").string()});
    EXPECT_EQ(r.code, exit_no_events) << r.err;
    const std::string csv = read_file(dir / "marks.csv");
    const std::string p = "DCIM/100MSDCF/DSC000";
    // Only the first three rows are compared in full; the text is cut where row 4 starts. Monday
    // 10:00:05.25 is 86400 + 36000 + 5.25 = 122405.25 s into the week. UTC is 17 s earlier,
    // 09:59:48.25, and the 40 ms offset gives 05.29. The invalid mark keeps its own times but has
    // no shifted ones.
    EXPECT_EQ(csv.substr(0, csv.find("4,1,")),
              "\xEF\xBB\xBF" "mark,valid,gps_week,gps_seconds,gpst,utc,shifted_gpst,photo,photo_time,change,"
              "output_mark,gpst_ms,shifted_gpst_ms\r\n"
              "1,1,2421,122405.2500000,2026-06-01 10:00:05.2500000,2026-06-01 09:59:48.2500000,"
              "2026-06-01 10:00:05.2900000," + p + "01.JPG,2026-06-01 12:00:05.7500000,,,"
              "2026-06-01T10:00:05.250,2026-06-01T10:00:05.290\r\n"
              "2,1,2421,122407.2500000,2026-06-01 10:00:07.2500000,2026-06-01 09:59:50.2500000,"
              "2026-06-01 10:00:07.2900000," + p + "02.JPG,2026-06-01 12:00:07.7500000,,,"
              "2026-06-01T10:00:07.250,2026-06-01T10:00:07.290\r\n"
              "3,0,2421,122408.0000000,2026-06-01 10:00:08.0000000,2026-06-01 09:59:51.0000000,,,,,,"
              "2026-06-01T10:00:08.000,\r\n");
    EXPECT_TRUE(csv.ends_with(",,,,,,," + p + "04.JPG,2026-06-01 12:00:11.7500000,,,,\r\n")) << csv;
    // The heading, twelve marks (eleven valid and the invalid one) and the one photo left over.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 12 + 1);
    // The list is the only new file, so --check still writes no backup and no output when a list
    // is asked for.
    std::vector<std::string> expected = before;
    expected.push_back("marks.csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);

    // The page of the same check, which the log names: the photo left over
    // and the lost pulse the marks' rhythm shows.
    const result page = run_cli({"--check", "-t", "40", "--photos", (dir / "card").string(), "--report",
                                 (dir / "flight.html").string(), (dir / "f.obs").string()});
    EXPECT_EQ(page.code, exit_no_events) << page.err;
    EXPECT_TRUE(page.out.ends_with("check finished\nreport: " + quoted(dir / "flight.html") + "\n")) << page.out;
    const std::string html = read_file(dir / "flight.html");
    // The photo is the lost pulse's: one fault, told once.
    EXPECT_NE(html.find("<strong>Marks and photos disagree: 1 problem</strong>"), std::string::npos) << html;
    EXPECT_EQ(html.find("photo without a mark</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"p\">DCIM/100MSDCF/DSC00004.JPG</td>"), std::string::npos);
    // Mark 4 is the shot at 09.25, the last one before the gap.
    EXPECT_NE(html.find("lost pulse</td><td class=\"n\">4</td>"), std::string::npos) << html;  // after the invalid 3

    // Two files: one list with a file column; the list is never an input.
    const result two = run_cli({"--check", "-q", "--marks-csv", (dir / "both.csv").string(), (dir / "f.obs").string(),
                                (dir / "f.obs").string()});
    // The literal is split after the byte order mark on purpose: a hex escape takes as many hex
    // digits as follow, so the "f" of "file" would become part of \xBF.
    EXPECT_TRUE(read_file(dir / "both.csv").starts_with("\xEF\xBB\xBF" "file,mark,valid,")) << two.err;
    // Here without --check, so the list would replace the observations at the end of the run. The
    // file must be refused as the list's name and keep its text to the byte.
    const result onto_input = run_cli({"--marks-csv", (dir / "f.obs").string(), (dir / "f.obs").string()});
    EXPECT_EQ(onto_input.code, exit_usage);
    EXPECT_EQ(read_file(dir / "f.obs"), text);
}

// A drone's flight: the marks come from its image log, the photos are
// matched by their numbers, and the list has the log's marks with them.
TEST(command_line, the_marks_list_of_a_flight_whose_marks_come_from_its_image_log) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(6);
    std::vector<testing::log_photo> logged;
    // The number is the count of entries already there plus one, so the log runs from 1 to 6. The
    // time is in seconds of the GPS week, with 122400 for Monday 10:00.
    for (const double t : shots) logged.push_back({logged.size() + 1, std::to_string(122400 + t), 2421});
    write_file(dir / "100_0138_Timestamp.MRK", testing::image_log_text(logged));
    using namespace std::chrono;
    write_file(dir / "100_0138_Rinex.obs",
               testing::rinex_without_marks(sys_days{year{2026} / June / 1} + hours{10}, 20, seconds{1}));
    const std::filesystem::path folder = dir / "card" / "DCIM" / "100_0138";
    std::filesystem::create_directories(folder);
    // Writes a photo as the camera would date it, 2 h and 0.5 s ahead of GPS time. For t = 5.25
    // this is 43205.75 s of the day, 12:00:05.75.
    const auto photo_at = [&](const char* name, double t) {
        write_file(folder / name, testing::jpeg_with_exif(testing::tags_at(10 * 3600 + t + 2 * 3600 + 0.5)));
    };
    // Photo 4 is missing; photo 9 has no line in the log.
    for (const char* name : {"DJI_0001.JPG", "DJI_0002.JPG", "DJI_0003.JPG", "DJI_0005.JPG", "DJI_0006.JPG"})
        photo_at(name, shots[static_cast<std::size_t>(name[7] - '1')]);
    photo_at("DJI_0009.JPG", shots[5] + 1.0);
    const std::vector<std::string> before = dir.names();

    const result r = run_cli({"--check", "-q", "-t", "40", "--photos", (dir / "card").string(), "--marks-csv",
                              (dir / "marks.csv").string(), (dir / "100_0138_Rinex.obs").string()});
    EXPECT_EQ(r.code, exit_no_events) << r.err;
    const std::string row = "2026-06-01 10:00:";
    const std::string p = "DCIM/100_0138/DJI_000";
    // Row 4 keeps the mark and its times with the photo's columns empty, so a missing photo does
    // not shift the pairs after it. Photo 9 has no mark and stands last, without a number. Both
    // differences together make the run end with exit_no_events.
    EXPECT_EQ(read_file(dir / "marks.csv"),
              "\xEF\xBB\xBF" "mark,valid,gps_week,gps_seconds,gpst,utc,shifted_gpst,photo,photo_time,change,"
              "output_mark,gpst_ms,shifted_gpst_ms\r\n"
              "1,1,2421,122405.2500000," + row + "05.2500000,2026-06-01 09:59:47.2500000," + row + "05.2900000," +
                  p + "1.JPG,2026-06-01 12:00:05.7500000,,,2026-06-01T10:00:05.250,2026-06-01T10:00:05.290\r\n"
              "2,1,2421,122407.2500000," + row + "07.2500000,2026-06-01 09:59:49.2500000," + row + "07.2900000," +
                  p + "2.JPG,2026-06-01 12:00:07.7500000,,,2026-06-01T10:00:07.250,2026-06-01T10:00:07.290\r\n"
              "3,1,2421,122409.2500000," + row + "09.2500000,2026-06-01 09:59:51.2500000," + row + "09.2900000," +
                  p + "3.JPG,2026-06-01 12:00:09.7500000,,,2026-06-01T10:00:09.250,2026-06-01T10:00:09.290\r\n"
              "4,1,2421,122411.2500000," + row + "11.2500000,2026-06-01 09:59:53.2500000," + row + "11.2900000,,,,,2026-06-01T10:00:11.250,2026-06-01T10:00:11.290\r\n"
              "5,1,2421,122413.2500000," + row + "13.2500000,2026-06-01 09:59:55.2500000," + row + "13.2900000," +
                  p + "5.JPG,2026-06-01 12:00:13.7500000,,,2026-06-01T10:00:13.250,2026-06-01T10:00:13.290\r\n"
              "6,1,2421,122415.2500000," + row + "15.2500000,2026-06-01 09:59:57.2500000," + row + "15.2900000," +
                  p + "6.JPG,2026-06-01 12:00:15.7500000,,,2026-06-01T10:00:15.250,2026-06-01T10:00:15.290\r\n"
              ",,,,,,," + p + "9.JPG,2026-06-01 12:00:16.7500000,,,,\r\n");
    std::vector<std::string> expected = before;
    expected.push_back("marks.csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);

}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// Every file of the batch, by the list's name, a link or a stream, and
// what is no regular file: refused before anything is written, each file
// as it was.
TEST(command_line, the_marks_list_is_never_a_file_of_the_batch_nor_a_stream_nor_a_device) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    write_file(dir / "b.obs", with_marks);
    write_file(dir / "a_backup.obs", "an older backup\n");
    write_file(dir / "a_5ms_offset.obs", "an earlier output\n");
    write_file(dir / "b.MRK", "not read by a usage error\n");
    write_file(dir / "flight.txt", "a log named by --marks-from\n");
    // Two shots are enough, as none of these runs gets as far as pairing them.
    write_card(dir / "card", testing::steady_marks(2));
    std::filesystem::create_directory(dir / "folder");
    const std::string a = (dir / "a.obs").string(), b = (dir / "b.obs").string();
    const std::filesystem::path photo_path = dir / "card" / "DCIM" / "100MSDCF" / "DSC00001.JPG";
    const std::string photo = photo_path.string();
    const std::string card = (dir / "card").string();
    // The wording shared by most refusals. The file in it is the one the batch knows, not the name
    // given for the list, so a name in other letter case or a link is reported by the file it
    // stands for.
    const auto is = [](const char* role, const std::filesystem::path& file) { return " is " + std::string(role) + " " + quoted(file); };
    const std::string named_like_output = " is named like an output of the input " + quoted(dir / "a.obs");
    const struct {
        std::string list;
        std::vector<std::string> args;
        std::string reason;
        // Left out by the cases that test the list; the ones for the page set it to --report.
        const char* option = "--marks-csv";
    } cases[] = {
        {a, {a}, is("the input file", dir / "a.obs")},
        {(dir / "a_backup.obs").string(), {"-t", "10", a}, is("the backup file", dir / "a_backup.obs")},
        {(dir / "A_BACKUP.OBS").string(), {"-t", "10", a}, is("the backup file", dir / "a_backup.obs")},
        {(dir / "a_backup.obs").string(), {"--check", a}, is("the backup file", dir / "a_backup.obs")},
        {(dir / "a_10ms_offset.obs").string(), {"-t", "10", a}, is("the output file", dir / "a_10ms_offset.obs")},
        {(dir / "b_backup.obs").string(), {"-t", "100", a, b}, is("the backup file", dir / "b_backup.obs")},
        {(dir / "b_100ms_offset.obs").string(), {"-t", "100", a, b}, is("the output file", dir / "b_100ms_offset.obs")},
        {(dir / "a_10ms_offset_mended.obs").string(), {"-t", "10", "--mend", "--photos", card, a},
         is("the output file", dir / "a_10ms_offset_mended.obs")},
        // Every name a run of the input gives its output, whatever the
        // offsets and mended or not: the unmended twin of a mended run's
        // output, an earlier output, one that may be written later.
        {(dir / "a_10ms_offset.obs").string(), {"-t", "10", "--mend", "--photos", card, a}, named_like_output},
        {(dir / "a_5ms_offset.obs").string(), {"-t", "10", a}, is("an output file of another run", dir / "a_5ms_offset.obs")},
        {(dir / "a_-7ms_offset_dpl_tm_250ms_offset_mended.obs").string(), {"--check", a}, named_like_output},
        {(dir / "b.mrk").string(), {b}, is("the image log", dir / "b.MRK")},
        {(dir / "other.MRK").string(), {a}, "is named like an image log"},
        {(dir / "flight.txt").string(), {"--marks-from", (dir / "flight.txt").string(), a},
         is("the image log", dir / "flight.txt")},
        {photo, {"--photos", card, a}, "is a photo of the --photos folder"},
        {(dir / "card" / "DCIM" / "new.jpg").string(), {"--photos", card, a}, "is a photo of the --photos folder"},
        {(dir / "folder").string(), {a}, "is not a regular file"},
        {(dir / "folder" / ".." / "a.obs").string(), {a}, is("the input file", dir / "a.obs")},
        // The report is judged as the list is, is never the list, and is
        // the marks against the photos: nothing without them.
        {(dir / "a_10ms_offset.obs").string(), {"--photos", card, "-t", "10", a},
         "--report " + quoted(dir / "a_10ms_offset.obs") + is("the output file", dir / "a_10ms_offset.obs"), "--report"},
        {(dir / "a_5ms_offset.obs").string(), {"--photos", card, "-t", "5", "--mend", a},
         "--report " + quoted(dir / "a_5ms_offset.obs") + is("an output file of another run", dir / "a_5ms_offset.obs"),
         "--report"},
        {photo, {"--photos", card, "--check", a}, "is a photo of the --photos folder", "--report"},
        {(dir / "folder").string(), {"--photos", card, a}, "is not a regular file: the page replaces it", "--report"},
        {(dir / "m.csv").string(), {"--marks-csv", (dir / "M.CSV").string(), "--photos", card, a},
         "is the --marks-csv file", "--report"},
        {(dir / "page.html").string(), {a}, "--report needs --photos DIR", "--report"},
    };
    // Takes the arguments by value because it puts the tested option in front of them. The folder,
    // the backup and the photo are read before the run, so the comparison holds for whatever the
    // cases before have left there.
    const auto check_refused = [&](const std::string& list, std::vector<std::string> args, const std::string& reason,
                                   const char* option = "--marks-csv") {
        const std::vector<std::string> before = dir.names();
        const std::string backup = read_file(dir / "a_backup.obs"), shot = read_file(photo);
        args.insert(args.begin(), {option, list});
        const result r = run_cli(args);
        EXPECT_EQ(r.code, exit_usage) << list;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << list;
        EXPECT_EQ(dir.names(), before) << list;
        EXPECT_EQ(read_file(dir / "a.obs"), with_marks);
        EXPECT_EQ(read_file(dir / "a_backup.obs"), backup);
        EXPECT_EQ(read_file(dir / "a_5ms_offset.obs"), "an earlier output\n");
        EXPECT_EQ(read_file(photo), shot);
    };
    for (const auto& c : cases) check_refused(c.list, c.args, c.reason, c.option);
    // Links, where the system makes them: to a file of the batch, or to a
    // photo (which a page over the link would not reach, yet the photo is
    // the folder's all the same).
    if (testing::make_symbolic_link("a_backup.obs", dir / "link_to_backup.csv"))
        check_refused((dir / "link_to_backup.csv").string(), {a}, is("the backup file", dir / "a_backup.obs"));
    // A relative link target counts from the link's own folder, so the bare name is enough.
    if (testing::make_symbolic_link("a_5ms_offset.obs", dir / "link_to_output.html"))
        check_refused((dir / "link_to_output.html").string(), {"--photos", card, a},
                      is("an output file of another run", dir / "a_5ms_offset.obs"), "--report");
    // The photo lies deeper in the tree, so its path is first made relative to the folder that
    // holds the link.
    if (testing::make_symbolic_link(photo_path.lexically_relative(dir.path()), dir / "link_to_photo.html"))
        check_refused((dir / "link_to_photo.html").string(), {"--photos", card, a},
                      is("the photo", photo_path) + " of the --photos folder", "--report");
    std::error_code no_hard_links;
    // A hard link is a second name for the same file with no target to follow, so only comparing
    // the files themselves can show that it is the photo. Where the file system makes no hard
    // links the error code is set and the case is left out.
    std::filesystem::create_hard_link(photo_path, dir / "photo_twin.csv", no_hard_links);
    if (!no_hard_links)
        check_refused((dir / "photo_twin.csv").string(), {"--photos", card, "--check", a},
                      is("the photo", photo_path) + " of the --photos folder");
    if (std::filesystem::is_character_file("/dev/null")) check_refused("/dev/null", {a}, "is not a regular file");

    // A list in a folder that is not there fails before the first backup.
    const result missing = run_cli({"--marks-csv", (dir / "none" / "m.csv").string(), "-t", "10", a});
    EXPECT_EQ(missing.code, exit_failed);
    EXPECT_NE(missing.err.find("nothing was written"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a_10ms_offset.obs"));
    EXPECT_EQ(read_file(dir / "a_backup.obs"), "an older backup\n");
}

// The log's own file (`--marks-csv log.txt ... > log.txt`) would be
// replaced by the list when the batch ends.
TEST(command_line, the_marks_list_is_never_the_file_of_a_log_stream) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    for (const bool as_out : {true, false}) {
        write_file(dir / "log.txt", "older log\n");
        // Append mode, as with a shell's >>, keeps the older line, so its loss would show that the
        // list had replaced the log.
        std::FILE* log = std::fopen((dir / "log.txt").string().c_str(), "ab");
        std::FILE* other = std::tmpfile();
        const std::vector<std::string> args{"rnxmark", "--marks-csv", (dir / "log.txt").string(), (dir / "a.obs").string()};
        const int code = as_out ? command_line_main(args, log, other) : command_line_main(args, other, log);
        // Closing writes out the buffer. Read earlier, the file might not yet hold the message.
        std::fclose(log);
        const std::string said = contents(other);
        EXPECT_EQ(code, exit_usage);
        EXPECT_NE(read_file(dir / "log.txt").find(as_out ? "older log\n" : "is standard error"), std::string::npos);
        if (as_out) {
            EXPECT_NE(said.find("is standard output"), std::string::npos) << said;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "a_backup.obs"));
    }
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// A photo's name reaches the log and the marks list: a line break or an
// escape sequence in it is shown escaped, and the list stays UTF-8.
TEST(command_line, photo_names_cannot_forge_a_line_nor_break_the_lists_utf8) {
    const std::string hostile[] = {"a\nrnxmark: error: fake.JPG", "b\x1b[2K\r.JPG", "c\xff\xfe.JPG"};
    for (const std::string& name : hostile) {
        temp_folder dir;
        const std::vector<double> shots = testing::steady_marks(8);
        write_card(dir / "card", shots);
        const std::filesystem::path photos = dir / "card" / "DCIM" / "100MSDCF";
        // A name this system does not take: Windows' names are UTF-16
        // without control characters, so none of these.
        std::filesystem::path hostile_path;
        // A name may be refused at two points, when it is turned into a path or when the file is
        // renamed. Either way the test goes on to the next name, as such a photo cannot be on a
        // card there.
        try {
            hostile_path = platform::path_from_utf8(name);
        } catch (const std::exception&) {
            continue;
        }
        std::error_code refused;
        std::filesystem::rename(photos / "DSC00004.JPG", photos / hostile_path, refused);
        if (refused) continue;
        std::filesystem::rename(photos / "DSC09998.JPG", photos / platform::path_from_utf8("broken " + name));
        std::vector<double> marks = shots;
        // Removes the fourth mark, the partner of the photo just renamed. Only a photo without a
        // mark is named in the warnings, so with all marks present the name would not be tested.
        marks.erase(marks.begin() + 3);
        write_file(dir / "f.obs", testing::flight_file(marks));
        const result r = run_cli({"--check", "-t", "40", "--photos", (dir / "card").string(), "--marks-csv",
                                  (dir / "marks.csv").string(), (dir / "f.obs").string()});
        const std::string shown = quoted_name("DCIM/100MSDCF/broken " + name);
        EXPECT_NE(r.err.find("photos without a capture time: 1, the first " + shown + "\n"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("photo without a time mark: " + quoted_name("DCIM/100MSDCF/" + name)), std::string::npos)
            << r.err;
        // Searched for as raw bytes: the escaped form has a backslash and letters instead, so it
        // does not match. A line break cannot be searched for like this, as the log has its own,
        // so the forged line is looked for by its start.
        for (const std::string& said : {r.out, r.err}) {
            EXPECT_EQ(said.find_first_of("\r\x1b\xff"), std::string::npos) << said;
            EXPECT_EQ(said.find("\nrnxmark: error: fake"), std::string::npos) << said;
        }
        const std::string csv = read_file(dir / "marks.csv");
        EXPECT_EQ(csv.find_first_of("\xff\xfe"), std::string::npos) << csv;
        // Only the third name has bytes outside UTF-8; the list must show them as escapes, not
        // drop them, so the photo can still be recognised.
        if (name.starts_with("c")) {
            EXPECT_NE(csv.find("DCIM/100MSDCF/c\\xff\\xfe.JPG"), std::string::npos) << csv;
        }
    }
}

// The card's text besides its names: a rig camera's EXIF make forged with
// a line break, an escape sequence and a byte that is no UTF-8, and a file
// whose extension does the same. The kinds line of the log shows the
// extension quoted, the marks list stays UTF-8 with one row a line, and
// the page shows the camera's name as text.
TEST(command_line, exif_text_and_extensions_cannot_forge_a_line_nor_break_the_list) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(8);
    const std::filesystem::path card = dir / "card";
    std::filesystem::create_directories(card);
    const std::string forged_make = "Forged\nrnxmark: error: forged\x1b[2J\xff<script>";
    for (std::size_t i = 0; i < shots.size(); ++i) {
        for (const char* camera : {"A", "B"}) {
            // The times are taken from the shared helper and the camera's fields are set by hand,
            // so photos A and B of a shot have the same time and differ only in who took them.
            const testing::exif_tags at = testing::tags_at(10 * 3600 + shots[i] + 2 * 3600 + 0.5);
            const testing::exif_tags tags{.date_time = at.date_time,
                                          .sub_sec = at.sub_sec,
                                          .make = camera[0] == 'A' ? std::string("Sony") : forged_make,
                                          .model = std::string("M"),
                                          .serial = std::string(camera)};
            char name[32];
            std::snprintf(name, sizeof name, "%s_%04zu.JPG", camera, i + 1);
            write_file(card / name, testing::jpeg_with_exif(tags));
        }
    }
    // Where the system takes no control characters in names (Windows), the
    // file keeps no extension.
    write_file(card / "clip", "not a photo");
    // Renamed in a second step so that a system which refuses the name leaves a plain "clip"
    // behind, and the expected text follows from that. The log shows extensions in capitals, but
    // "\x1b" keeps its small letters because it is an escape for the byte and not part of the
    // name.
    std::error_code refused;
    std::filesystem::rename(card / "clip", card / platform::path_from_utf8("clip.\x1b[2J\nrnxmark: error: x"), refused);
    const std::string kinds = refused ? "no extension" : "\".\\x1b[2J\\nRNXMARK: ERROR: X\"";
    write_file(dir / "f.obs", testing::flight_file(shots));

    const result r = run_cli({"--check", "--photos", card.string(), "--marks-csv", (dir / "marks.csv").string(),
                              "--report", (dir / "page.html").string(), (dir / "f.obs").string()});
    EXPECT_EQ(r.code, exit_done) << r.err;
    // The line break put in front lets the line be found even if it is the first of the log.
    EXPECT_NE(("\n" + r.out).find("\nleft out 1 file: " + kinds + " 1\n"), std::string::npos) << r.out;
    for (const std::string& said : {r.out, r.err}) {
        EXPECT_EQ(said.find("\nRNXMARK: ERROR: X"), std::string::npos) << said;
    }

    const std::string csv = read_file(dir / "marks.csv");
    EXPECT_EQ(csv.find_first_of("\x1b\xff"), std::string::npos) << csv;
    std::vector<std::string> rows;
    // Splits at "\r\n" only. A bare "\n" inside a row would not split it but would raise the count
    // of line breaks, so the two counts below agree only if no field has one.
    for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(csv.substr(at, end - at));
    // A heading and one row for each camera at each of the 8 marks, 17 in all.
    ASSERT_EQ(rows.size(), 1 + 2 * shots.size()) << csv;
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), rows.size()) << csv;
    // With two cameras the list has a camera column after "change", which the lists of one camera
    // above do not have.
    EXPECT_TRUE(rows.front().ends_with(",change,camera,output_mark,gpst_ms,shifted_gpst_ms")) << rows.front();
    const std::string camera = "Forged\\nrnxmark: error: forged\\x1b[2J\\xff<script> M B";
    // The two commas after the name are its end and the empty output_mark column, so the whole
    // field is matched. Eight rows for each camera show that neither took the other's photos.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(",Sony M A,,") != std::string::npos; }),
              8);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.find("," + camera + ",,") != std::string::npos; }),
              8)
        << csv;

    const std::string page = read_file(dir / "page.html");
    // "<script" has to be missing altogether, so the page may not use a script of its own either
    // without this check being changed.
    for (const char* never : {"\x1b", "\xff", "<script", "forged\n"}) EXPECT_EQ(page.find(never), std::string::npos) << never;
    // The page shows the check's lines, the camera's name in them quoted as
    // every name is.
    EXPECT_NE(page.find(html_text(quoted_name(forged_make + " M B"))), std::string::npos) << page;
}

}  // namespace
}  // namespace rnxmark
