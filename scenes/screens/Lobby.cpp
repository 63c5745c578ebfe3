/*
 * Draws the online room list and turns the player's clicks into requests to Net, whose signals
 * bring the answers back. ready() picks between a plain notice page, when Net is closed, and the
 * live page, which it builds before wiring the signals and connecting. Room entries are kept raw
 * in _all_rooms; _redraw_list() filters them by the search text, turns them into cards through
 * card_of() and rebuilds the widgets. _busy holds back a second create or join until a reply
 * clears it, and _navigated stops late replies once the room scene has been requested. process()
 * drives the reconnect watch and the periodic list refresh.
 */
#include "scenes/screens/Lobby.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "engine/core/Tween.h"
#include "engine/os/InputEvent.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/hud/HUD.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/UIStyle.h"

namespace txt = eng::text;
using eng::Color;

namespace {

// Shown through the HUD rather than the status line, which belongs to the page under the create
// panel. With no HUD the message is dropped.
void toast(const std::string& text, Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

// The caption travels in the payload under "loading". With no GameState no scene is requested and
// the lobby stays up.
void go(const std::string& path, const std::string& caption) {
    if (GameState* gs = GameState::get()) gs->request_scene(path, ScenePayload{{"loading", caption}});
}

}  // namespace

Lobby::Lobby() : eng::Control("Lobby") {}
Lobby::~Lobby() = default;

// --- one card ---------------------------------------------------------------------------------

Lobby::Card Lobby::card_of(const eng::Dict& entry, bool busy) {
    Card c;
    c.id = entry.get_text("id");
    c.name = entry.get_text("name");
    if (c.name.empty()) c.name = "未命名房间";
    // Props that are missing or not a dictionary become an empty one, so the reads below fall back
    // to their defaults.
    const eng::Variant& pv = entry.get("props");
    c.props = pv.is_dict() ? pv.as_dict() : eng::Dict();
    const int count = int(entry.get_int("player_count", 0));
    // The cap in the room's props wins over the entry's own max_players, and ROOM_MAX stands in
    // when neither is given.
    const int cap = int(c.props.has("cap") ? c.props.get_int("cap") : entry.get_int("max_players", ROOM_MAX));
    // The service keeps the password to itself and says only that there is one.
    c.locked = c.props.get_bool("locked") || !c.props.get_text("pwd").empty();
    // A started room can still be entered if its "story" names a known chapter; that is what late
    // means. Started with an unknown or empty story, the room is closed to newcomers.
    const bool started = c.props.get_bool("started");
    const std::string story = c.props.get_text("story");
    const bool late = started && !NetMaps::find_chapter(story).empty();
    const bool full = count >= cap;
    c.detail = eng::format("%d/%d 人", count, cap);
    if (c.locked) c.detail += " · 有密码";
    const std::string map_id = c.props.get_text("map");
    // The id is compared with the one asked for, so a lookup that comes back with a different or
    // empty record adds no map label.
    const eng::Dict& map = NetMaps::find(map_id);
    if (!map_id.empty() && map.get_text("id") == map_id) c.detail += " · " + map.get_text("label");
    if (started) c.detail += late ? " · 已开打 · " + NetMaps::chapter_label(story) : std::string(" · 已开打");
    c.hint = c.id.empty() ? c.name : eng::format("房间号 %s", c.id);
    // The order decides which state wins. A room at 6/6 with a known chapter under way reads as
    // full, not as joinable midway; a late room with a password shows the midway label, and the
    // password is still asked for because locked is kept apart from the label.
    if (started && !late) c.button = "已开打";
    else if (full) c.button = "已满";
    else if (late) c.button = "中途加入";
    else if (c.locked) c.button = "密码加入";
    else c.button = "加入";
    c.accent = late ? UIStyle::GOLD : UIStyle::CYAN;
    // For example, 3/6 and started with a known chapter is enabled; 3/6 and started without one is
    // not; 6/6 is disabled either way.
    c.enabled = !full && !(started && !late) && !busy;
    // Here fullness is tested first, unlike for the label: a full room that has also started
    // without a chapter carries the started label and the full-room tooltip. A card disabled only
    // by busy gets no reason.
    if (full) c.button_hint = eng::format("房间满了（%d/%d）", count, cap);
    else if (started && !late) c.button_hint = "房主已经开打，这间房不再收人";
    return c;
}

// --- start ------------------------------------------------------------------------------------------

void Lobby::ready() {
    set_theme(UIStyle::theme());
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    if (HUD* hud = HUD::get()) hud->set_gameplay_visible(false);
    // Read once here. process() tests the stored flag, so a closed lobby never polls, reconnects
    // or refreshes.
    _closed = !Net::is_open();
    if (_closed) {
        _build_closed();
        return;
    }
    _build_open();
    _wire();
    Net* net = Net::get();
    // Leftover session data is dropped only when the player is not in a room; while still in one,
    // it is left alone.
    if (net && !net->in_room())
        if (GameState* gs = GameState::get()) gs->clear_net_session();
    _refresh_clock = 0.0;
    if (net) net->connect_service();
    // Starts the countdown for the first connection attempt, so an attempt that gives no answer at
    // all is also retried.
    _watch_on();
    // The page starts fully transparent and the tween brings it to full opacity over a quarter of
    // a second. The closed page has returned by now and appears at once.
    modulate.a = 0.0f;
    if (std::shared_ptr<eng::Tween> tw = create_tween())
        tw->tween_method<double>([this](double a) { modulate.a = float(a); }, 0.0, 1.0, 0.25);
}

// Builds only the notice and two ways back, both going through _on_back(). No status line, list or
// search field is created here.
void Lobby::_build_closed() {
    auto* bg = make_child<eng::ColorRect>(TitleKit::COVER, "Background");
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    auto* col = make_child<eng::VBoxContainer>("Page");
    col->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    col->set_offsets(36.0f, 24.0f, -36.0f, -24.0f);
    col->add_theme_constant_override("separation", 18);
    auto* top = col->make_child<eng::HBoxContainer>("Top");
    top->add_theme_constant_override("separation", 24);
    _back_btn = TitleKit::button(top, "← 返回", 22, UIStyle::PAPER_DIM, [this] { _on_back(); }, this);
    TitleKit::text(top, "多人联机", 30, UIStyle::PAPER, false);
    col->add_child(UIStyle::hsep());
    auto* body = col->make_child<eng::VBoxContainer>("Notice");
    body->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    body->set_alignment(eng::BoxAlignment::Center);
    body->add_theme_constant_override("separation", 22);
    TitleKit::headline(body, "暂 未 开 放", 64, UIStyle::GOLD);
    TitleKit::text(body, Net::CLOSED_TEXT, 26, UIStyle::PAPER);
    eng::Label* more =
        TitleKit::text(body, "好友房间、剧情联机、房间里聊天都还在做。这一版先玩剧情模式与无尽模式。", 20,
                       UIStyle::PAPER_DIM, true, true);
    more->set_custom_minimum_size({560.0f, 0.0f});
    auto* row = TitleKit::centered_row(body);
    eng::Button* home = TitleKit::button(row, "回到标题", 24, UIStyle::GOLD, [this] { _on_back(); }, this);
    home->set_custom_minimum_size({220.0f, 56.0f});
}

// Children are added back to front: background, art, veil, page column, create panel. The first
// list draw comes before any answer from the service, so it shows the line for an empty list.
void Lobby::_build_open() {
    auto* bg = make_child<eng::ColorRect>(UIStyle::INK, "Background");
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The playable character's hero art, faint behind the list.
    if (std::shared_ptr<eng::Texture> hero = PictureSlot::load(HERO_PICTURE)) {
        auto* art = make_child<eng::TextureRect>(hero, "Hero");
        art->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        art->stretch_mode = eng::StretchMode::KeepAspectCovered;
        art->set_expand_mode(eng::ExpandMode::IgnoreSize);
        art->modulate = Color(0.5f, 0.5f, 0.5f, 0.22f);
        art->material = TitleMenuStage::_chroma_material();  // the art stands on green
        art->mouse_filter = eng::MouseFilter::Ignore;
    }
    auto* veil = make_child<eng::ColorRect>(Color(0, 0, 0, 0.55f), "Veil");
    veil->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The veil covers the full screen but is only decoration, so it takes no mouse input.
    veil->mouse_filter = eng::MouseFilter::Ignore;
    auto* col = make_child<eng::VBoxContainer>("Page");
    col->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    col->set_offsets(36.0f, 24.0f, -36.0f, -24.0f);
    col->add_theme_constant_override("separation", 14);
    auto* top = col->make_child<eng::HBoxContainer>("Top");
    top->add_theme_constant_override("separation", 24);
    _back_btn = TitleKit::button(top, "← 返回", 22, UIStyle::PAPER_DIM, [this] { _on_back(); }, this);
    TitleKit::text(top, "多人联机", 30, UIStyle::PAPER, false);
    _status = TitleKit::text(top, "正在连接…", 20, UIStyle::PAPER_DIM, false);
    _status->horizontal_alignment = eng::HAlign::Right;
    _status->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    col->add_child(UIStyle::hsep());
    auto* search = col->make_child<eng::HBoxContainer>("Search");
    search->add_theme_constant_override("separation", 14);
    _search_field = search->make_child<eng::LineEdit>();
    _search_field->placeholder_text = "输入房间号搜索，例如 SIM-1";
    _search_field->set_custom_minimum_size({420.0f, 44.0f});
    // Typing filters the rooms already held, with no request sent. Submitting or pressing the
    // search button goes through _on_search(), which also asks for a fresh list.
    _search_field->text_changed.connect(this, [this](const std::string& t) {
        _search = t;
        _redraw_list();
    });
    _search_field->text_submitted.connect(this, [this](const std::string& t) { _on_search(t); });
    TitleKit::button(search, "搜索", 20, UIStyle::CYAN, [this] { _on_search(_search_field->text()); }, this);
    _search_hint = TitleKit::text(search, "", 18, UIStyle::PAPER_DARK, false);
    _search_hint->vertical_alignment = eng::VAlign::Center;
    auto* scroll = col->make_child<eng::ScrollContainer>("Rooms");
    scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _list = scroll->make_child<eng::VBoxContainer>("List");
    _list->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _list->add_theme_constant_override("separation", 10);
    auto* bottom = TitleKit::centered_row(col, 24);
    _create_btn = TitleKit::button(bottom, "＋ 创建房间", 24, UIStyle::GOLD, [this] { _on_create(); }, this);
    _refresh_btn = TitleKit::button(bottom, "刷新列表", 22, UIStyle::PAPER_DIM, [this] { _on_refresh(); }, this);
    for (eng::Button* b : {_create_btn, _refresh_btn}) b->set_custom_minimum_size({220.0f, 56.0f});
    _redraw_list();
    _build_create_panel();
}

// The panel's widgets are made once and keep their state; _refresh_create_panel() at the end
// brings texts, colours and row visibility in line with _cap_limited, _cap_pick and _password_on.
void Lobby::_build_create_panel() {
    auto* layer = make_child<eng::Control>("CreatePanel");
    TitleKit::full_layer(layer);
    _create_panel = layer;
    TitleKit::cover(layer, Color(0.0f, 0.0f, 0.0f, 0.6f));
    eng::VBoxContainer* col = TitleKit::centered_column(layer, UIStyle::PANEL, UIStyle::PAPER_DARK, 22, 560.0f, 14);
    TitleKit::headline(col, "创建房间", 36, UIStyle::GOLD);
    TitleKit::text(col, "最多六人一间，默认从剧情最近一章开始；房主进房后直接开打，人数进房还能再改。", 18,
                   UIStyle::PAPER_DIM, false, true);
    _cap_toggle = TitleKit::button(col, UIStyle::toggle_text("限制人数", _cap_limited), 20, UIStyle::PAPER_DIM,
                                   [this] { _on_cap_limit_toggle(); }, this);
    _cap_row = col->make_child<eng::HBoxContainer>("Caps");
    _cap_row->add_theme_constant_override("separation", 10);
    // One button per size from ROOM_MIN to ROOM_MAX, pushed in rising order.
    // _refresh_create_panel() relies on this: the button at index i stands for ROOM_MIN + i
    // players.
    for (int n = ROOM_MIN; n <= ROOM_MAX; ++n) {
        eng::Button* b = TitleKit::button(_cap_row, eng::format("%d 人", n), 18, UIStyle::PAPER_DIM,
                                          [this, n] { _on_cap_picked(n); }, this);
        b->set_custom_minimum_size({84.0f, 44.0f});
        b->toggle_mode = true;  // the picked one stays pressed
        _cap_buttons.push_back(b);
    }
    _pwd_toggle = TitleKit::button(col, UIStyle::toggle_text("房间密码", _password_on), 20, UIStyle::PAPER_DIM,
                                   [this] { _on_password_switch(); }, this);
    _pwd_row = col->make_child<eng::HBoxContainer>("Password");
    _pwd_row->add_theme_constant_override("separation", 12);
    TitleKit::text(_pwd_row, "密码", 20, UIStyle::PAPER, false);
    _pwd_field = _pwd_row->make_child<eng::LineEdit>();
    _pwd_field->placeholder_text = "四位以上，队友进房时要填";
    _pwd_field->set_max_length(12);
    _pwd_field->secret = true;
    _pwd_field->set_custom_minimum_size({320.0f, 44.0f});
    auto* name_row = col->make_child<eng::HBoxContainer>("Name");
    name_row->add_theme_constant_override("separation", 12);
    TitleKit::text(name_row, "房间名", 20, UIStyle::PAPER, false);
    _name_field = name_row->make_child<eng::LineEdit>();
    const Net* net = Net::get();
    _name_field->placeholder_text = eng::format("%s 的房间", net ? net->nickname : std::string());
    _name_field->set_max_length(Net::MAX_NAME);
    _name_field->set_custom_minimum_size({320.0f, 44.0f});
    auto* buttons = TitleKit::centered_row(col, 20);
    TitleKit::button(buttons, "取消", 22, UIStyle::PAPER_DIM, [this] { _create_panel->hide(); }, this)
        ->set_custom_minimum_size({180.0f, 52.0f});
    TitleKit::button(buttons, "创建并进入", 22, UIStyle::GOLD, [this] { _on_create_confirmed(); }, this)
        ->set_custom_minimum_size({180.0f, 52.0f});
    _refresh_create_panel();
}

// The single place where the panel's look is derived from its state. The handlers change a field
// and then call this, so a new option needs its field, its handler and its lines here.
void Lobby::_refresh_create_panel() {
    if (!_create_panel) return;
    _cap_toggle->set_text(UIStyle::toggle_text("限制人数", _cap_limited));
    _cap_toggle->add_theme_color_override("font_color", _cap_limited ? UIStyle::GOLD : UIStyle::PAPER_DIM);
    _cap_row->set_visible(_cap_limited);
    for (int i = 0; i < int(_cap_buttons.size()); ++i) {
        const bool picked = ROOM_MIN + i == _cap_pick;
        // A click on a toggle button flips its own pressed state, so clicking the picked size
        // again would release it. Setting the state from _cap_pick puts it back, and doing so
        // without a signal keeps the handlers from running again.
        _cap_buttons[size_t(i)]->set_pressed_no_signal(picked);
        _cap_buttons[size_t(i)]->add_theme_color_override("font_color", picked ? UIStyle::GOLD : UIStyle::PAPER_DIM);
    }
    _pwd_toggle->set_text(UIStyle::toggle_text("房间密码", _password_on));
    _pwd_toggle->add_theme_color_override("font_color", _password_on ? UIStyle::GOLD : UIStyle::PAPER_DIM);
    _pwd_row->set_visible(_password_on);
}

void Lobby::_on_cap_limit_toggle() {
    AudioDirector::sfx("blip", -6.0);
    _cap_limited = !_cap_limited;
    _refresh_create_panel();
}

// Picking a size also switches the limit on, since _create_capacity() ignores _cap_pick while the
// limit is off. The clamp keeps the pick within the sizes that have a button.
void Lobby::_on_cap_picked(int n) {
    AudioDirector::sfx("blip", -8.0);
    _cap_pick = std::clamp(n, ROOM_MIN, ROOM_MAX);
    _cap_limited = true;
    _refresh_create_panel();
}

void Lobby::_on_password_switch() {
    AudioDirector::sfx("blip", -6.0);
    _password_on = !_password_on;
    _refresh_create_panel();
    // The refresh above has already made the password row visible, so the field can take the
    // focus. Switching off empties the field, so an old password does not reappear when it is
    // switched on again.
    if (_password_on) _pwd_field->grab_focus();
    else _pwd_field->set_text("");
}

// Checks the password before anything changes: on a refusal the panel stays open, _busy stays
// false and nothing is sent.
void Lobby::_on_create_confirmed() {
    Net* net = Net::get();
    if (!net || !_create_panel) return;
    const std::string pwd = _password_on ? txt::strip(_pwd_field->text()) : std::string();
    // The length is taken after stripping, so "  abc " counts as three and is refused. With the
    // password switched off, pwd is empty and this test is skipped.
    if (_password_on && txt::length(pwd) < 4) {
        toast("房间密码至少要四位", UIStyle::BLOOD);
        _pwd_field->grab_focus();
        return;
    }
    _busy = true;
    _create_panel->hide();
    _set_status("正在创建房间…", UIStyle::PAPER_DIM);
    eng::Dict props = _create_props();
    // The key is added only when there is a password, because card_of() reads a non-empty "pwd" as
    // a locked room.
    if (!pwd.empty()) props.set("pwd", pwd);
    net->create_room(_name_field->text(), _create_capacity(), props);
}

// With the limit off the room takes ROOM_MAX, whatever size was last picked.
int Lobby::_create_capacity() const { return _cap_limited ? _cap_pick : ROOM_MAX; }

eng::Dict Lobby::_create_props() const {
    // A chapter picked as the map still makes a story room.
    const std::string map = NetMaps::find_chapter(_map_pick).empty() ? _map_pick : std::string(NetMaps::STORY);
    // The capacity is sent both here and as its own argument to create_room(). card_of() prefers
    // this "cap" when it reads a room back.
    return eng::Dict{{"map", map}, {"mode", "story"}, {"cap", _create_capacity()}, {"cap_limited", _cap_limited}};
}

// Each reply that ends a request clears _busy, the failures included; a reply path that left it
// set would block create, join and the periodic refresh. Where the list is redrawn, _busy is
// cleared first, because card_of() bakes it into the buttons.
void Lobby::_wire() {
    Net* net = Net::get();
    if (!net) return;
    net->status.connect(this, [this](const std::string& t) { _set_status(t, UIStyle::PAPER_DIM); });
    net->connected_ok.connect(this, [this, net](const std::string&) {
        _busy = false;
        _set_status(eng::format("已连接 · %s", net->nickname), UIStyle::CYAN);
        // The watch ends as soon as the connection stands, and the rooms are asked for at once
        // instead of waiting for the next periodic refresh.
        _watch = false;
        net->list_rooms();
    });
    net->connect_failed.connect(this, [this](int, const std::string& m) {
        _busy = false;
        _set_status(eng::format("%s · 稍后自动重试", m), UIStyle::BLOOD);
        // A failed connection empties the list, so no card offers a room that cannot be reached.
        // The watch then restarts from zero, which puts the retry a full CONNECT_TIMEOUT away.
        _all_rooms = eng::Array();
        _redraw_list();
        _watch_on();
    });
    net->disconnected.connect(this, [this](int, const std::string& m) {
        _busy = false;
        _set_status((m.empty() ? std::string("与服务器的连接断开了") : m) + " · 稍后自动重连", UIStyle::BLOOD);
        _watch_on();
    });
    net->room_list_ok.connect(this, [this](const eng::Array& rooms, bool) {
        _busy = false;
        _all_rooms = rooms;
        _redraw_list();
    });
    net->room_list_failed.connect(this, [this](const std::string& m) {
        _busy = false;
        _set_status(m, UIStyle::BLOOD);
        _all_rooms = eng::Array();
        _redraw_list();
    });
    // Once the room scene has been requested, a further reply must not request it again or
    // overwrite the status. The same guard stands in the join handler.
    net->room_created.connect(this, [this](bool ok, const eng::Dict&, const std::string& m) {
        if (_navigated) return;
        _busy = false;
        if (ok) _enter_room();
        else _set_status(m.empty() ? std::string("房间没建成") : m, UIStyle::BLOOD);
    });
    net->room_joined.connect(this, [this](bool ok, const eng::Dict&, const std::string& m) {
        if (_navigated) return;
        _busy = false;
        if (ok) _enter_room();
        else _set_status(m.empty() ? std::string("进不去这个房间") : m, UIStyle::BLOOD);
    });
    net->room_left.connect(this, [this](bool, const std::string&) { _busy = false; });
    net->action_failed.connect(this, [this](const std::string& a, const std::string& m) {
        _busy = false;
        _set_status(eng::format("%s：%s", a, m), UIStyle::BLOOD);
    });
}

// The closed page has no status line, hence the test.
void Lobby::_set_status(const std::string& text, Color color) {
    if (!_status) return;
    _status->set_text(text);
    _status->add_theme_color_override("font_color", color);
}

void Lobby::_watch_on() {
    _connect_wait = 0.0;
    _watch = true;
}

// --- the frame -----------------------------------------------------------------------------------

void Lobby::process(double dt) {
    if (_closed) return;
    Net* net = Net::get();
    if (!net) return;
    if (_watch) {
        // A simulated service counts as up for the watch, so it is not reconnected over and over.
        // The periodic refresh below asks for a real connection.
        if (net->connected || net->simulated) {
            _watch = false;
        } else {
            _connect_wait += dt;
            if (_connect_wait >= CONNECT_TIMEOUT) {
                // The wait starts over before each retry and the watch stays on, so retries repeat
                // every CONNECT_TIMEOUT seconds until a connection is made.
                _connect_wait = 0.0;
                net->reconnect();
            }
        }
    }
    _refresh_clock += dt;
    if (_refresh_clock >= REFRESH_SECONDS) {
        // Subtracting keeps the overshoot, so the pace does not drift with the frame length. A
        // refresh that falls due while a request is pending is skipped, and the next chance comes
        // one interval later.
        _refresh_clock -= REFRESH_SECONDS;
        if (net->connected && !_busy) net->list_rooms();
    }
}

bool Lobby::unhandled_input(const eng::InputEvent& ev) {
    // Only the first press of Escape counts. Key repeats are ignored, so holding the key does not
    // ask for the title scene again and again.
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || ev.echo || ev.key != eng::Key::Escape) return false;
    _on_back();
    return true;
}

