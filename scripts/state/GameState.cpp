#include "scripts/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioServer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/UserDir.h"
#include "engine/os/InputMap.h"
#include "engine/os/OS.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"

namespace {

// What GameState asks of the story director: its position is shared by the
// whole program, and a run without the service (tests, tools) still has one.
namespace neighbours {
std::string story_chapter() { return StoryDirector::chapter; }
int story_step() { return StoryDirector::step; }
bool story_knows(const std::string& id) { return StoryDirector::chapter_info(id) != nullptr; }
void story_set_chapter(const std::string& id, int step) {
    if (StoryDirector* d = StoryDirector::get()) {
        d->set_chapter(id, step);
    } else if (story_knows(id)) {
        StoryDirector::chapter = id;
        StoryDirector::step = step;
    }
}
void story_reset() {
    if (StoryDirector* d = StoryDirector::get()) {
        d->reset();
    } else {
        StoryDirector::chapter = "prologue";
        StoryDirector::step = 0;
        StoryDirector::played.clear();
        StoryDirector::playing = false;
    }
}
}  // namespace neighbours

const char* fragment_name(const std::string& id) {
    if (id == "courage") return "勇气碎片";
    if (id == "patience") return "耐心碎片";
    if (id == "time") return "时间碎片";
    if (id == "guilt") return "愧疚碎片";
    return "";
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

double smooth(double a, double b, double h) {
    double t = std::clamp((h - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

RuleCard RuleCard::from_row(const RuleRow& row) {
    RuleCard c;
    c.id = row.id;
    c.title = row.title;
    c.tag = row.tag;
    c.front = row.front;
    c.back = row.back;
    c.hint = row.hint;
    c.chapter = row.chapter;
    c.step = row.has_step ? row.step : 0;
    c.has_step = row.has_step;
    c.secret = row.secret;
    return c;
}

GameState::GameState() : eng::Node("GameState") {
    // The gauges stop through timer_paused, never through the tree's pause.
    set_process_mode(eng::ProcessMode::Always);
    _reset_fragments();
    _reset_trust();
}

GameState::~GameState() = default;

void GameState::ready() {
    register_input_actions();
    dev_mode = eng::OS::has_user_arg("--shots");
    load_endings();
    load_profile();
}

void GameState::register_input_actions() {
    using eng::Key;
    struct Binding {
        const char* action;
        std::vector<Key> keys;
    };
    const Binding bindings[] = {
        {"move_left", {Key::A, Key::Left}},   {"move_right", {Key::D, Key::Right}},
        {"move_up", {Key::W, Key::Up}},       {"move_down", {Key::S, Key::Down}},
        {"run", {Key::LShift, Key::RShift}},  {"interact", {Key::E}},
        {"jump", {Key::Space}},               {"crouch", {Key::C, Key::LCtrl, Key::RCtrl}},
        {"flip", {Key::Q}},                   {"switch_mode", {Key::Tab}},
        {"map", {Key::M}},                    {"rulebook", {Key::R}},
        {"flashlight", {Key::F}},             {"pause", {Key::Escape}},
        {"advance", {Key::Space, Key::Enter}},
    };
    eng::InputMap& map = eng::InputMap::get();
    for (const Binding& b : bindings) {
        if (map.has_action(b.action)) map.erase_action(b.action);
        map.add_action(b.action, 0.2f);
        for (Key k : b.keys) map.action_add_key(b.action, k);
    }
}

// --- the frame --------------------------------------------------------------------

void GameState::process(double dt) {
    // Told once the first screen has stood a moment: a toast in the frames
    // that open the window would fade before anyone saw it.
    _uptime += dt;
    if (_uptime >= UNTOLD_WAIT) _tell_untold_write_failures();
    if (!timer_paused) {
        play_seconds += dt;
        _tick_stamina(dt);
        _tick_clock(dt);
    }
    if (doorplate_active && !timer_paused && !doorplate_held) {
        doorplate = std::max(0.0, doorplate - dt * doorplate_multiplier() / doorplate_duration);
        doorplate_changed.emit(doorplate);
        if (doorplate <= 0.0) {
            doorplate_active = false;
            timer_zero.emit();
        }
    }
}

void GameState::_tick_stamina(double dt) {
    if (running && can_run()) add_stamina(-STAMINA_DRAIN * dt);
    else if (!running) add_stamina(STAMINA_REGEN * dt);
}

void GameState::_tick_clock(double dt) {
    _clock_accum += dt;
    bool moved = false;
    while (_clock_accum >= CLOCK_SECONDS_PER_MINUTE) {
        _clock_accum -= CLOCK_SECONDS_PER_MINUTE;
        clock = (clock + 1) % 1440;
        moved = true;
    }
    if (moved) clock_changed.emit(clock_text());
    double d = daylight_of(clock);
    if (std::abs(d - daylight) > 0.004) {
        daylight = d;
        daylight_changed.emit(daylight);
    }
}

// --- view, doorplate, stamina, colas --------------------------------------------------------

void GameState::set_mode(bool to_2d) {
    if (is_2d == to_2d) return;
    is_2d = to_2d;
    mode_changed.emit(is_2d);
    if (AudioDirector* a = AudioDirector::get()) a->set_dimension(to_2d);
}

double GameState::doorplate_multiplier() const {
    double m = 1.0;
    if (is_2d) m *= 2.0;
    if (running) m *= 1.5;
    if (lantern_lit) m *= 4.0;
    return m;
}

void GameState::begin_doorplate(double duration) {
    // A zero or broken length would divide the countdown by nothing.
    doorplate_duration = (std::isfinite(duration) && duration > 0.0) ? duration : DOORPLATE_DEFAULT;
    doorplate = 1.0;
    doorplate_active = true;
    doorplate_changed.emit(1.0);
}

void GameState::stop_doorplate() { doorplate_active = false; }

void GameState::consume_time(double seconds) {
    if (!doorplate_active) return;
    doorplate = std::max(0.0, doorplate - seconds / doorplate_duration);
    doorplate_changed.emit(doorplate);
    if (doorplate <= 0.0) {
        doorplate_active = false;
        timer_zero.emit();
    }
}

void GameState::restore_time(double seconds) {
    if (!doorplate_active) return;
    doorplate = std::min(1.0, doorplate + seconds / doorplate_duration);
    doorplate_changed.emit(doorplate);
}

void GameState::add_stamina(double v) {
    const double before = stamina;
    stamina = std::clamp(stamina + v, 0.0, STAMINA_MAX);
    if (stamina <= 0.0) stamina_locked = true;
    else if (stamina >= STAMINA_UNLOCK) stamina_locked = false;
    if (stamina != before) stamina_changed.emit(stamina);
}

void GameState::refill_stamina() {
    stamina = STAMINA_MAX;
    stamina_locked = false;
    stamina_changed.emit(STAMINA_MAX);
}

bool GameState::can_run() const { return !stamina_locked && stamina > 0.0; }

bool GameState::pick_cola() {
    if (colas >= COLA_MAX) return false;
    ++colas;
    colas_changed.emit(colas);
    return true;
}

bool GameState::drink_cola() {
    if (colas <= 0) return false;
    --colas;
    colas_changed.emit(colas);
    stamina_locked = false;
    add_stamina(COLA_STAMINA);
    restore_time(COLA_TIME);
    return true;
}

// --- clock, torch, boss, hit points ------------------------------------------------------------

std::string GameState::clock_text() const {
    return eng::text::pad2(clock / 60) + ":" + eng::text::pad2(clock % 60);
}

double GameState::daylight_of(int mins) {
    const double h = mins / 60.0;
    if (h < 5.5) return 0.0;
    if (h < 8.0) return smooth(5.5, 8.0, h);
    if (h < 16.5) return 1.0;
    if (h < 19.5) return 1.0 - 0.94 * smooth(16.5, 19.5, h);
    return 0.0;
}

void GameState::give_torch() {
    has_torch = true;
    torch_changed.emit(torch_on);
}

bool GameState::toggle_torch() {
    if (!has_torch) return false;
    torch_on = !torch_on;
    torch_changed.emit(torch_on);
    return torch_on;
}

void GameState::begin_boss(int max) {
    boss_hp = max;
    boss_max_hp = max;
    boss_hp_changed.emit(max);
}

int GameState::damage_boss(int amount) {
    if (boss_hp <= 0) return 0;
    boss_hp = std::max(0, boss_hp - amount);
    boss_hp_changed.emit(boss_hp);
    return boss_hp;
}

void GameState::end_boss() {
    boss_hp = 0;
    boss_max_hp = 0;
    boss_hp_changed.emit(0);
}

void GameState::damage(int amount, const std::string& reason, std::optional<glm::vec3> from) {
    if (hp <= 0) return;
    hp = std::clamp(hp - amount, 0, max_hp);
    hp_changed.emit(hp);
    AudioDirector::sfx("hurt");
    const float inf = std::numeric_limits<float>::infinity();
    player_hurt.emit(from ? *from : glm::vec3(inf, inf, inf));
    if (!reason.empty()) notice(reason, UIStyle::BLOOD);
    if (hp == 0) player_dead.emit();
}

void GameState::heal(int amount) {
    hp = std::clamp(hp + amount, 0, max_hp);
    hp_changed.emit(hp);
}

// --- rules, notices, fragments, trust, flags, items --------------------------------------------------

RuleCard GameState::add_rule(const std::string& id) {
    for (const RuleCard& c : rules)
        if (c.id == id) return c;
    const RuleRow* row = RuleCatalog::find(id);
    if (!row) {
        eng::log_warn("Unknown rule: %s", id);
        return RuleCard();
    }
    rules.push_back(RuleCard::from_row(*row));
    RuleCard card = rules.back();
    rule_collected.emit(card);
    AudioDirector::sfx("pickup");
    return card;
}

bool GameState::has_rule(const std::string& id) const {
    for (const RuleCard& c : rules)
        if (c.id == id) return true;
    return false;
}

RuleCard GameState::get_rule(const std::string& id) const {
    for (const RuleCard& c : rules)
        if (c.id == id) return c;
    return RuleCard();
}

bool GameState::rule_visible(const RuleCard& card) const {
    if (card.chapter.empty()) return true;
    const std::string at = neighbours::story_chapter();
    if (at == card.chapter) return neighbours::story_step() >= card.step;
    // By place on the road, where the mind trials' hub stands between the
    // library and the highway (its chapter is not numbered on the road).
    return SceneTable::story_rank(card.chapter) < SceneTable::story_rank(at);
}

void GameState::notice(const std::string& text, eng::Color color) { notify_requested.emit(text, color); }
void GameState::notice(const std::string& text) { notice(text, UIStyle::PAPER); }

void GameState::gain_fragment(const std::string& id) {
    if (!contains(FRAGMENT_IDS, id)) return;
    fragments.set(id, true);
    fragment_gained.emit(id);
    AudioDirector::sfx("fragment");
    notice(std::string(fragment_name(id)) + " 已获得", UIStyle::GOLD);
}

bool GameState::has_true_fragments() const {
    return fragments.get_bool("courage") && fragments.get_bool("patience") && fragments.get_bool("time");
}

void GameState::adjust_trust(const std::string& who, int delta) {
    if (!trust.has(who)) return;
    const int before = trust.get_int(who);
    const int after = static_cast<int>(std::clamp<int64_t>(int64_t(before) + delta, 0, 100));
    if (after == before) return;
    trust.set(who, after);
    trust_changed.emit(who, after);
}

double GameState::trust_avg() const {
    double sum = 0.0;
    for (const auto& [k, v] : trust) sum += v.as_real();
    return sum / std::max(1, trust.size());
}

void GameState::set_flag(const std::string& key, eng::Variant value) { flags.set(key, std::move(value)); }

eng::Variant GameState::get_flag(const std::string& key, const eng::Variant& fallback) const {
    return flags.has(key) ? flags.get(key) : fallback;
}

void GameState::drop_item(const std::string& id) {
    if (id.empty()) return;
    dropped_items.set(id, true);
    if (id == "torch") {
        torch_on = false;
        torch_changed.emit(false);
    }
    items_changed.emit();
}

void GameState::pick_item(const std::string& id) {
    if (id.empty()) return;
    dropped_items.erase(id);
    items_changed.emit();
}

bool GameState::is_dropped(const std::string& id) const { return dropped_items.get_bool(id); }

void GameState::_reset_trust() {
    trust.clear();
    for (const auto& [who, v] : TRUST_START) trust.set(who, v);
}

void GameState::_reset_fragments() {
    fragments.clear();
    for (const std::string& id : FRAGMENT_IDS) fragments.set(id, false);
}

void GameState::reset_new_game() {
    is_2d = false;
    doorplate = 1.0;
    doorplate_active = false;
    doorplate_duration = DOORPLATE_DEFAULT;
    timer_paused = false;
    doorplate_held = false;
    ui_blocking = false;
    running = false;
    lantern_lit = false;
    stamina = STAMINA_MAX;
    stamina_locked = false;
    colas = 0;
    has_torch = false;
    dropped_items.clear();
    items_changed.emit();
    clock = CLOCK_START;
    _clock_accum = 0.0;
    daylight = daylight_of(clock);
    torch_on = false;
    boss_hp = 0;
    boss_max_hp = 0;
    hp = max_hp;
    rules.clear();
    _reset_fragments();
    _reset_trust();
    flags.clear();
    checkpoint = Checkpoint();
    play_seconds = 0.0;
    chapter = "prologue";
    neighbours::story_reset();
    if (AudioDirector* a = AudioDirector::get()) a->set_dimension(false);
}

// --- scene requests, checkpoints, the penalty trip ------------------------------------------

void GameState::request_scene(const std::string& path, const ScenePayload& payload, bool transition) {
    scene_payload = payload;
    scene_requested.emit(path, payload, transition);
}

void GameState::set_checkpoint(const std::string& scene_path, const std::string& stage) {
    checkpoint = Checkpoint{scene_path, stage, eng::Dict()};
    note_real_scene(scene_path);
}

void GameState::note_real_scene(const std::string& path) {
    if (!_is_real_scene(path)) return;
    last_real_scene = path;
    if (_is_real_chapter(chapter)) last_real_chapter = chapter;
}

std::string GameState::chapter_of_scene(const std::string& path) {
    for (const auto& [id, scene] : SCENE_BY_CHAPTER)
        if (scene == path) return id;
    return std::string();
}

std::string GameState::scene_of_chapter(const std::string& id) {
    for (const auto& [ch, scene] : SCENE_BY_CHAPTER)
        if (ch == id) return scene;
    return std::string();
}

std::string GameState::legacy_map(const std::string& id) {
    for (const auto& [old, now] : LEGACY_CHAPTER)
        if (old == id) return now;
    return id;
}

bool GameState::is_title_scene(const std::string& path) { return eng::text::ends_with(path, "Title"); }
bool GameState::is_penalty_scene(const std::string& path) { return eng::text::ends_with(path, "Penalty"); }

bool GameState::_is_real_scene(const std::string& path) {
    return !path.empty() && !is_title_scene(path) && !is_penalty_scene(path);
}

bool GameState::_is_real_chapter(const std::string& id) {
    return !id.empty() && id != "title" && id != "ending";
}

bool GameState::is_known_chapter(const std::string& id) {
    if (id.empty()) return false;
    for (const SceneRow& r : SceneTable::rows())
        if (id == r.chapter) return true;
    return false;
}

void GameState::go_penalty(const std::string& reason) {
    stop_doorplate();
    notice(reason, UIStyle::BLOOD);
    const std::string back = checkpoint.scene.empty() ? current_scene_path : checkpoint.scene;
    request_scene("scenes/Penalty",
                  ScenePayload{{"return_scene", back}, {"return_stage", checkpoint.stage}, {"reason", reason}}, true);
}

void GameState::finish_penalty() {
    hp = std::max(1, hp - DMG_STORY);
    hp_changed.emit(hp);
    std::string target = scene_payload.has("return_scene") ? scene_payload.get_text("return_scene") : checkpoint.scene;
    if (target.empty() || is_penalty_scene(target)) target = "scenes/Prologue";
    const std::string stage = scene_payload.get_text("return_stage");
    begin_doorplate(doorplate_duration);
    doorplate = 0.55;
    request_scene(target, ScenePayload{{"penalty_return", true}, {"stage", stage}}, true);
}

// --- save files ------------------------------------------------------------------------------

namespace {

// Reads one file's values by their rules and remembers which keys it had to
// replace by defaults, so a damaged file costs one log line, not twenty.
class SaveReader {
public:
    SaveReader(const eng::ConfigFile& cf, std::string section) : _cf(cf), _section(std::move(section)) {}

    bool has(const char* key) const { return _cf.has_section_key(_section, key); }
    eng::Variant raw(const char* key) const { return _cf.get_value(_section, key); }

    std::string text(const char* key, const std::string& fallback) {
        if (!has(key)) return fallback;
        eng::Variant v = raw(key);
        if (v.is_text()) return v.as_text();
        _bad.push_back(key);
        return fallback;
    }
    bool flag(const char* key, bool fallback) {
        if (!has(key)) return fallback;
        eng::Variant v = raw(key);
        if (v.is_bool()) return v.as_bool();
        _bad.push_back(key);
        return fallback;
    }
    // A finite number; huge values stay huge here and are clamped by the caller.
    std::optional<double> number(const char* key) {
        if (!has(key)) return std::nullopt;
        eng::Variant v = raw(key);
        double d = v.as_real(std::nan(""));
        if (v.is_number() && std::isfinite(d)) return d;
        _bad.push_back(key);
        return std::nullopt;
    }
    int integer(const char* key, int fallback, int lo, int hi) {
        std::optional<double> d = number(key);
        if (!d) return fallback;
        return static_cast<int>(std::clamp(std::round(*d), double(lo), double(hi)));
    }
    eng::Dict record(const char* key) {
        if (!has(key)) return eng::Dict();
        eng::Variant v = raw(key);
        if (v.is_dict()) return v.as_dict();
        _bad.push_back(key);
        return eng::Dict();
    }
    eng::Array list(const char* key) {
        if (!has(key)) return eng::Array();
        eng::Variant v = raw(key);
        if (v.is_array()) return v.as_array();
        _bad.push_back(key);
        return eng::Array();
    }
    void bad(const char* key) { _bad.push_back(key); }
    const std::vector<std::string>& bad_keys() const { return _bad; }

private:
    const eng::ConfigFile& _cf;
    std::string _section;
    std::vector<std::string> _bad;
};

std::string user_file(const char* name) { return eng::UserDir::path(name); }

// One line for a file that could not be read whole: what happened and what
// the defaults replaced. The file itself is left alone until the next save.
void report_damaged(const char* file, const eng::ConfigFile& cf, eng::ConfigFile::Status st,
                    const std::vector<std::string>& bad) {
    std::vector<std::string> keys = bad;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (st == eng::ConfigFile::Status::Corrupt) {
        const std::string why = cf.problem().empty() ? std::string() : " (" + cf.problem() + ")";
        eng::log_warn("[GameState] %s is unreadable%s; using defaults, the file is left as it is", std::string(file),
                      why);
        return;
    }
    eng::log_warn("[GameState] %s is %s; kept what could be read, defaults for %s", std::string(file),
                  std::string(st == eng::ConfigFile::Status::Ok ? "partly of the wrong types" : "partly unreadable"),
                  keys.empty() ? std::string("the unreadable lines") : eng::text::join(keys, ", "));
}

// Reads `name` within its caps; Missing stays Missing, and a file that
// parses but lacks the section it is all about counts as unreadable.
eng::ConfigFile::Status load_file(eng::ConfigFile& cf, const char* name, const char* section) {
    const bool save = std::string(name) == GameState::SAVE_FILE;
    eng::ConfigFile::Status st =
        cf.load(eng::UserDir::path(name), save ? GameState::SAVE_LIMITS : GameState::SMALL_FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Ok && !cf.has_section(section)) st = eng::ConfigFile::Status::Corrupt;
    return st;
}

// Logs the file's one line when anything in it was damaged.
void report_file(const char* file, const eng::ConfigFile& cf, eng::ConfigFile::Status st,
                 const std::vector<std::string>& bad) {
    if (st == eng::ConfigFile::Status::Missing) return;
    if (st == eng::ConfigFile::Status::Ok && bad.empty()) return;
    report_damaged(file, cf, st, bad);
}

// Values and keys in a record, counting no further than `cap`.
int count_values(const eng::Variant& v, int cap) {
    int n = 1;
    if (v.is_array()) {
        for (const eng::Variant& e : v.as_array())
            if ((n += count_values(e, cap - n)) > cap) break;
    } else if (v.is_dict()) {
        for (const auto& [k, e] : v.as_dict())
            if ((n += 1 + count_values(e, cap - n)) > cap) break;
    }
    return n;
}

int clamp_int(double v, int lo, int hi) { return static_cast<int>(std::clamp(std::round(v), double(lo), double(hi))); }

}  // namespace

bool GameState::flags_fit(const eng::Dict& flags) {
    if (flags.empty()) return true;
    const eng::Variant v(flags);
    return count_values(v, FLAGS_MAX_VALUES) <= FLAGS_MAX_VALUES &&
           static_cast<int64_t>(eng::Json::stringify(v).size()) <= FLAGS_MAX_BYTES;
}

std::string GameState::_save_chapter() const {
    if (_is_real_chapter(chapter)) return chapter;
    if (!last_real_chapter.empty()) return last_real_chapter;
    return chapter;
}

int GameState::_hp_from_save(double v, bool points) const {
    if (!std::isfinite(v)) return max_hp;
    if (!points && v <= 3.0) return clamp_int(std::max(v, 0.0) / 3.0 * max_hp, 1, max_hp);
    return clamp_int(v, 1, max_hp);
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
        if (contains(CHAPTER_ORDER, stored) && contains(CHAPTER_ORDER, key) &&
            chapter_index_of(stored) > chapter_index_of(key)) {
            eng::log_info("[Save] 联机剧情落在存档之前（%s < %s），存档不回退", key, stored);
            return;
        }
    }
    _write_save(chapter_id);
    game_saved.emit();
}

void GameState::_write_save(const std::string& chapter_id) {
    eng::Array rule_ids;
    for (const RuleCard& c : rules) rule_ids.push_back(c.id);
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
    if (!cf.save(user_file(name), &why)) report_write_failure(name, why);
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

void GameState::report_write_failure(const std::string& file, eng::files::WriteFailure why) {
    if (why == eng::files::WriteFailure::None) return;
    if (!file.empty())
        eng::log_warn("[GameState] could not write %s: %s", file, std::string(eng::files::write_failure_name(why)));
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
    _untold_write_failures = 0;
    for (unsigned kind = 1; kind < 8; ++kind)
        if (untold & (1u << kind)) report_write_failure("", static_cast<eng::files::WriteFailure>(kind));
}

bool GameState::has_save() const { return eng::files::exists(user_file(SAVE_FILE)); }

std::string GameState::peek_save_chapter() const {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = load_file(cf, SAVE_FILE, "game");
    if (st == eng::ConfigFile::Status::Missing || st == eng::ConfigFile::Status::Corrupt) return std::string();
    return cf.get_value("game", "chapter").as_text();
}

bool GameState::load_game() {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = load_file(cf, SAVE_FILE, "game");
    if (st == eng::ConfigFile::Status::Missing) return false;
    if (st == eng::ConfigFile::Status::Corrupt) {
        report_file(SAVE_FILE, cf, st, {});
        return false;
    }
    SaveReader g(cf, "game");
    SaveReader meta(cf, "meta");

    reset_new_game();
    // A loaded save is a story run, whatever ran before it.
    free_mode = false;

    chapter = legacy_map(g.text("chapter", "prologue"));
    if (!_is_real_chapter(chapter)) {
        const std::string last = legacy_map(g.text("last_chapter", ""));
        chapter = _is_real_chapter(last) ? last : g.text("story_chapter", "prologue");
        if (!_is_real_chapter(chapter)) chapter = "prologue";
    }

    StoryDirector::loop = g.integer("story_loop", 1, 1, 1000000);
    const int step = g.integer("story_step", 0, 0, 1000000);
    const std::string story = legacy_map(g.text("story_chapter", chapter));
    if (neighbours::story_knows(story)) neighbours::story_set_chapter(story, step);
    else neighbours::story_set_chapter("prologue", 0);

    // Only a scene this build can load is continued in.
    std::string scene = g.text("scene", "");
    if (!_is_real_scene(scene) || !SceneRegistry::has(scene)) scene = scene_of_chapter(chapter);

    const std::string scene_chapter = chapter_of_scene(scene);
    if (!scene_chapter.empty()) {
        chapter = scene_chapter;
        if (neighbours::story_knows(scene_chapter)) neighbours::story_set_chapter(scene_chapter, step);
    } else {
        chapter = StoryDirector::chapter;
    }
    last_real_chapter = _save_chapter();
    if (!scene.empty() && SceneRegistry::has(scene)) {
        checkpoint = Checkpoint{scene, "start", eng::Dict()};
        last_real_scene = scene;
    }

    const std::string map = g.text("selected_map", selected_map);
    if (contains(MAP_IDS, map)) selected_map = map;
    else g.bad("selected_map");

    // Ids without a row are an older build's and go quietly; an entry of
    // the wrong type is damage and is reported with the rest.
    for (const eng::Variant& id : g.list("rules")) {
        if (!id.is_text()) {
            g.bad("rules");
            continue;
        }
        const RuleRow* row = RuleCatalog::find(id.as_text());
        if (row && !has_rule(row->id)) rules.push_back(RuleCard::from_row(*row));
    }
    for (const auto& [id, v] : g.record("fragments")) {
        if (!v.is_bool()) g.bad("fragments");
        else if (contains(FRAGMENT_IDS, id)) fragments.set(id, v.as_bool());
    }
    for (const auto& [id, v] : g.record("trust")) {
        double d = v.as_real(std::nan(""));
        if (!v.is_number() || !std::isfinite(d)) g.bad("trust");
        else if (trust.has(id)) trust.set(id, clamp_int(d, 0, 100));
    }
    flags = g.record("flags");
    if (!flags_fit(flags)) {
        g.bad("flags");
        flags.clear();
    }
    // Endings are never forgotten: what the save holds joins what is known.
    const eng::Dict saved_endings = g.record("endings");
    for (const auto& [id, v] : saved_endings)
        if (!v.is_bool()) g.bad("endings");
    if (_merge_endings(saved_endings)) _keep_merged_endings();

    const bool points = meta.flag("hp_points", false);
    if (std::optional<double> v = g.number("hp")) hp = _hp_from_save(*v, points);
    else hp = max_hp;
    colas = g.integer("colas", 0, 0, COLA_MAX);
    has_torch = g.flag("has_torch", false);
    colas_changed.emit(colas);
    torch_changed.emit(torch_on);

    std::string weapon = g.text("weapon", WeaponDB::DEFAULT_ID);
    const eng::Dict& row = WeaponDB::get_weapon(weapon);
    if (row.empty() || row.get_bool("melee")) weapon = WeaponDB::DEFAULT_ID;
    selected_weapon = weapon;
    rifle_id = weapon;

    std::vector<std::string> bad = g.bad_keys();
    for (const std::string& k : meta.bad_keys()) bad.push_back(k);
    report_file(SAVE_FILE, cf, st, bad);
    return true;
}

void GameState::clear_save() {
    const std::string path = user_file(SAVE_FILE);
    if (eng::files::exists(path)) eng::files::remove(path);
}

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
    const eng::ConfigFile::Status st = load_file(cf, ENDINGS_FILE, "meta");
    if (st == eng::ConfigFile::Status::Missing) return;
    SaveReader m(cf, "meta");
    const eng::Dict stored = m.record("endings");
    for (const auto& [id, v] : stored)
        if (!v.is_bool()) m.bad("endings");
    _merge_endings(stored);
    report_file(ENDINGS_FILE, cf, st, m.bad_keys());
}

bool GameState::_merge_endings(const eng::Dict& from) {
    bool added = false;
    for (const auto& [id, v] : from) {
        if (!v.as_bool(false) || !contains(ENDING_IDS, id)) continue;
        if (!endings.get_bool(id)) added = true;
        endings.set(id, true);
    }
    return added;
}

void GameState::_keep_merged_endings() {
    // A damaged endings.cfg stays as it is until an ending is reached.
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = load_file(cf, ENDINGS_FILE, "meta");
    if (st == eng::ConfigFile::Status::Missing || st == eng::ConfigFile::Status::Ok) save_endings();
}

void GameState::load_profile() {
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = load_file(cf, PROFILE_FILE, "profile");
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
    selected_map = contains(MAP_IDS, map) ? map : "school";
    sound_on = p.flag("sound", true);
    save_cleared_at = p.text("save_cleared_at", "");
    eng::AudioServer::set_master_mute(!sound_on);
    report_file(PROFILE_FILE, cf, st, p.bad_keys());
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

bool GameState::select_weapon(const std::string& id) {
    const eng::Dict& row = WeaponDB::get_weapon(id);
    if (row.empty() || row.get_bool("melee")) return false;
    selected_weapon = id;
    rifle_id = id;
    return true;
}

std::string GameState::weapon_name() const {
    const eng::Dict& row = WeaponDB::get_weapon(selected_weapon);
    return row.empty() ? std::string("M4A1-S") : row.get_text("name", "M4A1-S");
}

int GameState::chapter_index(const std::string& id) const {
    const std::string& key = id.empty() ? chapter : id;
    return contains(CHAPTER_ORDER, key) ? chapter_index_of(key) : 1;
}

int GameState::chapter_index_of(const std::string& id) {
    for (size_t i = 0; i < CHAPTER_ORDER.size(); ++i)
        if (CHAPTER_ORDER[i] == id) return static_cast<int>(i);
    return 0;
}

// --- the cloud-save text -------------------------------------------------------------------------

std::string GameState::to_save_json() const {
    eng::Array rule_ids;
    for (const RuleCard& c : rules) rule_ids.push_back(c.id);
    eng::Dict d{
        {"v", 1},
        {"chapter", chapter},
        {"chapter_index", chapter_index()},
        {"rules", rule_ids},
        {"fragments", fragments},
        {"trust", trust},
        {"flags", flags},
        {"endings", endings},
        {"hp", hp},
        {"colas", colas},
        {"has_torch", has_torch},
        {"play_seconds", play_seconds},
        {"timestamp", eng::OS::datetime_text()},
        // hp is hit points; texts without this mark stored hearts for 0..3.
        {"hp_points", true},
    };
    return eng::Json::stringify(eng::Variant(std::move(d)));
}

bool GameState::apply_save_json(const std::string& text) {
    if (eng::text::strip(text).empty()) return false;
    eng::Variant parsed;
    if (!eng::Json::parse(text, parsed, CLOUD_LIMITS) || !parsed.is_dict()) return false;
    const eng::Dict& d = parsed.as_dict();

    // Everything is checked before anything changes: a text of the wrong
    // shape is refused whole.
    auto finite = [](const eng::Variant& v) { return v.is_number() && std::isfinite(v.as_real(std::nan(""))); };
    auto opt_type = [&](const char* key, bool (eng::Variant::*is)() const) {
        return !d.has(key) || (d.get(key).*is)();
    };
    if (!d.has("v") || !finite(d.get("v")) || d.get("v").as_real() != 1.0) return false;
    // The chapter goes into save.cfg as it stands: only one this build knows.
    if (d.has("chapter") && !is_known_chapter(d.get_text("chapter"))) return false;
    if (!opt_type("chapter", &eng::Variant::is_text) || !opt_type("rules", &eng::Variant::is_array) ||
        !opt_type("fragments", &eng::Variant::is_dict) || !opt_type("trust", &eng::Variant::is_dict) ||
        !opt_type("flags", &eng::Variant::is_dict) || !opt_type("endings", &eng::Variant::is_dict) ||
        !opt_type("has_torch", &eng::Variant::is_bool) || !opt_type("hp_points", &eng::Variant::is_bool))
        return false;
    for (const char* key : {"hp", "colas", "play_seconds"})
        if (d.has(key) && !finite(d.get(key))) return false;
    for (const eng::Variant& id : d.get("rules").as_array())
        if (!id.is_text()) return false;
    for (const auto& [id, v] : d.get("fragments").as_dict())
        if (!v.is_bool()) return false;
    for (const auto& [id, v] : d.get("trust").as_dict())
        if (!finite(v)) return false;
    for (const auto& [id, v] : d.get("endings").as_dict())
        if (!v.is_bool()) return false;
    if (!flags_fit(d.get("flags").as_dict())) return false;

    rules.clear();
    for (const eng::Variant& id : d.get("rules").as_array()) {
        const RuleRow* row = RuleCatalog::find(id.as_text());
        if (row && !has_rule(row->id)) rules.push_back(RuleCard::from_row(*row));
    }
    for (const auto& [id, v] : d.get("fragments").as_dict())
        if (contains(FRAGMENT_IDS, id)) fragments.set(id, v.as_bool());
    for (const auto& [id, v] : d.get("trust").as_dict())
        if (trust.has(id)) trust.set(id, clamp_int(v.as_real(), 0, 100));
    flags = d.get("flags").as_dict();
    if (_merge_endings(d.get("endings").as_dict())) _keep_merged_endings();
    hp = d.has("hp") ? _hp_from_save(d.get("hp").as_real(), d.get_bool("hp_points")) : max_hp;
    colas = d.has("colas") ? clamp_int(d.get("colas").as_real(), 0, COLA_MAX) : 0;
    colas_changed.emit(colas);
    has_torch = d.get_bool("has_torch", false);
    torch_changed.emit(torch_on);
    play_seconds = d.has("play_seconds") ? std::clamp(d.get("play_seconds").as_real(), 0.0, PLAY_SECONDS_MAX) : 0.0;
    if (d.has("chapter")) {
        chapter = d.get_text("chapter");
        _continue_at_restored_chapter();
    }
    return true;
}

// The cloud copy carries its chapter but neither the scene nor the place in
// the story: "continue" then opens that chapter from its start, with the
// copy's rules and flags, instead of a local checkpoint of another chapter.
void GameState::_continue_at_restored_chapter() {
    if (chapter == "ending") {
        // A finished run: nothing local is left to continue into.
        checkpoint = Checkpoint();
        last_real_scene.clear();
        last_real_chapter.clear();
        return;
    }
    if (!_is_real_chapter(chapter)) return;
    const std::string mapped = legacy_map(chapter);
    std::string scene = scene_of_chapter(chapter);
    if (scene.empty()) scene = scene_of_chapter(mapped);
    // The punishment run names no chapter to come back to; the local one stays.
    if (!_is_real_scene(scene) || !SceneRegistry::has(scene)) return;
    checkpoint = Checkpoint{scene, "start", eng::Dict()};
    last_real_scene = scene;
    last_real_chapter = chapter;
    const std::string story = neighbours::story_knows(chapter) ? chapter : mapped;
    if (neighbours::story_knows(story)) neighbours::story_set_chapter(story, 0);
}

// --- online play ------------------------------------------------------------------------------------

bool GameState::net_story_enabled() const { return !net_story.empty(); }

bool GameState::net_is_story_owner() const {
    if (!net_story_enabled()) return false;
    return net_owner.empty() || net_owner == my_net_id();
}

std::string GameState::my_net_id() const { return net_self_id; }

void GameState::clear_net_session() {
    net_room_players.clear();
    net_map.clear();
    net_story.clear();
    net_story_scene.clear();
    net_owner.clear();
    net_story_authority = false;
    net_story_finished = false;
    net_chat_enabled = false;
    net_in_game = false;
}

void GameState::net_commit_progress(const std::string& chapter_id, const std::string& scene_path) {
    if (chapter_id.empty()) return;
    const std::string key = eng::text::to_lower_ascii(chapter_id);
    if (!contains(CHAPTER_ORDER, key)) return;
    const std::string stored = peek_save_chapter();
    if (contains(CHAPTER_ORDER, stored) && chapter_index_of(stored) > chapter_index_of(key)) return;
    chapter = key;
    if (!scene_path.empty()) checkpoint = Checkpoint{scene_path, "start", eng::Dict()};
    _write_save(key);
}
