/*
 * Finds the title screen in the running tree and drives it through its own handlers in two steps.
 * Frame 4 either opens a consent piece or puts a save and a finished login in place; frame 10
 * opens the panel the shot is named after. Each step runs on that one frame only, so the title and
 * its main box must exist by then.
 */
#include "app/dev/TitleShots.h"

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleConsentGate.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleModeUI.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"

namespace {

const char* const SHOTS[] = {"title_consent",   "title_agreement",  "title_overlay",      "title_menu",
                             "title_account",   "title_settings",   "title_confirm",      "title_checkin",
                             "title_characters", "title_picker",    "title_picker_endless", "title_storehouse",
                             "title_popup"};

// Searches depth first and returns the first Title it meets, or null when the tree has none.
Title* find_title(eng::Node* n) {
    if (auto* t = dynamic_cast<Title*>(n)) return t;
    for (const eng::NodePtr& c : n->children())
        if (Title* t = find_title(c.get())) return t;
    return nullptr;
}

// The account as a finished store login leaves it.
void log_in(Title& title) {
    // Fills in the simulated account directly, with no login call. This comes before the title's
    // success handler, so the handler runs with the account already set.
    if (TapTap* tap = TapTap::get()) {
        tap->logged_in = true;
        tap->nickname = TapTap::SIM_NICKNAME;
        tap->user_id = TapTap::SIM_USER_ID;
        tap->simulated = true;
    }
    if (GameState* gs = GameState::get()) {
        gs->login_done = true;
        gs->player_name = TapTap::SIM_NICKNAME;
    }
    title._on_login_success(true);
}

}  // namespace

bool TitleShots::known(const std::string& name) {
    return std::find(std::begin(SHOTS), std::end(SHOTS), name) != std::end(SHOTS);
}

void TitleShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    Title* title = find_title(tree.root());
    if (!title || !title->_main_box) return;
    // The title is built by frame 2; the shots stage it from frame 4.
    if (frame == 4) {
        GameState* gs = GameState::get();
        if (name == "title_consent") {
            title->_on_tap_pressed();
        } else if (name == "title_agreement") {
            title->_agreement->open();
        } else if (name == "title_overlay") {
            // Makes the same press as title_consent, but with the agreement already accepted.
            title->_agreed = true;
            title->_on_tap_pressed();
        } else {
            if (gs) {
                // A save to continue, two endings and a coin purse, so the menu has its texts.
                gs->chapter = "library";
                // The chapter is library only while the save is written; the live state then goes
                // back to title.
                gs->save_game("library");
                gs->chapter = "title";
                gs->endings.set("dark", true);
                gs->endings.set("hidden", true);
            }
            title->_selected_mode = "story_continue";
            log_in(*title);
        }
    }
    // title_menu has no branch below, so it stays on the menu that the login left.
    if (frame != 10) return;
    if (name == "title_account") title->_on_account_pressed();
    else if (name == "title_settings") title->_on_settings_pressed();
    else if (name == "title_confirm") title->_on_clear_save();
    else if (name == "title_checkin") title->_on_checkin_pressed();
    else if (name == "title_characters") title->_on_character_pressed();
    else if (name == "title_picker") title->_open_mode_cards();
    else if (name == "title_picker_endless") {
        title->_mode_cards->_on_card_endless();
        title->_mode_cards->_on_map_card_pressed("industrial_yard");
    } else if (name == "title_storehouse") title->_on_warehouse_pressed();
    else if (name == "title_popup") {
        // The title takes ownership of the popup, and the returned pointer is used only to open
        // it.
        auto* popup = title->add_child(std::make_unique<TitleModeUI>());
        popup->open("endless", "industrial_yard");
    }
    (void)capture_frame;
}
