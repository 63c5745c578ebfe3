#pragma once
// What the overlay draws: the control tree of the frame, built once when the
// overlay is ready, and brought up to date from the pieces' state each
// frame. Headless runs build it too; nothing here needs a GL context.
class HUD;

class HudView {
public:
    explicit HudView(HUD& hud) : _hud(hud) {}
    void build();
    void update(double dt);
    void toast_added();
    // Whether the look layer is a control of its own (else the frame feeds
    // it from the pointer events no control took).
    bool has_look_layer() const { return false; }

private:
    HUD& _hud;
};
