#include "rinex/mark_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rnxmark {
namespace {

// 10:15:SS.0000000, with tenths for the marks between epochs.
full_time at_second(double seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "> 2019 06 12 10 15 %010.7f  0 12", seconds);
    return read_full_time(line);
}

struct placement_case {
    const char* what;
    std::vector<double> epochs;  // in file order; epoch i is at byte 100 * (i + 1)
    std::vector<double> marks;   // in list order
    std::vector<std::uint64_t> places;
};

constexpr std::uint64_t end_of_file = 10'000;

// Every look-back gives the same places: a mark moved back before the
// epochs still remembered is placed by reading the epochs once more.
TEST(mark_placement, places_marks_alike_whatever_it_remembers) {
    const placement_case cases[] = {
        {"marks after the epochs they follow", {10, 20, 30, 40, 50}, {15, 35, 45}, {200, 400, 500}},
        {"marks moved back before forgotten epochs", {10, 20, 30, 40, 50}, {55, 5, 15, 25}, {end_of_file, 100, 200, 300}},
        {"a mark before every epoch", {10, 20, 30}, {1}, {100}},
        {"at an epoch's time: after it", {10, 20, 30}, {20, 10}, {300, 200}},
        {"epochs out of order", {10, 30, 20, 40, 25, 50}, {22, 12, 35, 45}, {200, 200, 400, 600}},
        {"no epochs", {}, {5, 1}, {end_of_file, end_of_file}},
    };
    for (const placement_case& c : cases) {
        for (const std::size_t look_back : {std::size_t{1}, std::size_t{2}, mark_placement::default_look_back}) {
            mark_placement placement(look_back);
            std::size_t next_mark = 0;
            // The marks come as the file streams past: each after the epoch
            // before it in the list, the rest at the end.
            for (std::size_t i = 0; i < c.epochs.size(); ++i) {
                placement.epoch(100 * (i + 1), at_second(c.epochs[i]));
                if (i % 2 == 1 && next_mark < c.marks.size()) placement.mark(at_second(c.marks[next_mark++]));
            }
            while (next_mark < c.marks.size()) placement.mark(at_second(c.marks[next_mark++]));

            int reads_again = 0;
            const auto read_again = [&](const auto& epoch) {
                ++reads_again;
                for (std::size_t i = 0; i < c.epochs.size(); ++i) epoch(100 * (i + 1), at_second(c.epochs[i]));
            };
            EXPECT_EQ(placement.finish(end_of_file, read_again), c.places) << c.what << ", look-back " << look_back;
            EXPECT_LE(reads_again, 1) << c.what;
            if (look_back == mark_placement::default_look_back) {
                EXPECT_EQ(reads_again, 0) << c.what << ": nothing was forgotten";
            }
        }
    }
}

// With one epoch remembered, a mark moved back before it needs the file
// read again; one after it does not.
TEST(mark_placement, reads_again_only_for_marks_before_what_it_remembers) {
    for (const auto& [mark, reads] : {std::pair{15.0, 1}, std::pair{35.0, 0}}) {
        mark_placement placement(1);
        for (int i = 0; i < 3; ++i) placement.epoch(100 * (i + 1), at_second(10.0 * (i + 1)));
        placement.mark(at_second(mark));
        int reads_again = 0;
        placement.finish(end_of_file, [&](const auto&) { ++reads_again; });
        EXPECT_EQ(reads_again, reads) << mark;
    }
}

}  // namespace
}  // namespace rnxmark
