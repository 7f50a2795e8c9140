/*
 * Builds the observation text in memory, epochs and marks alternating from 10:00:00 on.
 */
#include "marks_file.h"

#include <cstdio>

namespace rnxmark::testing {

std::string marks_file(int marks) {
    std::string text = "H1\nH2\nH3\n";
    for (int i = 0; i < marks; ++i) {
        // Second 3661 becomes 11:01:01. The hour doesn't wrap, so at most 50400 marks stay within
        // the day.
        const int h = 10 + i / 3600, m = i / 60 % 60, s = i % 60;
        char line[80];
        std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.0000000  0  1\nG01 a\n", h, m, s);
        text += line;
        std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.5000000  5  0\n", h, m, s);
        text += line;
    }
    return text;
}

}  // namespace rnxmark::testing
