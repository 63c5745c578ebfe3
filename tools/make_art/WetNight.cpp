#include "tools/make_art/WetNight.h"

#include <cmath>

namespace art {

namespace {

// The wind drives the rain a little to the right as it falls.
constexpr float kRainSlant = 0.2f;

// Light added with bilinear weights, for smooth thin rain streaks.
void splat(Canvas& c, float x, float y, Rgb light) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    c.add(ix, iy, light * ((1 - fx) * (1 - fy)));
    c.add(ix + 1, iy, light * (fx * (1 - fy)));
    c.add(ix, iy + 1, light * ((1 - fx) * fy));
    c.add(ix + 1, iy + 1, light * (fx * fy));
}

}  // namespace

void paint_mist(Canvas& canvas, const SceneLayout& l, const Noise& noise, float y0, float y_peak, float y1, float strength) {
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(canvas.height(), static_cast<int>(y1)); ++y) {
        const float fy = static_cast<float>(y);
        const float profile = fy < y_peak ? smoothstep(y0, y_peak, fy) : 1.0f - smoothstep(y_peak, y1, fy);
        for (int x = 0; x < canvas.width(); ++x) {
            const float drift = 0.6f + 0.4f * noise.fbm(x / 420.0f + y0, fy / 38.0f, 4);
            const float a = strength * profile * drift;
            if (a <= 0.002f) continue;
            canvas.blend(x, y, l.fog * (0.85f + 0.6f * l.moon_reach(x, fy, 900.0f)), a);
        }
    }
}

void paint_wet_ground(Canvas& canvas, const SceneLayout& l, const Noise& noise, const std::vector<LightSpot>& lights) {
    const int g = static_cast<int>(l.ground_y), h = canvas.height(), w = canvas.width();
    for (int y = g; y < h; ++y) {
        const float t = static_cast<float>(y - g) / (h - g);  // 0 far, 1 at the viewer's feet
        for (int x = 0; x < w; ++x) {
            // Ripples break the mirror into horizontal shreds, stronger up close.
            const float ripple = noise.at(x * 0.012f, y * 0.21f) * (1.5f + 10.0f * t);
            const float sy = 2.0f * g - y - 1.0f + noise.at(x * 0.02f + 7.0f, y * 0.3f) * 2.0f;
            const Rgb mirror = (canvas.get_clamped(static_cast<int>(x + ripple), static_cast<int>(sy)) +
                                canvas.get_clamped(static_cast<int>(x + ripple), static_cast<int>(sy) - 2)) *
                               0.5f;
            // Puddles stretch sideways in perspective; between them the asphalt is only damp.
            const float puddle = smoothstep(-0.05f, 0.3f, noise.fbm(x / 320.0f + 50.0f, (y - g) / (14.0f + 70.0f * t), 4));
            const float wet = 0.3f + 0.65f * puddle;
            const float grit = noise.fbm(x / 2.5f, y / 2.5f, 2);
            Rgb c = Rgb(0.03f, 0.017f, 0.022f) * (1.0f + 0.35f * grit) * (1.0f - 0.4f * puddle);
            c += l.fog * (0.22f * (1.0f - t));  // far road catches the haze
            c += mirror * (wet * (0.95f - 0.35f * t));
            // Broken streaks under each light: the moon's is the widest.
            float moon_band = std::exp(-std::pow((x - l.moon_x) / (50.0f + 110.0f * t), 2.0f));
            const float dash = smoothstep(-0.1f, 0.45f, noise.at(x / 45.0f, y / 3.2f));
            c += l.moon_light * (0.8f * moon_band * dash * (0.45f + 0.55f * puddle));
            for (const LightSpot& s : lights) {
                const float band = std::exp(-std::pow((x - s.x) / (s.width * (0.5f + 1.3f * t)), 2.0f));
                if (band < 0.01f) continue;
                c += s.colour * (band * dash * (0.4f + 0.6f * puddle) * (1.0f - 0.5f * t));
            }
            canvas.set(x, y, c);
        }
    }
    // The kerb's wet lip catches a thread of light.
    canvas.fill_rect(0, g, w, g + 2, l.fog * 0.9f, 0.7f);
}

