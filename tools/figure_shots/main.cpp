// Draws every figure of the scene builder in a real window, standing,
// walking and talking: first the figures from the game's model files (two
// characters on the skeleton rig, one standing still, one seated, the boss
// and the lantern monster on their own clips), then the same builders with no
// model files at all (the procedural student, the fur figure, the lantern
// figure), and a boss model that is one static mesh, cut into swinging
// parts. Saves figures_<row>_<state>.png (stand, walk, talk, and walking seen from the side) and, with --check, checks that the
// poses differ.
//   figure_shots <out_dir> [--check]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dev/RiggedFigure.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/model/ModelCache.h"
#include "engine/os/Window.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "tools/common/Pixels.h"
#include "tools/common/ToolWindow.h"

using eng::Color;
using glm::vec3;

namespace {

struct Stage {
    eng::Node3D* world = nullptr;
    eng::Camera3D* eye = nullptr;
    std::vector<eng::Weak<eng::Node3D>> figures;
};

// Every animator the figure carries, whatever its kind.
std::vector<FigureAnimator*> animators_of(eng::Node3D* fig) {
    std::vector<FigureAnimator*> out;
    for (eng::Node* n : {static_cast<eng::Node*>(fig), fig->parent()})
        for (const char* key : {"anim", "model_anim", "part_anim"})
            if (FigureAnimator* a = Build::animator_at(n, key)) out.push_back(a);
    return out;
}

// The rows: the game's model files, no files at all, and a boss model that
// is one static mesh (cut into parts that swing).
enum class Row { Models, Fallback, Parts };

Stage build(eng::SceneTree& tree, Row row) {
    const bool models = row == Row::Models;
    Stage s;
    s.world = tree.root()->make_child<eng::Node3D>("World");
    eng::Node3D* w = s.world;
    auto* we = w->make_child<eng::WorldEnvironment>();
    eng::Environment& e = *we->environment;
    e.background_color = Color(0.04f, 0.04f, 0.06f);
    e.ambient_color = Color(0.55f, 0.55f, 0.62f);
    e.ambient_energy = 0.9f;
    e.tonemap = eng::Environment::ToneMap::Aces;
    Build::box_mesh(w, vec3(20, 0.2f, 10), vec3(0, -0.1f, 0), Build::grime_mat(Color(0.36f, 0.34f, 0.31f), 4.0));
    Build::box_mesh(w, vec3(20, 4, 0.2f), vec3(0, 2, -3), Build::grime_mat(Color(0.5f, 0.5f, 0.47f), 3.0));
    auto* sun = w->make_child<eng::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees({-40, 25, 0});
    sun->energy = 1.3f;
    Build::light(w, vec3(0, 3.2f, 3), Color(1.0f, 0.95f, 0.85f), 1.2f, 12.0f);

    auto keep = [&](eng::Node3D* n) { s.figures.emplace_back(n); };
    if (models) {
        const std::string people = Build::PEOPLE_DIR;
        keep(Build::human(w, vec3(-5.0f, 0, 0), people + "student_new/scene.gltf", 1.72f));
        HumanOptions girl;
        girl.flavor = 1;
        keep(Build::human(w, vec3(-3.0f, 0, 0), people + "girl_b/scene.gltf", 1.6f, Degrees(), girl));
        keep(Build::static_person(w, vec3(-1.0f, 0, 0), people + "rodezaza2/scene.gltf", 1.75f));
        keep(Build::seated_person(w, vec3(1.0f, 0, 0), people + "sitting_boy/scene.gltf", 1.72f));
        keep(Build::boss_jiyuan(w, vec3(3.2f, 0, 0)));
        keep(Build::lantern_monster(w, vec3(5.4f, 0, 0)));
    } else if (row == Row::Parts) {
        keep(Build::boss_jiyuan(w, vec3(-1.5f, 0, 0)));
        keep(Build::boss_jiyuan(w, vec3(1.5f, 0, 0)));
    } else {
        keep(Build::human(w, vec3(-3.6f, 0, 0), std::string(Build::PEOPLE_DIR) + "student_new/scene.gltf", 1.72f));
        keep(Build::boss_jiyuan(w, vec3(0, 0, 0)));
        keep(Build::lantern_monster(w, vec3(3.4f, 0, 0)));
    }
    auto* eye = s.eye = w->make_child<eng::Camera3D>("Eye");
    eye->set_perspective(models ? 62.0f : 50.0f, 0.05f, 60);
    eye->set_position({0.2f, 1.45f, models ? 7.6f : 7.0f});
    eye->set_rotation_degrees({-4, 0, 0});
    eye->make_current();
    return s;
}

// The screen box a figure stands in, from 0.3 m to 1.3 m above its feet.
struct Box {
    int x, y, w, h;
};
Box box_of(const Stage& s, eng::Node3D* fig, glm::ivec2 size) {
    const glm::vec3 feet = fig->global_position();
    const glm::vec2 lo = s.eye->unproject_position(feet + vec3(0, 0.3f, 0), glm::vec2(size));
    const glm::vec2 hi = s.eye->unproject_position(feet + vec3(0, 1.3f, 0), glm::vec2(size));
    const int h = std::max(8, int(lo.y - hi.y));
    return Box{int(lo.x) - h / 4, int(hi.y), h / 2, h};
}

// Mean luma change between two shots over the figures' boxes.
double difference(const eng::Image& a, const eng::Image& b, const std::vector<Box>& boxes) {
    double d = 0;
    int n = 0;
    for (const Box& bx : boxes)
        for (int y = std::max(0, bx.y); y < std::min(a.height(), bx.y + bx.h); ++y)
            for (int x = std::max(0, bx.x); x < std::min(a.width(), bx.x + bx.w); ++x) {
                d += std::fabs(shots::luma(a.get_pixel(x, y)) - shots::luma(b.get_pixel(x, y)));
                ++n;
            }
    return n ? d / n : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir = ".";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) check = true;
        else out_dir = argv[i];
    }
    eng::Window window;
    if (!tools::open_window(window, "figure_shots")) return 2;
    const glm::ivec2 size = window.drawable_size();
    eng::Renderer3D::settings().msaa = 4;
    shots::Checks c;
    // The statue boss: the box person as one static mesh, coloured per vertex.
    RiggedFigure::Options statue;
    statue.skinned = false;
    statue.one_surface = true;
    statue.clips.clear();
    statue.height = 2.0f;
    statue.shirt = Color(0.88f, 0.87f, 0.84f);
    const std::string statue_path = out_dir + "/figure_statue/scene.gltf";
    RiggedFigure::write(statue, statue_path);
    for (Row r : {Row::Models, Row::Fallback, Row::Parts}) {
        const bool models = r == Row::Models;
        if (models) {
            Build::use_model_files();
        } else if (r == Row::Parts) {
            Build::set_model_loader([statue_path](const std::string& path) -> eng::NodePtr {
                return path == Build::BOSS_MODEL_PATH ? eng::ModelCache::get().instance(statue_path) : nullptr;
            });
        } else {
            Build::set_model_loader(nullptr);
        }
        eng::SceneTree tree;
        Stage s = build(tree, r);
        const char* row = models ? "models" : r == Row::Parts ? "parts" : "fallback";
        struct State {
            const char* name;
            double speed, talk;
            float yaw;  // the figures turned, to see the gait from the side
        } states[] = {{"stand", 0.0, 0.0, 0.0f}, {"walk", 1.0, 0.0, 0.0f}, {"talk", 0.0, 1.0, 0.0f}, {"side", 1.0, 0.0, 1.5708f}};
        std::vector<eng::Image> shots;
        for (const State& st : states) {
            for (eng::Weak<eng::Node3D>& f : s.figures)
                if (eng::Node3D* fig = f.get()) {
                    fig->set_yaw(st.yaw);
                    for (FigureAnimator* a : animators_of(fig)) {
                        a->auto_move = false;
                        a->speed = st.speed;
                        a->talk = st.talk;
                    }
                }
            // Long enough for the third-frame fit and for the gait to be mid-stride.
            eng::Image shot = tools::step_and_capture(window, tree, 40, 4);
            const std::string path = out_dir + "/figures_" + row + "_" + st.name + ".png";
            if (!shot.save_png(path)) return 3;
            eng::log_info("[figure_shots] saved %s", path);
            shots.push_back(std::move(shot));
        }
        if (check) {
            // Every figure stands out from what lies beside it, row by row.
            const eng::Image& stand = shots[0];
            std::vector<Box> boxes;
            for (eng::Weak<eng::Node3D>& f : s.figures) {
                eng::Node3D* fig = f.get();
                if (!fig) continue;
                const Box b = box_of(s, fig, size);
                boxes.push_back(b);
                int hit = 0, n = 0;
                for (int y = std::max(0, b.y); y < std::min(stand.height(), b.y + b.h); ++y) {
                    const Color side = shots::average(stand, b.x - 2 * b.w, y, b.w, 1);
                    for (int x = std::max(0, b.x); x < std::min(stand.width(), b.x + b.w); ++x, ++n) {
                        const Color k = stand.get_pixel(x, y);
                        hit += std::fabs(k.r - side.r) + std::fabs(k.g - side.g) + std::fabs(k.b - side.b) > 0.3f;
                    }
                }
                c.at_least(n ? double(hit) / n : 0.0, 0.15,
                           (std::string(row) + ": a figure stands at " + fig->name()).c_str());
            }
            // The lantern glows warm where its light hangs.
            if (auto* glow = dynamic_cast<eng::OmniLight3D*>(s.world->find_child("Glow", true))) {
                const glm::vec2 p = s.eye->unproject_position(glow->global_position(), glm::vec2(size));
                c.at_least(shots::around(stand, int(p.x), int(p.y), 8,
                                         [](Color k) { return k.r > 0.8f && k.g > 0.45f && k.b < 0.7f; }),
                           0.3, (std::string(row) + ": the lantern glows").c_str());
            }
            if (r == Row::Parts) {
                c.that(s.world->find_child("BossPartRig", true) != nullptr, "parts: the boss model was cut into parts", 1);
                c.at_least(difference(stand, shots[1], boxes), 0.01, "parts: walking swings the parts");
            }
            if (models) {
                c.at_least(difference(stand, shots[1], boxes), 0.01, "models: walking moves the figures");
                c.at_least(difference(stand, shots[2], boxes), 0.002, "models: talking moves the figures");
            }
        }
    }
    Build::set_model_loader(nullptr);
    return c.failures() ? 1 : 0;
}
