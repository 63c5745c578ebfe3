#pragma once
// The endless mode's lines on the overlay: the wave line under the clock
// ("第 %d 波 · 下一波 %02d:%02d · 场上 %d") and the switch of the
// free-map minimap that sits at the doorplate's place.
#include <string>

namespace eng {
class Control;
class Label;
}  // namespace eng

class FreeMap;
class HUD;

class HudWave {
public:
    explicit HudWave(HUD& hud);

    void build(eng::Control* wave_slot, eng::Control* minimap_slot);
    void set_wave_visible(bool v);
    void set_wave_info(int wave, int next_sec, int alive);
    // Shows the minimap, bound first to the current level.
    void show_free_map(bool v);
    // Unbinding the level hides both.
    void hide_all();

    static std::string wave_text(int wave, int next_sec, int alive);

    eng::Label* line() const { return _line; }
    FreeMap* minimap() const { return _map; }
    bool wave_visible() const;
    bool free_map_visible() const { return _free_map; }

private:
    HUD& _hud;
    eng::Label* _line = nullptr;
    eng::Control* _minimap = nullptr;
    FreeMap* _map = nullptr;
    bool _free_map = false;
};
