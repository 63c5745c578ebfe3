// The old final chapter on the arena: the contract on its altar, the child
// Jiyuan and Rodezaza, the Dark Jiyuan's red eyes over the field, the
// contract's choices and their four endings, and the boss fight.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/FinaleText.h"

namespace {

const eng::Color RED(0.85f, 0.05f, 0.06f, 1.0f);

void hint(const std::string& text) {
    if (HUD* hud = HUD::get()) hud->set_hint(text);
}

}  // namespace

// --- the build --------------------------------------------------------------------------------------

void Finale::_build_story() {
    // The altar with the contract and a room card on it.
    auto* altar = make_child<eng::Node3D>("Altar");
    altar->set_position({0.0f, 0.0f, 20.0f});
    // Boxes are placed by their centres, so heights here are half sums: the top at 0.79, 0.06
    // thick, spans 0.76 to 0.82. The legs, 0.76 tall, end at its underside, and the contract at
    // 0.824 lies just clear of the wood.
    Build::wood(altar, {1.3f, 0.06f, 0.75f}, {0.0f, 0.79f, 0.0f}, eng::Color(0.6f, 0.5f, 0.42f, 1.0f));
    for (const glm::vec2 c : {glm::vec2(-0.58f, -0.3f), glm::vec2(0.58f, -0.3f), glm::vec2(-0.58f, 0.3f),
                              glm::vec2(0.58f, 0.3f)})
        Build::box(altar, {0.06f, 0.76f, 0.06f}, {c.x, 0.38f, c.y}, eng::Color(0.2f, 0.18f, 0.16f, 1.0f));
    Build::box(altar, {0.32f, 0.004f, 0.44f}, {-0.15f, 0.824f, 0.0f}, Build::PAPER)->set_name("Contract");
    Build::roomcard(altar, {0.35f, 0.825f, 0.05f}, {0.0f, 0.0f, 0.0f}, 0.4);
    Build::light(altar, {0.0f, 2.6f, 0.0f}, eng::Color(1.0f, 0.82f, 0.55f, 1.0f), 1.6f, 5.0f, true);
    Build::collider(altar, {1.3f, 0.85f, 0.75f}, {0.0f, 0.42f, 0.0f});

    // The child, with her sticks, under a pale green light.
    _child = Build::static_person(this, {6.0f, 0.0f, 21.5f}, std::string(Build::PEOPLE_DIR) + "girl_b/scene.gltf", 1.24f,
                                  Degrees(200), true);
    Build::light(this, {6.0f, 2.4f, 21.5f}, eng::Color(0.6f, 1.0f, 0.75f, 1.0f), 0.9f, 4.0f);
    Build::label3d(this, "陪我玩", {6.0f, 2.1f, 21.5f}, 40, eng::Color(0.75f, 1.0f, 0.8f, 1.0f), 0.0, true);
    // Six sticks scattered without random numbers, so they lie the same way on each visit. Stick 1
    // has a = 0.9, which puts it 0.16 along x and 0.16 along z from (6.5, 21) with a turn of about
    // 88 degrees.
    for (int i = 0; i < 6; ++i) {
        const float a = 0.9f * float(i);
        Build::box(this, {0.02f, 0.02f, 0.28f}, {6.5f + 0.25f * std::cos(a), 0.01f, 21.0f + 0.2f * std::sin(a)},
                   eng::Color(0.55f, 0.42f, 0.28f, 1.0f), false, 0.0, glm::degrees(a * 1.7f));
    }
    // Rodezaza, a little apart.
    _rodezaza = Build::human(this, {-7.0f, 0.0f, 26.0f}, Build::RODEZAZA_MODEL_PATH, 1.74f, Degrees(226));
    add_voice("rodezaza", _rodezaza);
    add_voice("jiyuan", _child);

    // The boss's body waits hidden; only its eyes float over the field.
    _shadow_node = Build::boss_jiyuan(this, {0.0f, 0.0f, 8.0f}, Degrees(180));
    if (_shadow_node) {
        _shadow_node->set_scale(glm::vec3(1.15f));
        Build::light(_shadow_node, {0.0f, 1.6f, 0.8f}, RED, 0.6f, 3.5f);
        _shadow_node->hide();
        _boss_anim = Build::anim_any(_shadow_node);
    }
    // The eyes are a node of their own, not a child of the body, because a child would vanish with
    // its hidden parent. _update_boss shows them just while the body is hidden.
    _eyes = make_child<eng::Node3D>("BossEyes");
    _eyes->set_position({0.0f, 1.9f, 6.0f});
    for (const float x : {-0.12f, 0.12f}) Build::sphere(_eyes, 0.05f, {x, 0.0f, 0.0f}, eng::Color(1.0f, 0.1f, 0.08f, 1.0f), 3.0);
    Build::light(_eyes, {0.0f, 0.0f, 0.3f}, RED, 0.6f, 3.0f);

    // Unshaded and emissive so the ring reads at night whatever lights are near; alpha 0.42 lets
    // the ground show through. The mesh has radius 1.9 at scale 1, and _update_boss scales it in x
    // and z during a fight.
    auto ring_mat = std::make_shared<eng::Material>();
    ring_mat->albedo = eng::Color(1.0f, 0.1f, 0.08f, 0.42f);
    ring_mat->alpha_blend = true;
    ring_mat->unshaded = true;
    ring_mat->emission_enabled = true;
    ring_mat->emission = eng::Color(1.0f, 0.15f, 0.1f, 1.0f);
    ring_mat->emission_energy = 1.4f;
    ring_mat->cast_shadow = false;
    _ring = make_child<eng::MeshInstance3D>("StrikeRing", eng::PrimitiveMesh::cylinder(1.9f, 1.9f, 0.02f, ring_mat));
    _ring->hide();

    // A child of the scene, not of the altar, so its position is in scene coordinates: the altar's
    // x and z, a little above the table top.
    _contract_point = make_child<eng::Node3D>("ContractPoint");
    _contract_point->set_position({0.0f, 1.05f, 20.0f});
    register_interact(_contract_point, "纪元契约", [this] { _on_contract(); }, {.dist = 2.8, .height = 0.2});
    if (_child)
        register_interact(_child, "孩童纪元", [this] { _on_child(); }, {.dist = 3.2, .height = 1.0, .talk = true});
    if (_rodezaza)
        register_interact(_rodezaza, "潘博文", [this] { _on_rodezaza(); }, {.dist = 3.0, .height = 1.1, .talk = true});
}

