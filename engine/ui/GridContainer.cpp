/*
 * Places children row by row into cells and reports how much room they need. The minimum size and
 * the sorting pass both number the children in laid_children() order, so they agree on which child
 * sits in which cell. Sorting measures the tracks, takes fixed tracks and gaps off the size,
 * settles which tracks can expand, shares the rest in whole pixels and then places each child.
 */
#include "engine/ui/GridContainer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace eng {

// At least one column is kept here and in set_columns(), because the layout divides by _columns.
GridContainer::GridContainer(int columns, std::string name) : Container(std::move(name)), _columns(std::max(1, columns)) {}

void GridContainer::set_columns(int c) {
    _columns = std::max(1, c);
    queue_layout();
}

glm::vec2 GridContainer::get_minimum_size() const {
    std::map<int, int> col_minw, row_minh;
    const int hsep = get_theme_constant("h_separation"), vsep = get_theme_constant("v_separation");
    int i = 0, max_row = 0, max_col = 0;
    for (Control* c : laid_children()) {
        const int row = i / _columns, col = i % _columns;
        ++i;
        const glm::vec2 m = c->combined_minimum_size();
        // A new map entry starts at 0, so a column's width cannot go negative. Fractions round up:
        // a child 20.3 wide needs 21.
        col_minw[col] = std::max(col_minw[col], int(std::ceil(m.x)));
        row_minh[row] = std::max(row_minh[row], int(std::ceil(m.y)));
        max_col = std::max(max_col, col + 1);
        max_row = std::max(max_row, row + 1);
    }
    glm::vec2 ms(0.0f);
    for (auto& [k, v] : col_minw) ms.x += float(v);
    for (auto& [k, v] : row_minh) ms.y += float(v);
    ms.x += float(hsep * std::max(max_col - 1, 0));
    ms.y += float(vsep * std::max(max_row - 1, 0));
    return ms;
}

void GridContainer::_sort_children() {
    const std::vector<Control*> kids = laid_children();
    if (kids.empty()) return;
    const int hsep = get_theme_constant("h_separation"), vsep = get_theme_constant("v_separation");
    std::map<int, int> col_minw, row_minh;
    std::set<int> col_exp, row_exp;
    int max_col = std::min(int(kids.size()), _columns);
    // Rounds up so that a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 =
    // 3 rows.
    int max_row = (int(kids.size()) + _columns - 1) / _columns;
    for (size_t i = 0; i < kids.size(); ++i) {
        const int row = int(i) / _columns, col = int(i) % _columns;
        const glm::vec2 m = kids[i]->combined_minimum_size();
        col_minw[col] = std::max(col_minw[col], int(std::ceil(m.x)));
        row_minh[row] = std::max(row_minh[row], int(std::ceil(m.y)));
        if (kids[i]->size_flags_horizontal() & size_flags::EXPAND) col_exp.insert(col);
        if (kids[i]->size_flags_vertical() & size_flags::EXPAND) row_exp.insert(row);
    }
    const glm::vec2 sz = size();
    int rem_w = int(sz.x), rem_h = int(sz.y);
    // Only fixed columns come off here. Expanding ones leave their minimum in the pool until
    // settle() drops them.
    for (auto& [k, v] : col_minw)
        if (!col_exp.count(k)) rem_w -= v;
    for (auto& [k, v] : row_minh)
        if (!row_exp.count(k)) rem_h -= v;
    rem_w -= hsep * std::max(max_col - 1, 0);
    rem_h -= vsep * std::max(max_row - 1, 0);

    // An expanding column whose minimum exceeds its share stops expanding;
    // the widest such goes first, then the rest share again.
    auto settle = [](std::set<int>& exp, std::map<int, int>& mins, int& rem) {
        bool fits = false;
        while (!fits && !exp.empty()) {
            fits = true;
            int widest = *exp.begin();
            for (int e : exp) {
                if (mins[e] > mins[widest]) widest = e;
                if (fits && rem / int(exp.size()) < mins[e]) fits = false;
            }
            // With 200 pixels for minimums of 150 and 20, the share of 100 is below 150, so that
            // track leaves with its 150 and the other expands to the remaining 50.
            if (!fits) {
                exp.erase(widest);
                rem -= mins[widest];
            }
        }
    };
    settle(col_exp, col_minw, rem_w);
    settle(row_exp, row_minh, rem_h);

    int col_expand = 0, col_rem_px = 0, row_expand = 0, row_rem_px = 0;
    if (!col_exp.empty()) {
        col_expand = rem_w / int(col_exp.size());
        col_rem_px = rem_w - int(col_exp.size()) * col_expand;
    }
    if (!row_exp.empty()) {
        row_expand = rem_h / int(row_exp.size());
        row_rem_px = rem_h - int(row_exp.size()) * row_expand;
    }
    // The leftover pixels go one each to the first expanding columns and rows.
    int col_px_index = 0, row_px_index = 0;
    for (int i = 0; i < max_col && col_rem_px > 0; ++i)
        if (col_exp.count(i)) {
            // Ends one past the last column given an extra pixel. 100 pixels over expanding
            // columns 0 to 2 give 33 each and 1 left, so the index is 1 and column 0 gets 34.
            col_px_index = i + 1;
            --col_rem_px;
        }
    for (int i = 0; i < max_row && row_rem_px > 0; ++i)
        if (row_exp.count(i)) {
            row_px_index = i + 1;
            --row_rem_px;
        }

    int col_ofs = 0, row_ofs = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        const int row = int(i) / _columns, col = int(i) % _columns;
        if (col == 0) {
            col_ofs = 0;
            if (row > 0) {
                // Must add up to the same height, extra pixel included, that h gets below, or rows
                // would overlap or drift apart.
                row_ofs += (row_exp.count(row - 1) ? row_expand : row_minh[row - 1]) + vsep;
                if (row_exp.count(row - 1) && row - 1 < row_px_index) row_ofs += 1;
            }
        }
        int w = col_exp.count(col) ? col_expand : col_minw[col];
        int h = row_exp.count(row) ? row_expand : row_minh[row];
        if (col_exp.count(col) && col < col_px_index) ++w;
        if (row_exp.count(row) && row < row_px_index) ++h;
        fit_child_in_rect(kids[i], Rect2(float(col_ofs), float(row_ofs), float(w), float(h)));
        col_ofs += w + hsep;
    }
}

}  // namespace eng
