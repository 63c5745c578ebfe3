/*
 * Builds the title's first page and keeps its consent row in step with the title's `_agreed`. The
 * tick and the words beside it both lead to `_toggle_consent`, which flips the flag and repaints;
 * code that sets the flag elsewhere must call `_refresh_consent` itself. The login button passes
 * its press on to the title, and the link opens the agreement panel. The logo labels are placed by
 * offsets alone, so they can be shifted again at any time through `place_logo`.
 */
#include "scenes/screens/title/TitleLoginPage.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/ui/UIStyle.h"

TitleLoginPage::TitleLoginPage(Title& title) : eng::Control("MainBox"), _title(title) {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The page spans the whole screen, so it lets the pointer through wherever it has no control
    // of its own.
    mouse_filter = eng::MouseFilter::Ignore;
    auto* center = make_child<eng::CenterContainer>("Center");
    center->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    center->mouse_filter = eng::MouseFilter::Ignore;
    auto* column = center->make_child<eng::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 6);
    column->set_custom_minimum_size({760.0f, 0.0f});
    column->mouse_filter = eng::MouseFilter::Ignore;

    TitleKit::text(column, "临 海 大 学 · 台 风 之 夜", 20, UIStyle::CYAN_DIM);
    // The logo: two labels filling a 140 px holder, the ghost behind.
    _logo = column->make_child<eng::Control>("Logo");
    // Only the height is fixed; the width of 0 leaves the holder to take the column's width.
    _logo->set_custom_minimum_size({0.0f, LOGO_HEIGHT});
    _logo->mouse_filter = eng::MouseFilter::Ignore;
    const int logo_size = UIStyle::display_size(112);
    // The ghost is added before the main label, which puts it behind.
    _title_ghost = _logo->add_child(UIStyle::display_label("砂潮边境", logo_size, GHOST));
    _title_main = _logo->add_child(UIStyle::display_label("砂潮边境", logo_size, UIStyle::PAPER));
    _title_main->add_theme_constant_override("outline_size", 12);
    _title_main->add_theme_color_override("font_outline_color", eng::Color(0, 0, 0, 1));
    for (eng::Label* l : {_title_ghost, _title_main}) {
        // Only the anchors are set here; the offsets come from `place_logo` below, which also
        // serves every later move.
        l->set_anchors_preset(eng::LayoutPreset::FullRect);
        l->horizontal_alignment = eng::HAlign::Center;
        l->vertical_alignment = eng::VAlign::Center;
        l->mouse_filter = eng::MouseFilter::Ignore;
    }
    _title_ghost->set_name("TitleGhost");
    _title_main->set_name("TitleMain");
    place_logo({4, 0}, {8, 4});
    TitleKit::text(column, "T H E   S A N D T I D E   M A R C H", 18, UIStyle::PAPER_DARK);
    TitleKit::text(column, "规则只写正面。活着的人，要会读背面。", 24, UIStyle::PAPER_DIM);
    column->add_child(UIStyle::vspace(20.0f));

    // The page box: the login page.
    auto* page = column->make_child<eng::VBoxContainer>("LoginPage");
    _login_page = page;
    page->add_theme_constant_override("separation", 14);
    page->mouse_filter = eng::MouseFilter::Ignore;
    auto* button_row = TitleKit::centered_row(page);
    _tap_btn = TitleKit::button(button_row, LOGIN_TEXT, 30, UIStyle::BLOOD, [this] { _title._on_tap_pressed(); }, this);
    _tap_btn->set_name("TapButton");
    _tap_btn->set_custom_minimum_size({340.0f, 68.0f});

    auto* consent = TitleKit::centered_row(page, 8);
    consent->set_name("Consent");
    _check_tick = consent->make_child<eng::Button>("", "CheckTick");
    _check_tick->flat = true;
    _check_tick->focus_mode = eng::FocusMode::None;
    _check_tick->set_custom_minimum_size({30.0f, 30.0f});
    _check_tick->pressed.connect(this, [this] { _toggle_consent(); });
    auto* square = _check_tick->make_child<eng::Panel>("Square");
    square->add_theme_stylebox_override("panel", UIStyle::box(eng::Color(0.03f, 0.035f, 0.045f, 1), UIStyle::PAPER_DARK, 1, 0));
    // The offsets give a 20 by 20 square whose middle lies 5 px above the middle of the 30 by 30
    // button.
    square->set_anchors_and_offsets_preset(eng::LayoutPreset::Center);
    // Raised a little: the text beside it sits high in its line.
    square->set_offsets(-10, -15, 10, 5);
    // Square and tick mark both ignore the pointer, so a press on them reaches the button they
    // decorate.
    square->mouse_filter = eng::MouseFilter::Ignore;
    _tick_mark = square->add_child(UIStyle::label("✓", 18, UIStyle::CYAN));
    _tick_mark->set_anchors_preset(eng::LayoutPreset::FullRect);
    _tick_mark->horizontal_alignment = eng::HAlign::Center;
    _tick_mark->vertical_alignment = eng::VAlign::Center;
    _tick_mark->mouse_filter = eng::MouseFilter::Ignore;

    _agree_label = consent->add_child(UIStyle::label(AGREE_TEXT, 20, UIStyle::PAPER_DIM));
    _agree_label->set_name("AgreeText");
    // The label takes pointer events itself, which makes the words a second, larger target for the
    // tick.
    _agree_label->mouse_filter = eng::MouseFilter::Stop;
    _agree_label->gui_input.connect(this, [this](const eng::InputEvent& ev) {
        const bool mouse = ev.type == eng::InputEvent::Type::MouseButton && ev.pressed;
        const bool touch = ev.type == eng::InputEvent::Type::TouchPress && ev.pressed;
        // Only the press counts. The release arrives as an event with `pressed` false and would
        // otherwise flip the consent back.
        if (mouse || touch) {
            _toggle_consent();
            // Marks the press as used, so that nothing else reacts to it.
            eng::Control::accept_event();
        }
    });
    _privacy_link = consent->make_child<eng::RichTextLabel>("PrivacyLink");
    _privacy_link->set_bbcode_enabled(true);
    _privacy_link->set_fit_content(true);
    _privacy_link->set_autowrap_mode(eng::AutowrapMode::Off);
    _privacy_link->add_theme_font_size_override("normal_font_size", 20);
    _privacy_link->add_theme_color_override("default_color", UIStyle::PAPER_DARK);
    // The url value "panel" is what `meta_clicked` delivers; it must match the check in
    // `_on_link_clicked`.
    _privacy_link->set_text("[color=#8ed3c9][url=panel]" + std::string(LINK_TEXT) + "[/url][/color]");
    _privacy_link->meta_clicked.connect(this, [this](const std::string& meta) { _on_link_clicked(meta); });
    // The three pointers have different types, and a braced list in a range loop needs a single
    // one, hence the casts to the common base.
    for (eng::Control* c : {(eng::Control*)_check_tick, (eng::Control*)_agree_label, (eng::Control*)_privacy_link})
        c->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);
    // Gives the tick and the text colour their first state from the title's flag, so `_agreed`
    // must be set before this page is built.
    _refresh_consent();

    column->add_child(UIStyle::vspace(6.0f));
    _status = TitleKit::text(column, "", 20, UIStyle::PAPER_DIM, true, true);
    _status->set_name("Status");
}

