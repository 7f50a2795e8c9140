// The command line read into what it asks, and nothing more: no file is
// looked at, no environment read, nothing run. What needs the file system
// (wildcards, the streams, the list's and the page's targets) is judged
// afterwards (command_judge.h).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "run_settings.h"

namespace rnxmark {

// What a well-formed command line asks.
struct command_request {
    // The shift, the offsets as typed and --marks-from; log_file is unset.
    run_settings settings;
    bool quiet = false;
    bool check_only = false;
    std::string photos_folder{};  // empty: none
    std::string marks_list{};     // --marks-csv; empty: none
    std::string report{};         // --report; empty: none
    // The FILE arguments as given, those after "--" included, before any
    // wildcard is expanded.
    std::vector<std::string> files{};
};

// The help or the version: the whole text, to print to standard output.
struct said_text {
    std::string text;
};

// What is wrong with the command line, as its error line says it (the
// usage line follows it).
struct usage_error {
    std::string reason;
};

using parsed_command = std::variant<said_text, usage_error, command_request>;

// args holds the program name first, as argv does.
parsed_command parse_command_line(const std::vector<std::string>& args);

}  // namespace rnxmark
