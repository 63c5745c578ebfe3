#pragma once
// The shape every 3D story chapter shares, written once: a chapter is a
// WorldBase level whose script runs one long routine. Its build sets the
// game up from the chapter's row of the scene table (chapter id, penalty
// switch, doorplate, checkpoint, spawn, buttons, sound mood); at the end of
// the first frame its start flow runs: the resume test, then the intro
// (wait, chapter card, cutscene, lines, rule card) on a fresh start; its
// handlers answer only while no beat runs, the chapter is ready and not
// leaving; its exit fades, writes the done flag, the checkpoint and the
// chapter, saves and asks for the next scene.
//
// The frame also keeps three promises for every chapter: a chapter's exit
// names the next chapter's scene as the checkpoint before it saves, so
// "continue" never replays a finished chapter; chapters move the story
// director on (to their own chapter when they start, to a card's point
// when they hand one out, to the next chapter when they leave), so every
// card collected shows in the rule book; and once a chapter has asked for
// its next scene (the exit or the punishment run) its handlers, the spent
// doorplate and death do nothing. Its routines are its own: once it is
// freed none of them resumes.
#include <span>
#include <string>

#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scripts/flow/ChapterValues.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/story/text/SpokenLine.h"
#include "scripts/world/WorldBase.h"

class Chapter : public WorldBase, public StoryHooks {
public:
    Chapter(std::string name, std::string scene_path);
    ~Chapter() override;

    void ready() override;
    void process(double dt) override;
    eng::Array _current_actions() const override;
    void _on_player_dead() override;
    void _on_timer_zero() override;
    // The doorplate stands still through the chapter's scripted beats.
    bool _holds_doorplate() const override { return _busy || WorldBase::_holds_doorplate(); }

    // The chapter's columns of its scene-table row, and its chapter id.
    const ChapterValues& values() const { return _values; }
    const std::string chapter_id;

    // A flash of colour over the whole screen (the HUD's), when there is a HUD.
    static void screen_flash(eng::Color color, double peak, double time);

    // --- build (called from build_scene, in this order) -------------------------------
    // The chapter id, the penalty switch, the doorplate and the checkpoint.
    void _begin_build();
    // The player at the row's spawn, and the online spawn hook.
    FPSPlayer* _spawn();
    // The buttons and the sound mood.
    void _finish_build();
    // Passes the set to the HUD and remembers it for every view switch.
    void set_chapter_actions(const eng::Array& actions);

    // --- start ---------------------------------------------------------------------------
    // Run at the end of the first frame. The default: the resume test, then
    // the row's intro on a fresh start; the readiness mark either way.
    virtual eng::Task<> _start_flow();
    // The payload holds one of the row's resume keys.
    bool _resumed() const;
    // Wait, chapter card, cutscene (once a run), lines, rule card, the
    // lines after the card: the steps the row names.
    eng::Task<> _play_intro();
    // The chapter's readiness; handlers refuse until it holds.
    virtual bool _ready() const { return _is_ready; }
    bool offers_story_ready() const override { return true; }
    bool story_ready() const override { return _ready() && !_busy && !_leaving; }
    void _mark_ready() { _is_ready = true; }

    // --- what handlers, triggers and the autopilot ask ---------------------------------
    // True when a beat runs, the chapter is not ready or is leaving, or
    // (with_hud) the overlay shows a line, panel or cutscene.
    bool _refused(bool with_hud = true) const;
    bool leaving() const { return _leaving; }

    // --- story ------------------------------------------------------------------------------
    // Adds the card, moves the story to the card's point so the rule book
    // lists it, and shows it until the player closes it.
    eng::Task<> _collect_rule(std::string id, bool auto_back = false);
    void _advance_story(int step);
    eng::Task<> _say(std::span<const SpokenLine> lines);
    eng::Task<> _say(const SpokenLine& line) { return _say(std::span<const SpokenLine>(&line, 1)); }
    eng::Task<> _play(std::string script, int from, int to);
    // The hint line, cleared after `seconds` unless another hint replaced it.
    void _hint_for(const std::string& text, double seconds);

    // --- leaving ------------------------------------------------------------------------------
    // Opens the exit: refused (false) while a beat runs or the chapter is
    // already leaving; marks it busy and leaving and plays the cue that
    // opens the sequence. The chapter's closing lines follow, then
    // _finish_exit.
    bool _begin_exit();
    // The rest of the exit in the row's order; `payload` goes with the request.
    eng::Task<> _finish_exit(eng::Dict payload = eng::Dict());
    // Called right after the exit's fade (the prologue's last story step).
    virtual void _on_exit_faded() {}
    // The punishment run for the chapter's own failures (a capture).
    void _go_penalty(const std::string& reason);

    bool _busy = false;
    double _time = 0.0;

protected:
    bool _leaving = false;

private:
    ChapterValues _values;
    bool _is_ready = false;
    bool _has_actions = false;
    eng::Array _actions;
};
