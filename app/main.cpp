// 砂潮边境: open the window (unless the run is headless), start the services
// and the main scene, then run the loop.
#include <algorithm>

#include "app/Boot.h"
#include "app/ScreenPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/ui/Gui.h"
#include "scenes/GameScenes.h"
#include "scenes/Main.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/state/GameState.h"

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    eng::AppOptions options = eng::AppOptions::from_args(eng::OS::args());
    options.title = "砂潮边境";
    if (eng::OS::get_env("SANDTIDE_HEADLESS") == "1") options.headless = true;
    // A developer run keeps to a user folder of its own.
    const std::string dev_dir = DevHarness::use_dev_user_folder(eng::OS::user_args());
    // One copy at a time plays in the user folder.
    if (!Boot::claim_user_folder(!options.headless)) return 1;
    eng::App app(options);
    // A developer run may open a registered scene in place of the title.
    const std::string asked = eng::OS::user_arg_value("--scene");
    register_game_scenes();
    if (DevHarness::has_developer_option(eng::OS::user_args())) register_developer_scenes();
    // --endless=<map> opens the arena in its endless mode on that map (school,
    // hl_frenzy, industrial_yard) without the title's picker.
    const std::string endless = eng::OS::user_arg_value("--endless");
    const std::vector<std::string>& maps = GameState::MAP_IDS;
    if (!endless.empty() && std::find(maps.begin(), maps.end(), endless) == maps.end()) {
        eng::log_error("[Main] --endless=%s names no map of the endless mode (%s)", endless,
                       eng::text::join(maps, ", "));
        return DevHarness::BAD_OPTION;
    }
    const std::string scene = DevHarness::registered_scene(asked.empty() && !endless.empty() ? "scenes/Finale"
                                                                                             : asked);
    if (!asked.empty() && scene.empty()) {
        eng::log_error("[Main] --scene=%s names no scene of the game", asked);
        return DevHarness::BAD_OPTION;
    }
    if (!dev_dir.empty()) eng::log_info("[Main] developer run in %s", dev_dir);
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
    if (!endless.empty())
        if (GameState* gs = GameState::get()) {
            gs->free_mode = true;
            gs->selected_map = endless;
        }
    // --ending=<id> goes with it in the payload (the ending screen's picture).
    ScenePayload payload;
    if (const std::string ending = eng::OS::user_arg_value("--ending"); !ending.empty()) payload.set("ending", ending);
    // --loading-screen opens it the way a player's change does, behind the
    // loading screen (the frame benchmarks measure what follows it).
    const bool via_loading = eng::OS::has_user_arg("--loading-screen");
    if (!scene.empty() && main_scene) main_scene->go_to(scene, !via_loading, payload);
    eng::log_info("[Main] services: %s", eng::text::join(Boot::service_names(tree), " "));
    const int code = app.run(tree);
    // Read from outside: how the current scene ran, from its first frame on.
    eng::log_info("[Main] %s", app.frame_summary());
    if (eng::OS::has_user_arg("--frame-split")) eng::log_info("[Main] split %s", app.frame_split());
    return code;
}