// Once an ending is chosen, the contract, the child and Rodezaza are no longer offered. Other
// entries, and one whose node is gone, still pass here.
bool Finale::_offers_interact(const InteractEntry& entry, glm::vec3 /*feet*/) const {
    if (!_contract_done) return true;
    const eng::Node3D* n = entry.node.get();
    return !n || (n != _contract_point && n != _child && n != _rodezaza);
}

// --- intro ------------------------------------------------------------------------------------------

eng::Task<> Finale::_story_intro() {
    co_await eng::wait(0.6);
    // Read after the wait, so setting skip_intro during the first 0.6 s still skips the card, the
    // lines and the hints.
    if (skip_intro) co_return;
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(values().card_title, values().card_subtitle);
    co_await _say(finale_text::INTRO);
    _toast("走上前，查看契约。风雨里听不清远处的脚步声。", hud_palette::GOLD);
    _hint_for("契约可以翻面。但要在 2D 里。", 8.0);
}

// --- the contract -----------------------------------------------------------------------------------

std::vector<Finale::ContractOption> Finale::_contract_options() const {
    // Builds the menu from the current state; the ids are what _on_contract branches on, so the
    // two must change together. The fight row is always shown, and when locked it names one
    // reason, missing fragments before low trust. An average of exactly 50 is enough. With no
    // GameState the list is accept, the locked fight and cancel.
    const GameState* gs = GameState::get();
    std::vector<ContractOption> out;
    out.push_back({"签下契约，成为管理者", "accept"});
    const bool fragments = gs && gs->has_true_fragments();
    const bool trusted = gs && gs->trust_avg() >= 50.0;
    if (fragments && trusted) out.push_back({"拒绝并战斗（勇气 + 耐心 + 时间）", "fight"});
    else if (fragments) out.push_back({"拒绝并战斗（信任度不足 50）", "fight_locked", true});
    else out.push_back({"拒绝并战斗（碎片不足）", "fight_locked", true});
    if (gs && gs->get_flag("all_abstain").as_bool()) out.push_back({"让他们都留下", "stay"});
    if (gs && gs->is_2d) out.push_back({"把契约翻到背面，反着签", "hidden"});
    out.push_back({"再想一想", "cancel"});
    return out;
}

