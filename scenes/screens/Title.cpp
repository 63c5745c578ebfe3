#include "scenes/screens/Title.h"

#include "scripts/flow/SceneRegistry.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "scenes/dev/StoryStage.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudView.h"
#include "scripts/state/GameState.h"
#include "scripts/world/ModeFX.h"
#include "scripts/ui/UIStyle.h"

using eng::Canvas;
using eng::Color;
using eng::Rect2;
using namespace hud_palette;

Title::Title() : eng::Node("Title") {}

void Title::ready() {
    if (GameState* gs = GameState::get()) {
        gs->stop_doorplate();
        gs->timer_paused = false;
        gs->ui_blocking = false;
        gs->chapter = "title";
        gs->set_mode(false);
    }
    if (HUD* hud = HUD::get()) hud->set_gameplay_visible(false);
    if (ModeFX* fx = ModeFX::get()) fx->set_2d(false, true);
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_dimension(false, false);
        a->set_bloodmoon(false);
        a->set_tension(0.12);
        a->set_heart_bpm(56.0);
        a->play_bgm();
    }
}

void Title::exit_tree() {
    if (AudioDirector* a = AudioDirector::get()) a->stop_bgm(0.0);
}

void Title::process(double dt) {
    _time += dt;
    _glitch_t -= dt;
    if (_glitch_t > 0.0) return;
    // The logo jumps now and then, with a faint click; it is back at rest
    // 0.12 s later (glitches come at least 2.6 s apart, so these never overlap).
    _glitch_t = eng::randf_range(2.6, 6.5);
    const float dy = float(eng::randf_range(-2.0, 2.0));
    _place_title({4.0f, dy}, {8.0f, 4.0f + dy});
    _ghost_alpha = float(eng::randf_range(0.3, 0.75));
    AudioDirector::sfx("click", -18.0, 0.6);
    if (tree()) {
        eng::Weak<Title> self(this);
        tree()->create_timer(0.12, true)->timeout.connect(this, [self] {
            if (Title* t = self.get()) t->_place_title({4.0f, 0.0f}, {8.0f, 4.0f});
        });
    }
}

void Title::_place_title(glm::vec2 main_off, glm::vec2 ghost_off) {
    _main_off = main_off;
    _ghost_off = ghost_off;
}

bool Title::unhandled_input(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // While the loading screen still covers the title (the fade after a
    // return, or a start already under way) the entries rest: a new game
    // started now would wipe the save and then be dropped by the scene lock.
    if (const HUD* hud = HUD::get(); hud && hud->loading_visible()) return false;
    if (ev.type == T::MouseMotion) {
        _hover = _start_rect.contains(ev.position);
        return false;
    }
    const bool press = (ev.type == T::MouseButton && ev.pressed && ev.button == eng::MouseButton::Left) ||
                       (ev.type == T::TouchPress && ev.pressed);
    if (press && _start_rect.contains(ev.position)) {
        _on_start_pressed();
        return true;
    }
    // Developers: F7 opens the stage of the dialogue, choices, cards and pause menu.
    if (ev.type == T::Key && ev.pressed && !ev.echo && ev.key == eng::Key::F7) {
        if (GameState* gs = GameState::get()) gs->request_scene(StoryStage::PATH, ScenePayload{{"loading", "剧情台"}});
        return true;
    }
    if (ev.type == T::Key && ev.pressed && !ev.echo && (ev.key == eng::Key::Enter || ev.key == eng::Key::KpEnter)) {
        _on_start_pressed();
        return true;
    }
    return false;
}

void Title::_on_start_pressed() {
    AudioDirector::sfx("click");
    _do_new_game();
}

void Title::_do_new_game() {
    GameState* gs = GameState::get();
    if (!gs) return;
    gs->clear_save();
    gs->reset_new_game();
    gs->free_mode = false;
    gs->chapter = "prologue";
    // The story opens in the prologue. While that chapter is not in the
    // scene list the entry leads into the test yard instead, so a new game
    // never ends on an empty screen.
    const std::string first = SceneRegistry::has("scenes/Prologue") ? "scenes/Prologue" : "scenes/TestLevel";
    gs->set_checkpoint(first, "start");
    gs->request_scene(first, ScenePayload{{"loading", "剧情模式 · 新游戏"}});
}

void Title::draw_screen(Canvas& c, glm::vec2 screen) {
    eng::Font& f = *HudView::font();
    c.set_layer(0);
    c.draw_rect({0, 0, screen.x, screen.y}, INK);
    if (std::shared_ptr<eng::Texture> bg = HudView::backdrop())
        c.draw_texture(*bg, HudView::cover_rect({float(bg->width()), float(bg->height())}, screen));
    c.draw_rect({0, 0, screen.x, screen.y}, Color(0, 0, 0, 0.46f));

    const float cx = screen.x * 0.5f;
    float y = screen.y * 0.5f - 252.0f;
    y += HudView::text_centered(c, f, cx, y, "临 海 大 学 · 台 风 之 夜", 20, CYAN_DIM) + 8;
    // The logo, a display line in the pixel face: a 140 px holder with the
    // dark-red ghost behind the outlined main label.
    eng::Font& display = *UIStyle::display_font();
    const int logo = UIStyle::display_size(112);
    const float logo_top = y + (140.0f - display.line_height(logo)) * 0.5f;
    HudView::text_centered(c, display, cx + _ghost_off.x - 6, logo_top + _ghost_off.y, "砂潮边境", logo,
                           Color(0.55f, 0.08f, 0.10f, _ghost_alpha));
    HudView::text_centered(c, display, cx + _main_off.x - 6, logo_top + _main_off.y, "砂潮边境", logo, PAPER, 12);
    y += 140.0f + 6;
    y += HudView::text_centered(c, f, cx, y, "T H E   S A N D T I D E   M A R C H", 20, PAPER_DARK) + 10;
    y += HudView::text_centered(c, f, cx, y, "规则只写正面。活着的人，要会读背面。", 24, PAPER_DIM) + 46;

    const float bw = 320, bh = 66;
    _start_rect = Rect2(std::round(cx - bw * 0.5f), y, bw, bh);
    const Color fill = _hover ? Color(0.1f, 0.1f, 0.11f, 0.97f) : Color(0.06f, 0.07f, 0.085f, 0.94f);
    HudView::box(c, _start_rect, fill, _hover ? BLOOD : BLOOD.darkened(0.35f), 2.0f);
    HudView::text_centered(c, f, cx, _start_rect.y + (bh - f.line_height(30)) * 0.5f, START_TEXT, 30,
                           _hover ? Color(1, 1, 1, 1) : PAPER);

    // Bottom right: the endings reached and the version.
    const int endings = GameState::get() ? int(GameState::get()->endings.size()) : 0;
    const std::string end_line = eng::format("结局解锁 %d / 4", endings);
    const std::string version = "砂潮边境 · 原型 v0.1";
    c.draw_text(f, {screen.x - 24 - f.measure(end_line, 18), screen.y - 52}, end_line, 18, PAPER_DARK);
    c.draw_text(f, {screen.x - 24 - f.measure(version, 18), screen.y - 24}, version, 18, PAPER_DARK);
}
