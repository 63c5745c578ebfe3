#pragma once
// Everything about the current run: the 3D/2D view, the doorplate countdown,
// stamina and colas, the in-game clock, hit points, rule cards, fragments,
// trust, flags, the chapter and checkpoint, the saves and the cloud-save
// text. One global service, created before the first scene; it keeps
// ticking while the tree is paused and stops its gauges only through its
// own `timer_paused` mark.
//
// Other parts read the fields directly and change the gauges through the
// operations, which emit the signals the displays follow.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/ReadLimits.h"
#include "scripts/catalog/RuleCatalog.h"
#include "scripts/flow/SceneTable.h"

namespace eng {
class ConfigFile;
}

// One collected rule card: a deep copy of its catalogue row plus the marks
// the card view would use. An empty id is "no card".
struct RuleCard {
    std::string id, title, tag, front, back, hint, chapter;
    int step = 0;
    bool has_step = false;
    bool secret = false;
    bool flipped = false;
    bool mirror_used = false;

    bool empty() const { return id.empty(); }
    static RuleCard from_row(const RuleRow& row);
};

// Where a restart or a continue starts from. The payload always stays empty.
struct Checkpoint {
    std::string scene;
    std::string stage;
    eng::Dict payload;
};

// The keyed record handed over with a scene change (loading, restart, stage,
// penalty_return, continue, return_scene, return_stage, reason, ending,
// completed); kept in GameState until the next change.
using ScenePayload = eng::Dict;

class GameState : public eng::Node, public eng::Service<GameState> {
public:
    GameState();
    ~GameState() override;

    // --- constants ------------------------------------------------------------
    static constexpr double STAMINA_MAX = 100.0;    // full stamina, points
    static constexpr double STAMINA_REGEN = 9.0;    // points regained per second while not running
    static constexpr double STAMINA_DRAIN = 13.0;   // points spent per second while running
    static constexpr double STAMINA_UNLOCK = 35.0;  // points (0.35 of the maximum) that end the lock
    static constexpr int COLA_MAX = 6;              // colas carried at most
    static constexpr double COLA_STAMINA = 42.0;    // stamina points one cola gives
    static constexpr double COLA_TIME = 10.0;       // doorplate seconds one cola gives back
    static constexpr int CLOCK_START = 1439;        // minute of the day a run starts at: 23:59
    // Real seconds of unpaused play per in-game minute: dawn (05:30) comes
    // after about 55 minutes of play, so the story stays in its night look.
    static constexpr double CLOCK_SECONDS_PER_MINUTE = 10.0;
    static constexpr int DMG_STORY = 12;   // hit points a story hazard (and finishing the penalty run) takes
    static constexpr int DMG_ZOMBIE = 34;  // hit points one zombie blow takes
    static constexpr int DMG_TVMAN = 24;   // hit points one tv man blow takes
    static constexpr double DOORPLATE_DEFAULT = 300.0;  // seconds of a doorplate begun without a length
    // Play time taken from outside (a cloud copy) is kept to ten years.
    static constexpr double PLAY_SECONDS_MAX = 10.0 * 365.0 * 24.0 * 3600.0;

    // Views of the one scene table (scripts/flow/SceneTable): the chapter ids
    // in story order (the index is the chapter's number), the older chapters
    // and what they stand for when a save is loaded, and the own scene of
    // each chapter (no two rows share a scene).
    inline static const std::vector<std::string>& CHAPTER_ORDER = SceneTable::chapter_order();
    inline static const std::vector<std::pair<std::string, std::string>>& LEGACY_CHAPTER =
        SceneTable::legacy_chapters();
    inline static const std::vector<std::pair<std::string, std::string>>& SCENE_BY_CHAPTER =
        SceneTable::scene_by_chapter();
    inline static const std::vector<std::string> FRAGMENT_IDS = {"courage", "patience", "time", "guilt"};
    inline static const std::vector<std::pair<std::string, int>> TRUST_START = {
        {"panzi", 50}, {"zengliang", 50}, {"daoge", 50}, {"zihan", 50}, {"rodezaza", 40}};
    inline static const std::vector<std::string> MAP_IDS = {"school", "hl_frenzy", "industrial_yard"};
    inline static const std::vector<std::string> ENDING_IDS = {"dark", "sacrifice", "hidden", "bad"};

    // The rule table, keyed by id: the story's rule catalogue.
    inline static const std::vector<RuleRow>& RULES = RuleCatalog::rows();

