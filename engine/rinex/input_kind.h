// What the start of an input says it is, looked at before anything is
// written: compressed files and archives, text in UTF-16 or UTF-32, and RINEX files whose version or type the
// passes cannot read, are refused with what they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rnxmark {

// Why a file that starts with `start` cannot be processed, naming it as
// `shown_name` (as quoted() gives it); empty when it can: a RINEX 3 or 4
// observation header, or a first line that is no RINEX header at all.
std::string input_refusal(std::string_view start, std::string_view shown_name);

class input_file;

// Reads the start of the file and throws run_error with the refusal.
void check_input_kind(const input_file& input);

}  // namespace rnxmark
