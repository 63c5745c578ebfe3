/*
 * Stands between a login attempt and the title's login chain until consent is given. The consent
 * lives in the title's `_agreed`, which the login page also reads and flips. Each of the three
 * answers hides the gate first and then hands over to the status line, the login or the agreement
 * panel.
 */
#include "scenes/screens/title/TitleConsentGate.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleLoginPage.h"
#include "scripts/ui/UIStyle.h"

TitleConsentGate::TitleConsentGate(Title& title) : eng::Control("ConsentGate"), _title(title) {
    TitleKit::full_layer(this);
    TitleKit::cover(this, TitleKit::COVER.with_alpha(0.82f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 26, 520.0f, 14);
    TitleKit::text(col, "你还没有同意《用户协议与隐私政策》", 24, UIStyle::PAPER, true, true);
    TitleKit::text(col, "同意后才能使用 TapTap 登录、实名认证与云存档。", 19, UIStyle::PAPER_DIM, true, true);
    auto* row = TitleKit::centered_row(col, 16);
    _refuse_btn = TitleKit::button(row, "拒绝", 22, UIStyle::PAPER_DIM, [this] { refuse(); }, this);
    _agree_btn = TitleKit::button(row, "同意", 22, UIStyle::BLOOD, [this] { agree(); }, this);
    for (eng::Button* b : {_refuse_btn, _agree_btn}) b->set_custom_minimum_size({150.0f, 50.0f});
    _read_btn = TitleKit::button(col, "先阅读协议", 20, UIStyle::CYAN_DIM, [this] { read_first(); }, this);
}

void TitleConsentGate::open() {
    _title._bring_to_front(this);
    show();
}

void TitleConsentGate::refuse() {
    hide();
    // A launch that asked for the login stays recorded.
    _title.set_status(REFUSED_TEXT);
}

// The flag is set before the page's tick is redrawn and before the login starts, since
// `_refresh_consent` reads it.
void TitleConsentGate::agree() {
    hide();
    _title._agreed = true;
    if (_title._main_box) _title._main_box->_refresh_consent();
    _title._start_login();
}

// Reading doesn't count as agreeing: `_agreed` keeps its value and no login starts from here.
void TitleConsentGate::read_first() {
    hide();
    if (_title._agreement) _title._agreement->open();
}