    // --- fields -----------------------------------------------------------------
    bool is_2d = false;
    double doorplate = 1.0;
    double doorplate_duration = DOORPLATE_DEFAULT;
    bool doorplate_active = false;
    bool timer_paused = false;
    // A level holds the doorplate (only the doorplate) while it plays a
    // scripted beat the player cannot act in; it sets this every frame.
    bool doorplate_held = false;
    bool ui_blocking = false;
    bool penalty_enabled = false;
    bool running = false;
    bool lantern_lit = false;
    bool free_mode = false;
    double stamina = STAMINA_MAX;
    bool stamina_locked = false;
    int colas = 0;
    int clock = CLOCK_START;
    double daylight = 1.0;
    bool has_torch = false;
    bool torch_on = false;
    int boss_hp = 0;
    int boss_max_hp = 0;
    int hp = 100;
    int max_hp = 100;
    std::vector<RuleCard> rules;
    eng::Dict fragments;      // FragmentId -> bool
    eng::Dict trust;          // TrustId -> int, 0..100
    eng::Dict flags;          // story flags, saved whole
    eng::Dict endings;        // EndingId -> true
    eng::Dict dropped_items;  // ItemId -> true
    std::string chapter = "title";
    Checkpoint checkpoint;
    std::string last_real_scene;
    std::string last_real_chapter;
    ScenePayload scene_payload;
    std::string current_scene_path;
    double play_seconds = 0.0;
    bool login_done = false;
    std::string player_name = "小龙";
    std::string selected_weapon = "m4a1";
    std::string rifle_id = "m4a1";
    bool carried_knife = false;
    std::string selected_character = "student_new";
    std::string selected_map = "school";
    int coins = 120;
    std::string last_checkin;
    // The player's sound switch (the settings menu); off mutes the master output.
    bool sound_on = true;
    // When the player last cleared the save (local "YYYY-MM-DDTHH:MM:SS"), ""
    // never: a cloud copy written before it is not brought back.
    std::string save_cleared_at;
    bool dev_mode = false;
    eng::Array net_room_players;
    std::string net_map;
    std::string net_story;
    std::string net_story_scene;
    std::string net_owner;
    // Our own player id on the battle service, handed down by Net whenever
    // the service gives it; empty while offline.
    std::string net_self_id;
    bool net_story_authority = false;
    bool net_story_finished = false;
    bool net_chat_enabled = false;
    bool net_in_game = false;

    // --- signals (in this order) -----------------------------------------------
    eng::Signal<bool> mode_changed;
    eng::Signal<double> doorplate_changed;
    eng::Signal<RuleCard> rule_collected;
    eng::Signal<std::string> fragment_gained;
    eng::Signal<std::string, eng::Color> notify_requested;
    eng::Signal<> timer_zero;
    eng::Signal<int> hp_changed;
    eng::Signal<> player_dead;
    // Each hit, from where it came (all infinite: no direction); the overlay
    // flashes the edge of the screen that faces it.
    eng::Signal<glm::vec3> player_hurt;
    eng::Signal<std::string, ScenePayload, bool> scene_requested;
    eng::Signal<std::string, std::string> chapter_changed;  // nothing here emits it
    eng::Signal<> game_saved;
    eng::Signal<std::string, int> trust_changed;
    eng::Signal<double> stamina_changed;
    eng::Signal<int> colas_changed;
    eng::Signal<std::string> clock_changed;
    eng::Signal<double> daylight_changed;
    eng::Signal<bool> torch_changed;
    eng::Signal<> items_changed;
    eng::Signal<int> boss_hp_changed;

    // --- node hooks -------------------------------------------------------------------
    void ready() override;
    void process(double dt) override;

    // --- view, doorplate, stamina, colas ------------------------------------------------
    void set_mode(bool to_2d);
    double doorplate_multiplier() const;
    void begin_doorplate(double duration = DOORPLATE_DEFAULT);
    void stop_doorplate();
    void consume_time(double seconds);
    void restore_time(double seconds);
    void add_stamina(double v);
    void refill_stamina();
    bool can_run() const;
    bool pick_cola();
    bool drink_cola();

    // --- clock, torch, boss, hit points -------------------------------------------------------
    std::string clock_text() const;
    static double daylight_of(int mins);
    void give_torch();
    bool toggle_torch();
    void begin_boss(int max);
    int damage_boss(int amount);
    void end_boss();
    // `from` is the hit's 3D source; none for a hit without a direction.
    void damage(int amount, const std::string& reason = std::string(),
                std::optional<glm::vec3> from = std::nullopt);
    void heal(int amount);

    // --- rules, notices, fragments, trust, flags, items ---------------------------------------------
    RuleCard add_rule(const std::string& id);
    bool has_rule(const std::string& id) const;
    RuleCard get_rule(const std::string& id) const;
    bool rule_visible(const RuleCard& card) const;
    // The colour is one of the overlay's palette; plain notices are in PAPER.
    void notice(const std::string& text, eng::Color color);
    void notice(const std::string& text);
    void gain_fragment(const std::string& id);
    bool has_true_fragments() const;
    void adjust_trust(const std::string& who, int delta);
    double trust_avg() const;
    void set_flag(const std::string& key, eng::Variant value);
    eng::Variant get_flag(const std::string& key, const eng::Variant& fallback = eng::Variant()) const;
    void drop_item(const std::string& id);
    void pick_item(const std::string& id);
    bool is_dropped(const std::string& id) const;
    void reset_new_game();

