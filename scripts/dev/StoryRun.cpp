/*
 * Drives a story playthrough one frame at a time. After a short wait the chosen chapter's first
 * scene is opened on a fresh game state, and from then on each frame deals with whatever is in
 * front: a cutscene, a dialogue line, a panel, or else the level itself. These are tried in a
 * fixed order and the first one found uses up the frame. Progress is judged by comparing a text
 * signature between frames, with separate clocks for the level and for panels. Every outcome goes
 * through one exit that stops the frame work and reports a code.
 */
#include "scripts/dev/StoryRun.h"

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
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/story/StoryDirector.h"

StoryRun::StoryRun(std::string chapter) : eng::Node("StoryRun"), start_chapter(std::move(chapter)) {
    // Keeps the run processing while the tree is paused.
    set_process_mode(eng::ProcessMode::Always);
}

void StoryRun::ready() {
    // The overlay answers by itself as well; the run's own presses usually come first.
    if (HUD* hud = HUD::get()) hud->dev_auto_any = true;
    _begin();
}

// Any change in scene, chapter or step counts as progress. The two separators keep the result from
// ever being empty, so the first comparison with the empty `last_sig` always differs.
std::string StoryRun::progress_signature(eng::Node* scene) {
    return eng::format("%s|%s|%d", scene ? scene->name() : std::string("-"), StoryDirector::chapter,
                       StoryDirector::step);
}

int StoryRun::open_chapter_start(const char* tag, const std::string& chapter) {
    const ChapterInfo* row = StoryDirector::chapter_info(chapter);
    if (!row || row->scenes.empty()) {
        std::string known;
        for (const ChapterInfo& c : StoryDirector::CHAPTERS) known += (known.empty() ? "" : " ") + c.id;
        DevReport::say("%s 没有这一章：%s（可选：%s）", tag, chapter, known);
        return DevHarness::BAD_OPTION;
    }
    DevHarness* harness = DevHarness::get();
    if (!harness || !harness->host()) {
        DevReport::say("%s 找不到 Main 节点", tag);
        return DevHarness::FAILED;
    }
    // The reset comes first, since `login_done` has to be set on the new game's state. Both happen
    // before the registry lookup, so a scene that is not in the game still leaves a reset state
    // behind.
    if (GameState* gs = GameState::get()) {
        gs->reset_new_game();
        gs->login_done = true;
    }
    const std::string scene = row->scenes.front();
    DevReport::say("%s 从 %s 开始：%s", tag, chapter, scene);
    if (!SceneRegistry::find(scene)) {
        DevReport::say("%s 没走到：%s（%s 还不在游戏里）", tag, chapter, scene);
        return DevHarness::NOT_REACHED;
    }
    harness->host()->dev_open_scene(scene);
    return 0;
}

eng::Task<> StoryRun::_begin() {
    co_await eng::next_frame();
    co_await eng::wait_always(1.5);
    // Zero means the scene is opening; any other value is already the exit code.
    if (const int code = open_chapter_start("[STORY]", start_chapter)) {
        _end(code);
        co_return;
    }
    // Until this is set `process` returns at once, so the start-up wait does not count towards
    // `LIMIT_SECONDS`.
    running = true;
}

void StoryRun::_end(int code) {
    running = false;
    if (DevHarness* h = DevHarness::get()) h->finish(code);
    else if (tree()) tree()->quit(code);
}

