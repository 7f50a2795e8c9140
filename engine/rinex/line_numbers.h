// Line numbers for messages: the number of the line that starts at a byte,
// counted by reading the bytes again from their start, which only a message
// is worth.
#pragma once

#include <cstdint>
#include <string>

#include "files/byte_source.h"

namespace rnxmark {

std::uint64_t line_number_at(const byte_source& input, std::uint64_t at);
// "line N" for the line that starts at `at`.
std::string line_at(const byte_source& input, std::uint64_t at);

}  // namespace rnxmark
