// The window's fields as Win32 controls: made from the field table, in the
// font each field asks for, and measured in characters of that font at the
// window's DPI, as Windows' own dialogs size theirs.
#pragma once

#include <windows.h>

#include "grid_layout.h"
#include "window_fields.h"

namespace rnxmark {

// Creates a control for every field of window_fields, in the table's order
// (the Tab order), as children of `parent` with the IDs of control_of.
void create_field_controls(HWND parent);

// A field's font: the system's message font (the default family) or a
// fixed-pitch one, at a size in points or else the message font's own.
HFONT font_for(const field_font& f, UINT dpi);

// What the controls are measured by at one DPI: a device context and the
// message font, whose dialog units size the buttons.
struct control_measure {
    HDC dc;
    HFONT message_font;
    UINT dpi;
};

// Gives the field's control its font (and an edit its margins) and returns
// the size the field asks for in pixels.
grid_size size_field_control(HWND control, const window_field& f, HFONT font, const control_measure& at);

}  // namespace rnxmark
