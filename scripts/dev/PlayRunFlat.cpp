/*
 * Plays one flat level: step() reads the level's facts anew and hands them to the routine chosen
 * by the level's name, which holds keys, taps or clicks through the shared input. The routines
 * leave in _what the thing waited for and in _progress a text that changes as they act, which the
 * owner uses for its log and its stall check. _wait spaces presses over several frames. The first
 * _fail() is final, since step() does nothing after it.
 */
#include "scripts/dev/PlayRunFlat.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/Rect2.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "scripts/dev/PlayRunInput.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"

namespace {

using eng::Key;

// The first shown button under `node` whose text holds `part`.
eng::Button* find_button(eng::Node* node, const std::string& part) {
    // Depth first: a child is tested before its own descendants, and `node` itself is not tested.
    // Null when nothing matches.
    for (const eng::NodePtr& c : node->children()) {
        if (auto* b = dynamic_cast<eng::Button*>(c.get());
            b && b->is_visible_in_tree() && !b->is_disabled() && b->text().find(part) != std::string::npos)
            return b;
        if (eng::Button* inner = find_button(c.get(), part)) return inner;
    }
    return nullptr;
}

}  // namespace

PlayRunFlat::PlayRunFlat(PlayRunInput& input, eng::Node* level)
    : _input(input), _level(level), _name(level ? level->name() : std::string()) {}

// One factor, taken from the width, scales both axes. With a view 1920 wide that starts at (0,
// 60), k is 1.5 and the canvas point (640, 360) lands at (960, 600).
glm::vec2 PlayRunFlat::canvas_to_window(glm::vec2 p) {
    const eng::Rect2 view = eng::CanvasLayer::virtual_viewport(eng::Gui::window_size());
    const float k = view.w / eng::CanvasLayer::VIRTUAL_W;
    return glm::vec2(view.x, view.y) + p * k;
}

eng::Dict PlayRunFlat::_facts() const {
    auto* hooks = dynamic_cast<StoryHooks*>(_level);
    return hooks && hooks->offers_play_facts() ? hooks->play_facts() : eng::Dict();
}

std::string PlayRunFlat::waiting_for() const { return _what.empty() ? _name + " 自己往下走" : _what; }

std::string PlayRunFlat::state() const {
    std::string s = _name;
    const eng::Dict f = _facts();
    for (const auto& [key, value] : f) s += " " + key + "=" + value.describe();
    if (const HUD* hud = HUD::get()) s += " hint=「" + hud->hint_text + "」";
    if (auto* hooks = dynamic_cast<const StoryHooks*>(_level); hooks && hooks->offers_story_debug_state())
        s += " " + hooks->story_debug_state();
    return s;
}

// Nothing else needs saving: the routines state their held keys again on each step, so play
// resumes by itself.
void PlayRunFlat::pause() { _input.release_keys(); }

// Keeps the first reason. A non-empty `failure` is also the failed flag, on which the owner ends
// the run.
void PlayRunFlat::_fail(const std::string& why) {
    if (failure.empty()) failure = waiting_for() + "（" + why + "）";
    _input.release_keys();
}

void PlayRunFlat::step(double dt) {
    if (!_level || failed()) return;
    _t += dt;
    // Counts down only while step() is called, so time spent under a line or a panel does not
    // shorten the wait.
    _wait = std::max(0.0, _wait - dt);
    const eng::Dict f = _facts();
    if (_name == "MindHub") _hub(f, dt);
    else if (_name == "DeepSea") _deep_sea(f, dt);
    else if (_name == "Theater") _what = "坐着看完三幕，什么都不按";
    else if (_name == "Mailboxes") _mailboxes(f);
    else if (_name == "Penalty") _penalty(f);
    else if (_name == "Werewolf") _werewolf();
}