// --- the list -------------------------------------------------------------------------------------

void Lobby::_redraw_list() {
    if (!_list) return;
    // The old cards go at the end of the frame; hidden now, they take no room.
    for (const eng::NodePtr& n : _list->children()) {
        n->queue_free();
        if (auto* c = dynamic_cast<eng::Control*>(n.get())) c->hide();
    }
    // These hold cards and pointers belonging to the widgets just queued for deletion, so they are
    // emptied before anything new is added.
    _shown.clear();
    _join_buttons.clear();
    _empty_line = nullptr;
    // Stripped and lowered on both sides of the comparison, so " sim-1 " finds "SIM-1" and also
    // "SIM-12", as any part of the id matches. A search of blanks only gives an empty key and
    // shows every valid entry.
    const std::string key = txt::to_lower_ascii(txt::strip(_search));
    for (const eng::Variant& v : _all_rooms) {
        if (!v.is_dict()) continue;
        const eng::Dict& entry = v.as_dict();
        if (!key.empty() && !txt::contains(txt::to_lower_ascii(entry.get_text("id")), key)) continue;
        _shown.push_back(card_of(entry, _busy));
    }
    if (_search_hint) {
        // Without a search the count is of all entries received; with one, it is of the cards that
        // passed the filter.
        _search_hint->set_text(key.empty() ? eng::format("共 %d 间", int(_all_rooms.size()))
                                           : eng::format("找到 %d 间", int(_shown.size())));
        _search_hint->add_theme_color_override("font_color", _shown.empty() ? UIStyle::BLOOD : UIStyle::PAPER_DARK);
    }
    if (_shown.empty()) {
        _empty_line = TitleKit::text(_list,
                                     key.empty() ? std::string("还没有房间。创建一间，等同伴进来。")
                                                 : eng::format("没有房间号含「%s」的房间。", txt::strip(_search)),
                                     22, UIStyle::PAPER_DIM);
        _empty_line->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        return;
    }
    for (const Card& card : _shown) {
        eng::PanelContainer* panel = _list->add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::PAPER_DARK, 14));
        panel->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        panel->tooltip_text = card.hint;
        auto* row = panel->make_child<eng::HBoxContainer>("Card");
        row->add_theme_constant_override("separation", 18);
        auto* texts = row->make_child<eng::VBoxContainer>("Texts");
        texts->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        auto* title = texts->make_child<eng::HBoxContainer>("Title");
        title->add_theme_constant_override("separation", 12);
        if (!card.id.empty()) TitleKit::text(title, eng::format("房间号 %s", card.id), 18, UIStyle::GOLD, false);
        TitleKit::text(title, card.name, 22, UIStyle::PAPER, false);
        TitleKit::text(texts, card.detail, 18, UIStyle::PAPER_DIM, false);
        // The card is captured by value. _shown is cleared at the next redraw, and a reference
        // into it would dangle.
        eng::Button* join = TitleKit::button(row, card.button, 20, card.accent, [this, card] { _on_join_pressed(card); }, this);
        join->set_custom_minimum_size({150.0f, 48.0f});
        join->set_disabled(!card.enabled);
        if (!card.button_hint.empty()) join->tooltip_text = card.button_hint;
        _join_buttons.push_back(join);
    }
}

