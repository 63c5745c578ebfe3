// make_models: builds the game's own 3D models in code and writes them with
// Assimp's exporter into assets/models/.
//
//   make_models [--out=DIR] [--only=NAME] [--preview=DIR] [--list]
//
// The models are made from boxes, tapered segments, lathes and extrusions
// with plain materials, rigid-skinned skeletons and keyframed clips; nothing
// is random but what a fixed seed draws, so every run writes the same files.
// Each file is read back with Assimp's importer and checked. --preview
// renders every model from a few sides (and each clip at a few times) into
// PNG pictures with a small software rasteriser, to look at what was made.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/make_models/Catalog.h"
#include "tools/make_models/Export.h"
#include "tools/make_models/Preview.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string out = "assets/models", only, preview;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--out=", 0) == 0) out = a.substr(6);
        else if (a.rfind("--only=", 0) == 0) only = a.substr(7);
        else if (a.rfind("--preview=", 0) == 0) preview = a.substr(10);
        else if (a == "--preview" && i + 1 < argc) preview = argv[++i];
        else if (a == "--list") list = true;
        else {
            std::fprintf(stderr, "make_models: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    int made = 0, failed = 0;
    for (const mm::Entry& e : mm::catalog()) {
        if (list) {
            std::printf("%s\n", e.path.c_str());
            continue;
        }
        if (!only.empty() && e.path.find(only) == std::string::npos) continue;
        mm::Model model = e.build();
        const fs::path file = fs::path(out) / e.path;
        fs::create_directories(file.parent_path());
        for (const auto& [name, image] : e.textures(model)) image.save_png((file.parent_path() / name).string());
        const mm::ExportResult r = mm::write_model(model, file.string(), e.format);
        std::printf("make_models: %s %s: %s\n", r.ok ? "wrote" : "FAILED", file.string().c_str(), r.message.c_str());
        ++made;
        if (!r.ok) ++failed;
        if (!preview.empty()) mm::render_previews(model, e, preview);
    }
    if (!list && made == 0) {
        std::fprintf(stderr, "make_models: no model matches --only=%s\n", only.c_str());
        return 2;
    }
    return failed ? 1 : 0;
}
