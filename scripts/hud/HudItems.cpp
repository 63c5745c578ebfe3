/*
 * Turns the game state and the player's hands into a list of entries, and that list into six
 * slots, the held item and their sounds and signals. Tick drives it: it times a held press, polls
 * the list, moves the held item and lays out both bars. Slot buttons only report press and release
 * by index; what the slot contains is looked up when the action happens. Actions that change what
 * is carried or how it looks refresh at once instead of waiting for the poll.
 */
#include "scripts/hud/HudItems.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Format.h"
#include "engine/io/UserDir.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudPlayer.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ItemSlot.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Dict;
using namespace hud_palette;

namespace {

constexpr float GAP = 6.0f;
constexpr float BOTTOM = 10.0f;
// Room left at each side for the stick and the action buttons.
constexpr float SIDE_ROOM = 360.0f;
constexpr float DRINK_W = 320.0f, DRINK_TRACK_H = 12.0f, DRINK_CAPTION_SIZE = 18.0f;

// With no valid pick by the player, the first of these that is carried goes into the hand; with
// none carried the hand is emptied.
const char* const HELD_ORDER[] = {"map", "torch", "rules", "cola", "ammo"};

// Ids that a press also puts into the free hand. Cards, the gun and the knife act without becoming
// the pick.
bool pickable(const std::string& id) {
    return id == "map" || id == "torch" || id == "cola" || id == "ammo" || id == "rules";
}

Dict entry(const char* id, const std::string& name, const char* icon, const char* tex, int count, eng::Color color,
           const char* rule = nullptr) {
    Dict d{{"id", id}, {"name", name}, {"icon", icon}, {"tex", tex}, {"count", count}, {"color", color}};
    if (rule) d.set("rule", rule);
    return d;
}

bool has_id(const std::vector<Dict>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const Dict& d) { return d.get_text("id") == id; });
}

// The side of a square slot: a width of 1080 leaves 330 for six slots, so 55 each. From 1206 up it
// stays at 76; below 1038 it stays at 48 and the bar reaches into the side room.
float slot_side(glm::vec2 screen) {
    const float room = screen.x - 2.0f * SIDE_ROOM - GAP * float(HudItems::SLOTS - 1);
    return std::clamp(room / float(HudItems::SLOTS), 48.0f, 76.0f);
}

}  // namespace

std::shared_ptr<eng::Texture> HudItems::picture(const std::string& tex) {
    static std::map<std::string, std::shared_ptr<eng::Texture>> cache;
    if (tex.empty()) return nullptr;
    auto it = cache.find(tex);
    if (it != cache.end()) return it->second;
    // An absent picture is remembered too: the drawn icon stands in for good.
    const std::string path = eng::res_path(std::string(PICTURE_DIR) + tex + ".png");
    // With an error code the check doesn't throw; a failed lookup counts as an absent picture.
    std::error_code ec;
    std::shared_ptr<eng::Texture> t = std::filesystem::exists(path, ec) ? eng::Texture::load(path) : nullptr;
    cache[tex] = t;
    return t;
}

