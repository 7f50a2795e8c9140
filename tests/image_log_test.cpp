// A RINEX file without time marks and the image log its drone wrote beside
// it: the log's photos become the marks. The suite runs with TZ=UTC and
// SOURCE_DATE_EPOCH fixed.
#include "image_log/image_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "environment.h"
#include "image_log_file.h"
#include "run_error.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "run.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using namespace std::chrono;
using testing::image_log_line;
using testing::image_log_text;
using testing::log_photo;
using testing::native;
using testing::read_file;
using testing::recording_log;
using testing::rinex_header;
using testing::rinex_without_marks;
using testing::temp_folder;
using testing::write_file;

// Builds the expected calendar time from its parts. The last argument counts steps of 100 ns, so
// 6'690'890 stands for 0.6690890 s. It must stay below 10'000'000 to remain within the given
// second.
fine_epoch_time at(int y, unsigned mo, unsigned d, int h, int mi, int s, std::int64_t tenths = 0) {
    return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + tenths_of_us{tenths};
}

// The cases sit on both sides of a week's end, where an error of one second or one week would
// show. The last one can be checked by hand: 282401 s is 3 days (259200 s) plus 23201 s, which is
// 06:26:41 on the Wednesday of week 2404, 2026-02-04. A correction for leap seconds would move it
// off that second.
TEST(gps_calendar_time, counts_weeks_from_1980_01_06_without_leap_seconds) {
    const struct {
        std::int64_t week;
        std::int64_t tenths_of_week;
        fine_epoch_time calendar;
    } cases[] = {
        {0, 0, at(1980, 1, 6, 0, 0, 0)},
        {1023, 604799 * 10'000'000LL, at(1999, 8, 21, 23, 59, 59)},
        {1024, 0, at(1999, 8, 22, 0, 0, 0)},  // the week count's first roll-over: no roll-over here
        {2403, 604799 * 10'000'000LL + 9'999'999, at(2026, 1, 31, 23, 59, 59, 9'999'999)},
        {2404, 282401 * 10'000'000LL + 6'690'890, at(2026, 2, 4, 6, 26, 41, 6'690'890)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gps_calendar_time(c.week, tenths_of_us{c.tenths_of_week}), c.calendar) << c.week;
}

// Two photos written every way a log may come: each must read as the plain
// tab-separated LF form does.
TEST(read_image_log, reads_the_same_photos_whatever_the_separators_and_line_ends) {
    // The time has six decimals here, so the reader has to scale .669089 up to 6'690'890 steps of
    // 100 ns. The status 50 at the end is the one that counts as a fixed solution.
    const std::string first = "1\t282401.669089\t[2404]\t   101,N\t   107,E\t   129,V\t22.77995359,Lat\t"
                              "114.10089118,Lon\t139.231,Ellh\t0.002967, 0.003104, 0.007622\t50,Q";
    // A single decimal must scale as well: .5 becomes 5'000'000 steps, not 5. Status 16 makes this
    // the photo without a fixed solution.
    const std::string second = "2\t282402.5\t[2404]\t   99,N\t   10,E\t   12,V\t22.77995360,Lat\t"
                               "114.10089120,Lon\t139.240,Ellh\t0.012, 0.013, 0.030\t16,Q";
    // The tab-separated LF form is checked against literal values first, because the other forms
    // below are compared only with this result.
    const image_log plain = read_image_log(first + "\n" + second + "\n");
    ASSERT_EQ(plain.photos.size(), 2u);
    EXPECT_EQ(plain.photos[0].number, 1u);
    EXPECT_EQ(plain.photos[0].time, at(2026, 2, 4, 6, 26, 41, 6'690'890));
    EXPECT_TRUE(plain.photos[0].fixed);
    EXPECT_EQ(plain.photos[0].line, 1u);
    EXPECT_EQ(plain.photos[1].number, 2u);
    EXPECT_EQ(plain.photos[1].time, at(2026, 2, 4, 6, 26, 42, 5'000'000));
    EXPECT_FALSE(plain.photos[1].fixed);
    EXPECT_EQ(plain.not_fixed, 1u);

    // Swapping tabs for blanks leaves runs of several blanks, since some fields are already padded
    // on the left. The blanks added at both ends check that neither the photo number nor the
    // status depends on touching the edge of the line.
    const auto blanks = [](std::string line) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        return "  " + line + "   ";
    };
    // The last form also drops the position fields from the second photo, so its status directly
    // follows the week. The reader must therefore not look for the status at a fixed column or
    // field count.
    const struct {
        const char* name;
        std::string text;
    } forms[] = {
        {"CR LF", first + "\r\n" + second + "\r\n"},
        {"CR", first + "\r" + second + "\r"},
        {"no last line end", first + "\n" + second},
        {"blanks for tabs", blanks(first) + "\n" + blanks(second) + "\n"},
        {"blank lines", "\n \t\n" + first + "\n\n" + second + "\n\n"},
        {"byte order mark", "\xEF\xBB\xBF" + first + "\n" + second + "\n"},
        {"seven decimals", first + "\n2\t282402.5000000\t[2404]\t16,Q\n"},
    };
    for (const auto& f : forms) {
        const image_log log = read_image_log(f.text);
        // The size has to be asserted, not just expected, because the loop below indexes two
        // photos.
        ASSERT_EQ(log.photos.size(), 2u) << f.name;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(log.photos[i].number, plain.photos[i].number) << f.name;
            EXPECT_EQ(log.photos[i].time, plain.photos[i].time) << f.name;
            EXPECT_EQ(log.photos[i].fixed, plain.photos[i].fixed) << f.name;
        }
        EXPECT_EQ(log.not_fixed, 1u) << f.name;
    }
    // Without a status nothing says the solution was fixed.
    EXPECT_EQ(read_image_log("1 282401.669089 [2404]\n").not_fixed, 1u);
}

