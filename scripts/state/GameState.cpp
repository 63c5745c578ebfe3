/*
 * Keeps the state of the running game and moves it forward. process() ticks stamina, the game
 * clock and the doorplate countdown, and timer_paused stops all three together. Other code changes
 * the rest through small methods that keep a value in range and announce the change by signal.
 * Scene changes are only requested: request_scene stores the payload and emits, and the penalty
 * trip uses that payload and the checkpoint to find its way back.
 */
#include "scripts/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/os/OS.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/state/InputActions.h"
#include "scripts/state/StoryPosition.h"
#include "scripts/ui/UIStyle.h"

namespace {

// An id without a name gives an empty text, so a new entry in FRAGMENT_IDS needs a line here or
// its notice shows only the ending.
const char* fragment_name(const std::string& id) {
    if (id == "courage") return "勇气碎片";
    if (id == "patience") return "耐心碎片";
    if (id == "time") return "时间碎片";
    if (id == "guilt") return "愧疚碎片";
    return "";
}

// Eases from 0 at a to 1 at b, level at both ends, and h outside that range is clamped. A quarter
// of the way gives 0.0625 * 2.5 = 0.15625, halfway gives 0.5. a and b must differ.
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
    // Without a step the card gets 0, so rule_visible shows it from step 0 of its chapter.
    c.step = row.has_step ? row.step : 0;
    c.has_step = row.has_step;
    c.secret = row.secret;
    return c;
}

GameState::GameState() : eng::Node("GameState") {
    // The gauges stop through timer_paused, never through the tree's pause.
    set_process_mode(eng::ProcessMode::Always);
    // The tables need their keys from the start: adjust_trust ignores a name that is not in the
    // trust table.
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

void GameState::register_input_actions() { InputActions::install(); }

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
        // doorplate is the share left, from 1 to 0, and doorplate_duration its length in seconds
        // at normal speed. In 2D (times 2) with a length of 100 s, a frame of 0.5 s takes 0.5 * 2
        // / 100 = 0.01.
        doorplate = std::max(0.0, doorplate - dt * doorplate_multiplier() / doorplate_duration);
        doorplate_changed.emit(doorplate);
        if (doorplate <= 0.0) {
            // Cleared before the signal, so timer_zero goes out once and a handler may begin a new
            // countdown without having it switched off here.
            doorplate_active = false;
            timer_zero.emit();
        }
    }
}

void GameState::_tick_stamina(double dt) {
    // While running is set but can_run() is false, neither branch applies: stamina returns only
    // once running is cleared.
    if (running && can_run()) add_stamina(-STAMINA_DRAIN * dt);
    else if (!running) add_stamina(STAMINA_REGEN * dt);
}

void GameState::_tick_clock(double dt) {
    _clock_accum += dt;
    bool moved = false;
    // A loop, so one long frame can move the clock several minutes; the remainder carries over to
    // the next frame.
    while (_clock_accum >= CLOCK_SECONDS_PER_MINUTE) {
        _clock_accum -= CLOCK_SECONDS_PER_MINUTE;
        // Wraps at midnight: 23:59 is 1439, and the next minute is 0.
        clock = (clock + 1) % 1440;
        moved = true;
    }
    if (moved) clock_changed.emit(clock_text());
    double d = daylight_of(clock);
    // Measured against the last value announced, so small steps add up until they pass 0.004 and
    // then go out as one change.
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

// The factors multiply: running in 2D with the lantern lit burns the doorplate 2 * 1.5 * 4 = 12
// times as fast.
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

// Takes a fixed number of seconds, without the multiplier: 10 s of a 100 s doorplate cost 0.1.
// Reaching zero ends the countdown just as in process().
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
    // A countdown that has ended or was stopped cannot be brought back this way; only
    // begin_doorplate starts one.
    if (!doorplate_active) return;
    doorplate = std::min(1.0, doorplate + seconds / doorplate_duration);
    doorplate_changed.emit(doorplate);
}