// _busy is set before the first co_await, so a second press while the card or menu is up is turned
// away. Only the last branch, thinking it over, clears it again. The endings leave it set, which
// also keeps both talks shut while the chapter plays out.
eng::Task<> Finale::_on_contract() {
    HUD* hud = HUD::get();
    if (_busy || _contract_done || !hud || hud->is_busy()) co_return;
    _busy = true;
    const GameState* gs = GameState::get();
    co_await _collect_rule("contract", gs && gs->is_2d);
    const std::string id = co_await _ask_contract();
    if (id == "accept") co_await _accept();
    else if (id == "fight") co_await _fight();
    else if (id == "stay") {
        // This branch has no method of its own, so it sets the flag that _accept, _fight and
        // _hidden set for themselves.
        _contract_done = true;
        co_await _end_with("bad");
    } else if (id == "hidden") co_await _hidden();
    else _busy = false;
}

eng::Task<std::string> Finale::_ask_contract() {
    // Kept across the wait because the pick is an index into the list as shown. Rows come and go
    // with the state: in 2D with no "stay" row, index 2 is "hidden", while in 3D it would be
    // "cancel".
    const std::vector<ContractOption> options = _contract_options();
    eng::Array list;
    for (const ContractOption& o : options) {
        eng::Dict d;
        d.set("text", o.text);
        d.set("disabled", o.disabled);
        list.push_back(eng::Variant(d));
    }
    HUD* hud = HUD::get();
    // Answering "cancel" sends _on_contract down the branch that clears _busy, so the contract can
    // be opened again.
    if (!hud) co_return std::string("cancel");
    const int pick = co_await hud->choose("契约背面的字，在 2D 里才看得见。", list);
    // A pick outside the list, or of a locked option, is thinking it over.
    if (pick < 0 || pick >= int(options.size()) || options[size_t(pick)].disabled) co_return std::string("cancel");
    co_return options[size_t(pick)].id;
}

eng::Task<> Finale::_accept() {
    _contract_done = true;
    AudioDirector::sfx("stinger", 0.0);
    _reveal_boss();
    co_await _say(finale_text::ACCEPT);
    co_await _end_with("dark");
}

// Swaps the floating eyes for the body. A body already in view returns early, so a repeated call
// neither moves it nor plays the flash and sound twice. The body is placed before it is turned,
// because _face_boss measures from its position.
void Finale::_reveal_boss() {
    if (_eyes) _eyes->hide();
    if (!_shadow_node || _shadow_node->visible()) return;
    _shadow_node->set_position({0.0f, 0.0f, 8.0f});
    _shadow_node->show();
    if (player) _face_boss(player->global_position());
    if (HUD* hud = HUD::get()) hud->flash(RED, 0.55, 0.5);
    AudioDirector::sfx("stinger", -2.0);
}

// Turns the body about the vertical axis alone, so a height difference never tilts it. Yaw 0 looks
// along +z: from (0, 8) a player at (0, 20) gives atan2(0, 12) = 0, and one at (5, 8) gives a
// quarter turn. The point is a world position compared with the body's local one, so the scene
// root has to stay at the origin.
void Finale::_face_boss(glm::vec3 point) {
    if (!_shadow_node) return;
    const glm::vec3 d = point - _shadow_node->position();
    // Almost on top of the point the bearing means nothing and would flip with tiny movements, so
    // the old facing is kept.
    if (std::sqrt(d.x * d.x + d.z * d.z) < 0.05f) return;
    _shadow_node->set_rotation({0.0f, std::atan2(d.x, d.z), 0.0f});
}

