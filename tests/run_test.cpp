// Whole runs on small files, compared byte for byte with what the operator
// must get. The suite runs with TZ=UTC and SOURCE_DATE_EPOCH fixed.
#include "run.h"

#include <gtest/gtest.h>

#include "rinex/line_kinds.h"
#include "memory_bytes.h"
#include "platform_expectations.h"
#include "files/run_paths.h"
#include "recording_log.h"
#include "temp_folder.h"
#include "rinex/time_marks.h"
#include "shift_of.h"

namespace rnxmark {
namespace {

using testing::native;
using testing::read_file;
using testing::recording_log;
using testing::temp_folder;
using testing::write_file;

// The program's own text with the line end the fixtures need. After a "5  1" line it makes an
// invalid mark, which is dropped with its mark; after a line announcing two records it is just one
// of those records and stays.
const std::string comment = std::string(invalid_mark_comment) + "\n";
// Three lines, and that number matters: a run puts its notes after the third line of the file, so
// the expected outputs start with this header followed by the notes. A line more or less here
// would move the notes and change the line numbers quoted in the expected logs.
const std::string header =
    "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
    "UAV-CAM-01                                                  MARKER NAME\n"
    "                                                            END OF HEADER\n";
// The header in two: its END OF HEADER line, and what stands above it.
const std::string header_end = header.substr(header.find("    END OF HEADER") - 56);
// Defined after header and header_end, as it is computed from both when the program starts. Its
// two lines plus the note of an earlier run make three, so in that case the new note lands between
// the old one and END OF HEADER.
const std::string header_top = header.substr(0, header.size() - header_end.size());
// A comment record other than the "not valid" one. It shows that the count on the event line
// decides, not the text: after "5  1" it goes away with the invalid mark, after "5  2" it stays.
const std::string camera_comment =
    " CAMERA 1 SHUTTER FAILED                                    COMMENT\n";
// The offset fills four places, sign included: 100 gives 0100, -5 gives -005, 1500 stays as it is.
// The text before COMMENT takes 60 columns, which is why the duplication note has a second blank
// after its colon.
const std::string manipulation_100 =
    "event manipulation: 0100 [ms] offset, 2026-06-01 08:00:00   COMMENT\n";
// Epochs 0.2 s apart, with three valid marks (30.1234567, 30.3 and 30.41) and one invalid mark
// (30.25, with its comment). Other tests count on these numbers: 30.3 shifted by 100 ms falls
// exactly on the epoch at 30.4, 30.41 duplicated at 250 ms falls at 30.66, past the last epoch,
// and three marks with their duplicates make six.
const std::string data =
    "> 2019 06 12 10 15 30.0000000  0  1\n"
    "G01  20669383.298 6\n"
    "> 2019 06 12 10 15 30.1234567  5  0\n"
    "> 2019 06 12 10 15 30.2000000  0  1\n"
    "G01  20669383.398 6\n"
    "> 2019 06 12 10 15 30.2500000  5  1\n" +
    comment +
    "> 2019 06 12 10 15 30.3000000  5  0\n"
    "> 2019 06 12 10 15 30.4000000  0  1\n"
    "G01  20669383.498 6\n"
    "> 2019 06 12 10 15 30.4100000  5  0\n"
    "> 2019 06 12 10 15 30.6000000  0  1\n"
    "G01  20669383.598 6\n";

// One run: the input's bytes, the shift to apply, and the output and log it must give. The same
// case serves runs in memory and a run on a real file, so it holds file names without a folder.
struct run_case {
    const char* name;
    std::string input;
    std::int64_t offset;
    bool duplicate;
    // Added on top of offset, and only when duplicate is true. With offset 1 and offset2 2, a mark
    // at 30.0000000 is written at 30.0010000 and its duplicate at 30.0030000.
    std::int64_t offset2;
    const char* output_name;
    // Written with plain \n, also where the input has \r\n; the tests pass it through native
    // before they compare. Marks that were taken show the month as " 6", while lines that were
    // left alone keep their "06".
    std::string output;
    // The whole log in order, so a missing, extra or moved line fails the case. Counts of valid
    // marks include the duplicates: three marks in the file are logged as 6.
    std::vector<std::string> log;
    // Empty for cases that give the offset as a number only. Where it is " 17.5 " and offset is
    // 17, the log must end with a line saying that 17.5 was taken as 17 ms.
    std::string offset_text{};  // as typed, where it matters
};

// Without this googletest would print a case as raw bytes, and some cases hold lines of 3 MiB.
void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

// Not the last line of a log: it follows "moving events: 100%", and any findings and then
// "processing finished" come after it.
const std::string done_log_tail = "writing output file";

// Takes the line without its line end, since the blanks must come before it. An epoch line of 35
// characters becomes 56 long.
std::string padded(const std::string& epoch_line) { return epoch_line + std::string(21, ' ') + "\n"; }

// The first case must stay a plain one that writes an output, because the test on a real file
// takes it with front(). A mark goes before the first epoch that is strictly later: 30.3 plus 100
// ms is 30.4, not earlier than the epoch at 30.4, so it follows that epoch's record. Where both
// notes are written, duplication stands above manipulation, except in the file of fewer than three
// lines, where the order is the other way round.
std::vector<run_case> cases() {
    return {
        {"offset_100", header + data, 100, false, 250, "site_100ms_offset.obs",
         header + manipulation_100 +
             "> 2019 06 12 10 15 30.0000000  0  1\n"
             "G01  20669383.298 6\n"
             "> 2019 06 12 10 15 30.2000000  0  1\n"
             "G01  20669383.398 6\n"
             "> 2019  6 12 10 15 30.2234567  5  0\n"
             "> 2019 06 12 10 15 30.4000000  0  1\n"
             "G01  20669383.498 6\n"
             // at exactly the epoch's time: after its record
             "> 2019  6 12 10 15 30.4000000  5  0\n"
             "> 2019  6 12 10 15 30.5100000  5  0\n"
             "> 2019 06 12 10 15 30.6000000  0  1\n"
             "G01  20669383.598 6\n",
         {"loading RINEX file, please be patient", "time marks, valid: 3, invalid: 1",
          "time offset [ms]: 100", "moving events: 100%", done_log_tail,
          "time marks sharing an epoch interval with an earlier mark: 1, the first at 2019-06-12 "
          "10:15:30.5100000 (line 13); PPK software that keeps one event per epoch uses only the first",
          "processing finished"}},
        {"duplicated_with_zero_offset", header + data, 0, true, 250,
         "site_0ms_offset_dpl_tm_250ms_offset.obs",
         header +
             "event duplication:  0250 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
             "event manipulation: 0000 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
             "> 2019 06 12 10 15 30.0000000  0  1\n"
             "G01  20669383.298 6\n"
             "> 2019  6 12 10 15 30.1234567  5  0\n"
             "> 2019 06 12 10 15 30.2000000  0  1\n"
             "G01  20669383.398 6\n"
             "> 2019  6 12 10 15 30.3000000  5  0\n"
             "> 2019  6 12 10 15 30.3734567  5  0\n"
             "> 2019 06 12 10 15 30.4000000  0  1\n"
             "G01  20669383.498 6\n"
             "> 2019  6 12 10 15 30.4100000  5  0\n"
             "> 2019  6 12 10 15 30.5500000  5  0\n"
             "> 2019 06 12 10 15 30.6000000  0  1\n"
             "G01  20669383.598 6\n"
             "> 2019  6 12 10 15 30.6600000  5  0\n",
         {"loading RINEX file, please be patient", "time marks, valid: 6, invalid: 1",
          "duplicating time marks, offset [ms]: 250", "moving events: 100%", done_log_tail,
          "time marks after the last epoch: 1, the first at 2019-06-12 10:15:30.6600000, written at the "
          "end of the file",
          "time marks sharing an epoch interval with an earlier mark: 2, the first at 2019-06-12 "
          "10:15:30.3734567 (line 12); PPK software that keeps one event per epoch uses only the first",
          "processing finished"}},
        {"negative_offset_crlf_and_no_final_line_end",
         "H1\r\nH2\r\nH3\r\n> 2019 06 12 10 15 30.0000000  0  1\r\nG01 a\r\n"
         "> 2019 06 12 10 15 31.0000000  0  1\r\nG01 b\r\n> 2019 06 12 10 15 31.0030000  5  0",
         -5, false, 250, "site_-5ms_offset.obs",
         "H1\nH2\nH3\nevent manipulation: -005 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
         "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019  6 12 10 15 30.9980000  5  0\n"
         "> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 0",
          "time offset [ms]: -5", "moving events: 100%", done_log_tail, "processing finished"}},
        {"late_mark_follows_a_last_line_without_its_end",
         "H1\nH2\nH3\n> 2019 06 12 10 15 30.9000000  5  0\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a",
         500, false, 250, "site_500ms_offset.obs",
         "H1\nH2\nH3\nevent manipulation: 0500 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
         "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019  6 12 10 15 31.4000000  5  0\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 0",
          "time offset [ms]: 500", "moving events: 100%", done_log_tail,
          "time marks after the last epoch: 1, the first at 2019-06-12 10:15:31.4000000, written at the "
          "end of the file",
          "processing finished"}},
        // One converter pads every epoch line with 21 blanks: its marks are
        // marks, and keep their padding.
        {"marks_padded_with_blanks", header + padded("> 2019 06 12 10 15 30.0000000  0  1") + "G01 a\n" +
             padded("> 2019 06 12 10 15 30.1000000  5  0") + padded("> 2019 06 12 10 15 30.2000000  5  1") +
             comment + padded("> 2019 06 12 10 15 30.3000000  0  1") + "G01 b\n",
         100, false, 250, "site_100ms_offset.obs",
         header + manipulation_100 + padded("> 2019 06 12 10 15 30.0000000  0  1") + "G01 a\n" +
             padded("> 2019  6 12 10 15 30.2000000  5  0") + padded("> 2019 06 12 10 15 30.3000000  0  1") +
             "G01 b\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 1",
          "time offset [ms]: 100", "moving events: 100%", done_log_tail, "processing finished"}},
        // What the run saw is reported after its own lines, and changes nothing.
        {"findings_after_the_run",
         "H1\nH2\nH3\n> 2019 06 12 10 15 28.0000000  5  0\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
         "> 2019 06 12 10 15 30.2000000  5  0        0.000123456\n> 2019 06 12 10 15 31.0000000  0  1\n"
         "G01 b\n> 2019 06 12 10 15 31.0000000  5  0\n",
         1500, false, 250, "site_1500ms_offset.obs",
         "H1\nH2\nH3\nevent manipulation: 1500 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
         "> 2019  6 12 10 15 29.5000000  5  0\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
         "> 2019 06 12 10 15 30.2000000  5  0        0.000123456\n> 2019 06 12 10 15 31.0000000  0  1\n"
         "G01 b\n> 2019  6 12 10 15 32.5000000  5  0\n",
         {"loading RINEX file, please be patient", "time marks, valid: 2, invalid: 0",
          "time offset [ms]: 1500", "moving events: 100%", done_log_tail,
          "flag-5 lines not taken as time marks, left unshifted: 1, the first on line 7",
          "time marks before the first epoch: 1, the first at 2019-06-12 10:15:29.5000000, written "
          "before the first epoch",
          "time marks after the last epoch: 1, the first at 2019-06-12 10:15:32.5000000, written at the "
          "end of the file",
          "time offset of more than one second: 1500 ms", "processing finished"}},
        // An invalid mark goes with the record after it, whatever it says;
        // a line after it that is no header-type record stays.
        {"invalid_marks_take_their_record_along",
         header + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.1000000  5  1\n" +
             camera_comment + "> 2019 06 12 10 15 30.2000000  5  1\n> 2019 06 12 10 15 30.3000000  0  1\n" +
             "G01 b\n> 2019 06 12 10 15 30.3500000  5  0\t\n> 2019 06 12 10 15 30.4000000  0  1\nG01 c\n",
         0, false, 250, "site_0ms_offset.obs",
         header + "event manipulation: 0000 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
             "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.3000000  0  1\nG01 b\n"
             // a trailing tab is trailing white space: the mark is taken and keeps it
             "> 2019  6 12 10 15 30.3500000  5  0\t\n> 2019 06 12 10 15 30.4000000  0  1\nG01 c\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 2", "moving events: 100%",
          done_log_tail, "processing finished"}},
        // The records an event announces stay with it, whatever they say:
        // the "not valid" comment, a line that looks like a mark.
        {"event_records_stay_whole",
         header + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.1000000  5  2\n" + comment +
             camera_comment + "> 2019 06 12 10 15 30.2000000  4  2\n" + comment +
             "> 2019 06 12 10 15 30.2500000  5  0\n> 2019 06 12 10 15 30.3000000  5  0\n" +
             "> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n",
         100, false, 250, "site_100ms_offset.obs",
         header + manipulation_100 + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n" +
             "> 2019 06 12 10 15 30.1000000  5  2\n" + comment + camera_comment +
             "> 2019 06 12 10 15 30.2000000  4  2\n" + comment + "> 2019 06 12 10 15 30.2500000  5  0\n" +
             "> 2019  6 12 10 15 30.4000000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 0",
          "time offset [ms]: 100", "moving events: 100%", done_log_tail,
          "flag-5 lines not taken as time marks, left unshifted: 1, the first on line 6", "processing finished"}},
        // 1 Hz data and the default duplicate offset: every duplicate shares
        // its mark's interval.
        {"duplicates_sharing_an_epoch_interval",
         header + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.5000000  5  0\n" +
             "> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n> 2019 06 12 10 15 31.4000000  5  0\n" +
             "> 2019 06 12 10 15 32.0000000  0  1\nG01 c\n",
         0, true, 250, "site_0ms_offset_dpl_tm_250ms_offset.obs",
         header + "event duplication:  0250 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
             "event manipulation: 0000 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
             "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019  6 12 10 15 30.5000000  5  0\n"
             "> 2019  6 12 10 15 30.7500000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n"
             "> 2019  6 12 10 15 31.4000000  5  0\n> 2019  6 12 10 15 31.6500000  5  0\n"
             "> 2019 06 12 10 15 32.0000000  0  1\nG01 c\n",
         {"loading RINEX file, please be patient", "time marks, valid: 4, invalid: 0",
          "duplicating time marks, offset [ms]: 250", "moving events: 100%", done_log_tail,
          "time marks sharing an epoch interval with an earlier mark: 2, the first at 2019-06-12 "
          "10:15:30.7500000 (line 9); PPK software that keeps one event per epoch uses only the first",
          "processing finished"}},
        // An earlier output shifted again, by an offset typed with a fraction.
        {"a_file_shifted_before_and_a_truncated_offset",
         header_top + "event manipulation: 0100 [ms] offset, 2026-12-16 10:15:00   COMMENT\n" +
             header_end + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n" +
             "> 2019  6 12 10 15 30.5000000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n",
         17, false, 250, "site_17ms_offset.obs",
         header_top + "event manipulation: 0100 [ms] offset, 2026-12-16 10:15:00   COMMENT\n" +
             "event manipulation: 0017 [ms] offset, 2026-06-01 08:00:00   COMMENT\n" +
             header_end + "> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n" +
             "> 2019  6 12 10 15 30.5170000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 0",
          "time offset [ms]: 17", "moving events: 100%", done_log_tail,
          "this file was shifted before (header note: 0100 [ms] offset, 2026-12-16 10:15:00); its marks are "
          "shifted again",
          "time offset 17.5 taken as 17 ms", "processing finished"},
         " 17.5 "},
        // Lines longer than any record (here longer than a read block too)
        // pass through whole, and are judged by their start: a long third
        // line gets the notes after it, a mark padded past the limit is no
        // mark, an epoch line with a long tail is an anchor.
        {"lines_too_long_to_be_read_whole",
         "H1\nH2\n" + std::string(3 << 20, 'h') + "\n> 2019 06 12 10 15 30.0000000  0  1\nG01 " +
             std::string(3 << 20, '7') + "\n> 2019 06 12 10 15 30.2000000  5  0" + std::string(5000, ' ') +
             "\n> 2019 06 12 10 15 30.3000000  5  0\n> 2019 06 12 10 15 30.5000000  0  1" +
             std::string(5000, 'c') + "\nG01 b",
         100, false, 250, "site_100ms_offset.obs",
         "H1\nH2\n" + std::string(3 << 20, 'h') + "\n" + manipulation_100 +
             "> 2019 06 12 10 15 30.0000000  0  1\nG01 " + std::string(3 << 20, '7') +
             "\n> 2019 06 12 10 15 30.2000000  5  0" + std::string(5000, ' ') +
             "\n> 2019  6 12 10 15 30.4000000  5  0\n> 2019 06 12 10 15 30.5000000  0  1" +
             std::string(5000, 'c') + "\nG01 b",
         {"loading RINEX file, please be patient", "time marks, valid: 1, invalid: 0",
          "time offset [ms]: 100", "moving events: 100%", done_log_tail,
          "flag-5 lines not taken as time marks, left unshifted: 1, the first on line 6",
          "processing finished"}},
        {"short_file_gets_the_notes_at_its_end",
         "> 2019 06 12 10 15 30.0000000  5  0", 1, true, 2,
         "site_1ms_offset_dpl_tm_2ms_offset.obs",
         "event manipulation: 0001 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
         "event duplication:  0002 [ms] offset, 2026-06-01 08:00:00   COMMENT\n"
         "> 2019  6 12 10 15 30.0010000  5  0\n> 2019  6 12 10 15 30.0030000  5  0\n",
         {"loading RINEX file, please be patient", "time marks, valid: 2, invalid: 0",
          "time offset [ms]: 1", "duplicating time marks, offset [ms]: 2", "moving events: 100%",
          done_log_tail,
          "time marks with no epoch in the file: 2, the first at 2019-06-12 10:15:30.0010000, written at "
          "the end of the file",
          "processing finished"}},
    };
}

