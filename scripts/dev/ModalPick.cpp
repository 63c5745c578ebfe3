/*
 * Decides which button of a HUD panel to press, going by the buttons' texts and minimum heights.
 * The live buttons are gathered from the panel's tree and described as plain values, and the
 * choosing functions work on indices into that list, so they need neither HUD nor scene. An index
 * is therefore only good for the button list it was made from. For werewolf panels a pool is
 * narrowed down first, and known roles can then pick from it.
 */
#include "scripts/dev/ModalPick.h"

#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudView.h"

namespace {

// A plain substring search, so a longer label such as 确定离开 matches 确定 too.
bool has_any(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.find(w) != std::string::npos) return true;
    return false;
}

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Parents come before their children, and this order fixes the indices used later. A disabled
// button is left out, but its children are still searched.
void collect(eng::Node* node, std::vector<eng::BaseButton*>& out) {
    for (const eng::NodePtr& c : node->children()) {
        if (auto* b = dynamic_cast<eng::BaseButton*>(c.get()); b && !b->is_disabled()) out.push_back(b);
        collect(c.get(), out);
    }
}

}  // namespace

bool ModalPick::is_closer(const std::string& text) { return has_any(text, {"合上", "关闭", "确定", "继续"}); }

bool ModalPick::is_self_harm(const std::string& text) {
    return has_any(text, {"自己", "自曝", "认罪", "投 小龙"});
}

// Returns an index into buttons, or -1 when none is enabled. A button can stand in several lists
// at once, for example as both a closer and an option.
int ModalPick::story_pick(const std::vector<PanelButton>& buttons) {
    std::vector<int> enabled, closers, options;
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (!buttons[size_t(i)].enabled) continue;
        enabled.push_back(i);
        if (is_closer(buttons[size_t(i)].text)) closers.push_back(i);
        if (buttons[size_t(i)].min_height >= OPTION_MIN_HEIGHT) options.push_back(i);
    }
    // Passing straight to the vote is always the way on.
    for (int i : options)
        if (starts_with(buttons[size_t(i)].text, "过") && buttons[size_t(i)].text.find("投票") != std::string::npos)
            return i;
    // Tall option buttons come first, then closers, then whatever is enabled.
    const std::vector<int>& pool = !options.empty() ? options : !closers.empty() ? closers : enabled;
    if (pool.empty()) return -1;
    // Self-harming choices are passed over only while there is something else: from 自曝 and 沉默 the
    // second is taken, but if all are harmful the first one is.
    if (pool.size() > 1)
        for (int i : pool)
            if (!is_self_harm(buttons[size_t(i)].text)) return i;
    return pool.front();
}

// Returns the indices still worth choosing from; the result is empty only when no button is
// enabled.
std::vector<int> ModalPick::werewolf_pool(const std::vector<PanelButton>& buttons) {
    std::vector<int> enabled, closers, options;
    bool flip = false;
    for (int i = 0; i < int(buttons.size()); ++i) {
        const PanelButton& b = buttons[size_t(i)];
        if (!b.enabled) continue;
        enabled.push_back(i);
        if (is_closer(b.text)) closers.push_back(i);
        if (b.min_height >= OPTION_MIN_HEIGHT) options.push_back(i);
        if (b.text.find("翻转") != std::string::npos) flip = true;
    }
    // A rule card is closed without being turned over.
    if (flip && !closers.empty()) return {closers.front()};
    if (!options.empty()) {
        std::vector<int> kept;
        // A shorter word list than in is_self_harm: the vote phrase is missing, so such a vote
        // stays in the pool.
        for (int i : options)
            if (!has_any(buttons[size_t(i)].text, {"自己", "自曝", "认罪"})) kept.push_back(i);
        // If the filter removed everything, all options come back, so the pool is not left empty.
        if (kept.empty()) kept = options;
        // Passing beats the other options: 自己, 过 and 投票 as options give just the index of 过.
        for (int i : kept)
            if (starts_with(buttons[size_t(i)].text, "过")) return {i};
        return kept;
    }
    if (!closers.empty()) return {closers.front()};
    return enabled;
}

// Every index in pool must be valid for buttons. The result is -1 when no roles are known or no
// button in the pool names another seat.
int ModalPick::informed_pick(const std::vector<PanelButton>& buttons, const std::vector<int>& pool,
                             const std::map<std::string, std::string>& roles,
                             const std::map<std::string, std::string>& names, const std::string& player_id,
                             const std::string& player_role) {
    if (roles.empty()) return -1;
    const bool i_am_wolf = player_role == "wolf";
    int any_seat = -1;
    for (int i : pool) {
        for (const auto& [seat, role] : roles) {
            if (seat == player_id) continue;
            const auto n = names.find(seat);
            // An empty name has to be skipped, because find with an empty string matches every
            // text.
            if (n == names.end() || n->second.empty()) continue;
            if (buttons[size_t(i)].text.find(n->second) == std::string::npos) continue;
            // A seat of the other camp wins at once. For a wolf, a button naming a villager is
            // returned, while one naming a fellow wolf is only kept as a fallback.
            if ((role == "wolf") != i_am_wolf) return i;
            if (any_seat < 0) any_seat = i;
        }
    }
    return any_seat;
}

std::vector<eng::BaseButton*> ModalPick::enabled_buttons(eng::Node* panel) {
    std::vector<eng::BaseButton*> out;
    if (panel) collect(panel, out);
    return out;
}

// Gives one entry per button in the same order, so an index chosen from the result also fits the
// input. The text stays empty for a button that is not an eng::Button.
std::vector<PanelButton> ModalPick::describe(const std::vector<eng::BaseButton*>& buttons) {
    std::vector<PanelButton> out;
    for (eng::BaseButton* b : buttons) {
        PanelButton p;
        if (auto* t = dynamic_cast<eng::Button*>(b)) p.text = t->text();
        p.min_height = b->custom_minimum_size().y;
        p.enabled = !b->is_disabled();
        out.push_back(std::move(p));
    }
    return out;
}

// Joins the modal's kind, the child count and the texts of direct Label children, as in
// "kind|3|title|body". Labels nested deeper and button texts are not part of it; without a panel
// only the kind remains.
std::string ModalPick::signature(eng::Node* panel) {
    HUD* hud = HUD::get();
    std::string sig = hud ? hud->modal.kind() : std::string();
    if (!panel) return sig;
    sig += "|" + std::to_string(panel->child_count());
    for (const eng::NodePtr& c : panel->children())
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) sig += "|" + l->text();
    return sig;
}

// Each link is tested before the next is used, and the child count before child(0), so a HUD
// without an open panel gives null.
eng::Node* ModalPick::first_panel() {
    HUD* hud = HUD::get();
    if (!hud || !hud->view() || !hud->view()->modal_center()) return nullptr;
    eng::Control* center = hud->view()->modal_center();
    return center->child_count() > 0 ? center->child(0) : nullptr;
}
