/*
 * Plays one round of overlay pieces over a painted corridor, then offers to start again. ready()
 * binds the stage to the HUD and sets the view mode before run() begins, and exit_tree() undoes
 * the binding. run() is a coroutine that awaits each piece in turn, so a step starts only when the
 * one before it has finished. It writes its position into reached before the main steps, which
 * lets an observer tell where a round stands.
 */
#include "scenes/dev/StoryStage.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

StoryStage::StoryStage(bool run_story) : eng::Node("StoryStage"), _run_story(run_story) {}

void StoryStage::ready() {
    HUD* hud = HUD::get();
    if (hud) {
        hud->bind_world(this);
        hud->set_flat_look(false);
    }
    if (GameState* gs = GameState::get()) {
        gs->set_mode(false);
        gs->begin_doorplate(GameState::DOORPLATE_DEFAULT);
    }
    // Started last, so the first line already finds the HUD bound and the mode set.
    if (_run_story) run();
}

void StoryStage::exit_tree() {
    HUD* hud = HUD::get();
    // Another world may have bound itself to the HUD by now; its binding must not be torn down
    // here.
    if (hud && hud->bound_world() == this) hud->unbind_world();
    if (GameState* gs = GameState::get()) gs->stop_doorplate();
}

eng::Task<> StoryStage::run() {
    HUD* hud = HUD::get();
    StoryDirector* story = StoryDirector::get();
    GameState* gs = GameState::get();
    // Without all three services the round ends at once and reached keeps its former value.
    if (!hud || !story || !gs) co_return;
    reached = "script";
    co_await story->play_array(SCRIPT, FROM, TO, this);

    reached = "choice";
    eng::Array options;
    options.push_back(eng::Variant("开门看看"));
    options.push_back(eng::Variant("问一声是谁"));
    // A dictionary entry carries a flag beside its text, which the plain string options cannot.
    // This one is shown as disabled.
    eng::Dict locked;
    locked.set("text", "装作没听见（要先拿到勇气）");
    locked.set("disabled", true);
    options.push_back(eng::Variant(locked));
    // The answer is the index into options: 0 opens the door, 1 asks who is there, and the last
    // branch below takes every other value.
    const int pick = co_await hud->choose(std::string("门外有人敲了三下。"), options, true);
    eng::log_info("[Stage] choice %d", pick);
    if (pick == 0) co_await hud->say(std::string("panzi"), std::string("别开！你听，它敲的是门框，不是门。"));
    else if (pick == 1) co_await hud->say(std::string("unknown"), std::string("门外没有人回答。"), "normal", "旁白");
    else co_await hud->say(std::string("zengliang"), std::string("……它自己走了。"));

    reached = "prompt";
    const std::string plate = co_await hud->prompt(std::string("606 的门牌，反过来读是几号？"), "三个数字", 12);
    if (plate.empty()) co_await hud->say(std::string("xiaolong"), std::string("算了，先不看了。"));
    // What the player typed goes into a line that reads markup: said as typed.
    else co_await hud->say(std::string("xiaolong"), std::string("“") + eng::text::escape_markup(plate) + "”……记住了。");

    reached = "card";
    // The card is shown with the mode set to true; it goes back to false before the rule book
    // opens.
    gs->set_mode(true);
    const RuleCard card = gs->add_rule("typhoon_notice");
    co_await hud->show_rule(card, true);
    gs->set_mode(false);

    reached = "rulebook";
    co_await hud->open_rulebook();

    reached = "pause";
    co_await hud->say(std::string("unknown"), std::string("这一轮演完了。"), "normal", "旁白");
    // What works now, shown while it does: the view button (or E) plays it
    // again, the pause button (or Esc) pauses. A spoken line could not say
    // it: while a line shows, Esc is refused and E only closes the line.
    reached = "done";
    hud->set_prompt(AGAIN_PROMPT, false);
    hud->set_hint(AGAIN_HINT);
    co_await hud->interact_pressed;
    hud->clear_prompt();
    hud->set_hint("");
    // Emptied so that the next round adds its rule to a fresh list.
    if (GameState* g = GameState::get()) g->rules.clear();
    // Not awaited, so this round finishes instead of staying suspended beneath the next one.
    run();
}

// A dark dormitory corridor at night: floor, walls, a row of doors to the
// vanishing point, and the rain-grey window at its end.
void StoryStage::draw_screen(eng::Canvas& c, glm::vec2 s) {
    c.set_layer(1);
    // All depth lines aim here. On a 1280 by 720 screen it is (640, 302.4).
    const glm::vec2 vp(s.x * 0.5f, s.y * 0.42f);
    c.draw_rect({0, 0, s.x, s.y}, Color(0.05f, 0.06f, 0.075f, 1));
    const glm::vec2 ceiling[4] = {{0, 0}, {s.x, 0}, {vp.x + 90, vp.y - 70}, {vp.x - 90, vp.y - 70}};
    c.draw_polygon(ceiling, Color(0.07f, 0.08f, 0.095f, 1));
    const glm::vec2 floor[4] = {{0, s.y}, {s.x, s.y}, {vp.x + 90, vp.y + 60}, {vp.x - 90, vp.y + 60}};
    c.draw_polygon(floor, Color(0.13f, 0.11f, 0.095f, 1));
    // The far wall fills the gap between the inner edges of ceiling and floor, from 70 above the
    // vanishing point to 60 below, so these offsets must change together.
    c.draw_rect({vp.x - 90, vp.y - 70, 180, 130}, Color(0.16f, 0.19f, 0.23f, 1));
    c.draw_rect({vp.x - 60, vp.y - 50, 120, 80}, Color(0.33f, 0.39f, 0.45f, 1));
    c.draw_line({vp.x, vp.y - 50}, {vp.x, vp.y + 30}, Color(0.12f, 0.14f, 0.17f, 1), 4);
    for (int i = 0; i < 4; ++i) {
        // Each pair of doors shrinks with distance: k runs 1, 0.78, 0.56, 0.34, giving heights of
        // 300, 234, 168 and 102.
        const float k = 1.0f - 0.22f * i;
        const float h = 300.0f * k, w = 70.0f * k;
        for (int side : {-1, 1}) {
            // x is the left edge, so the right-hand door is pulled back by its width to mirror the
            // left one. At width 1280 the nearest pair lies 99 pixels from either screen edge.
            const float x = vp.x + side * (90.0f + (s.x * 0.5f - 90.0f) * k * 0.82f) - (side > 0 ? w : 0.0f);
            const float top = vp.y - h * 0.55f;
            c.draw_rect({x, top, w, h}, Color(0.2f, 0.13f, 0.09f, 1));
            c.draw_rect({x, top, w, h}, Color(0.36f, 0.26f, 0.16f, 1), false, 3);
            c.draw_rect({x + w * 0.3f, top + h * 0.12f, w * 0.4f, h * 0.07f}, UIStyle::PAPER_DARK);
        }
    }
}
