// GameState's save file: writing it, reading it back with every value
// checked, and telling the player once when the folder refuses a write.
#include "scripts/state/GameState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/state/SaveReader.h"
#include "scripts/state/StoryPosition.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"

namespace {

// Values and keys in a record, counting no further than `cap`.
int count_values(const eng::Variant& v, int cap) {
    // The value itself counts as one, an array element adds its own count, and a dictionary entry
    // adds one more for its key: {a: 1, b: [2, 3]} gives 1 + 2 + 4 = 7.
    int n = 1;
    if (v.is_array()) {
        for (const eng::Variant& e : v.as_array())
            if ((n += count_values(e, cap - n)) > cap) break;
    } else if (v.is_dict()) {
        for (const auto& [k, e] : v.as_dict())
            if ((n += 1 + count_values(e, cap - n)) > cap) break;
    }
    // A result above the cap only says that the limit was passed, since the loops stop at the
    // first excess.
    return n;
}

}  // namespace

bool GameState::flags_fit(const eng::Dict& flags) {
    if (flags.empty()) return true;
    const eng::Variant v(flags);
    // Both limits must hold. The count runs first, so a record with too many values is never
    // turned into text just to be measured.
    return count_values(v, FLAGS_MAX_VALUES) <= FLAGS_MAX_VALUES &&
           static_cast<int64_t>(eng::Json::stringify(v).size()) <= FLAGS_MAX_BYTES;
}

// Lets a save made while chapter holds something that is not a real chapter still name the last
// real one.
std::string GameState::_save_chapter() const {
    if (_is_real_chapter(chapter)) return chapter;
    if (!last_real_chapter.empty()) return last_real_chapter;
    return chapter;
}

int GameState::_hp_from_save(double v, bool points) const {
    if (!std::isfinite(v)) return max_hp;
    // Without the points mark, 3 or less is read as hearts: 1.5 with a max_hp of 100 becomes 50.
    // Larger values are taken as hit points even then. The lower bound of 1 keeps a loaded run
    // from starting with no health.
    if (!points && v <= 3.0) return SaveReader::clamp_int(std::max(v, 0.0) / 3.0 * max_hp, 1, max_hp);
    return SaveReader::clamp_int(v, 1, max_hp);
}

void GameState::save_game(const std::string& chapter_id) {
    // An endless run is no story: its chapter, checkpoint, hit points,
    // colas and weapon never go over the story's save (nor to the cloud).
    if (free_mode) {
        eng::log_info("[GameState] endless run: the story save is kept as it was");
        return;
    }
    // In a shared story the room may carry a follower back to an earlier
    // chapter; its save only ever moves forward, as the owner's commits do.
    if (net_story_enabled()) {
        const std::string stored = peek_save_chapter();
        const std::string key = eng::text::to_lower_ascii(chapter_id.empty() ? _save_chapter() : chapter_id);
        // Only two listed chapters can be compared. With no readable save, or a name outside
        // CHAPTER_ORDER, the write goes ahead.
        if (_listed(CHAPTER_ORDER, stored) && _listed(CHAPTER_ORDER, key) &&
            chapter_index_of(stored) > chapter_index_of(key)) {
            eng::log_info("[Save] 联机剧情落在存档之前（%s < %s），存档不回退", key, stored);
            return;
        }
    }
    _write_save(chapter_id);
    game_saved.emit();
}

// Builds the file from memory alone, without reading the old one, so a key that is not set here is
// gone after the next save. An empty chapter_id means the chapter chosen by _save_chapter.
void GameState::_write_save(const std::string& chapter_id) {
    eng::Array rule_ids;
    // Only ids are stored; load_game builds the cards again from RuleCatalog, so they follow the
    // current rows.
    for (const RuleCard& c : rules) rule_ids.push_back(c.id);
    // A checkpoint outside the real scenes would give load_game nothing to continue in, so the
    // last real scene is stored instead.
    const std::string scene = _is_real_scene(checkpoint.scene) ? checkpoint.scene : last_real_scene;
    eng::ConfigFile cf;
    cf.set_value("game", "chapter", chapter_id.empty() ? _save_chapter() : chapter_id);
    cf.set_value("game", "last_chapter", last_real_chapter);
    cf.set_value("game", "story_chapter", StoryDirector::chapter);
    cf.set_value("game", "story_step", StoryDirector::step);
    cf.set_value("game", "story_loop", StoryDirector::loop);
    cf.set_value("game", "rules", rule_ids);
    cf.set_value("game", "fragments", fragments);
    cf.set_value("game", "trust", trust);
    cf.set_value("game", "flags", flags);
    cf.set_value("game", "endings", endings);
    cf.set_value("game", "hp", hp);
    cf.set_value("game", "colas", colas);
    cf.set_value("game", "has_torch", has_torch);
    cf.set_value("game", "weapon", selected_weapon);
    cf.set_value("game", "scene", scene);
    cf.set_value("game", "selected_map", selected_map);
    cf.set_value("meta", "timestamp", eng::OS::datetime_text());
    // hp above is hit points, not hearts: older files stored 0..3 as hearts.
    cf.set_value("meta", "hp_points", true);
    _write_file(cf, SAVE_FILE);
}

