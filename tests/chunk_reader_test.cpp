/*
 * Checks that lines come out of a chunk_reader the same wherever its blocks end, and that
 * scan_chunk finds the same lines at the same places. The texts are held in memory and read again
 * at many block sizes, down to one byte, so that line ends and long lines fall across the
 * boundaries. read_all rebuilds whole lines from the chunks and checks the splitting rules on the
 * way; reason_for turns a refusal into its message. One more test opens a missing file through
 * input_file.
 */
#include "rinex/chunk_reader.h"

#include "rinex/line_scan.h"

#include <gtest/gtest.h>

#include "files/input_file.h"
#include "memory_bytes.h"
#include "platform_expectations.h"
#include "run_error.h"
#include "temp_folder.h"
#include "rinex/time_marks.h"

namespace rnxmark {
namespace {

constexpr std::string_view invalid_mark_comment_text = invalid_mark_comment;
using testing::memory_source;
using testing::temp_folder;

// A line as read_all rebuilds it. The text is an owned string because a long line is joined from
// the pieces of several chunks; has_end is false only for a last line that the file leaves open.
struct read_line {
    std::string text;
    bool has_end;
    friend bool operator==(const read_line&, const read_line&) = default;
};

// Every line of the bytes as the chunks give them, a long line's pieces
// joined again; checks that only lines longer than any judged one are split
// (the first piece holds more than that), and that a CR LF never is.
std::vector<read_line> read_all(const byte_source& input, std::size_t block_size) {
    chunk_reader reader(input, true, nullptr, block_size);
    std::vector<read_line> lines;
    std::string_view chunk;
    while (reader.next(chunk)) {
        EXPECT_FALSE(chunk.empty());
        // Asked once for each chunk, as only its first line can belong to the one before. The
        // loop's step then clears the flag, also after the continue below.
        bool continued = reader.continues_line();
        for (; !chunk.empty(); continued = false) {
            const line_at_start line = first_line(chunk);
            chunk.remove_prefix(line.next);
            if (continued) {
                lines.back().text += line.text;
                // The last piece decides whether the joined line has an end; the pieces before it
                // have none.
                lines.back().has_end = line.has_end;
                continue;
            }
            lines.push_back({std::string(line.text), line.has_end});
            // Two cases lack an end: a piece of a line that goes on in the next chunk, and the
            // file's last line. Only the first is a split, so only there must the piece be longer
            // than a judged line.
            if (!line.has_end && reader.ends_inside_line()) {
                EXPECT_GT(line.text.size(), longest_judged_line) << "block size " << block_size;
            }
            if (line.has_end) {
                // A CR still in the text would mean that the LF alone was taken for the line's
                // end.
                EXPECT_FALSE(lines.back().text.ends_with('\r'));
            }
        }
    }
    return lines;
}

std::vector<read_line> read_all(const std::string& bytes, std::size_t block_size) {
    return read_all(memory_source(bytes), block_size);
}

std::string reason_for(const std::string& bytes, std::size_t block_size) {
    try {
        read_all(memory_source(bytes, "bad.obs"), block_size);
    } catch (const run_error& e) {
        return e.what();
    }
    // Nothing was refused; the empty text then differs from the message a test expects, so the
    // test fails.
    return "";
}

TEST(chunk_reader, every_block_size_gives_the_same_lines) {
    // LF, CR LF, lone CR, an empty line, characters of several bytes where
    // the encoding has them, and a last line without its end.
    const std::string fine = testing::accepted_text();
    // The bare CR LF after the first accepted text is the empty third line, and the LF after
    // "here" and its CR LF is the empty sixth. The CRs after "mixed" and "clef" end their lines on
    // their own.
    const std::string bytes = "header\r\n" + fine + "\n\r\nmixed\rend " + fine + " here\r\n\nclef\rlast";
    const std::vector<read_line> expected{
        {"header", true}, {fine, true}, {"", true},     {"mixed", true},
        {"end " + fine + " here", true}, {"", true}, {"clef", true}, {"last", false}};
    // These sizes put a block's end at each place in the text, also between a CR and its LF and
    // inside a character of several bytes. The largest takes the whole text with a byte to spare.
    for (std::size_t block = 1; block <= bytes.size() + 1; ++block)
        EXPECT_EQ(read_all(bytes, block), expected) << "block size " << block;
}

TEST(chunk_reader, a_file_ending_in_a_line_end_has_no_extra_line) {
    for (const char* bytes : {"a\n", "a\r\n", "a\r"}) {
        // Block size 2 parts "a\r\n" between CR and LF: the LF that opens the next block must not
        // become an empty line. For "a\r" the CR is the last byte, and the reader must end the
        // line there although no further byte confirms it.
        for (std::size_t block : {1u, 2u, 64u})
            EXPECT_EQ(read_all(bytes, block), (std::vector<read_line>{{"a", true}}));
    }
    EXPECT_TRUE(read_all("", 8).empty());
}

TEST(chunk_reader, names_the_file_and_the_byte_the_encoding_refuses) {
    // The byte is counted from the start of the file, not of the block, so one expected position
    // holds for all three sizes.
    for (const auto& [bytes, at] : testing::refused_texts()) {
        for (std::size_t block : {1u, 3u, 4096u})
            EXPECT_EQ(reason_for(bytes, block), "cannot read \"bad.obs\": invalid " +
                                                   testing::encoding_name() + " at byte " +
                                                   std::to_string(at))
                << "block size " << block;
    }
    const std::string fine = testing::accepted_text();
    // The counterpart: accepted text must pass at the same small sizes, which cut its characters
    // apart, both before a line end and at the end of the file.
    for (std::size_t block : {1u, 3u, 4096u})
        EXPECT_EQ(read_all(fine + "\n" + fine, block), (std::vector<read_line>{{fine, true}, {fine, false}}))
            << "block size " << block;
}

TEST(input_file, fails_on_a_missing_file_with_its_name) {
    temp_folder dir;
    try {
        const input_file input(dir / "none.obs");
        ADD_FAILURE() << "a missing file was opened";
    } catch (const run_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read " + quoted(dir / "none.obs") + ": " + testing::missing_file_reason());
    }
}

// A line longer than any record is handed on in pieces, so memory stays
// bounded; shorter ones never are, whatever the block size.
TEST(chunk_reader, hands_on_long_lines_in_pieces_and_short_ones_whole) {
    // Exactly at the limit, so it must still arrive whole: read_all accepts a split only where the
    // first piece is longer than this.
    const std::string judged_in_full(longest_judged_line, 'j');
    const std::string long_line = "> 2019 06 12 10 15 30.0000000  0  1" + std::string(10'000, 'x');
    const std::vector<read_line> lines{{"H1", true},           {judged_in_full, true}, {long_line, true},
                                       {"G01 a", true},        {std::string(5'000, ' '), true},
                                       {std::string(9'000, 'y'), false}};
    std::string bytes;
    for (const read_line& l : lines) bytes += l.text + (l.has_end ? "\r\n" : "");
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{5000},
                                    std::size_t{1} << 20})
        EXPECT_EQ(read_all(bytes, block), lines) << "block size " << block;

    // The scan sees a long line once, by its start, and the lines after it.
    const memory_source input(bytes);
    // Blocks of 100 bytes are far shorter than the line of over 10,000, so the scan has to meet it
    // in several pieces.
    chunk_reader reader(input, false, nullptr, 100);
    scan_state scan;
    std::vector<std::string> found;
    std::string_view chunk;
    while (reader.next(chunk))
        scan_chunk(chunk, reader.continues_line(), scan, [&](const found_line& f) {
            // Eight characters are enough to tell the lines apart, and they do not depend on how
            // much of the long line its first piece holds.
            found.emplace_back(f.line.text.substr(0, 8));
            return std::size_t{0};
        });
    EXPECT_EQ(found, (std::vector<std::string>{"H1", "jjjjjjjj", "> 2019 0"}));
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// scan_chunk must find exactly the lines that the passes look at, at their
// places in the file, whatever the chunk boundaries.
TEST(scan_chunk, finds_heads_epochs_and_comments_wherever_the_chunks_end) {
    const std::string comment(invalid_mark_comment_text);
    const std::string bytes = "H1\n> H2\nH3\nG01 a>b\n> 2019 x\r\nG02\n" + comment +
                              "\nX" + comment + "\n>last";
    using place = std::pair<std::uint64_t, std::string>;
    // The first three lines are found whatever they hold; after them, a line that starts with ">"
    // or contains the comment text. So "G01 a>b" is passed over, while "X" before the comment does
    // not hide it. The places count line ends: "> 2019 x" starts at 19 and takes 10 bytes with its
    // CR LF, "G02" and its LF take 4, and the comment starts at 33.
    const std::vector<place> expected{{0, "H1"},
                                      {3, "> H2"},
                                      {8, "H3"},
                                      {19, "> 2019 x"},
                                      {33, comment},
                                      {114, "X" + comment},
                                      {196, ">last"}};
    for (std::size_t block = 1; block <= bytes.size(); ++block) {
        const memory_source input(bytes);
        chunk_reader reader(input, false, nullptr, block);
        std::vector<place> found;
        // Kept across the chunks of one reading, and new for each block size: H3 is found only for
        // being the third line, so the count has to outlast the chunk it began in.
        scan_state scan;
        std::string_view chunk;
        while (reader.next(chunk))
            scan_chunk(chunk, reader.continues_line(), scan, [&](const found_line& f) {
                // The scan gives a place within the chunk; adding the chunk's own offset makes it
                // a place in the file.
                found.emplace_back(reader.chunk_offset() + f.at, std::string(f.line.text));
                return std::size_t{0};
            });
        EXPECT_EQ(found, expected) << "block size " << block;
    }
}

}  // namespace
}  // namespace rnxmark
