// Still pictures of the game's own models, drawn in a real window:
//   model_capture <what> [--out-dir=DIR]
//   hero_shot       the playable student on pure green, into assets/ui/lobby_hero.png
//   arms_preview    the first-person arms frozen in each of their clips, tools/arms_<i>.png
//   arms_cam        the arms seen from their camera bone (else from the eye), tools/arms_cam.png
//   knife_timeline  the knife clip at every whole second up to 34, tools/kt_<ss>.png
// --out-dir= puts the pictures under another folder (CI does); the default is
// the source folder. Exits 1 when the model is missing, a picture comes out
// without the model in it, or a picture cannot be written.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/os/OS.h"
#include "engine/os/Window.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/SpotLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/kit3d/Build.h"
#include "tools/common/ModelStage.h"
#include "tools/common/ToolWindow.h"

using eng::Color;
using glm::vec3;

namespace {

constexpr const char* ARMS = "assets/models/props/psx_arms/scene.gltf";
constexpr const char* KNIFE = "assets/models/props/butterfly_knife/scene.gltf";

struct Run {
    Run(eng::Window& w, std::string out) : window(w), out_dir(std::move(out)) {}
    eng::Window& window;
    std::string out_dir;
    eng::SceneTree tree;
    eng::Node3D* world = nullptr;

    // Writes a picture under the output folder; false when it is not written.
    bool save(const eng::Image& img, const std::string& rel) {
        const std::string path = eng::files::join(out_dir, rel);
        if (img.empty() || !eng::files::make_dirs(path.substr(0, path.find_last_of('/'))) || !img.save_png(path)) {
            DevReport::say("[CAPTURE] 写不进去：%s", path);
            return false;
        }
        return true;
    }
    // Steps `seconds` of frames and captures the last one drawn.
    eng::Image shoot(double seconds) { return tools::step_and_capture(window, tree, std::max(2, int(seconds * 60)), 2); }

    eng::Environment& environment(Color bg, Color ambient, float energy) {
        auto* we = world->make_child<eng::WorldEnvironment>();
        eng::Environment& e = *we->environment;
        e.background_color = bg;
        e.ambient_color = ambient;
        e.ambient_energy = energy;
        return e;
    }
    // The dark stage: a near-black ground, grey ambient light and one key light.
    void dark_stage() {
        environment(Color(0.05f, 0.06f, 0.08f), Color(0.8f, 0.8f, 0.8f), 1.2f);
        auto* key = world->make_child<eng::DirectionalLight3D>("Key");
        key->set_rotation_degrees({-25, -30, 0});
        key->energy = 2.0f;
    }
    eng::Camera3D* camera(float fov, float z_near, float z_far) {
        auto* c = world->make_child<eng::Camera3D>("Eye");
        c->set_perspective(fov, z_near, z_far);
        c->make_current();
        return c;
    }
    // The arms as the fist weapon holds them before the eye at the origin:
    // the catalogue's scale and offset, turned to face away from the eye.
    eng::Node3D* hold_arms() {
        eng::Node3D* arms = add_model(ARMS);
        if (!arms) return nullptr;
        arms->set_scale(vec3(0.22f));
        arms->set_rotation_degrees({0, 180, 0});
        arms->set_position(vec3(0, -0.68f, -0.22f));
        return arms;
    }
    eng::Node3D* add_model(const std::string& path) { return tools::add_model(world, path); }
};

// How much of a picture is not the background colour: a model that did not
// draw leaves a blank picture.
double covered(const eng::Image& img, Color bg) {
    const uint32_t b = bg.to_rgba8() & 0xffffff;
    int n = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const uint32_t p = img.get_rgba8(x, y);
            const int dr = int(p & 0xff) - int(b & 0xff), dg = int((p >> 8) & 0xff) - int((b >> 8) & 0xff),
                      db = int((p >> 16) & 0xff) - int((b >> 16) & 0xff);
            if (std::abs(dr) + std::abs(dg) + std::abs(db) > 12) ++n;
        }
    return img.empty() ? 0.0 : double(n) / double(((img.width() + 3) / 4) * ((img.height() + 3) / 4));
}

