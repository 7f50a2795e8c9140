#include "run_error.h"

#include <cstdio>

#include "files/platform.h"

namespace rnxmark {

std::string quoted(const std::filesystem::path& path) {
    // Control characters in a name would split or rewrite the message on a
    // terminal (a line break, "\r\e[2K"): they are shown escaped.
    std::string text(1, '"');
    for (const char c : platform::utf8_from_path(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            text.push_back(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    text.push_back('"');
    return text;
}

run_error cannot_read(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot read " + quoted(path) + ": " + std::string(reason));
}

run_error cannot_write(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot write " + quoted(path) + ": " + std::string(reason));
}

run_error not_enough_memory(const std::filesystem::path& path) {
    return run_error("cannot process " + quoted(path) + ": memory ran out (a run holds its time marks and its read "
                     "and write buffers in memory)");
}

}  // namespace rnxmark
