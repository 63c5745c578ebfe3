#include "tools/make_art/NightSky.h"

#include <cmath>
#include <vector>

#include "tools/make_art/Silhouette.h"

namespace art {

namespace {

float gauss(float v, float mid, float width) {
    const float t = (v - mid) / width;
    return std::exp(-t * t);
}

// Night graded from near black overhead to the red haze at the horizon.
Rgb sky_gradient(float y) {
    struct Stop {
        float y;
        Rgb c;
    };
    static const Stop stops[] = {
        {0.0f, {0.014f, 0.008f, 0.026f}},  {340.0f, {0.05f, 0.014f, 0.036f}}, {620.0f, {0.13f, 0.03f, 0.048f}},
        {800.0f, {0.33f, 0.075f, 0.072f}}, {900.0f, {0.4f, 0.095f, 0.082f}}, {1080.0f, {0.4f, 0.095f, 0.082f}},
    };
    for (size_t i = 0; i + 1 < std::size(stops); ++i)
        if (y <= stops[i + 1].y) return mix(stops[i].c, stops[i + 1].c, smoothstep(stops[i].y, stops[i + 1].y, y));
    return stops[std::size(stops) - 1].c;
}

// Density of the upper cloud deck at (x, y); above about 0 there is cloud.
float high_cloud_density(const Noise& noise, const SceneLayout& l, float x, float y) {
    // Domain warp: the deck is torn sideways by the typhoon wind.
    const float warp = noise.fbm(x / 340.0f + 5.0f, y / 210.0f, 3) * 0.9f;
    float d = noise.fbm(x / 640.0f + warp, y / 150.0f, 6, 0.52f);
    // Two banks: a heavy one overhead and one lower down, under the moon.
    d += -0.1f + 0.3f * gauss(y, 90.0f, 190.0f) + 0.26f * gauss(y, 590.0f, 120.0f);
    // Keep a window of open sky around the moon so it reads at a glance...
    const float dm = std::hypot(x - l.moon_x, (y - l.moon_y) * 1.3f);
    d -= 0.5f * gauss(dm, 0.0f, l.moon_r * 1.9f);
    // ...with one torn wisp dragged across its lower half.
    const float line = l.moon_y + 62.0f + (x - l.moon_x) * 0.09f;
    const float wisp = gauss(y, line, 24.0f) * gauss(x, l.moon_x - 40.0f, 420.0f);
    d += wisp * (0.5f + 0.7f * noise.fbm(x / 190.0f, y / 22.0f, 5));
    return d;
}

float low_cloud_density(const Noise& noise, float x, float y, float y0, float y1) {
    const float mid = (y0 + y1) * 0.5f, half = (y1 - y0) * 0.5f;
    return noise.fbm(x / 720.0f + 40.0f, y / 52.0f, 5, 0.55f) + 0.5f * gauss(y, mid, half * 0.8f) - 0.28f;
}

}  // namespace

void paint_sky(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    for (int y = 0; y < canvas.height(); ++y) {
        const Rgb base = sky_gradient(static_cast<float>(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const float d = std::max(0.0f, std::hypot(x - l.moon_x, y - l.moon_y) - l.moon_r);
            // Three halos: a tight bloom, the red corona and the wide stain on the sky.
            Rgb c = base + l.moon_light * (0.55f * std::exp(-d / 30.0f)) + Rgb(0.46f, 0.06f, 0.045f) * std::exp(-d / 130.0f) +
                    Rgb(0.13f, 0.022f, 0.03f) * std::exp(-d / 420.0f);
            // Faint glow of the town along the horizon.
            c += Rgb(0.07f, 0.018f, 0.016f) * smoothstep(480.0f, 880.0f, static_cast<float>(y));
            // A very slow mottling so the open sky is not a flat ramp.
            c = c * (1.0f + 0.06f * noise.fbm(x / 300.0f, y / 300.0f, 3));
            canvas.set(x, y, c);
        }
    }
    // Stars, only where the moon does not wash them out; most end up behind cloud.
    for (int i = 0; i < 900; ++i) {
        const float x = rng.range(0.0f, static_cast<float>(canvas.width()));
        const float y = rng.range(0.0f, 620.0f);
        const float b = rng.range(0.12f, 0.7f) * (1.0f - l.moon_reach(x, y, 260.0f)) * (1.0f - y / 700.0f);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        canvas.add(ix, iy, Rgb(0.95f, 0.85f, 0.88f) * b);
        if (b > 0.5f) {
            // The brightest get a tiny cross, pixel-art style.
            const Rgb arm = Rgb(0.9f, 0.75f, 0.8f) * (b * 0.35f);
            canvas.add(ix - 1, iy, arm);
            canvas.add(ix + 1, iy, arm);
            canvas.add(ix, iy - 1, arm);
            canvas.add(ix, iy + 1, arm);
        }
    }
}

void paint_moon(Canvas& canvas, const SceneLayout& l, const Noise& noise, Rng& rng) {
    struct Crater {
        float x, y, r;
    };
    std::vector<Crater> craters;
    for (int i = 0; i < 14; ++i) {
        const float a = rng.range(0.0f, 6.2831853f), rr = std::sqrt(rng.unit()) * 0.85f;
        craters.push_back({std::cos(a) * rr, std::sin(a) * rr, rng.range(0.035f, 0.13f)});
    }
    const float r = l.moon_r;
    for (int y = static_cast<int>(l.moon_y - r - 2); y <= static_cast<int>(l.moon_y + r + 2); ++y)
        for (int x = static_cast<int>(l.moon_x - r - 2); x <= static_cast<int>(l.moon_x + r + 2); ++x) {
            const float px = x + 0.5f - l.moon_x, py = y + 0.5f - l.moon_y;
            const float dist = std::hypot(px, py);
            const float cover = clamp01(r - dist + 0.5f);
            if (cover <= 0.0f) continue;
            const float mx = px / r, my = py / r;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - mx * mx - my * my));
            // Pull the texture toward the limb so the face reads as a sphere.
            const float k = 1.0f / (0.55f + 0.45f * nz);
            const float tx = mx * k, ty = my * k;
            // Dark seas and fine speckle.
            const float seas = smoothstep(-0.08f, 0.38f, noise.fbm(tx * 1.7f + 3.0f, ty * 1.7f - 2.0f, 5, 0.55f));
            const float speck = noise.fbm(tx * 11.0f, ty * 11.0f, 4);
            float relief = 0.0f;
            for (const Crater& c : craters) {
                const float dc = std::hypot(tx - c.x, ty - c.y) / c.r;
                if (dc < 1.25f) {
                    // Sunken floor, bright rim on the side away from the Earth's shadow.
                    const float side = ((tx - c.x) * 0.6f + (ty - c.y) * 0.5f) / c.r;
                    relief += dc < 1.0f ? -0.08f * (1.0f - dc * dc) : 0.0f;
                    relief += gauss(dc, 1.0f, 0.14f) * (0.05f + 0.07f * side);
                }
            }
            // The Earth's shadow lies heavier on the upper left of a blood moon.
            const float umbra = 0.72f + 0.33f * smoothstep(-1.0f, 0.9f, mx * 0.62f + my * 0.5f);
            const float limb = 0.6f + 0.4f * std::pow(nz, 0.6f);
            const Rgb bright(1.0f, 0.32f, 0.19f), dark(0.6f, 0.07f, 0.055f);
            Rgb c = mix(bright, dark, seas * 0.72f) * (limb * umbra * (1.0f + speck * 0.08f + relief));
            c += Rgb(0.2f, 0.08f, 0.04f) * (nz * nz * nz);  // a hotter core
            canvas.blend(x, y, c, cover);
        }
    // Bloom across the limb, so the disc glows into its halo instead of
    // sitting on it like a cut-out.
    const int reach = static_cast<int>(r + 30.0f);
    for (int y = static_cast<int>(l.moon_y) - reach; y <= static_cast<int>(l.moon_y) + reach; ++y)
        for (int x = static_cast<int>(l.moon_x) - reach; x <= static_cast<int>(l.moon_x) + reach; ++x) {
            const float d = std::hypot(x + 0.5f - l.moon_x, y + 0.5f - l.moon_y) - r;
            if (std::fabs(d) < 30.0f) canvas.add(x, y, l.moon_light * (0.22f * std::exp(-std::fabs(d) / 7.0f)));
        }
}

