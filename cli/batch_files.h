// The files a batch of runs reads and writes, which nothing else the
// command line writes may be: not the log (standard output and error
// pointed at one by the shell), not the marks list, not the page. One list
// for all of them, so that each is refused the same way.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run.h"

namespace rnxmark {

struct log_stream {
    std::FILE* stream;
    const char* name;  // "standard output"
};

struct output_batch {
    std::vector<std::string> inputs;  // the files to run, UTF-8
    run_settings settings;            // for the backup and output names
    std::string photos_folder;        // empty: none
    std::vector<log_stream> streams;  // standard output and error
};

struct batch_file {
    std::filesystem::path path;
    const char* role;  // "the input file", as a refusal names it
    bool written;      // the run replaces it with a file of its own
};

// For each input: the input, its backup, its output under these settings,
// its image log (the one named, or the one beside it), and each file beside
// it whose name a run of it with other offsets, or mended or not, gives its
// output (the earlier outputs of the same flight).
std::vector<batch_file> files_of_batch(const output_batch& batch);

// The input of the batch whose run, with any offsets and mended or not,
// would name its backup or output as `file` (by name only: the file need
// not be there).
std::optional<std::filesystem::path> input_named_by(const std::filesystem::path& file, const output_batch& batch);

// Whether the two paths name the same entry of the same folder (by the
// folder's identity and the name in any ASCII case, so that a file not
// there yet counts too) or the same existing file.
bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace rnxmark
