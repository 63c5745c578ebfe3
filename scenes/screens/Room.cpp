/*
 * Runs the waiting screen of an online room, from the member list and the owner's settings to the
 * moment each player enters the game scene. Room data lives in the Net client; signals wired at
 * start copy the room's props into the local picks and redraw the widgets from them. The owner's
 * clicks send changed props back through one commit step, and a start marks the room as started,
 * which the other members react to by entering on their own. Before the scene changes, the session
 * is written into GameState. A slow poll in the frame step asks for the room again.
 */
#include "scenes/screens/Room.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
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
#include "scenes/screens/Lobby.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scripts/catalog/Characters.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/online/Net.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/UIStyle.h"

namespace txt = eng::text;
using eng::Color;

namespace {

// Without a HUD the message is dropped silently, so nothing that must reach the player for the
// logic to work may depend on it.
void notice(const std::string& text, Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

void to_lobby(bool loading = true) {
    if (GameState* gs = GameState::get())
        gs->request_scene(Lobby::PATH, ScenePayload{{"loading", "联机大厅"}}, loading);
}

// An empty id is turned down before the lookup. Room props and saves may carry no chapter or an
// unknown one, so every chapter id read from them passes through here before it is used.
bool is_chapter(const std::string& id) { return !id.empty() && !NetMaps::find_chapter(id).empty(); }

Color chat_color(const std::string& kind) {
    if (kind == "mine") return UIStyle::GOLD;
    if (kind == "join" || kind == "chapter") return UIStyle::CYAN;
    if (kind == "leave") return UIStyle::PAPER_DIM;
    return UIStyle::PAPER;
}

std::string member_name(const eng::Dict& rec) {
    const std::string n = txt::strip(rec.get_dict("props").get_text("name"));
    return n.empty() ? std::string("同路人") : n;
}

}  // namespace

Room::Room() : eng::Control("Room") {}
Room::~Room() = default;

// --- start ------------------------------------------------------------------------------------------

void Room::ready() {
    set_theme(UIStyle::theme());
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    if (HUD* hud = HUD::get()) hud->set_gameplay_visible(false);
    // This test comes before anything is built or wired. Once _redirected is set, process and
    // unhandled_input do nothing, so Escape cannot leave a second time while the lobby is on its
    // way.
    if (!Net::is_open()) {
        // Online play is off: straight back to the lobby's closed notice.
        _redirected = true;
        to_lobby(false);
        return;
    }
    _build();
    _wire();
    Net* net = Net::get();
    // The client's chat history is replayed into the fresh log. The player's own lines are gold
    // and all other kinds plain, whereas live lines get their color from chat_color.
    if (net)
        for (const eng::Dict& e : net->chat_history)
            _add_chat_line(e.get_text("text"), e.get_text("kind") == "mine" ? UIStyle::GOLD : UIStyle::PAPER);
    if (!net || !net->in_room()) {
        _redirected = true;
        to_lobby();
        return;
    }
    const eng::Dict props = net->room.get_dict("props");
    // A room without a map prop is judged by its mode: "free" leaves the pick empty, which
    // launch_record later settles to a map that has a scene, and any other mode counts as story.
    if (props.has("map")) _map_pick = props.get_text("map");
    else _map_pick = props.get_text("mode") == "free" ? std::string() : std::string(NetMaps::STORY);
    // Must follow the map pick and precede the first refresh, which already shows the chapter in
    // the note and the start button's tooltip.
    _story_pick = _chapter_pick_on_open();
    _refresh_all();
    net->set_player_props(net->_my_player_props());
    GameState* gs = GameState::get();
    // The owner's own status goes back to 0 unless a game session is still marked as running. The
    // owner never needs to be ready, since unready_count skips that id.
    if (net->is_owner() && !(gs && gs->net_in_game)) net->set_my_status(0);
    // The poll begins with a full interval, so the first fetch from process comes SYNC_SECONDS
    // after opening.
    _sync_clock = SYNC_SECONDS;
    modulate.a = 0.0f;
    if (std::shared_ptr<eng::Tween> tw = create_tween())
        tw->tween_method<double>([this](double a) { modulate.a = float(a); }, 0.0, 1.0, 0.25);
}

std::string Room::_chapter_pick_on_open() const {
    const Net* net = Net::get();
    // The candidates are tried from most to least binding: the room's own chapter, the one in the
    // save, the one GameState holds now, and last the prologue. Each has to be a known chapter, so
    // an outdated id in the room falls through to the save.
    const std::string room_story = net ? net->room.get_dict("props").get_text("story") : std::string();
    if (is_chapter(room_story)) return room_story;
    const GameState* gs = GameState::get();
    if (gs) {
        const std::string saved = gs->peek_save_chapter();
        if (is_chapter(saved)) return saved;
        if (is_chapter(gs->chapter)) return gs->chapter;
    }
    return "prologue";
}

void Room::_build() {
    auto* bg = make_child<eng::ColorRect>(TitleKit::COVER, "Background");
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    auto* page = make_child<eng::VBoxContainer>("Page");
    page->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    page->set_offsets(28.0f, 18.0f, -28.0f, -18.0f);
    page->add_theme_constant_override("separation", 10);

    auto* top = page->make_child<eng::HBoxContainer>("Top");
    top->add_theme_constant_override("separation", 18);
    TitleKit::button(top, "← 离开房间", 20, UIStyle::PAPER_DIM, [this] { _on_leave(); }, this);
    _title = TitleKit::text(top, "房间", 28, UIStyle::PAPER, false);
    _top = TitleKit::text(top, "", 18, UIStyle::PAPER_DIM, false);
    _top->horizontal_alignment = eng::HAlign::Right;
    _top->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    // The toggle and the field next to it work as a pair: the toggle opens or removes the
    // password, and submitting the field sets it. _refresh_password decides which of them is
    // visible.
    _pwd_toggle = TitleKit::button(top, UIStyle::toggle_text("房间密码", false), 18, UIStyle::PAPER_DIM,
                                   [this] { _on_password_toggle(); }, this);
    _pwd_field = top->make_child<eng::LineEdit>();
    _pwd_field->placeholder_text = "四位以上";
    _pwd_field->set_max_length(12);
    _pwd_field->secret = true;
    _pwd_field->set_custom_minimum_size({150.0f, 40.0f});
    _pwd_field->text_submitted.connect(this, [this](const std::string& t) { _apply_password(t); });
    page->add_child(UIStyle::hsep());

    auto* cols = page->make_child<eng::HBoxContainer>("Columns");
    cols->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    cols->add_theme_constant_override("separation", 24);
    auto* left = cols->make_child<eng::VBoxContainer>("Left");
    left->set_custom_minimum_size({420.0f, 0.0f});
    TitleKit::text(left, "房间成员", 22, UIStyle::PAPER, false);
    auto* scroll = left->make_child<eng::ScrollContainer>("MemberScroll");
    scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _members = scroll->make_child<eng::VBoxContainer>("Members");
    _members->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _members->add_theme_constant_override("separation", 8);

    auto* right = cols->make_child<eng::VBoxContainer>("Right");
    right->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    right->add_theme_constant_override("separation", 8);
    TitleKit::text(right, "开哪张图", 20, UIStyle::PAPER, false);
    auto* maps = right->make_child<eng::HBoxContainer>("Maps");
    maps->add_theme_constant_override("separation", 10);
    for (const eng::Dict& row : NetMaps::ALL) {
        // The id is copied into the button's callback, because the callback runs long after this
        // loop has ended.
        const std::string id = row.get_text("id");
        _map_buttons.emplace_back(id, TitleKit::button(maps, row.get_text("label"), 18, UIStyle::GOLD,
                                                       [this, id] { _on_map_chosen(id); }, this));
    }
    _chapter_box = right->make_child<eng::VBoxContainer>("Chapters");
    auto* grid = _chapter_box->make_child<eng::HBoxContainer>("ChapterRow");
    grid->add_theme_constant_override("separation", 6);
    int in_row = 0;
    for (const eng::Dict& row : NetMaps::CHAPTERS) {
        // Starts a new row after five buttons. The sixth chapter finds the counter at 5, gets a
        // fresh row and sets the counter to 1 because it already fills the first place there; the
        // eleventh does the same again.
        if (in_row++ == 5) {
            grid = _chapter_box->make_child<eng::HBoxContainer>("ChapterRow");
            grid->add_theme_constant_override("separation", 6);
            in_row = 1;
        }
        const std::string id = row.get_text("id");
        _chapter_buttons.emplace_back(id, TitleKit::button(grid, row.get_text("label"), 14, UIStyle::CYAN,
                                                           [this, id] { _on_chapter_chosen(id); }, this));
    }
    TitleKit::text(_chapter_box, "从房主存的这一章开始；打到下一章时同伴会停在原地等你一起过场。", 15,
                   UIStyle::PAPER_DIM, false, true);
    auto* caps = right->make_child<eng::HBoxContainer>("Capacity");
    caps->add_theme_constant_override("separation", 8);
    TitleKit::text(caps, "人数", 18, UIStyle::PAPER, false)->vertical_alignment = eng::VAlign::Center;
    // Buttons are stored in order from 2 upwards, so index i stands for i + 2 players.
    // _refresh_settings relies on this, so a change of the starting number has to be made in both
    // places.
    for (int n = 2; n <= Net::MAX_PLAYERS; ++n)
        _cap_buttons.push_back(
            TitleKit::button(caps, std::to_string(n), 18, UIStyle::GOLD, [this, n] { _on_capacity_chosen(n); }, this));
    TitleKit::text(caps, "房主可改，最多 6 人", 15, UIStyle::PAPER_DARK, false)->vertical_alignment = eng::VAlign::Center;
    _note = TitleKit::text(right, "", 17, UIStyle::PAPER_DIM, false, true);
    auto* actions = right->make_child<eng::HBoxContainer>("Actions");
    actions->add_theme_constant_override("separation", 16);
    _ready_btn = TitleKit::button(actions, "准备", 22, UIStyle::CYAN, [this] { _on_ready_pressed(); }, this);
    _start_btn = TitleKit::button(actions, "开始游戏", 22, UIStyle::GOLD, [this] { _on_start_pressed(); }, this);
    for (eng::Button* b : {_ready_btn, _start_btn}) b->set_custom_minimum_size({190.0f, 52.0f});
    TitleKit::text(right, "队伍频道", 20, UIStyle::PAPER, false);
    auto* chat_scroll = right->make_child<eng::ScrollContainer>("ChatScroll");
    chat_scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _chat_box = chat_scroll->make_child<eng::VBoxContainer>("ChatLog");
    _chat_box->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _chat_field = right->make_child<eng::LineEdit>();
    _chat_field->placeholder_text = "说点什么…";
    _chat_field->set_max_length(Net::CHAT_MAX);
    _chat_field->text_submitted.connect(this, [this](const std::string& t) { _on_chat_submitted(t); });
}

void Room::_wire() {
    Net* net = Net::get();
    // Without a client there is nothing to listen to; ready then finds the same and sends the
    // player to the lobby.
    if (!net) return;
    net->room_updated.connect(this, [this, net](const eng::Dict& room) {
        // An update with an empty id is not taken for an ended room, so an emptied record does not
        // throw the player out here.
        if (!room.get_text("id").empty() && room.get_int("status") == Net::ROOM_ENDED) {
            notice("房间已经结束了，回大厅", UIStyle::BLOOD);
            to_lobby();
            return;
        }
        const eng::Dict props = room.get_dict("props");
        // The cap prop is mirrored into max_players and held between 2 and the client's limit, so
        // a cap of 1 arriving from the room is stored as 2.
        if (props.has("cap")) net->room.set("max_players", std::clamp(int(props.get_int("cap")), 2, Net::MAX_PLAYERS));
        // The room's map overrides the local pick. With no map but story mode, just an empty pick
        // is filled in; a pick already made stays.
        if (props.has("map")) _map_pick = props.get_text("map");
        else if (props.get_text("mode") == "story" && _map_pick.empty()) _map_pick = NetMaps::STORY;
        if (is_chapter(props.get_text("story"))) _story_pick = props.get_text("story");
        // Each update of a started room comes through here, including those the poll brings. The
        // round check inside _check_auto_entry keeps repeated updates from sending the player in
        // again.
        if (props.get_bool("started") && !net->is_owner()) _check_auto_entry();
        _refresh_all();
    });
    net->player_entered.connect(this, [this, net](const eng::Dict&) {
        AudioDirector::sfx("blip");
        net->fetch_room_info();
        _refresh_all();
    });
    net->player_left.connect(this, [this, net](const std::string& id, const std::string&) {
        // Runs before the check for the player's own id, so the story side hears of every
        // departure, this player's included. The redraw is for others leaving.
        StoryNet::promote(id);
        if (id == net->my_player_id) return;
        const GameState* gs = GameState::get();
        if (gs && gs->net_in_game) net->fetch_room_info();
        _refresh_all();
    });
    net->player_props.connect(this, [this](const std::string&, const eng::Dict&) {
        // Props of a single player can change the cards and the buttons, but not the title or the
        // password, so those are left alone.
        _refresh_members();
        _refresh_settings();
    });
    net->player_status.connect(this, [this](const std::string&, int) {
        AudioDirector::sfx("blip", -8.0);
        _refresh_all();
    });
    net->my_status_changed.connect(this, [this](int) { _refresh_all(); });
    net->members_changed.connect(this, [this] { _refresh_all(); });
    net->room_members.connect(this, [this](const eng::Array&) {
        // The answer to a fetch has arrived, so process may send the next one when its clock runs
        // out.
        _pull_pending = false;
        _refresh_all();
    });
    net->chat_line.connect(this, [this](const std::string& t, const std::string& kind) { _add_chat_line(t, chat_color(kind)); });
    net->room_left.connect(this, [net](bool ok, const std::string& m) {
        if (!m.empty()) notice(m, UIStyle::BLOOD);
        // Moves to the lobby when leaving is reported as failed but the client is no longer in a
        // room. The usual way out needs nothing here, because _on_leave asks for the lobby itself.
        if (!ok && !net->in_room()) to_lobby();
    });
    net->action_failed.connect(this, [](const std::string&, const std::string& m) { notice(m, UIStyle::BLOOD); });
}

// --- what it shows ---------------------------------------------------------------------------------

bool Room::_is_started() const {
    const Net* net = Net::get();
    return net && net->gameplay_started();
}

std::vector<Room::MemberView> Room::member_views() const {
    // Turns the client's player records into ready-made lines, colors and pictures, in the order
    // of its keys. _refresh_members draws the result without further decisions about state.
    std::vector<MemberView> out;
    const Net* net = Net::get();
    if (!net) return out;
    const std::string owner = net->room.get_text("owner_id");
    const bool started = _is_started();
    for (const std::string& id : net->players.keys()) {
        const eng::Dict rec = net->players.get_dict(id);
        MemberView v;
        v.id = id;
        v.own = id == net->my_player_id;
        std::string name = rec.get_dict("props").get_text("name");
        if (name.empty()) name = v.own ? net->nickname : std::string("同路人");
        v.name_line = name + (id == owner ? "  ·  房主" : "") + (v.own ? "  ·  我" : "");
        // The player's own record is never shown as offline, whatever its status says.
        const bool offline = !v.own && rec.get_int("status") == 0;
        const int st = int(rec.get_int("custom_status"));
        const bool is_owner = id == owner;
        // The first match wins, so the order matters: offline hides everything else, then comes
        // the running game, then the waiting room. In a started room a member with custom status 1
        // reads as not caught up yet, in cyan; before the start the same member reads as ready.
        if (offline) v.status_line = "已离线，等你回来", v.status_color = UIStyle::BLOOD;
        else if (started && st == 2) v.status_line = "已在局中", v.status_color = UIStyle::CYAN;
        else if (started) v.status_line = "还没跟上", v.status_color = st == 1 || is_owner ? UIStyle::CYAN : UIStyle::PAPER_DIM;
        else if (st == 2) v.status_line = "已在局中", v.status_color = UIStyle::CYAN;
        else if (is_owner) v.status_line = "房主 · 直接开始", v.status_color = UIStyle::CYAN;
        else if (st == 1) v.status_line = "已准备", v.status_color = UIStyle::CYAN;
        else v.status_line = "没准备", v.status_color = UIStyle::PAPER_DIM;
        // The tick marks an online member who pressed ready. The owner gets none, having nothing
        // to confirm.
        v.tick = st == 1 && !offline && !is_owner;
        v.picture = Characters::card_path(rec.get_dict("props").get_text("char"));
        out.push_back(v);
    }
    return out;
}

int Room::capacity() const {
    const Net* net = Net::get();
    if (!net) return 2;
    // The cap prop wins over the room's max_players, and both are clamped. With a cap of 4 and
    // max_players of 6 the result is 4; with neither set it is 2.
    const eng::Dict props = net->room.get_dict("props");
    const int cap = int(props.has("cap") ? props.get_int("cap") : net->room.get_int("max_players", 2));
    return std::clamp(cap, 2, Net::MAX_PLAYERS);
}

std::string Room::top_line() const {
    const Net* net = Net::get();
    if (!net) return std::string();
    // Any pick other than the story map is shown as endless mode, an empty one included.
    return eng::format("%d/%d 人 · %s · %s", int(net->players.size()), capacity(), net->is_owner() ? "房主" : "队员",
                       _map_pick == NetMaps::STORY ? "剧情" : "无尽");
}

std::string Room::owner_note() const {
    const Net* net = Net::get();
    const bool owner = net && net->is_owner();
    if (_map_pick == NetMaps::STORY) {
        const std::string label = NetMaps::chapter_label(_story_pick);
        return owner ? eng::format("当前：%s。所有人会从这一章开始。", label) : eng::format("跟着房主的进度走 · %s", label);
    }
    return owner ? "房主选好的地图，所有人都会进同一张。" : "地图由房主决定。";
}

int Room::unready_count() const {
    const Net* net = Net::get();
    if (!net) return 0;
    const std::string owner = net->room.get_text("owner_id");
    // Counts the online members other than the owner whose custom status is not 1. With the owner,
    // one ready member, one at 0 and one offline, the result is 1: an absent member does not hold
    // up the start. Status 2, shown elsewhere as already in the game, counts as not ready too.
    int n = 0;
    for (const std::string& id : net->players.keys()) {
        if (id == owner) continue;
        const eng::Dict rec = net->players.get_dict(id);
        const bool online = id == net->my_player_id || rec.get_int("status") != 0;
        if (online && rec.get_int("custom_status") != 1) ++n;
    }
    return n;
}

void Room::_refresh_all() {
    const Net* net = Net::get();
    // _title is set by _build, so its absence means the widgets are not there yet and a signal
    // must not touch them.
    if (!net || !_title) return;
    const std::string name = net->room.get_text("name");
    _title->set_text(name.empty() ? std::string("房间") : name);
    _top->set_text(top_line());
    _refresh_members();
    _refresh_settings();
    _refresh_password();
}

void Room::_refresh_members() {
    if (!_members) return;
    // The list is rebuilt from scratch each time. queue_free puts the removal off, so the old
    // cards are hidden at once; otherwise they would stand above the new ones until they are gone.
    for (const eng::NodePtr& n : _members->children()) {
        n->queue_free();
        if (auto* c = dynamic_cast<eng::Control*>(n.get())) c->hide();
    }
    for (const MemberView& v : member_views()) {
        eng::PanelContainer* card =
            _members->add_child(UIStyle::panel(UIStyle::PANEL, v.own ? UIStyle::GOLD : UIStyle::PAPER_DARK, 10));
        auto* row = card->make_child<eng::HBoxContainer>("Member");
        row->add_theme_constant_override("separation", 12);
        eng::PanelContainer* frame = row->add_child(UIStyle::panel(UIStyle::INK, UIStyle::PAPER_DARK, 2));
        frame->set_name("Picture");
        frame->set_custom_minimum_size({60.0f, 60.0f});
        if (std::shared_ptr<eng::Texture> pic = _picture(v.picture)) {
            auto* face = frame->make_child<eng::TextureRect>(pic, "Face");
            face->stretch_mode = eng::StretchMode::KeepAspectCovered;
            face->set_expand_mode(eng::ExpandMode::IgnoreSize);
            // The material is made with the first picture and shared by all faces from then on,
            // across rebuilds as well.
            if (!_chroma) _chroma = TitleMenuStage::_chroma_material();
            face->material = _chroma;  // the cards stand on green
            face->mouse_filter = eng::MouseFilter::Ignore;
        }
        auto* texts = row->make_child<eng::VBoxContainer>("Texts");
        texts->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        TitleKit::text(texts, v.name_line, 20, UIStyle::PAPER, false);
        TitleKit::text(texts, v.status_line, 16, v.status_color, false);
        if (v.tick) TitleKit::text(row, "✓", 24, UIStyle::CYAN, false);
    }
}

std::shared_ptr<eng::Texture> Room::_picture(const std::string& path) {
    // Cached under the path asked for, even when the fallback or nothing at all was found. The
    // member list is redrawn often, and a missing card is therefore not looked for again on each
    // redraw.
    auto it = _pictures.find(path);
    if (it != _pictures.end()) return it->second;
    std::shared_ptr<eng::Texture> pic = PictureSlot::load(path);
    // A character without a card of its own shows the playable one's.
    if (!pic) pic = PictureSlot::load(Characters::card_path(""));
    if (pic) pic->set_filter(eng::Texture::Filter::Mipmapped);
    _pictures[path] = pic;
    return pic;
}

void Room::_refresh_settings() {
    Net* net = Net::get();
    if (!net || !_note) return;
    const bool owner = net->is_owner();
    // The others' buttons are disabled; the pick still reads in gold on them.
    const auto pick_look = [](eng::Button* b, bool picked) {
        b->add_theme_color_override("font_color", picked ? UIStyle::GOLD : UIStyle::PAPER_DIM);
        b->add_theme_color_override("font_disabled_color", picked ? UIStyle::GOLD : UIStyle::PAPER_DARK);
    };
    // Everyone sees the buttons, but they work for the owner alone. For the others they are a
    // display of what the owner chose.
    for (auto& [id, b] : _map_buttons) {
        b->set_disabled(!owner);
        pick_look(b, id == _map_pick);
    }
    _chapter_box->set_visible(_map_pick == NetMaps::STORY);
    for (auto& [id, b] : _chapter_buttons) {
        const bool picked = id == _story_pick;
        b->set_disabled(!owner);
        pick_look(b, picked);
        // Those who cannot choose see the other chapters faded, so the picked one stands out among
        // many small buttons.
        b->modulate.a = owner || picked ? 1.0f : 0.45f;
    }
    const int cap = capacity();
    const int count = int(net->players.size());
    for (int i = 0; i < int(_cap_buttons.size()); ++i) {
        const int n = i + 2;
        // Capacities below the present head count are blocked: with four players in the room, 2
        // and 3 are disabled and 4 remains possible.
        _cap_buttons[size_t(i)]->set_disabled(!owner || n < count);
        pick_look(_cap_buttons[size_t(i)], n == cap);
    }
    _note->set_text(owner_note());
    const bool started = _is_started();
    _ready_btn->set_visible(!owner);
    _ready_btn->tooltip_text.clear();
    // Entering comes before the started state, so the button stays blocked from the press until
    // the scene changes or _enter_game gives up. Only after that does a started room offer
    // joining.
    if (_joining) {
        _ready_btn->set_text("正在进入…");
        _ready_btn->set_disabled(true);
    } else if (started) {
        _ready_btn->set_text("加入游戏");
        _ready_btn->set_disabled(false);
        _ready_btn->add_theme_color_override("font_color", UIStyle::GOLD);
        _ready_btn->tooltip_text = READY_JOIN_TIP;
    } else {
        const bool ready = net->is_ready(net->my_player_id);
        _ready_btn->set_text(ready ? "取消准备" : "准备");
        _ready_btn->set_disabled(false);
        _ready_btn->add_theme_color_override("font_color", ready ? UIStyle::PAPER_DIM : UIStyle::CYAN);
    }
    // What a start would launch, also while the button waits for the others.
    _start_btn->tooltip_text = launch_record().label;
    if (owner) {
        // The button itself tells why it cannot be pressed. With two members unready it shows that
        // number and is disabled; at 0 it becomes the plain start.
        const int unready = unready_count();
        _start_btn->set_text(unready > 0 ? eng::format("还有 %d 人没准备", unready) : std::string("开始游戏"));
        _start_btn->set_disabled(unready > 0);
    } else {
        // For a member this button is never pressable and serves as a status line: the owner is
        // playing, waiting for the owner, or ready must be pressed first.
        _start_btn->set_text(started ? "房主已在局中" : net->is_ready(net->my_player_id) ? "等房主开始" : "先点准备");
        _start_btn->set_disabled(true);
    }
}

void Room::_refresh_password() {
    Net* net = Net::get();
    if (!net || !_pwd_toggle) return;
    const bool owner = net->is_owner();
    const std::string pwd = net->room.get_dict("props").get_text("pwd");
    _pwd_toggle->set_visible(owner);
    _pwd_toggle->set_text(UIStyle::toggle_text("房间密码", !pwd.empty()));
    _pwd_toggle->add_theme_color_override("font_color", pwd.empty() ? UIStyle::PAPER_DIM : UIStyle::GOLD);
    // The field shows for the owner while a password is set or one is being typed for the first
    // time. Without _pwd_editing, the next refresh would hide the field just opened by the toggle.
    _pwd_field->set_visible(owner && (!pwd.empty() || _pwd_editing));
    // Refreshes arrive with every room signal, so the text is left alone while the field has
    // focus. Otherwise a member joining would wipe a half-typed password.
    if (!_pwd_field->has_focus()) _pwd_field->set_text(pwd);
}

void Room::_add_chat_line(const std::string& text, Color color) {
    // The log and the drawn labels are trimmed separately to CHAT_LINES, oldest first. The log is
    // kept even when no chat box exists yet.
    _chat_log.emplace_back(text, color);
    while (int(_chat_log.size()) > CHAT_LINES) _chat_log.erase(_chat_log.begin());
    if (!_chat_box) return;
    eng::Label* l = TitleKit::text(_chat_box, text, 16, color, false, true);
    l->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    while (_chat_box->child_count() > CHAT_LINES) _chat_box->remove_child(_chat_box->child(0));
}

// --- the owner's picks ------------------------------------------------------------------------------

void Room::_commit_props(const eng::Dict& props) {
    Net* net = Net::get();
    if (!net) return;
    // Callers start from the room's current props and change just their own keys, so the settings
    // they do not touch are sent along unchanged. The room's name is passed back as it is.
    net->set_room_props(net->room.get_text("name"), props);
}

void Room::_on_map_chosen(const std::string& id) {
    Net* net = Net::get();
    if (!net || !net->is_owner()) return;
    AudioDirector::sfx("blip");
    // Set before the commit so that the refresh below already marks the new map, without waiting
    // for the room's answer.
    _map_pick = id;
    eng::Dict props = net->room.get_dict("props");
    props.set("map", id);
    props.set("mode", id == NetMaps::STORY ? "story" : "free");
    // The chapter goes along with the story map, so members learn both from the same update. Going
    // to a free map leaves the stored chapter in the props, ready for a return to the story.
    if (id == NetMaps::STORY) props.set("story", _story_pick);
    _commit_props(props);
    _refresh_settings();
}

void Room::_on_chapter_chosen(const std::string& id) {
    Net* net = Net::get();
    if (!net || !net->is_owner()) return;
    AudioDirector::sfx("blip");
    _story_pick = id;
    // Choosing a chapter also switches the room to the story, hence map, mode and story are all
    // sent together.
    _map_pick = NetMaps::STORY;
    eng::Dict props = net->room.get_dict("props");
    props.set("map", NetMaps::STORY);
    props.set("mode", "story");
    props.set("story", id);
    _commit_props(props);
    _refresh_all();
}

void Room::_on_capacity_chosen(int n) {
    Net* net = Net::get();
    if (!net || !net->is_owner()) return;
    // Checked again at the press, against the number of players at that moment.
    if (n < int(net->players.size())) {
        notice("房间里已经有人了，不能再往下调", UIStyle::BLOOD);
        return;
    }
    AudioDirector::sfx("blip");
    eng::Dict props = net->room.get_dict("props");
    props.set("cap", n);
    props.set("cap_limited", true);
    // Also written into the local room record, just as the update handler does with a cap it
    // receives.
    net->room.set("max_players", n);
    _commit_props(props);
    _refresh_all();
}

void Room::_on_password_toggle() {
    Net* net = Net::get();
    if (!net || !net->is_owner()) return;
    eng::Dict props = net->room.get_dict("props");
    // With a password set, the press removes it and commits at once. Without one it merely opens
    // the empty field; the room stays open to all until _apply_password accepts something.
    if (!props.get_text("pwd").empty()) {
        props.erase("pwd");
        _pwd_editing = false;
        _commit_props(props);
        notice("房间已公开，不再需要密码", UIStyle::CYAN);
    } else {
        _pwd_editing = true;
        _pwd_field->set_text("");
        _pwd_field->show();
        _pwd_field->grab_focus();
    }
    _refresh_password();
    AudioDirector::sfx("blip", -6.0);
}

void Room::_apply_password(const std::string& text) {
    Net* net = Net::get();
    if (!net || !net->is_owner() || !_pwd_field->is_visible()) return;
    const std::string t = txt::strip(text);
    // A blank entry changes nothing, so emptying the field does not open the room; that is the
    // toggle's job. The length is checked after stripping: "abc" with spaces around it counts as
    // three and is refused.
    if (t.empty()) return;
    if (txt::length(t) < 4) {
        notice("房间密码至少要四位", UIStyle::BLOOD);
        return;
    }
    eng::Dict props = net->room.get_dict("props");
    // Submitting the same password again sends nothing and shows no message.
    if (t == props.get_text("pwd")) return;
    props.set("pwd", t);
    _pwd_editing = false;
    _commit_props(props);
    notice("已设房间密码，队友进房要填", UIStyle::CYAN);
    _refresh_all();
}

// --- ready, start, entry -----------------------------------------------------------------------------

void Room::_on_ready_pressed() {
    Net* net = Net::get();
    if (!net || net->is_owner() || _joining) return;
    AudioDirector::sfx("blip");
    // In a started room the same button means joining the running game. Before the start it flips
    // the player's status between 1 and 0.
    if (_is_started()) {
        _late_join();
        return;
    }
    net->set_my_status(net->is_ready(net->my_player_id) ? 0 : 1);
    _refresh_all();
}

Room::Launch Room::launch_record() {
    // Works out what a start would open, for the button's tooltip as well as for the start itself.
    // It can rewrite _story_pick on the way: an unknown chapter is replaced by the one from
    // _chapter_pick_on_open, and failing that by the first in the list.
    if (_map_pick == NetMaps::STORY) {
        if (!is_chapter(_story_pick)) _story_pick = _chapter_pick_on_open();
        if (!is_chapter(_story_pick)) _story_pick = NetMaps::CHAPTERS.front().get_text("id");
        return Launch{NetMaps::STORY, NetMaps::chapter_label(_story_pick), NetMaps::scene_of_chapter(_story_pick), ""};
    }
    const eng::Dict* row = &NetMaps::find(_map_pick);
    // The row found must have a scene and carry the very id asked for. If not, the first map with
    // a scene takes its place, so a lookup that returned some other row is not launched by
    // mistake. If no map has a scene, the found row stays.
    if (row->get_text("scene").empty() || row->get_text("id") != _map_pick)
        for (const eng::Dict& r : NetMaps::ALL)
            if (!r.get_text("scene").empty()) {
                row = &r;
                break;
            }
    return Launch{row->get_text("id"), row->get_text("label"), row->get_text("scene"), row->get_text("map")};
}

void Room::_write_session(bool owner_start) {
    GameState* gs = GameState::get();
    Net* net = Net::get();
    if (!gs || !net) return;
    // Stores who is in the room and who owns it, so that the game scene can read them from
    // GameState. Called by the owner's start and by each member's entry.
    eng::Array snapshot;
    for (const std::string& id : net->players.keys()) {
        const eng::Dict rec = net->players.get_dict(id);
        snapshot.push_back(eng::Variant(eng::Dict{
            {"id", id}, {"name", member_name(rec)}, {"status", int(rec.get_int("status", 0))}}));
    }
    gs->net_room_players = snapshot;
    std::string owner = net->room.get_text("owner_id");
    // A room record without an owner id is filled in with this player, but just on the owner's
    // start; a member entering leaves it empty.
    if (owner.empty() && owner_start) owner = net->my_player_id;
    gs->net_owner = owner;
    // While this is set, returning to the room keeps the owner's status, and leaving with others
    // present is announced to them.
    gs->net_in_game = true;
}

void Room::_on_start_pressed() {
    Net* net = Net::get();
    GameState* gs = GameState::get();
    if (!net || !gs || !net->is_owner()) return;
    // The count is taken again here, since a member may have joined or withdrawn after the button
    // was last drawn.
    if (unready_count() > 0) {
        notice("还有人没准备", UIStyle::BLOOD);
        return;
    }
    AudioDirector::sfx("fragment", -2.0);
    // Has to come first, because it may correct _story_pick, which the story branch below writes
    // into GameState and the props.
    const Launch launch = launch_record();
    // The old session is cleared before _write_session and the assignments below put in the new
    // one; the other way round the clearing would come after the fresh values.
    gs->clear_net_session();
    net->start_pose_relay();
    _write_session(true);
    eng::Dict props = net->room.get_dict("props");
    if (launch.id == NetMaps::STORY) {
        gs->net_story = _story_pick;
        gs->net_story_scene = launch.scene;
        // The starting owner holds the story authority. _enter_game sets the same field to false
        // for members.
        gs->net_story_authority = true;
        gs->net_map.clear();
        gs->chapter = _story_pick;
        gs->free_mode = false;
        gs->net_commit_progress(_story_pick, launch.scene);
        props.set("mode", "story");
        props.set("story", _story_pick);
        props.set("started", true);
        // The raised round is what sets a new start apart from one a member has already followed.
        // A first start makes it 1, and a member who recorded 1 and came back to the room is drawn
        // in again when it becomes 2.
        props.set("round", int(props.get_int("round", 0)) + 1);
    } else {
        gs->net_story.clear();
        gs->net_story_scene.clear();
        gs->net_story_authority = false;
        gs->free_mode = true;
        gs->selected_map = launch.map;
        gs->save_profile();
        gs->net_map = launch.map;
        props.set("mode", "free");
        props.set("started", true);
    }
    // Goes out after the local session is complete, because this update is what makes the members
    // start entering.
    _commit_props(props);
    net->room_event(eng::format("%s 进入游戏", net->nickname), "join");
    gs->request_scene(launch.scene, ScenePayload{{"loading", "联机 · " + launch.label}});
}

int Room::joined_round(const std::string& room_id) {
    // The answer is -1 when nothing is stored for the room. That is below the default round of 0,
    // so even a room without a round counts as new.
    const GameState* gs = GameState::get();
    if (!gs) return -1;
    // Kept per room: a round of one room says nothing of another's.
    const eng::Variant v = gs->get_flag(KEY_JOINED_ROUND);
    if (!v.is_dict()) return -1;
    return int(v.as_dict().get_int(room_id, -1));
}

void Room::set_joined_round(const std::string& room_id, int round) {
    GameState* gs = GameState::get();
    if (!gs || room_id.empty()) return;
    // The whole table is read, one entry changed and the table stored back, which keeps the rounds
    // of other rooms.
    const eng::Variant v = gs->get_flag(KEY_JOINED_ROUND);
    eng::Dict rounds = v.is_dict() ? v.as_dict() : eng::Dict();
    rounds.set(room_id, round);
    gs->set_flag(KEY_JOINED_ROUND, eng::Variant(rounds));
}

void Room::_check_auto_entry() {
    Net* net = Net::get();
    if (!net || net->is_owner() || _joining || !_is_started()) return;
    const std::string room_id = net->room.get_text("id");
    const int round = int(net->room.get_dict("props").get_int("round", 0));
    // A round already joined does not pull the player in again. After leaving the game they can
    // stay in the room, and the refreshed button lets them rejoin by hand.
    if (round <= joined_round(room_id)) {
        _refresh_all();
        return;
    }
    // Recorded before entering, so the next room update finds the round taken. If entering then
    // fails, it is not retried for this round, but the join button still works.
    set_joined_round(room_id, round);
    _joining = true;
    notice("房主开始了，这就进去", UIStyle::CYAN);
    _enter_game(round);
}

void Room::_late_join() {
    Net* net = Net::get();
    if (!net || _joining) return;
    AudioDirector::sfx("fragment", -2.0);
    // Blocks a second press as well as the automatic entry while the delay below runs.
    _joining = true;
    // The round is remembered at the press. If the room's round moves on during the delay,
    // _enter_game still records this one.
    _join_round = int(net->room.get_dict("props").get_int("round", 0));
    net->want_join = true;
    net->set_my_status(1);
    _refresh_all();
    std::shared_ptr<eng::SceneTimer> t = tree() ? tree()->create_timer(JOIN_GRACE) : nullptr;
    if (!t) return;
    // The entry itself waits for JOIN_GRACE; until then the button shows that joining is under
    // way.
    t->timeout.connect(this, [this] { _enter_game(_join_round); });
}

void Room::_enter_game(int round) {
    Net* net = Net::get();
    GameState* gs = GameState::get();
    if (!net || !gs || !is_inside_tree()) return;
    // The room's props decide what opens, not the member's own picks. A missing mode is treated as
    // story.
    const eng::Dict props = net->room.get_dict("props");
    const std::string mode = props.get_text("mode", "story");
    std::string scene, label;
    if (mode == "free") {
        const eng::Dict& row = NetMaps::find(props.get_text("map"));
        // A map without a scene leaves the scene name empty, and the check further down turns that
        // into a message instead of a scene change.
        if (!row.get_text("scene").empty()) {
            scene = row.get_text("scene");
            label = row.get_text("label");
            gs->net_map = row.get_text("map");
            gs->selected_map = row.get_text("map");
        }
        gs->net_story.clear();
        gs->net_story_scene.clear();
        gs->net_story_authority = false;
        gs->free_mode = true;
    } else {
        // The local pick steps in when the room names no known chapter.
        const std::string chapter = is_chapter(props.get_text("story")) ? props.get_text("story") : _story_pick;
        scene = NetMaps::scene_of_chapter(chapter);
        label = NetMaps::chapter_label(chapter);
        gs->net_story = chapter;
        gs->net_story_scene = scene;
        gs->net_story_authority = false;
        gs->net_map.clear();
        gs->chapter = chapter;
        gs->free_mode = false;
    }
    // Giving up happens before _write_session, so no running game is marked. Clearing _joining
    // makes the button usable again.
    if (scene.empty() || !SceneRegistry::has(scene)) {
        _joining = false;
        notice("房主开的那一局找不到入口场景", UIStyle::BLOOD);
        _refresh_all();
        return;
    }
    const std::string room_id = net->room.get_text("id");
    // The automatic entry has already stored this round; a late join has not, and without this
    // line the next update after coming back would pull the player straight in again.
    if (joined_round(room_id) != round) set_joined_round(room_id, round);
    _write_session(false);
    net->room_event(eng::format("%s 进入游戏", net->nickname), "join");
    gs->request_scene(scene, ScenePayload{{"loading", "联机 · " + label}});
}

// --- chat, leaving, the frame --------------------------------------------------------------------------

void Room::_on_chat_submitted(const std::string& text) {
    // The stripped copy is taken before the field is cleared, and it is the copy that gets sent. A
    // blank line sends nothing and stays in the field.
    const std::string t = txt::strip(text);
    if (t.empty()) return;
    _chat_field->clear();
    if (Net* net = Net::get()) net->send_chat(t);
}

void Room::_on_leave() {
    Net* net = Net::get();
    AudioDirector::sfx("blip");
    if (net) {
        const GameState* gs = GameState::get();
        // Announced only if a game was running and someone else is there to read it. It has to be
        // sent before leave_room, while the player still belongs to the room.
        if (gs && gs->net_in_game && net->players.size() > 1)
            net->room_event(eng::format("%s 退出了游戏", net->nickname), "leave");
        net->leave_room();
        net->list_rooms();
    }
    to_lobby();
}

bool Room::unhandled_input(const eng::InputEvent& ev) {
    if (_redirected) return false;
    // Reacts to a fresh press of Escape; repeats from a held key are ignored, so one press leaves
    // once.
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || ev.echo || ev.key != eng::Key::Escape) return false;
    _on_leave();
    return true;
}

void Room::process(double dt) {
    Net* net = Net::get();
    if (_redirected || !net || !net->in_room() || net->simulated) return;
    // A fetch without an answer is given up after PULL_GUARD. Otherwise a single lost answer would
    // keep the flag set and stop the polling for good.
    if (_pull_pending) {
        _pull_age += dt;
        if (_pull_age >= PULL_GUARD) _pull_pending = false;
    }
    _sync_clock -= dt;
    if (_sync_clock > 0.0) return;
    // The clock restarts even when a fetch is still open, so a skipped turn is tried again a full
    // interval later and requests do not pile up.
    _sync_clock = SYNC_SECONDS;
    if (_pull_pending) return;
    _pull_pending = true;
    _pull_age = 0.0;
    net->fetch_room_info();
}
