#pragma once
// Start-up of a run: the global services under the root, in their fixed
// order, then the main scene's root. Shared by the game, the benchmarks and
// the tests that need the whole set.
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"

class Main;

class Boot {
public:
    // Creates every service that is not there yet, then Main (which opens
    // the title at once unless `open_title` is false).
    static Main* start(eng::SceneTree& tree, bool open_title = true);
    // Before the window opens: the pictures of the title (its backdrop)
    // start decoding on threads of their own, so the first frame finds them
    // ready instead of decoding them itself.
    static void prefetch_title();
    // Names of the services under the root, in tree order.
    static std::vector<std::string> service_names(const eng::SceneTree& tree);

    // Takes the user folder for this run before anything reads or writes
    // it, then clears what a crashed write left there. False when another
    // copy of the game holds it: that is said plainly (in a small window of
    // our own for a few seconds when `windowed`, in the log always) and the
    // caller exits without touching a file.
    static bool claim_user_folder(bool windowed);
    static constexpr double SECOND_COPY_SECONDS = 6.0;
    static constexpr const char* SECOND_COPY_TEXT = "砂潮边境已经在运行。请回到已打开的游戏窗口，这一份不会启动，以免两边的存档互相覆盖。";
};
