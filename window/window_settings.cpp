/*
 * Turns the fields' texts into a run's settings, keeping each offset both as a parsed number and
 * as typed.
 */
#include "window_settings.h"

#include <optional>

#include "rinex/offset_text.h"
#include "path_text.h"

namespace rnxmark {
namespace {

// entry is the name the error message gives the field, ahead of its quoted text.
std::int64_t offset_from(const std::string& text, const char* entry) {
    const std::optional<std::int64_t> ms = parse_offset(text);
    if (!ms) throw run_error(std::string(entry) + " holds no number: \"" + text + "\"");
    return *ms;
}

}  // namespace

run_settings settings_from_fields(const field_texts& fields) {
    run_settings settings;
    settings.log_file = log_file_from_text(fields.path);
    // Read before the duplicate's offset, so with both entries wrong the error names this one.
    settings.shift.offset = offset_from(fields.offset, "the time offset entry");
    // Read also when no duplicate is asked: a wrong entry is said either way.
    const std::int64_t offset2 = offset_from(fields.offset2, "the duplicate time offset entry");
    // Without the tick, shift.duplicate keeps its default.
    if (fields.duplicate) settings.shift.duplicate = offset2;
    settings.shift.mended = fields.mend;
    settings.offset_text = fields.offset;
    settings.offset2_text = fields.offset2;
    return settings;
}

}  // namespace rnxmark