void HudItems::build(eng::Control* slot) {
    if (!slot || _bar) return;
    _bar = slot->make_child<eng::Control>("ItemBar");
    _bar->mouse_filter = eng::MouseFilter::Ignore;
    for (int i = 0; i < SLOTS; ++i) {
        ItemSlot* s = _bar->add_child(std::make_unique<ItemSlot>(i));
        // The index is captured by value, so each button keeps reporting its own slot.
        s->button_down.connect(&_hud, [this, i] { press(i); });
        s->button_up.connect(&_hud, [this, i] { release(i); });
        _slots[size_t(i)] = s;
    }
    _drink = slot->make_child<HudDrawn>("DrinkBar");
    _drink->mouse_filter = eng::MouseFilter::Ignore;
    _drink->hide();
    _drink->paint = [this](eng::Canvas& c, glm::vec2 s) {
        const std::shared_ptr<eng::Font> font = UIStyle::font();
        const float track_y = s.y - DRINK_TRACK_H;
        if (font) {
            eng::Canvas::TextStyle st;
            st.outline = 3;
            st.outline_color = eng::Color(0.02f, 0.025f, 0.04f, 0.9f);
            const float w = font->measure(DRINK_CAPTION, int(DRINK_CAPTION_SIZE));
            c.draw_text(*font, {std::round((s.x - w) * 0.5f), track_y - 8.0f}, DRINK_CAPTION, int(DRINK_CAPTION_SIZE),
                        PAPER, -1.0f, &st);
        }
        c.draw_rect({0, track_y, s.x, DRINK_TRACK_H}, UIStyle::BUTTON_FILL);
        // The fill is inset by 2 on each side, leaving space for the frame drawn last on top of
        // it.
        c.draw_rect({2, track_y + 2, (s.x - 4) * float(_drink_fill), DRINK_TRACK_H - 4}, GOLD);
        c.draw_rect({0, track_y, s.x, DRINK_TRACK_H}, PAPER_DARK, false, 2.0f);
    };
    layout();
}

// Runs every frame from tick, so a changed screen size is followed without a signal. On 1280x720
// the slots are 76 wide, the bar is 486 by 90 and sits at (397, 620).
void HudItems::layout() {
    if (!_bar) return;
    const glm::vec2 screen = _hud.screen_size();
    const float side = slot_side(screen);
    const float w = side * SLOTS + GAP * (SLOTS - 1);
    const float h = side + 14.0f;
    _bar->set_position({std::round((screen.x - w) * 0.5f), screen.y - BOTTOM - h});
    _bar->set_size({w, h});
    for (int i = 0; i < SLOTS; ++i) {
        _slots[size_t(i)]->set_position({(side + GAP) * float(i), 0.0f});
        _slots[size_t(i)]->set_size({side, h});
    }
    const float dh = DRINK_CAPTION_SIZE + 12.0f + DRINK_TRACK_H;
    // Above the stamina strip, which sits right over the bar.
    const float over = float(VitalsWidget::H) + 8.0f;
    _drink->set_position({std::round((screen.x - DRINK_W) * 0.5f), screen.y - BOTTOM - h - over - dh});
    _drink->set_size({DRINK_W, dh});
}

// Null without world hooks or without a player in the world, so callers check it each time.
HudPlayer* HudItems::player() const {
    HudWorld* hooks = _hud.world_hooks();
    return hooks ? hooks->world_player() : nullptr;
}

// The order of the pushes is the order of the slots, and entries after the sixth get no slot.
// Cards, map and rules need story mode; gun, rounds and knife need a player. Without a game state
// the list is empty.
std::vector<Dict> HudItems::item_list() const {
    std::vector<Dict> out;
    const GameState* gs = GameState::get();
    if (!gs) return out;
    const bool story = !gs->free_mode;
    const auto flag = [gs](const char* key) { return gs->get_flag(key, false).truthy(); };
    if (story && flag("corridor_plate")) out.push_back(entry("roomcard", "房卡", "cards", "card", 1, GOLD, "doorplate_main"));
    if (story && flag("library_plate"))
        out.push_back(entry("roomcard_real", "真房卡", "cards", "card", 1, UIStyle::GREEN, "doorplate_real"));
    if (story && flag("corridor_map")) out.push_back(entry("map", "地图", "map", "map", 1, CYAN));
    if (gs->has_torch) out.push_back(entry("torch", "手电", "lantern", "torch", 1, gs->torch_on ? GOLD : PAPER_DIM));
    if (gs->colas > 0) out.push_back(entry("cola", "可乐", "can", "cola", gs->colas, PAPER));
    if (const HudPlayer* p = player()) {
        const PlayerHands h = p->hands();
        if (h.gun_enabled) {
            const std::string name = WeaponDB::get_weapon(gs->rifle_id).get_text("short", "");
            out.push_back(entry("gun", name.empty() ? "步枪" : name, "shard", "gun", h.ammo, h.gun_out ? PAPER : PAPER_DARK));
            // Listed even with an empty reserve, unlike colas, which vanish at 0.
            out.push_back(entry("ammo", "子弹", "shard", "ammo", h.reserve, UIStyle::RUST));
        }
        if (gs->carried_knife)
            out.push_back(entry("knife", "蝴蝶刀", "shard", "blade", 1, h.weapon_id == "knife" ? CYAN : PAPER_DARK));
    }
    if (story && !gs->rules.empty()) out.push_back(entry("rules", "规则", "book", "book", int(gs->rules.size()), PAPER_DIM));
    // Dropped items are filtered last and by id, so the conditions above needn't know about
    // dropping.
    out.erase(std::remove_if(out.begin(), out.end(), [gs](const Dict& d) { return gs->is_dropped(d.get_text("id")); }),
              out.end());
    return out;
}

