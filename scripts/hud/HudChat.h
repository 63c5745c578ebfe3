#pragma once
// The room chat overlay at the top right: the log of the last six lines, the
// one-line entry bar and the "聊天" button. Built on the first setup; from
// then on it stays for the run. Lines are plain text: peer names and chat
// are shown exactly as sent, never read as markup.
//
// The room service's lines reach the log by one road only: the overlay
// listens to the room's chat lines itself, and a level base that forwards
// the same line in the same frame is not shown a second time.
#include <deque>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"

class HUD;

class HudChat {
public:
    static constexpr int MAX_LINES = 6;
    static constexpr int MAX_ENTRY = 80;
    static constexpr const char* PLACEHOLDER = "说点什么，回车发送";

    explicit HudChat(HUD& hud) : _hud(hud) {}

    void setup();
    void open();
    void close();
    bool is_open() const { return _built && _open; }
    bool built() const { return _built; }
    // A line from outside the overlay (a level base).
    void line(const std::string& text, eng::Color color);
    // The room service's own line of `kind`, coloured by the kind.
    void room_line(const std::string& text, const std::string& kind);
    static eng::Color color_of_kind(const std::string& kind);
    // The entry's text: trimmed, sent when not blank; the bar closes.
    void submit(const std::string& text);
    // The gameplay layer was shown or hidden.
    void gameplay_visible(bool v);
    // Enter while the bar is open submits the entry's text.
    bool unhandled_key(const eng::InputEvent& ev);

    struct Line {
        std::string text;
        eng::Color color;
    };
    const std::deque<Line>& lines() const { return _lines; }
    bool button_visible() const { return _button_visible; }
    // What the entry field holds (the view writes it as the player types).
    std::string entry_text;

private:
    enum class Source { Room, Outside };
    void append(const std::string& text, eng::Color color, Source source);
    void refresh_button();

    HUD& _hud;
    bool _built = false;
    bool _open = false;
    bool _button_visible = false;
    bool _net_connected = false;
    std::deque<Line> _lines;
    // The last line shown and the frame it came in, to drop the second road's copy.
    std::string _last_text;
    long long _last_frame = -1;
    Source _last_source = Source::Room;
};
