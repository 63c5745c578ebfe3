#pragma once
// The acceptance checks of this edition, single-player with its reduced
// catalogues: no button of the title screen offers online play, by its text
// or by the labels drawn over it, and the title keeps no online button of
// its own (--sp-check; the mode picker's online tab, which only shows the
// closed notice, is kept on purpose and passes by name while online play is
// switched off), and only the rifle is offered in the storehouse with the
// student as the one playable character (--wh-check). Each prints its
// findings and fails (exit 1) when one is not what this edition promises.
#include <string>
#include <vector>

#include "engine/core/Task.h"

class DevHarness;
namespace eng {
class Button;
class Node;
}

class DevChecks {
public:
    inline static const std::vector<std::string> OLD_CHARACTERS = {"girl_a", "college_boy", "sitting_boy",
                                                                   "rodezaza"};
    // True when every catalogue check held.
    static bool wh_check();
    static eng::Task<> sp_check(DevHarness& h);
    // The mode picker's online tab (a button of that name in its row of tabs).
    static constexpr const char* KEPT_ONLINE_TAB = "online";
    // The buttons of the title's whole tree, shown or hidden, in tree order,
    // whose caption holds "联机"; the kept online tab only while online play
    // is switched on.
    static std::vector<eng::Button*> online_buttons(eng::Node* title);
    // Whether the title still holds the old online button, a node `_multi_btn`.
    static bool has_multi_button(const eng::Node* title);
    // What a button shows: its own text and the labels drawn over it.
    static std::string shown_caption(eng::Button& b);
    // "[a, b]" as the checks print lists.
    static std::string list(const std::vector<std::string>& items);
};
