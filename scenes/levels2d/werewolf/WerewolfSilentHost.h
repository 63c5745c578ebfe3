#pragma once
// A host for the werewolf game with no screen: every line, card and pause
// passes at once, flags and trust are kept here, and what the game did is
// counted (and, when asked, every line kept) so tests, the benchmark and
// the developer's automatic play can read it.
#include <map>
#include <string>
#include <vector>

#include "scenes/levels2d/werewolf/WerewolfHost.h"

class WerewolfSilentHost : public WerewolfHost {
public:
    struct Said {
        std::string who, text, mood;
    };

    eng::Task<> say(std::string who, std::string text, std::string mood, std::string shown) override;
    eng::Task<> wait(double seconds) override;
    eng::Task<> chapter_card(std::string title, std::string subtitle) override;
    eng::Dict take_rule_card(const std::string& id) override;
    eng::Task<> show_card(eng::Dict card) override;
    eng::Task<> fade_out(double seconds) override;
    void chat(const std::string& who, const std::string& text, eng::Color color) override;
    void clear_chat() override { chat_lines.clear(); }
    void open_chat() override { ++chats_opened; }
    void set_flag(const std::string& key, eng::Variant value) override { flags.set(key, std::move(value)); }
    eng::Variant get_flag(const std::string& key, const eng::Variant& fallback) const override;
    void adjust_trust(const std::string& who, int delta) override { trust[who] += delta; }
    void leave_for_next_chapter() override { ++leaves; }
    void show_restart_box(bool won) override;
    void hide_restart_box() override { restart_box = false; }

    // Keep every spoken line in `said` (off for the benchmark).
    bool keep_lines = false;
    std::vector<Said> said;
    int lines = 0;
    std::vector<std::pair<std::string, std::string>> chat_lines;  // who, text of the current night and day
    std::vector<eng::Dict> cards;
    eng::Dict flags;
    std::map<std::string, int> trust;
    bool rule_card_held = false;
    int leaves = 0;
    int restart_boxes = 0;
    bool restart_box = false;
    bool last_box_won = false;
    int chats_opened = 0;
};