int hero_shot(Run& r) {
    eng::Environment& e = r.environment(Color(0, 1, 0), Color(0.6f, 0.66f, 0.8f), 1.15f);
    e.tonemap = eng::Environment::ToneMap::Filmic;
    eng::Camera3D* eye = r.camera(32, 0.05f, 30);
    eye->look_at_from_position(vec3(0, 1.05f, 3.9f), vec3(0, 0.86f, 0));
    auto* key = r.world->make_child<eng::DirectionalLight3D>("Key");
    key->set_rotation_degrees({-26, -32, 0});
    key->color = Color(0.86f, 0.91f, 1.0f);
    key->energy = 1.65f;
    auto* rim = r.world->make_child<eng::SpotLight3D>("Rim");
    rim->color = Color(1.0f, 0.36f, 0.32f);
    rim->energy = 5.0f;
    rim->range = 8.0f;
    rim->angle = 34.0f;
    rim->look_at_from_position(vec3(1.5f, 2.1f, -1.6f), vec3(0, 1.0f, 0));
    auto* fill = r.world->make_child<eng::OmniLight3D>("Fill");
    fill->color = Color(0.52f, 0.7f, 0.82f);
    fill->energy = 1.0f;
    fill->range = 4.0f;
    fill->set_position(vec3(-1.1f, 1.35f, 1.3f));
    auto* pivot = r.world->make_child<eng::Node3D>("Pivot");
    pivot->set_rotation_degrees({0, 8, 0});
    HumanOptions o;
    o.flavor = 0;
    o.seed = 1.35;
    o.arm_fix = 62.0;
    Build::human(pivot, vec3(0), std::string(Build::PEOPLE_DIR) + "student_new/scene.gltf", 1.72f, Degrees(), o);
    const eng::Image img = r.shoot(1.6);
    // Green wherever the figure is not: the corners; and the figure in the middle.
    const bool green = img.get_rgba8(2, 2) == 0xff00ff00u && img.get_rgba8(img.width() - 3, img.height() - 3) == 0xff00ff00u;
    const double figure = covered(img, Color(0, 1, 0));
    if (!r.save(img, "assets/ui/lobby_hero.png")) return 1;
    DevReport::say("[HERO] saved %d %d (figure %.2f of the picture)", img.width(), img.height(), figure);
    if (!green || figure < 0.05) {
        DevReport::say("[HERO] the picture is not the figure on pure green");
        return 1;
    }
    return 0;
}

int arms_preview(Run& r) {
    r.dark_stage();
    r.camera(76, 0.01f, 30);
    eng::Node3D* arms = r.hold_arms();
    if (!arms) return 1;
    eng::AnimationPlayer* p = Build::find_anim_player(arms);
    if (!p) return 1;
    int i = 0, failed = 0;
    for (const std::string& clip : p->get_animation_list()) {
        tools::freeze_clip(p, clip, 0.1);
        const eng::Image img = r.shoot(0.2);
        if (!r.save(img, eng::format("tools/arms_%d.png", i))) ++failed;
        if (covered(img, Color(0.05f, 0.06f, 0.08f)) < 0.02) ++failed, DevReport::say("[CAPTURE] %s: the arms are not in view", clip);
        DevReport::say("ANIM %s", clip);
        ++i;
    }
    return failed == 0 && i > 0 ? 0 : 1;
}

int arms_cam(Run& r) {
    r.dark_stage();
    eng::Node3D* arms = r.hold_arms();
    if (!arms) return 1;
    tools::freeze_clip(Build::find_anim_player(arms), "ArmsRig|guard_idle", 0.1);
    r.tree.step_frames(24);
    eng::Camera3D* eye = r.camera(75, 0.01f, 100);
    // The model's own camera bone when it has one; else the eye the arms are posed for.
    if (eng::Skeleton* sk = Build::find_skeleton(arms)) {
        const int b = sk->find_bone_containing("camera");
        if (b >= 0) eye->set_global_transform(sk->global_transform() * sk->bone_global_pose(b));
    }
    const eng::Image img = r.shoot(0.3);
    if (!r.save(img, "tools/arms_cam.png")) return 1;
    return covered(img, Color(0.05f, 0.06f, 0.08f)) < 0.02 ? 1 : 0;
}

int knife_timeline(Run& r) {
    r.dark_stage();
    eng::Camera3D* eye = r.camera(76, 0.01f, 30);
    auto* fill = eye->make_child<eng::OmniLight3D>("Fill");
    fill->energy = 2.0f;
    fill->range = 3.0f;
    fill->set_position(vec3(0.3f, 0.1f, 0.2f));
    eng::Node3D* knife = r.add_model(KNIFE);
    if (!knife) return 1;
    // In front of the eye, where the held knife sits.
    knife->set_position(vec3(0.0f, -0.1f, -0.45f));
    eng::AnimationPlayer* p = Build::find_anim_player(knife);
    if (!p || !p->has_animation("Scene")) return 1;
    tools::freeze_clip(p, "Scene", 0.0);
    r.tree.step_frames(2);
    int failed = 0;
    for (int i = 0; i <= 34; ++i) {
        p->seek(double(i), true);
        const eng::Image img = r.shoot(0.06);
        if (!r.save(img, eng::format("tools/kt_%02d.png", i))) ++failed;
        DevReport::say("T %d", i);
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    const std::map<std::string, std::function<int(Run&)>> commands = {
        {"hero_shot", hero_shot}, {"arms_preview", arms_preview}, {"arms_cam", arms_cam}, {"knife_timeline", knife_timeline}};
    const auto it = argc >= 2 ? commands.find(argv[1]) : commands.end();
    if (it == commands.end()) {
        std::fprintf(stderr, "用法：model_capture <hero_shot|arms_preview|arms_cam|knife_timeline> [--out-dir=DIR]\n");
        return 2;
    }
    std::string out = DevHarness::normal_path(eng::OS::user_arg_value("--out-dir"));
    if (out.empty()) out = eng::source_path("");
    Build::use_model_files();
    eng::Window window;
    if (!tools::open_window(window, "model_capture", 960, 720)) return 1;
    Run run(window, out);
    run.world = run.tree.root()->make_child<eng::Node3D>("World");
    return it->second(run);
}
