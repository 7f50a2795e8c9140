// Where --marks-csv and --report may write. The list and the page are
// written as an output is, through a hidden file renamed over its name at
// the end of the batch, so a name one shares with a file of the batch (an
// input, a backup or output, the image log, a photo) would replace that file
// after the run, and a stream's file would lose the log. All of that is
// refused before anything is written.
#pragma once

#include <string>

#include "batch_files.h"

namespace rnxmark {

// A file the batch writes besides its outputs, as the command line names it.
struct batch_output {
    const char* option;  // "--marks-csv"
    const char* what;    // "the list"
    std::string path;    // UTF-8; empty: none asked
};

// Why the output may not be written at its path for this batch: it names a
// file the batch reads or writes (files_of_batch, by name or through a
// link), a name a run of one of its inputs gives its backup or output with
// any offsets, a photo of the --photos folder (by name, or a link to one),
// a file that holds one of the streams, or something that is neither a
// regular file nor a new name (a folder, a device, a FIFO). Empty when it
// may.
std::string batch_output_refusal(const batch_output& output, const output_batch& batch);

}  // namespace rnxmark
