// The window's fields, the same in every view: where each sits on the grid,
// how much room it asks for in characters and lines of its own font, which
// font that is, the room around it, how it fills its cell, and what it
// shows at first. A view makes each field from its toolkit's own controls by
// its kind, lays them out from here and reads and sets them by their id, so
// that the window looks alike wherever it runs and a new field is a row of
// this table and its logic in main_window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "grid_layout.h"
#include "window_texts.h"

namespace rnxmark {

enum class field_id {
    file_label,
    path,
    path_spacer,
    choose,  // "..."
    photos_label,   // says what the photos folder box is for
    photos,         // the photos folder, optional
    choose_photos,  // its "..."
    mend,           // the mend check button, under the photos folder
    offset_label,
    offset,
    duplicate,
    offset2,
    row_spacer,
    log,
    log_spacer,
    execute,
    exit,
};

enum class field_kind {
    label,      // its text, as wide as the text
    entry,      // one line the operator types into
    path_box,   // one line for a file's path: pastes and drops are taken as paths
    text_area,  // several lines, scrolled both ways
    button,
    check,      // a check button, its text beside the box
};

enum class font_family {
    standard,  // the toolkit's default family (on Windows the message font)
    fixed,     // fixed pitch
};

struct field_font {
    font_family family = font_family::standard;
    int points = 0;  // 0: the size the toolkit gives the family
    bool bold = false;
    friend bool operator==(const field_font&, const field_font&) = default;
};

enum class text_align { left, right };

struct rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct window_field {
    field_id id;
    field_kind kind;
    std::string_view text;  // its first text
    field_font font;
    int chars;  // wide enough for this many '0' of its font; 0: as wide as its text
    int lines;  // entries and text areas: high enough for this many lines of its font
    int row;
    int column;
    int span;   // columns
    int pad_x;  // pixels at 100% outside the field, on each side
    int pad_y;
    grid_stick stick;
    text_align align;  // of the text inside the field
    bool is_default;   // the button that Enter presses
    // What only some fields have:
    // The widget's name, by which the Qt tests find it: for the first
    // window's variables and text areas their names there (output_gps,
    // entry_t, ...), which those who know that window look for.
    std::string_view name = {};
    std::string_view hint = {};  // an entry's grey text while it is empty
    bool checked = false;        // a check button's first tick
    // A button's text colour, where the toolkit lets a push button have one
    // (Qt; Win32 draws every push button's text in the system's colour).
    std::optional<rgb> text_colour = {};
};

// In creation order, which is also the order Tab moves the focus in.
//
// The rows and columns are the window's layout grid as it was first drawn
// up, numbers and gaps included: rows and columns that hold nothing take no
// room, so the gaps cost nothing, and keeping the numbers lets a reader check
// each field against that layout. The photos folder, its label above it and
// its mend check button below it came later: the label took the gap below
// the path (row 5), and the box (row 6) and the mend (row 7), which belong
// right under it, moved the rows of the offsets and the spacer below them
// down by two. So the first layout's rows 1, 4, 6, 7, 8, 17, 19 and 100 are
// 1, 4, 8, 9, 10, 17, 19 and 100 here.
//
// Every field in column 1 starts 10 px (at 100%) from the window's left
// edge, and the "..." buttons and the log end 10 px from its right edge:
// the buttons' padding is the margin, the log spans their column, and the
// spacer before them keeps the path box's gap to them.
inline constexpr auto window_fields = std::to_array<window_field>({
    {field_id::file_label, field_kind::label, window_texts::file_label, {font_family::standard, 10}, 0, 0,
     1, 1, 2, 10, 5, grid_stick::west, text_align::left, false},
    {field_id::path, field_kind::path_box, window_texts::initial_path, {font_family::fixed}, 58, 1,
     4, 1, 9, 10, 0, grid_stick::fill_x, text_align::left, false, "output_gps"},
    {field_id::path_spacer, field_kind::label, " ", {font_family::standard, 12}, 0, 0,
     4, 10, 1, 5, 5, grid_stick::west, text_align::left, false},
    {field_id::choose, field_kind::button, window_texts::choose_button, {}, 3, 0,
     4, 11, 1, 10, 0, grid_stick::west, text_align::left, false, "choose_pos"},
    // Labelled as the path box is, so that a second path box is never a
    // riddle, and its grey hint says only what it does.
    {field_id::photos_label, field_kind::label, window_texts::photos_label, {font_family::standard, 10}, 0, 0,
     5, 1, 9, 10, 2, grid_stick::west, text_align::left, false},
    // Narrower than the path box, which it fills beside: the path box sets the columns' width.
    {field_id::photos, field_kind::entry, "", {font_family::fixed}, 40, 1,
     6, 1, 9, 10, 2, grid_stick::fill_x, text_align::left, false, "photos_folder", window_texts::photos_hint},
    {field_id::choose_photos, field_kind::button, window_texts::choose_button, {}, 3, 0,
     6, 11, 1, 10, 2, grid_stick::west, text_align::left, false, "choose_photos"},
    // Spans the photos folder's columns: a longer text in a larger font
    // widens the path box's stretching column, not the offsets'.
    {field_id::mend, field_kind::check, window_texts::mend_check, {}, 0, 0,
     7, 1, 9, 10, 2, grid_stick::west, text_align::left, false, "mend_marks", {}, window_texts::initial_mend},
    {field_id::offset_label, field_kind::label, window_texts::offset_label, {font_family::standard, 9}, 0, 0,
     8, 1, 3, 10, 5, grid_stick::west, text_align::left, false},
    {field_id::offset, field_kind::entry, window_texts::initial_offset, {}, 18, 1,
     8, 4, 1, 0, 0, grid_stick::west, text_align::right, false, "entry_t"},
    {field_id::duplicate, field_kind::check, window_texts::duplicate_check, {}, 0, 0,
     9, 1, 3, 10, 5, grid_stick::west, text_align::left, false, "dupl_tm__chk", {}, window_texts::initial_duplicate},
    {field_id::offset2, field_kind::entry, window_texts::initial_offset2, {}, 18, 1,
     9, 4, 1, 0, 0, grid_stick::west, text_align::right, false, "entry_t2"},
    {field_id::row_spacer, field_kind::label, " ", {font_family::standard, 12}, 0, 0,
     10, 1, 1, 0, 0, grid_stick::west, text_align::left, false},
    {field_id::log, field_kind::text_area, window_texts::initial_log, {font_family::fixed}, 66, 5,
     17, 1, 12, 10, 0, grid_stick::fill_both, text_align::left, false, "processing"},
    {field_id::log_spacer, field_kind::label, " ", {font_family::standard, 10}, 0, 0,
     19, 1, 12, 0, 0, grid_stick::west, text_align::left, false},
    // Execute's text is black and Exit's a light grey, as the window has
    // always had them; "..." keeps the style's own.
    {field_id::execute, field_kind::button, window_texts::execute_button, {font_family::standard, 10, true}, 10, 0,
     100, 4, 2, 0, 0, grid_stick::west, text_align::left, true, "execute", {}, false, rgb{0x00, 0x00, 0x00}},
    {field_id::exit, field_kind::button, window_texts::exit_button, {font_family::standard, 10}, 10, 0,
     100, 6, 2, 0, 0, grid_stick::west, text_align::left, false, "exit", {}, false, rgb{0xbe, 0xbe, 0xbe}},
});

// A larger window gives the path box and the log the extra width (the last
// column the path box spans) and the log the extra height.
inline constexpr int stretch_column = 9;
inline constexpr int stretch_row = 17;
// Pixels at 100% below the buttons, as on the other sides.
inline constexpr int bottom_margin = 10;

// The log panel's background: a light grey that sets it apart from the
// fields the operator fills in.
inline constexpr rgb log_background{0xd9, 0xd9, 0xd9};

// A field's place in window_fields: every field_id has its row.
constexpr std::size_t index_of(field_id id) {
    std::size_t i = 0;
    while (window_fields[i].id != id) ++i;
    return i;
}

constexpr const window_field& window_field_of(field_id id) { return window_fields[index_of(id)]; }

// The button that Enter presses.
constexpr const window_field& default_button() {
    std::size_t i = 0;
    while (!window_fields[i].is_default) ++i;
    return window_fields[i];
}

// The columns in which some field starts, in order: a toolkit whose grid
// widens every column a field spans (Qt's) folds the others into the one
// before them.
std::vector<int> columns_where_fields_start();

// The fields' grid, in the order of window_fields: each field as large as
// size_of says, in pixels, and its padding made pixels by scaled.
grid grid_of_fields(const std::function<grid_size(const window_field&)>& size_of,
                    const std::function<int(int)>& scaled);

}  // namespace rnxmark