// Holds no state of its own; each case gets its log and its run inside the test body.
class whole_run_test : public ::testing::TestWithParam<run_case> {};

TEST_P(whole_run_test, writes_the_output_byte_for_byte) {
    const run_case& c = GetParam();
    // The second read copies the lines as they stand where it can, and
    // rewrites them otherwise; both must give these bytes.
    for (const bool copy_through_kernel : {true, false}) {
        // Both passes compare against the same expected bytes, so only this label tells in a
        // failure which way of copying went wrong.
        SCOPED_TRACE(copy_through_kernel ? "copying" : "rewriting");
        recording_log log;
        // The name only serves to derive other names and to appear in messages: the input's bytes
        // are handed over separately in the call below.
        const run_settings settings{"site.obs", testing::shift_of(c.offset, c.duplicate, c.offset2), c.offset_text};

        const testing::memory_run run = testing::run_in_memory(c.input, settings, log, {copy_through_kernel});

        // An outcome is present only when the run came to an end, so a failed run does not equal
        // written and its error text is shown. ASSERT leaves the test here, as the output and log
        // of such a run would only add noise.
        ASSERT_EQ(run.outcome, run_outcome::written) << run.error;
        EXPECT_EQ(run.output, native(c.output));
        // The run in memory leaves no file whose name could be looked at, so the name is derived
        // directly from the same shift.
        EXPECT_EQ(output_path("site.obs", testing::shift_of(c.offset, c.duplicate, c.offset2)), c.output_name);
        EXPECT_EQ(log.lines(), c.log);
        // Findings belong in the log, not among the warnings: even the cases with marks outside
        // the epochs or a large offset expect none here.
        EXPECT_TRUE(log.warnings.empty());
    }
}

