/*
 * Keeps the room chat's state for the view to draw: a short coloured log, the entry's text and
 * whether the bar and its button show. Room lines and outside lines both end in append, which
 * drops a copy that comes by the other road and trims the log. Before setup has run, nothing is
 * logged or opened. Whatever changes the open flag calls refresh_button afterwards, since the
 * button's flag is stored, not worked out on reading.
 */
#include "scripts/hud/HudChat.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputMap.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"

void HudChat::setup() {
    if (GameState* gs = GameState::get()) gs->net_chat_enabled = true;
    if (!_built) {
        _built = true;
        _open = false;
        entry_text.clear();
    }
    // The room's lines come by this one road, once.
    if (!_net_connected) {
        // The flag is set only once a Net exists, so a later setup tries again and never connects
        // twice.
        if (Net* net = Net::get()) {
            _net_connected = true;
            net->chat_line.connect(&_hud, [this](const std::string& text, const std::string& kind) {
                room_line(text, kind);
            });
        }
    }
    refresh_button();
}

void HudChat::refresh_button() {
    const GameState* gs = GameState::get();
    _button_visible = _built && !_open && _hud.gameplay_visible() && gs && gs->net_chat_enabled;
}

void HudChat::open() {
    if (!_built) return;
    _open = true;
    refresh_button();
}

void HudChat::close() {
    if (!_built) return;
    _open = false;
    refresh_button();
}

eng::Color HudChat::color_of_kind(const std::string& kind) {
    if (kind == "join" || kind == "chapter") return hud_palette::CYAN;
    if (kind == "leave") return hud_palette::PAPER_DIM;
    return hud_palette::PAPER;
}

void HudChat::line(const std::string& text, eng::Color color) { append(text, color, Source::Outside); }

void HudChat::room_line(const std::string& text, const std::string& kind) {
    append(text, color_of_kind(kind), Source::Room);
}

void HudChat::append(const std::string& text, eng::Color color, Source source) {
    if (!_built) return;
    // With "hi" from the room in frame 120, an outside "hi" in frame 120 is dropped; a second "hi"
    // from the room is kept.
    const long long frame = _hud.tree() ? (long long)_hud.tree()->frame() : 0;
    // The same room line handed on by a level base in the same frame.
    if (source != _last_source && frame == _last_frame && text == _last_text) return;
    _last_text = text;
    _last_frame = frame;
    _last_source = source;
    _lines.push_back(Line{text, color});
    while (int(_lines.size()) > MAX_LINES) _lines.pop_front();
}

void HudChat::submit(const std::string& text) {
    const std::string t = eng::text::strip(text);
    entry_text.clear();
    _open = false;
    refresh_button();
    if (t.empty()) return;
    if (Net* net = Net::get()) net->send_chat(t);
}

void HudChat::gameplay_visible(bool v) {
    if (!_built) return;
    if (!v) {
        // The log is lost when the layer hides, but entry_text is kept.
        _lines.clear();
        _open = false;
    }
    refresh_button();
}

bool HudChat::unhandled_key(const eng::InputEvent& ev) {
    if (!is_open()) return false;
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || ev.echo) return false;
    if (ev.key != eng::Key::Enter && ev.key != eng::Key::KpEnter) return false;
    submit(entry_text);
    return true;
}
