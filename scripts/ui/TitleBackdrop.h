#pragma once
// A whole night backdrop painted in code, for any screen to put behind its
// controls: a banded sky with cloud streaks, a red moon, a skyline of nine
// buildings with a few lit windows, a lantern's pulsing glow, falling rain,
// ground mist and lightning flashes with a low tear sound. Its own generator
// is seeded with 20190809 and drawn in a fixed order, so the skyline is the
// same in every run. It passes the pointer through.
#include <vector>

#include "engine/core/Rng.h"
#include "engine/ui/Control.h"

class TitleBackdrop : public eng::Control {
public:
    static constexpr uint64_t SEED = 20190809;
    static constexpr int DROPS = 150;
    static constexpr int BUILDINGS = 9;

    struct Drop {
        float x, y, length, speed, alpha;
    };
    struct Window {
        float x, y;
        bool lit;
    };
    struct Building {
        float x, width, height;
        std::vector<Window> windows;
    };

    TitleBackdrop();

    const std::vector<Drop>& drops() const { return _drops; }
    const std::vector<Building>& buildings() const { return _buildings; }
    double time() const { return _time; }
    double flash() const { return _flash; }

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;

private:
    eng::Rng _rng;
    std::vector<Drop> _drops;
    std::vector<Building> _buildings;
    double _time = 0.0;
    double _flash = 0.0;
    double _next_lightning = 4.0;
};
