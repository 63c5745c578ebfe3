#include "scripts/dev/WerewolfPlay.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/DevSceneHost.h"
#include "scripts/dev/ModalPick.h"
#include "scripts/dev/WerewolfAccess.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryCG.h"

namespace {
constexpr const char* SCENE = "scenes/Werewolf";
}

WerewolfPlay::WerewolfPlay(bool blind_, std::string seats_) : eng::Node("WerewolfPlay"), blind(blind_) {
    set_process_mode(eng::ProcessMode::Always);
    if (seats_ == "6") seats = 6;
    else if (seats_ == "10") seats = 10;
}

void WerewolfPlay::ready() {
    // Choices wait for this player.
    if (HUD* hud = HUD::get()) hud->dev_auto_any = false;
    _begin();
}

eng::Task<> WerewolfPlay::_begin() {
    co_await eng::next_frame();
    co_await eng::wait_always(1.0);
    DevHarness* harness = DevHarness::get();
    if (!harness || !harness->host()) {
        DevReport::say("[PLAY] 找不到 Main 节点");
        _end(DevHarness::FAILED);
        co_return;
    }
    if (!harness->reachable(SCENE, "PLAY")) co_return;
    if (GameState* gs = GameState::get()) {
        gs->reset_new_game();
        gs->login_done = true;
    }
    harness->host()->dev_open_scene(SCENE);
    DevReport::say("[PLAY] 进入狼人杀");
    running = true;
}

void WerewolfPlay::_end(int code) {
    running = false;
    if (DevHarness* h = DevHarness::get()) h->finish(code);
    else if (tree()) tree()->quit(code);
}

std::string WerewolfPlay::_state(eng::Node* level) const {
    auto* hooks = dynamic_cast<StoryHooks*>(level);
    return hooks && hooks->offers_story_debug_state() ? hooks->story_debug_state() : std::string("?");
}

void WerewolfPlay::process(double dt) {
    if (!running) return;
    elapsed += dt;
    eng::Node* level = DevHarness::get() ? DevHarness::get()->current_scene() : nullptr;
    if (elapsed > LIMIT) {
        DevReport::say("[PLAY] 超时退出，最后状态：%s", _state(level));
        _end(DevHarness::FAILED);
        return;
    }
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    if (level && level->name() == "Werewolf") seen_table = true;
    // Until the table has been seen, the scene before it may still run.
    if (!seen_table || !hud) return;
    // Gone from the table: to the next chapter, or to a scene not in the game yet.
    if (!level && gs && gs->current_scene_path == SCENE) return;
    if (!level || level->name() != "Werewolf") {
        const std::string result = gs ? gs->get_flag("werewolf_result").as_text() : std::string();
        DevReport::say("[PLAY] 已离开狼人关：%s 用时 %ds 说 %d 次，选 %d 次", level ? level->name() : (gs ? gs->current_scene_path : std::string("?")),
                       int(elapsed), said, choices);
        DevReport::say("[PLAY] werewolf_result=%s", result.empty() ? std::string("<无>") : result);
        _end(result == "good" ? DevHarness::PASSED : DevHarness::FAILED);
        return;
    }
    if (hud->cg_open()) {
        if (hud->cg) hud->cg->tap();
        return;
    }
    if (hud->dialogue_active) {
        if (!hud->_typing()) {
            DevReport::dialogue(*hud, 70);
            ++said;
        }
        hud->_advance_dialogue();
        return;
    }
    if (hud->modal_open) {
        _modal(level);
        return;
    }
    auto* access = dynamic_cast<WerewolfAccess*>(level);
    if (access && access->dev_restart_box_shown()) {
        if (restart_clicked_at < 0.0) {
            restart_clicked_at = elapsed;
            DevReport::say("[重开] 点：%s", access->dev_press_restart());
        } else if (elapsed - restart_clicked_at > RESTART_WAIT) {
            DevReport::say("[PLAY] ===== 重开没反应 =====");
            DevReport::say("[PLAY] 点了「重新开始这一局」，12 秒后状态没变：%s", _state(level));
            _end(DevHarness::FAILED);
            return;
        }
    } else {
        restart_clicked_at = -1.0;
    }
    // No automatic steps here: the table's autopilot would skip the game it is to play.
    const std::string state = _state(level);
    if (state != phase_sig) {
        phase_sig = state;
        sig_since = elapsed;
        DevReport::say("[阶段] %s", state);
    } else if (elapsed - sig_since > STALL) {
        DevReport::say("[PLAY] ===== 卡住 =====");
        DevReport::say("[PLAY] 状态：%s", state);
        DevReport::say("[PLAY] 用时 %ds，说 %d 次，选 %d 次", int(elapsed), said, choices);
        _end(DevHarness::FAILED);
    }
}

void WerewolfPlay::_modal(eng::Node* level) {
    eng::Node* panel = ModalPick::first_panel();
    const std::vector<eng::BaseButton*> buttons = ModalPick::enabled_buttons(panel);
    if (buttons.empty()) return;
    const std::vector<PanelButton> described = ModalPick::describe(buttons);
    std::vector<int> pool = ModalPick::werewolf_pool(described);
    if (pool.empty()) return;
    auto* access = dynamic_cast<WerewolfAccess*>(level);
    if (!blind && access) {
        const int informed = ModalPick::informed_pick(described, pool, access->dev_roles(), access->dev_names(),
                                                      access->dev_player_id(), access->dev_player_role());
        if (informed >= 0) pool = {informed};
    }
    // The table's size question takes the seat count asked for.
    if (seats)
        for (size_t i = 0; i < described.size(); ++i)
            if (described[i].text.rfind(std::to_string(seats) + " 人", 0) == 0) pool = {int(i)};
    int pick = pool.front();
    if (described[size_t(pick)].text == last_pick) {
        ++pick_repeat;
    } else {
        last_pick = described[size_t(pick)].text;
        pick_repeat = 0;
    }
    // The same answer a fourth time in a row goes nowhere: try the next one.
    if (pick_repeat >= 3 && buttons.size() >= 2) {
        pick = 1;
        last_pick = described[1].text;
        pick_repeat = 0;
    }
    ++choices;
    DevReport::say("[选择] %s", described[size_t(pick)].text);
    buttons[size_t(pick)]->pressed.emit();
}