void StoryRun::process(double dt) {
    if (!running) return;
    elapsed += dt;
    if (elapsed > LIMIT_SECONDS) {
        DevReport::say("[STORY] 超时：chapter=%s step=%d lines=%d", StoryDirector::chapter, StoryDirector::step, lines);
        _end(DevHarness::FAILED);
        return;
    }
    DevHarness* harness = DevHarness::get();
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    eng::Node* scene = harness ? harness->current_scene() : nullptr;
    const std::string path = gs ? gs->current_scene_path : std::string();
    // A missing scene ends the run only when its path is set and unregistered. Otherwise the frame
    // is skipped, and only the overall limit bounds the wait.
    if (!scene || !hud) {
        // The story asked for a scene that the game does not have yet.
        if (!path.empty() && !SceneRegistry::find(path)) {
            DevReport::say("[STORY] 没走到：%s（%s 还不在游戏里；%ds，已翻 %d 段）", StoryDirector::chapter, path,
                           int(elapsed), lines);
            _end(DevHarness::NOT_REACHED);
        }
        return;
    }
    // Checked ahead of cutscenes and dialogue, so an ending counts as reached even with lines
    // still open.
    if (const SceneRow* row = SceneTable::find(path); row && std::string(row->chapter) == "ending") {
        DevReport::say("[STORY] 到达结局：%s（%ds，已翻 %d 段）", path, int(elapsed), lines);
        _end(DevHarness::PASSED);
        return;
    }
    if (hud->cg_open()) {
        if (hud->cg) hud->cg->tap();
        return;
    }
    // Presses go in pairs over successive dialogue frames: the first logs and counts the line, the
    // second only presses. `stuck_time` neither grows nor resets meanwhile: 20 s still, a
    // dialogue, then 6 s more at the same signature makes 26 and fails.
    if (hud->dialogue_active) {
        if (tapping) {
            tapping = false;
            hud->_advance_dialogue();
            return;
        }
        DevReport::dialogue(*hud, 90);
        ++lines;
        tapping = true;
        hud->_advance_dialogue();
        return;
    }
    if (hud->modal_open) {
        _modal(dt);
        return;
    }
    last_modal_sig.clear();
    auto* hooks = dynamic_cast<StoryHooks*>(scene);
    // Runs before the signature is taken, so a step made here at once shows as progress in the
    // same frame.
    if (hooks && hooks->offers_story_autopilot()) hooks->story_autopilot();
    if (hooks && hooks->offers_story_transitioning() && hooks->story_transitioning()) {
        stuck_time = 0.0;
        return;
    }
    const std::string sig = progress_signature(scene);
    if (sig != last_sig) {
        last_sig = sig;
        stuck_time = 0.0;
        DevReport::say("[STORY] == 关卡 %s", sig);
        return;
    }
    stuck_time += dt;
    if (stuck_time > STALL_SECONDS) {
        std::string state;
        if (hooks && hooks->offers_story_debug_state()) state = " " + hooks->story_debug_state();
        DevReport::say("[STORY] 卡住：%s（%ds，已翻 %d 段）%s", sig, int(elapsed), lines, state);
        _end(DevHarness::FAILED);
    }
}

void StoryRun::_modal(double dt) {
    eng::Node* panel = ModalPick::first_panel();
    const std::string sig = ModalPick::signature(panel);
    if (sig != last_modal_sig) {
        last_modal_sig = sig;
        modal_wait = 0.0;
    } else {
        // Pressing goes on every frame, but only a changed signature restarts this clock.
        modal_wait += dt;
        if (modal_wait > MODAL_STALL_SECONDS) {
            DevReport::say("[STORY] 弹窗关不掉：%s step=%d", sig, StoryDirector::step);
            _end(DevHarness::FAILED);
            return;
        }
    }
    if (!panel) return;
    const std::vector<eng::BaseButton*> buttons = ModalPick::enabled_buttons(panel);
    // The pick indexes the described list and is used on `buttons`, so both must keep the same
    // order. A negative pick presses nothing and leaves the panel's clock running.
    const int pick = ModalPick::story_pick(ModalPick::describe(buttons));
    if (pick < 0) return;
    eng::BaseButton* b = buttons[size_t(pick)];
    const auto* labelled = dynamic_cast<eng::Button*>(b);
    DevReport::say("[STORY] 选：%s", labelled ? labelled->text() : std::string());
    b->pressed.emit();
}
