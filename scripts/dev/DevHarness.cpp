/*
 * Picks one developer run from the command line, starts it and turns its verdict into the exit
 * code. The static functions need no instance, so the arguments can be judged and the user folder
 * switched before this node exists. Control then goes from ready to _start and, for screenshot
 * runs, on to _run, which hands over to the class that holds the run. Runs come back here for
 * open_scene, shot and reachable, and share the shot folder, the count of failed shots and the
 * finished flag. A run ends the program only through finish; screenshot runs also have a watchdog
 * that calls it for them.
 */
#include "scripts/dev/DevHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "engine/render/FrameCapture.h"
#include "scripts/dev/AnimProbe.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevProbes.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/NetProbes.h"
#include "scripts/dev/DevSceneHost.h"
#include "scripts/dev/MenuRuns.h"
#include "scripts/dev/LayoutRun.h"
#include "scripts/dev/LibraryCheck.h"
#include "scripts/dev/PhysicsRuns.h"
#include "scripts/dev/PlayRun.h"
#include "scripts/dev/ReachCheck.h"
#include "scripts/dev/StoryRun.h"
#include "scripts/dev/WerewolfPlay.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

namespace {

// Matches a whole argument, so "--shots=1" does not count as "--shots".
bool has(const std::vector<std::string>& args, const std::string& a) {
    return std::find(args.begin(), args.end(), a) != args.end();
}

// The first argument that starts with the name and "=" wins: "--shot=hall" gives "hall" for
// "--shot", while "--shots" does not match. An option given without a value ("--shot=") looks the
// same as one left out.
std::string value_of(const std::vector<std::string>& args, const std::string& name) {
    const std::string prefix = name + "=";
    for (const std::string& a : args)
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    return std::string();
}

}  // namespace

DevHarness::DevHarness() : eng::Node("DevHarness") {}
DevHarness::~DevHarness() = default;

// --- before the game starts ------------------------------------------------------------------

bool DevHarness::is_dev_run(const std::vector<std::string>& user_args) {
    // Names from SHOT_RUNS are not looked at here: "--menu" without "--shots" is no developer run,
    // and chosen_run returns "" for it too.
    for (const std::string& p : PROBES)
        if (has(user_args, p)) return true;
    // A single staged shot is a developer's picture, never the player's run.
    return has(user_args, "--shots") || !value_of(user_args, "--shot").empty();
}

bool DevHarness::has_developer_option(const std::vector<std::string>& user_args) {
    return is_dev_run(user_args) || !value_of(user_args, "--scene").empty() ||
           !value_of(user_args, "--endless").empty();
}

std::string DevHarness::chosen_run(const std::vector<std::string>& user_args) {
    // The order of the list decides, not the order typed: "--sp-check --artslots" starts
    // "--artslots". A lone "--shot=name" gives "", so ready puts the harness to sleep although
    // is_dev_run is true.
    for (const std::string& p : PROBES)
        if (has(user_args, p)) return p;
    if (!has(user_args, "--shots")) return std::string();
    for (const std::string& r : SHOT_RUNS)
        if (has(user_args, r)) return r;
    return "--shots";
}

std::string DevHarness::normal_path(const std::string& path) {
    // Empty means "not given" to use_dev_user_folder, so it must not turn into the working folder.
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec) p = std::filesystem::path(path);
    // Works on the text alone: "/a/b/../c/" becomes "/a/c", and links are not followed. The
    // trailing slash has to go because use_dev_user_folder appends its suffix directly; "/x/game/"
    // would otherwise become "/x/game/-dev", a folder inside the player's own. The size test keeps
    // "/" itself whole.
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string DevHarness::registered_scene(const std::string& given) {
    // Scene names are relative, so an absolute path is refused before any clean-up.
    if (given.empty() || given[0] == '/') return std::string();
    const std::string norm = std::filesystem::path(given).lexically_normal().string();
    std::string out = norm;
    while (!out.empty() && out.back() == '/') out.pop_back();
    // Normalising has already resolved inner steps: "./scenes/Title/" ends as "scenes/Title", and
    // "scenes/../../x" as "../x", which is refused here. A name that merely contains two dots in a
    // row is refused as well.
    if (out.empty() || out.find("..") != std::string::npos) return std::string();
    return SceneRegistry::find(out) ? out : std::string();
}

