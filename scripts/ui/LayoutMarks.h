#pragma once

// What a control tells the layout check about itself, and the thresholds both
// sides read. It sits low so that the HUD and the screens can mark their
// controls without knowing the developer check that reads the marks.
struct LayoutMarks {
    // A fill of this share of the screen or more is a backdrop; from this
    // opacity up it hides what lies under it.
    static constexpr float BACKDROP_SHARE = 0.5f;
    static constexpr float COVER_ALPHA = 0.6f;
    // Node metadata the check reads. A panel opened over the page on purpose
    // (a drop-down menu) is `POPUP`: while it is open what it lies on is not
    // read, as under a dim. A passing notice (the toasts) is `NOTICE`: it is
    // held to the interface, not to the world's words the view moves past.
    static constexpr const char* POPUP = "layout_popup";
    static constexpr const char* NOTICE = "layout_notice";
    // Part of a picture a passing notice must leave in view (the lobby
    // figure's face): an empty control laid over it carries this mark.
    static constexpr const char* KEEP_CLEAR = "layout_keep_clear";
};
