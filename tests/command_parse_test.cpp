// The command line read into a request with nothing run: the files named
// here do not exist, and no folder is looked at.
#include "command_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rnxmark {
namespace {

// Every list handed to parse_command_line here starts with the program name, as argv does, so the
// tables can leave it out. The list is taken by value: the insert grows a copy and the const table
// row stays as written.
std::vector<std::string> with_program(std::vector<std::string> args) {
    args.insert(args.begin(), "rnxmark");
    return args;
}

TEST(command_parse, reads_every_option_into_the_request) {
    const struct {
        std::vector<std::string> args;
        // Designated initializers must follow the order in which the fields are declared, so
        // reordering the fields of command_request or its settings breaks these rows at compile
        // time. A field a row leaves out takes its default.
        command_request expected;
    } cases[] = {
        {{"nowhere/site.obs"}, {.settings = {.log_file = {}, .offset_text = "0"}, .files = {"nowhere/site.obs"}}},
        {{"-t", " 7.5 ", "-d", "-250", "a.obs", "b.rnx"},
         {.settings = {.log_file = {}, .shift = {7, -250}, .offset_text = " 7.5 ", .offset2_text = "-250"},
          .files = {"a.obs", "b.rnx"}}},
        {{"--offset=100", "--duplicate", "250", "-q", "a.obs"},
         {.settings = {.log_file = {}, .shift = {100, 250}, .offset_text = "100", .offset2_text = "250"},
          .quiet = true,
          .files = {"a.obs"}}},
        {{"--check", "--photos", "card", "--mend", "--report", "r.html", "--marks-csv", "l.csv", "a.obs"},
         {.settings = {.log_file = {}, .shift = {0, std::nullopt, true}, .offset_text = "0"},
          .check_only = true,
          .photos_folder = "card",
          .marks_list = "l.csv",
          .report = "r.html",
          .files = {"a.obs"}}},
        {{"--marks-from", "log/f.MRK", "f.obs"},
         {.settings = {.log_file = {}, .offset_text = "0", .marks_from = "log/f.MRK"}, .files = {"f.obs"}}},
        // After "--" every argument is a file, in the order given.
        {{"-t", "1", "a.obs", "--", "-x.obs", "--check"},
         {.settings = {.log_file = {}, .shift = {1}, .offset_text = "1"}, .files = {"a.obs", "-x.obs", "--check"}}},
        // Wildcards and empty names are the judging's: the parse keeps them as typed.
        {{"*.obs", ""}, {.settings = {.log_file = {}, .offset_text = "0"}, .files = {"*.obs", ""}}},
    };
    for (const auto& c : cases) {
        const parsed_command parsed = parse_command_line(with_program(c.args));
        const command_request* got = std::get_if<command_request>(&parsed);
        // A null here means the parse gave a usage error or a text instead of a request. ASSERT
        // leaves the test at once, since the lines below dereference got; the EXPECT lines let the
        // remaining fields and rows run. The message calls front(), so a row in this table needs
        // at least one argument.
        ASSERT_NE(got, nullptr) << c.args.front();
        // The request is compared field by field, so a new field goes unchecked until it gets its
        // own line here.
        const command_request& e = c.expected;
        EXPECT_EQ(got->settings.log_file, "");
        // The number drops the fraction: " 7.5 " gives 7.
        EXPECT_EQ(got->settings.shift.offset, e.settings.shift.offset) << c.args.front();
        // An optional: the --mend row, which has no -d, expects it empty.
        EXPECT_EQ(got->settings.shift.duplicate, e.settings.shift.duplicate) << c.args.front();
        EXPECT_EQ(got->settings.shift.mended, e.settings.shift.mended) << c.args.front();
        // The text stays as typed beside the parsed number, spaces included: " 7.5 " next to 7.
        // Without -t it is "0".
        EXPECT_EQ(got->settings.offset_text, e.settings.offset_text) << c.args.front();
        EXPECT_EQ(got->settings.offset2_text, e.settings.offset2_text) << c.args.front();
        EXPECT_EQ(got->settings.marks_from, e.settings.marks_from) << c.args.front();
        EXPECT_EQ(got->quiet, e.quiet) << c.args.front();
        EXPECT_EQ(got->check_only, e.check_only) << c.args.front();
        EXPECT_EQ(got->photos_folder, e.photos_folder) << c.args.front();
        EXPECT_EQ(got->marks_list, e.marks_list) << c.args.front();
        EXPECT_EQ(got->report, e.report) << c.args.front();
        // The "--" itself is not kept as a file: "a.obs", "--", "-x.obs", "--check" gives three
        // names, and that last one leaves check_only at its default.
        EXPECT_EQ(got->files, e.files) << c.args.front();
    }
}

TEST(command_parse, says_what_is_wrong_without_looking_at_any_file) {
    const struct {
        std::vector<std::string> args;
        // A std::string, so that the last row can append usable_offsets_text() rather than repeat
        // the limits. That row also lacks a file and --photos, yet the sum of the two offsets is
        // what gets reported.
        std::string reason;
    } cases[] = {
        {{}, "no FILE given"},
        {{"-t", "abc", "a.obs"}, "-t needs a number of milliseconds, got \"abc\""},
        {{"a.obs", "-d"}, "-d needs a number of milliseconds"},
        {{"--frob", "a.obs"}, "unknown option \"--frob\" (a file whose name starts with - goes after --)"},
        {{"-q", "-q", "a.obs"}, "-q was given 2 times: give it once"},
        {{"--marks-from", "", "a.obs"}, "--marks-from needs an image log"},
        {{"--report", "", "--photos", "card", "a.obs"}, "--report needs a FILE"},
        {{"--report", "r.html", "a.obs"}, "--report needs --photos DIR"},
        {{"--mend", "a.obs"}, "--mend needs a photos folder (--photos DIR)"},
        // The offsets come first, whatever the order of the arguments.
        {{"--mend", "-t", "x", "a.obs"}, "-t needs a number of milliseconds, got \"x\""},
        {{"--report", "r.html", "-t", "200000000000000", "-d", "200000000000000"},
         "-t and -d together move the duplicates by 400000000000000 ms, which leaves every year a run can write: " +
             usable_offsets_text()},
    };
    for (const auto& c : cases) {
        const parsed_command parsed = parse_command_line(with_program(c.args));
        const usage_error* wrong = std::get_if<usage_error>(&parsed);
        // Labelled with the reason, not the first argument, because the first row has no arguments
        // and front() on an empty vector is undefined.
        ASSERT_NE(wrong, nullptr) << c.reason;
        // The whole message is matched, so any rewording in the parser has to be repeated in the
        // table.
        EXPECT_EQ(wrong->reason, c.reason);
    }
}

TEST(command_parse, gives_the_help_and_the_version_as_text) {
    // "-t x" alone is a usage error, but --help after it still wins.
    const parsed_command help = parse_command_line({"rnxmark", "-t", "x", "--help"});
    ASSERT_TRUE(std::holds_alternative<said_text>(help));
    EXPECT_NE(std::get<said_text>(help).text.find("-t,--offset MS"), std::string::npos);
    const parsed_command version = parse_command_line({"rnxmark", "--version", "a.obs"});
    ASSERT_TRUE(std::holds_alternative<said_text>(version));
    // Only the start is fixed, so a new version number does not break the test.
    EXPECT_TRUE(std::get<said_text>(version).text.starts_with("rnxmark ")) << std::get<said_text>(version).text;
}

}  // namespace
}  // namespace rnxmark
