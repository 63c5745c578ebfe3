// Renders the title's lobby pictures from the game's own people models: for
// each lobby character a full-body figure (lobby_fit_<id>.png, 720 × 720,
// the head's top at 141/720 and the soles at 699/720 of the height, as the
// menu stage's layout expects) and a card portrait from the knees up
// (lobby_card_<id>.png, 480 × 720), both on a saturated green ground that
// the title's green key cuts away. Run it under a display (Xvfb will do)
// and commit what it writes:
//   make_lobby [out_dir]      (default assets/ui)
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "tools/common/Pixels.h"
#include "tools/common/ToolWindow.h"

using eng::Color;
using glm::vec3;

namespace {

// The ground the green key removes: green well above red and blue.
const Color GREEN_GROUND(0.08f, 0.86f, 0.16f, 1.0f);
constexpr int SIDE = 720;
constexpr double HEAD_FRAC = 141.0 / 720.0;
constexpr double FOOT_FRAC = 699.0 / 720.0;

struct Figure {
    const char* id;     // the lobby character
    const char* model;  // its folder under the people models
    float height;
    float yaw;  // degrees, a little turned to show the figure's depth
};
const Figure FIGURES[] = {
    {"student_new", "student_new", 1.72f, -12.0f},
    {"rodezaza", "rodezaza2", 1.75f, 10.0f},
    {"zombie", "zombie", 1.72f, -8.0f},
};

// A figure on the green ground, lit like a studio portrait, held still.
eng::Node3D* stage(eng::SceneTree& tree, const Figure& f) {
    auto* w = tree.root()->make_child<eng::Node3D>("World");
    auto* we = w->make_child<eng::WorldEnvironment>();
    eng::Environment& e = *we->environment;
    e.background = eng::Environment::Background::Color;
    e.background_color = GREEN_GROUND;
    e.ambient_color = Color(0.62f, 0.62f, 0.7f);
    e.ambient_energy = 0.75f;
    e.tonemap = eng::Environment::ToneMap::Linear;
    struct Light {
        float pitch, yaw, energy;
        Color color;
    };
    // Key from the upper left, a cold rim from behind, a soft fill.
    for (const Light& l : {Light{-30, 35, 1.6f, Color(1.0f, 0.94f, 0.86f)}, Light{-12, 160, 1.1f, Color(0.6f, 0.72f, 1.0f)},
                           Light{-55, -40, 0.45f, Color(0.85f, 0.85f, 0.95f)}}) {
        auto* d = w->make_child<eng::DirectionalLight3D>("Light");
        d->set_rotation_degrees({l.pitch, l.yaw, 0});
        d->energy = l.energy;
        d->color = l.color;
    }
    eng::Node3D* fig = Build::static_person(w, vec3(0.0f), std::string(Build::PEOPLE_DIR) + f.model + "/scene.gltf", f.height);
    if (fig) fig->set_rotation_degrees({0, f.yaw, 0});
    return w;
}

// How much of the picture is green ground: a figure must cover some of it.
double figure_share(const eng::Image& img) {
    return 1.0 - shots::share(img, 0, 0, img.width(), img.height(), [](Color c) { return c.g - std::max(c.r, c.b) > 0.18f; });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "assets/ui";
    eng::Window window;
    if (!tools::open_window(window, "make_lobby", SIDE, SIDE)) return 2;
    eng::Renderer3D::settings().msaa = 4;
    Build::use_model_files();
    int failures = 0;
    for (const Figure& f : FIGURES) {
        for (bool card : {false, true}) {
            eng::SceneTree tree;
            eng::Node3D* w = stage(tree, f);
            auto* eye = w->make_child<eng::Camera3D>("Eye");
            if (!card) {
                // Orthographic, so the head and the soles land exactly on their rows.
                const double span = f.height / (FOOT_FRAC - HEAD_FRAC);
                const double bottom = -(1.0 - FOOT_FRAC) * span;
                eye->set_orthographic(float(span), 0.05f, 40.0f);
                eye->set_position({0.0f, float(bottom + span * 0.5), 8.0f});
            } else {
                // From the thighs up, a little from below, as a card portrait.
                eye->set_perspective(30.0f, 0.05f, 40.0f);
                eye->set_position({0.0f, f.height * 0.7f, 2.5f});
                eye->set_rotation_degrees({1.5f, 0.0f, 0.0f});
            }
            eye->make_current();
            eng::Image shot = tools::step_and_capture(window, tree, 12, 3);
            if (card) shot = shot.cropped((SIDE - 480) / 2, 0, 480, SIDE);
            const double cover = figure_share(shot);
            const std::string path = out + "/lobby_" + (card ? "card_" : "fit_") + f.id + ".png";
            if (cover < 0.04 || cover > 0.8) {
                eng::log_error("[make_lobby] %s: the figure covers %.3f of the picture; not written", path, cover);
                ++failures;
                continue;
            }
            if (!shot.save_png(path)) return 3;
            eng::log_info("[make_lobby] wrote %s (figure %.3f)", path, cover);
        }
    }
    Build::set_model_loader(nullptr);
    return failures ? 1 : 0;
}