    // --- scene requests, checkpoints, the penalty trip ------------------------------------------------
    void request_scene(const std::string& path, const ScenePayload& payload = ScenePayload(),
                       bool transition = true);
    void set_checkpoint(const std::string& scene_path, const std::string& stage);
    void note_real_scene(const std::string& path);
    static std::string chapter_of_scene(const std::string& path);
    static std::string scene_of_chapter(const std::string& id);
    static std::string legacy_map(const std::string& id);
    void go_penalty(const std::string& reason = "门牌褪尽。你被规则降维。");
    void finish_penalty();
    static bool _is_real_scene(const std::string& path);
    static bool _is_real_chapter(const std::string& id);
    static bool is_title_scene(const std::string& path);
    static bool is_penalty_scene(const std::string& path);
    // An id of this build's chapter table, older chapters, title and ending included.
    static bool is_known_chapter(const std::string& id);

    // --- save files and the cloud-save text -----------------------------------------------------------------
    void save_game(const std::string& chapter_id = std::string());
    void _write_save(const std::string& chapter_id = std::string());
    bool has_save() const;
    std::string peek_save_chapter() const;
    bool load_game();
    void clear_save();
    void unlock_ending(const std::string& id);
    void save_endings();
    void load_endings();
    void load_profile();
    void save_profile();
    bool has_checked_in_today() const;
    // False once checked in today, and while the stored date lies after
    // today (a clock moved back does not give the day's coins again).
    bool can_check_in() const;
    int check_in();
    // Switches the master output and stores the choice in the profile.
    void set_sound_on(bool on);
    // Clears the run: the save file, the run state in memory, the reached
    // endings, and marks the time so that no older cloud copy returns.
    void clear_progress();
    bool select_weapon(const std::string& id);
    std::string weapon_name() const;
    int chapter_index(const std::string& id = std::string()) const;
    static int chapter_index_of(const std::string& id);
    std::string to_save_json() const;
    bool apply_save_json(const std::string& text);
    bool net_story_enabled() const;
    bool net_is_story_owner() const;
    std::string my_net_id() const;
    void clear_net_session();
    void net_commit_progress(const std::string& chapter_id, const std::string& scene_path = std::string());

    std::string _save_chapter() const;
    // After a cloud restore: the checkpoint, last real scene and story
    // position follow the restored chapter.
    void _continue_at_restored_chapter();
    // Hit points from a stored value: files without the points marker
    // (older builds) stored 0..3 as hearts out of three.
    int _hp_from_save(double v, bool points) const;
    void register_input_actions();

    static constexpr const char* SAVE_FILE = "save.cfg";
    static constexpr const char* ENDINGS_FILE = "endings.cfg";
    static constexpr const char* PROFILE_FILE = "profile.cfg";

    // What the files may hold: far above what a run writes (a save of a
    // whole story is a few KB), low enough that none can cost much memory.
    static constexpr eng::ReadLimits SAVE_LIMITS{256 * 1024, 8192, eng::Json::MAX_DEPTH};
    static constexpr eng::ReadLimits SMALL_FILE_LIMITS{16 * 1024, 256, eng::Json::MAX_DEPTH};  // endings, profile
    // The cloud text holds save.cfg's records one level further in.
    static constexpr eng::ReadLimits CLOUD_LIMITS{256 * 1024, 8192, eng::Json::MAX_DEPTH + 1};
    // The flags are the one open-ended record in both: kept this small, a
    // save makes a cloud text the game takes, and the other way round.
    static constexpr int FLAGS_MAX_VALUES = 4096;
    static constexpr int64_t FLAGS_MAX_BYTES = 128 * 1024;
    static bool flags_fit(const eng::Dict& flags);

    // A file of the user folder could not be written: one log line, and the
    // player hears of it once per kind of failure in a run (a full disk, a
    // folder that may not be written, a path too long), never every save.
    void report_write_failure(const std::string& file, eng::files::WriteFailure why);
    static std::string write_failure_notice(eng::files::WriteFailure why);

private:
    void _tick_stamina(double dt);
    void _tick_clock(double dt);
    void _reset_trust();
    void _reset_fragments();
    // Adds the reached endings of a save, the cloud text or endings.cfg to
    // `endings`; ids outside the four are dropped. True when one was new.
    bool _merge_endings(const eng::Dict& from);
    // An ending that arrived with a save or the cloud text is written to
    // endings.cfg at once, so a new game (which deletes the save) keeps it.
    void _keep_merged_endings();

    // Writes one of the files above; a failure is reported.
    void _write_file(const eng::ConfigFile& cf, const char* name);

    void _tell_untold_write_failures();
    static bool _listed(const std::vector<std::string>& list, const std::string& id);
    static constexpr double UNTOLD_WAIT = 1.5;  // seconds after start-up

    double _clock_accum = 0.0;
    double _uptime = 0.0;
    unsigned _told_write_failures = 0;    // one bit per files::WriteFailure
    unsigned _untold_write_failures = 0;  // failed before anyone listened for notices
};
