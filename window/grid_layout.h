// A grid of rows and columns for a toolkit that has no layout of its own
// (Win32): a column is as wide as its widest field, a field spanning columns
// widens the last of them when they are too narrow, rows and columns that
// hold nothing take no room, and the room beyond what the fields ask for
// goes to one column and one row.
#pragma once

#include <vector>

namespace rnxmark {

struct grid_size {
    int width = 0;
    int height = 0;
    friend bool operator==(const grid_size&, const grid_size&) = default;
};

struct grid_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const grid_rect&, const grid_rect&) = default;
};

enum class grid_stick {
    west,       // its own size, at the left edge, centred vertically
    fill_x,     // the cell's width, its own height, centred vertically
    fill_both,  // the whole cell
};

struct grid_cell {
    int row = 0;
    int column = 0;
    int column_span = 1;
    grid_size size;    // what the field asks for
    int pad_x = 0;     // outside the field, on each side
    int pad_y = 0;
    grid_stick stick = grid_stick::west;
};

struct grid {
    std::vector<grid_cell> cells;
    int stretch_row = 0;     // takes the extra height
    int stretch_column = 0;  // takes the extra width
    int margin_bottom = 0;   // below the last row
};

struct grid_placement {
    std::vector<grid_rect> fields;  // in the order of grid::cells
    grid_size minimum;              // the smallest area that shows every field whole
};

// Lays the fields out in an area of the given size (never smaller than the
// minimum: a smaller area clips the fields at its right and bottom).
grid_placement lay_out(const grid& g, grid_size area);

}  // namespace rnxmark
