#pragma once
// The werewolf table's controls over the canvas (screen layer 6, on the
// 1280 × 720 canvas): the status panel at the top left, the "发言" button at
// the bottom right, the chat panel above it (the log's last rows over a
// one-line field of at most 80 characters and its "收起" button) and the
// centred restart box. The controls take their own pointer and key events;
// the scene listens to `chat_submitted`, `chat_closed` and `restart_pressed`.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "scenes/levels2d/werewolf/WerewolfChatLog.h"

namespace eng {
class Button;
class CanvasLayer;
class Label;
class LineEdit;
class PanelContainer;
class VBoxContainer;
}  // namespace eng

struct WerewolfState;

class WerewolfScreen : public eng::Node {
public:
    static constexpr int LAYER = 6;
    static constexpr int ENTRY_MAX = 80;
    static constexpr float BOX_W = 420.0f, BOX_H = 240.0f;
    static constexpr float STATUS_W = 284.0f;
    static constexpr const char* CLOSE_TEXT = "收起";

    WerewolfScreen();
    void ready() override;
    bool unhandled_input(const eng::InputEvent& ev) override;

    void _build_ui();
    void _refresh_ui(const WerewolfState& s);
    void _append_chat(const std::string& who, const std::string& text, eng::Color color);
    void clear_chat();
    void _rebuild_chat_box();
    void open_chat();
    void close_chat();
    // Open from `open_chat` until `close_chat`, even while set aside.
    bool chat_open() const;
    // Open and on the screen.
    bool chat_shown() const;
    // While a line or a panel of the overlay shows, an open chat box steps out
    // of its way (it sits where the dialogue box does) and gives up the keys;
    // it comes back with its text and the focus once the line is gone.
    void set_chat_aside(bool aside);
    // Enter in the field: the trimmed text goes to `chat_submitted`; an empty line only closes the box.
    void _submit_chat();
    // `won`: the box follows a win whose way on was already taken.
    void _show_restart_box(bool won);
    void hide_restart_box();
    bool restart_box_visible() const;
    void _center_restart_box();

    WerewolfChatLog log;
    eng::Signal<std::string> chat_submitted;
    // The chat panel was open and has been closed (its button, Escape, an empty line, a restart).
    eng::Signal<> chat_closed;
    eng::Signal<> restart_pressed;

    eng::CanvasLayer* layer = nullptr;
    eng::Label* day_line = nullptr;
    eng::Label* role_line = nullptr;
    eng::Label* alive_line = nullptr;
    eng::Label* extra_line = nullptr;
    eng::PanelContainer* status_panel = nullptr;
    eng::Button* speak_button = nullptr;
    eng::PanelContainer* chat_panel = nullptr;
    eng::VBoxContainer* chat_rows = nullptr;
    eng::LineEdit* entry = nullptr;
    eng::Button* close_button = nullptr;
    eng::PanelContainer* _restart_box = nullptr;
    eng::Label* box_title = nullptr;
    eng::Label* box_text = nullptr;
    eng::Button* restart_button = nullptr;

private:
    void _show_chat_panel();
    bool _chat_open = false;
    bool _chat_aside = false;
};
