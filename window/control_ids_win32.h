// The Win32 window's control IDs: its fields are found by them, by the
// window itself and by the tests that drive it from another process.
#pragma once

#include <windows.h>

#include <cstddef>

#include "window_fields.h"

namespace rnxmark {

// Each field's control takes the ID of its place in window_fields, counted
// from first_control, so that a field added to the table has its control
// without a list to keep in step. Execute is IDOK: the dialog manager
// presses the control with that ID when Enter is pressed outside a button,
// in the path box too.
inline constexpr int first_control = 100;

constexpr int control_of(field_id id) {
    if (id == field_id::execute) return IDOK;
    std::size_t i = 0;
    while (window_fields[i].id != id) ++i;  // every field_id is in the table
    return first_control + static_cast<int>(i);
}

namespace control_id {

inline constexpr int execute = control_of(field_id::execute);
inline constexpr int path = control_of(field_id::path);
inline constexpr int choose = control_of(field_id::choose);
inline constexpr int photos = control_of(field_id::photos);
inline constexpr int choose_photos = control_of(field_id::choose_photos);
inline constexpr int mend = control_of(field_id::mend);
inline constexpr int offset = control_of(field_id::offset);
inline constexpr int duplicate = control_of(field_id::duplicate);
inline constexpr int offset2 = control_of(field_id::offset2);
inline constexpr int log = control_of(field_id::log);
inline constexpr int exit = control_of(field_id::exit);

}  // namespace control_id
}  // namespace rnxmark