void GameState::_write_file(const eng::ConfigFile& cf, const char* name) {
    eng::files::WriteFailure why = eng::files::WriteFailure::None;
    if (!cf.save(eng::UserDir::path(name), &why)) report_write_failure(name, why);
}

std::string GameState::write_failure_notice(eng::files::WriteFailure why) {
    using eng::files::WriteFailure;
    switch (why) {
        case WriteFailure::NoSpace: return "保存失败：磁盘空间不够了";
        case WriteFailure::ReadOnly: return "保存失败：存档文件夹不让写入";
        case WriteFailure::NameTooLong: return "保存失败：存档文件夹的路径太长";
        default: return "保存失败：存档文件夹写不进去";
    }
}

// Logs each failure that names a file, but shows the player one notice per kind: a kind whose bit
// is set in _told_write_failures stays quiet, whichever file failed.
void GameState::report_write_failure(const std::string& file, eng::files::WriteFailure why) {
    if (why == eng::files::WriteFailure::None) return;
    if (!file.empty())
        eng::log_warn("[GameState] could not write %s: %s", file, std::string(eng::files::write_failure_name(why)));
    // One bit per enum value, so a reason with value 2 uses bit mask 4. The told and untold sets
    // share this layout.
    const unsigned bit = 1u << static_cast<unsigned>(why);
    if (_told_write_failures & bit) return;
    // A write at start-up fails before the overlay listens: it is told as
    // soon as the overlay does, not lost.
    if (notify_requested.connection_count() == 0) {
        _untold_write_failures |= bit;
        return;
    }
    _told_write_failures |= bit;
    notice(write_failure_notice(why), UIStyle::BLOOD);
}

void GameState::_tell_untold_write_failures() {
    if (_untold_write_failures == 0 || notify_requested.connection_count() == 0) return;
    const unsigned untold = _untold_write_failures;
    // Emptied before the loop because report_write_failure may add to the same set again if nobody
    // is listening.
    _untold_write_failures = 0;
    // Bit 0 would be None, so the kinds start at 1. The empty file name skips the log line, which
    // belongs to the original failure.
    for (unsigned kind = 1; kind < 8; ++kind)
        if (untold & (1u << kind)) report_write_failure("", static_cast<eng::files::WriteFailure>(kind));
}

bool GameState::has_save() const { return eng::files::exists(eng::UserDir::path(SAVE_FILE)); }

// Reads the chapter from disk without touching the run in memory. Empty text stands for a missing
// or corrupt file; a partly readable one still gives what it holds. The text comes back as stored,
// without the legacy_map step of load_game, so callers check it against CHAPTER_ORDER.
std::string GameState::peek_save_chapter() const {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = SaveReader::load(cf, SAVE_FILE, "game", SAVE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing || st == eng::ConfigFile::Status::Corrupt) return std::string();
    return cf.get_value("game", "chapter").as_text();
}

