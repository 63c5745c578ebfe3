// 砂潮边境: start the services and the main scene, then run the loop.
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "scenes/Boot.h"

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    eng::AppOptions options = eng::AppOptions::from_args(eng::OS::args());
    options.title = "砂潮边境";
    // No window yet: every run is headless until the window lands.
    options.headless = true;
    eng::App app(options);
    eng::SceneTree tree;
    Boot::start(tree);
    eng::log_info("[Main] services: %s", eng::text::join(Boot::service_names(tree), " "));
    return app.run(tree);
}