std::string DevHarness::use_dev_user_folder(const std::vector<std::string>& user_args) {
    // A normal run leaves the environment as it was. So does "--scene=" on its own, which
    // is_dev_run does not count.
    if (!is_dev_run(user_args)) return std::string();
    std::string dir = normal_path(value_of(user_args, "--user-dir"));
    if (dir.empty()) {
        const std::string set = eng::OS::get_env("SANDTIDE_USER_DIR");
        // Without a folder named for it, a run plays beside the player's
        // folder, never in it: nothing of the player's is created or written.
        dir = !set.empty() ? normal_path(set) : normal_path(eng::UserDir::root_path()) + DEV_FOLDER_SUFFIX;
    }
    ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
    eng::files::make_dirs(dir);
    return dir;
}

// --- the dispatch ----------------------------------------------------------------------------

void DevHarness::ready() {
    const std::vector<std::string>& args = eng::OS::user_args();
    // True only with "--shots"; a probe leaves it false although it is a developer run.
    enabled = has(args, "--shots");
    const std::string run = chosen_run(args);
    if (run.empty()) {
        set_process(false);
        set_physics_process(false);
        return;
    }
    // Runs keep going while the game is paused.
    set_process_mode(eng::ProcessMode::Always);
    const bool probe = std::find(PROBES.begin(), PROBES.end(), run) != PROBES.end();
    // The layout check keeps its own time limit, and in a window it pictures
    // the moments it faults.
    if (!probe || run == "--layout-check") {
        const std::string env = eng::OS::get_env("QV_SHOT_DIR");
        _shot_dir = normal_path(!env.empty() ? env : eng::UserDir::path("shots"));
        // Without a folder no picture could be written, so the run ends before it starts.
        if (!eng::files::make_dirs(_shot_dir)) {
            DevReport::say("[HARNESS] 截图目录建不了：%s", _shot_dir);
            finish(FAILED);
            return;
        }
        // Not awaited, so it counts down beside the run. The probes, "--layout-check" included,
        // get none and must reach finish by themselves.
        if (!probe) _watchdog();
    }
    _start(run);
}

// The name is taken by value because ready returns, and its local string dies, while this
// coroutine is still waiting. The other coroutines here take their strings by value for the same
// reason.
eng::Task<> DevHarness::_start(std::string run) {
    // At the end of the first frame: the main scene has opened the title by then.
    co_await eng::next_frame();
    if (run == "--artslots") co_await DevProbes::art_slots(*this);
    else if (run == "--saveprobe") co_await DevProbes::save_probe(*this);
    else if (run == "--hallprobe") co_await DevProbes::hall_probe(*this);
    else if (run == "--netprobe") co_await NetProbes::net_probe(*this);
    else if (run == "--netsmoke") co_await NetProbes::net_smoke(*this);
    else if (run == "--story-run") {
        // This run and the next two are nodes: they live on as children of the harness after this
        // coroutine has ended, and the verdict is theirs to give.
        add_child(std::make_unique<StoryRun>(eng::OS::user_arg_value("--from", "prologue")));
    } else if (run == "--play-run") {
        add_child(std::make_unique<PlayRun>(eng::OS::user_arg_value("--from", "prologue")));
    } else if (run == "--ww-play") {
        add_child(std::make_unique<WerewolfPlay>(eng::OS::has_user_arg("--blind"), eng::OS::user_arg_value("--seats"),
                                                 eng::OS::user_arg_value("--role")));
    } else if (run == "--wh-check") {
        // This check runs straight through and only returns a bool, so the exit code is chosen
        // here.
        finish(DevChecks::wh_check() ? PASSED : FAILED);
    } else if (run == "--sp-check") {
        co_await DevChecks::sp_check(*this);
    } else if (run == "--layout-check") {
        co_await LayoutRun::run(*this);
    } else {
        co_await _run(run);
    }
}