eng::Task<> Finale::_fight() {
    _contract_done = true;
    AudioDirector::sfx("stinger", 0.0);
    if (HUD* hud = HUD::get()) hud->flash(RED, 0.6, 1.0);
    _reveal_boss();
    co_await _say(finale_text::FIGHT_OPEN);
    co_await _boss_encounter();
    const GameState* gs = GameState::get();
    // _boss_encounter returns when the fight is over, won or lost, and hp tells which. With none
    // left the story stops here: no closing lines, no flag and no ending.
    if (!gs || gs->hp <= 0) co_return;
    co_await _say(finale_text::FIGHT_CLOSE);
    // Set before _end_with, which saves the game, so the flag is already in the state by then.
    if (GameState* g = GameState::get()) g->set_flag("sacrifice_rodezaza", true);
    co_await _end_with("sacrifice");
}

eng::Task<> Finale::_hidden() {
    _contract_done = true;
    AudioDirector::sfx("fragment", 0.0);
    if (HUD* hud = HUD::get()) hud->flash(eng::Color(1.0f, 0.9f, 0.6f, 1.0f), 0.5, 1.2);
    co_await _say(finale_text::HIDDEN);
    co_await _end_with("hidden");
}

// The shared way out for all four endings: "dark", "sacrifice", "bad" and "hidden". _leaving goes
// up first, which stops story_autopilot from acting during the fade. The ending is taken by value
// so the coroutine owns its text until the scene request after the fade.
eng::Task<> Finale::_end_with(std::string ending) {
    _leaving = true;
    ending_reached = ending;
    GameState* gs = GameState::get();
    if (!gs) co_return;
    // In a live online story only the owner commits the move to the ending; the local unlock and
    // save below run for everyone.
    if (StoryNet::is_live() && StoryNet::is_owner())
        gs->net_commit_progress("ending", "scenes/Ending");
    // The unlock and the chapter name come before save_game, so they are part of the state when it
    // is written.
    gs->unlock_ending(ending);
    gs->chapter = "ending";
    gs->save_game("ending");
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(1.0);
    // Fetched again because the fade suspends the coroutine and the earlier pointer may no longer
    // be valid.
    if ((gs = GameState::get())) gs->request_scene("scenes/Ending", ScenePayload{{"ending", ending}});
}

// --- talks ------------------------------------------------------------------------------------------

eng::Task<> Finale::_on_child() {
    HUD* hud = HUD::get();
    if (_busy || !hud || hud->is_busy()) co_return;
    _busy = true;
    co_await _say(finale_text::CHILD_ASK);
    if (!(hud = HUD::get())) co_return;
    // Built outside the co_await: GCC trips over braced records there.
    eng::Array options;
    options.push_back(eng::Variant(finale_text::CHILD_HAND));
    options.push_back(eng::Variant(finale_text::CHILD_PAST));
    // Index 1 is CHILD_PAST, the second option pushed. Another answer just ends the talk, and
    // nothing here stops the player from asking again later.
    const int pick = co_await hud->choose(finale_text::CHILD_PROMPT, options);
    if (pick == 1) {
        co_await _say(finale_text::CHILD_STORY);
        if (GameState* gs = GameState::get()) gs->set_flag("jiyuan_past", true);
    }
    _busy = false;
}

eng::Task<> Finale::_on_rodezaza() {
    HUD* hud = HUD::get();
    if (_busy || !hud || hud->is_busy()) co_return;
    _busy = true;
    co_await _say(finale_text::RODEZAZA_TALK);
    _busy = false;
}

// --- the fight --------------------------------------------------------------------------------------