// The same value goes to opposite edges, so a label moves without changing size: {4, 0} shifts
// both its left and right edge by 4 px. Offsets are absolute, and repeated calls don't add up.
void TitleLoginPage::place_logo(glm::vec2 main_off, glm::vec2 ghost_off) {
    if (_title_main) _title_main->set_offsets(main_off.x, main_off.y, main_off.x, main_off.y);
    if (_title_ghost) _title_ghost->set_offsets(ghost_off.x, ghost_off.y, ghost_off.x, ghost_off.y);
}

void TitleLoginPage::_toggle_consent() {
    _title._agreed = !_title._agreed;
    AudioDirector::sfx("click", -12.0);
    _refresh_consent();
}

// Reads the flag and changes nothing but the view, so it may be called at any time, also after the
// consent gate has set the flag.
void TitleLoginPage::_refresh_consent() {
    if (_tick_mark) _tick_mark->set_visible(_title._agreed);
    if (_agree_label) _agree_label->add_theme_color_override("font_color", _title._agreed ? UIStyle::PAPER : UIStyle::PAPER_DIM);
}

// Any other link value is ignored without a sound; the agreement panel is optional and checked
// before use.
void TitleLoginPage::_on_link_clicked(const std::string& meta) {
    if (meta != "panel") return;
    AudioDirector::sfx("click", -10.0);
    if (_title._agreement) _title._agreement->open();
}