eng::Task<> DevHarness::_watchdog() {
    co_await eng::wait_always(WATCHDOG_SECONDS);
    // Looked up only after the wait, so the line names the scene the run got stuck in. If the run
    // has already ended, the finish below does nothing.
    eng::Node* scene = current_scene();
    DevReport::say("[HARNESS] watchdog timeout; scene=%s", scene ? scene->name() : std::string("?"));
    finish(FAILED);
}

eng::Task<> DevHarness::_run(std::string run) {
    co_await eng::wait_always(1.2);
    if (run == "--qv55") co_await _qv55();
    else if (run == "--shots") co_await _tour();
    else if (run == "--anims") co_await AnimProbe::run(*this);
    else if (run == "--menu") co_await MenuRuns::menu(*this);
    else if (run == "--whquick") co_await MenuRuns::whquick(*this);
    else if (run == "--carryquick") co_await MenuRuns::carryquick(*this);
    else if (run == "--drops") co_await PhysicsRuns::drops(*this);
    else if (run == "--hsz") co_await PhysicsRuns::hit_zones(*this);
    else if (run == "--fixcheck") co_await LibraryCheck::run(*this);
    else if (run == "--reach") co_await PhysicsRuns::reach(*this);
    else if (run == "--climb") co_await PhysicsRuns::climb(*this);
    else if (run == "--ladder") co_await PhysicsRuns::ladders(*this);
    else if (run == "--reach-all") co_await ReachCheck::run(*this);
    else _plain_check(run);
}

eng::Task<> DevHarness::_qv55() {
    eng::Node* title = co_await open_scene("scenes/Title");
    co_await eng::wait_always(1.0);
    // The pointer is only compared with null, never followed, so it does not matter whether the
    // scene still exists after the wait.
    if (!title) {
        DevReport::say("[QV55] Title 没打开");
        finish(FAILED);
        co_return;
    }
    DevReport::say("[QV55] Title 就绪");
    finish(PASSED);
}

