/*
 * Runs the game's host calls without a screen: lines, pauses, cards and fades finish without
 * suspending. What happened stays in public counters and, if `keep_lines` is set, in stored text
 * for the caller to read.
 */
#include "scenes/levels2d/werewolf/WerewolfSilentHost.h"

#include "scripts/catalog/RuleCatalog.h"

eng::Task<> WerewolfSilentHost::say(std::string who, std::string text, std::string mood, std::string) {
    // Counted even when `keep_lines` is off, so a long run can be measured without storing its
    // text.
    ++lines;
    if (keep_lines) said.push_back({std::move(who), std::move(text), std::move(mood)});
    co_return;
}

eng::Task<> WerewolfSilentHost::wait(double) { co_return; }

eng::Task<> WerewolfSilentHost::chapter_card(std::string, std::string) { co_return; }

eng::Dict WerewolfSilentHost::take_rule_card(const std::string& id) {
    eng::Dict card;
    // An empty id gives a card with no entries and leaves `rule_card_held` as it was.
    if (id.empty()) return card;
    card.set("id", id);
    rule_card_held = true;
    return card;
}

eng::Task<> WerewolfSilentHost::show_card(eng::Dict card) {
    if (keep_lines) cards.push_back(std::move(card));
    co_return;
}

eng::Task<> WerewolfSilentHost::fade_out(double) { co_return; }

void WerewolfSilentHost::chat(const std::string& who, const std::string& text, eng::Color) {
    if (keep_lines) chat_lines.emplace_back(who, text);
}

eng::Variant WerewolfSilentHost::get_flag(const std::string& key, const eng::Variant& fallback) const {
    return flags.get(key, fallback);
}

void WerewolfSilentHost::show_restart_box(bool won) {
    // The count and `last_box_won` outlast `hide_restart_box`, which clears only `restart_box`.
    ++restart_boxes;
    restart_box = true;
    last_box_won = won;
}
