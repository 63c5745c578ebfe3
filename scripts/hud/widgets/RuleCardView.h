#pragma once
// One rule card as the player holds it: a framed paper card with its tag,
// title, a body that turns over with a short squeeze, a status line, the
// rubbing stamp and a hint. The back is written mirrored until it has been
// read in a mirror (`unmirror`); turning back to the front forgets that.
//
// Only the body turns: the frame around it narrows to 4 % of its width in
// 0.13 s, the side changes, and it widens again in 0.13 s; `flip_finished`
// follows. A flip asked for while a turn runs, or of a card not set up, is
// ignored.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"

#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/ui/PanelContainer.h"

namespace eng {
class Label;
class Tween;
}
struct RuleCard;

class RuleCardView : public eng::PanelContainer {
public:
    static constexpr double HALF_TURN = 0.13;
    static constexpr float SQUEEZE = 0.04f;
    static constexpr const char* MARK_TEXT = "砂潮边境 · 规则残片";
    // The card's paper, which every line on it is inked to read against.
    static constexpr eng::Color CARD_PAPER{0.87f, 0.82f, 0.71f, 1.0f};

    RuleCardView();

    // Shows the card's front. Keys read: tag, title, front, back, hint (each
    // with its default when missing or empty).
    void setup(const eng::Dict& r, bool can_flip = true);
    void flip();
    void unmirror();
    void process(double dt) override;

    // The five keys of a collected card.
    static eng::Dict record_of(const RuleCard& card);
    // "拓·%02d" from the milliseconds since start-up: a number from 00 to 98
    // that moves on about once a second.
    static std::string stamp_text(int64_t ms);

    eng::Dict rule;
    bool is_back = false;
    bool is_unmirrored = false;
    bool allow_flip = true;
    bool animating() const { return _animating; }
    bool is_set_up() const { return !rule.empty(); }
    // The back is shown and still reads mirrored.
    bool shows_mirrored_back() const { return is_back && !is_unmirrored; }

    eng::Signal<> flip_finished;

    // --- the parts (tests read what they show) ---------------------------------------
    eng::Label* tag_label() const { return _tag; }
    eng::Label* title_label() const { return _title; }
    eng::Label* body_label() const { return _body; }
    eng::Label* status_label() const { return _status; }
    eng::Label* stamp_label() const { return _stamp; }
    eng::Label* hint_label() const { return _hint; }
    eng::Control* turning_frame() const { return _frame; }

private:
    void render();
    void keep_pivots();

    bool _animating = false;
    std::shared_ptr<eng::Tween> _turn;  // the running turn, if any
    eng::Label* _tag = nullptr;
    eng::Label* _title = nullptr;
    eng::Control* _frame = nullptr;
    eng::Label* _body = nullptr;
    eng::Label* _status = nullptr;
    eng::Label* _stamp = nullptr;
    eng::Label* _hint = nullptr;
};
