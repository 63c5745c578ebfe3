// Draws imported, skinned figures in a real window: a box-built rigged person
// written as a model file, loaded through the game's model cache and posed by
// its own clips on the GPU. Saves the picture as a PNG.
//   figure_shots <out_dir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dev/RiggedFigure.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/ModelCache.h"
#include "engine/os/Window.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/world/Build.h"

using eng::Color;
using glm::vec3;

int main(int argc, char** argv) {
    std::string out_dir = argc > 1 ? argv[1] : ".";
    eng::Window window;
    eng::Window::Config cfg;
    cfg.title = "figure shots";
    cfg.resizable = false;
    cfg.vsync = false;
    if (!window.open(cfg)) {
        eng::log_error("[figure_shots] no window");
        return 2;
    }
    const std::string model = out_dir + "/figure_fixture/scene.gltf";
    RiggedFigure::write(RiggedFigure::Options(), model);

    const glm::ivec2 size = window.drawable_size();
    eng::SceneTree tree;
    auto* w = tree.root()->make_child<eng::Node3D>("World");
    auto* we = w->make_child<eng::WorldEnvironment>();
    we->environment->background_color = Color(0.05f, 0.05f, 0.07f);
    we->environment->ambient_color = Color(0.5f, 0.5f, 0.55f);
    we->environment->ambient_energy = 0.8f;
    Build::box(w, vec3(12, 0.2f, 8), vec3(0, -0.1f, 0), Color(0.35f, 0.33f, 0.3f));
    auto* sun = w->make_child<eng::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees({-50, 30, 0});
    sun->energy = 1.4f;
    struct Pose {
        const char* clip;
        double at;
        float x;
    } poses[] = {{"", 0, -1.5f}, {"walk", 0.25, 0.0f}, {"run", 0.2, 1.5f}};
    for (const Pose& p : poses) {
        eng::NodePtr fig = eng::ModelCache::get().instance(model);
        if (!fig) return 3;
        auto* n = static_cast<eng::Node3D*>(w->attach_child(std::move(fig)));
        n->set_position(vec3(p.x, 0, 0));
        if (*p.clip) {
            auto* player = n->find_child_of_type<eng::AnimationPlayer>();
            player->play(p.clip);
            player->set_speed_scale(0.0f);
            player->seek(p.at);
        }
    }
    auto* eye = w->make_child<eng::Camera3D>("Eye");
    eye->set_perspective(50, 0.05f, 60);
    eye->set_position({0.6f, 1.3f, 5.2f});
    eye->set_rotation_degrees({-6, 6, 0});
    eye->make_current();
    eng::Renderer3D::settings().msaa = 4;
    eng::Image shot;
    for (int f = 0; f < 4; ++f) {
        std::vector<eng::InputEvent> in;
        window.pump(in);
        tree.step(1.0 / 60.0);
        eng::SceneRenderer::render_frame(tree, size);
        if (f == 3) shot = eng::GLDevice::capture_frame(size.x, size.y);
        window.swap();
    }
    const std::string path = out_dir + "/figures_skinned.png";
    if (!shot.save_png(path)) return 4;
    eng::log_info("[figure_shots] saved %s", path);
    return 0;
}
