/*
 * Asks one question at a time and holds the action that belongs to it. `ask` replaces both the
 * text and the action, so a second call before an answer drops the first question. "取消" just hides
 * the dialog; "确定" hides it and then runs the action.
 */
#include "scenes/screens/title/TitleConfirm.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/ui/UIStyle.h"

TitleConfirm::TitleConfirm(Title& title) : eng::Control("Confirm"), _title(title) {
    TitleKit::full_layer(this);
    TitleKit::cover(this, TitleKit::COVER.with_alpha(0.86f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 28, 480.0f, 20);
    _confirm_label = TitleKit::text(col, "", 24, UIStyle::PAPER, true, true);
    auto* row = TitleKit::centered_row(col, 18);
    _cancel_btn = TitleKit::button(row, "取消", 22, UIStyle::PAPER_DIM, [this] { cancel(); }, this);
    _ok_btn = TitleKit::button(row, "确定", 22, UIStyle::BLOOD, [this] { confirm(); }, this);
    for (eng::Button* b : {_cancel_btn, _ok_btn}) b->set_custom_minimum_size({150.0f, 50.0f});
}

void TitleConfirm::ask(const std::string& text, std::function<void()> action) {
    _confirm_label->set_text(text);
    _confirm_cb = std::move(action);
    _title._bring_to_front(this);
    show();
}

void TitleConfirm::cancel() { hide(); }

// Hiding comes first: if the action calls `ask` again, the dialog must end up visible, and a later
// `hide()` would close the new question. An empty action is skipped.
void TitleConfirm::confirm() {
    hide();
    // The action may open this dialog again with a new question: run a copy.
    if (std::function<void()> act = _confirm_cb) act();
}