void GameState::add_stamina(double v) {
    const double before = stamina;
    stamina = std::clamp(stamina + v, 0.0, STAMINA_MAX);
    // Emptying the bar locks running until STAMINA_UNLOCK is reached. Between the two limits the
    // lock stays as it was, so running does not flicker on and off near zero.
    if (stamina <= 0.0) stamina_locked = true;
    else if (stamina >= STAMINA_UNLOCK) stamina_locked = false;
    // A full bar that keeps regenerating does not change, so it sends no signal each frame.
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
    // Lifted by hand, because add_stamina alone would keep the lock if the drink left the bar
    // below STAMINA_UNLOCK.
    stamina_locked = false;
    add_stamina(COLA_STAMINA);
    restore_time(COLA_TIME);
    return true;
}

// --- clock, torch, boss, hit points ------------------------------------------------------------

std::string GameState::clock_text() const {
    return eng::text::pad2(clock / 60) + ":" + eng::text::pad2(clock % 60);
}

// Maps minutes since midnight to light from 0 to 1. At 18:00 dusk is halfway, so the result is 1 -
// 0.94 * 0.5 = 0.53. Dusk runs down towards 0.06, and from 19:30 the value is 0.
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

// Returns the new state of the light; false also means that there is no torch to switch.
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
    // A boss already at zero takes no more hits, so a late one does not announce zero again.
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
    // Hits after death are ignored, so player_dead goes out once until hp is raised again.
    if (hp <= 0) return;
    hp = std::clamp(hp - amount, 0, max_hp);
    hp_changed.emit(hp);
    AudioDirector::sfx("hurt");
    // Infinity in all three parts means the hit has no known origin. Listeners must test for it
    // before working out a direction.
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
    // A rule already held comes back as it is, without the signal or the sound.
    for (const RuleCard& c : rules)
        if (c.id == id) return c;
    const RuleRow* row = RuleCatalog::find(id);
    if (!row) {
        eng::log_warn("Unknown rule: %s", id);
        return RuleCard();
    }
    rules.push_back(RuleCard::from_row(*row));
    // A copy, because a handler of rule_collected may change the rules list, and a reference into
    // it could then dangle.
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

// A card without a chapter always shows. In its own chapter a card of step 3 is hidden at step 2
// and shows from step 3 on; in another chapter it shows only if its own lies earlier on the road.
bool GameState::rule_visible(const RuleCard& card) const {
    if (card.chapter.empty()) return true;
    const std::string at = StoryPosition::chapter();
    if (at == card.chapter) return StoryPosition::step() >= card.step;
    // By place on the road, where the mind trials' hub stands between the
    // library and the highway (its chapter is not numbered on the road).
    return SceneTable::story_rank(card.chapter) < SceneTable::story_rank(at);
}

void GameState::notice(const std::string& text, eng::Color color) { notify_requested.emit(text, color); }
void GameState::notice(const std::string& text) { notice(text, UIStyle::PAPER); }

void GameState::gain_fragment(const std::string& id) {
    if (!_listed(FRAGMENT_IDS, id)) return;
    fragments.set(id, true);
    fragment_gained.emit(id);
    AudioDirector::sfx("fragment");
    notice(std::string(fragment_name(id)) + " 已获得", UIStyle::GOLD);
}

// The guilt fragment is deliberately not asked for: these three are enough.
bool GameState::has_true_fragments() const {
    return fragments.get_bool("courage") && fragments.get_bool("patience") && fragments.get_bool("time");
}

void GameState::adjust_trust(const std::string& who, int delta) {
    if (!trust.has(who)) return;
    const int before = trust.get_int(who);
    // The sum is made in 64 bits, so a huge delta cannot overflow before the clamp. 95 plus 10
    // ends at 100.
    const int after = static_cast<int>(std::clamp<int64_t>(int64_t(before) + delta, 0, 100));
    if (after == before) return;
    trust.set(who, after);
    trust_changed.emit(who, after);
}

double GameState::trust_avg() const {
    double sum = 0.0;
    for (const auto& [k, v] : trust) sum += v.as_real();
    // The divisor is at least 1, so an empty table gives 0 and not a division by zero.
    return sum / std::max(1, trust.size());
}

