// Draws a small lit, fogged test scene in a real window, in the 3D view and
// in the flat 2D view (overhead orthographic camera, flat light, the
// `dimension` effect at full amount), saves both as PNGs and checks a few
// pixels. With --fps N it instead times N frames of the 500-box level.
//   scene3d_demo <out_dir> [--check] [--fps N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BoxLevel.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/os/Window.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/scene3d/ScreenEffect.h"
#include "engine/scene3d/SpotLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "tools/common/Pixels.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {

// Makes a fresh material on each call. Alpha under 0.999 turns on blending, so the glass at 0.3 is
// drawn as transparent while a colour with alpha 1 stays opaque. An emission above 0 reuses the
// albedo colour as the glow colour and serves as its strength.
std::shared_ptr<Material> mat(Color c, float emission = 0.0f) {
    auto m = std::make_shared<Material>();
    m->albedo = c;
    m->roughness = 0.9f;
    if (c.a < 0.999f) m->alpha_blend = true;
    if (emission > 0) {
        m->emission_enabled = true;
        m->emission = c;
        m->emission_energy = emission;
    }
    return m;
}

// The new node belongs to p, so the returned pointer must not be deleted. The material is shared,
// not cloned: editing wall_m would change both walls, the ceiling and the pillars together. Yaw is
// in degrees about the vertical axis.
MeshInstance3D* box(Node3D* p, glm::vec3 size, glm::vec3 pos, std::shared_ptr<Material> m, float yaw = 0) {
    auto* b = p->make_child<MeshInstance3D>("box", PrimitiveMesh::box(size, std::move(m)));
    b->set_position(pos);
    b->set_rotation_degrees({0, yaw, 0});
    return b;
}

// Handles to the parts that change between pictures. The raw pointers point at nodes owned by the
// scene tree and are good while that tree lives; env is held jointly with the WorldEnvironment
// node.
struct Demo {
    Node3D* world = nullptr;
    Camera3D* eye = nullptr;
    Camera3D* overhead = nullptr;
    DirectionalLight3D* flat_light = nullptr;
    std::shared_ptr<Environment> env;
    ScreenEffect* fx = nullptr;
    MeshInstance3D* ceiling = nullptr;
};

