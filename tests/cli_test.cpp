#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "run_error.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using testing::read_file;
using testing::temp_folder;
using testing::write_file;

const std::string with_marks =
    "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
    "> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n";
const std::string without_marks = "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n";

struct result {
    int code;
    std::string out;
    std::string err;
};

std::string contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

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
              "writing output file\nprocessing finished\n");
    EXPECT_EQ(r.err, "rnxmark: warning: " + rnxmark::quoted(std::filesystem::path(file)) +
                         ": time marks after the last epoch: 1, the first at 2019-06-12 10:15:30.3100000, "
                         "written at the end of the file\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "site_-40ms_offset_dpl_tm_250ms_offset.obs"));
}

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
        EXPECT_EQ(r.out, quiet ? "" : "processing started\nloading RINEX file, please be patient\n"
                                      "time marks, valid: 1, invalid: 0\ntime offset [ms]: 1500\n"
                                      "moving events: 100%\nwriting output file\nprocessing finished\n");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Base_1500ms_offset.25O"));
}

TEST(command_line, offsets_follow_the_windows_rule) {
    temp_folder dir;
    const std::string file = (dir / "site.obs").string();
    write_file(file, with_marks);
    EXPECT_EQ(run_cli({"--offset=12.7", "-q", file}).code, exit_done);
    EXPECT_TRUE(std::filesystem::exists(dir / "site_12ms_offset.obs"));
    const result r = run_cli({"-t", "0x10", file});
    EXPECT_EQ(r.code, exit_usage);
    EXPECT_EQ(r.err, "rnxmark: error: time offset \"0x10\" holds no number of milliseconds\n");
    EXPECT_EQ(run_cli({"-d", "", file}).code, exit_usage);
}

TEST(command_line, the_worst_file_sets_the_exit_code_and_the_rest_still_run) {
    temp_folder dir;
    write_file(dir / "a.obs", with_marks);
    write_file(dir / "b.obs", without_marks);
    const std::string missing = (dir / "missing.obs").string();

    const result some_empty = run_cli({"-q", (dir / "b.obs").string(), (dir / "a.obs").string()});
    EXPECT_EQ(some_empty.code, exit_no_events);
    EXPECT_EQ(some_empty.out, "");
    EXPECT_EQ(some_empty.err, "rnxmark: warning: " + quoted(dir / "b.obs") +
                                  ": no valid events found in observation file\n");

    std::filesystem::remove(dir / "a_0ms_offset.obs");
    const result failed =
        run_cli({"-q", missing, (dir / "b.obs").string(), (dir / "a.obs").string()});
    EXPECT_EQ(failed.code, exit_failed);
    EXPECT_NE(failed.err.find("rnxmark: error: cannot read " + rnxmark::quoted(std::filesystem::path(missing)) +
                              ": No such file or directory\n"),
              std::string::npos)
        << failed.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "a_0ms_offset.obs"));
}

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

TEST(command_line, usage_errors_and_help) {
    EXPECT_EQ(run_cli({}).code, exit_usage);
    EXPECT_EQ(run_cli({"--bogus", "x.obs"}).code, exit_usage);
    const result help = run_cli({"--help"});
    EXPECT_EQ(help.code, exit_done);
    EXPECT_NE(help.out.find("--offset"), std::string::npos);
    const result version = run_cli({"--version"});
    EXPECT_EQ(version.code, exit_done);
    EXPECT_NE(version.out.find("rnxmark "), std::string::npos);
}

}  // namespace
}  // namespace rnxmark
