#pragma once
// The item bar at the bottom of the overlay and the drink bar above it. The
// bar holds no inventory of its own: every refresh lists what the player
// carries from the game state and the player (room cards, the floor map, the
// torch, colas, the rifle and its rounds, the knife, the rule cards), fills
// the six slots in order and redraws only when the list changed. A short
// press uses an item, holding a slot for 0.55 s drops it. The item in the
// free hand follows the bar, and the bar ticks its bob each frame.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Variant.h"

namespace eng {
class Control;
class Texture;
}  // namespace eng

class HUD;
class HudDrawn;
class HudPlayer;
class ItemSlot;

class HudItems {
public:
    static constexpr int SLOTS = 6;
    static constexpr double DROP_HOLD = 0.55;       // seconds a slot is held to drop its item
    static constexpr double REFRESH_EVERY = 0.5;    // seconds between polls of the list
    static constexpr const char* DRINK_CAPTION = "喝可乐 · 跑步会打断";
    static constexpr const char* PICTURE_DIR = "assets/ui/items/";

    explicit HudItems(HUD& hud) : _hud(hud) {}

    void build(eng::Control* slot);
    // The entries as they stand now: id, name, icon, tex, count, color (and rule).
    std::vector<eng::Dict> item_list() const;
    void refresh();
    // Each frame, also while paused: the hold timer, the poll, the bob, the look.
    void tick(double dt);

    // A slot's press and release (the slots call these; tests too).
    void press(int slot);
    void release(int slot);
    void use(int slot);
    void drop(int slot);

    void drink_begin();
    void drink_set(double k);
    void drink_end();
    bool drink_visible() const { return _drink_visible; }
    double drink_fill() const { return _drink_fill; }

    ItemSlot* slot(int i) const { return i >= 0 && i < SLOTS ? _slots[size_t(i)] : nullptr; }
    eng::Control* bar() const { return _bar; }
    const std::string& signature() const { return _signature; }
    // The item last chosen for the hand by a slot press (kept across levels).
    std::string held_pick;
    // The picture of an item, looked up once per run (null when there is none).
    static std::shared_ptr<eng::Texture> picture(const std::string& tex);

private:
    HudPlayer* player() const;
    void sync_held(const std::vector<eng::Dict>& list);
    void layout();
    bool bar_allowed() const;

    HUD& _hud;
    eng::Control* _bar = nullptr;
    HudDrawn* _drink = nullptr;
    std::array<ItemSlot*, SLOTS> _slots{};
    std::string _signature;
    std::string _colors;
    double _poll = 0.0;
    int _hold_slot = -1;
    double _hold_t = 0.0;
    bool _hold_dropped = false;
    bool _drink_visible = false;
    double _drink_fill = 0.0;
};
