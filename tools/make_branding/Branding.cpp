/*
 * Turns two source pictures into the splash and icon PNGs. Each maker loads its source, resamples
 * it with Lanczos, edits the four-byte pixels in place, composes the results on new images and
 * writes them, stopping at the first failure. File names are taken from OUTPUTS by fixed index, so
 * that table and the makers have to change together. The stb writer is built in here with static
 * linkage and serves the one PNG that has no alpha channel.
 */
#include "tools/make_branding/Branding.h"

#include <algorithm>
#include <vector>

#include "scripts/dev/DevReport.h"
#include "engine/io/Files.h"
#include "tools/make_branding/Lanczos.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// Entries 0 and 1 belong to make_splash, 2 to 5 to make_icons. Portrait is the landscape size with
// its sides swapped.
const Branding::Output Branding::OUTPUTS[6] = {
    {"assets/branding/boot_splash.png", SPLASH_W, SPLASH_H, 4},
    {"assets/branding/boot_splash_portrait.png", SPLASH_H, SPLASH_W, 4},
    {"icon.png", ICON, ICON, 4},
    {"assets/branding/icon_master.png", MASTER, MASTER, 4},
    {"assets/branding/icon_android_foreground.png", ANDROID, ANDROID, 4},
    {"assets/branding/icon_android_background.png", ANDROID, ANDROID, 3},
};

namespace {

bool write(const eng::Image& img, const std::string& out_dir, const char* file) {
    const std::string path = eng::files::join(out_dir, file);
    // The table's names contain subfolders, so the folder is cut from the joined path and made
    // before saving.
    const std::string dir = path.substr(0, path.find_last_of('/'));
    if (!eng::files::make_dirs(dir) || !img.save_png(path)) {
        DevReport::say("[branding] 写不了：%s", path);
        return false;
    }
    return true;
}

// A failed load is logged here but still returned as an empty image; callers must test for that.
eng::Image load(const std::string& path) {
    eng::Image img = eng::Image::load(path);
    if (img.empty()) DevReport::say("无法读取图片：%s", path);
    return img;
}

}  // namespace

eng::Image Branding::top_left_square(const eng::Image& src) {
    const int side = std::min(src.width(), src.height());
    return src.cropped(0, 0, side, side);
}

void Branding::crush_blacks(eng::Image& img) {
    uint8_t* p = img.data();
    // The largest channel decides, so (50, 50, 50) turns black while a dark blue (10, 10, 60)
    // stays. This lets a nearly black ground merge with the black bars make_splash puts around the
    // square.
    for (size_t i = 0; i < size_t(img.width()) * img.height(); ++i, p += 4)
        if (std::max(p[0], std::max(p[1], p[2])) <= 50) p[0] = p[1] = p[2] = 0, p[3] = 255;
}

// A flood fill seeded with the whole border, so white enclosed by the artwork is never reached.
void Branding::transparent_corners(eng::Image& img) {
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    // A growing list read from a moving front: no shifting on removal.
    std::vector<std::pair<int, int>> queue;
    queue.reserve(size_t(2) * (w + h));
    for (int x = 0; x < w; ++x) queue.push_back({x, 0}), queue.push_back({x, h - 1});
    for (int y = 0; y < h; ++y) queue.push_back({0, y}), queue.push_back({w - 1, y});
    uint8_t* px = img.data();
    for (size_t front = 0; front < queue.size(); ++front) {
        // Copied, not referenced: the pushes below may reallocate the queue and would leave a
        // reference dangling.
        const auto [x, y] = queue[front];
        // Neighbours are queued unchecked, so positions outside the picture are dropped here.
        // Duplicates, such as the corners seeded twice, fall to the seen test.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const size_t i = size_t(y) * w + x;
        if (seen[i]) continue;
        seen[i] = 1;
        uint8_t* p = &px[i * 4];
        // A darker pixel stops the spread and keeps its colour; it stays marked, so it is not
        // tested again.
        if (p[0] < 210 || p[1] < 210 || p[2] < 210) continue;
        p[0] = p[1] = p[2] = p[3] = 0;
        queue.push_back({x + 1, y});
        queue.push_back({x - 1, y});
        queue.push_back({x, y + 1});
        queue.push_back({x, y - 1});
    }
}

// Alpha is dropped, not blended, which is why the picture has to be opaque.
bool Branding::save_rgb_png(const eng::Image& img, const std::string& path) {
    std::vector<uint8_t> rgb(size_t(img.width()) * img.height() * 3);
    const uint8_t* p = img.data();
    for (size_t i = 0; i < size_t(img.width()) * img.height(); ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = p[i * 4 + c];
    return !img.empty() && stbi_write_png(path.c_str(), img.width(), img.height(), 3, rgb.data(), img.width() * 3);
}

bool Branding::make_splash(const std::string& source, const std::string& out_dir) {
    const eng::Image src = load(source);
    if (src.empty()) return false;
    eng::Image square = Lanczos::resized(top_left_square(src), SPLASH_SQUARE, SPLASH_SQUARE);
    // Crushed after the resize, because resampling mixes pixels into new dark shades. Flat black
    // stays exactly zero through the portrait's second resize.
    crush_blacks(square);
    eng::Image land(SPLASH_W, SPLASH_H, eng::Color(0, 0, 0, 1));
    // Leaves 420 px of black on either side; the portrait below has 160 px at the sides and 580 px
    // above and below.
    land.blit(square, (SPLASH_W - SPLASH_SQUARE) / 2, 0);
    eng::Image portrait(SPLASH_H, SPLASH_W, eng::Color(0, 0, 0, 1));
    portrait.blit(Lanczos::resized(square, PORTRAIT_SQUARE, PORTRAIT_SQUARE), (SPLASH_H - PORTRAIT_SQUARE) / 2,
                  (SPLASH_W - PORTRAIT_SQUARE) / 2);
    const bool ok = write(land, out_dir, OUTPUTS[0].file) && write(portrait, out_dir, OUTPUTS[1].file);
    if (ok) DevReport::say("[branding] splash ok");
    return ok;
}

bool Branding::make_icons(const std::string& source, const std::string& out_dir) {
    const eng::Image src = load(source);
    if (src.empty()) return false;
    // Nothing is cropped here, so a source that isn't square would be stretched.
    eng::Image master = Lanczos::resized(src, MASTER, MASTER);
    // Cleared before the smaller sizes are made, so they all inherit the transparency.
    transparent_corners(master);
    eng::Image fg(ANDROID, ANDROID);
    // Leaves a margin of 66 px all round, as Android launchers mask the outer part of this layer.
    fg.blend(Lanczos::resized(master, ANDROID_ART, ANDROID_ART), (ANDROID - ANDROID_ART) / 2, (ANDROID - ANDROID_ART) / 2);
    const eng::Image bg(ANDROID, ANDROID, eng::Color(BG_R / 255.0f, BG_G / 255.0f, BG_B / 255.0f, 1));
    bool ok = write(Lanczos::resized(master, ICON, ICON), out_dir, OUTPUTS[2].file) &&
              write(master, out_dir, OUTPUTS[3].file) && write(fg, out_dir, OUTPUTS[4].file);
    if (ok) {
        const std::string path = eng::files::join(out_dir, OUTPUTS[5].file);
        // This writer makes no folders. It relies on the foreground, written just before, having
        // created the one they share.
        ok = save_rgb_png(bg, path);
        if (!ok) DevReport::say("[branding] 写不了：%s", path);
    }
    if (ok) DevReport::say("[branding] icons ok");
    return ok;
}
