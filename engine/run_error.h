// How a run that cannot go on tells its caller: the file and the reason.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rnxmark {

struct run_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The caller asked the run to stop, at a refresh point or by its stop flag.
struct run_stopped : run_error {
    run_stopped() : run_error("stopped before the end") {}
    // Stopped after something was done that the operator must hear of.
    explicit run_stopped(const std::string& what) : run_error(what) {}
};

// A mend refused before anything was written: its file and its reason
// kept apart, so that a front end can put each where its reader looks.
// what() is the one line the command line prints.
struct mend_refused : run_error {
    mend_refused(const std::filesystem::path& input, std::string reason);
    std::filesystem::path input;
    std::string reason;
};

// A path as messages show it: in double quotes, so that a blank at either
// end can be seen; control characters and bytes that are no UTF-8 escaped
// (\n, \r, \t, \xNN), so that a name cannot forge a line of the log nor
// send the terminal a sequence.
std::string quoted(const std::filesystem::path& path);
// The same for a name held as UTF-8 text (a photo's, relative to its folder),
// and for any other text from outside that a message shows (an EXIF field,
// an environment variable, a field of the input).
std::string quoted_name(std::string_view utf8);

// The text as quoted_name shows it, without the quotes: for a field of its
// own (a column of the marks list, a version number), where quotes would
// read as part of it. One line however many line breaks it held.
std::string escaped_text(std::string_view utf8);

// The text with each byte that is not part of a UTF-8 character written
// as \xNN, so that a file name of another encoding still gives valid UTF-8.
std::string valid_utf8(std::string_view text);

run_error cannot_read(const std::filesystem::path& path, std::string_view reason);
run_error cannot_write(const std::filesystem::path& path, std::string_view reason);
// For a run that ran out of memory (std::bad_alloc): what it holds in
// memory, growing with the file, is its time marks.
run_error not_enough_memory(const std::filesystem::path& path);

}  // namespace rnxmark
