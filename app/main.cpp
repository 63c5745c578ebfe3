// 砂潮边境: open the window (unless the run is headless), start the services
// and the main scene, then run the loop.
#include "app/Boot.h"
#include "app/ScreenPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/ui/Gui.h"
#include "scenes/Main.h"
#include "scripts/state/GameState.h"

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    eng::AppOptions options = eng::AppOptions::from_args(eng::OS::args());
    options.title = "砂潮边境";
    if (eng::OS::get_env("SANDTIDE_HEADLESS") == "1") options.headless = true;
    eng::App app(options);
    // A developer run may open a registered scene in place of the title.
    const std::string scene = eng::OS::user_arg_value("--scene");
    // The title's backdrop decodes while the window opens.
    if (!options.headless && scene.empty()) Boot::prefetch_title();
    // Without a display (or GL 3.3) the run goes on headless.
    if (!options.headless)
        if (std::unique_ptr<ScreenPlatform> screen = ScreenPlatform::open(options)) app.set_platform(std::move(screen));
    eng::SceneTree tree;
    // Routes pointer and key events to the interface controls and draws their layers.
    eng::Gui gui(tree);
    if (eng::App::get()->platform()) {
        ScreenPlatform* screen = static_cast<ScreenPlatform*>(eng::App::get()->platform());
        gui.text_input_requested.connect([screen](const bool& on, const eng::Rect2& r) { screen->text_input(on, r); });
        // The 3D view of the current scene and the screen effects over it (the
        // 2D view's dimension pass); the canvas layers are drawn on top.
        screen->draw_3d = [](eng::SceneTree& t, glm::ivec2 drawable) { eng::SceneRenderer::render_frame(t, drawable); };
    }
    Main* main_scene = Boot::start(tree, scene.empty());
    // --endless=<map> opens the arena in its endless mode on that map (school,
    // hl_frenzy, industrial_yard) without the title's picker.
    const std::string endless = eng::OS::user_arg_value("--endless");
    if (!endless.empty())
        if (GameState* gs = GameState::get()) {
            gs->free_mode = true;
            gs->selected_map = endless;
        }
    if (!scene.empty() && main_scene) main_scene->go_to(scene, true);
    eng::log_info("[Main] services: %s", eng::text::join(Boot::service_names(tree), " "));
    return app.run(tree);
}
