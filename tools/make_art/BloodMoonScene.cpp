/*
 * Paints the title backdrop by running the scene's painters over one canvas in a fixed order, far
 * to near. They share one layout, and the noise and random numbers both start from the caller's
 * seed.
 */
#include "tools/make_art/BloodMoonScene.h"

#include <vector>

#include "tools/make_art/Campus.h"
#include "tools/make_art/Grounds.h"
#include "tools/make_art/NightSky.h"
#include "tools/make_art/WetNight.h"

namespace art {

Canvas paint_title_bloodmoon(uint32_t seed) {
    const SceneLayout layout;
    Canvas canvas(SceneLayout::kWidth, SceneLayout::kHeight);
    const Noise noise(seed);
    Rng rng(seed);
    // Starts empty and goes to the buildings, the school and the gate before the wet ground takes
    // it, so a painter that adds lights belongs above paint_wet_ground.
    std::vector<LightSpot> lights;

    // Back to front; each layer further off sinks deeper into the red haze.
    paint_sky(canvas, layout, noise, rng);
    paint_moon(canvas, layout, noise, rng);
    paint_high_clouds(canvas, layout, noise);
    paint_crows(canvas, layout, rng);
    paint_far_town(canvas, layout, noise, rng);
    paint_low_clouds(canvas, layout, noise, 690.0f, 850.0f);
    paint_mist(canvas, layout, noise, 760.0f, 860.0f, 910.0f, 0.45f);
    paint_back_buildings(canvas, layout, noise, rng, lights);
    // Each mist goes between two layers, over what is already painted and behind what comes next.
    paint_mist(canvas, layout, noise, 800.0f, 890.0f, 920.0f, 0.35f);
    paint_school(canvas, layout, noise, rng, lights);
    paint_mist(canvas, layout, noise, 830.0f, 900.0f, 925.0f, 0.3f);
    paint_avenue_trees(canvas, layout, noise, rng);
    paint_mist(canvas, layout, noise, 870.0f, 910.0f, 925.0f, 0.2f);
    paint_fence_and_gate(canvas, layout, lights);
    paint_wet_ground(canvas, layout, noise, lights);
    paint_framing_boughs(canvas, layout, noise, rng);
    paint_rain(canvas, layout, noise, rng);
    finish_picture(canvas, noise);
    return canvas;
}

}  // namespace art
