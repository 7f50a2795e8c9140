// What a stopped run leaves in its folder: the input as it was, and its
// backup only if the backup was whole by the time of the stop (it is
// written beside both reads, and a stop cancels it), never a part of one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace rnxmark::testing {

// For a folder that held only `input_name`, with `content`, before the run.
::testing::AssertionResult left_input_and_whole_backup_or_none(const temp_folder& dir, const std::string& input_name,
                                                               const std::string& content);

}  // namespace rnxmark::testing
