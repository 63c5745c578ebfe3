#include "scripts/dev/WerewolfPlay.h"

#include <algorithm>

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
#include "scripts/hud/StoryCG.h"

namespace {
constexpr const char* SCENE = "scenes/Werewolf";
// The cards of each table (the ten-seat deck holds every role).
const std::vector<std::string> ROLES_6 = {"villager", "wolf", "seer", "witch"};
const std::vector<std::string> ROLES_10 = {"villager", "wolf", "seer", "witch", "guard", "hunter", "idiot"};

bool has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }
bool starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

WerewolfPlay::WerewolfPlay(bool blind_, std::string seats_, std::string role_)
    : eng::Node("WerewolfPlay"), blind(blind_), role(std::move(role_)) {
    set_process_mode(eng::ProcessMode::Always);
    if (seats_ == "6") seats = 6;
    else if (seats_ == "10") seats = 10;
    // A card only the table of ten deals takes that table.
    if (!seats && !role.empty() && !has(ROLES_6, role)) seats = 10;
}

std::string WerewolfPlay::refused(const std::string& role, int seats) {
    if (role.empty()) return std::string();
    if (!has(ROLES_10, role)) return "没有这个身份：" + role;
    if (seats == 6 && !has(ROLES_6, role)) return "6 人局没有这个身份：" + role;
    return std::string();
}

std::string WerewolfPlay::wanted_event(const std::string& role, int seats) {
    // A villager at ten presses the table's idiot until its card turns over.
    if (role == "idiot" || (role == "villager" && seats == 10)) return "idiot";
    if (role == "hunter") return "hunter";
    // At six the first self-bolt hands the wolves the game; at ten it only ends the day.
    if (role == "wolf" && seats == 10) return "bolt";
    return std::string();
}

