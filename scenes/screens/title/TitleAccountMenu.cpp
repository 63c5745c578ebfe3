/*
 * Builds the account drop-down once, hidden, and afterwards only changes its texts and button
 * states. `refresh` writes the login and save state it is handed and leaves visibility alone, so
 * an open menu can be updated in place. The three buttons hide the menu before passing control on:
 * to the agreement panel, to the title's save clearing, or through `logout` to the store account
 * and back to the login page.
 */
#include "scenes/screens/title/TitleAccountMenu.h"

#include "engine/core/Format.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/dev/LayoutCheck.h"
#include "scripts/online/TapTap.h"
#include "scripts/ui/UIStyle.h"

TitleAccountMenu::TitleAccountMenu(Title& title) : eng::Control("AccountMenu"), _title(title) {
    // Just under the profile header at the top left.
    set_anchors_and_offsets_preset(eng::LayoutPreset::TopLeft);
    set_position({24.0f, 112.0f});
    hide();
    mouse_filter = eng::MouseFilter::Ignore;
    eng::PanelContainer* panel = add_child(UIStyle::panel(eng::Color(0.035f, 0.04f, 0.05f, 0.98f), UIStyle::GOLD.darkened(0.45f), 16));
    panel->set_name("Panel");
    // A drop-down over the side menu: while it is open the menu waits under it.
    panel->set_meta(LayoutCheck::POPUP, true);
    auto* col = panel->make_child<eng::VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 8);
    col->set_custom_minimum_size({330.0f, 0.0f});
    // These two texts are placeholders for a logged-out player. `refresh` replaces both, so the
    // label pointers must be set before it runs.
    _account_name = TitleKit::text(col, "未登录", 22, UIStyle::PAPER, false);
    _account_meta = TitleKit::text(col, "", 17, UIStyle::PAPER_DIM, false, true);
    col->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));
    _agreement_btn = TitleKit::button(col, "用户协议与隐私政策", 19, UIStyle::CYAN_DIM,
                                      [this] {
                                          // Hiding comes first so that the drop-down is already
                                          // gone when the agreement is raised and shown.
                                          hide();
                                          if (_title._agreement) _title._agreement->open();
                                      },
                                      this);
    _clear_btn = TitleKit::button(col, "清空存档", 19, UIStyle::PAPER_DIM,
                                  [this] {
                                      hide();
                                      _title._on_clear_save();
                                  },
                                  this);
    _account_logout_btn = TitleKit::button(col, "退出登录", 19, UIStyle::BLOOD, [this] { logout(); }, this);
}

// The account texts need both the flag and a `TapTap` object. If either is absent the logged-out
// texts are used, while the buttons follow the two flags alone.
void TitleAccountMenu::refresh(bool logged_in, bool continuable) {
    const TapTap* tap = TapTap::get();
    if (logged_in && tap) {
        _account_name->set_text(eng::format("TapTap｜%s", tap->nickname));
        _account_meta->set_text(eng::format("UID %s\n实名认证：%s · 防沉迷通过\n云存档：自动同步", tap->user_id,
                                            tap->is_adult ? "成年" : "未成年"));
    } else {
        _account_name->set_text("未登录");
        _account_meta->set_text("登录后可云存档、实名认证。");
    }
    _account_logout_btn->show();
    // The button stays visible and is only disabled, so the column keeps the same entries in every
    // state. For example, logged out with a save to continue, this one is disabled and the clear
    // button enabled.
    _account_logout_btn->set_disabled(!logged_in);
    _clear_btn->show();
    _clear_btn->set_disabled(!continuable);
}

// Only the store call depends on the `TapTap` object. The page switch and the status line run
// without it too, so the player always ends on the login page with the logged-out message.
void TitleAccountMenu::logout() {
    hide();
    if (TapTap* tap = TapTap::get()) tap->logout();
    _title._show_page("login");
    _title.set_status(LOGGED_OUT_TEXT);
}