// Returns false for a missing or corrupt file before any of the run is reset. A partly readable
// file is loaded: values that cannot be used fall back one by one, and their keys are reported
// together at the end.
bool GameState::load_game() {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = SaveReader::load(cf, SAVE_FILE, "game", SAVE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing) return false;
    if (st == eng::ConfigFile::Status::Corrupt) {
        SaveReader::report(SAVE_FILE, cf, st, {});
        return false;
    }
    SaveReader g(cf, "game");
    SaveReader meta(cf, "meta");

    // Must come before the reads below: rules are appended, and fragments and trust are set entry
    // by entry, so without the reset the previous run would show through.
    reset_new_game();
    // A loaded save is a story run, whatever ran before it.
    free_mode = false;

    chapter = legacy_map(g.text("chapter", "prologue"));
    // The chapter is looked for in order: chapter, last_chapter, story_chapter, and then the
    // prologue when none of them is real.
    if (!_is_real_chapter(chapter)) {
        const std::string last = legacy_map(g.text("last_chapter", ""));
        chapter = _is_real_chapter(last) ? last : g.text("story_chapter", "prologue");
        if (!_is_real_chapter(chapter)) chapter = "prologue";
    }

    StoryDirector::loop = g.integer("story_loop", 1, 1, 1000000);
    const int step = g.integer("story_step", 0, 0, 1000000);
    const std::string story = legacy_map(g.text("story_chapter", chapter));
    // A step only has meaning within its chapter, so an unknown story chapter drops the step too
    // and starts at prologue 0.
    if (StoryPosition::knows(story)) StoryPosition::set(story, step);
    else StoryPosition::set("prologue", 0);

    // Only a scene this build can load is continued in.
    std::string scene = g.text("scene", "");
    if (!_is_real_scene(scene) || !SceneRegistry::has(scene)) scene = scene_of_chapter(chapter);

    // The scene outranks the stored chapter. If the file names one chapter but a scene of another,
    // the run continues in the scene's chapter and the story position moves there with the stored
    // step. A scene that belongs to no chapter leaves the story position to decide.
    const std::string scene_chapter = chapter_of_scene(scene);
    if (!scene_chapter.empty()) {
        chapter = scene_chapter;
        if (StoryPosition::knows(scene_chapter)) StoryPosition::set(scene_chapter, step);
    } else {
        chapter = StoryDirector::chapter;
    }
    // Taken only now, because _save_chapter reads the chapter that the steps above have settled.
    last_real_chapter = _save_chapter();
    // Checked again because the scene may have come from scene_of_chapter, which was not tested
    // above. If it fails, the checkpoint stays as the reset left it.
    if (!scene.empty() && SceneRegistry::has(scene)) {
        checkpoint = Checkpoint{scene, "start", eng::Dict()};
        last_real_scene = scene;
    }

    // The current map is the default, so a save without this key keeps it.
    const std::string map = g.text("selected_map", selected_map);
    if (_listed(MAP_IDS, map)) selected_map = map;
    else g.bad("selected_map");

    // Ids without a row are an older build's and go quietly; an entry of
    // the wrong type is damage and is reported with the rest.
    for (const eng::Variant& id : g.list("rules")) {
        if (!id.is_text()) {
            g.bad("rules");
            continue;
        }
        const RuleRow* row = RuleCatalog::find(id.as_text());
        // A repeated id adds its card once.
        if (row && !has_rule(row->id)) rules.push_back(RuleCard::from_row(*row));
    }
    for (const auto& [id, v] : g.record("fragments")) {
        if (!v.is_bool()) g.bad("fragments");
        else if (_listed(FRAGMENT_IDS, id)) fragments.set(id, v.as_bool());
    }
    for (const auto& [id, v] : g.record("trust")) {
        // Text or a list becomes NaN here and is reported. A finite number is held to 0..100, so
        // 140 becomes 100, and an id that trust does not already have is dropped without a report.
        double d = v.as_real(std::nan(""));
        if (!v.is_number() || !std::isfinite(d)) g.bad("trust");
        else if (trust.has(id)) trust.set(id, SaveReader::clamp_int(d, 0, 100));
    }
    flags = g.record("flags");
    // Flags over the limits are dropped as a whole, never cut down to a part that fits.
    if (!flags_fit(flags)) {
        g.bad("flags");
        flags.clear();
    }
    // Endings are never forgotten: what the save holds joins what is known.
    const eng::Dict saved_endings = g.record("endings");
    for (const auto& [id, v] : saved_endings)
        if (!v.is_bool()) g.bad("endings");
    // The endings file is touched only when the save added an ending that was not known yet, so an
    // ordinary load does not write it.
    if (_merge_endings(saved_endings)) _keep_merged_endings();

    // A file without the mark counts as an older one, and _hp_from_save then treats small values
    // as hearts.
    const bool points = meta.flag("hp_points", false);
    if (std::optional<double> v = g.number("hp")) hp = _hp_from_save(*v, points);
    else hp = max_hp;
    colas = g.integer("colas", 0, 0, COLA_MAX);
    has_torch = g.flag("has_torch", false);
    colas_changed.emit(colas);
    // torch_on is not read from the save; listeners get the value it has after the reset.
    torch_changed.emit(torch_on);

    std::string weapon = g.text("weapon", WeaponDB::DEFAULT_ID);
    const eng::Dict& row = WeaponDB::get_weapon(weapon);
    // rifle_id takes the same id below, so a melee weapon must not pass, nor an id whose row is
    // empty.
    if (row.empty() || row.get_bool("melee")) weapon = WeaponDB::DEFAULT_ID;
    selected_weapon = weapon;
    rifle_id = weapon;

    std::vector<std::string> bad = g.bad_keys();
    for (const std::string& k : meta.bad_keys()) bad.push_back(k);
    SaveReader::report(SAVE_FILE, cf, st, bad);
    return true;
}

// Removes the file only. The run in memory would be written back by the next save, so
// clear_progress resets that as well.
void GameState::clear_save() {
    const std::string path = eng::UserDir::path(SAVE_FILE);
    if (eng::files::exists(path)) eng::files::remove(path);
}