// Draws at once from the rooms already held, then asks for a new list; the answer redraws with the
// same search text.
void Lobby::_on_search(const std::string& text) {
    _search = text;
    _redraw_list();
    Net* net = Net::get();
    if (net && net->connected) net->list_rooms();
}

void Lobby::_on_refresh() {
    Net* net = Net::get();
    if (!net) return;
    if (net->connected) {
        net->list_rooms();
        return;
    }
    _set_status("正在重连…", UIStyle::PAPER_DIM);
    // Resetting the wait gives this manual attempt a full timeout before a running watch makes its
    // own.
    _connect_wait = 0.0;
    net->reconnect();
}

// --- create, join, go ---------------------------------------------------------------------------------

void Lobby::_on_create() {
    Net* net = Net::get();
    if (!net) return;
    // Nothing is queued while offline: the press only triggers a reconnect, and the status line
    // asks the player to press again once connected.
    if (!net->connected) {
        _set_status("正在连接对战服务，连上再点一次「创建房间」", UIStyle::BLOOD);
        _connect_wait = 0.0;
        net->reconnect();
        return;
    }
    if (_busy) return;
    AudioDirector::sfx("blip");
    // Set before the request goes out, so that a reply raised from inside create_room() can clear
    // it. The other way round, the flag would stay set after such a reply.
    _busy = true;
    _set_status("正在创建房间…", UIStyle::PAPER_DIM);
    net->create_room("", _create_capacity(), _create_props());
}

