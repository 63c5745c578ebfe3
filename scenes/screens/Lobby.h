#pragma once
// The online lobby (scene path `scenes/Lobby`): connects the room client,
// lists the rooms of the game's type with their numbers, player counts,
// map, password mark and state, filters them by room number, creates a
// room with one press and joins a listed one (asking for the password of a
// locked room), then opens the room screen. While online play is off (the
// edition as shipped) it shows only the closed notice and its way back,
// and never touches the room client until the player goes back.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "engine/ui/Control.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class LineEdit;
class VBoxContainer;
}  // namespace eng

class Lobby : public eng::Control {
public:
    static constexpr const char* PATH = "scenes/Lobby";
    static constexpr int ROOM_MAX = 6;
    static constexpr int ROOM_MIN = 2;
    static constexpr double REFRESH_SECONDS = 8.0;
    static constexpr double CONNECT_TIMEOUT = 6.0;
    static constexpr const char* HERO_PICTURE = "assets/ui/lobby_fit_student_new.png";

    // What one listed room shows: worked out from its list entry alone.
    struct Card {
        std::string id;
        std::string name;    // "未命名房间" without one
        std::string detail;  // "2/6 人 · 有密码 · 剧情 · 已开打 · …"
        std::string hint;    // the card's hover hint
        std::string button;  // "加入", "密码加入", "中途加入", "已满", "已开打"
        std::string button_hint;
        eng::Color accent;
        bool enabled = true;
        bool locked = false;
        eng::Dict props;
    };
    static Card card_of(const eng::Dict& entry, bool busy);

    Lobby();
    ~Lobby() override;

    void ready() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    bool closed() const { return _closed; }

    // --- what the player can do -----------------------------------------------------------
    void _on_back();
    void _on_create();
    void _on_refresh();
    void _on_search(const std::string& text);
    void _on_join_pressed(const Card& card);
    void _send_join(const std::string& id, const std::string& password);

    // --- state -------------------------------------------------------------------------------
    eng::Array _all_rooms;
    std::vector<Card> _shown;  // the cards of the list as drawn
    std::string _search;
    bool _busy = false;
    bool _navigated = false;
    double _connect_wait = 0.0;
    bool _watch = false;
    double _refresh_clock = 0.0;
    int _cap_pick = 2;
    bool _cap_limited = true;
    bool _password_on = false;
    std::string _map_pick = "story";

    // --- the creation panel --------------------------------------------------------------
    // Built hidden with the open lobby; nothing on the screen opens it, since
    // "＋ 创建房间" creates at once with the settings above. What it would
    // change and send is kept whole, so it can come back without rework.
    void _on_cap_limit_toggle();
    void _on_cap_picked(int n);
    void _on_password_switch();
    void _on_create_confirmed();
    eng::Control* _create_panel = nullptr;
    eng::Button* _cap_toggle = nullptr;
    eng::HBoxContainer* _cap_row = nullptr;
    std::vector<eng::Button*> _cap_buttons;  // 2 … 6
    eng::Button* _pwd_toggle = nullptr;
    eng::HBoxContainer* _pwd_row = nullptr;
    eng::LineEdit* _pwd_field = nullptr;
    eng::LineEdit* _name_field = nullptr;

    eng::Label* _status = nullptr;
    eng::Label* _search_hint = nullptr;
    eng::LineEdit* _search_field = nullptr;
    eng::VBoxContainer* _list = nullptr;
    eng::Label* _empty_line = nullptr;
    std::vector<eng::Button*> _join_buttons;
    eng::Button* _create_btn = nullptr;
    eng::Button* _refresh_btn = nullptr;
    eng::Button* _back_btn = nullptr;

private:
    void _build_closed();
    void _build_open();
    void _build_create_panel();
    void _refresh_create_panel();
    // What a create sends: the capacity and the room's first properties.
    int _create_capacity() const;
    eng::Dict _create_props() const;
    void _wire();
    void _set_status(const std::string& text, eng::Color color);
    void _redraw_list();
    void _enter_room();
    void _watch_on();
    eng::Task<> _ask_password(Card card);
    bool _closed = false;
};