void paint_high_clouds(Canvas& canvas, const SceneLayout& l, const Noise& noise) {
    const int y_end = std::min(canvas.height(), 760);
    for (int y = 0; y < y_end; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float d = high_cloud_density(noise, l, fx, fy);
            const float alpha = smoothstep(0.0f, 0.3f, d) * 0.96f * (1.0f - smoothstep(640.0f, 760.0f, fy));
            if (alpha <= 0.003f) continue;
            // An edge facing the moon is lit: density falls off toward it.
            float dx = l.moon_x - fx, dy = l.moon_y - fy;
            const float len = std::max(1.0f, std::hypot(dx, dy));
            dx /= len;
            dy /= len;
            const float d2 = high_cloud_density(noise, l, fx + dx * 11.0f, fy + dy * 11.0f);
            const float lit = clamp01((d - d2) * 5.0f);
            const float thick = smoothstep(0.05f, 0.7f, d);
            const float reach = l.moon_reach(fx, fy, 340.0f);
            const float height = fy / 760.0f;
            Rgb c = Rgb(0.03f, 0.012f, 0.022f) + l.fog * (0.4f * height);
            c += l.moon_light * ((0.04f + 1.1f * lit) * reach * (1.2f - 0.7f * thick));
            // Thin cloud right by the moon glows through: a red silver lining.
            c += Rgb(0.9f, 0.25f, 0.15f) * (reach * reach * (1.0f - thick) * 0.6f);
            canvas.blend(x, y, c, alpha);
        }
}

