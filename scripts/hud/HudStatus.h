#pragma once
// The overlay's lines and small status controls: the prompt line with its
// view button (what the player may look at or talk to), the hint line above
// it, the mirror button of the 2D view, the clock line with its time of day
// and the row of the four fragments.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"

namespace eng {
class Button;
class Control;
class Label;
}  // namespace eng

class HUD;
class HudView;
class PixelIcon;

class HudStatus {
public:
    static constexpr int PROMPT_SIZE = 24;
    static constexpr int PROMPT_MIN_SIZE = 20;
    static constexpr float PROMPT_CLEARANCE = 16.0f;      // kept between the row and the thing it names
    static constexpr float PROMPT_CROSSHAIR_GAP = 40.0f;  // a lifted row stays this far under the middle
    static constexpr float PROMPT_GAP = 14.0f;
    static constexpr float PROMPT_BOTTOM = 196.0f;  // the row's middle, up from the bottom, over the vitals
    static constexpr float HINT_BOTTOM = 246.0f;
    // The prompt row and the hint line keep inside the band between the
    // stick and the right thumb's cluster.
    static constexpr float CENTRE_BAND = 440.0f;
    static constexpr float MIRROR_W = 132.0f, MIRROR_H = 48.0f;
    static constexpr float MIRROR_RIGHT = 18.0f, MIRROR_BOTTOM = 384.0f;
    // Behind the fragment row: the panel fill of the style kit.
    static constexpr eng::Color FRAGMENT_PLATE{0.055f, 0.062f, 0.078f, 0.94f};

    explicit HudStatus(HUD& hud) : _hud(hud) {}
    void build(HudView& view);

    // --- prompt and hint ----------------------------------------------------------------
    void set_prompt(const std::string& text, bool talk);
    void clear_prompt();
    // Where the thing the prompt names stands on the screen (its base and
    // the point looked at, in the overlay's layout space). Where the row
    // would cover it, the row stands above it instead, never over the
    // crosshair; `has` false puts the row back in its place.
    void set_prompt_target(bool has, glm::vec2 base, glm::vec2 top);
    // The middle of the prompt row, up from the bottom edge.
    float prompt_bottom() const { return _prompt_bottom; }
    // How often the prompt row was laid out (a repeated prompt is not).
    int prompt_layouts() const { return _prompt_layouts; }
    void set_hint(const std::string& text);
    // A sign of the world standing under the clock line fades it, so the
    // sign reads (the rectangles in the overlay's layout space).
    void keep_clock_off(const std::vector<eng::Rect2>& words);
    static constexpr float CLOCK_SHY = 0.2f;
    void set_mode_hint(const std::string& text);

    // --- mirror -----------------------------------------------------------------------------
    void set_mirror_mode_visible(bool v);
    // The view changed: the mirror view follows it (on in 2D, off in 3D).
    void follow_mode();
    void mirror_pressed();

    // --- clock and fragments ----------------------------------------------------------------
    static std::string daylight_tag(double daylight);
    void show_clock(const std::string& clock_text);
    void refresh_clock();
    void refresh_fragments();

    eng::Label* prompt_label() const { return _prompt_label; }
    eng::Button* view_button() const { return _view_button; }
    eng::Label* hint_label() const { return _hint_label; }
    eng::Button* mirror_button() const { return _mirror_button; }
    eng::Label* clock_label() const { return _clock; }
    eng::Control* fragment_row() const { return _fragments; }
    // The colour the fragment's cell shows now.
    eng::Color fragment_color(int index) const;

private:
    void layout_prompt();
    void place_hint();
    void mirror_look();

    HUD& _hud;
    eng::Label* _prompt_label = nullptr;
    eng::Button* _view_button = nullptr;
    eng::Label* _hint_label = nullptr;
    eng::Button* _mirror_button = nullptr;
    eng::Label* _clock = nullptr;
    eng::Control* _fragments = nullptr;
    PixelIcon* _icons[4] = {};
    eng::Label* _frag_labels[4] = {};
    int _prompt_layouts = 0;
    float _prompt_bottom = PROMPT_BOTTOM;
};
