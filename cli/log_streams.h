// The command line writes its log to standard output and error. Either may
// have been pointed by the shell at a file the batch reads or makes
// (`rnxmark site.obs >> site.obs`, `>> photos/DSC00001.JPG`): the log would
// then be written into the input or a photo, and the backup would copy the
// damaged input over a good one. Such a run is refused before anything is
// written, the log included.
#pragma once

#include <cstdio>
#include <string>

#include "batch_files.h"

namespace rnxmark {

// Why the log cannot be written for this batch: the first stream that is
// one of its files (files_of_batch) or a photo of its --photos folder,
// under any name; empty when none is. `safe` is then the stream the reason
// can be told on, or null when both are such files.
std::string log_stream_refusal(const output_batch& batch, std::FILE*& safe);

}  // namespace rnxmark
