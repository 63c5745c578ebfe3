#pragma once
// Which button of an open panel the developers' automatic players press.
// Both read a panel the same way: its enabled buttons in tree order, the
// closers ("合上", "关闭", "确定", "继续"), and the options (the overlay's
// choice buttons stand at least 50 high). The story player keeps to the
// harmless choice; the werewolf player closes a rule card without turning
// it, always takes "过" when it is offered, and can vote knowing the roles.
#include <map>
#include <string>
#include <vector>

namespace eng {
class Control;
class Node;
class BaseButton;
}  // namespace eng

struct PanelButton {
    std::string text;
    float min_height = 0.0f;
    bool enabled = true;
};

class ModalPick {
public:
    static constexpr float OPTION_MIN_HEIGHT = 50.0f;

    static bool is_closer(const std::string& text);
    // Choices that harm the player's own side: owning up, outing oneself,
    // voting for oneself.
    static bool is_self_harm(const std::string& text);

    // The story player's press: an index into `buttons`, -1 for none.
    static int story_pick(const std::vector<PanelButton>& buttons);
    // The werewolf player's pool (indices, in order) before the informed pick.
    static std::vector<int> werewolf_pool(const std::vector<PanelButton>& buttons);
    // Among `pool`, the first button naming a seat of the other camp, else
    // the first naming any other seat; -1 when none names a seat.
    static int informed_pick(const std::vector<PanelButton>& buttons, const std::vector<int>& pool,
                             const std::map<std::string, std::string>& roles,
                             const std::map<std::string, std::string>& names, const std::string& player_id,
                             const std::string& player_role);

    // --- reading the panels on screen ------------------------------------------------------------
    // Every enabled button under `panel`, shown or hidden, in tree order.
    static std::vector<eng::BaseButton*> enabled_buttons(eng::Node* panel);
    static std::vector<PanelButton> describe(const std::vector<eng::BaseButton*>& buttons);
    // The panel's kind, its child count and the texts of the labels directly
    // inside it: two panels of one shape share it.
    static std::string signature(eng::Node* panel);
    // The first panel of the open modal, or null.
    static eng::Node* first_panel();
};
