/*
 * Plays frame by frame: after a delayed start opens the chapter, each process() call takes the
 * first case that applies, in the order time limit, missing scene, ending, changed scene,
 * cutscene, dialogue, panel, level. A level is played by the walker or by the flat player, one at
 * a time, rebuilt whenever the current scene changes and paused while a cutscene, line or panel is
 * up. Both press through the same _input. One clock watches a panel, another the progress
 * signature, and each way of finishing goes through _end().
 */
#include "scripts/dev/PlayRun.h"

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
#include "scripts/dev/PlayRunFlat.h"
#include "scripts/dev/PlayRunRoutes.h"
#include "scripts/dev/PlayRunWalker.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/dev/StoryRun.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/world/WorldBase.h"
#include "scripts/world2d/Level2D.h"

using eng::Key;

PlayRun::PlayRun(std::string chapter) : eng::Node("PlayRun"), start_chapter(std::move(chapter)) {
    // Keeps process() running while the tree is paused, so that the clocks and the clicks do not
    // stop with the game.
    set_process_mode(eng::ProcessMode::Always);
}

PlayRun::~PlayRun() = default;

void PlayRun::ready() {
    _input = PlayRunInput(tree());
    _begin();
}

// `running` turns true only in the last line, so until the chapter is open process() returns at
// once and no time is counted. A non-zero code from the opening ends the program with that same
// code.
eng::Task<> PlayRun::_begin() {
    co_await eng::next_frame();
    co_await eng::wait_always(1.5);
    if (const int code = StoryRun::open_chapter_start("[PLAY]", start_chapter)) {
        _end(code);
        co_return;
    }
    running = true;
}

// Clears `running` first, so a process() call that still comes does nothing, then lets go of the
// keys. Without a harness the tree itself quits with the code.
void PlayRun::_end(int code) {
    running = false;
    _input.release_all();
    if (DevHarness* h = DevHarness::get()) h->finish(code);
    else if (tree()) tree()->quit(code);
}

// An empty `why` drops its colon, for failures whose text already carries the reason. This returns
// to its caller like any function, so callers must return straight after it.
void PlayRun::_stuck(const std::string& what, const std::string& why) {
    DevReport::say("[PLAY] 卡住：%s%s（%ds，已翻 %d 段，点 %d 下）%s", what, why.empty() ? "" : "：" + why, int(elapsed),
                   lines, clicks, _state());
    _end(DevHarness::FAILED);
}

std::string PlayRun::_waiting_for() const {
    if (_walker) return _walker->waiting_for();
    if (_flat) return _flat->waiting_for();
    return _scene_name + " 自己往下走";
}

std::string PlayRun::_state() const {
    std::string s = eng::format(" chapter=%s step=%d", StoryDirector::chapter, StoryDirector::step);
    if (_walker) s += " " + _walker->state();
    else if (_flat) s += " " + _flat->state();
    return s;
}

// Any change in this text sets the stall clock back to zero in process(). A part that differed on
// every frame would switch the stall check off, so add only what shows real advance.
std::string PlayRun::_progress(eng::Node* scene) const {
    std::string sig = StoryRun::progress_signature(scene);
    if (_walker) sig += "|" + _walker->progress();
    if (_flat) sig += "|" + _flat->progress();
    if (const HUD* hud = HUD::get()) sig += "|" + hud->hint_text;
    return sig;
}

// The told counters go back to zero with the players, whose lists start anew: a count of 3 kept
// from the last level would swallow the next level's first three findings. A scene that is neither
// a WorldBase nor a Level2D gets no player; there only cutscenes, lines and panels are handled.
void PlayRun::_enter(eng::Node* scene) {
    _input.release_all();
    _walker.reset();
    _flat.reset();
    _scene = eng::Weak<eng::Node>(scene);
    _scene_name = scene ? scene->name() : std::string();
    _findings_told = 0;
    _presses_told = 0;
    if (auto* world = dynamic_cast<WorldBase*>(scene)) {
        _walker = std::make_unique<PlayRunWalker>(_input, PlayRunRoutes::find(_scene_name), world);
    } else if (dynamic_cast<Level2D*>(scene)) {
        _flat = std::make_unique<PlayRunFlat>(_input, scene);
    }
    DevReport::say("[PLAY] == 关卡 %s", StoryRun::progress_signature(scene));
}

