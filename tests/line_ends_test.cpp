/*
 * Checks count_line_ends against counts written by hand, then against a plain byte loop on random
 * text. The hand-written cases check the loop as well, so the random test can use it as its
 * reference.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/line_ends.h"

namespace rnxmark {

// Stays outside the unnamed namespace, because GoogleTest finds it through the namespace of its
// argument's type.
void PrintTo(const line_end_counts& n, std::ostream* os) {
    *os << "{cr " << n.cr << ", lf " << n.lf << ", cr lf " << n.cr_lf << "}";
}

namespace {

// The counts, byte by byte.
line_end_counts counted_plainly(std::string_view text) {
    line_end_counts n;
    for (std::size_t i = 0; i < text.size(); ++i) {
        n.cr += text[i] == '\r';
        n.lf += text[i] == '\n';
        // A pair is counted at its CR, on top of the separate CR and LF counts. The bounds test
        // lets a CR end the text.
        n.cr_lf += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    }
    return n;
}

TEST(count_line_ends, counts_each_kind_and_pairs_across_words) {
    struct line_end_case {
        const char* name;
        std::string text;
        line_end_counts expected;
    };
    // Expected values run CR, LF, pairs: "G01 1\rG02 2\r\n" has two CRs, one LF and one pair.
    const line_end_case cases[] = {
        {"empty", "", {0, 0, 0}},
        {"lf lines", "G01 1\nG02 2\n", {0, 2, 0}},
        {"cr lf lines", "G01 1\r\nG02 2\r\n", {2, 2, 2}},
        {"lone cr", "G01 1\rG02 2\r\n", {2, 1, 1}},
        {"lf cr is no pair", "a\n\rb", {1, 1, 0}},
        // The pair split between two eight-byte words, and at a word's end.
        {"pair across words", "1234567\r\n1234567", {1, 1, 1}},
        {"cr ends a word", "1234567\r", {1, 0, 0}},
        {"lf starts a word", "12345678\n", {0, 1, 0}},
        {"bytes above 127", "\xe9\r\n\x8d\x8a\x0d\x8a\x0a", {2, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count_line_ends(c.text), c.expected);
        EXPECT_EQ(counted_plainly(c.text), c.expected);
    }
}

TEST(count_line_ends, agrees_with_a_byte_by_byte_count_at_every_alignment) {
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    // CR and LF, and the bytes that differ from them only in the top bit.
    const std::string_view alphabet = "\r\nx \x8d\x8a";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 80, 'x');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        // Dropping up to seven bytes shifts the start through an eight-byte word and may split a
        // pair, leaving a lone LF.
        for (std::size_t from = 0; from < 8 && from <= text.size(); ++from) {
            const std::string_view part = std::string_view(text).substr(from);
            ASSERT_EQ(count_line_ends(part), counted_plainly(part)) << "round " << round << ", from " << from;
        }
    }
}

}  // namespace
}  // namespace rnxmark
