#pragma once
// The overlay's two rule-card panels in its modal slot: the single card a
// chapter shows right after collecting it (`show_rule`), and the rule book
// with every collected card the story lets the player see
// (`open_rulebook`). Both pause the game timer while open and resume their
// caller when the slot closes or another panel replaces them.
//
// A card turns over only in the 2D view; its mirrored back can be read at
// once through the mirror, which costs 8 s of the doorplate.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "engine/os/InputEvent.h"

namespace eng {
class Button;
class Control;
class Label;
}  // namespace eng

class HUD;
class RuleCardView;
struct RuleCard;

class HudRulebook {
public:
    static constexpr double MIRROR_COST = 8.0;
    static constexpr double AUTO_CLOSE = 1.2;  // developer switch dev_auto_any
    static constexpr const char* FLIP_TEXT = "翻转（Q）";
    static constexpr const char* FLIP_BACK_TEXT = "翻回正面";
    static constexpr const char* FLIP_3D_CARD_TEXT = "需切到 2D 才能翻面";
    static constexpr const char* FLIP_3D_BOOK_TEXT = "需切到 2D";
    static constexpr const char* MIRROR_TEXT = "照镜子（-8秒）";
    static constexpr const char* CLOSE_TEXT = "合上";
    static constexpr const char* EMPTY_TEXT = "还没有收集到任何规则。\n正面写着的，只是说给外面听的那一半。";

    explicit HudRulebook(HUD& hud);
    ~HudRulebook();

    // A record with the card's keys; an empty one shows nothing and returns at once.
    eng::Task<> show_rule(eng::Dict record, bool auto_back);
    eng::Task<> show_rule(const RuleCard& card, bool auto_back);
    // A collected card by id; an id the player has not collected shows nothing.
    eng::Task<> show_rule_id(const std::string& id, bool auto_back);
    // Refused while a panel or a dialogue line is open.
    eng::Task<> open_rulebook();

    // Developer hooks, acting on the last card shown while its panel is open.
    void debug_flip_active_card();
    void debug_unmirror_active_card();
    // The flip key (Q) turns an open card as its button would; true when taken.
    bool flip_key(const eng::InputEvent& ev);
    // The bound level is leaving: a card or book it waits on resumes at the
    // end of the frame, if the level is still in the tree then.
    void level_leaving();

    // --- the open panel (tests and developer tools) ----------------------------------
    RuleCardView* active_card() const;
    bool panel_open() const;
    eng::Button* flip_button() const { return _flip.get(); }
    eng::Button* mirror_button() const { return _mirror.get(); }
    eng::Button* close_button() const { return _close.get(); }
    // The rule book's list: one button per visible card (empty when none).
    std::vector<eng::Button*> list_buttons() const;
    eng::Label* empty_label() const { return _empty.get(); }
    eng::Label* book_line() const { return _book_line.get(); }

private:
    struct Open;
    static eng::Task<> _show(eng::Node* owner, eng::Weak<HUD> hud, std::shared_ptr<Open> o, eng::Dict record,
                             bool auto_back);
    static eng::Task<> _book(eng::Node* owner, eng::Weak<HUD> hud, std::shared_ptr<Open> o);
    std::shared_ptr<Open> open_panel(const char* kind);
    eng::Control* build_frame(int token, const char* name);
    void build_buttons(eng::Control* parent, bool book);
    void after_turn(bool book);
    void reset_flip(bool book);
    static eng::Task<> done_now();

    HUD& _hud;
    std::shared_ptr<Open> _open;
    eng::Weak<RuleCardView> _active_card;
    eng::Weak<eng::Button> _flip, _mirror, _close;
    std::vector<eng::Weak<eng::Button>> _list;
    eng::Weak<eng::Label> _empty, _book_line;
};