void PlayRun::process(double dt) {
    if (!running) return;
    _input.frame();
    elapsed += dt;
    _click_wait = std::max(0.0, _click_wait - dt);
    DevHarness* harness = DevHarness::get();
    HUD* hud = HUD::get();
    GameState* gs = GameState::get();
    eng::Node* scene = harness ? harness->current_scene() : nullptr;
    const std::string path = gs ? gs->current_scene_path : std::string();
    if (elapsed > LIMIT_SECONDS) {
        _stuck(_waiting_for(), eng::format("超过 %d 秒", int(LIMIT_SECONDS)));
        return;
    }
    // A registered or empty path counts as still loading and is simply waited for. This returns
    // before the stall check, so only LIMIT_SECONDS bounds that wait.
    if (!scene || !hud) {
        if (!path.empty() && !SceneRegistry::find(path)) {
            DevReport::say("[PLAY] 没走到：%s（%s 还不在游戏里；%ds）", StoryDirector::chapter, path, int(elapsed));
            _end(DevHarness::NOT_REACHED);
        }
        return;
    }
    // Tested before _enter(), so an ending scene is never given a player.
    if (const SceneRow* row = SceneTable::find(path); row && std::string(row->chapter) == "ending") {
        DevReport::say("[PLAY] 到达结局：%s（%ds，已翻 %d 段，点 %d 下，绊住 %d 次）", path, int(elapsed), lines, clicks,
                       snags);
        _end(DevHarness::PASSED);
        return;
    }
    if (_scene.get() != scene) _enter(scene);

    // A cutscene: a tap of Space turns it on.
    if (hud->cg_open()) {
        if (_walker) _walker->pause();
        if (_flat) _flat->pause();
        if (!_tapped) _input.tap(Key::Space);
        // The flag flips each frame, so Space is tapped on every second frame, never on two in a
        // row. The dialogue branch shares it, so a line that follows a cutscene may begin with the
        // idle frame.
        _tapped = !_tapped;
        return;
    }
    // A line: read it, then the advance key (the first completes its typing).
    if (hud->dialogue_active) {
        if (_walker) _walker->pause();
        if (_flat) _flat->pause();
        const std::string body = hud->dialogue_body() ? hud->dialogue_body()->text() : std::string();
        const std::string who = hud->dialogue_name() ? hud->dialogue_name()->text() : std::string();
        // A line counts once, and only when its typing is done, so the report holds the full text
        // and not a half-typed one.
        if (who + body != _last_line && !hud->_typing()) {
            _last_line = who + body;
            DevReport::dialogue(*hud, 90);
            ++lines;
        }
        if (!_tapped) _input.tap(Key::Space);
        _tapped = !_tapped;
        return;
    }
    // Forgotten once no line shows, so the same words spoken again later are counted and reported
    // again.
    _last_line.clear();
    if (hud->modal_open) {
        if (_walker) _walker->pause();
        if (_flat) _flat->pause();
        _modal(dt);
        return;
    }
    // A panel that opens again with the same signature gets its full time anew.
    _modal_sig.clear();
    _modal_wait = 0.0;

    // Busy only keeps the level player from acting; the stall check below goes on counting.
    const bool busy = hud->is_busy() || hud->loading_visible();
    if (!busy) {
        if (_walker) {
            _walker->step(dt);
            for (; _findings_told < _walker->findings.size(); ++_findings_told)
                DevReport::say("[PLAY] 绊住：%s", _walker->findings[_findings_told]);
            for (; _presses_told < _walker->presses.size(); ++_presses_told)
                DevReport::say("[PLAY] 按交互键：%s", _walker->presses[_presses_told]);
            if (_walker->failed()) {
                _stuck(_walker->failure, std::string());
                return;
            }
        } else if (_flat) {
            _flat->step(dt);
            for (; _findings_told < _flat->findings.size(); ++_findings_told)
                DevReport::say("[PLAY] 发现：%s", _flat->findings[_findings_told]);
            if (_flat->failed()) {
                _stuck(_flat->failure, std::string());
                return;
            }
        }
    }
    if (_walker) snags = _walker->snags;

    const std::string what = _waiting_for();
    if (what != _last_what) {
        _last_what = what;
        DevReport::say("[PLAY] 去：%s", what);
    }
    auto* hooks = dynamic_cast<StoryHooks*>(scene);
    // A story transition may last long with nothing to press, so it holds the stall clock at zero.
    if (hooks && hooks->offers_story_transitioning() && hooks->story_transitioning()) {
        _stuck_time = 0.0;
        return;
    }
    const std::string sig = _progress(scene);
    if (sig != _last_sig) {
        _last_sig = sig;
        _stuck_time = 0.0;
        return;
    }
    _stuck_time += dt;
    if (_stuck_time > STALL_SECONDS) _stuck(what, eng::format("%d 秒没有进展", int(STALL_SECONDS)));
}

