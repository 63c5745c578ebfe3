#include "scripts/hud/HudChoiceLayout.h"

#include <algorithm>
#include <cmath>

HudChoiceLayout::Fit HudChoiceLayout::fit(int count, float widest_text, float prompt_h, glm::vec2 screen,
                                           float button_h) {
    Fit f;
    const int n = std::max(0, count);
    const float row_h = std::max(BUTTON_H, button_h) + GAP;
    // Height and width the buttons may take inside the panel.
    const float room_h = screen.y - 2.0f * (SCREEN_MARGIN + PANEL_PAD) - prompt_h - PROMPT_GAP;
    const float room_w = screen.x - 2.0f * (SCREEN_MARGIN + PANEL_PAD);
    const int rows_fit = std::max(1, int(std::floor((room_h + GAP) / row_h)));
    const float column_w = std::max(MIN_COLUMN_W, widest_text + BUTTON_PAD);
    const int columns_fit = std::max(1, int(std::floor((room_w + GAP) / (column_w + GAP))));

    if (n <= rows_fit || columns_fit == 1) {
        f.columns = 1;
        f.column_w = std::min(std::max(ONE_COLUMN_W, column_w), room_w);
    } else {
        f.columns = std::min(columns_fit, (n + rows_fit - 1) / rows_fit);
        f.column_w = column_w;
    }
    f.rows = (n + f.columns - 1) / f.columns;
    f.scrolls = f.rows > rows_fit;
    f.rows_shown = f.scrolls ? rows_fit : f.rows;
    f.width = f.columns == 1 ? f.column_w : float(f.columns) * column_w + float(f.columns - 1) * GAP;
    f.buttons_h = f.rows_shown > 0 ? float(f.rows_shown) * row_h - GAP : 0.0f;
    return f;
}

int HudChoiceLayout::step(int from, int dx, int dy, int columns, const std::vector<bool>& enabled) {
    const int n = int(enabled.size());
    const int cols = std::max(1, columns);
    auto ok = [&](int i) { return i >= 0 && i < n && enabled[size_t(i)]; };
    if (from < 0 || from >= n) {
        if (dx > 0 || dy > 0) {
            for (int i = 0; i < n; ++i)
                if (ok(i)) return i;
        } else {
            for (int i = n - 1; i >= 0; --i)
                if (ok(i)) return i;
        }
        return -1;
    }
    if (dy != 0) {
        // Straight up or down the column, over the disabled ones.
        for (int i = from + dy * cols; i >= 0 && i < n; i += dy * cols)
            if (ok(i)) return i;
        // The last row may be short: down from above its end lands on its last button.
        if (dy > 0) {
            const int last_row_start = ((n - 1) / cols) * cols;
            if (from < last_row_start)
                for (int i = n - 1; i >= last_row_start; --i)
                    if (ok(i)) return i;
        }
        return from;
    }
    if (dx != 0) {
        // Along the row, then on into the next (or back into the one before).
        for (int i = from + dx; i >= 0 && i < n; i += dx)
            if (ok(i)) return i;
    }
    return from;
}
