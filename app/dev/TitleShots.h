#pragma once
// Developer shots of the title screen's pages and panels, staged over the
// title as the game opens it (DevShots hands these names on). The menu
// shots log the account in the way the harness does (the account marked
// logged in, then the title told so), with no store and no waiting:
//   title_consent, title_agreement, title_overlay (a simulated login under
//   way), title_menu, title_account, title_settings, title_confirm (the clear
//   question), title_checkin (the check-in toast), title_characters,
//   title_picker (story tab), title_picker_endless, title_storehouse,
//   title_popup (the single-game popup over the menu).
#include <string>

namespace eng {
class SceneTree;
}

class TitleShots {
public:
    static bool known(const std::string& name);
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
