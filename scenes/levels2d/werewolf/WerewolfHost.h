#pragma once
// What the werewolf game needs around it: someone to speak its lines and
// show its cards, a chat log to post to, the story's flags and trust, and
// the way on to the next chapter. The scene answers with the overlay, the
// game state and the table screen; tests and the benchmark answer with a
// host that records what it is told and lets every line pass at once.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "scenes/levels2d/werewolf/WerewolfState.h"

class WerewolfHost {
public:
    virtual ~WerewolfHost() = default;

    // --- lines, cards and pauses ------------------------------------------------
    // `who` is a speaker id ("unknown" for the narrator); `shown` the name the
    // dialogue box shows ("" for the speaker's own).
    virtual eng::Task<> say(std::string who, std::string text, std::string mood, std::string shown) = 0;
    virtual eng::Task<> wait(double seconds) = 0;
    virtual eng::Task<> chapter_card(std::string title, std::string subtitle) = 0;
    // Collects the rule card (a card held already comes back unchanged); an
    // empty record when the catalogue has none.
    virtual eng::Dict take_rule_card(const std::string& id) = 0;
    virtual eng::Task<> show_card(eng::Dict card) = 0;
    virtual eng::Task<> fade_out(double seconds) = 0;

    // --- the table's log and effects ---------------------------------------------
    virtual void chat(const std::string& who, const std::string& text, eng::Color color) = 0;
    virtual void clear_chat() = 0;
    virtual void open_chat() {}
    virtual void hide_chat() {}
    virtual void notify(const std::string& /*text*/, eng::Color /*color*/) {}
    virtual void flash(eng::Color /*color*/, double /*alpha*/) {}
    virtual void sfx(const std::string& /*name*/, double /*db*/) {}
    virtual void log(const std::string& /*line*/) {}

    // --- the story ---------------------------------------------------------------------
    virtual void set_flag(const std::string& key, eng::Variant value) = 0;
    virtual eng::Variant get_flag(const std::string& key, const eng::Variant& fallback) const = 0;
    virtual void adjust_trust(const std::string& who, int delta) = 0;
    // The first good win: the checkpoint, chapter and save of the next chapter, then its scene.
    virtual void leave_for_next_chapter() = 0;

    // --- the screen ----------------------------------------------------------------------
    // The level's play gate (the table has no per-frame play of its own).
    virtual void set_running(bool /*on*/) {}
    // `won`: the box follows a win whose way on was already taken.
    virtual void show_restart_box(bool won) = 0;
    virtual void hide_restart_box() {}
    // The seats, lives or roles changed (a deal).
    virtual void state_changed() {}
    // False once the level has left the scene tree.
    virtual bool present() const { return true; }
};