// The same run on a real file: the backup and the output under their names
// beside the input, and nothing else.
TEST(run, writes_the_backup_and_the_output_beside_the_input) {
    // A copy, not a reference: the vector that cases() returns is gone at the end of this line.
    const run_case c = cases().front();
    for (const bool copy_through_kernel : {true, false}) {
        SCOPED_TRACE(copy_through_kernel ? "copying through the kernel" : "rewriting");
        // A new folder for each pass, so the second cannot pass on files that the first one left.
        temp_folder dir;
        write_file(dir / "site.obs", c.input);
        recording_log log;
        const run_settings settings{(dir / "site.obs").string(), testing::shift_of(c.offset, c.duplicate, c.offset2),
                                    c.offset_text};

        ASSERT_EQ(run(settings, log, {copy_through_kernel}), run_outcome::written);

        EXPECT_EQ(read_file(dir / c.output_name), native(c.output));
        // The backup is compared with the raw input and not through native: it must repeat the
        // input's bytes, whatever line ends they have.
        EXPECT_EQ(read_file(dir / "site_backup.obs"), c.input);
        EXPECT_EQ(read_file(dir / "site.obs"), c.input);
        EXPECT_EQ(log.lines(), c.log);
        // This list also proves that no temporary file remains. The names are expected in byte
        // order: "." comes before "_", and a digit before the "b" of backup.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", c.output_name, "site_backup.obs"}));
    }
}