// Finding nothing to press is not a failure at once: the panel's clock runs on while its signature
// stays the same, and a changed signature restarts it.
void PlayRun::_modal(double dt) {
    eng::Node* panel = ModalPick::first_panel();
    const std::string sig = ModalPick::signature(panel);
    if (sig != _modal_sig) {
        _modal_sig = sig;
        _modal_wait = 0.0;
    } else {
        _modal_wait += dt;
        if (_modal_wait > MODAL_STALL_SECONDS) {
            _stuck("关掉弹窗 " + sig, eng::format("%d 秒没关上", int(MODAL_STALL_SECONDS)));
            return;
        }
    }
    // Placed after the clock, so the pause between clicks counts toward the panel's time as well.
    if (!panel || _click_wait > 0.0) return;
    // Only what a player sees can be clicked.
    std::vector<eng::BaseButton*> buttons;
    // Hidden buttons are dropped before describe(), because `pick` indexes both `described` and
    // `buttons`; the two lists must keep the same order.
    for (eng::BaseButton* b : ModalPick::enabled_buttons(panel))
        if (b->is_visible_in_tree()) buttons.push_back(b);
    const std::vector<PanelButton> described = ModalPick::describe(buttons);
    int pick = -1;
    // The answer the level's own clues give, where it asks for one.
    if (_walker)
        for (const std::string& a : _walker->answers())
            for (size_t i = 0; i < described.size() && pick < 0; ++i)
                if (described[i].text.find(a) != std::string::npos) pick = int(i);
    // A rule card is read and closed (turning it over is for the flat view's clues).
    bool card = false;
    for (const PanelButton& b : described) card = card || b.text.find("翻转") != std::string::npos;
    // The order of choice is a clue's answer, then a card's closing button, then the story run's
    // pick. Each later step runs only while `pick` is still negative.
    if (card)
        for (size_t i = 0; i < described.size() && pick < 0; ++i)
            if (ModalPick::is_closer(described[i].text)) pick = int(i);
    if (pick < 0) pick = ModalPick::story_pick(described);
    if (pick < 0) return;
    eng::BaseButton* b = buttons[size_t(pick)];
    if (!_input.click(b)) {
        // Covered or off the screen: wait for it to come into reach.
        _click_wait = CLICK_GAP;
        return;
    }
    ++clicks;
    _click_wait = CLICK_GAP;
    DevReport::say("[PLAY] 选：%s", described[size_t(pick)].text);
}
