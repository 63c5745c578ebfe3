/*
 * Blends two environments into a new one, leaving both inputs unchanged. Numbers and colours
 * written out in blend() are interpolated by t; whatever else the type holds comes whole from one
 * side.
 */
#include "engine/render/Environment.h"

namespace eng {

namespace {
// t is not clamped: mix(2, 6, 0.25) is 3, while t = 1.5 gives 8, past b.
float mix(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

Environment Environment::blend(const Environment& a, const Environment& b, float t) {
    // The copy must come first, as it would overwrite blended values. A field not assigned below
    // switches at the midpoint, with t = 0.5 already taking b's.
    Environment o = t < 0.5f ? a : b;
    o.background_color = a.background_color.lerp(b.background_color, t);
    o.sky_top = a.sky_top.lerp(b.sky_top, t);
    o.sky_horizon = a.sky_horizon.lerp(b.sky_horizon, t);
    o.sky_bottom = a.sky_bottom.lerp(b.sky_bottom, t);
    o.sky_energy = mix(a.sky_energy, b.sky_energy, t);
    o.ambient_color = a.ambient_color.lerp(b.ambient_color, t);
    o.ambient_energy = mix(a.ambient_energy, b.ambient_energy, t);
    o.fog_color = a.fog_color.lerp(b.fog_color, t);
    o.fog_density = mix(a.fog_density, b.fog_density, t);
    o.fog_sky_affect = mix(a.fog_sky_affect, b.fog_sky_affect, t);
    o.glow_intensity = mix(a.glow_intensity, b.glow_intensity, t);
    o.glow_strength = mix(a.glow_strength, b.glow_strength, t);
    o.glow_bloom = mix(a.glow_bloom, b.glow_bloom, t);
    o.glow_hdr_threshold = mix(a.glow_hdr_threshold, b.glow_hdr_threshold, t);
    for (int i = 0; i < GLOW_LEVELS; ++i) o.glow_levels[size_t(i)] = mix(a.glow_levels[size_t(i)], b.glow_levels[size_t(i)], t);
    o.exposure = mix(a.exposure, b.exposure, t);
    o.white = mix(a.white, b.white, t);
    o.brightness = mix(a.brightness, b.brightness, t);
    o.contrast = mix(a.contrast, b.contrast, t);
    o.saturation = mix(a.saturation, b.saturation, t);
    return o;
}

}  // namespace eng
