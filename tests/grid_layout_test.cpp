// The grid the Win32 window lays its fields out on, and the fields on it.
#include <gtest/gtest.h>

#include "grid_layout.h"
#include "window_fields.h"

namespace rnxmark {
namespace {

// Two rows: a label (column 1) beside an entry (column 2), then a text area
// spanning both columns, which takes the extra room.
grid form() {
    grid g;
    g.cells = {
        {1, 1, 1, {40, 10}, 5, 2, grid_stick::west},
        {1, 2, 1, {60, 20}, 0, 0, grid_stick::west},
        {3, 1, 2, {150, 50}, 10, 0, grid_stick::fill_both},
    };
    g.stretch_column = 2;
    g.stretch_row = 3;
    g.margin_bottom = 4;
    return g;
}

TEST(grid_layout, sizes_columns_and_rows_by_their_fields_with_padding_outside) {
    const grid_placement p = lay_out(form(), {});
    // Column 1 is the label and its padding (50), column 2 the entry (60)
    // plus what the text area (170 with padding) still needs: 120.
    EXPECT_EQ(p.minimum, (grid_size{170, 20 + 50 + 4}));
    EXPECT_EQ(p.fields[0], (grid_rect{5, 5, 40, 10}));  // centred in the 20 high row, inside its padding
    EXPECT_EQ(p.fields[1], (grid_rect{50, 0, 60, 20}));
    EXPECT_EQ(p.fields[2], (grid_rect{10, 20, 150, 50}));
}

TEST(grid_layout, gives_the_extra_room_to_the_stretch_column_and_row) {
    struct case_ {
        grid_size area;
        grid_rect entry, area_field;
    };
    const case_ cases[] = {
        {{170, 74}, {50, 0, 60, 20}, {10, 20, 150, 50}},     // the minimum
        {{270, 174}, {50, 0, 60, 20}, {10, 20, 250, 150}},   // 100 more each way: the text area takes both
        {{100, 30}, {50, 0, 60, 20}, {10, 20, 150, 50}},     // less: nothing shrinks, the rest is cut off
    };
    for (const case_& c : cases) {
        const grid_placement p = lay_out(form(), c.area);
        EXPECT_EQ(p.fields[1], c.entry) << c.area.width << " x " << c.area.height;
        EXPECT_EQ(p.fields[2], c.area_field) << c.area.width << " x " << c.area.height;
    }
}

TEST(grid_layout, a_span_widens_its_last_column_and_empty_rows_and_columns_take_no_room) {
    grid g;
    g.cells = {
        {1, 1, 1, {30, 10}, 0, 0, grid_stick::west},
        {10, 1, 3, {100, 10}, 0, 0, grid_stick::fill_x},  // columns 1-3, column 2 holds nothing
        {20, 4, 1, {20, 10}, 0, 0, grid_stick::west},
        {20, 3, 1, {10, 10}, 0, 0, grid_stick::west},
    };
    g.stretch_column = 4;
    g.stretch_row = 20;
    const grid_placement p = lay_out(g, {});
    // Column 3 grows from 10 to 70 for the span, not the empty column 2;
    // rows 2-9 and 11-19 take no height.
    EXPECT_EQ(p.minimum, (grid_size{30 + 70 + 20, 30}));
    EXPECT_EQ(p.fields[1], (grid_rect{0, 10, 100, 10}));
    EXPECT_EQ(p.fields[2], (grid_rect{100, 20, 20, 10}));
    EXPECT_EQ(p.fields[3], (grid_rect{30, 20, 10, 10}));  // column 3 starts after the empty column 2
}

// The window's own fields, each 20 x 10 with its padding doubled as at 200%:
// extra room goes to the path box and the log only, "..." stays at the path
// box's end and the buttons below the log.
TEST(window_fields, the_extra_room_goes_to_the_path_box_and_the_log) {
    const grid g = grid_of_fields([](const window_field&) { return grid_size{20, 10}; },
                                  [](int pixels) { return 2 * pixels; });
    const grid_placement small = lay_out(g, {});
    const grid_placement large = lay_out(g, {small.minimum.width + 100, small.minimum.height + 80});
    const auto moved = [&](field_id id) {
        const grid_rect a = small.fields[index_of(id)], b = large.fields[index_of(id)];
        return grid_rect{b.x - a.x, b.y - a.y, b.width - a.width, b.height - a.height};
    };
    EXPECT_EQ(moved(field_id::path), (grid_rect{0, 0, 100, 0}));
    EXPECT_EQ(moved(field_id::log), (grid_rect{0, 0, 100, 80}));
    EXPECT_EQ(moved(field_id::choose), (grid_rect{100, 0, 0, 0}));
    EXPECT_EQ(moved(field_id::execute), (grid_rect{0, 80, 0, 0}));
    EXPECT_EQ(moved(field_id::offset), (grid_rect{0, 0, 0, 0}));
    // Padding outside the field, scaled: the path box sits 2 x 10 from the left.
    EXPECT_EQ(small.fields[index_of(field_id::path)].x, 20);
    EXPECT_EQ(g.margin_bottom, 2 * bottom_margin);
}

// The fields at sizes of their own kind, the log once narrower and once wider
// than the path box and its "..." together: the fields of column 1 start at
// one left edge, the "..." buttons end where the log does, and the room
// right of them is the room left of the fields.
TEST(window_fields, one_margin_on_the_left_and_right_and_the_columns_line_up) {
    for (const int log_width : {300, 900}) {
        const grid g = grid_of_fields(
            [&](const window_field& f) {
                switch (f.kind) {
                    case field_kind::label: return grid_size{7 * static_cast<int>(f.text.size()), 16};
                    case field_kind::entry:
                    case field_kind::path_box: return grid_size{7 * f.chars, 22};
                    case field_kind::text_area: return grid_size{log_width, 90};
                    case field_kind::button: return grid_size{30 + 3 * f.chars, 26};
                    case field_kind::check: return grid_size{150, 18};
                }
                return grid_size{};
            },
            [](int pixels) { return pixels; });
        const grid_placement placed = lay_out(g, {});
        const auto at = [&](field_id id) { return placed.fields[index_of(id)]; };
        const auto right_of = [&](field_id id) { return at(id).x + at(id).width; };
        SCOPED_TRACE("log " + std::to_string(log_width) + " px wide");
        for (const field_id id : {field_id::file_label, field_id::path, field_id::photos, field_id::mend,
                                  field_id::offset_label, field_id::duplicate, field_id::log})
            EXPECT_EQ(at(id).x, 10) << static_cast<int>(id);
        EXPECT_EQ(right_of(field_id::choose), right_of(field_id::log));
        EXPECT_EQ(right_of(field_id::choose_photos), right_of(field_id::log));
        EXPECT_EQ(placed.minimum.width - right_of(field_id::log), 10);
        EXPECT_EQ(at(field_id::offset).x, at(field_id::offset2).x);
    }
}

// An entry is as wide as its size in characters, whatever the window's
// size or scale: a grey hint longer than that is cut off where the operator
// reads it. In a fixed-pitch font every character is as wide as the '0' the
// width is counted in, so the count is the check.
TEST(window_fields, a_grey_hint_fits_its_entry) {
    for (const window_field& f : window_fields) {
        if (f.hint.empty()) continue;
        SCOPED_TRACE(std::string(f.hint));
        EXPECT_EQ(f.kind, field_kind::entry);
        EXPECT_EQ(f.font.family, font_family::fixed);  // else no count of characters tells its width
        EXPECT_LE(f.hint.size(), static_cast<std::size_t>(f.chars));
    }
}

}  // namespace
}  // namespace rnxmark