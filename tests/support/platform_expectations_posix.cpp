#include "platform_expectations.h"

namespace rnxmark::testing {

std::string native(std::string_view lf_text) { return std::string(lf_text); }

// Strict UTF-8.
std::vector<refused_text> refused_texts() {
    return {
        {"ok\n\xff rest", 3},
        {"ok\nab\xc3(", 5},          // lead without continuation
        {"\xc0\xaf", 0},             // overlong '/'
        {"x\xed\xa0\x80", 1},        // a surrogate
        {"x\xf4\x90\x80\x80", 1},    // above U+10FFFF
        {"abc\xe2\x82", 3},          // cut short by the end of the file
    };
}

// Two-, three- and four-byte characters.
std::string accepted_text() { return "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e"; }

std::string encoding_name() { return "UTF-8"; }

std::string missing_file_reason() { return "No such file or directory"; }

std::string name_too_long_reason() { return "File name too long"; }

std::string folder_in_the_way() { return "Is a directory"; }

bool open_files_can_be_replaced() { return true; }

std::string open_file_in_the_way() { return ""; }

std::vector<std::string> help_arguments() { return {"-h", "--help"}; }

bool program_expands_wildcards() { return false; }

bool runs_are_emulated() { return false; }

}  // namespace rnxmark::testing
