/*
 * Escapes outside text first, then quotes it only if a comma or quote remains.
 */
#include "files/csv_field.h"

#include "run_error.h"

namespace rnxmark {

std::string csv_text_field(std::string_view outside) {
    const std::string text = escaped_text(outside);
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // So a"b comes out as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace rnxmark