void paint_low_clouds(Canvas& canvas, const SceneLayout& l, const Noise& noise, float y0, float y1) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float d = low_cloud_density(noise, fx, fy, y0, y1);
            const float fade = smoothstep(y0, y0 + 30.0f, fy) * (1.0f - smoothstep(y1 - 30.0f, y1, fy));
            const float alpha = smoothstep(0.0f, 0.35f, d) * 0.8f * fade;
            if (alpha <= 0.003f) continue;
            // Lit from above: the tops of the billows catch the moon.
            const float above = low_cloud_density(noise, fx, fy - 9.0f, y0, y1);
            const float lit = clamp01((d - above) * 4.0f);
            const Rgb c = l.fog * (0.62f + 0.25f * (1.0f - smoothstep(0.0f, 0.6f, d))) +
                          l.moon_light * (lit * 0.28f * l.moon_reach(fx, fy, 700.0f));
            canvas.blend(x, y, c, alpha);
        }
}

void paint_crows(Canvas& canvas, const SceneLayout& l, Rng& rng) {
    Mask m(canvas.width(), canvas.height());
    struct Crow {
        float dx, dy, span;
    };
    // Placed relative to the moon so they stay against its light.
    const Crow crows[] = {{95, -95, 15}, {165, -20, 11}, {-150, -120, 9}, {215, -150, 8}, {40, 120, 12}};
    for (const Crow& c : crows) {
        const float x = l.moon_x + c.dx, y = l.moon_y + c.dy, s = c.span;
        const float flap = rng.range(-1.0f, 1.0f);  // wings up (negative) to down (positive)
        const float tilt = rng.range(-0.25f, 0.25f);
        for (int side = -1; side <= 1; side += 2) {
            const float tip_x = x + side * s, tip_y = y + s * (0.45f * flap + side * tilt);
            const float elbow_x = x + side * s * 0.45f, elbow_y = y - s * 0.3f * std::fabs(flap) - s * 0.1f;
            m.polygon({x, y - 1.5f, elbow_x, elbow_y, tip_x, tip_y, elbow_x, elbow_y + s * 0.22f, x, y + 2.0f});
        }
        m.disc(x, y, s * 0.18f);
        m.disc(x + s * 0.08f, y - s * 0.22f, s * 0.11f);
    }
    lay_silhouette(canvas, m, Rgb(0.03f, 0.01f, 0.014f), l, 0.0f);
}

}  // namespace art