void paint_rain(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    const int w = canvas.width(), h = canvas.height();
    const float len = std::hypot(kRainSlant, 1.0f);
    const float ax = kRainSlant / len, ay = 1.0f / len;
    // A faint veil of long streaks: rain too far and too dense to see singly.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float across = x * ay - y * ax, along = x * ax + y * ay;
            const float v = noise.at(across * 0.32f, along * 0.0045f);
            const float s = smoothstep(0.45f, 0.85f, v);
            if (s > 0.0f) canvas.add(x, y, (Rgb(0.06f, 0.04f, 0.048f) + l.moon_light * (0.05f * l.moon_reach(x, y, 500.0f))) * s);
        }
    // Single drops: many faint far ones, fewer long bright near ones.
    for (int i = 0; i < 2000; ++i) {
        const float depth = rng.unit();  // 0 far, 1 near
        const float x0 = rng.range(-250.0f, static_cast<float>(w)), y0 = rng.range(-80.0f, static_cast<float>(h));
        const float length = 14.0f + 70.0f * depth * depth + rng.range(0.0f, 12.0f);
        const float strength = 0.045f + 0.16f * depth * depth;
        const Rgb tone = Rgb(0.72f, 0.62f, 0.66f) + l.moon_light * (0.6f * l.moon_reach(x0, y0, 420.0f));
        const int steps = static_cast<int>(length);
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / steps;
            const float taper = std::sin(t * 3.14159f);  // a streak fades in and out along its length
            const float px = x0 + ax * s, py = y0 + ay * s;
            splat(canvas, px, py, tone * (strength * taper));
            if (depth > 0.8f) splat(canvas, px + 1.0f, py, tone * (strength * taper * 0.6f));
        }
    }
    // Splashes on the road: a bright fleck with two droplets above it.
    const int g = static_cast<int>(l.ground_y);
    for (int i = 0; i < 380; ++i) {
        const float t = rng.unit();
        const float y = g + 6.0f + t * t * (h - g - 6.0f);
        const float x = rng.range(0.0f, static_cast<float>(w));
        const float size = 1.5f + 5.0f * t;
        const Rgb c = Rgb(0.5f, 0.4f, 0.42f) * (0.15f + 0.2f * t);
        for (float dx = -size; dx <= size; dx += 1.0f) splat(canvas, x + dx, y, c * (1.0f - std::fabs(dx) / (size + 1.0f)));
        splat(canvas, x - size * 0.6f, y - size * 0.8f, c * 0.7f);
        splat(canvas, x + size * 0.5f, y - size, c * 0.7f);
    }
}

void finish_picture(Canvas& canvas, const Noise& noise) {
    const float cx = canvas.width() * 0.5f, cy = canvas.height() * 0.46f;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            Rgb c = canvas.get(x, y);
            // Vignette, wide and soft: the crop to a narrower screen loses little of it.
            const float dx = (x - cx) / cx, dy = (y - cy) / cy;
            const float v = 1.0f - 0.42f * std::pow(std::min(1.0f, (dx * dx + dy * dy) * 0.5f), 1.3f);
            c = c * v;
            // A soft shoulder instead of a hard clip where the glows pile up.
            auto shoulder = [](float s) {
                const float knee = 0.82f;
                return s < knee ? s : knee + (1.0f - knee) * (1.0f - std::exp(-(s - knee) / (1.0f - knee)));
            };
            c = Rgb(shoulder(c.r), shoulder(c.g), shoulder(c.b));
            // Film grain, a little stronger in the darks where it hides banding.
            const float grain = noise.hash(x, y) + noise.hash(x + 7919, y + 104729) - 1.0f;
            c = c * (1.0f + grain * 0.07f) + Rgb(grain * 0.006f);
            canvas.set(x, y, c);
        }
}

}  // namespace art