// Holds the movement keys that take `from` toward `to` (up the screen is W).
void PlayRunFlat::_keys_toward(glm::vec2 from, glm::vec2 to, float slack) {
    const glm::vec2 d = to - from;
    // An axis gets its key only when it holds more than 0.38 of the distance, about 22 degrees off
    // the other axis, which gives eight directions. For d = (100, 30) k is about 39.7 and only D
    // is held; for (100, 50) it is about 42.5 and D and S are held. All four keys are set on each
    // call, so one from an earlier direction is let go.
    const float k = std::max(slack, 0.38f * glm::length(d));
    _input.hold(Key::D, d.x > k);
    _input.hold(Key::A, d.x < -k);
    _input.hold(Key::S, d.y > k);
    _input.hold(Key::W, d.y < -k);
}

// --- the hub ---------------------------------------------------------------------------------

void PlayRunFlat::_hub(const eng::Dict& f, double dt) {
    if (f.get_bool("entered") || _wait > 0.0) return;
    // The doors in their row, the first one not yet passed; the blood-moon door once all three are.
    eng::Rect2 door;
    // An empty name doubles as "no door to click": each listed door is passed but all_done is not
    // yet set.
    std::string name;
    if (f.get_bool("all_done")) {
        door = eng::Rect2(f.get_vec2("blood_pos"), f.get_vec2("blood_size"));
        name = "血月之门";
    } else {
        for (const eng::Variant& v : f.get_array("doors")) {
            const eng::Dict& d = v.as_dict();
            if (d.get_bool("passed")) continue;
            door = eng::Rect2(d.get_vec2("pos"), d.get_vec2("size"));
            name = d.get_text("title");
            break;
        }
    }
    if (name.empty()) {
        _what = "等三扇门之后的血月之门";
        return;
    }
    _what = "点「" + name + "」那扇门";
    const glm::vec2 at = canvas_to_window(glm::vec2(door.x + door.w * 0.5f, door.y + door.h * 0.5f));
    const HUD* hud = HUD::get();
    const eng::Control* look = hud && hud->view() ? hud->view()->look_layer() : nullptr;
    if (!PlayRunInput::reaches(look, at)) {
        // A fade may still be lifting: a player waits for the doors to show.
        _covered += dt;
        if (_covered < COVER_WAIT) return;
        const eng::Gui* gui = look ? eng::Gui::of(look->tree()) : nullptr;
        const eng::Control* over = gui ? gui->control_at(at) : nullptr;
        // Names the control on top and its parents, innermost first and joined by "<", so the
        // report tells which layer covers the door.
        std::string chain;
        for (const eng::Control* c = over; c; c = c->parent_control()) chain += (chain.empty() ? "" : "<") + c->name();
        _fail(eng::format("门上 (%.0f, %.0f) 盖着别的控件：%s", at.x, at.y, chain.empty() ? std::string("无") : chain));
        return;
    }
    // A door that came free late is played all the same but noted: 0.4 s passes in silence, 3.2 s
    // becomes a finding.
    if (_covered > 1.0)
        findings.push_back(eng::format("%s：「%s」上盖了 %.1f 秒才点得到", _name, name, _covered));
    _covered = 0.0;
    _input.click_at(at);
    // The click count makes the text differ even when the same door is clicked twice.
    _progress = name + std::to_string(++_clicks);
    _wait = DOOR_WAIT;
}

// --- the deep sea ----------------------------------------------------------------------------

