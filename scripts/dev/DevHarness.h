#pragma once
// The developer harness: a service present in every run that does nothing
// unless a developer option stands on the command line. Such an option
// starts exactly one run (a probe, an automatic play-through, a check, or a
// screenshot run under "--shots"), which reports through tagged lines on the
// standard output and ends the program itself: 0 when every check held, 1
// when one failed, 3 when the run could not reach a scene that is not in
// the game yet. Developer runs keep to a user folder of their own, so no
// run writes the player's save, profile, endings, layout or cloud copy.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"

class DevSceneHost;

class DevHarness : public eng::Node, public eng::Service<DevHarness> {
public:
    // How a run ends.
    static constexpr int PASSED = 0;
    static constexpr int FAILED = 1;
    static constexpr int BAD_OPTION = 2;
    static constexpr int NOT_REACHED = 3;
    static constexpr double WATCHDOG_SECONDS = 260.0;
    // Seconds each stop of the tour runs before its screenshot.
    static constexpr double TOUR_SETTLE = 1.0;

    // Runs started on their own, in the order the dispatch checks them.
    inline static const std::vector<std::string> PROBES = {
        "--artslots", "--saveprobe", "--hallprobe", "--netprobe", "--netsmoke",
        "--story-run", "--play-run", "--ww-play", "--wh-check", "--sp-check", "--layout-check"};
    // Runs of the screenshot mode (with "--shots"), in the order `_run` checks them.
    inline static const std::vector<std::string> SHOT_RUNS = {
        "--anims", "--qv55", "--menu", "--whquick", "--carryquick", "--drops",
        "--hsz", "--fixcheck", "--reach", "--climb", "--ladder", "--reach-all"};

    DevHarness();
    ~DevHarness() override;

    void ready() override;

    // --- before the game starts --------------------------------------------------------
    // Whether the arguments ask for a developer run (a probe, a check, a
    // screenshot run or a single developer shot).
    static bool is_dev_run(const std::vector<std::string>& user_args);
    // Whether any developer option stands on the command line: a developer
    // run, or a scene or arena opened in place of the title. Only then are
    // the developer scenes and the title's developer keys there.
    static bool has_developer_option(const std::vector<std::string>& user_args);
    // The run the arguments start ("" for none): the first probe present,
    // else "--shots" with the first of its runs present ("--shots" alone for
    // the tour).
    static std::string chosen_run(const std::vector<std::string>& user_args);
    // A developer run plays in a folder of its own: "--user-dir=" when given,
    // else $SANDTIDE_USER_DIR when set, else the player's folder's name with
    // "-dev" beside it (~/.local/share/sandtide-dev). Sets $SANDTIDE_USER_DIR
    // to it and returns it ("" for a normal run); the player's folder is
    // never created or touched.
    static constexpr const char* DEV_FOLDER_SUFFIX = "-dev";
    static std::string use_dev_user_folder(const std::vector<std::string>& user_args);
    // An absolute, normalised form of a folder or file path from an option
    // or the environment ("" stays "").
    static std::string normal_path(const std::string& path);
    // A scene path from "--scene=" in the registry's form ("scenes/Prologue"),
    // or "" when it names no registered scene.
    static std::string registered_scene(const std::string& given);

    // --- shared by the runs ------------------------------------------------------------------
    const std::string& shot_dir() const { return _shot_dir; }
    bool enabled = false;
    // Writes one screenshot named `name` into the shot folder once the
    // frame has been drawn; true when written, and true at once without a
    // display (nothing is written then).
    eng::Task<bool> shot(std::string name);
    // Ends the program with `code` after a last "[HARNESS]" line; the first
    // call decides, later ones (the watchdog's, a second verdict) are ignored.
    void finish(int code);
    bool is_finished() const { return _finished; }
    // The main scene's root, and the scene that runs now.
    DevSceneHost* host() const;
    eng::Node* current_scene() const;
    // Opens `path` at once (with `payload`) and waits until it runs (or `frames` frames pass).
    eng::Task<eng::Node*> open_scene(std::string path, int frames = 600, eng::Dict payload = eng::Dict());
    // Whether the scene is in the game yet; reports it with `tag` when not.
    bool reachable(const std::string& path, const std::string& tag);

    // The title's layout: the hero's shape, the chat box, what the menu
    // stage draws on the screen; prints its lines, true when it all holds.
    // `who` names the character shown.
    eng::Task<bool> _title_layout_check(eng::Node* title, std::string who = "");

    // A shot that failed to write is a failed run.
    int failed_shots = 0;

private:
    eng::Task<> _start(std::string run);
    eng::Task<> _watchdog();
    eng::Task<> _run(std::string run);
    eng::Task<> _tour();
    eng::Task<> _qv55();
    void _plain_check(const std::string& run);

    std::string _shot_dir;
    bool _finished = false;
};
