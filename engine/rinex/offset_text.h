// Reading an offset typed by the operator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rnxmark {

// Milliseconds from text: a decimal integer with blanks around it and an
// optional sign; failing that a decimal number with a point or an exponent,
// truncated toward zero ("12.7" is 12, "1e3" is 1000). Anything else, the
// empty text, base prefixes, inf and nan included, holds no number; so does
// a value outside a signed 64-bit integer.
std::optional<std::int64_t> parse_offset(std::string_view text);

// Whether parse_offset dropped a fraction of a millisecond from the text
// ("17.5", "1e-3"; not "12.0" nor "1e3").
bool offset_was_truncated(std::string_view text);

// Whether the text is a well-formed number that parse_offset refuses only
// for its size ("1e308", twenty digits): the usable range is then the
// reason to give.
bool is_number_beyond_offsets(std::string_view text);

// The text without the blanks around it, as messages quote it.
std::string_view offset_as_typed(std::string_view text);

}  // namespace rnxmark
