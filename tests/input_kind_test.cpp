#include "rinex/input_kind.h"

#include <gtest/gtest.h>

namespace rnxmark {
namespace {

const std::string rinex_label = "RINEX VERSION / TYPE";
const std::string read_here = ": time marks are read in RINEX 3 and 4 observation files";

// A first line laid out as RINEX writes it: version in columns 1-9, type in
// column 21, the label in columns 61-80.
std::string first_line(const std::string& version, const std::string& type_text,
                       const std::string& label = rinex_label) {
    std::string line = std::string(9 - version.size(), ' ') + version;
    line.resize(20, ' ');
    line += type_text;
    line.resize(60, ' ');
    return line + label + "\n";
}

TEST(input_refusal, lets_rinex_3_and_4_observation_files_and_other_text_through) {
    std::string crlf = first_line("3.04", "OBSERVATION DATA    M");
    crlf.insert(80, 1, '\r');
    crlf.append("H2");
    for (const std::string& start :
         {first_line("3.04", "OBSERVATION DATA    M"), first_line("3.05", "O"),
          first_line("4.00", "OBSERVATION DATA    M (MIXED)"), first_line("4.02", "OBSERVATION DATA    G"),
          first_line("3", "OBSERVATION DATA    M"), "\xef\xbb\xbf" + first_line("3.04", "OBSERVATION DATA    M"),
          // "ustar" elsewhere, and text that starts as a skippable frame
          // does, but for its fourth byte
          std::string(300, 'H') + "ustar", std::string("P*M header"),
          // CR LF, and a line cut short by the bytes read
          crlf,
          std::string("     3.04           OBSERVATION DATA    M                   RINEX VERS"),
          // no RINEX header: processed as it stands
          std::string("H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  5  0\n"),
          std::string("RINEX VERSION / TYPE\n" + first_line("2.11", "O")), std::string()})
        EXPECT_EQ(input_refusal(start, "\"site.obs\""), "") << start;
}

TEST(input_refusal, names_the_version_or_kind_that_is_not_read) {
    const std::pair<std::string, std::string> cases[] = {
        {first_line("2.11", "OBSERVATION DATA    G (GPS)"), "\"site.obs\" is RINEX 2.11" + read_here},
        {first_line("2.10", "O"), "\"site.obs\" is RINEX 2.10" + read_here},
        {first_line("5.00", "OBSERVATION DATA    M"), "\"site.obs\" is RINEX 5.00" + read_here},
        {first_line("", "OBSERVATION DATA    M"), "\"site.obs\" is RINEX of no stated version" + read_here},
        {first_line("3.04", "NAVIGATION DATA     M"), "\"site.obs\" is RINEX 3.04 navigation data" + read_here},
        {first_line("2.11", "GLONASS NAV DATA"), "\"site.obs\" is RINEX 2.11 navigation data" + read_here},
        {first_line("3.04", "METEOROLOGICAL DATA"), "\"site.obs\" is RINEX 3.04 meteorological data" + read_here},
        {first_line("3.04", "QUEER DATA"), "\"site.obs\" is RINEX 3.04 of type \"Q\"" + read_here},
        {"\xef\xbb\xbf" + first_line("2.11", "OBSERVATION DATA    G (GPS)"), "\"site.obs\" is RINEX 2.11" + read_here},
        // The file's own bytes, shown as names are: no escape sequence nor
        // other control character reaches the terminal.
        {first_line("2\x1b[2J\xff", "OBSERVATION DATA    G"), "\"site.obs\" is RINEX 2\\x1b[2J\\xff" + read_here},
        {first_line("3.04", "\aNAV DATA"), "\"site.obs\" is RINEX 3.04 of type \"\\x07\"" + read_here},
    };
    for (const auto& [start, refusal] : cases) EXPECT_EQ(input_refusal(start, "\"site.obs\""), refusal) << start;
}

TEST(input_refusal, says_what_a_compressed_file_is) {
    const std::string cannot = "cannot process \"site.obs.gz\": it is ";
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "compressed with gzip"},
        {std::string("\x1f\x9d\x90", 3), "compressed with compress (.Z)"},
        {"BZh91AY&SY", "compressed with bzip2"},
        {std::string("PK\x03\x04\x14\x00", 6), "a zip archive"},
        {std::string("PK\x05\x06\0\0", 6), "a zip archive"},
        {std::string("\xfd" "7zXZ\0\0\x04", 8), "compressed with xz"},
        {std::string("\x28\xb5\x2f\xfd\x24\x00", 6), "compressed with zstd"},
        {std::string("7z\xbc\xaf\x27\x1c\x00\x04", 8), "a 7z archive"},
        {std::string("\x04\x22\x4d\x18\x64\x40", 6), "compressed with lz4"},
        // A skippable frame first (zstd --format with a dictionary ID, or
        // seekable archives): the frame that follows is the compressed one.
        {std::string("\x50\x2a\x4d\x18\x04\x00\x00\x00" "abcd\x28\xb5\x2f\xfd", 16), "compressed with zstd or lz4"},
        {std::string("\x5f\x2a\x4d\x18", 4), "compressed with zstd or lz4"},
        // The name of the first member, then "ustar" in its header block.
        {"site.obs" + std::string(249, '\0') + "ustar" + std::string(3, '\0'), "a tar archive"},
        {first_line("3.0", "COMPACT RINEX FORMAT", "CRINEX VERS   / TYPE") +
             first_line("", "", "CRINEX PROG / DATE"),
         "Hatanaka-compressed RINEX (CRINEX)"},
        // A byte-order mark before the header changes nothing.
        {"\xef\xbb\xbf" + first_line("3.0", "COMPACT RINEX FORMAT", "CRINEX VERS   / TYPE"),
         "Hatanaka-compressed RINEX (CRINEX)"},
    };
    for (const auto& [start, what] : cases)
        EXPECT_EQ(input_refusal(start, "\"site.obs.gz\""), cannot + what + " and must be expanded first");
}

// Saved by an editor as "Unicode": each first line below is a RINEX header
// in that encoding, which the reads would take for broken text.
TEST(input_refusal, says_what_a_text_in_utf16_or_utf32_is) {
    const std::string cannot = "cannot process \"site.obs\": it is ";
    const std::string ascii = "     3.04           O";
    const auto encoded = [&](std::string_view bom, std::size_t width, bool little) {
        std::string text(bom);
        for (const char c : ascii) {
            std::string unit(width, '\0');
            unit[little ? 0 : width - 1] = c;
            text += unit;
        }
        return text;
    };
    const std::pair<std::string, std::string> cases[] = {
        {encoded(std::string_view("\xff\xfe", 2), 2, true), "UTF-16 text (little-endian, by its byte order mark)"},
        {encoded(std::string_view("\xfe\xff", 2), 2, false), "UTF-16 text (big-endian, by its byte order mark)"},
        {encoded(std::string_view("\xff\xfe\0\0", 4), 4, true), "UTF-32 text (little-endian, by its byte order mark)"},
        {encoded(std::string_view("\0\0\xfe\xff", 4), 4, false), "UTF-32 text (big-endian, by its byte order mark)"},
    };
    for (const auto& [start, what] : cases)
        EXPECT_EQ(input_refusal(start, "\"site.obs\""), cannot + what + " and must be saved as ASCII text first");
}

}  // namespace
}  // namespace rnxmark