int WerewolfPlay::steer(const std::vector<PanelButton>& buttons, const std::vector<int>& pool, const std::string& want,
                        const std::string& target) {
    auto find = [&](auto&& test) {
        for (int i : pool)
            if (test(buttons[size_t(i)].text)) return i;
        return -1;
    };
    if (want == "bolt") return find([](const std::string& t) { return starts(t, "自爆"); });
    if (!target.empty()) {
        // Name the seat in the chat, question it twice a turn and vote it:
        // the table's suspicion follows.
        const int named = find([&](const std::string& t) { return t == "质问 " + target || t == "投 " + target; });
        if (named >= 0) return named;
        const int chat = find([](const std::string& t) { return t == CHAT_OPTION; });
        if (chat >= 0 && want == "idiot+chat") return chat;
        return find([](const std::string& t) { return t == "质问一个人"; });
    }
    if (want == "idiot" || want == "hunter") {
        // Keeping quiet about one's card twice a turn draws the table's votes.
        const int claim = find([](const std::string& t) { return t == "亮明身份"; });
        if (claim >= 0) return claim;
        return find([](const std::string& t) { return t == "算了，不亮身份"; });
    }
    return -1;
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
    if (const std::string why = refused(role, seats); !why.empty()) {
        DevReport::say("[PLAY] %s", why);
        _end(DevHarness::BAD_OPTION);
        co_return;
    }
    if (!harness->reachable(SCENE, "PLAY")) co_return;
    if (GameState* gs = GameState::get()) {
        gs->reset_new_game();
        gs->login_done = true;
        // A run that takes any end plays every game to the restart box, so
        // it can play another when its role's moment has not come up yet.
        if (_any_end()) gs->set_flag("werewolf_good_done", true);
    }
    harness->host()->dev_open_scene(SCENE);
    DevReport::say("[PLAY] 进入狼人杀");
    if (!role.empty())
        DevReport::say("[PLAY] 发给玩家的身份：%s（%s）", role, seats ? std::to_string(seats) + " 人局" : std::string("桌数照选"));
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

bool WerewolfPlay::_seen(const WerewolfAccess& access, const std::string& event) const {
    return has(access.dev_events(), event);
}

std::string WerewolfPlay::_want(const WerewolfAccess& access) const {
    const std::string want = wanted_event(role, seats);
    return want.empty() || _seen(access, want) ? std::string() : want;
}

std::string WerewolfPlay::_target(const WerewolfAccess& access) const {
    if (_want(access) != "idiot" || access.dev_player_role() == "idiot") return std::string();
    for (const auto& [seat, card] : access.dev_roles())
        if (card == "idiot") {
            const auto name = access.dev_names().find(seat);
            return name != access.dev_names().end() ? name->second : seat;
        }
    return std::string();
}

void WerewolfPlay::_chat(WerewolfAccess& access) {
    const std::string target = _target(access);
    if (_typed < CHAT_LINES && !target.empty()) {
        const std::string line = target + "，你昨晚到底在做什么？";
        DevReport::say("[PLAY] 在聊天框说：%s", line);
        access.dev_chat(line);
        ++_typed;
        return;
    }
    // Every line answered: back to the table.
    if (access.dev_chat_busy()) return;
    DevReport::say("[PLAY] 收起聊天框");
    access.dev_close_chat();
    _typed = 0;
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
        const bool passed = result == "good" || (_any_end() && result == "lose");
        _end(passed ? DevHarness::PASSED : DevHarness::FAILED);
        return;
    }
    auto* access = dynamic_cast<WerewolfAccess*>(level);
    if (access) {
        if (!role.empty()) access->dev_deal_role(role);
        // What came up at the table, once each.
        const std::vector<std::string> events = access->dev_events();
        for (; _events_told < events.size(); ++_events_told) DevReport::say("[PLAY] 出现了：%s", events[_events_told]);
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
    if (access && access->dev_chat_open()) {
        _chat(*access);
        return;
    }
    if (hud->modal_open) {
        _modal(level);
        return;
    }
    if (access && access->dev_restart_box_shown()) {
        if (restart_clicked_at < 0.0) {
            if (_any_end() && _game_over(*access)) return;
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

bool WerewolfPlay::_game_over(WerewolfAccess& access) {
    ++games_ended;
    const GameState* gs = GameState::get();
    const std::string result = gs ? gs->get_flag("werewolf_result").as_text() : std::string();
    DevReport::say("[PLAY] 第 %d 局结束：werewolf_result=%s", games_ended, result.empty() ? std::string("<无>") : result);
    const std::string want = _want(access);
    if (!want.empty() && games_ended < MAX_GAMES) {
        DevReport::say("[PLAY] 还没等到：%s，再来一局", want);
        return false;
    }
    DevReport::say("[PLAY] 用时 %ds 说 %d 次，选 %d 次，%d 局", int(elapsed), said, choices, games_ended);
    _end(result == "good" || result == "lose" ? DevHarness::PASSED : DevHarness::FAILED);
    return true;
}

void WerewolfPlay::_modal(eng::Node* level) {
    eng::Node* panel = ModalPick::first_panel();
    const std::vector<eng::BaseButton*> buttons = ModalPick::enabled_buttons(panel);
    if (buttons.empty()) return;
    const std::vector<PanelButton> described = ModalPick::describe(buttons);
    std::vector<int> pool = ModalPick::werewolf_pool(described);
    if (pool.empty()) return;
    auto* access = dynamic_cast<WerewolfAccess*>(level);
    // The player's own moment first, while its run still waits for it.
    int steered = -1;
    if (access) {
        // The seat the player presses: the table's idiot, when the player is not it;
        // the chat first, once a speech turn.
        const std::string target = _target(*access);
        const std::string want = _want(*access) + (target.empty() || _chatted ? "" : "+chat");
        std::vector<int> all;
        for (int i = 0; i < int(described.size()); ++i) all.push_back(i);
        steered = steer(described, all, want, target);
        const bool speech_menu = std::any_of(described.begin(), described.end(),
                                             [](const PanelButton& b) { return b.text == CHAT_OPTION; });
        if (speech_menu) _chatted = steered >= 0 && described[size_t(steered)].text == CHAT_OPTION;
    }
    if (steered >= 0) {
        pool = {steered};
    } else if (!blind && access) {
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
    if (steered < 0 && pick_repeat >= 3 && buttons.size() >= 2) {
        pick = 1;
        last_pick = described[1].text;
        pick_repeat = 0;
    }
    ++choices;
    DevReport::say("[选择] %s", described[size_t(pick)].text);
    buttons[size_t(pick)]->pressed.emit();
}
