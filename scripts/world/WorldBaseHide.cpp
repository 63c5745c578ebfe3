// The level base's hiding from the lantern monster and drinking a cola.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/core/Tween.h"
#include "engine/scene3d/Camera3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/world/WorldBase.h"

namespace {

void toast(const std::string& text, eng::Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

// Both are offsets from the camera, which looks along -Z. The low one is to the right, below and
// farther ahead, and the high one is close to the middle of the view.
constexpr glm::vec3 CAN_LOW{0.34f, -0.52f, -0.6f};
constexpr glm::vec3 CAN_HIGH{0.16f, -0.14f, -0.34f};

}  // namespace

// --- hiding ------------------------------------------------------------------------------------

eng::Task<> WorldBase::do_hide(HideSpot spot, ChaseMonster* monster) {
    // The wait for the button can be long, and the monster may be freed in that time.
    eng::Weak<ChaseMonster> mon(monster);
    if (!player) co_return;
    // 1. Seen slipping in.
    if (monster && monster->chasing &&
        glm::length(monster->global_position() - player->global_position()) < HIDE_REFUSE_NEAR) {
        // The refusal comes before any state is changed, so there is nothing to undo.
        AudioDirector::sfx("wrong", -4.0);
        toast("它看见你往柜子里钻了。换条路！", hud_palette::BLOOD);
        co_return;
    }
    HUD* hud = HUD::get();
    // 2-4. In.
    const glm::vec3 was_at = player->global_position();
    const double was_pitch = player->pitch;
    // The player is frozen before being moved and released as the last step of the way out, so no
    // input acts on a half-placed player.
    player->freeze(true);
    AudioDirector::sfx("door", -4.0);
    player->respawn(spot.pos);
    player->yaw = spot.heading_in();
    player->pitch = 0.0;
    player->apply_view();
    // 5-6. The monster is told, the way out is shown.
    if (ChaseMonster* m = mon.get()) {
        // The monster gets the place where the player stood before slipping in. was_at must
        // therefore be read before respawn, or it would point at the hiding spot itself.
        m->note_last_seen(was_at);
        m->set_player_hidden(true);
    }
    // Without a HUD there is no button to wait for, so the code runs straight on to the way out.
    hiding_now = true;
    if (hud) {
        hud->show_hide_exit(true);
        toast(eng::format("你缩进%s，屏住呼吸。想出去时按「出去」。", spot.label), hud_palette::CYAN);
        // 7. Until the button.
        co_await hud->hide_exit_pressed;
    }
    // 8. Out.
    hiding_now = false;
    // The HUD, the monster and the player are all checked again after the wait. The flag and the
    // monster are reset before the player test, so they return to normal even if the player is
    // gone.
    if (HUD* h = HUD::get()) h->show_hide_exit(false);
    if (ChaseMonster* m = mon.get()) m->set_player_hidden(false);
    if (!player) co_return;
    player->respawn(spot.exit);
    player->yaw = spot.heading_out();
    player->pitch = was_pitch;
    player->apply_view();
    player->freeze(false);
    toast(eng::format("你从%s钻了出来。", spot.label), hud_palette::PAPER_DIM);
}

// --- drinking ----------------------------------------------------------------------------------------

void WorldBase::_on_cola_pressed() {
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    // A second press during a drink is ignored, since it would restart the tween.
    if (drinking || (hud && hud->is_busy())) return;
    // The count is merely tested here. drink_cola() is called in _drink_finish, so a cancelled
    // drink never gets that far.
    if (!gs || gs->colas <= 0) {
        AudioDirector::sfx("wrong", -10.0);
        toast("身上没有可乐了。", hud_palette::PAPER_DIM);
        return;
    }
    drinking = true;
    gulp_count = 0;
    AudioDirector::sfx("pickup", -8.0, 0.55);
    if (player) {
        if (gs->is_2d && player->camera) {
            // The flat view has no hands: a can floats up to the lens.
            eng::Node3D* can = Build::pepsi(player->camera, CAN_LOW);
            // If the built can came out with no parts, a plain cylinder stands in. Its offset of
            // 0.061 is half of 0.122, which puts its base at the node's origin.
            if (can && can->child_count() == 0)
                Build::cyl(can, 0.033f, 0.122f, {0.0f, 0.061f, 0.0f}, eng::Color(0.75f, 0.1f, 0.12f, 1.0f), 12);
            if (can) can->set_rotation(glm::radians(glm::vec3(-6.0f, 12.0f, 0.0f)));
            held_can = eng::Weak<eng::Node3D>(can);
        } else {
            player->drink_begin();
            // The signal is hooked once for the life of the level, because connecting on each
            // drink would pile up handlers.
            if (!_drink_cancel_hooked) {
                _drink_cancel_hooked = true;
                player->drink_cancelled.connect(this, [this] { _drink_cancel(); });
            }
        }
    }
    if (hud) hud->drink_begin();
    // A tween left from an earlier drink is stopped first, or its steps would mix with the new
    // ones.
    if (drink_tween) drink_tween->kill();
    drink_tween = create_tween();
    drink_tween->tween_method([this](double k) { _drink_step(k); }, 0.0, 1.0, DRINK_TIME);
    drink_tween->tween_callback([this] { _drink_finish(); });
}

void WorldBase::_drink_step(double k) {
    if (!drinking) return;
    HUD* hud = HUD::get();
    if (hud) hud->drink_set(k);
    if (player) player->drink_set(k);
    // Running spills it, in either view and with or without the hands' own pose.
    if (hud && glm::length(hud->get_move()) > 0.15f && hud->is_running()) {
        // This runs inside the tween's own step. _drink_cancel clears everything, so the step must
        // return at once and not touch the can.
        _drink_cancel();
        return;
    }
    eng::Node3D* can = held_can.get();
    // held_can is set in the flat view alone, so the rest of the step is skipped in the other
    // view.
    if (!can) return;
    // The can rises over the first fifth, stays up, and sinks over the last fifth: lift is 0.5 at
    // k 0.1, 1 from 0.2 to 0.8, and 0.5 again at 0.9.
    const double lift = std::clamp(k / 0.2, 0.0, 1.0) * (1.0 - std::clamp((k - 0.8) / 0.2, 0.0, 1.0));
    // One full sine wave between k 0.28 and 0.73 bobs the raised can, by +0.035 near k 0.39 and
    // -0.035 near 0.62.
    const double sip = 0.035 * lift * std::sin(glm::two_pi<double>() * std::clamp((k - 0.28) / 0.45, 0.0, 1.0));
    glm::vec3 p = CAN_LOW + (CAN_HIGH - CAN_LOW) * float(lift);
    p.y += float(sip);
    can->set_position(p);
    can->set_rotation(glm::radians(glm::vec3(float(-6.0 - 68.0 * lift), float(12.0 - 6.0 * lift), 0.0f)));
    // Steps come many times after 0.4, and the counter lets the gulp sound once per drink.
    if (k > 0.4 && gulp_count == 0) {
        gulp_count = 1;
        AudioDirector::sfx("pickup", -12.0, 0.42);
    }
}

void WorldBase::_drink_finish() {
    if (!drinking) return;
    // The flag drops before the clean-up, so a cancel that arrives while the hands are put away
    // stops at its own guard.
    drinking = false;
    _drink_clean_up();
    GameState* gs = GameState::get();
    // If the state refuses the cola, the drink ends without sound or message, with the pose
    // already cleared.
    if (!gs || !gs->drink_cola()) return;
    AudioDirector::sfx("pickup", -2.0, 0.72);
    // Lost health is tested first, so a hurt player with an active doorplate sees the healing
    // message.
    if (gs->hp < gs->max_hp) {
        gs->heal(1);
        toast("咕咚一口。门牌、耐力，还有血，都回来一点。", hud_palette::GOLD);
    } else if (gs->doorplate_active) {
        toast(eng::format("咕咚一口。门牌续了 %d 秒，腿也有劲了。", int(GameState::COLA_TIME)), hud_palette::GOLD);
    } else {
        toast("咕咚一口。气匀回来了。", hud_palette::GOLD);
    }
}

// Both _drink_step and the player's signal lead here. The first one clears the flag, and the other
// then does nothing.
void WorldBase::_drink_cancel() {
    if (!drinking) return;
    drinking = false;
    if (drink_tween) drink_tween->kill();
    _drink_clean_up();
    toast("一跑起来，这口就咽不下去了。可乐还揣在兜里。", hud_palette::PAPER_DIM);
}

// Finishing and cancelling share this. It also works when no can was made, as in the view with
// hands.
void WorldBase::_drink_clean_up() {
    if (HUD* hud = HUD::get()) hud->drink_end();
    gulp_count = 0;
    if (eng::Node3D* can = held_can.get()) can->queue_free();
    held_can.reset();
    if (player) player->drink_end();
}
