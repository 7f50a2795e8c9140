#include "run_error.h"

#include "platform.h"

namespace rnxmark {

std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '"');
    text.append(platform::utf8_from_path(path)).push_back('"');
    return text;
}

run_error cannot_read(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot read " + quoted(path) + ": " + std::string(reason));
}

run_error cannot_write(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot write " + quoted(path) + ": " + std::string(reason));
}

run_error not_enough_memory(const std::filesystem::path& path) {
    return run_error("not enough memory to hold the time marks of " + quoted(path));
}

}  // namespace rnxmark
