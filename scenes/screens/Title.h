#pragma once
// The title screen (scene path `scenes/Title`), the first screen of every
// run and where every game returns. One full-screen control root on which
// everything is built when it starts, bottom to top: the blood-moon picture
// under a dark scrim, the weather, the logo block with the login page, the
// settings button and the account and settings menus, the footer lines, the
// agreement panel, the login overlay, the confirmation dialog, the consent
// gate, the menu stage (the page "menu"), the mode and map picker, the
// weapon storehouse and the character picker. A panel that opens is raised
// above the others.
//
// This class is the shell: the start order, the two pages, the state
// refresh, the frame step (logo glitch, login spinner), the store login
// chain with the launch it replays, and the launchers of a new game, a
// continued game, the endless mode and the online lobby. The pages and
// panels are classes of their own in scenes/screens/title/, each holding
// its widgets and calling back here.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Task.h"
#include "engine/ui/Control.h"
#include "scripts/dev/TitleAccess.h"

namespace eng {
class Button;
class Label;
class TextureRect;
}  // namespace eng

class TitleAccountMenu;
class TitleAgreement;
class TitleCharacterPanel;
class TitleConfirm;
class TitleConsentGate;
class TitleLoginOverlay;
class TitleLoginPage;
class TitleMenuStage;
class TitleModeCards;
class TitleSettingsMenu;
class TitleWarehouse;
class TitleWeather;

class Title : public eng::Control, public TitleAccess {
public:
    static constexpr const char* PATH = "scenes/Title";
    static constexpr const char* BACKDROP = "assets/ui/title_bloodmoon.png";
    // Seconds the login overlay shows its result before it hides.
    static constexpr double FAIL_HOLD = 2.4;
    static constexpr double SUCCESS_HOLD = 0.9;
    // Delay between the overlay hiding and the replayed launch.
    static constexpr double REPLAY_DELAY = 0.35;
    static constexpr const char* LOGIN_FIRST = "请先在右上角登录 TapTap。";

    Title();
    ~Title() override;

    void ready() override;
    void exit_tree() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    // --- pages and state -------------------------------------------------------------
    // "login" or "menu"; the switch never checks the login.
    void _show_page(const std::string& p);
    void _refresh_state();
    // The save file exists and its chapter is not "ending".
    static bool has_continuable_save();

    // --- the store login ----------------------------------------------------------------
    void _on_login_state_changed(bool success, const std::string& nickname, const std::string& error);
    void _on_tap_pressed();
    eng::Task<> _start_login();
    void _on_agree();
    eng::Task<bool> _do_login();
    void _on_login_success(bool already);
    // The chain runs (the overlay covers the screen).
    bool login_running() const { return _login_running; }

    // --- launchers ------------------------------------------------------------------------
    void _on_start_pressed();
    void _do_new_game();
    void _on_continue_pressed();
    void _on_free_pressed();
    void _on_multi_pressed();
    // The endless mode on the stored map (asks for the login first).
    void _launch_endless();
    // The play button's launch by the selected mode.
    void _launch_selected_mode();

    // --- what the panels share -------------------------------------------------------------
    // Raises a direct child of the title above the others; nothing for any other control.
    void _bring_to_front(eng::Control* c);
    void _place_title(glm::vec2 main_off, glm::vec2 ghost_off);
    void set_status(const std::string& text);
    const std::string& status_text() const;
    // Toast through the overlay.
    static void toast(const std::string& text, eng::Color color);

    // --- the panels' operations the developer harness calls ---------------------------------
    void _on_settings_pressed();
    void _on_account_pressed();
    void _on_key_layout_pressed();
    void _on_layout_editor_closed();
    void _show_confirm(const std::string& text, std::function<void()> action);
    void _on_clear_save();
    void _refresh_menu();
    void _load_tap_avatar();
    void _apply_character(bool notify);
    void _on_character_pressed();
    void _on_character_chosen(const std::string& id);
    void _on_checkin_pressed();
    void _on_warehouse_pressed();
    void _open_mode_cards();
    void _close_mode_cards();

    // --- state ------------------------------------------------------------------------------
    std::string _page = "login";
    std::string _pending_action;
    double _time = 0.0;
    double _glitch_t = 3.0;
    bool _agreed = false;
    // "story_new", "story_continue" or "endless": what the play button launches.
    std::string _selected_mode = "story_new";

    // --- layers, bottom to top -----------------------------------------------------------------
    eng::Control* _background = nullptr;
    TitleWeather* _weather = nullptr;
    TitleLoginPage* _main_box = nullptr;
    eng::Button* _account_chip = nullptr;
    TitleAccountMenu* _account_menu = nullptr;
    TitleSettingsMenu* _settings_menu = nullptr;
    eng::Label* _login_version = nullptr;
    eng::Label* _login_endings = nullptr;
    eng::Label* _login_health = nullptr;
    TitleAgreement* _agreement = nullptr;
    TitleLoginOverlay* _login_overlay = nullptr;
    TitleConfirm* _confirm = nullptr;
    TitleConsentGate* _consent_gate = nullptr;
    TitleMenuStage* _menu_stage = nullptr;
    TitleModeCards* _mode_cards = nullptr;
    TitleWarehouse* _warehouse = nullptr;
    TitleCharacterPanel* _character_panel = nullptr;

    // --- what the developer runs reach (TitleDevAccess.cpp) ----------------------------------
    void dev_login_success(bool already) override { _on_login_success(already); }
    void dev_settings_pressed() override { _on_settings_pressed(); }
    void dev_key_layout_pressed() override { _on_key_layout_pressed(); }
    void dev_account_pressed() override { _on_account_pressed(); }
    void dev_character_pressed() override { _on_character_pressed(); }
    bool dev_character_panel_shown() const override;
    int dev_character_cards() const override;
    std::vector<std::string> dev_selectable_characters() const override;
    void dev_character_chosen(const std::string& id) override { _on_character_chosen(id); }
    void dev_open_mode_cards() override { _open_mode_cards(); }
    void dev_card_endless() override;
    bool dev_mode_cards_shown() const override;
    std::string dev_mode_tab() const override;
    std::vector<std::string> dev_mode_tabs() const override;
    void dev_mode_tab_pressed(const std::string& id) override;
    void dev_checkin_pressed() override { _on_checkin_pressed(); }
    void dev_escape() override { _key_action(false); }
    void dev_warehouse_pressed() override { _on_warehouse_pressed(); }
    bool dev_warehouse_shown() const override;
    void dev_warehouse_select(const std::string& id) override;
    void dev_warehouse_equip_selected() override;
    std::vector<std::string> dev_warehouse_rows() const override;
    std::string dev_page() const override { return _page; }
    void dev_show_page(const std::string& page) override { _show_page(page); }
    eng::TextureRect* dev_hero() const override;
    eng::Control* dev_menu_stage() const override;

private:
    void _build_main();
    void _build_footer();
    // Escape closes what lies on top; Enter presses its main button.
    bool _key_action(bool confirm);
    bool _login_running = false;
    bool _avatar_queued = false;
};