void HudItems::refresh() {
    const std::vector<Dict> list = item_list();
    std::string sig, colors;
    for (const Dict& d : list) {
        // Three colas add "cola:3:可乐;" to the signature, so a changed count is enough to refill
        // the slots.
        sig += eng::format("%s:%d:%s;", d.get_text("id").c_str(), int(d.get_int("count")), d.get_text("name").c_str());
        colors += d.get("color").as_color().to_hex() + ";";
    }
    // The signature is made of ids, counts and names; a change of colour
    // alone (the torch switched, the gun drawn) redraws the icons as well.
    if (sig != _signature || colors != _colors) {
        _signature = sig;
        _colors = colors;
        for (int i = 0; i < SLOTS; ++i) {
            ItemSlot* s = _slots[size_t(i)];
            if (!s) continue;
            if (i >= int(list.size())) {
                s->empty();
                continue;
            }
            const Dict& d = list[size_t(i)];
            const std::string id = d.get_text("id");
            const int count = int(d.get_int("count"));
            // Rounds and rules show their number even at 1 or 0; other items only from 2 up.
            const std::string count_text = (count > 1 || id == "ammo" || id == "rules") ? std::to_string(count) : "";
            s->fill(id, d.get_text("name"), count_text, count, d.get_text("icon"), d.get("color").as_color(),
                    picture(d.get_text("tex")), d.get_text("rule"));
        }
    }
    // Runs even when the list is unchanged, because the player or what it holds may have changed
    // since the last poll.
    sync_held(list);
}

void HudItems::sync_held(const std::vector<Dict>& list) {
    HudPlayer* p = player();
    if (!p || !p->offers_show_held_item()) return;
    std::string pick;
    // A pick that isn't carried is passed over but not cleared, so it returns to the hand once the
    // item is back in the list.
    if (!held_pick.empty() && has_id(list, held_pick)) {
        pick = held_pick;
    } else {
        for (const char* id : HELD_ORDER)
            if (has_id(list, id)) {
                pick = id;
                break;
            }
    }
    // The player is called only on a real change, not at every poll.
    if (pick != p->hands().held) p->show_held_item(pick);
}

bool HudItems::bar_allowed() const {
    return _hud.gameplay_visible() && !_hud.dialogue_active && !_hud.modal_open && !_hud.is_paused() &&
           !_hud.layout_editing() && !_hud._flat_look;
}