void PlayRunFlat::_deep_sea(const eng::Dict& f, double dt) {
    (void)dt;
    if (!f.get_bool("started") || f.get_bool("success")) {
        _input.release_keys();
        return;
    }
    const glm::vec2 me = f.get_vec2("player"), beast = f.get_vec2("beast");
    const float d = glm::distance(me, beast);
    const bool light = f.get_bool("flash");
    if (f.get_bool("facing")) {
        // Hold still with the light on it until it gives way.
        _what = "用手电照着它，别动";
        _input.release_keys();
        return;
    }
    // With the default 500 the swim ends closer than 460, a margin inside the beast's stare range.
    // From there one key is tapped every 0.4 s, the torch before E, with the torch's state read
    // from the facts each time.
    if (d < f.get_real("stare_start", 500.0) - 40.0) {
        _input.release_keys();
        if (_wait > 0.0) return;
        if (!light) {
            _what = "打开手电（F）";
            _input.tap(Key::F);
        } else {
            _what = "照向它（E）";
            _input.tap(Key::E);
        }
        _progress = std::to_string(++_clicks);
        _wait = 0.4;
        return;
    }
    // Toward a point well short of the beast, round the false exits' glow.
    _what = "游到它面前";
    // 330 from the beast lies inside the 460 at which swimming ends, so the run does not halt at
    // the edge of the range. The clamp then keeps the goal off the top and bottom of the canvas.
    glm::vec2 goal = beast + glm::normalize(me - beast) * 330.0f;
    goal.y = std::clamp(goal.y, 170.0f, 580.0f);
    glm::vec2 way = glm::normalize(goal - me);
    for (const eng::Variant& v : f.get_array("exits")) {
        const eng::Dict& e = v.as_dict();
        if (e.get_bool("taken")) continue;
        const glm::vec2 at = e.get_vec2("pos");
        const float de = glm::distance(me, at);
        // With the default reach this is 146. The push away from an exit grows from 0 at that
        // distance to 0.9 at 73, and passes the unit pull toward the goal below about 65.
        const float keep = float(f.get_real("exit_reach", 66.0)) + 80.0f;
        // The test for more than 1 keeps normalize() from a zero vector when the player is right
        // on the exit.
        if (de < keep && de > 1.0f) way += glm::normalize(me - at) * (1.8f * (keep - de) / keep);
    }
    _keys_toward(me, me + way * 100.0f, 4.0f);
}

// --- the mailboxes ---------------------------------------------------------------------------

void PlayRunFlat::_mailboxes(const eng::Dict& f) {
    if (!f.get_bool("started") || f.get_bool("ended")) {
        _input.release_keys();
        return;
    }
    _what = "沿着路往右走到头";
    _input.hold(Key::D, true);
    // Progress comes in blocks of 40 units: x = 79 gives 1 and x = 80 gives 2, so shuffling within
    // a block does not count as advance.
    _progress = std::to_string(int(f.get_real("x") / 40.0));
}

// --- the punishment run ----------------------------------------------------------------------

void PlayRunFlat::_penalty(const eng::Dict& f) {
    if (!f.get_bool("started") || f.get_bool("finished")) {
        _input.release_keys();
        return;
    }
    _what = "躲过课桌，撑住 14 秒";
    // Well ahead of the flame, and over everything that comes.
    _input.hold(Key::D, true);
    const float x = float(f.get_real("player_x")), speed = float(f.get_real("speed", 300.0));
    // player_x is taken as the runner's middle, so half the width leads to the front edge from
    // which the gaps are measured.
    const float front = x + float(f.get_real("runner_w", 30.0)) * 0.5f;
    bool jump = false;
    for (const eng::Variant& v : f.get_array("obstacles")) {
        const eng::Dict& o = v.as_dict();
        const float gap = float(o.get_real("x")) - front;
        // The jump window is 0.12 s of travel plus 12 units, so it grows with the speed: at 300 it
        // reaches 48 ahead, at 500 it reaches 72.
        if (gap > -4.0f && gap < speed * 0.12f + 12.0f) jump = true;
    }
    // The wait keeps a second tap from following at once while the facts still report the runner
    // on the ground.
    if (jump && f.get_bool("on_ground") && _wait <= 0.0) {
        _input.tap(Key::Space);
        _progress = std::to_string(++_clicks);
        _wait = 0.3;
    }
}

// --- the werewolf table ----------------------------------------------------------------------

void PlayRunFlat::_werewolf() {
    _what = "狼人杀：听发言、投票";
    eng::Button* again = find_button(_level, "重新开始");
    if (!again || _wait > 0.0) return;
    _what = "点「" + again->text() + "」";
    if (!_input.click(again)) {
        _fail("「" + again->text() + "」按不到");
        return;
    }
    _progress = "restart" + std::to_string(++_clicks);
    _wait = 2.0;
}
