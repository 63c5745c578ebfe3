#pragma once
// The two question panels of the overlay's modal slot: the choice (a
// column of buttons, the index pressed comes back) and the one-line text
// prompt. Both suspend their caller until answered; a panel that leaves the
// slot by anything but its own buttons (the pause key, a later panel, the
// level being unbound or freed) answers with the cancelled value, -1 or "".
//
// A choice fits the overlay at every window size: a list too tall for one
// column stands in several side by side (HudChoiceLayout), and one too long
// even for those scrolls by the wheel and by dragging. The arrow keys walk
// the buttons (the one picked framed in gold and kept in view), and Enter
// or Space presses it.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scripts/hud/HudChoiceLayout.h"

namespace eng {
class Button;
class Control;
class Label;
class LineEdit;
class ScrollContainer;
class StyleBox;
struct InputEvent;
}  // namespace eng

class HUD;

class HudChoice {
public:
    static constexpr const char* BACK_TEXT = "（返回）";
    static constexpr const char* CANCEL_TEXT = "取消";
    static constexpr const char* CONFIRM_TEXT = "确定";
    // Developer switches: a set auto choice is pressed this long after the
    // panel opens; with dev_auto_any the first enabled button is.
    static constexpr double AUTO_CHOICE_DELAY = 0.6;
    static constexpr double AUTO_ANY_DELAY = 0.35;

    explicit HudChoice(HUD& hud);
    ~HudChoice();

    // `options`: texts, or records with text, disabled and color.
    eng::Task<int> choose(std::string prompt, eng::Array options, bool cancelable);
    // `secret` shows what is typed as dots (room passwords).
    eng::Task<std::string> prompt(std::string text, std::string placeholder, int max_len, bool secret);

    // Every button of a choice panel ends through this: closes the slot and
    // emits `choice_made(index)`.
    void close_modal_and_emit_choice(int index);
    // The prompt's "确定" (and Enter in its field) with the field's text, or "取消" with "".
    void finish_prompt(const std::string& value);
    // The bound level is leaving the overlay: a question it is waiting on
    // resumes at the end of the frame, if the level is still in the tree then.
    void level_leaving();

    // --- the open panel (tests and developer tools) ----------------------------------
    // The choice's buttons in panel order (options, then "（返回）"); empty when none is open.
    std::vector<eng::Button*> buttons() const;
    eng::LineEdit* field() const;
    eng::Label* question() const;
    bool choice_open() const;
    bool prompt_open() const;
    // The button the arrow keys picked (-1: none yet), and the scrolling
    // window of a list too long for its columns (null when it fits).
    int selected() const;
    eng::ScrollContainer* scroll() const;
    // A key for the open choice: the arrows pick, Enter and Space press.
    bool key_input(const eng::InputEvent& ev);
    // How a choice of these options lays out on an overlay of `screen`.
    static HudChoiceLayout::Fit fit_of(const std::string& prompt, const eng::Array& options, bool cancelable,
                                       glm::vec2 screen);

private:
    struct Pending;
    struct Guard;
    static eng::Task<int> _choose(eng::Node* owner, eng::Weak<HUD> hud, std::shared_ptr<Pending> p);
    static eng::Task<std::string> _prompt(eng::Node* owner, eng::Weak<HUD> hud, std::shared_ptr<Pending> p);
    void open_choice(const std::shared_ptr<Pending>& p);
    void open_prompt(const std::shared_ptr<Pending>& p);
    void resolve(const std::shared_ptr<Pending>& p, int index, const std::string& text);
    // A full-screen centring holder in the modal slot with a framed column.
    eng::Control* panel_column(int token, float width);
    eng::Control* open_question(const std::shared_ptr<Pending>& p, float width);
    void auto_answer(int token, double delay, int index);
    std::vector<bool> enabled_flags() const;
    void select(int index);
    void drag_over(eng::Button& b, const eng::InputEvent& ev);

    HUD& _hud;
    std::shared_ptr<Pending> _pending;
    std::vector<eng::Weak<eng::Button>> _buttons;
    eng::Weak<eng::LineEdit> _field;
    eng::Weak<eng::Label> _question;
    eng::Weak<eng::Control> _holder;
    eng::Weak<eng::ScrollContainer> _scroll;
    int _selected = -1;
    std::shared_ptr<eng::StyleBox> _selected_look;  // the picked button's own look, to give back
    int _columns = 1;
    int _drag_pointer = -2;  // -1: the mouse; -2: none
    float _drag_moved = 0.0f;
    bool _dragging = false;
};
