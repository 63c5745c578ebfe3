#include "tools/make_art/Preview.h"

#include <cmath>
#include <cstdio>

namespace art {

namespace {

// Box-filtered resample of the source rectangle (sx, sy, sw, sh) into a
// new w x h canvas, each channel multiplied by `tint`.
Canvas resample(const Canvas& src, float sx, float sy, float sw, float sh, int w, int h, Rgb tint) {
    Canvas out(w, h);
    const float kx = sw / w, ky = sh / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(sx + x * kx), x1 = std::max(x0 + 1, static_cast<int>(sx + (x + 1) * kx));
            const int y0 = static_cast<int>(sy + y * ky), y1 = std::max(y0 + 1, static_cast<int>(sy + (y + 1) * ky));
            Rgb sum;
            float a = 0.0f;
            int n = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const int cx = std::clamp(xx, 0, src.width() - 1), cy = std::clamp(yy, 0, src.height() - 1);
                    sum += src.get(cx, cy) * src.alpha(cx, cy);
                    a += src.alpha(cx, cy);
                    ++n;
                }
            out.set(x, y, a > 0.0f ? sum * (1.0f / a) * tint : Rgb(0.0f), a / n);
        }
    return out;
}

// The backdrop scaled to cover a screen of aspect `aspect`, centred.
Canvas cover(const Canvas& src, float aspect, int out_w, Rgb tint) {
    float sw = static_cast<float>(src.width()), sh = static_cast<float>(src.height());
    if (sw / sh > aspect) sw = sh * aspect;
    else sh = sw / aspect;
    const int out_h = static_cast<int>(std::lround(out_w / aspect));
    return resample(src, (src.width() - sw) * 0.5f, (src.height() - sh) * 0.5f, sw, sh, out_w, out_h, tint);
}

bool save(const Canvas& c, const std::string& path) {
    const bool ok = c.save_png(path, 7);
    std::printf("make_art: preview %s\n", path.c_str());
    return ok;
}

}  // namespace

bool write_previews(const Canvas& backdrop, const Canvas& button, const std::string& dir) {
    bool ok = true;
    // The title lays a 46 % black scrim over the picture.
    ok = save(cover(backdrop, 16.0f / 9.0f, 1280, Rgb(0.54f)), dir + "/title_16x9.png") && ok;
    ok = save(cover(backdrop, 19.5f / 9.0f, 1280, Rgb(0.54f)), dir + "/title_phone.png") && ok;
    ok = save(cover(backdrop, 4.0f / 3.0f, 960, Rgb(0.54f)), dir + "/title_4x3.png") && ok;
    // The loading screen tints it far darker under its scrim.
    ok = save(cover(backdrop, 16.0f / 9.0f, 1280, Rgb(0.16f, 0.15f, 0.17f)), dir + "/loading.png") && ok;

    // Button states over a dark game view: normal, highlight, hover, pressed, disabled.
    const Rgb tints[5] = {Rgb(1.0f), Rgb(1.18f, 0.98f, 0.62f), Rgb(1.12f, 1.08f, 0.94f), Rgb(1.0f, 0.68f, 0.42f),
                          Rgb(0.45f, 0.45f, 0.48f)};
    const float alphas[5] = {0.96f, 1.0f, 1.0f, 1.0f, 0.55f};
    const int sizes[2] = {64, 128};
    Canvas sheet(5 * 150, 230, Rgb(0.08f, 0.07f, 0.09f));
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 5; ++i) {
            const Canvas b = resample(button, 0, 0, static_cast<float>(button.width()), static_cast<float>(button.height()),
                                      sizes[s], sizes[s], tints[i]);
            const int ox = i * 150 + (150 - sizes[s]) / 2, oy = s == 0 ? 10 : 90;
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) sheet.blend(ox + x, oy + y, b.get(x, y), b.alpha(x, y) * alphas[i]);
        }
    ok = save(sheet, dir + "/button_states.png") && ok;
    return ok;
}

}  // namespace art
