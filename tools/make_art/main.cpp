// make_art: paints the game's two required interface pictures from code.
//
//   make_art [OUT_DIR] [--seed N] [--preview DIR]
//
// OUT_DIR defaults to assets/ui. The same seed always gives the same
// pictures. --preview also writes darkened, cropped copies of the backdrop
// the way the title and the loading screen show it, for checking by eye.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/make_art/BloodMoonScene.h"
#include "tools/make_art/CompassFace.h"
#include "tools/make_art/Preview.h"

namespace {

constexpr uint32_t kDefaultSeed = 20260704;
constexpr int kButtonSize = 256;

bool write(const art::Canvas& canvas, const std::filesystem::path& path, uint32_t seed) {
    if (!canvas.save_png(path.string(), seed)) {
        std::fprintf(stderr, "make_art: could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("make_art: wrote %s (%dx%d)\n", path.string().c_str(), canvas.width(), canvas.height());
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: make_art [OUT_DIR] [--seed N] [--preview DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out_dir = "assets/ui";
    std::filesystem::path preview_dir;
    uint32_t seed = kDefaultSeed;
    bool have_out = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0') return usage();
            seed = static_cast<uint32_t>(v);
        } else if (arg == "--preview" && i + 1 < argc) {
            preview_dir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && !have_out) {
            out_dir = arg;
            have_out = true;
        } else {
            return usage();
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_art: cannot create %s: %s\n", out_dir.string().c_str(), ec.message().c_str());
        return 1;
    }

    const art::Canvas button = art::paint_compass_face(kButtonSize, seed);
    const art::Canvas backdrop = art::paint_title_bloodmoon(seed);
    bool ok = write(button, out_dir / "button_compass.png", seed);
    ok = write(backdrop, out_dir / "title_bloodmoon.png", seed + 1) && ok;

    if (!preview_dir.empty()) {
        std::filesystem::create_directories(preview_dir, ec);
        ok = art::write_previews(backdrop, button, preview_dir.string()) && ok;
    }
    return ok ? 0 : 1;
}
