// The Win32 window's control IDs: its fields are found by them, by the
// window itself and by the tests that drive it from another process.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

#include "window_fields.h"

namespace rnxmark {

// Each field's control takes the ID of its place in window_fields, counted
// from first_control, so that a field added to the table has its control
// without a list to keep in step. The default button is IDOK: the dialog
// manager presses the control with that ID when Enter is pressed outside a
// button, in the path box too.
inline constexpr int first_control = 100;

constexpr int control_of(field_id id) {
    if (window_field_of(id).is_default) return IDOK;
    return first_control + static_cast<int>(index_of(id));
}

// The field whose control has this ID; none for the IDs that no field has
// (IDCANCEL, which the dialog manager sends for Escape, among them).
constexpr std::optional<field_id> field_of_control(int control) {
    for (const window_field& f : window_fields)
        if (control_of(f.id) == control) return f.id;
    return std::nullopt;
}

}  // namespace rnxmark