void GameState::set_flag(const std::string& key, eng::Variant value) { flags.set(key, std::move(value)); }

eng::Variant GameState::get_flag(const std::string& key, const eng::Variant& fallback) const {
    // Asks whether the key exists, not what it holds, so a flag stored as false is returned and
    // not replaced by the fallback.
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

// Puts the state back to the start in place, so connected listeners stay connected. The method
// itself emits only items_changed; whoever shows the other values has to read them again.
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
    // The part of a minute left from the last game must go too, or the first minute of the new one
    // would be short.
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
    // The story position is kept apart from chapter, and rule_visible reads the former, so both
    // have to go back together.
    StoryPosition::reset();
    if (AudioDirector* a = AudioDirector::get()) a->set_dimension(false);
}

// --- scene requests, checkpoints, the penalty trip ------------------------------------------

void GameState::request_scene(const std::string& path, const ScenePayload& payload, bool transition) {
    // Stored before the signal, so a handler already finds the new payload; finish_penalty reads
    // its return target from here.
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
    // chapter may be "title" or "ending" while a real scene is noted; the last real chapter then
    // stays as it was.
    if (_is_real_chapter(chapter)) last_real_chapter = chapter;
}

std::string GameState::chapter_of_scene(const std::string& path) {
    // If two chapters share a scene, the first row in the table wins.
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
    // An id that is not an old one comes back unchanged, so current ids can be passed through as
    // well.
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
    // Stopped first, so the countdown cannot reach zero during the trip.
    stop_doorplate();
    notice(reason, UIStyle::BLOOD);
    // Without a checkpoint the way back leads to the scene the player is in now.
    const std::string back = checkpoint.scene.empty() ? current_scene_path : checkpoint.scene;
    request_scene("scenes/Penalty",
                  ScenePayload{{"return_scene", back}, {"return_stage", checkpoint.stage}, {"reason", reason}}, true);
}

void GameState::finish_penalty() {
    // The trip costs health but cannot kill: at least 1 is left.
    hp = std::max(1, hp - DMG_STORY);
    hp_changed.emit(hp);
    std::string target = scene_payload.has("return_scene") ? scene_payload.get_text("return_scene") : checkpoint.scene;
    // Returning to a penalty scene would start the trip over, so such a target, like an empty one,
    // becomes the prologue.
    if (target.empty() || is_penalty_scene(target)) target = "scenes/Prologue";
    // Copied out now, because request_scene below replaces scene_payload.
    const std::string stage = scene_payload.get_text("return_stage");
    begin_doorplate(doorplate_duration);
    // Must follow begin_doorplate, which fills the doorplate to 1.0. The player comes back with 55
    // % of the time.
    doorplate = 0.55;
    request_scene(target, ScenePayload{{"penalty_return", true}, {"stage", stage}}, true);
}

// --- weapons and the road ---------------------------------------------------------------------

bool GameState::select_weapon(const std::string& id) {
    const eng::Dict& row = WeaponDB::get_weapon(id);
    // An unknown or a melee weapon is refused, and the earlier choice stays.
    if (row.empty() || row.get_bool("melee")) return false;
    selected_weapon = id;
    rifle_id = id;
    return true;
}

std::string GameState::weapon_name() const {
    const eng::Dict& row = WeaponDB::get_weapon(selected_weapon);
    // The default name covers both an unknown weapon and a row without a name.
    return row.empty() ? std::string("M4A1-S") : row.get_text("name", "M4A1-S");
}

// An empty id means the current chapter. One missing from CHAPTER_ORDER counts as 1 here, whereas
// chapter_index_of gives 0 for it. The leaderboard score is taken from this method.
int GameState::chapter_index(const std::string& id) const {
    const std::string& key = id.empty() ? chapter : id;
    return _listed(CHAPTER_ORDER, key) ? chapter_index_of(key) : 1;
}

int GameState::chapter_index_of(const std::string& id) {
    for (size_t i = 0; i < CHAPTER_ORDER.size(); ++i)
        if (CHAPTER_ORDER[i] == id) return static_cast<int>(i);
    return 0;
}

bool GameState::_listed(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
