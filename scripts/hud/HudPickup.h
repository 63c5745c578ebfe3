#pragma once
// The nearby-pickup panel beside the action buttons: a dark panel with a
// gold border listing what the level says lies within reach, each row "name
// （1.2 米）" a button that takes it. The overlay polls the level every 0.3 s;
// the panel opens by itself when something comes within reach, follows the
// rows as the player walks (in tenths of a metre) and hides when nothing is
// left. The pickup button toggles it; closing it by hand keeps it from
// opening by itself until the next level.
#include <string>
#include <vector>

#include "scripts/hud/PickupOption.h"

namespace eng {
class Button;
class Control;
class Label;
}  // namespace eng

class HUD;
class HudDrawn;

class HudPickup {
public:
    static constexpr double POLL_EVERY = 0.3;
    static constexpr int FONT = 18;

    explicit HudPickup(HUD& hud) : _hud(hud) {}

    void build(eng::Control* slot);
    void tick(double dt);
    void toggle();
    // Hides the panel (the auto-open permission stays as it is).
    void hide();
    // "×": hides the panel and keeps it closed until the next level.
    void close();
    // A new level: the panel may open by itself again.
    void level_bound();
    bool shown() const;
    const std::string& signature() const { return _signature; }
    static std::string signature_of(const std::vector<PickupOption>& options);
    // The rows' buttons, in the level's order.
    const std::vector<eng::Button*>& rows() const { return _rows; }
    eng::Control* panel() const;
    void choose(int row);

private:
    std::vector<PickupOption> ask() const;
    void rebuild(const std::vector<PickupOption>& options);
    void place();

    HUD& _hud;
    HudDrawn* _panel = nullptr;
    eng::Label* _title = nullptr;
    eng::Button* _close = nullptr;
    std::vector<eng::Button*> _rows;
    std::vector<int> _row_index;
    std::string _signature;
    double _poll = 0.0;
};
