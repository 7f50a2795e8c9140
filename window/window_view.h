// What the window's logic (main_window) needs from a toolkit: a view draws the
// fields of window_fields.h, forwards the operator's events to main_window,
// and carries out these calls. It holds no behaviour of its own, and knows
// its fields by their kind: a field added to the table is drawn, read and
// set with no change here. All texts are UTF-8, and a line break is LF (a
// control that wants CR LF gets it from its view). The fields start with the
// table's texts and ticks, the default button focused.
//
// A view forwards:
//   a button or check button pressed          -> main_window::pressed(its id)
//   an entry's text changed (typed, pasted or
//   set), the path box's too                   -> main_window::changed(its id)
//   the fields made, once                      -> main_window::fields_made()
//   Enter in the path box                      -> main_window::process()
//   Enter elsewhere                            -> press the focused button, else the default one
//   the frame's close button                   -> main_window::may_close(); close only when true
//   text pasted into the path box              -> main_window::pasted_path(); insert what it returns
//   text dropped on the window                 -> main_window::path_dropped()
//   files dropped on the window                -> main_window::files_dropped()
//   the path box gaining focus                 -> main_window::path_focused()
//   the program's arguments, at start-up       -> main_window::paths_given()
// and never lets the path box hold a line break.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_fields.h"

namespace rnxmark {

enum class box_kind {
    warning,  // information icon, OK button
    error,    // error icon, OK button
};

class window_view {
public:
    virtual ~window_view() = default;

    // An entry's, the path box's or a text area's text as it stands.
    virtual std::string text(field_id id) const = 0;
    // A check button's tick.
    virtual bool checked(field_id id) const = 0;
    // Replaces the field's whole text, the caret after its end.
    virtual void set_text(field_id id, std::string_view text) = 0;
    virtual void set_checked(field_id id, bool checked) = 0;
    // A field the operator may not use looks so and can still be read: a
    // button or check button disabled, an entry or text area read-only. A
    // label has nothing to use.
    virtual void set_usable(field_id id, bool usable) = 0;
    // Selects all of an entry's text, so that typing replaces it.
    virtual void select_all(field_id id) = 0;
    // Gives the field the keyboard focus.
    virtual void focus(field_id id) = 0;

    // The log panel. append adds text at the end (line breaks only where the
    // text has them); replace_last_line puts the text in place of the last
    // line; show_end scrolls so that the end is visible.
    virtual void log_clear() = 0;
    virtual void log_append(std::string_view text) = 0;
    virtual void log_replace_last_line(std::string_view text) = 0;
    virtual void log_show_end() = 0;

    // The modal file-open dialog ("..." as title, the drive root, the filters of
    // observation_file_filters() in file_dialog_filters.h), in which several
    // files can be selected; the chosen paths, or none when cancelled.
    virtual std::vector<std::string> choose_files() = 0;
    // The modal folder dialog, titled window_texts::folder_dialog_title,
    // opening at `start` (a folder; empty: where the toolkit likes); the
    // chosen folder, or nothing when cancelled.
    virtual std::optional<std::string> choose_folder(std::string_view start) = 0;
    // A modal message box with an OK button; returns once it is dismissed.
    virtual void show_box(box_kind kind, std::string_view title, std::string_view text) = 0;

    // Handles every pending event (input, layout, repaint) and returns. Called
    // during a run, so forwarded events can reach main_window from inside it.
    virtual void pump_events() = 0;
    // Closes the window; the program ends with it.
    virtual void close_window() = 0;
};

}  // namespace rnxmark
