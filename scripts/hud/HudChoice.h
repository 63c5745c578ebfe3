#pragma once
// The two question panels of the overlay's modal slot: the choice (a
// column of buttons, the index pressed comes back) and the one-line text
// prompt. Both suspend their caller until answered; a panel that leaves the
// slot by anything but its own buttons (the pause key, a later panel, the
// level being unbound or freed) answers with the cancelled value, -1 or "".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"

namespace eng {
class Button;
class Control;
class Label;
class LineEdit;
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
    eng::Control* open_question(const std::shared_ptr<Pending>& p);
    void auto_answer(int token, double delay, int index);

    HUD& _hud;
    std::shared_ptr<Pending> _pending;
    std::vector<eng::Weak<eng::Button>> _buttons;
    eng::Weak<eng::LineEdit> _field;
    eng::Weak<eng::Label> _question;
};
