/*
 * Builds the layer shown during the store login and keeps its texts current. Status texts arrive
 * on two paths, from the title through `set_texts` and from TapTap's status signal connected in
 * `ready`; both write the same label, so the latest one stands. The spinner has no clock of its
 * own and turns only as `spin` is called with a new time.
 */
#include "scenes/screens/title/TitleLoginOverlay.h"

#include <cmath>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/online/TapTap.h"
#include "scripts/ui/UIStyle.h"

TitleLoginOverlay::TitleLoginOverlay() : eng::Control("LoginOverlay") {
    TitleKit::full_layer(this);
    TitleKit::cover(this, TitleKit::COVER.with_alpha(0.92f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 28, 480.0f, 12);
    _spinner = TitleKit::text(col, SPINNER[0], 56, UIStyle::BLOOD);
    _spinner->set_name("Spinner");
    TitleKit::headline(col, "TapTap 登录", 32, UIStyle::PAPER);
    _login_status = TitleKit::text(col, "正在准备…", 22, UIStyle::PAPER_DIM, true, true);
    _login_status->set_name("LoginStatus");
    _login_sub = TitleKit::text(col, "", 18, UIStyle::PAPER_DARK, true, true);
    _login_sub->set_name("LoginSub");
}

void TitleLoginOverlay::ready() {
    // Every status of the store account, whether the overlay shows or not.
    if (TapTap* tap = TapTap::get())
        tap->status.connect(this, [this](const std::string& text) {
            if (_login_status) _login_status->set_text(text);
        });
}

void TitleLoginOverlay::set_texts(const std::string& status, const std::string& sub) {
    if (_login_status) _login_status->set_text(status);
    if (_login_sub) _login_sub->set_text(sub);
}

// Time 0.3 gives floor(2.4) = 2, the third glyph. Adding 4 before the second remainder keeps the
// index in 0 to 3 for negative times as well: -0.1 gives step -1, remainder -1 and index 3.
const char* TitleLoginOverlay::spinner_glyph(double time) {
    const long step = long(std::floor(time * 8.0));
    return SPINNER[((step % 4) + 4) % 4];
}

void TitleLoginOverlay::spin(double time) {
    if (_spinner) _spinner->set_text(spinner_glyph(time));
}
