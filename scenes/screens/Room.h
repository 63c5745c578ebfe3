#pragma once
// The room screen (scene path `scenes/Room`), where the members of one
// online room gather before they play: the members with their ready and
// in-game states and character cards, the owner's picks (the shared story
// from a chapter, or the endless mode on one of the maps), the capacity and
// a password, the others' ready button, the room's chat, the way back to
// the lobby; and how a game is started and entered from here (the owner's
// start, the automatic entry of the members by round, the late join).
// Everything it shows comes from the room client; it keeps only the
// owner's picks, its poll clock and its joining state. While online play
// is off it leaves for the lobby at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Variant.h"
#include "engine/ui/Control.h"

namespace eng {
class Button;
class CanvasMaterial;
class HBoxContainer;
class Label;
class LineEdit;
class Texture;
class VBoxContainer;
}  // namespace eng

class Room : public eng::Control {
public:
    static constexpr const char* PATH = "scenes/Room";
    static constexpr double SYNC_SECONDS = 1.5;
    static constexpr double PULL_GUARD = 4.0;
    static constexpr double JOIN_GRACE = 2.0;
    static constexpr const char* KEY_JOINED_ROUND = "room_joined_round";
    static constexpr int CHAT_LINES = 60;

    // One member's card as shown.
    struct MemberView {
        std::string id;
        std::string name_line;
        std::string status_line;
        eng::Color status_color;
        bool tick = false;
        bool own = false;
        std::string picture;  // the card picture of the member's character
    };
    // What a start launches: id "story" or a map id, label, scene, map.
    struct Launch {
        std::string id;
        std::string label;
        std::string scene;
        std::string map;
    };

    // The ready button's hint once the owner's game runs.
    static constexpr const char* READY_JOIN_TIP = "房主已经开打，按下去跟进去";

    Room();
    ~Room() override;

    void ready() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    // --- what the screen shows (read by the refresh and by tests) ------------------------------
    std::vector<MemberView> member_views() const;
    std::string top_line() const;
    std::string owner_note() const;
    int unready_count() const;
    int capacity() const;
    Launch launch_record();
    // The last round this player entered in the room `room_id` (-1: none).
    static int joined_round(const std::string& room_id);
    static void set_joined_round(const std::string& room_id, int round);

    // --- what the player does ----------------------------------------------------------------------
    void _on_map_chosen(const std::string& id);
    void _on_chapter_chosen(const std::string& id);
    void _on_capacity_chosen(int n);
    void _on_password_toggle();
    void _apply_password(const std::string& text);
    void _on_ready_pressed();
    void _on_start_pressed();
    void _on_chat_submitted(const std::string& text);
    void _on_leave();
    // Room updates that say the game started take the members in.
    void _check_auto_entry();
    void _late_join();
    void _enter_game(int round);

    // --- state --------------------------------------------------------------------------------------------
    std::string _map_pick;
    std::string _story_pick;
    double _sync_clock = SYNC_SECONDS;
    bool _pull_pending = false;
    double _pull_age = 0.0;
    bool _joining = false;
    int _join_round = 0;
    bool _redirected = false;
    std::vector<std::pair<std::string, eng::Color>> _chat_log;  // what the log shows, oldest first

    eng::Label* _title = nullptr;
    eng::Label* _top = nullptr;
    eng::VBoxContainer* _members = nullptr;
    std::vector<std::pair<std::string, eng::Button*>> _map_buttons;
    eng::VBoxContainer* _chapter_box = nullptr;
    std::vector<std::pair<std::string, eng::Button*>> _chapter_buttons;
    std::vector<eng::Button*> _cap_buttons;
    eng::Label* _note = nullptr;
    eng::Button* _ready_btn = nullptr;
    eng::Button* _start_btn = nullptr;
    eng::Button* _pwd_toggle = nullptr;
    eng::LineEdit* _pwd_field = nullptr;
    bool _pwd_editing = false;
    eng::VBoxContainer* _chat_box = nullptr;
    eng::LineEdit* _chat_field = nullptr;

private:
    void _build();
    void _wire();
    void _refresh_all();
    void _refresh_members();
    void _refresh_settings();
    void _refresh_password();
    void _add_chat_line(const std::string& text, eng::Color color);
    void _commit_props(const eng::Dict& props);
    void _write_session(bool owner_start);
    bool _is_started() const;
    std::string _chapter_pick_on_open() const;
    // Card pictures, loaded once per path (nullptr: none to show).
    std::shared_ptr<eng::Texture> _picture(const std::string& path);
    std::map<std::string, std::shared_ptr<eng::Texture>> _pictures;
    std::shared_ptr<eng::CanvasMaterial> _chroma;
};
