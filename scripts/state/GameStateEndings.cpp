// GameState's reached endings: kept in their own file, never forgotten by a
// save, a cloud copy or a new game.
#include "scripts/state/GameState.h"

#include "engine/io/ConfigFile.h"
#include "scripts/state/SaveReader.h"

void GameState::unlock_ending(const std::string& id) {
    endings.set(id, true);
    save_endings();
    save_game();
}

void GameState::save_endings() {
    eng::ConfigFile cf;
    cf.set_value("meta", "endings", endings);
    _write_file(cf, ENDINGS_FILE);
}

void GameState::load_endings() {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = SaveReader::load(cf, ENDINGS_FILE, "meta", SMALL_FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing) return;
    SaveReader m(cf, "meta");
    const eng::Dict stored = m.record("endings");
    for (const auto& [id, v] : stored)
        if (!v.is_bool()) m.bad("endings");
    _merge_endings(stored);
    SaveReader::report(ENDINGS_FILE, cf, st, m.bad_keys());
}

bool GameState::_merge_endings(const eng::Dict& from) {
    bool added = false;
    for (const auto& [id, v] : from) {
        if (!v.as_bool(false) || !_listed(ENDING_IDS, id)) continue;
        if (!endings.get_bool(id)) added = true;
        endings.set(id, true);
    }
    return added;
}

void GameState::_keep_merged_endings() {
    // A damaged endings.cfg stays as it is until an ending is reached.
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = SaveReader::load(cf, ENDINGS_FILE, "meta", SMALL_FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing || st == eng::ConfigFile::Status::Ok) save_endings();
}