// The plain tour: the title, then every chapter of the story that is in the
// game, a screenshot of each once it has settled.
eng::Task<> DevHarness::_tour() {
    GameState* gs = GameState::get();
    if (gs) {
        // Done once, before the first stop, not again for each chapter. The login flag is set
        // after the reset so that the reset cannot undo it.
        gs->reset_new_game();
        gs->login_done = true;
    }
    std::vector<std::string> stops = {"scenes/Title"};
    // A chapter is shown by its first scene only; one that lists no scenes is left out and is not
    // counted as missing.
    for (const ChapterInfo& c : StoryDirector::CHAPTERS)
        if (!c.scenes.empty()) stops.push_back(c.scenes.front());
    int shown = 0, missing = 0;
    for (const std::string& path : stops) {
        if (!SceneRegistry::find(path)) {
            DevReport::say("[TOUR] %s 还不在游戏里", path);
            // An unregistered scene is counted but does not fail the tour: 6 shown and 2 missing
            // still pass. A registered scene that will not open does fail it.
            ++missing;
            continue;
        }
        eng::Node* scene = co_await open_scene(path);
        if (!scene) {
            DevReport::say("[TOUR] %s 打开失败", path);
            finish(FAILED);
            co_return;
        }
        // Long enough for the fade from black and the first lines to settle.
        co_await eng::wait_always(TOUR_SETTLE);
        // "scenes/DormHall" gives the picture "tour_dormhall".
        std::string name = path.substr(path.rfind('/') + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (!co_await shot("tour_" + name)) {
            finish(FAILED);
            co_return;
        }
        ++shown;
    }
    DevReport::say("[TOUR] 拍了 %d 处，%d 处还不在游戏里", shown, missing);
    finish(PASSED);
}

// Takes a run name that has no branch in _run. Both ways out end with NOT_REACHED: reachable does
// it when the scene is not registered, the last line when it is.
void DevHarness::_plain_check(const std::string& run) {
    // These runs stand in the endless arena or the library.
    const std::string scene = run == "--fixcheck" ? "scenes/Library" : "scenes/Finale";
    // Drops the two dashes, so "--fixcheck" reports under the tag FIXCHECK.
    std::string tag = run.substr(2);
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    if (!reachable(scene, tag)) return;
    DevReport::say("[%s] 这一项还没有做", tag);
    finish(NOT_REACHED);
}

// --- shared by the runs ----------------------------------------------------------------------

DevSceneHost* DevHarness::host() const {
    // Searches only the direct children of the root and takes the first match; null as long as the
    // harness is outside the tree.
    if (!tree()) return nullptr;
    for (const eng::NodePtr& c : tree()->root()->children())
        if (auto* h = dynamic_cast<DevSceneHost*>(c.get())) return h;
    return nullptr;
}

eng::Node* DevHarness::current_scene() const {
    DevSceneHost* h = host();
    return h ? h->dev_current_scene() : nullptr;
}

// A false result has already ended the run, so callers must return at once and not call finish
// with a code of their own.
bool DevHarness::reachable(const std::string& path, const std::string& tag) {
    if (SceneRegistry::find(path)) return true;
    DevReport::say("[%s] 没进到场景：%s 还不在游戏里", tag, path);
    finish(NOT_REACHED);
    return false;
}

eng::Task<eng::Node*> DevHarness::open_scene(std::string path, int frames, eng::Dict payload) {
    DevSceneHost* h = host();
    // Null stands for no host, an unregistered path or a timeout alike. Nothing is reported here;
    // the caller decides whether that fails the run.
    if (!h || !SceneRegistry::find(path)) co_return nullptr;
    if (payload.empty()) h->dev_open_scene(path);
    else h->dev_open_scene_with(path, std::move(payload));
    for (int i = 0; i < frames; ++i) {
        eng::Node* now = h->dev_current_scene();
        // After the request the old scene may still be the current one, so the new scene must
        // exist, be ready and match the path in GameState. The test comes before the wait, so a
        // scene that is there at once costs no frame. The default 600 frames are about 10 seconds
        // at 60 frames a second.
        if (now && now->is_ready() && GameState::get() && GameState::get()->current_scene_path == path) co_return now;
        co_await eng::next_frame();
    }
    co_return nullptr;
}

eng::Task<bool> DevHarness::shot(std::string name) {
    eng::App* app = eng::App::get();
    if (!app || app->headless()) co_return true;
    // The image and the flag are shared with the callback, which keeps them alive even if this
    // coroutine is gone when the frame arrives.
    auto image = std::make_shared<eng::Image>();
    auto served = std::make_shared<bool>(false);
    eng::FrameCapture::request([image, served](const eng::Image& img) {
        *image = img;
        *served = true;
    });
    while (!*served) co_await eng::next_frame();
    const std::string path = eng::format("%s/%s.png", _shot_dir, name);
    if (image->empty() || !image->save_png(path)) {
        DevReport::say("[SHOT] 写不进去：%s", path);
        // Counted as well as returned, so a run that ignores the result still cannot pass: finish
        // turns its PASSED into FAILED.
        ++failed_shots;
        co_return false;
    }
    DevReport::say("[SHOT] %s", path);
    co_return true;
}

void DevHarness::finish(int code) {
    // finish returns to its caller and the code after it goes on running, so a second verdict can
    // arrive; only the first is printed and used.
    if (_finished) return;
    _finished = true;
    // Only a pass is lowered; NOT_REACHED keeps its own code even when shots failed.
    if (code == PASSED && failed_shots > 0) code = FAILED;
    DevReport::say("[HARNESS] 结束：%s", code == PASSED ? "通过" : code == NOT_REACHED ? "没走到" : "失败");
    if (tree()) tree()->quit(code);
}