eng::Task<> Finale::_boss_encounter() {
    // Sets up the fight, then waits; the fight itself runs frame by frame in _update_boss. Nothing
    // suspends before the loop, so no frame sees a half-prepared fight. The loop looks at
    // _boss_fight every 0.08 s, and clearing that flag is how other methods end the encounter.
    _boss_fight = true;
    boss.start();
    if (GameState* gs = GameState::get()) gs->begin_boss(BOSS_MAX_HP);
    _spawn_t = 4.0;
    _command_t = 9.0;
    _spawn_zombie(false);
    _spawn_zombie(false);
    if (player) {
        player->gun_enabled = true;
        player->show_gun(true);
    }
    if (_shadow_node) {
        // _reveal_boss leaves a visible body where it is, and the player may have moved during the
        // opening lines, so place and facing are set again.
        _shadow_node->set_position({0.0f, 0.0f, 8.0f});
        if (player) _face_boss(player->global_position());
    }
    if (_ring) _ring->hide();
    hint(finale_text::BOSS_HINT);
    _toast(finale_text::BOSS_TOAST, hud_palette::BLOOD);
    _pass_ammo();
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(1.0);
        a->set_heart_bpm(124);
    }
    while (_boss_fight) co_await eng::wait(0.08);
    // The gun belongs to the fight alone and is put away however it ended. The player is tested
    // again because the loop has suspended many times since the first test.
    if (player) {
        player->show_gun(false);
        player->gun_enabled = false;
    }
    hint("");
}

void Finale::_update_boss(double dt) {
    if (_eyes) {
        const bool hidden = !_shadow_node->visible();
        _eyes->set_visible(hidden);
        glm::vec3 p = _eyes->position();
        // Computed from the base height each frame instead of added to the last one, so the
        // bobbing cannot drift: 1.87 to 1.93, one cycle in about 3.9 s.
        p.y = 1.9f + 0.03f * float(std::sin(1.6 * _time));
        _eyes->set_position(p);
    }
    // Runs before the early return so the boss also idles outside the fight. During it, the pose
    // follows the state left by the previous frame's step.
    _animate_boss();
    if (!_boss_fight || !player) return;
    glm::vec3 pos = _shadow_node->position();
    const glm::vec3 target = player->global_position();
    const std::string before = boss.state;
    const BossFight::Events ev = boss.step(dt, _time, pos, target);
    _shadow_node->set_position(pos);
    // A dash keeps the facing it had when it began, so the body does not swivel after the player
    // in mid-charge. The state is read after the step, so this holds from the dash's first frame.
    if (boss.state != "dash") _face_boss(target);
    if (_ring) {
        _ring->set_visible(ev.ring);
        if (ev.ring) {
            // The ring follows the player, lifted 0.05 so it does not flicker against the floor.
            // Only x and z are scaled: a ring_scale of 0.5 gives radius 0.95 at the same
            // thickness.
            _ring->set_position({target.x, target.y + 0.05f, target.z});
            _ring->set_scale({ev.ring_scale, 1.0f, ev.ring_scale});
        }
    }
    HUD* hud = HUD::get();
    if (ev.struck) {
        AudioDirector::sfx("growl", 1.0, 0.9);
        if (hud) hud->flash(RED, 0.3, 0.18);
    }
    if (ev.dash_began) {
        AudioDirector::sfx("growl", 1.0, 1.15);
        if (hud) hud->flash(RED, 0.4, 0.25);
    }
    GameState* gs = GameState::get();
    // Strike and dash share one branch, so a frame reporting both still costs a single point of
    // hp, with the dash's shake, flash and text.
    if (ev.strike_hit || ev.dash_hit) {
        player->shake(ev.dash_hit ? 0.16f : 0.14f, ev.dash_hit ? 0.8f : 0.7f);
        if (hud) hud->flash(RED, ev.dash_hit ? 0.55 : 0.5, ev.dash_hit ? 0.35 : 0.3);
        if (gs) gs->damage(1, ev.dash_hit ? "黑暗纪元撞进你怀里。" : "黑暗纪元的爪子从左肋划过去。", pos);
        AudioDirector::sfx("hurt", 0.0, ev.dash_hit ? 0.7 : 0.8);
        if (ev.strike_hit && gs && gs->hp <= 0) {
            _boss_fight = false;
            boss.finish();
            return;
        }
    }
    if (ev.dodged) {
        _toast("躲开了。它接下来会僵一下。", hud_palette::CYAN);
        AudioDirector::sfx("step", -3.0, 0.8);
    }
    // An empty hint means no change, so the last one stays on screen.
    if (!ev.hint.empty()) hint(ev.hint);
    (void)before;
}