// Leaves the scene with the 3D values but makes neither camera current, so set_2d() has to run
// before the first frame is drawn.
Demo build(SceneTree& tree) {
    Demo d;
    d.world = tree.root()->make_child<Node3D>("level");
    Node3D* w = d.world;
    auto we = w->make_child<WorldEnvironment>();
    // Keeping the shared environment lets set_2d() change ambient light and fog later without
    // rebuilding the scene.
    d.env = we->environment;
    Environment& e = *d.env;
    e.background_color = Color(0.012f, 0.014f, 0.02f, 1);
    e.ambient_color = Color(0.22f, 0.25f, 0.33f, 1);
    e.ambient_energy = 0.55f;
    e.tonemap = Environment::ToneMap::Aces;
    e.exposure = 1.04f;
    e.fog_enabled = true;
    e.fog_color = Color(0.03f, 0.035f, 0.05f, 1);
    e.fog_density = 0.035f;
    e.fog_sky_affect = 0.0f;
    e.glow_enabled = true;
    e.glow_intensity = 0.55f;
    e.glow_bloom = 0.15f;
    e.glow_hdr_threshold = 0.95f;
    e.glow_levels = {0.0f, 0.0f, 0.6f, 1.0f, 0.8f, 0.4f, 0.0f};
    e.adjustments_enabled = true;
    e.contrast = 1.1f;
    e.saturation = 1.12f;
    e.brightness = 1.02f;

    auto floor_m = mat(Color::hex("6a6e78"));
    auto wall_m = mat(Color::hex("8a8e96"));
    auto wood_m = mat(Color::hex("6b4a2e"));
    auto red_m = mat(Color::hex("8a1c1c"));
    auto cyan_m = mat(Color(0.3f, 0.85f, 0.8f, 1), 2.2f);
    auto lamp_m = mat(Color(1.0f, 0.85f, 0.6f, 1), 3.0f);
    box(w, {14, 0.2f, 40}, {0, -0.1f, -12}, floor_m);
    box(w, {0.3f, 3.2f, 40}, {-7, 1.6f, -12}, wall_m);
    box(w, {0.3f, 3.2f, 40}, {7, 1.6f, -12}, wall_m);
    // The ceiling is 3D only: the overhead view of the 2D mode looks in from above.
    d.ceiling = box(w, {14, 0.2f, 40}, {0, 3.3f, -12}, wall_m);
    // Desks in rows down a long hall, so fog shows with distance.
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col <= 1; ++col) {
            // Rows run from z 0 to z -28 in steps of 4, and columns stand at x -3, 0 and 3. The
            // outer desktops are turned by 4 degrees, one each way.
            const float z = -float(row) * 4.0f;
            box(w, {1.2f, 0.08f, 0.7f}, {float(col) * 3.0f, 0.76f, z}, wood_m, float(col * 4));
            // The low bit of leg picks the x side and the high bit the z side: leg 1 is at (+0.52,
            // -0.28), leg 2 at (-0.52, +0.28). A leg 0.74 tall centred at 0.37 stands on the floor
            // and ends inside the desktop, which spans 0.72 to 0.80, so no gap shows.
            for (int leg = 0; leg < 4; ++leg)
                box(w, {0.06f, 0.74f, 0.06f},
                    {float(col) * 3.0f + (leg % 2 ? 0.52f : -0.52f), 0.37f, z + (leg / 2 ? 0.28f : -0.28f)}, wood_m);
        }
    box(w, {0.9f, 0.9f, 0.9f}, {-4.6f, 0.45f, -3}, red_m, 20);
    // Rests on the box below: that one reaches y 0.9, and this one spans 0.9 to 1.5.
    box(w, {0.6f, 0.6f, 0.6f}, {-4.5f, 1.2f, -3.1f}, red_m, -10);
    // The remainder picks the side and the quotient the depth: i = 3 gives x 5.5 and z -18.
    for (int i = 0; i < 4; ++i) {
        auto* p = w->make_child<MeshInstance3D>("pillar", PrimitiveMesh::cylinder(0.25f, 0.25f, 3.2f, wall_m));
        p->set_position({i % 2 ? 5.5f : -5.5f, 1.6f, -6.0f - float(i / 2) * 12.0f});
    }
    auto* ball = w->make_child<MeshInstance3D>("ball", PrimitiveMesh::sphere(0.35f, 0.7f, mat(Color::hex("c9b458"))));
    ball->set_position({2.8f, 1.15f, -4});
    // A glowing sign and a hanging lamp.
    box(w, {1.6f, 0.5f, 0.05f}, {0, 2.5f, -14}, cyan_m);
    // Lamps hang at z 0, -8, -16 and -24. Their range of 9 exceeds the spacing of 8, so
    // neighbouring pools of light overlap. The light sits below its glowing box, at 2.8 against
    // 3.1.
    for (int i = 0; i < 4; ++i) {
        const float z = -float(i) * 8.0f;
        box(w, {0.5f, 0.06f, 0.5f}, {0, 3.1f, z}, lamp_m);
        auto* l = w->make_child<OmniLight3D>("lamp");
        l->set_position({0, 2.8f, z});
        l->color = Color(1.0f, 0.82f, 0.6f, 1);
        l->energy = 2.4f;
        l->range = 9.0f;
        l->attenuation = 1.2f;
    }
    auto* cyan = w->make_child<OmniLight3D>("sign light");
    cyan->set_position({0, 2.2f, -13.2f});
    cyan->color = Color(0.4f, 0.95f, 0.9f, 1);
    cyan->energy = 1.4f;
    cyan->range = 6;
    // Glass, drawn sorted after the opaque things.
    box(w, {2.4f, 1.4f, 0.04f}, {3.2f, 1.5f, -8}, mat(Color(0.6f, 0.75f, 0.85f, 0.3f)));
    auto* label = w->make_child<Label3D>("sign", "自习室  安静");
    label->font_size = 48;
    label->modulate = Color(0.86f, 0.8f, 0.66f, 1);
    label->set_position({0, 1.9f, -13.9f});
    // A notice on the left wall, readable from the door, and a floating tag that always faces the camera.
    auto* notice = w->make_child<Label3D>("notice", "规则三：\n不要回头");
    notice->font_size = 64;
    notice->modulate = Color(0.9f, 0.25f, 0.2f, 1);
    // The wall's inner face is at x -6.85, so the text floats 0.05 in front of it; any further
    // left and the wall would hide it.
    notice->set_position({-6.8f, 1.7f, -1.5f});
    notice->set_rotation_degrees({0, 90, 0});
    auto* tag = w->make_child<Label3D>("tag", "可乐");
    tag->billboard = true;
    tag->font_size = 40;
    tag->modulate = Color(0.95f, 0.85f, 0.4f, 1);
    tag->set_position({2.8f, 1.75f, -4});

    auto* moon = w->make_child<DirectionalLight3D>("moon");
    moon->set_rotation_degrees({-50, 30, 0});
    moon->color = Color(0.55f, 0.62f, 0.85f, 1);
    moon->energy = 0.35f;
    moon->shadow_enabled = true;

    // Stays off in the 3D view both by being hidden and by zero energy; set_2d() switches the two
    // together.
    d.flat_light = w->make_child<DirectionalLight3D>("flat light");
    d.flat_light->set_rotation_degrees({-64, 18, 0});
    d.flat_light->color = Color(0.72f, 0.82f, 0.88f, 1);
    d.flat_light->energy = 0.0f;
    d.flat_light->hide();

    auto* rain = w->make_child<CPUParticles3D>("rain");
    rain->mesh = PrimitiveMesh::box({0.012f, 0.4f, 0.012f}, [] {
        auto m = mat(Color(0.65f, 0.75f, 0.85f, 0.55f));
        m->unshaded = true;
        return m;
    }());
    rain->set_position({0, 6, -4});
    rain->emitter.set_amount(220);
    rain->emitter.lifetime = 0.7f;
    rain->emitter.emission_box_extents = {6, 0.5f, 6};
    rain->emitter.direction = {0.25f, -1, 0};
    rain->emitter.spread = 6;
    rain->emitter.velocity_min = 9;
    rain->emitter.velocity_max = 13;
    rain->emitter.gravity = {0, -6, 0};
    rain->emitter.scale_min = 0.6f;
    // A fixed seed, with the fixed time step in main(), lets repeated runs draw the same drops.
    rain->emitter.set_seed(2019);

    d.eye = w->make_child<Camera3D>("eye");
    d.eye->set_perspective(76, 0.05f, 120);
    d.eye->set_position({-1.2f, 1.62f, 5});
    d.eye->set_rotation_degrees({-6, -8, 0});
    // A child of the eye, so it moves and turns with that camera. set_2d() leaves it alone, so it
    // goes on lighting the hall from the eye in the overhead pictures too.
    auto* torch = d.eye->make_child<SpotLight3D>("torch");
    torch->set_position({0.12f, -0.08f, -0.12f});
    torch->range = 34;
    torch->angle = 38;
    torch->attenuation = 0.85f;
    torch->color = Color(1.0f, 0.94f, 0.78f, 1);
    torch->energy = 2.0f;

    // The overhead view of the 2D mode: 60° down, 12 up and 4.4 back, 11 m tall.
    d.overhead = w->make_child<Camera3D>("overhead");
    d.overhead->set_orthographic(11, 0.05f, 120);
    // Written as the eye's position plus the offset, so moving the eye means changing this line as
    // well. From 13.62 up at 60 degrees, the centre of view meets the floor about 7.9 ahead, near
    // z 1.5.
    d.overhead->set_position({-1.2f, 1.62f + 12, 5 + 4.4f});
    d.overhead->set_rotation_degrees({-60, 0, 0});

    d.fx = tree.root()->make_child<ScreenEffect>("ModeFX", "dimension", 5);
    d.fx->fx->set("amount", 0.0f);
    d.fx->fx->set("tear", 0.0f);
    d.fx->fx->set("unstable", 0.0f);
    d.fx->fx->set("time", 0.0f);
    return d;
}

