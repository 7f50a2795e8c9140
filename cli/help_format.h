// How the command line's help is laid out: within an 80-column console
// (the Windows console's default width, where a longer line breaks
// mid-word), the usage first and FILE as required.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace rnxmark {

// The help's and the usage errors' synopsis, every option in it: the photo
// options inside --photos, which they need. Its lines go after "Usage: ",
// the continuation lined up under the first option.
inline constexpr const char* synopsis =
    "rnxmark [-q] [-t MS] [-d MS] [--marks-from LOG] [--marks-csv FILE]\n"
    "               [--check] [--photos DIR [--mend] [--report FILE]] FILE...\n"
    "       rnxmark --help | --version";

// Lines the help may fill: one less than the console is wide, since a line
// that fills it leaves an empty line after it.
inline constexpr std::size_t help_width = 79;

// Gives the app our help layout and its closing examples; its texts must
// fit help_width.
void use_our_help_format(CLI::App& app);

}  // namespace rnxmark
