/*
 * Derives layout data from the window_fields table: its distinct starting columns, and a grid
 * whose cells keep the table's order, so that index_of also gives a field's cell.
 */
#include "window_fields.h"

#include <algorithm>

namespace rnxmark {

std::vector<int> columns_where_fields_start() {
    std::vector<int> columns;
    for (const window_field& f : window_fields) columns.push_back(f.column);
    // unique drops only neighbouring repeats, so the sort comes first; the table gives 1, 4, 6,
    // 10, 11.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

grid grid_of_fields(const std::function<grid_size(const window_field&)>& size_of,
                    const std::function<int(int)>& scaled) {
    grid g;
    g.stretch_row = stretch_row;
    g.stretch_column = stretch_column;
    g.margin_bottom = scaled(bottom_margin);
    for (const window_field& f : window_fields)
        g.cells.push_back({f.row, f.column, f.span, size_of(f), scaled(f.pad_x), scaled(f.pad_y), f.stick});
    return g;
}

}  // namespace rnxmark
