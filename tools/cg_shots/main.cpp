// Renders chosen frames of the story cutscenes to PNG in a real window, the
// way the cutscene layer draws them, so their painting can be looked at and
// checked without playing up to them:
//   cg_shots <out dir> [<cutscene>:<frame>[@<seconds into the frame>]] ... [--all] [--check]
//   cg_shots --verify <png> <cutscene>:<frame>
// (the second form checks a picture the game itself captured).
// With no frames named it shoots the prologue's opening in the rain and the
// blood moon over the playground. --all shoots every frame of every
// cutscene. --check tests a few pixels of what every cutscene frame must
// show (the dark bands, the progress marks, a painted picture in between)
// and exits non-zero when one is wrong.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"
#include "engine/render/GLDevice.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/story/StoryCGData.h"
#include "tools/common/Pixels.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {

struct Shot {
    std::string cut;
    int frame = 0;
    double at = 2.5;  // long enough for two lines and the fade
};

bool parse_shot(const std::string& arg, Shot& out) {
    const size_t colon = arg.find(':');
    if (colon == std::string::npos) return false;
    out.cut = arg.substr(0, colon);
    const std::string rest = arg.substr(colon + 1);
    const size_t at = rest.find('@');
    out.frame = std::atoi(rest.substr(0, at).c_str());
    if (at != std::string::npos) out.at = std::atof(rest.substr(at + 1).c_str());
    return StoryCGData::find(out.cut) && out.frame >= 0 &&
           out.frame < int(StoryCGData::find(out.cut)->size());
}

// Puts the player on the shot's frame with `at` seconds of it played.
void stage(StoryCG& cg, const Shot& s) {
    cg.sound = [](const std::string&, double) {};
    cg.play(s.cut);
    for (int i = 0; i < s.frame; ++i) {
        cg.tap();  // every line
        cg.tap();  // the page
    }
    const double dt = 1.0 / 60.0;
    for (double t = 0; t < s.at; t += dt) cg.process(dt);
}

int check(const Image& img, const Shot& s, const StoryCG& cg) {
    int bad = 0;
    auto fail = [&](const char* what) {
        log_error("[cg_shots] %s:%d: %s", s.cut, s.frame, what);
        ++bad;
    };
    // The current frame's progress mark is lit, a later one is not.
    const Color on = img.get_pixel(110 + 26 * cg.index + 9, 688);
    if (!(on.r > 0.8f && on.g > 0.7f && on.b < 0.6f)) fail("current progress mark not lit");
    if (cg.index + 1 < int(cg.frames.size())) {
        const Color off = img.get_pixel(110 + 26 * (cg.index + 1) + 9, 688);
        if (off.r > 0.5f) fail("a later progress mark is lit");
    }
    // The bottom band is dark where no text is.
    if (shots::luma(img.get_pixel(1270, 700)) > 0.2f) fail("the bottom band is not dark");
    // The picture between the bands is painted: many shades, not a flat fill.
    std::vector<uint32_t> seen;
    for (int y = 150; y < 500; y += 7)
        for (int x = 20; x < 1260; x += 11) {
            const uint32_t v = img.get_rgba8(x, y) & 0xF0F0F0u;
            bool found = false;
            for (uint32_t u : seen) found = found || u == v;
            if (!found) seen.push_back(v);
        }
    if (seen.size() < 12) fail("the background looks flat");
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--verify") == 0) {
        Shot s;
        const Image img = Image::load(argv[2]);
        if (img.empty() || !parse_shot(argv[3], s)) return 2;
        StoryCG cg;
        stage(cg, s);
        const int bad = check(img, s, cg);
        if (bad == 0) log_info("[cg_shots] %s looks like %s:%d", argv[2], s.cut, s.frame);
        return bad == 0 ? 0 : 1;
    }
    std::string out_dir;
    std::vector<Shot> shots;
    bool all = false, checking = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") all = true;
        else if (a == "--check") checking = true;
        else if (out_dir.empty()) out_dir = a;
        else {
            Shot s;
            if (!parse_shot(a, s)) {
                log_error("[cg_shots] not a cutscene frame: %s", a);
                return 2;
            }
            shots.push_back(s);
        }
    }
    if (out_dir.empty()) {
        std::fprintf(stderr, "usage: cg_shots <out dir> [<cutscene>:<frame>[@<s>]] ... [--all] [--check]\n");
        return 2;
    }
    if (all) {
        shots.clear();
        for (const StoryCutscene& c : StoryCGData::scenes())
            for (int f = 0; f < int(c.frames.size()); ++f) shots.push_back({c.id, f, 2.5});
    }
    if (shots.empty()) shots = {{"ch0_typhoon_606", 0, 2.5}, {"ch7_playground_bloodmoon", 0, 2.5}};
    files::make_dirs(out_dir);

    Window window;
    if (!tools::open_window(window, "cg_shots")) return 2;

    Canvas canvas;
    int failures = 0;
    for (const Shot& s : shots) {
        StoryCG cg;
        stage(cg, s);
        const glm::ivec2 size = window.drawable_size();
        // Two frames: the first uploads glyphs and pictures.
        Image img;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<InputEvent> ignored;
            window.pump(ignored);
            GLDevice::bind_framebuffer(0);
            GLDevice::viewport(0, 0, size.x, size.y);
            GLDevice::clear(Color(0.2f, 0.6f, 0.2f, 1));  // any gap would show green
            canvas.begin_frame(size);
            cg.draw_on(canvas, StoryCG::LAYER);
            canvas.end_frame();
            if (pass == 1) img = GLDevice::capture_frame(size.x, size.y);
            window.swap();
        }
        char name[160];
        std::snprintf(name, sizeof name, "%s_%02d.png", s.cut.c_str(), s.frame);
        const std::string path = files::join(out_dir, name);
        if (!img.save_png(path)) {
            ++failures;
            continue;
        }
        log_info("[cg_shots] %s", path);
        if (checking) failures += check(img, s, cg);
    }
    return failures == 0 ? 0 : 1;
}
