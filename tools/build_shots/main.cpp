// Draws a classroom corner made with the scene builder in a real window: the
// procedural students standing and seated, wood desks, grime walls, a
// mirrored sign, hidden text, a ghost and rain, first in the 3D view and
// then in the 2D view with the view effect switched in through ModeFX and
// the view tags applied. Saves both as PNGs and checks a few pixels.
//   build_shots <out_dir> [--check]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/Vision.h"
#include "tools/common/Pixels.h"
#include "tools/common/ToolWindow.h"

using eng::Color;
using glm::vec3;

namespace {

// One set of nodes serves both pictures: build() fills the tree once and returns the few nodes
// that differ between the views, and main runs the same steps twice, switching the tagged nodes,
// the camera, the flat light and ModeFX before each capture. The pointers own nothing; the tree
// holds the nodes, so a Scene is of use only while its tree lives. The exit code tells the
// outcomes apart: 2 for no window, 3 for a PNG that was not saved, 1 for a failed check and 0
// otherwise.
struct Scene {
    eng::Node3D* world = nullptr;
    eng::Camera3D* eye = nullptr;
    eng::Camera3D* overhead = nullptr;
    eng::DirectionalLight3D* flat = nullptr;
    std::vector<eng::Weak<eng::Node>> vision;
};

Scene build(eng::SceneTree& tree) {
    Scene s;
    s.world = tree.root()->make_child<eng::Node3D>("Classroom");
    eng::Node3D* w = s.world;
    auto* we = w->make_child<eng::WorldEnvironment>();
    eng::Environment& e = *we->environment;
    e.background_color = Color(0.02f, 0.02f, 0.03f);
    e.ambient_color = Color(0.35f, 0.36f, 0.42f);
    e.ambient_energy = 0.7f;
    e.tonemap = eng::Environment::ToneMap::Aces;
    e.exposure = 1.04f;
    e.fog_enabled = true;
    e.fog_color = Color(0.04f, 0.045f, 0.06f);
    e.fog_density = 0.03f;

    const Color wall(0.62f, 0.6f, 0.55f);
    // Positions are box centres: 0.2 thick at y = -0.1 puts the floor's top at y = 0, the height
    // the people are placed at. The 3.2 m walls centred at 1.6 stand on that same plane.
    Build::box_mesh(w, vec3(10, 0.2f, 10), vec3(0, -0.1f, 0), Build::grime_mat(Color(0.4f, 0.38f, 0.34f), 4.0));
    Build::box_mesh(w, vec3(10, 3.2f, 0.2f), vec3(0, 1.6f, -3), Build::grime_mat(wall, 3.0));
    Build::box_mesh(w, vec3(0.2f, 3.2f, 10), vec3(-4, 1.6f, 0), Build::grime_mat(wall, 3.0));
    Build::collider(w, vec3(10, 0.2f, 10), vec3(0, -0.1f, 0));
    // Spans y = 3.2 to 3.3, resting on the walls. It has to vanish in the 2D view, where the
    // camera looks down from above and would see only this slab.
    Vision::only_3d(Build::box(w, vec3(10, 0.1f, 10), vec3(0, 3.25f, 0), Color(0.3f, 0.3f, 0.3f)));
    // A blackboard with its rule: the front in 3D, the mirrored back in 2D.
    Build::box(w, vec3(3.2f, 1.2f, 0.05f), vec3(0.4f, 1.7f, -2.87f), Color(0.1f, 0.22f, 0.16f));
    // The wall's face is at z = -2.9 and the board's at -2.845, so the texts at -2.83 and -2.82
    // lie just in front of it. Moving the board forward by a few centimetres would bury them.
    Vision::mirror_label(w, "第三条：不要回头", "头回要不：条三第", vec3(0.4f, 1.95f, -2.83f), 40);
    Vision::hidden_text(w, "它在你身后", vec3(0.4f, 1.45f, -2.82f), 34);

    const Color tint(2.0f, 1.7f, 1.35f);
    for (int i = 0; i < 3; ++i) {
        // Desks stand at x = -2.2, -0.7 and 0.8. Each leg reaches from 0 to 0.72 and ends inside
        // the top, which spans 0.715 to 0.765, so no gap shows.
        const float x = -2.2f + 1.5f * float(i);
        Build::wood(w, vec3(1.1f, 0.05f, 0.6f), vec3(x, 0.74f, 0.2f), tint);
        for (float lx : {-0.5f, 0.5f})
            for (float lz : {-0.25f, 0.25f})
                Build::box(w, vec3(0.04f, 0.72f, 0.04f), vec3(x + lx, 0.36f, 0.2f + lz), Color(0.2f, 0.2f, 0.22f));
        Build::wood(w, vec3(0.42f, 0.04f, 0.42f), vec3(x, 0.45f, 0.75f), tint);
    }
    Build::cyl(w, 0.035f, 0.122f, vec3(-2.0f, 0.83f, 0.1f), Color(0.1f, 0.2f, 0.7f), 10, 0.4);

    PersonOptions girl;
    girl.long_hair = true;
    girl.hair = Color(0.08f, 0.06f, 0.05f);
    // Her x and z are those of the middle seat (-2.2 + 1.5 = -0.7, and 0.75); a change to the desk
    // spacing has to be repeated here.
    Build::person(w, vec3(-0.7f, 0, 0.75f), Color(0.16f, 0.2f, 0.34f), Color(0.92f, 0.78f, 0.68f), Degrees(180),
                  false, true, girl);
    Build::person(w, vec3(1.4f, 0, 1.3f), Color(0.16f, 0.2f, 0.34f), Color(0.86f, 0.7f, 0.6f), Degrees::of_radians(-2.4), true);
    Build::person(w, vec3(-2.3f, 0, 1.6f), Color(0.3f, 0.12f, 0.12f), Color(0.8f, 0.64f, 0.54f), Degrees::of_radians(2.6));
    Spirit3D* ghost = Vision::spirit(w, vec3(2.6f, 0, -1.6f));
    ghost->turns = true;

    Build::light(w, vec3(0, 2.9f, 0), Color(1.0f, 0.93f, 0.8f), 1.6f, 9.0f);
    Build::light(w, vec3(-2.5f, 2.5f, 2.5f), Color(0.7f, 0.8f, 1.0f), 0.8f, 6.0f);
    Build::label3d(w, "高二（3）班", vec3(-3.88f, 2.5f, 0), 48, Build::PAPER, 90.0);
    Build::rain(w, vec3(8, 1, 2), vec3(0, 4, 4.5f), 260);

    s.eye = w->make_child<eng::Camera3D>("Eye");
    s.eye->set_perspective(70, 0.05f, 80);
    s.eye->set_position({1.2f, 1.62f, 4.4f});
    s.eye->set_rotation_degrees({-8, 10, 0});
    s.overhead = w->make_child<eng::Camera3D>("Overhead");
    s.overhead->set_orthographic(9, 0.05f, 80);
    // Pitched down 60 degrees from 10 above eye height, the view axis moves 10 / tan 60 = 5.77
    // towards -z before it reaches that height. Starting 5.8 back therefore centres the picture
    // near (0, 1.62, 0.5); a new pitch needs a new offset.
    s.overhead->set_position({0, 1.62f + 10, 0.5f + 5.8f});
    s.overhead->set_rotation_degrees({-60, 0, 0});
    s.flat = w->make_child<eng::DirectionalLight3D>("Flat");
    s.flat->set_rotation_degrees({-64, 18, 0});
    s.flat->energy = 1.6f;
    // The list is a snapshot, so it is taken after the tagged props have been added; a tagged node
    // made later would not be switched by Vision::apply.
    s.vision = Vision::collect(w);
    ghost->bind_player(s.eye);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir = ".";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) check = true;
        else out_dir = argv[i];
    }
    // Declared before the tree and so destroyed after it: the nodes are gone before the window is.
    eng::Window window;
    if (!tools::open_window(window, "build_shots")) return 2;
    eng::SceneTree tree;
    ModeFX* fx = tree.root()->make_child<ModeFX>();
    Scene s = build(tree);
    eng::Renderer3D::settings().render_scale = 1.0f;
    eng::Renderer3D::settings().msaa = 4;

    eng::Image shots[2];
    const char* names[2] = {"build_3d.png", "build_2d.png"};
    for (int shot = 0; shot < 2; ++shot) {
        const bool flat = shot == 1;
        Vision::apply(s.vision, flat);
        (flat ? s.overhead : s.eye)->make_current();
        // The extra directional light belongs to the 2D shot alone; left on, it would also
        // brighten the 3D picture that the luma limits below are set for.
        s.flat->set_visible(flat);
        fx->set_2d(flat, true);
        shots[shot] = tools::step_and_capture(window, tree, 6, 6);
        const std::string path = out_dir + "/" + names[shot];
        if (!shots[shot].save_png(path)) return 3;
        eng::log_info("[build_shots] saved %s (%d materials cached)", path, Build::material_cache_size());
    }
    if (!check) return 0;
    const eng::Image& a = shots[0];
    const eng::Image& b = shots[1];
    const int W = a.width(), H = a.height();
    const float la = shots::luma(shots::average(a, 0, 0, W, H));
    const float lb = shots::luma(shots::average(b, 0, 0, W, H));
    shots::Checks c;
    c.at_least(la, 0.04, "3D view is not black");
    c.below(la, 0.7, "3D view is not washed out");
    // Compares mean brightness only: averages of 0.30 and 0.31 differ by 0.01 and fail, as they
    // would if the switch to 2D had done nothing.
    c.at_least(std::abs(la - lb), 0.02, "the two views differ");
    // The twelve desk legs all ask for one colour; such repeats are expected to share an entry,
    // which keeps the count under 40.
    c.below(Build::material_cache_size(), 40, "the builder shares its materials");
    return c.failures() ? 1 : 0;
}
