#pragma once
// The title's weather: rain slanting down, dust drifting up, and now and
// then a lightning strike with its thunder 0.55 s later. A full-screen layer
// over the backdrop and under the pages, transparent to the pointer, so the
// flash lights the picture but not the controls. `bolt_energy` is how bright
// the current strike is (0 between strikes); the menu stage lights its hero
// figure with it.
//
// A strike decays its counter from 1 at 2.6 a second: a first flash while it
// is above 0.72, a dim after-glow down to 0.42, then a second, fainter flash.
#include <memory>

#include "engine/ui/Control.h"

namespace eng {
class CPUParticles2D;
class ColorRect;
class Image;
}  // namespace eng

class TitleWeather : public eng::Control {
public:
    static constexpr int RAIN_COUNT = 260;
    static constexpr int DUST_COUNT = 70;
    static constexpr double FIRST_STRIKE = 4.0;
    static constexpr double DECAY = 2.6;  // counter lost per second
    static constexpr double THUNDER_DELAY = 0.55;

    TitleWeather();

    // Public: the brightness of the current strike, 0..1. Others only read it.
    double bolt_energy = 0.0;

    double _next_strike = FIRST_STRIKE;
    double _bolt = 0.0;
    eng::ColorRect* _flash = nullptr;
    eng::CPUParticles2D* _rain = nullptr;
    eng::CPUParticles2D* _dust = nullptr;

    // The strike's brightness for a decay counter k (0..1).
    static double pulse_of(double k);
    // The two particle pictures.
    static eng::Image rain_streak();
    static eng::Image dust_mote();

    void ready() override;
    void process(double dt) override;
};