void HudItems::tick(double dt) {
    if (_hold_slot >= 0) {
        _hold_t += dt;
        // The tiny tolerance keeps rounding in the summed frame times from delaying the drop by a
        // frame. The flag is set first, so one hold drops one item even if another moves into the
        // slot.
        if (!_hold_dropped && _hold_t >= DROP_HOLD - 1e-9) {
            _hold_dropped = true;
            drop(_hold_slot);
        }
    }
    // Pausing stops the poll and the bob, but the hold timer above and the layout below keep
    // running.
    if (!_hud.is_paused()) {
        _poll += dt;
        if (_poll >= REFRESH_EVERY - 1e-9) {
            _poll = 0.0;
            refresh();
        }
        if (HudPlayer* p = player()) {
            const HudPlayer::Motion m = p->motion();
            // Full walking bob is reached at a speed of 3, so 1.5 gives 0.5. In the air both
            // values are 0.
            const double walk = m.on_floor ? std::clamp(double(m.horizontal_speed) / 3.0, 0.0, 1.0) : 0.0;
            const double run = m.on_floor ? std::clamp(m.run_lean, 0.0, 1.0) : 0.0;
            p->tick_held_item(dt, walk, run);
        }
    }
    if (_bar) {
        layout();
        _bar->set_visible(bar_allowed());
        _drink->set_visible(_drink_visible && _hud.gameplay_visible() && !_hud._flat_look);
    }
}

// One hold is tracked at a time: pressing a second slot takes over the timer, and the first slot's
// release is then ignored.
void HudItems::press(int slot) {
    _hold_slot = slot;
    _hold_t = 0.0;
    _hold_dropped = false;
}

void HudItems::release(int slot) {
    if (slot != _hold_slot) return;
    // Read before the reset, since it decides whether this release still counts as a short press.
    const bool dropped = _hold_dropped;
    _hold_slot = -1;
    _hold_t = 0.0;
    _hold_dropped = false;
    if (!dropped) use(slot);
}

void HudItems::drop(int slot) {
    ItemSlot* s = this->slot(slot);
    if (!s || s->id.empty()) return;
    // Copied because refresh below may refill this slot with the next item, while the id is still
    // needed for the world.
    const std::string id = s->id;
    GameState* gs = GameState::get();
    if (gs && !gs->is_dropped(id)) gs->drop_item(id);
    refresh();
    AudioDirector::sfx("pickup", -8.0, 0.72);
    HudWorld* hooks = _hud.world_hooks();
    // The world places the item if it offers to; otherwise a notice tells the player it has
    // fallen.
    if (hooks && hooks->offers_drop_item_to_ground()) hooks->drop_item_to_ground(id);
    else _hud.notify("这件东西掉在地上了。", PAPER_DIM);
}

void HudItems::use(int slot) {
    ItemSlot* s = this->slot(slot);
    if (!s || s->id.empty()) return;
    // Copied for the same reason as in drop: the branches below may refresh the slots.
    const std::string id = s->id;
    if (pickable(id)) {
        held_pick = id;
        if (HudPlayer* p = player(); p && p->hands().gun_out) p->show_gun(false);
        // Uses a fresh list, as the slots can be up to half a second old, and updates the hand
        // without waiting for the poll.
        sync_held(item_list());
    }
    if (id == "map") {
        _hud.map_pressed.emit();
    } else if (id == "torch") {
        _hud._torch_action();
        // Shows the torch's new colour at once.
        refresh();
    } else if (id == "cola") {
        _hud.cola_pressed.emit();
    } else if (id == "roomcard" || id == "roomcard_real") {
        // The card's rule isn't opened over a dialogue or another modal.
        if (!_hud.modal_open && !_hud.dialogue_active) _hud.show_rule(s->rule);
    } else if (id == "gun") {
        _hud.gun_pressed.emit();
        refresh();
    } else if (id == "knife") {
        _hud.knife_pressed.emit();
        refresh();
    } else if (id == "ammo") {
        const HudPlayer* p = player();
        _hud.notify(eng::format("弹匣里还剩 %d 发。换弹要按「换弹」。", p ? p->hands().ammo : 0), PAPER_DIM);
    } else if (id == "rules") {
        _hud.open_rule_book();
    }
    AudioDirector::sfx("blip", -6.0, 1.0);
}

// Begin, any number of sets, then end. The fill is reset here because drink_end only hides the bar
// and leaves the old value.
void HudItems::drink_begin() {
    _drink_visible = true;
    _drink_fill = 0.0;
}

void HudItems::drink_set(double k) { _drink_fill = std::clamp(k, 0.0, 1.0); }

void HudItems::drink_end() { _drink_visible = false; }