// The name of a case becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only, or googletest refuses the suite.
INSTANTIATE_TEST_SUITE_P(fixtures, whole_run_test, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary files have short names of their own, so any name that is
// legal for the output works: a 236-character stem gives a 253-character
// output name.
TEST(run, a_long_file_name_whose_output_name_is_legal) {
    temp_folder dir;
    const std::string name = std::string(236, 'a') + ".obs";
    write_file(dir / name, header + data);
    recording_log log;
    // The inner braces fill the shift from its first member, so {100} sets the offset alone and
    // leaves the rest at the defaults, without duplicates.
    ASSERT_EQ(run({(dir / name).string(), {100}}, log), run_outcome::written);
    const std::string output = std::string(236, 'a') + "_100ms_offset.obs";
    // 236 for the stem, 13 for "_100ms_offset" and 4 for ".obs". That is two short of the usual
    // limit of 255, so a temporary name built by adding to the output's name would hardly fit.
    ASSERT_EQ(output.size(), 253u);
    EXPECT_TRUE(std::filesystem::exists(dir / output));
}

// Offsets inside the years a run can write may still move every mark of
// this file out of them: judged against its first epoch (2019), they are
// refused before the backup is named, and so nothing is written.
TEST(run, offsets_that_no_mark_of_the_file_survives_are_refused_before_anything_is_written) {
    // Offsets are in milliseconds, and refusal is the part of the message after the quoted file
    // name, which differs between the two ways of running.
    struct offsets_case {
        std::int64_t offset;
        bool duplicate;
        std::int64_t offset2;
        const char* refusal;  // "" when the run goes on
    };
    // 252000000000000 ms is about 7985 years, which takes 2019 past 9999; -70000000000000 ms is
    // about 2218 years back, before the year 1. In the third case the marks themselves move by 100
    // ms only and would fit, yet the run is refused because the duplicates move by the sum of both
    // offsets. 200000000000000 ms is about 6338 years and ends in the 8300s, so that run goes on.
    const offsets_case cases[] = {
        {252'000'000'000'000, false, 250,
         "the time offset 252000000000000 ms moves every mark of this file (its first epoch is 2019-06-12 10:15:30) "
         "past the year 9999"},
        {-70'000'000'000'000, false, 250,
         "the time offset -70000000000000 ms moves every mark of this file (its first epoch is 2019-06-12 10:15:30) "
         "before the year 1"},
        {100, true, 252'000'000'000'000,
         "the duplicates' shift of 252000000000100 ms (the time offset and the duplicate offset together) moves "
         "every duplicate of this file "
         "(its first epoch is 2019-06-12 10:15:30) past the year 9999"},
        {200'000'000'000'000, false, 250, ""},
    };
    for (const offsets_case& c : cases) {
        temp_folder dir;
        write_file(dir / "site.obs", header + data);
        recording_log log;
        const run_settings settings{(dir / "site.obs").string(), testing::shift_of(c.offset, c.duplicate, c.offset2)};
        // The run on bytes in memory is judged by the same rule.
        recording_log memory_log;
        // Uses the bare name "site.obs", so its message quotes that and not the path in the
        // temporary folder.
        const testing::memory_run in_memory =
            testing::run_in_memory(header + data, {"site.obs", testing::shift_of(c.offset, c.duplicate, c.offset2)}, memory_log);
        // Looks at the first character because refusal is a plain pointer: comparing it with ""
        // would compare addresses.
        if (*c.refusal == '\0') {
            EXPECT_EQ(in_memory.outcome, run_outcome::written) << in_memory.error;
            EXPECT_EQ(run(settings, log), run_outcome::written) << c.offset;
            continue;
        }
        // A run in memory hands its failure back as a missing outcome with the error text, while
        // run throws a run_error. That is why the same refusal is checked in two ways here.
        EXPECT_FALSE(in_memory.outcome) << c.offset;
        EXPECT_EQ(in_memory.error, "cannot process " + quoted("site.obs") + ": " + c.refusal);
        try {
            run(settings, log);
            // Reached only when run returned normally. Without it a run that was not refused would
            // slip through, since the check of the message stands in the handler.
            ADD_FAILURE() << c.offset << " was not refused";
        } catch (const run_error& e) {
            EXPECT_EQ(e.what(), "cannot process " + quoted(dir / "site.obs") + ": " + c.refusal);
        }
        // Not even the backup may be there, so the judgement has to come before the backup gets
        // its name.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"site.obs"}) << c.offset;
    }
}

// Both names are taken before the run starts, and the run must replace the files without asking or
// failing.
TEST(run, replaces_an_older_backup_and_output) {
    temp_folder dir;
    write_file(dir / "site.obs", header + data);
    write_file(dir / "site_backup.obs", "old backup");
    write_file(dir / "site_100ms_offset.obs", "old output");
    recording_log log;
    ASSERT_EQ(run({(dir / "site.obs").string(), {100}}, log), run_outcome::written);
    EXPECT_EQ(read_file(dir / "site_backup.obs"), header + data);
    // The start is enough to show that "old output" is gone; the rest of these bytes is covered by
    // the offset_100 case, which has the same input and offset. The header goes through native for
    // its size as well, since line ends may take more bytes than \n.
    EXPECT_EQ(read_file(dir / "site_100ms_offset.obs").substr(0, native(header).size()), native(header));
}

// Neither flag-5 line counts as a valid mark: the first announces the "not valid" comment, and the
// second has a further number after its count, so it is not taken as a mark at all. The outcome is
// no_events and not an error.
TEST(run, warns_when_there_is_no_valid_mark) {
    temp_folder dir;
    const std::string no_marks = header + "> 2019 06 12 10 15 30.0000000  5  1\n" + comment +
                                 "> 2019 06 12 10 15 30.0000000  5  0        0.000123456\n";
    write_file(dir / "site.obs", no_marks);
    recording_log log;
    EXPECT_EQ(run({(dir / "site.obs").string(), {0}}, log), run_outcome::no_events);
    EXPECT_EQ(log.warnings, std::vector<std::string>{"no valid events found in observation file"});
    // Clearing the log after the warning is the window's business.
    EXPECT_EQ(log.text, "loading RINEX file, please be patient\n");
    // The backup is kept although the run had nothing to shift, and no output appears, not even an
    // unchanged copy of the input.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
}

// A refresh is where a run can be told to stop, so their number also says how often it can be
// interrupted.
TEST(run, refreshes_at_the_start_and_once_per_mark) {
    temp_folder dir;
    write_file(dir / "site.obs", header + data);
    recording_log log;
    // The second number in the inner braces asks for duplicates at 250 ms, so the three valid
    // marks of data become six.
    ASSERT_EQ(run({(dir / "site.obs").string(), {100, 250}}, log), run_outcome::written);
    // One at the start and one for each of the six marks, duplicates included. The start reports
    // no progress, which is why the next line expects six and not seven.
    EXPECT_EQ(log.refreshes, 1 + 6);
    EXPECT_EQ(log.progress.size(), 6u);
}

}  // namespace
}  // namespace rnxmark
