#pragma once
// What the developer runs may do on the title screen: its own handlers
// (the login's success, the menus, the pickers, the storehouse), the
// panel states they read back, and the controls the layout check measures.
// The title implements it; the runs take it from the current scene.
#include <string>
#include <vector>

namespace eng {
class Control;
class TextureRect;
}  // namespace eng

class TitleAccess {
public:
    virtual ~TitleAccess() = default;
    virtual void dev_login_success(bool already) = 0;
    virtual void dev_settings_pressed() = 0;
    virtual void dev_key_layout_pressed() = 0;
    virtual void dev_account_pressed() = 0;
    virtual void dev_character_pressed() = 0;
    virtual bool dev_character_panel_shown() const = 0;
    virtual int dev_character_cards() const = 0;
    // The ids of the characters the picker lets the player choose, in its order.
    virtual std::vector<std::string> dev_selectable_characters() const = 0;
    virtual void dev_character_chosen(const std::string& id) = 0;
    virtual void dev_open_mode_cards() = 0;
    virtual void dev_card_endless() = 0;
    virtual bool dev_mode_cards_shown() const = 0;
    virtual std::string dev_mode_tab() const = 0;
    // The picker's tabs in their order, and a press on one.
    virtual std::vector<std::string> dev_mode_tabs() const = 0;
    virtual void dev_mode_tab_pressed(const std::string& id) = 0;
    // The daily check-in panel.
    virtual void dev_checkin_pressed() = 0;
    // Escape: the top-most open panel closes.
    virtual void dev_escape() = 0;
    virtual void dev_warehouse_pressed() = 0;
    virtual bool dev_warehouse_shown() const = 0;
    virtual void dev_warehouse_select(const std::string& id) = 0;
    virtual void dev_warehouse_equip_selected() = 0;
    // The ids of the storehouse's rows, sorted.
    virtual std::vector<std::string> dev_warehouse_rows() const = 0;
    // The page shown ("login" or "menu"), and the switch to one.
    virtual std::string dev_page() const = 0;
    virtual void dev_show_page(const std::string& page) = 0;
    // The hero figure's picture control and the menu stage it stands on.
    virtual eng::TextureRect* dev_hero() const = 0;
    virtual eng::Control* dev_menu_stage() const = 0;
};
