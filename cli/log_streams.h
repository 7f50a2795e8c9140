// The command line writes its log to standard output and error. Either may
// have been pointed by the shell at a file the run reads or makes
// (`rnxmark site.obs >> site.obs`): the log would then be written into the
// input, and the backup would copy the damaged input over a good one. Such a
// run is refused before anything is written, the log included.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "run.h"

namespace rnxmark {

struct log_stream {
    std::FILE* stream;
    const char* name;  // "standard output"
};

// Why the log cannot be written for these runs: the first stream that is
// one of the files (an input, its backup or its output) under any name;
// empty when none is. `safe` is then the stream the reason can be told on,
// or null when both are such files.
std::string log_stream_refusal(const std::vector<std::string>& files, const run_settings& settings,
                               const std::vector<log_stream>& streams, std::FILE*& safe);

}  // namespace rnxmark