// An open room is joined directly; a locked one goes through the password prompt first. _busy is
// not set while the prompt is up, so cancelling it leaves nothing to undo.
void Lobby::_on_join_pressed(const Card& card) {
    if (_busy || card.id.empty()) return;
    if (!card.locked) {
        _send_join(card.id, std::string());
        return;
    }
    _ask_password(card);
}

// The card is taken by value because the coroutine is suspended while the player types. A periodic
// refresh can rebuild the list in that time and free the button whose closure held the original.
eng::Task<> Lobby::_ask_password(Card card) {
    HUD* hud = HUD::get();
    if (!hud) co_return;
    const std::string typed =
        txt::strip(co_await hud->prompt("这间房设了密码，输密码进房", "密码", 12, true));
    // An empty or blank answer ends the attempt without sending anything.
    if (typed.empty()) co_return;
    // The room service checks the password; a wrong one comes back as a
    // refused join with its reason on the status line.
    _send_join(card.id, typed);
}

void Lobby::_send_join(const std::string& id, const std::string& password) {
    Net* net = Net::get();
    // _busy is tested again although _on_join_pressed() has done so, because another request may
    // have started while the password prompt was open.
    if (!net || _busy || id.empty()) return;
    _busy = true;
    AudioDirector::sfx("blip");
    _set_status("正在加入…", UIStyle::PAPER_DIM);
    eng::Dict props{{"joined", "1"}};
    if (!password.empty()) props.set("pwd", password);
    net->join_room(id, props);
}

// Reached from both the created and the joined reply. _navigated is set first, so a second reply
// arriving before the scene changes is ignored.
void Lobby::_enter_room() {
    _navigated = true;
    AudioDirector::sfx("fragment", -2.0);
    if (GameState* gs = GameState::get()) gs->clear_net_session();
    go("scenes/Room", "进入房间");
}

// Used by the back buttons of both pages and by Escape. It does not look at _busy, so the player
// can leave while a request is pending; the service is disconnected before the title is requested.
void Lobby::_on_back() {
    AudioDirector::sfx("blip");
    if (Net* net = Net::get()) net->disconnect_service();
    go("scenes/Title", "返回大厅");
}
