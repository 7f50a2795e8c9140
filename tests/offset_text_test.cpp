/*
 * Runs a table of typed offset entries through parse_offset and compares each result, a whole
 * number of milliseconds or no value, with the one expected.
 */
#include "rinex/offset_text.h"

#include <gtest/gtest.h>

namespace rnxmark {
namespace {

// An empty `ms` means the text must be refused, which keeps it distinct from a valid entry of 0.
struct offset_case {
    const char* text;
    std::optional<std::int64_t> ms;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// offset_case; otherwise failures show the struct's raw bytes.
void PrintTo(const offset_case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class parse_offset_test : public ::testing::TestWithParam<offset_case> {};

TEST_P(parse_offset_test, reads_the_entry_as_the_operator_means_it) {
    EXPECT_EQ(parse_offset(GetParam().text), GetParam().ms) << '"' << GetParam().text << '"';
}

// Fractions are cut toward zero: "-12.7" gives -12, "-0.9" gives 0. The 64-bit limits must come
// out exact, which a plain double cannot do: it rounds 9223372036854775807 up to
// 9223372036854775808, an entry that must give no value.
INSTANTIATE_TEST_SUITE_P(
    entries, parse_offset_test,
    ::testing::Values(
        offset_case{"0", 0}, offset_case{"100", 100}, offset_case{"  -40 ", -40},
        offset_case{"+25", 25}, offset_case{"\t250\n", 250},
        offset_case{"010", 10},  // decimal, never octal
        offset_case{"12.7", 12}, offset_case{"-12.7", -12}, offset_case{"1e3", 1000},
        offset_case{" 2.5E1 ", 25}, offset_case{".5", 0}, offset_case{"5.", 5},
        offset_case{"-0.9", 0}, offset_case{"9223372036854775807", INT64_MAX},
        offset_case{"-9223372036854775808", INT64_MIN},
        // holds no number
        offset_case{"", std::nullopt}, offset_case{"   ", std::nullopt},
        offset_case{"abc", std::nullopt}, offset_case{"0x10", std::nullopt},
        offset_case{"0o10", std::nullopt}, offset_case{"0b1", std::nullopt},
        offset_case{"inf", std::nullopt}, offset_case{"nan", std::nullopt},
        offset_case{"-", std::nullopt}, offset_case{"- 5", std::nullopt},
        offset_case{"1 2", std::nullopt}, offset_case{"1e", std::nullopt},
        offset_case{".", std::nullopt}, offset_case{"12ms", std::nullopt},
        offset_case{"9223372036854775808", std::nullopt},
        offset_case{"1e19", std::nullopt}, offset_case{"1e400", std::nullopt}));

}  // namespace
}  // namespace rnxmark