// The two names share the part up to the last underscore, and that is what pairs a log with its
// RINEX file. The test with two logs relies on this too, with a name that differs only after that
// underscore.
const std::string stem_rinex = "100_0138_Rinex.obs";
const std::string stem_log = "100_0138_Timestamp.MRK";
// The text is padded to 60 columns so that COMMENT starts in column 61, as RINEX header lines
// require. The date holds only under the fixed SOURCE_DATE_EPOCH and time zone.
const std::string manipulation_0 = "event manipulation: 0000 [ms] offset, 2026-06-01 08:00:00   COMMENT\n";

// 2026-02-04 06:26:40 to 43 at 1 Hz: GPS week 2404, 282400 to 282403 s.
std::string flight() { return rinex_without_marks(sys_days{2026y / 2 / 4} + 6h + 26min + 40s, 4, 1s); }
// Rebuilds one epoch of flight() as it should appear in the output. The observation ends in the
// epoch's index: second 40 gives 20669383.000 and second 43 gives 20669383.003. Use it for seconds
// 40 to 49 only, as the index must remain one digit.
std::string epoch(int second) {
    return "> 2026 02 04 06 26 " + std::to_string(second) + ".0000000  0  1\nG01  20669383.00" +
           std::to_string(second - 40) + " 6\n";
}
// A mark as the program writes it, with month and day padded by blanks, unlike the zero-padded
// epochs around it. Flag 5 is RINEX's external event and the 0 says that no records follow. The
// caller passes the seconds with all seven decimals.
std::string mark(const std::string& seconds) { return "> 2026  2  4  6 26 " + seconds + "  5  0\n"; }

// One photo falls in each of the first three epoch intervals of flight(). The third has status 16,
// which is why the runs with this log report one photo without a fixed solution.
const std::vector<log_photo> three_photos = {
    {1, "282400.250000", 2404}, {2, "282401.669089", 2404}, {3, "282402.500000", 2404, 16}};

struct file {
    std::string name;  // in the test's folder; "logs/..." in a folder of its own
    std::string text;
};

