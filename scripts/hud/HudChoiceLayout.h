#pragma once
// How a choice's buttons fit the overlay: one column while it fits the
// height, else side-by-side columns (as many as the width takes), and only
// when even those run out of height a window of rows that scrolls. And how
// the arrow keys walk the buttons laid out so. Pure arithmetic on sizes in
// the overlay's layout space, so it is tested without a window.
#include <vector>

#include <glm/vec2.hpp>

class HudChoiceLayout {
public:
    static constexpr float BUTTON_H = 52.0f;         // the least a button stands (its text may need more)
    static constexpr float GAP = 12.0f;              // between buttons, both ways
    static constexpr float ONE_COLUMN_W = 560.0f;    // the usual single column
    static constexpr float MIN_COLUMN_W = 240.0f;
    static constexpr float BUTTON_PAD = 56.0f;       // a button's text to its frame, both sides
    static constexpr float SCREEN_MARGIN = 24.0f;    // the panel keeps this clear of every edge
    static constexpr float PANEL_PAD = 24.0f;        // the panel's own margin
    static constexpr float PROMPT_GAP = 28.0f;       // below the prompt, above the buttons (gap, spacer, gap)

    struct Fit {
        int columns = 1;
        int rows = 0;          // rows of buttons
        int rows_shown = 0;    // rows in view at once (rows when nothing scrolls)
        bool scrolls = false;
        float column_w = ONE_COLUMN_W;
        float width = ONE_COLUMN_W;  // the panel's inner width
        float buttons_h = 0.0f;      // the height the buttons take on screen
    };

    // `count` buttons `button_h` high whose widest text is `widest_text`
    // wide, under a prompt `prompt_h` high, on an overlay of `screen`
    // (layout space).
    static Fit fit(int count, float widest_text, float prompt_h, glm::vec2 screen, float button_h = BUTTON_H);

    // The button the arrow keys move to from `from` (-1: none chosen yet) by
    // (dx, dy) on a grid of `columns` filled row by row, skipping the buttons
    // that are not `enabled`; `from` itself when there is none that way.
    // From none, a step down or right takes the first enabled button and a
    // step up or left the last.
    static int step(int from, int dx, int dy, int columns, const std::vector<bool>& enabled);
};
