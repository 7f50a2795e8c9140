// How a run over several files went, in the one line that closes it (the
// window's log, the command line's output). It is no part of a run: it
// lives with the engine only because the engine is what both front ends
// link, and the two must close a batch with the same words.
#pragma once

#include <string>

namespace rnxmark {

struct batch_counts {
    int files = 0;
    int written = 0;
    int without_marks = 0;  // only their backups were written
    int failed = 0;
};

// "files: 3, written: 1, without valid marks: 1, failed: 1"
inline std::string batch_summary_line(const batch_counts& c) {
    std::string line = "files: ";
    line.append(std::to_string(c.files)).append(", written: ").append(std::to_string(c.written));
    line.append(", without valid marks: ").append(std::to_string(c.without_marks));
    line.append(", failed: ").append(std::to_string(c.failed));
    return line;
}

// "files: 3, agreeing: 1, disagreeing: 1, failed: 1" for a check, where
// a file without valid marks disagrees.
inline std::string check_summary_line(const batch_counts& c) {
    std::string line = "files: ";
    line.append(std::to_string(c.files)).append(", agreeing: ").append(std::to_string(c.written));
    line.append(", disagreeing: ").append(std::to_string(c.without_marks));
    line.append(", failed: ").append(std::to_string(c.failed));
    return line;
}

}  // namespace rnxmark
