/*
 * Computes column widths and row heights from the fields' padded sizes, takes their sums as the
 * minimum, gives the spare room to the stretch row and column, and then places each field in its
 * cell. The minimum must be read before the spare room is added, or it would grow with the area.
 * Rows and columns count from 0, as they index the vectors.
 */
#include "grid_layout.h"

#include <algorithm>
#include <numeric>

namespace rnxmark {
namespace {

int sum(const std::vector<int>& sizes, int first, int count) {
    return std::accumulate(sizes.begin() + first, sizes.begin() + first + count, 0);
}

}  // namespace

grid_placement lay_out(const grid& g, grid_size area) {
    // Counts the stretch row and column even when no cell is in them, so the indexing below stays
    // in range.
    int rows = g.stretch_row + 1;
    int columns = g.stretch_column + 1;
    for (const grid_cell& c : g.cells) {
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + c.column_span);
    }
    std::vector<int> heights(static_cast<std::size_t>(rows), 0);
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);

    for (const grid_cell& c : g.cells) {
        auto& height = heights[static_cast<std::size_t>(c.row)];
        height = std::max(height, c.size.height + 2 * c.pad_y);
    }
    // Narrow spans first, so that a wide one only adds what they leave over.
    std::vector<const grid_cell*> by_span;
    for (const grid_cell& c : g.cells) by_span.push_back(&c);
    std::stable_sort(by_span.begin(), by_span.end(),
                     [](const grid_cell* a, const grid_cell* b) { return a->column_span < b->column_span; });
    for (const grid_cell* c : by_span) {
        const int wanted = c->size.width + 2 * c->pad_x;
        const int have = sum(widths, c->column, c->column_span);
        if (wanted <= have) continue;
        const int last = c->column + c->column_span - 1;
        const bool stretch_inside = c->column <= g.stretch_column && g.stretch_column <= last;
        // Columns of 50 and 60 under a two-column field wanting 150 lack 40: the stretch column
        // takes it if spanned, otherwise the last one.
        widths[static_cast<std::size_t>(stretch_inside ? g.stretch_column : last)] += wanted - have;
    }

    grid_placement placed;
    // The bottom margin belongs to no row, so it stays free below the last one.
    placed.minimum = {sum(widths, 0, columns), sum(heights, 0, rows) + g.margin_bottom};
    widths[static_cast<std::size_t>(g.stretch_column)] += std::max(0, area.width - placed.minimum.width);
    heights[static_cast<std::size_t>(g.stretch_row)] += std::max(0, area.height - placed.minimum.height);

    for (const grid_cell& c : g.cells) {
        const int cell_x = sum(widths, 0, c.column);
        const int cell_y = sum(heights, 0, c.row);
        const int cell_width = sum(widths, c.column, c.column_span) - 2 * c.pad_x;
        const int cell_height = heights[static_cast<std::size_t>(c.row)] - 2 * c.pad_y;
        grid_rect r{cell_x + c.pad_x, cell_y + c.pad_y, c.size.width, c.size.height};
        // A west field keeps its own size: 20 high in a cell of 30, it is moved down by 5.
        if (c.stick != grid_stick::west) r.width = cell_width;
        if (c.stick == grid_stick::fill_both)
            r.height = cell_height;
        else
            r.y += (cell_height - r.height) / 2;
        placed.fields.push_back(r);
    }
    return placed;
}

}  // namespace rnxmark
