#include "app/Boot.h"

#include <memory>

#include "app/ScreenPlatform.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "scenes/GameScenes.h"
#include "scenes/Main.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/online/Net.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/story/StoryDirector.h"

namespace {
template <class T>
void ensure(eng::Node* root) {
    if (!T::get()) root->add_child(std::make_unique<T>());
}
}  // namespace

Main* Boot::start(eng::SceneTree& tree, bool open_title) {
    register_game_scenes();
    // Props, figures and weapons load their model files from here on.
    Build::use_model_files();
    eng::Node* root = tree.root();
    // Each service reads the ones before it while it starts.
    ensure<GameState>(root);
    ensure<StoryDirector>(root);
    ensure<AudioDirector>(root);
    ensure<Quality>(root);
    ensure<HUD>(root);
    ensure<ModeFX>(root);
    ensure<TapTap>(root);
    ensure<Net>(root);
    ensure<DevHarness>(root);
    if (Main* m = Main::get()) return m;
    auto main = std::make_unique<Main>();
    main->open_title_at_start = open_title;
    return root->add_child(std::move(main));
}

void Boot::prefetch_title() {
    register_game_scenes();
    if (const SceneRegistry::Entry* title = SceneRegistry::find(Main::TITLE_SCENE))
        for (const std::string& f : title->files)
            if (eng::Image::is_picture_path(f)) eng::Image::prefetch(eng::res_path(f));
}

std::vector<std::string> Boot::service_names(const eng::SceneTree& tree) {
    std::vector<std::string> out;
    for (const eng::NodePtr& c : tree.root()->children()) out.push_back(c->name());
    return out;
}

bool Boot::claim_user_folder(bool windowed) {
    switch (eng::UserDir::lock()) {
        case eng::UserDir::Lock::Busy:
            eng::log_warn("[Boot] another copy of the game is using %s; this one exits without touching it",
                          eng::UserDir::root());
            // The same words on the screen and in the log. The system's message box
            // draws Chinese as boxes on some desktops; our own window draws it right.
            eng::log_warn("[Boot] %s", SECOND_COPY_TEXT);
            if (windowed) ScreenPlatform::show_notice("砂潮边境", SECOND_COPY_TEXT, SECOND_COPY_SECONDS);
            return false;
        case eng::UserDir::Lock::Unavailable:
            // A folder that cannot be locked (a network share) is still played in.
            eng::log_warn("[Boot] cannot lock %s; a second copy of the game would not be noticed",
                          eng::UserDir::root());
            break;
        case eng::UserDir::Lock::Held: break;
    }
    const int stale = eng::files::remove_stale_temps(eng::UserDir::root());
    if (stale > 0) eng::log_info("[Boot] removed %d unfinished writes left by an earlier run", stale);
    return true;
}
