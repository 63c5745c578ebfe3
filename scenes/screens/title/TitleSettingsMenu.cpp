/*
 * Builds the settings popup over the title: a veil that stops the mouse, and a column with
 * quality, sound, key layout and close buttons. It stores no setting itself. The captions are read
 * from Quality and AudioServer, so each handler changes the setting first and then calls
 * refresh_captions(). The key layout button passes the press on to the title.
 */
#include "scenes/screens/title/TitleSettingsMenu.h"

#include "engine/audio/AudioServer.h"
#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/CanvasMaterial.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/dev/LayoutCheck.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/ui/UIStyle.h"

namespace {
const eng::Color FILL(0.025f, 0.032f, 0.045f, 0.98f);
const eng::Color BRASS(0.45f, 0.38f, 0.22f, 0.95f);
}  // namespace

// Keeps a reference to the title for the key layout button, so the title must outlive this menu.
TitleSettingsMenu::TitleSettingsMenu(Title& title) : eng::Control("SettingsMenu"), _title(title) {
    TitleKit::full_layer(this);
    // The screen beneath, blurred and darkened by the shader; where shaders
    // cannot run, a plain dark veil of the same strength.
    _backdrop = make_child<eng::Control>("Backdrop");
    _backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _backdrop->mouse_filter = eng::MouseFilter::Stop;
    _backdrop->material = std::make_shared<eng::CanvasMaterial>(BLUR_SHADER);
    // The veil hides the page behind as a dim does (the blur is a shader's).
    _backdrop->set_meta(LayoutCheck::POPUP, true);
    // Reads the control's size at each draw, so the veil follows a resize.
    _backdrop->custom_draw = [](eng::Control& c, eng::Canvas& canvas) {
        canvas.draw_rect(eng::Rect2(glm::vec2(0.0f), c.size()), eng::Color(0.02f, 0.024f, 0.034f, 0.86f));
    };
    eng::VBoxContainer* col = TitleKit::centered_column(this, FILL, BRASS, 28, 420.0f, 12);
    TitleKit::headline(col, "设置", 48, UIStyle::PAPER);
    TitleKit::text(col, "所有设置立即保存并全局生效", 17, UIStyle::PAPER_DIM);
    col->add_child(UIStyle::vspace(6.0f));
    // This caption and the next are read once here; a change made elsewhere shows only after
    // refresh_captions().
    _quality_btn = TitleKit::button(col, quality_caption(), 22, UIStyle::CYAN, [this] { cycle_quality(); }, this);
    _sound_btn = TitleKit::button(col, sound_caption(), 22, UIStyle::CYAN_DIM, [this] { toggle_sound(); }, this);
    _layout_btn = TitleKit::button(col, "键位自定义 · 全局", 22, UIStyle::GOLD, [this] { _title._on_key_layout_pressed(); },
                                   this);
    _close_btn = TitleKit::button(col, "关闭", 22, UIStyle::PAPER_DIM, [this] { hide(); }, this);
    for (eng::Button* b : {_quality_btn, _sound_btn, _layout_btn, _close_btn}) b->set_custom_minimum_size({0.0f, 52.0f});
}

// Without a Quality instance the name of the default level is shown.
std::string TitleSettingsMenu::quality_caption() {
    const Quality* q = Quality::get();
    return eng::format("画质：%s", q ? q->label() : std::string(Quality::NAMES[Quality::DEFAULT_LEVEL]));
}

std::string TitleSettingsMenu::sound_caption() {
    return eng::format("音效：%s", eng::AudioServer::master_mute() ? "关" : "开");
}

void TitleSettingsMenu::refresh_captions() {
    _quality_btn->set_text(quality_caption());
    _sound_btn->set_text(sound_caption());
}

// Without a Quality instance the level and caption stay as they are, but the click still plays.
void TitleSettingsMenu::cycle_quality() {
    if (Quality* q = Quality::get()) q->cycle();
    refresh_captions();
    AudioDirector::sfx("click", -10.0);
}

void TitleSettingsMenu::toggle_sound() {
    // The mute flag read before the change is the new "on" value: muted (true) gives on = true and
    // unmutes, unmuted gives on = false and mutes.
    const bool on = eng::AudioServer::master_mute();  // muted now: this press turns it on
    // Goes through GameState when there is one and sets the mute directly otherwise. The caption
    // reads AudioServer's mute flag, so either path has to have updated it before
    // refresh_captions() runs.
    if (GameState* gs = GameState::get()) gs->set_sound_on(on);
    else eng::AudioServer::set_master_mute(!on);
    refresh_captions();
    // Heard only when the press switched the sound back on.
    AudioDirector::sfx("click", -10.0);
}
