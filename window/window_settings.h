// A run's settings from the window's fields.
#pragma once

#include <string>

#include "run.h"

namespace rnxmark {

// The fields' texts as they stand when a run starts.
struct field_texts {
    std::string path;
    std::string offset;
    std::string offset2;
    bool duplicate = false;
    bool mend = false;  // ticked while the photos folder box names a folder
};

// The path with its line breaks removed, both offsets read as the operator
// typed them. An offset entry that holds no number throws run_error naming
// the entry and its text.
run_settings settings_from_fields(const field_texts& fields);

}  // namespace rnxmark