// Sets every value in both directions, so it can be called in any order and repeatedly. The 3D
// numbers for ambient (0.55) and fog (0.035) repeat those in build(); change both places together
// or the 3D view will differ from what build() sets up.
void set_2d(Demo& d, bool on) {
    (on ? d.overhead : d.eye)->make_current();
    d.flat_light->set_visible(on);
    d.ceiling->set_visible(!on);
    d.flat_light->energy = on ? 1.7f : 0.0f;
    d.env->ambient_energy = on ? 0.95f * 0.24f : 0.55f;
    d.env->fog_density = on ? 0.012f : 0.035f;
}


}  // namespace

// Exits 0 on success, 1 when a pixel check fails, 2 when the window does not open and 3 when a
// picture cannot be saved. A frame count above 0 returns after the timing, so no pictures are made
// and --check has no effect.
int main(int argc, char** argv) {
    std::string out_dir = ".";
    bool check = false;
    int fps_frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) check = true;
        else if (!std::strcmp(argv[i], "--fps") && i + 1 < argc) fps_frames = std::atoi(argv[++i]);
        else out_dir = argv[i];
    }
    Window window;
    if (!tools::open_window(window, "scene3d_demo")) return 2;
    const glm::ivec2 size = window.drawable_size();

    if (fps_frames > 0) {
        SceneTree tree;
        bench::build_box_level(tree.root()->make_child<Node3D>("level"));
        Renderer3D::settings().render_scale = 0.88f;
        Renderer3D::settings().msaa = 2;
        // Three untimed frames first, so that one-off costs of the first draws stay out of the
        // result.
        for (int i = 0; i < 3; ++i) SceneRenderer::render_frame(tree, size), window.swap();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < fps_frames; ++i) {
            // Events are pumped to keep the window responsive and then dropped. The tree is not
            // stepped here, so the figure covers event handling, drawing and the swap, not scene
            // updates.
            std::vector<InputEvent> in;
            window.pump(in);
            SceneRenderer::render_frame(tree, size);
            window.swap();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("box level 500 boxes + 40 lights at %dx%d (scale 0.88, msaa 2): %.1f fps\n", size.x, size.y,
                    double(fps_frames) / s);
        return 0;
    }

    SceneTree tree;
    Demo d = build(tree);
    Renderer3D::settings().render_scale = 1.0f;
    Renderer3D::settings().msaa = 4;
    Image shots[3];
    const char* names[3] = {"scene3d_3d.png", "scene3d_2d.png", "scene3d_tear.png"};
    for (int shot = 0; shot < 3; ++shot) {
        set_2d(d, shot > 0);
        // Shot 0 is the plain 3D view with amount 0, shot 1 the full 2D view with 1.0, and shot 2
        // a torn state between them with 0.6.
        d.fx->fx->set("amount", shot > 0 ? (shot == 2 ? 0.6f : 1.0f) : 0.0f);
        d.fx->fx->set("tear", shot == 2 ? 0.9f : 0.0f);
        d.fx->fx->set("unstable", shot == 2 ? 0.4f : 0.0f);
        // Each shot draws four frames after the switch and keeps the last. The tree is not reset
        // between shots, so they are captured after 4, 8 and 12 steps in all.
        for (int f = 0; f < 4; ++f) {
            std::vector<InputEvent> in;
            window.pump(in);
            tree.step(1.0 / 60.0);
            d.fx->fx->set("time", float(tree.time()));
            SceneRenderer::render_frame(tree, size);
            // Captured before the swap, because the back buffer's contents are undefined
            // afterwards.
            if (f == 3) shots[shot] = GLDevice::capture_frame(size.x, size.y);
            window.swap();
        }
        const std::string path = out_dir + "/" + names[shot];
        if (!shots[shot].save_png(path)) return 3;
        log_info("[scene3d_demo] saved %s (%d draws, %d instances, %d lights)", path,
                 Renderer3D::get().stats().draw_calls, Renderer3D::get().stats().instances,
                 Renderer3D::get().stats().lights);
    }
    if (!check) return 0;
    // The checks compare the 3D and the full 2D picture; the torn one is saved but not measured.
    const Image& a = shots[0];
    const Image& b = shots[1];
    const int W = a.width(), H = a.height();
    // The local array is also called shots, yet shots::average still finds the namespace, since
    // name lookup before :: ignores variables.
    const Color whole3 = shots::average(a, 0, 0, W, H);
    const Color near_floor = shots::average(a, W / 2 - 40, H - 60, 80, 40);
    const Color far_end = shots::average(a, W / 2 - 10, H / 2 - 40, 20, 20);
    // Averages the whole upper half of the picture, not just the area of the sign.
    const Color sign = shots::average(a, 0, 0, W, H / 2);
    const Color whole2 = shots::average(b, 0, 0, W, H);
    shots::Checks c;
    c.at_least(shots::luma(whole3), 0.04, "3D view is not black");
    c.below(shots::luma(whole3), 0.6, "3D view is not washed out");
    c.that(shots::luma(near_floor) > shots::luma(far_end), "lamp-lit floor near the camera is brighter than the fogged far end",
           shots::luma(near_floor) - shots::luma(far_end));
    c.at_least(shots::luma(sign), 0.02, "the picture has light and dark");
    // The 0.1 margin demands a clear difference: a 3D luma of 0.25 needs a 2D luma above 0.35.
    c.that(shots::luma(whole2) > shots::luma(whole3) + 0.1f, "2D view reads as paper: brighter than the 3D view",
           shots::luma(whole2) - shots::luma(whole3));
    c.that(whole2.r >= whole2.b, "2D view has a warm paper tone", whole2.r - whole2.b);
    // Any number of failures becomes 1, which keeps a failed check distinct from exit codes 2 and
    // 3.
    return c.failures() ? 1 : 0;
}
