#include "positions/decimal_text.h"

#include <charconv>
#include <cmath>

namespace rnxmark {

std::string decimal_text(double value, int decimals) {
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc{}) return "nan";
    std::string written(text, end);
    // A value that rounds to zero keeps no sign.
    if (written.starts_with('-') && written.find_first_not_of("-0.") == std::string::npos) written.erase(0, 1);
    return written;
}

}  // namespace rnxmark
