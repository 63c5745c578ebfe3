// Opens one scene of the game on its own (no title, no loading screen, no
// transition), lets it run and saves a picture of the window:
//   shot --scene=<alias or scene path> [--out=/tmp/shot.png] [--wait=2.5] [--user-dir=…]
// Aliases: highway, decision, playground, gate, ending and ending_<id> (the
// ending screen showing that ending). Only scenes of the scene table open.
// The run keeps to a developer user folder (the ending screen records the
// ending and rewrites the save). Prints "[SHOT] <path> <w>x<h>"; exits 1 when
// the scene is unknown, the window cannot open or the picture is not written.
#include <memory>

#include "app/Boot.h"
#include "app/ScreenPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene3d/SceneRenderer.h"
#include "engine/ui/Gui.h"
#include "scenes/GameScenes.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/state/GameState.h"
#include "tools/shot/ShotOptions.h"

namespace {

// Holds the run: waits, asks for the next drawn frame and ends the program.
class ShotRun : public eng::Node {
public:
    explicit ShotRun(ShotOptions o) : eng::Node("ShotRun"), _o(std::move(o)) {}
    void ready() override {
        set_process_mode(eng::ProcessMode::Always);
        _run();
    }

private:
    eng::Task<> _run() {
        co_await eng::wait_always(_o.wait);
        auto image = std::make_shared<eng::Image>();
        auto served = std::make_shared<bool>(false);
        eng::FrameCapture::request([image, served](const eng::Image& img) {
            *image = img;
            *served = true;
        });
        while (!*served) co_await eng::next_frame();
        const std::string dir = _o.out.substr(0, _o.out.find_last_of('/'));
        if (image->empty() || !eng::files::make_dirs(dir.empty() ? "/" : dir) || !image->save_png(_o.out)) {
            DevReport::say("[SHOT] 写不进去：%s", _o.out);
            tree()->quit(1);
            co_return;
        }
        DevReport::say("[SHOT] %s %dx%d", _o.out, image->width(), image->height());
        tree()->quit(0);
    }
    ShotOptions _o;
};

}  // namespace

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    const ShotOptions opts = ShotOptions::parse(eng::OS::user_args());
    register_game_scenes();
    register_developer_scenes();
    const std::string path = opts.scene_path();
    if (path.empty()) {
        std::fprintf(stderr, "找不到场景：%s\n", opts.scene_arg.c_str());
        return 1;
    }
    // Every run of this tool is a developer run: the harness's own user folder.
    std::vector<std::string> as_dev = eng::OS::user_args();
    as_dev.push_back("--shots");
    const std::string dev_dir = DevHarness::use_dev_user_folder(as_dev);
    if (!Boot::claim_user_folder(false)) return 1;
    eng::AppOptions options = eng::AppOptions::from_args(eng::OS::args());
    options.title = "砂潮边境 · shot";
    options.headless = false;
    eng::App app(options);
    std::unique_ptr<ScreenPlatform> screen = ScreenPlatform::open(options);
    if (!screen) {
        std::fprintf(stderr, "[SHOT] 没有窗口可截：需要显示和 GL 3.3\n");
        return 1;
    }
    ScreenPlatform* platform = screen.get();
    app.set_platform(std::move(screen));
    eng::SceneTree tree;
    eng::Gui gui(tree);
    gui.text_input_requested.connect([platform](const bool& on, const eng::Rect2& r) { platform->text_input(on, r); });
    platform->draw_3d = [](eng::SceneTree& t, glm::ivec2 drawable) { eng::SceneRenderer::render_frame(t, drawable); };
    Boot::start(tree, false);
    eng::log_info("[SHOT] %s in %s", path, dev_dir);
    // The ending screen reads its ending from the payload when it starts.
    if (const std::string ending = opts.ending(); !ending.empty())
        if (GameState* gs = GameState::get()) gs->scene_payload.set("ending", ending);
    std::unique_ptr<eng::Node> scene = SceneRegistry::find(path)->make();
    tree.root()->add_child(std::move(scene));
    tree.root()->add_child(std::make_unique<ShotRun>(opts));
    return app.run(tree);
}
