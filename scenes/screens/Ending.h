#pragma once
// The ending screen (scene `scenes/Ending`): it closes a story run. The
// chapter that reached an ending names it in the payload's "ending"; the
// screen records it as reached and saves, then shows in one column on the
// left the ending's number, tag, title and closing text, a line of the
// run's statistics, the endings reached, and two buttons (a new run from
// the prologue, or back to the title); on the right of the 1280 × 720
// canvas it paints a small animated picture of the ending under a veil.
// The game is in its flat view while it is up.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Variant.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/story/text/EndingText.h"

namespace eng {
class Button;
class Canvas;
class CanvasLayer;
class Label;
}  // namespace eng

class Ending : public eng::Node, public CanvasScreen {
public:
    static constexpr const char* PATH = "scenes/Ending";
    // Above the view effect (5), below the overlay (20).
    static constexpr int TEXT_LAYER = 10;
    // The painting lies beneath the view effect.
    static constexpr int PAINT_LAYER = 1;
    // Twelve black layers of opacity 0.02 over the painting, as one: 1 − 0.98^12.
    static constexpr float VEIL_ALPHA = 0.21528f;
    static constexpr float COLUMN_LEFT = 74.0f, COLUMN_RIGHT_GAP = 760.0f, COLUMN_MIN_W = 560.0f;
    static constexpr float COLUMN_TOP = 50.0f, COLUMN_BOTTOM_GAP = 44.0f;

    Ending();
    void ready() override;
    void process(double dt) override;
    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;

    // The payload's ending, "dark" when it names none of the four.
    static std::string _resolve_id(const eng::Dict& payload);
    static const ending_text::EndingRow& row(const std::string& id);
    // The closing text: the gate's own where the run came through the exit
    // gate (its flag "gate_done") and the row has one, else the row's body.
    static const char* body_of(const ending_text::EndingRow& r, bool after_gate);
    // "mm:ss" of the whole seconds; minutes are never carried into hours.
    static std::string _time_string(double seconds);
    // The three true fragments held (guilt does not count).
    static int _count_fragments(const eng::Dict& fragments);
    static std::string stats_line(int rules_held, int rules_total, int fragments, double play_seconds);
    // "✓ " or "· " before each short name, in the display order.
    static std::string endings_line(const eng::Dict& endings);

    // "再玩一次": a new run from the prologue; the login state stays as it is.
    void _restart();
    // "回到标题": saved once more as finished, then the title.
    void _title();

    const std::string& ending_id() const { return _id; }
    double t = 0.0;

    eng::CanvasLayer* layer = nullptr;
    eng::Label* num_label = nullptr;
    eng::Label* tag_label = nullptr;
    eng::Label* title_label = nullptr;
    eng::Label* body_label = nullptr;
    eng::Label* stats_label = nullptr;
    eng::Label* endings_label = nullptr;
    eng::Button* restart_button = nullptr;
    eng::Button* title_button = nullptr;

private:
    void _build_text();
    void _draw_sky(eng::Canvas& c, eng::Color top, eng::Color bottom) const;
    void _draw_dark(eng::Canvas& c) const;
    void _draw_sacrifice(eng::Canvas& c) const;
    void _draw_hidden(eng::Canvas& c) const;
    void _draw_bad(eng::Canvas& c) const;
    static void _draw_walker(eng::Canvas& c, glm::vec2 pos, float scale, eng::Color clothes, eng::Color skin);

    std::string _id = "dark";
    // A way on was taken: a second press (of either button) while the scene
    // changes would wipe or rewrite the save under the run just started.
    bool _leaving = false;
};
