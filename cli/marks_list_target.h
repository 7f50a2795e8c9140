// Where --marks-csv and --report may write. The list and the page are
// written as an output is, through a hidden file renamed over its name at
// the end of the batch, so a name one shares with a file of the batch (an
// input, a backup or output, the image log, a photo) would replace that file
// after the run, and a stream's file would lose the log. All of that is
// refused before anything is written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "log_streams.h"
#include "run.h"

namespace rnxmark {

struct output_batch {
    std::vector<std::string> inputs;  // the files to run, UTF-8
    run_settings settings;            // for the backup and output names
    std::string photos_folder;        // empty: none
    std::vector<log_stream> streams;  // standard output and error
};

// A file the batch writes besides its outputs, as the command line names it.
struct batch_output {
    const char* option;  // "--marks-csv"
    const char* what;    // "the list"
    std::string path;    // UTF-8; empty: none asked
};

// Why the output may not be written at its path for this batch: it names a
// file the batch reads or writes (by name or through a link), a file that
// holds one of the streams, or something that is neither a regular file nor
// a new name (a folder, a device, a FIFO). Empty when it may.
std::string batch_output_refusal(const batch_output& output, const output_batch& batch);

// Whether the two paths name the same entry of the same folder (by the
// folder's identity and the name in any ASCII case, so that a file not
// there yet counts too) or the same existing file.
bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace rnxmark