// Chooses three pose values from the boss's state. They start at 0 each frame, so a state with no
// branch, such as "dash", gets no speed, lunge or talk.
void Finale::_animate_boss() {
    if (!_boss_anim) return;
    double speed = 0.0, lunge = 0.0, talk = 0.0;
    if (!_boss_fight) {
        speed = _shadow_node->visible() ? 0.55 : 0.0;
        talk = 0.12 + 0.1 * std::sin(1.3 * _time);
    } else if (boss.state == "windup") {
        speed = 1.1;
        // The lunge grows as boss.t falls: 1.1 gives 0, 0.55 gives 0.5 and 0 gives 1. Recovery
        // below runs the other way, from 0.35 at 1.3 down to 0.
        lunge = std::clamp(1.0 - boss.t / 1.1, 0.0, 1.0);
    } else if (boss.state == "strike") {
        speed = 0.4;
        lunge = 0.75;
    } else if (boss.state == "recover") {
        lunge = std::clamp(boss.t / 1.3, 0.0, 1.0) * 0.35;
    }
    if (_boss_fight && _boss_stagger > 0.0) lunge = 1.0;
    // Leaves the pose set by _finish_boss alone. Without this return the idle branch, taken once
    // _boss_fight is false, would put the lunge back to 0 on the next frame.
    if (boss.state == "done") return;
    _boss_anim->speed = speed;
    _boss_anim->lunge = lunge;
    _boss_anim->talk = talk;
}

// The guard makes the ending run once, even if several hits call for it. Clearing _boss_fight also
// releases the loop in _boss_encounter, and with it the rest of _fight.
void Finale::_finish_boss() {
    if (!_boss_fight) return;
    _boss_fight = false;
    boss.finish();
    // _update_boss stops at its early return from now on, so a ring still showing would stay on
    // the ground.
    if (_ring) _ring->hide();
    if (GameState* gs = GameState::get()) gs->end_boss();
    // The list holds weak references, so zombies already gone are passed over; the rest are only
    // made inactive, not removed.
    for (const eng::Weak<Zombie>& w : _zombies)
        if (Zombie* z = w.get()) z->active = false;
    hint("");
    _toast("黑暗纪元跪了下去，血顺着讲台边沿滴进红雾里。", hud_palette::GOLD);
    AudioDirector::sfx("growl", 2.0, 0.6);
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.75);
    if (_boss_anim) {
        _boss_anim->speed = 0.0;
        _boss_anim->lunge = 1.0;
        // Only a ModelAnim has a clip to play; another kind of animator just holds the full lunge
        // set above.
        if (auto* clips = dynamic_cast<ModelAnim*>(_boss_anim)) clips->play_once("death");
    }
}

// --- the developer story runner ---------------------------------------------------------------------

void Finale::story_autopilot() {
    // Each call takes at most one step, so it is meant to be called repeatedly. It waits while the
    // HUD is busy and does not answer dialogue or menus itself.
    if (_free || !player || _leaving) return;
    if (HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    if (_boss_fight) {
        // Face the boss and keep shooting; reload when the magazine runs dry.
        if (_shadow_node) player->aim_at(_shadow_node->global_position() + glm::vec3(0.0f, 1.15f, 0.0f));
        if (player->gun_ammo <= 0) _on_reload();
        else _on_fire();
        return;
    }
    if (_busy || _contract_done || !_ready()) return;
    // Walk up to the altar and read the contract.
    const glm::vec3 at(0.0f, 0.0f, 21.6f);
    // Stands the player 1.6 in front of the contract point, clear of the altar's collider, whose
    // near side is at z 20.375. _on_contract is called directly, without the range check, and sets
    // _busy, so later calls stop above while it runs.
    player->respawn(at);
    _on_contract();
}
