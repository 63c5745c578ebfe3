// GameState's profile: coins and the daily check-in, the chosen character
// and map, the sound switch, and the player's clearing of the whole run.
#include "scripts/state/GameState.h"

#include <limits>

#include "engine/audio/AudioServer.h"
#include "engine/io/ConfigFile.h"
#include "engine/os/OS.h"
#include "scripts/state/SaveReader.h"

void GameState::set_sound_on(bool on) {
    sound_on = on;
    eng::AudioServer::set_master_mute(!on);
    save_profile();
}

void GameState::clear_progress() {
    clear_save();
    // What memory still holds of the run would be written back by the next
    // save; a fresh run stands in for it, and the title stays the title.
    reset_new_game();
    chapter = "title";
    last_real_chapter.clear();
    last_real_scene.clear();
    endings = eng::Dict();
    save_endings();
    save_cleared_at = eng::OS::datetime_text();
    save_profile();
}

void GameState::load_profile() {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = SaveReader::load(cf, PROFILE_FILE, "profile", SMALL_FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing) {
        save_profile();
        return;
    }
    // A damaged profile keeps its defaults in memory and stays on disk as
    // it is until the player changes something that writes it.
    SaveReader p(cf, "profile");
    coins = p.integer("coins", 120, 0, std::numeric_limits<int>::max());
    last_checkin = p.text("last_checkin", "");
    selected_character = p.text("character", "student_new");
    const std::string map = p.text("map", "school");
    selected_map = _listed(MAP_IDS, map) ? map : "school";
    sound_on = p.flag("sound", true);
    save_cleared_at = p.text("save_cleared_at", "");
    eng::AudioServer::set_master_mute(!sound_on);
    SaveReader::report(PROFILE_FILE, cf, st, p.bad_keys());
}

void GameState::save_profile() {
    eng::ConfigFile cf;
    cf.set_value("profile", "coins", coins);
    cf.set_value("profile", "last_checkin", last_checkin);
    cf.set_value("profile", "character", selected_character);
    cf.set_value("profile", "map", selected_map);
    cf.set_value("profile", "sound", sound_on);
    if (!save_cleared_at.empty()) cf.set_value("profile", "save_cleared_at", save_cleared_at);
    _write_file(cf, PROFILE_FILE);
}

bool GameState::has_checked_in_today() const { return last_checkin == eng::OS::date_text(); }

bool GameState::can_check_in() const {
    // Dates are "YYYY-MM-DD", which sort as they read; a stored text of
    // another shape never blocks.
    const std::string today = eng::OS::date_text();
    const bool dated = last_checkin.size() == today.size() && last_checkin[4] == '-' && last_checkin[7] == '-';
    return !(dated && last_checkin >= today);
}

int GameState::check_in() {
    if (!can_check_in()) return 0;
    last_checkin = eng::OS::date_text();
    coins = coins > std::numeric_limits<int>::max() - 20 ? std::numeric_limits<int>::max() : coins + 20;
    save_profile();
    return 20;
}
