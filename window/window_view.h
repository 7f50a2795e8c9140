// What the window's logic (main_window) needs from a toolkit: a view draws the
// fields, forwards the operator's events to main_window, and carries out
// these calls. It holds no behaviour of its own. All texts are UTF-8, and a
// line break is LF (a control that wants CR LF gets it from its view). The
// fields start with the texts and values of window_texts.h, Execute focused.
//
// A view forwards:
//   Execute pressed, or Enter in the path box  -> main_window::process()
//   Enter elsewhere                            -> press the focused button, else Execute (the default)
//   "..." pressed                              -> main_window::choose_pos()
//   the photos folder's "..." pressed          -> main_window::choose_photos()
//   the photos folder box's text changed (typed, pasted or set), and once
//   the fields are made                        -> main_window::photos_changed()
//   Exit pressed                               -> main_window::close_root()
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

namespace rnxmark {

// Which fields the operator may use; the rest look disabled or read-only.
struct field_states {
    bool execute = true;          // enabled
    bool choose = true;           // the "..." button, enabled
    bool path_editable = true;    // otherwise read-only
    bool offsets_editable = true; // both offset entries; otherwise read-only
    bool duplicate = true;        // the check button, enabled
    bool log_editable = true;     // the log panel; otherwise read-only
    bool photos_editable = true;  // the photos folder box; otherwise read-only
    bool choose_photos = true;    // its "..." button, enabled
    bool mend = false;            // the mend check button, enabled: only with a photos folder
    friend bool operator==(const field_states&, const field_states&) = default;
};

enum class box_kind {
    warning,  // information icon, OK button
    error,    // error icon, OK button
};

class window_view {
public:
    virtual ~window_view() = default;

    // The fields as they stand.
    virtual std::string path_text() const = 0;
    virtual std::string offset_text() const = 0;   // the time offset entry
    virtual std::string offset2_text() const = 0;  // the duplicate offset entry
    virtual bool duplicate_checked() const = 0;
    // The photos folder box (one line; empty: no photos are checked).
    virtual std::string photos_text() const = 0;
    virtual bool mend_checked() const = 0;

    // Replaces the whole path box text (never holds a line break).
    virtual void set_path_text(std::string_view text) = 0;
    // Replaces the whole photos folder box text.
    virtual void set_photos_text(std::string_view text) = 0;
    // Selects all of the path box's text, so that typing replaces it.
    virtual void select_all_path() = 0;

    virtual void set_field_states(const field_states& states) = 0;
    // Gives Execute the keyboard focus.
    virtual void focus_execute() = 0;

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