// One complete run: the files put into the folder, the settings, and everything expected back. The
// order of files matters, because the test takes the RINEX path and the backup's name from the
// first entry.
struct image_log_case {
    const char* name;
    std::vector<file> files;  // the RINEX file first
    run_settings settings;    // the path and the image log's relative to the folder
    std::string output_name;
    std::string output;
    std::vector<std::string> log;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the object's bytes.
void PrintTo(const image_log_case& c, std::ostream* os) { *os << c.name; }

std::vector<image_log_case> image_log_cases() {
    run_settings plain;
    run_settings offset_and_duplicate;
    // The duplicate's 250 ms count from the shifted mark, not from the photo: 40.25 gives 40.35
    // and 40.60. The second photo, at 41.669089, gives 41.769089 and 42.019089, so its duplicate
    // moves behind epoch 42. That interval then holds three marks and the first one two, which
    // makes the 3 marks the log reports as sharing an interval.
    offset_and_duplicate.shift = {100, 250};
    run_settings back_40;
    // A negative offset moves marks back: 40.25 becomes 40.21. The photo at 282405 s (06:26:45)
    // becomes 44.96, still after the last epoch at 43, so it must be written at the end and
    // reported.
    back_40.shift.offset = -40;
    run_settings named;
    // This path must win over the log beside the RINEX file. That other log holds a single photo
    // at 40.9, so a mark at that time in the output would show that the wrong log was taken.
    named.marks_from = "logs/flight.MRK";
    return {
        {"beside_it", {{stem_rinex, flight()}, {stem_log, image_log_text(three_photos)}}, plain,
         "100_0138_Rinex_0ms_offset.obs",
         rinex_header + manipulation_0 +
             "event source:       3 photos, 100_0138_Timestamp.MRK        COMMENT\n" + epoch(40) +
             mark("40.2500000") + epoch(41) + mark("41.6690890") + epoch(42) + mark("42.5000000") + epoch(43),
         {"loading RINEX file, please be patient", "time marks from \"100_0138_Timestamp.MRK\": 3",
          "photos without a fixed solution: 1", "time marks, valid: 3, invalid: 0", "moving events: 100%",
          "writing output file", "processing finished"}},
        {"offset_and_duplicate_with_a_lower_case_extension",
         {{stem_rinex, flight()}, {"100_0138_Timestamp.mrk", image_log_text(three_photos)}}, offset_and_duplicate,
         "100_0138_Rinex_100ms_offset_dpl_tm_250ms_offset.obs",
         rinex_header + "event duplication:  0250 [ms] offset, 2026-06-01 08:00:00   COMMENT\n" +
             "event manipulation: 0100 [ms] offset, 2026-06-01 08:00:00   COMMENT\n" +
             "event source:       3 photos, 100_0138_Timestamp.mrk        COMMENT\n" + epoch(40) +
             mark("40.3500000") + mark("40.6000000") + epoch(41) + mark("41.7690890") + epoch(42) +
             mark("42.0190890") + mark("42.6000000") + mark("42.8500000") + epoch(43),
         {"loading RINEX file, please be patient", "time marks from \"100_0138_Timestamp.mrk\": 3",
          "photos without a fixed solution: 1", "time marks, valid: 6, invalid: 0", "time offset [ms]: 100",
          "duplicating time marks, offset [ms]: 250", "moving events: 100%", "writing output file",
          "time marks sharing an epoch interval with an earlier mark: 3, the first at 2026-02-04 "
          "06:26:40.6000000 (line 10); PPK software that keeps one event per epoch uses only the first",
          "processing finished"}},
        {"a_stem_without_underscore_and_a_photo_after_the_last_epoch",
         {{"site.obs", flight()}, {"site.Mrk", image_log_text({{7, "282400.250000", 2404}, {9, "282405", 2404}})}},
         back_40, "site_-40ms_offset.obs",
         rinex_header + "event manipulation: -040 [ms] offset, 2026-06-01 08:00:00   COMMENT\n" +
             "event source:       2 photos, site.Mrk                      COMMENT\n" + epoch(40) +
             mark("40.2100000") + epoch(41) + epoch(42) + epoch(43) + mark("44.9600000"),
         {"loading RINEX file, please be patient", "time marks from \"site.Mrk\": 2", "time marks, valid: 2, invalid: 0",
          "time offset [ms]: -40", "moving events: 100%", "writing output file",
          "time marks after the last epoch: 1, the first at 2026-02-04 06:26:44.9600000, written at the end of "
          "the file",
          "processing finished"}},
        {"named_by_the_operator_before_the_one_beside",
         {{stem_rinex, flight()},
          {stem_log, image_log_text({{1, "282400.9", 2404}})},
          {"logs/flight.MRK", image_log_text(three_photos)}},
         named, "100_0138_Rinex_0ms_offset.obs",
         rinex_header + manipulation_0 + "event source:       3 photos, flight.MRK                    COMMENT\n" +
             epoch(40) + mark("40.2500000") + epoch(41) + mark("41.6690890") + epoch(42) + mark("42.5000000") +
             epoch(43),
         {"loading RINEX file, please be patient", "time marks from \"flight.MRK\": 3",
          "photos without a fixed solution: 1", "time marks, valid: 3, invalid: 0", "moving events: 100%",
          "writing output file", "processing finished"}},
    };
}

class image_log_run_test : public ::testing::TestWithParam<image_log_case> {};

// Runs one case from start to end and checks all it leaves behind: the output, the backup, the
// untouched inputs, the log lines in order, and the number of names in the folder.
TEST_P(image_log_run_test, writes_the_photos_as_marks_among_the_epochs) {
    const image_log_case& c = GetParam();
    temp_folder dir;
    // Made for every case, even those that put nothing in it, so that the count of names at the
    // end follows one formula.
    std::filesystem::create_directory(dir / "logs");
    for (const file& f : c.files) write_file(dir / f.name, f.text);
    run_settings settings = c.settings;
    settings.log_file = (dir / c.files.front().name).string();
    // The settings hold a path relative to a folder that exists only now, so it is completed here,
    // on a copy, as the parameter is const.
    if (!settings.marks_from.empty()) settings.marks_from = (dir / settings.marks_from).string();
    recording_log log;

    ASSERT_EQ(run(settings, log), run_outcome::written) << log.text;

    EXPECT_EQ(read_file(dir / c.output_name), native(c.output));
    // The backup takes the RINEX name up to its last dot, so site.obs is kept as site_backup.obs.
    // Its content must equal the input as it was before the run.
    const std::string backup = c.files.front().name.substr(0, c.files.front().name.rfind('.')) + "_backup.obs";
    EXPECT_EQ(read_file(dir / backup), c.files.front().text);
    for (const file& f : c.files) EXPECT_EQ(read_file(dir / f.name), f.text) << f.name;
    EXPECT_EQ(log.lines(), c.log);
    EXPECT_TRUE(log.warnings.empty());
    // The 3 are the output, the backup and the logs folder. A log named by the operator lies
    // inside logs and is not counted at the top, hence the 1 taken off: three files there give 3 -
    // 1 + 3 = 5 names.
    EXPECT_EQ(dir.names().size(), c.files.size() - (c.settings.marks_from.empty() ? 0 : 1) + 3);  // logs/ too
}

// The case name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(fixtures, image_log_run_test, ::testing::ValuesIn(image_log_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way a log can be bad refuses the run before anything is written,
// naming the log's line.
TEST(image_log_run, a_bad_log_is_refused_before_anything_is_written) {
    const std::string good = image_log_line({1, "282400.250000", 2404}) + "\n";
    const struct {
        std::string log;
        std::string reason;
        std::int64_t offset = 0;
    } cases[] = {
        {good + "2\t2824x1.5\t[2404]\t50,Q\n", "line 2: the seconds of the week \"2824x1.5\" do not read"},
        {good + "2\t282401.12345678\t[2404]\n", "line 2: the seconds of the week \"282401.12345678\" do not read"},
        {good + "2\t-5.0\t[2404]\n", "line 2: the seconds of the week \"-5.0\" do not read"},
        {good + "2\t604800.0\t[2404]\n", "line 2: the seconds of the week \"604800.0\" are more than a week"},
        {good + "2\t282401.5\t   101,N\t50,Q\n", "line 2: no GPS week in brackets after the seconds of the week"},
        {good + "2\t282401.5\n", "line 2: no GPS week in brackets after the seconds of the week"},
        {good + "2\t282401.5\t[24o4]\n", "line 2: the GPS week \"[24o4]\" does not read"},
        {good + "2\t282401.5\t[2404\n", "line 2: the GPS week \"[2404\" does not read"},
        {good + "2\t282401.5\t[999999]\n", "line 2: the GPS week 999999 lies beyond the year 9999"},
        {good + "#2\t282401.5\t[2404]\n", "line 2: the photo number \"#2\" does not read"},
        {good + "\n2\n", "line 3: no seconds of the week after the photo number"},
        {good + "2\t282401\xC3\xA9\t[2404]\n", "line 2: the seconds of the week \"282401??\" do not read"},
        {good + image_log_line({1, "282401.5", 2404}), "line 2: photo 1 again, after line 1"},
        {good + image_log_line({3, "282401.5", 2404}) + "\n" + image_log_line({2, "282402.5", 2404}),
         "line 3: photo 2 after photo 3 (line 2): photo numbers must go up"},
        {good + image_log_line({2, "282400.2", 2404}),
         "line 2: photo 2 was taken before photo 1 (line 1): times must not go back"},
        {good + image_log_line({2, "1.5", 2403}),
         "line 2: photo 2 was taken before photo 1 (line 1): times must not go back"},
        // 8,000 years on from 2026 is past the year 9999.
        {good, "line 1: time shift of 252460800000000 ms leaves the years 1 to 9999", 252'460'800'000'000},
    };
    // Each case gets a folder of its own, so a file left by one run cannot hide or cause a failure
    // in the next.
    for (const auto& c : cases) {
        temp_folder dir;
        write_file(dir / stem_rinex, flight());
        write_file(dir / stem_log, c.log);
        recording_log log;
        run_settings settings;
        settings.log_file = (dir / stem_rinex).string();
        settings.shift.offset = c.offset;
        try {
            run(settings, log);
            ADD_FAILURE() << "no failure for " << c.reason;
        } catch (const run_error& e) {
            // Only the last case has an offset. Its log reads well and fails later, when the marks
            // are shifted, so its message opens differently.
            const std::string what = c.offset == 0 ? "cannot read " : "cannot shift the time marks of ";
            EXPECT_EQ(e.what(), what + quoted(dir / stem_log) + ": " + c.reason);
        }
        // Neither an output nor a backup may exist after a refusal.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{stem_rinex, stem_log})) << c.reason;
        // Not even the line about loading the RINEX file may appear, so the log has to be checked
        // before the run reports its first step.
        EXPECT_EQ(log.text, "") << c.reason;
    }
}

// A run without any image log in the folder supplies the expected output and log lines. The runs
// with a log must then match it, except for one added line.
TEST(image_log_run, a_rinex_file_with_marks_of_its_own_keeps_them_and_says_so_once) {
    const std::string own = rinex_header + epoch(40) + "> 2026 02 04 06 26 40.5000000  5  0\n" + epoch(41) +
                            "> 2026 02 04 06 26 41.5000000  5  0\n";
    temp_folder without_log;
    write_file(without_log / stem_rinex, own);
    recording_log expected_log;
    run_settings settings;
    settings.shift.offset = 20;
    settings.log_file = (without_log / stem_rinex).string();
    ASSERT_EQ(run(settings, expected_log), run_outcome::written);
    std::vector<std::string> expected_lines = expected_log.lines();
    // The notice belongs directly after the loading line, which is the first, hence begin() + 1.
    // Comparing all lines later also proves that it comes only once.
    expected_lines.insert(expected_lines.begin() + 1,
                          "the RINEX file has time marks of its own: \"100_0138_Timestamp.MRK\" left alone");

    // The log is first merely found beside the file and then named in the settings. Naming it does
    // not make its photos replace the marks already in the file.
    for (const bool named : {false, true}) {
        temp_folder dir;
        write_file(dir / stem_rinex, own);
        write_file(dir / stem_log, image_log_text(three_photos));
        settings.log_file = (dir / stem_rinex).string();
        settings.marks_from = named ? (dir / stem_log).string() : "";
        recording_log log;
        ASSERT_EQ(run(settings, log), run_outcome::written);
        // Equal outputs mean that nothing from the image log gets in, neither a photo's mark nor a
        // header note about the source.
        EXPECT_EQ(read_file(dir / "100_0138_Rinex_20ms_offset.obs"),
                  read_file(without_log / "100_0138_Rinex_20ms_offset.obs"));
        EXPECT_EQ(log.lines(), expected_lines);
    }
}

// A log with no lines, or only blank ones, is no error, unlike a line that does not read. The run
// ends with no_events and a warning.
TEST(image_log_run, a_log_without_photos_is_said_and_the_run_has_no_marks) {
    for (const std::string empty : {"", "\r\n \t\n\n"}) {
        temp_folder dir;
        write_file(dir / stem_rinex, flight());
        write_file(dir / stem_log, empty);
        recording_log log;
        run_settings settings;
        settings.log_file = (dir / stem_rinex).string();
        EXPECT_EQ(run(settings, log), run_outcome::no_events);
        EXPECT_EQ(log.text, "loading RINEX file, please be patient\nimage log \"100_0138_Timestamp.MRK\" holds no photo\n");
        EXPECT_EQ(log.warnings, std::vector<std::string>{"no valid events found in observation file"});
        // The backup is made although no output follows, which differs from a refused log, where
        // the folder stays as it was. The names are in byte order, with the dot before the
        // underscore.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{stem_rinex, "100_0138_Rinex_backup.obs", stem_log}));
    }
}

// Both refusals happen in the same folder, one after the other, so the final check on its names
// covers the two of them.
TEST(image_log_run, two_logs_beside_the_file_or_a_named_one_missing_are_refused) {
    temp_folder dir;
    write_file(dir / stem_rinex, flight());
    write_file(dir / stem_log, image_log_text(three_photos));
    write_file(dir / "100_0138_Other.mrk", image_log_text(three_photos));
    recording_log log;
    run_settings settings;
    settings.log_file = (dir / stem_rinex).string();
    try {
        run(settings, log);
        ADD_FAILURE() << "two image logs taken";
    } catch (const run_error& e) {
        // The message blames the RINEX file's path, since neither log is wrong by itself, and
        // lists both candidates in order of name.
        EXPECT_EQ(e.what(), "cannot read " + quoted(dir / stem_rinex) +
                                ": more than one image log beside it: \"100_0138_Other.mrk\", \"" + stem_log + "\"");
    }
    // With the second log gone, the one left beside the file would be usable. The next run must
    // still fail, because a named log that is missing may not be replaced by the one found there.
    std::filesystem::remove(dir / "100_0138_Other.mrk");
    settings.marks_from = (dir / "missing.MRK").string();
    try {
        run(settings, log);
        ADD_FAILURE() << "a missing image log taken";
    } catch (const run_error& e) {
        // Only the start of the message is compared, using rfind from position 0 as a test for a
        // prefix. The reason after it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("cannot read " + quoted(dir / "missing.MRK") + ": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{stem_rinex, stem_log}));
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// The limit is exact: a log of 64 MiB is read (blank here, so it holds no
// photo), one byte more is refused, as is the largest size that one block
// more used to let through.
TEST(image_log_run, the_size_limit_of_an_image_log_is_exact) {
    // This is 67,108,864 bytes.
    constexpr std::size_t limit = std::size_t{64} << 20;
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {{limit, true}, {limit + 1, false}, {limit + 64 * 1024 - 1, false}};
    for (const auto& c : cases) {
        temp_folder dir;
        write_file(dir / stem_rinex, flight());
        // The line end is part of the size: size - 1 blanks and one LF make exactly size bytes.
        write_file(dir / stem_log, std::string(c.size - 1, ' ') + "\n");
        recording_log log;
        run_settings settings;
        settings.log_file = (dir / stem_rinex).string();
        if (c.read) {
            EXPECT_EQ(run(settings, log), run_outcome::no_events) << c.size;
            // The outcome alone would not show that the log was read, since a run that skips its
            // log also ends with no_events. This message appears only after reading it.
            EXPECT_NE(log.text.find("holds no photo"), std::string::npos) << c.size;
        } else {
            try {
                run(settings, log);
                ADD_FAILURE() << c.size << " was read";
            } catch (const run_error& e) {
                EXPECT_EQ(e.what(), "cannot read " + quoted(dir / stem_log) + ": too large for an image log (more than 64 MiB)");
            }
            EXPECT_EQ(dir.names(), (std::vector<std::string>{stem_rinex, stem_log})) << c.size;
        }
    }
}

// Named like the log but no regular file: the run goes on without it, and
// says once that it was not read and why.
TEST(image_log_run, a_log_that_is_no_regular_file_is_said_once_and_not_read) {
    const auto make_folder = [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); };
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // content is read. On a system without that device this returns false.
    const auto make_device_link = [](const std::filesystem::path& p) {
        return std::filesystem::exists("/dev/zero") && testing::make_symbolic_link("/dev/zero", p);
    };
    // The array needs std::function because two lambdas of different types and a plain helper
    // share it. Each maker returns whether it could create its entry.
    const std::function<bool(const std::filesystem::path&)> makers[] = {make_folder, make_device_link,
                                                                         testing::make_fifo};
    for (const auto& make : makers) {
        temp_folder dir;
        write_file(dir / stem_rinex, flight());
        // A kind of file that the platform or the user's rights do not allow is skipped and not
        // counted as a failure.
        if (!make(dir / stem_log)) continue;
        recording_log log;
        run_settings settings;
        settings.log_file = (dir / stem_rinex).string();
        // The RINEX file has no marks and the log is passed over, so there are no events. Nothing
        // is thrown, in contrast to a log that is too large or does not parse.
        EXPECT_EQ(run(settings, log), run_outcome::no_events);
        const std::string said = "image log " + quoted(std::filesystem::path(stem_log)) +
                                 " not read: it is no regular file (a folder, a device, a FIFO or a link to one)\n";
        // Comparing the whole text shows that the notice comes exactly once, and that the run does
        // not also claim the log holds no photo.
        EXPECT_EQ(log.text, "loading RINEX file, please be patient\n" + said);
    }
}

}  // namespace
}  // namespace rnxmark
