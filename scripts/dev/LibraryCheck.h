#pragma once
// The harness's library check (--fixcheck under "--shots"): the reading
// floor's walk grid, the books, the building's doors, the floor below, the
// lantern monster freeing itself, the alcove's door and whether the player
// stands everywhere the story sends them; then the item bar of the story and
// of the endless mode, and the deep sea's buttons. It prints its findings,
// and ends the program failed when one is not what the game promises, not
// reached when the library is not in the game.
#include <string>
#include <vector>

#include "engine/core/Task.h"

class DevHarness;
class LibraryAccess;
class WorldBase;

class LibraryCheck {
public:
    LibraryCheck() = delete;

    static constexpr const char* LIBRARY = "scenes/Library";
    static constexpr const char* DEEP_SEA = "scenes/DeepSea";
    static constexpr int ALCOVE_WAIT = 900;  // frames the library may take to lay itself out
    inline static const char* const BOOK_IDS[] = {"shujian", "shuchong", "shuye", "shushushu"};
    // The hinge's turn once the alcove's door has swung open.
    static constexpr float DOOR_OPEN_TURN = -1.35f;
    // Entries the item bar shows only in the story.
    inline static const char* const STORY_ITEMS[] = {"roomcard", "roomcard_real", "map", "rules"};

    static eng::Task<> run(DevHarness& h);

    // Whether the story bar holds every story entry and the endless bar none.
    static bool item_bars_right(const std::vector<std::string>& story, const std::vector<std::string>& endless);

private:
    // The library's own checks; false when one failed.
    static eng::Task<bool> library(WorldBase* level, LibraryAccess* lib);
    static eng::Task<bool> item_bar();
    static eng::Task<bool> deep_sea(DevHarness& h);
};
