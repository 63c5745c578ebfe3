// save.cfg, endings.cfg, profile.cfg and the cloud-save text: what is
// written, how it reads back, and what a damaged or hostile file costs.
#include <climits>
#include <cmath>
#include <csignal>

#include <sys/resource.h>

#include "engine/audio/AudioServer.h"
#include "engine/core/Log.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Json.h"
#include "scripts/flow/SceneRegistry.h"
#include "support/GameFixture.h"

namespace {

class SaveTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneRegistry::clear();
        for (const char* p : {"scenes/Prologue", "scenes/Library", "scenes/Classroom", "scenes/Corridor",
                              "scenes/DormHall", "scenes/Gate", "scenes/Highway"})
            SceneRegistry::add(p, [] { return std::make_unique<eng::Node>(); });
    }
    void TearDown() override {
        SceneRegistry::clear();
        GameFixture::TearDown();
    }
    // A save.cfg with these `game` lines (and `meta` lines after "|").
    void write_save(const std::string& game, const std::string& meta = "") {
        write("save.cfg", "[game]\n" + game + "\n[meta]\n" + meta + "\n");
    }
    // The cloud text without its time stamp, to compare states.
    std::string state_text() const {
        eng::Variant v;
        eng::Json::parse(gs->to_save_json(), v);
        eng::Dict d = v.as_dict();
        d.erase("timestamp");
        return eng::Json::stringify(eng::Variant(d)) + "|" + gs->chapter;
    }
};

}  // namespace

TEST_F(SaveTest, RoundTripKeepsTheRun) {
    gs->chapter = "library";
    story->set_chapter("library", 3);
    StoryDirector::loop = 2;
    gs->set_checkpoint("scenes/Library", "exit");
    gs->add_rule("typhoon_notice");
    gs->add_rule("library_rule");
    gs->gain_fragment("courage");
    gs->adjust_trust("panzi", 17);
    gs->set_flag("door", "open");
    gs->endings.set("hidden", true);
    gs->hp = 1;  // a real hit point, not a heart
    gs->colas = 4;
    gs->has_torch = true;
    gs->selected_map = "hl_frenzy";
    gs->save_game();

    gs->reset_new_game();
    gs->selected_map = "school";
    int colas_signal = -1;
    gs->colas_changed.connect([&](const int& n) { colas_signal = n; });
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->chapter, "library");
    EXPECT_EQ(StoryDirector::chapter, "library");
    EXPECT_EQ(StoryDirector::step, 3);
    EXPECT_EQ(StoryDirector::loop, 2);
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Library");
    EXPECT_EQ(gs->checkpoint.stage, "start");
    ASSERT_EQ(gs->rules.size(), 2u);
    EXPECT_EQ(gs->rules[1].id, "library_rule");
    EXPECT_TRUE(gs->fragments.get_bool("courage"));
    EXPECT_EQ(gs->trust.get_int("panzi"), 67);
    EXPECT_EQ(gs->flags.get_text("door"), "open");
    EXPECT_TRUE(gs->endings.get_bool("hidden"));
    EXPECT_EQ(gs->hp, 1);
    EXPECT_EQ(gs->colas, 4);
    EXPECT_EQ(colas_signal, 4);
    EXPECT_TRUE(gs->has_torch);
    EXPECT_EQ(gs->selected_map, "hl_frenzy");
    EXPECT_EQ(gs->last_real_chapter, "library");

    // The file: sections and keys as fixed, plus the hit-point marker.
    eng::ConfigFile cf;
    ASSERT_EQ(cf.load(file("save.cfg")), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cf.section_keys("game"),
              (std::vector<std::string>{"chapter", "last_chapter", "story_chapter", "story_step", "story_loop",
                                        "rules", "fragments", "trust", "flags", "endings", "hp", "colas",
                                        "has_torch", "weapon", "scene", "selected_map"}));
    EXPECT_EQ(cf.section_keys("meta"), (std::vector<std::string>{"timestamp", "hp_points"}));
}

TEST_F(SaveTest, HitPointsFromOldAndNewFiles) {
    struct Case {
        const char* hp;
        bool marker;
        int loads;
    };
    const Case cases[] = {{"2", false, 67},   {"3", false, 100}, {"0", false, 1},  {"1", false, 33},
                          {"4", false, 4},    {"250", false, 100}, {"-5", false, 1}, {"2.5", false, 83},
                          {"1", true, 1},     {"3", true, 3},    {"0", true, 1},   {"1e300", true, 100},
                          {"\"x\"", false, 100}};
    for (const Case& c : cases) {
        write_save(std::string("hp=") + c.hp, c.marker ? "hp_points=true" : "");
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->hp, c.loads) << c.hp << (c.marker ? " marked" : "");
    }
}

TEST_F(SaveTest, ChapterAndSceneResolution) {
    struct Case {
        const char* game;
        const char* chapter;
        const char* checkpoint;
    };
    const Case cases[] = {
        {R"(chapter="title"
last_chapter="library")", "library", "scenes/Library"},
        {R"(chapter="title"
story_chapter="classroom")", "classroom", "scenes/Classroom"},
        {R"(chapter="ending"
last_chapter="title"
story_chapter="ending")", "prologue", "scenes/Prologue"},
        // A saved real scene brings its own chapter.
        {R"(chapter="title"
last_chapter="library"
scene="scenes/Gate")", "gate", "scenes/Gate"},
        // Legacy: the chapter maps to the dorm hall, the saved scene brings the corridor back.
        {R"(chapter="corridor"
scene="scenes/Corridor")", "corridor", "scenes/Corridor"},
        {R"(chapter="corridor")", "dormhall", "scenes/DormHall"},
        // Only a registered scene is continued in; anything else is the chapter's own.
        {R"(chapter="library"
scene="scenes/Gone")", "library", "scenes/Library"},
        {R"(chapter="library"
scene="../../etc/passwd")", "library", "scenes/Library"},
        {R"(chapter="library"
scene="scenes/Penalty")", "library", "scenes/Library"},
        // A chapter whose scene is not built yet: no checkpoint.
        {R"(chapter="decision")", "decision", ""},
    };
    for (const Case& c : cases) {
        write_save(c.game);
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->chapter, c.chapter) << c.game;
        EXPECT_EQ(gs->checkpoint.scene, c.checkpoint) << c.game;
        if (*c.checkpoint) {
            EXPECT_EQ(gs->checkpoint.stage, "start");
        }
    }
    // The director's position: legacy ids map, unknown ones start the prologue.
    write_save("chapter=\"library\"\nstory_chapter=\"mind\"\nstory_step=4\nscene=\"scenes/Highway\"");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(StoryDirector::chapter, "highway");
    EXPECT_EQ(StoryDirector::step, 4);
    write_save("chapter=\"penalty\"\nstory_chapter=\"nowhere\"\nstory_step=4");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(StoryDirector::chapter, "prologue");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(gs->chapter, "prologue");
}

TEST_F(SaveTest, ReadRulesForValuesAndIds) {
    gs->endings.set("dark", true);
    write_save(R"(rules=["typhoon_notice","no_such_card","typhoon_notice",7]
fragments={"time":true,"love":true,"guilt":"yes"}
trust={"panzi":250,"zihan":-4,"xiaolong":90}
endings={"bad":true}
colas=9
weapon="knife")");
    ASSERT_TRUE(gs->load_game());
    ASSERT_EQ(gs->rules.size(), 1u);
    EXPECT_EQ(gs->rules[0].id, "typhoon_notice");
    EXPECT_TRUE(gs->fragments.get_bool("time"));
    EXPECT_FALSE(gs->fragments.has("love"));
    EXPECT_FALSE(gs->fragments.get_bool("guilt"));
    EXPECT_EQ(gs->trust.get_int("panzi"), 100);
    EXPECT_EQ(gs->trust.get_int("zihan"), 0);
    EXPECT_FALSE(gs->trust.has("xiaolong"));
    // Endings reached before are never forgotten by a load.
    EXPECT_TRUE(gs->endings.get_bool("dark"));
    EXPECT_TRUE(gs->endings.get_bool("bad"));
    EXPECT_EQ(gs->colas, 6);
    EXPECT_EQ(gs->selected_weapon, "m4a1");
    for (const char* w : {"\"fist\"", "\"awp\"", "3"}) {
        write_save(std::string("weapon=") + w);
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->selected_weapon, "m4a1");
        EXPECT_EQ(gs->rifle_id, "m4a1");
    }
}

TEST_F(SaveTest, WeaponsCheckInAndChapterIndexes) {
    EXPECT_FALSE(gs->select_weapon("fist"));
    EXPECT_FALSE(gs->select_weapon("M4A1"));
    EXPECT_EQ(gs->selected_weapon, "m4a1");
    EXPECT_TRUE(gs->select_weapon("m4a1"));
    EXPECT_EQ(gs->weapon_name(), "M4A1-S");

    eng::DateTime day{2026, 7, 1, 9, 0, 0, 3};
    eng::OS::set_fake_local_datetime(day);
    EXPECT_EQ(gs->check_in(), 20);
    EXPECT_EQ(gs->check_in(), 0);
    EXPECT_TRUE(gs->has_checked_in_today());
    EXPECT_EQ(gs->coins, 140);
    day.day = 2;
    eng::OS::set_fake_local_datetime(day);
    EXPECT_EQ(gs->check_in(), 20);
    gs->coins = 0;
    gs->load_profile();
    EXPECT_EQ(gs->coins, 160);
    EXPECT_EQ(gs->last_checkin, "2026-07-02");

    gs->chapter = "title";
    EXPECT_EQ(gs->chapter_index(), 0);
    EXPECT_EQ(gs->chapter_index("mind"), 1);
    EXPECT_EQ(GameState::chapter_index_of("mind"), 0);
    EXPECT_EQ(gs->chapter_index("gate"), 9);
}

// The stored check-in date against today: only an earlier day gives the
// coins, so moving the clock back to a day already past does not farm them.
TEST_F(SaveTest, CheckInByStoredDate) {
    eng::OS::set_fake_local_datetime({2026, 7, 10, 9, 0, 0, 5});
    struct Case {
        const char* stored;
        int gain;
    };
    const Case cases[] = {{"2026-07-09", 20}, {"2026-07-10", 0}, {"2026-07-11", 0}, {"2027-01-01", 0},
                          {"", 20},           {"昨天", 20}};
    for (const Case& c : cases) {
        gs->last_checkin = c.stored;
        gs->coins = 100;
        EXPECT_EQ(gs->can_check_in(), c.gain > 0) << c.stored;
        EXPECT_EQ(gs->check_in(), c.gain) << c.stored;
        EXPECT_EQ(gs->coins, 100 + c.gain) << c.stored;
        EXPECT_EQ(gs->last_checkin, c.gain ? std::string("2026-07-10") : std::string(c.stored)) << c.stored;
    }
}

// The settings menu's sound switch lives in the profile and is applied when
// the profile is read at start-up.
TEST_F(SaveTest, SoundSwitchIsKeptInTheProfile) {
    gs->set_sound_on(false);
    EXPECT_TRUE(eng::AudioServer::master_mute());
    eng::AudioServer::set_master_mute(false);
    gs->sound_on = true;
    gs->load_profile();
    EXPECT_FALSE(gs->sound_on);
    EXPECT_TRUE(eng::AudioServer::master_mute());
    gs->set_sound_on(true);
    gs->load_profile();
    EXPECT_TRUE(gs->sound_on);
    EXPECT_FALSE(eng::AudioServer::master_mute());
}

// Clearing the progress leaves nothing that a later save or a restart would
// bring back; the profile and the check-in stay.
TEST_F(SaveTest, ClearingTheProgressForgetsTheRun) {
    gs->chapter = "library";
    gs->set_checkpoint("scenes/Library", "start");
    gs->add_rule("prologue_notice");
    gs->endings.set("dark", true);
    gs->save_endings();
    gs->save_game();
    gs->coins = 333;
    gs->save_profile();
    eng::OS::set_fake_local_datetime({2026, 7, 10, 21, 30, 5, 5});
    gs->clear_progress();
    EXPECT_FALSE(gs->has_save());
    EXPECT_EQ(gs->chapter, "title");
    EXPECT_TRUE(gs->rules.empty());
    EXPECT_TRUE(gs->last_real_chapter.empty());
    EXPECT_TRUE(gs->checkpoint.scene.empty());
    EXPECT_TRUE(gs->endings.empty());
    EXPECT_EQ(gs->save_cleared_at, "2026-07-10T21:30:05");
    gs->endings.set("hidden", true);
    gs->coins = 0;
    gs->save_cleared_at.clear();
    gs->load_endings();
    gs->load_profile();
    EXPECT_EQ(gs->endings.size(), 1u) << "endings.cfg no longer holds the cleared ending";
    EXPECT_EQ(gs->coins, 333);
    EXPECT_EQ(gs->save_cleared_at, "2026-07-10T21:30:05");
}

TEST_F(SaveTest, ProfileReadRules) {
    write("profile.cfg", "[profile]\ncoins=-5\nmap=\"moon\"\ncharacter=\"zombie\"\n");
    gs->load_profile();
    EXPECT_EQ(gs->coins, 0);
    EXPECT_EQ(gs->selected_map, "school");
    EXPECT_EQ(gs->selected_character, "zombie");  // the title screen normalises it
    write("profile.cfg", "[profile]\ncoins=1e300\nmap=\"industrial_yard\"\n");
    gs->load_profile();
    EXPECT_EQ(gs->coins, std::numeric_limits<int>::max());
    EXPECT_EQ(gs->selected_map, "industrial_yard");
}

TEST_F(SaveTest, ClearSaveKeepsEndingsAndProfile) {
    gs->unlock_ending("sacrifice");
    EXPECT_TRUE(gs->has_save());
    gs->clear_save();
    EXPECT_FALSE(gs->has_save());
    EXPECT_EQ(gs->peek_save_chapter(), "");
    EXPECT_FALSE(gs->load_game());
    EXPECT_TRUE(eng::files::exists(file("endings.cfg")));
    EXPECT_TRUE(eng::files::exists(file("profile.cfg")));
    gs->endings.clear();
    gs->load_endings();
    EXPECT_TRUE(gs->endings.get_bool("sacrifice"));
}

TEST_F(SaveTest, NetCommitNeverMovesTheSaveBack) {
    bool signalled = false;
    gs->game_saved.connect([&] { signalled = true; });
    write_save("chapter=\"gate\"");
    gs->net_commit_progress("Highway", "scenes/Highway");
    EXPECT_EQ(gs->peek_save_chapter(), "gate");
    write_save("chapter=\"library\"");
    gs->net_commit_progress("Highway", "scenes/Highway");
    EXPECT_EQ(gs->chapter, "highway");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Highway");
    EXPECT_EQ(gs->checkpoint.stage, "start");
    EXPECT_EQ(gs->peek_save_chapter(), "highway");
    gs->net_commit_progress("mind");
    gs->net_commit_progress("");
    EXPECT_EQ(gs->peek_save_chapter(), "highway");
    EXPECT_FALSE(signalled);

    gs->net_story = "library";
    EXPECT_TRUE(gs->net_is_story_owner());
    gs->net_owner = "someone";
    EXPECT_FALSE(gs->net_is_story_owner());
    gs->clear_net_session();
    EXPECT_FALSE(gs->net_story_enabled());
}

TEST_F(SaveTest, CloudTextRoundTrip) {
    gs->chapter = "highway";
    gs->add_rule("highway_rule");
    gs->gain_fragment("patience");
    gs->adjust_trust("daoge", -50);
    gs->set_flag("n", 3);
    gs->endings.set("dark", true);
    gs->hp = 2;
    gs->colas = 5;
    gs->has_torch = true;
    gs->play_seconds = 812.5;
    const std::string text = gs->to_save_json();
    eng::Variant v;
    ASSERT_TRUE(eng::Json::parse(text, v));
    EXPECT_EQ(v.as_dict().get_int("v"), 1);
    EXPECT_EQ(v.as_dict().get_int("chapter_index"), 5);
    EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
    const std::string before = state_text();

    gs->reset_new_game();
    gs->endings.clear();
    gs->chapter = "title";
    ASSERT_TRUE(gs->apply_save_json(text));
    EXPECT_EQ(state_text(), before);
    EXPECT_EQ(gs->hp, 2);  // real points, marked as such
}

// A restored copy decides where "continue" goes: its chapter's scene from
// the start, the story there at step 0, not the local checkpoint of the
// chapter this machine had reached.
TEST_F(SaveTest, ContinueAfterACloudRestoreOpensTheRestoredChapter) {
    struct Case {
        const char* cloud_chapter;
        const char* scene;   // where continue opens ("" : not offered)
        const char* story;   // the story chapter after loading
        const char* saved;   // save.cfg's chapter
    };
    const Case cases[] = {
        {"highway", "scenes/Highway", "highway", "highway"},
        {"prologue", "scenes/Prologue", "prologue", "prologue"},
        {"corridor", "scenes/Corridor", "dormhall", "corridor"},  // the old corridor has no story row of its own
        {"ending", "", "", "ending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cloud_chapter);
        gs->reset_new_game();
        // This machine had got to the library, deep into its story.
        gs->chapter = "library";
        gs->set_checkpoint("scenes/Library", "start");
        story->set_chapter("library", 4);
        gs->_write_save("library");
        const std::string cloud = std::string(R"({"v":1,"chapter":")") + c.cloud_chapter +
                                  R"(","flags":{"from_cloud":true},"rules":["highway_rule"]})";
        ASSERT_TRUE(gs->apply_save_json(cloud));
        gs->_write_save();  // as the store account does after applying it
        EXPECT_EQ(gs->peek_save_chapter(), c.saved);
        if (std::string(c.scene).empty()) {
            EXPECT_EQ(gs->checkpoint.scene, "");
            continue;
        }
        // The title's continue: load, then the checkpoint's scene.
        story->set_chapter("dormhall", 7);
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->checkpoint.scene, c.scene);
        EXPECT_EQ(gs->chapter, c.cloud_chapter);
        EXPECT_EQ(StoryDirector::chapter, c.story);
        EXPECT_EQ(StoryDirector::step, 0);
        EXPECT_TRUE(gs->get_flag("from_cloud").as_bool());
        EXPECT_TRUE(gs->has_rule("highway_rule"));
    }
}

TEST_F(SaveTest, CloudTextOfTheWrongShapeIsRefusedWhole) {
    gs->chapter = "library";
    gs->add_rule("library_rule");
    gs->hp = 40;
    gs->colas = 2;
    gs->endings.set("bad", true);
    const std::string before = state_text();
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // More flags than save.cfg may hold (each flag is a key and a value).
    std::string many_flags = "{";
    for (int i = 0; i <= GameState::FLAGS_MAX_VALUES / 2; ++i) many_flags += "\"f" + std::to_string(i) + "\":true,";
    many_flags.back() = '}';
    const std::string refused[] = {
        "",
        "  \n\t",
        "[1,2]",
        "\"text\"",
        "{",
        "{}",  // no version
        R"({"v":2})",
        R"({"v":"1"})",
        R"({"v":1,"hp":"full"})",
        R"({"v":1,"hp":null})",
        R"({"v":1,"hp":1e400})",
        R"({"v":1,"rules":"library_rule"})",
        R"({"v":1,"rules":["library_rule",3]})",
        R"({"v":1,"fragments":["time"]})",
        R"({"v":1,"fragments":{"time":1}})",
        R"({"v":1,"trust":{"panzi":"high"}})",
        R"({"v":1,"flags":[]})",
        R"({"v":1,"endings":{"dark":"yes"}})",
        R"({"v":1,"has_torch":1})",
        R"({"v":1,"chapter":4})",
        // Only chapters this build knows; the chapter is written into save.cfg.
        R"({"v":1,"chapter":""})",
        R"({"v":1,"chapter":"boss_rush"})",
        R"({"v":1,"chapter":"Library"})",
        R"({"v":1,"chapter":"../../save"})",
        R"({"v":1,"flags":)" + deep + "}",
        R"({"v":1,"flags":)" + many_flags + "}",
        std::string("\x00\x01\x02{\"v\":1}", 10),
    };
    for (const std::string& t : refused) {
        EXPECT_FALSE(gs->apply_save_json(t)) << t.substr(0, 40);
        EXPECT_EQ(state_text(), before) << t.substr(0, 40);
    }
}

TEST_F(SaveTest, CloudTextValuesAreRangeChecked) {
    gs->chapter = "library";
    gs->endings.set("bad", true);
    gs->play_seconds = 50;
    ASSERT_TRUE(gs->apply_save_json(R"({"v":1})"));
    EXPECT_TRUE(gs->rules.empty());
    EXPECT_TRUE(gs->flags.empty());
    EXPECT_TRUE(gs->endings.get_bool("bad"));  // merged, never forgotten
    EXPECT_EQ(gs->hp, 100);
    EXPECT_EQ(gs->colas, 0);
    EXPECT_FALSE(gs->has_torch);
    EXPECT_EQ(gs->play_seconds, 0);
    EXPECT_EQ(gs->chapter, "library");

    ASSERT_TRUE(gs->apply_save_json(
        R"({"v":1.0,"chapter":"corridor","hp":1e300,"colas":-3,"play_seconds":-5,
            "rules":["no_such_card","gate_rule"],"fragments":{"love":true,"guilt":true},
            "trust":{"panzi":500,"zihan":-9,"xiaolong":10},"endings":{"dark":true}})"));
    EXPECT_EQ(gs->chapter, "corridor");  // unmapped, as the cloud carries it
    EXPECT_EQ(gs->hp, 100);
    EXPECT_EQ(gs->colas, 0);
    EXPECT_EQ(gs->play_seconds, 0);
    ASSERT_EQ(gs->rules.size(), 1u);
    EXPECT_EQ(gs->rules[0].id, "gate_rule");
    EXPECT_TRUE(gs->fragments.get_bool("guilt"));
    EXPECT_FALSE(gs->fragments.has("love"));
    EXPECT_EQ(gs->trust.get_int("panzi"), 100);
    EXPECT_EQ(gs->trust.get_int("zihan"), 0);
    EXPECT_EQ(gs->trust.get_int("rodezaza"), 40);  // absent: kept
    EXPECT_FALSE(gs->trust.has("xiaolong"));
    EXPECT_TRUE(gs->endings.get_bool("dark"));
    EXPECT_TRUE(gs->endings.get_bool("bad"));

    // An older text without the marker stored hearts.
    ASSERT_TRUE(gs->apply_save_json(R"({"v":1,"hp":1})"));
    EXPECT_EQ(gs->hp, 33);

    // A play time no one can have played is kept to the cap, and goes out again as a number.
    ASSERT_TRUE(gs->apply_save_json(R"({"v":1,"play_seconds":1e300})"));
    EXPECT_EQ(gs->play_seconds, GameState::PLAY_SECONDS_MAX);
    eng::Variant back;
    ASSERT_TRUE(eng::Json::parse(gs->to_save_json(), back));
    EXPECT_EQ(back.as_dict().get_real("play_seconds"), GameState::PLAY_SECONDS_MAX);
    ASSERT_TRUE(gs->apply_save_json(R"({"v":1,"play_seconds":7265.5})"));
    EXPECT_EQ(gs->play_seconds, 7265.5);
}

// A save that cannot be written keeps the old file and tells the player, once
// for each kind of failure, however often the game saves meanwhile.
TEST_F(SaveTest, FailedSavesAreToldOncePerKind) {
    gs->chapter = "library";
    gs->save_game();
    const std::string before = read("save.cfg");
    ASSERT_FALSE(before.empty());
    auto failure_toasts = [&] {
        int n = 0;
        for (const auto& t : hud->toasts) n += t.first.rfind("保存失败", 0) == 0 ? 1 : 0;
        return n;
    };

    // A full disk (a file size limit stands in for it).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    gs->chapter = "highway";
    for (int i = 0; i < 5; ++i) gs->save_game();
    gs->save_profile();
    gs->save_endings();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    frames(2);
    EXPECT_EQ(failure_toasts(), 1);
    ASSERT_FALSE(hud->toasts.empty());
    EXPECT_EQ(hud->toasts.back().first, GameState::write_failure_notice(eng::files::WriteFailure::NoSpace));
    EXPECT_EQ(read("save.cfg"), before);

    // Another kind is told too, once: a folder whose path the system cannot take.
    std::string deep = dir;
    while (deep.size() < size_t(PATH_MAX) - 8) deep += "/" + std::string(std::min<size_t>(200, PATH_MAX - 8 - deep.size()), 'd');
    ::setenv("SANDTIDE_USER_DIR", deep.c_str(), 1);
    gs->save_game();
    gs->save_game();
    ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
    EXPECT_EQ(failure_toasts(), 2);
    EXPECT_EQ(hud->toasts.back().first, GameState::write_failure_notice(eng::files::WriteFailure::NameTooLong));

    // Writing works again: the save is the newest run.
    gs->save_game();
    EXPECT_NE(read("save.cfg"), before);
    EXPECT_EQ(failure_toasts(), 2);
}

// A write that fails before anything listens for notices (at start-up, before
// the overlay is up) is told as soon as something does, once.
TEST_F(SaveTest, AFailureBeforeAnyoneListensIsToldLater) {
    GameState* early = tree->root()->make_child<GameState>();
    frames(1);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    early->save_profile();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::vector<std::string> heard;
    frames(2);
    early->notify_requested.connect([&](const std::string& t, const eng::Color&) { heard.push_back(t); });
    seconds(2.0);
    EXPECT_EQ(heard, std::vector<std::string>{GameState::write_failure_notice(eng::files::WriteFailure::NoSpace)});
}

// Damaged and hostile files: the game starts, logs one line, uses defaults
// for what it could not read, keeps what it could, and leaves the file as
// it was until the player saves.
TEST_F(SaveTest, DamagedFilesTable) {
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::string binary("\x7f" "ELF\x00\x01\x02\xff\xfe", 9);
    struct Case {
        const char* name;
        const char* file;  // save.cfg, profile.cfg or endings.cfg
        std::string text;
        bool loads;        // load_game's answer (save.cfg only)
        int lines;         // warnings logged
        std::function<void(GameState*)> check;
    };
    const Case cases[] = {
        {"empty save", "save.cfg", "", false, 1, [](GameState* g) { EXPECT_EQ(g->chapter, "title"); }},
        {"save of another shape", "save.cfg", "[player]\nhp=3\n", false, 1,
         [](GameState* g) { EXPECT_EQ(g->hp, 100); }},
        {"truncated save", "save.cfg", "[game]\nchapter=\"library\"\nhp=40\nrules=[\"typhoon_notice\",", true, 1,
         [](GameState* g) {
             EXPECT_EQ(g->chapter, "library");
             EXPECT_EQ(g->hp, 40);
             EXPECT_TRUE(g->rules.empty());
         }},
        {"binary save", "save.cfg", binary, false, 1, [](GameState* g) { EXPECT_EQ(g->chapter, "title"); }},
        {"wrong types", "save.cfg",
         "[game]\nchapter=7\nhp=\"lots\"\nrules={\"a\":1}\nfragments=[1]\ntrust=3\nflags=\"x\"\ncolas=true\n"
         "scene=[]\nweapon={}\nhas_torch=\"yes\"\nstory_step=\"2\"\n",
         true, 1,
         [](GameState* g) {
             EXPECT_EQ(g->chapter, "prologue");
             EXPECT_EQ(g->hp, 100);
             EXPECT_TRUE(g->rules.empty());
             EXPECT_TRUE(g->flags.empty());
             EXPECT_EQ(g->colas, 0);
             EXPECT_EQ(g->selected_weapon, "m4a1");
         }},
        {"wrong entry types", "save.cfg",
         "[game]\nchapter=\"library\"\nrules=[\"typhoon_notice\",7]\nfragments={\"guilt\":\"yes\",\"time\":true}\n"
         "trust={\"panzi\":\"x\",\"zihan\":70}\nendings={\"bad\":\"yes\"}\n",
         true, 1,
         [](GameState* g) {
             ASSERT_EQ(g->rules.size(), 1u);
             EXPECT_EQ(g->rules[0].id, "typhoon_notice");
             EXPECT_TRUE(g->fragments.get_bool("time"));
             EXPECT_FALSE(g->fragments.get_bool("guilt"));
             EXPECT_EQ(g->trust.get_int("panzi"), 50);
             EXPECT_EQ(g->trust.get_int("zihan"), 70);
             EXPECT_TRUE(g->endings.empty());
         }},
        {"huge and NaN", "save.cfg",
         "[game]\nchapter=\"gate\"\nhp=1e308\ncolas=-1e308\nstory_step=1e300\nstory_loop=NaN\n"
         "trust={\"panzi\":1e308}\n",
         true, 1,
         [](GameState* g) {
             EXPECT_EQ(g->chapter, "gate");
             EXPECT_EQ(g->hp, 100);
             EXPECT_EQ(g->colas, 0);
             EXPECT_EQ(g->trust.get_int("panzi"), 100);
             EXPECT_EQ(StoryDirector::loop, 1);
         }},
        {"deep save", "save.cfg", "[game]\nchapter=\"classroom\"\nflags=" + deep + "\n", true, 1,
         [](GameState* g) {
             EXPECT_EQ(g->chapter, "classroom");
             EXPECT_TRUE(g->flags.empty());
         }},
        {"empty profile", "profile.cfg", "", false, 1, [](GameState* g) { EXPECT_EQ(g->coins, 120); }},
        {"truncated profile", "profile.cfg", "[profile]\ncoins=300\nmap=\"hl_fr", false, 1,
         [](GameState* g) {
             EXPECT_EQ(g->coins, 300);
             EXPECT_EQ(g->selected_map, "school");
         }},
        {"binary profile", "profile.cfg", binary, false, 1, [](GameState* g) { EXPECT_EQ(g->coins, 120); }},
        {"wrong profile", "profile.cfg", "[profile]\ncoins=\"rich\"\nlast_checkin=5\nmap=[]\n", false, 1,
         [](GameState* g) {
             EXPECT_EQ(g->coins, 120);
             EXPECT_EQ(g->last_checkin, "");
         }},
        {"huge profile", "profile.cfg", "[profile]\ncoins=-1e308\ncharacter=\"student_new\"\n", false, 0,
         [](GameState* g) { EXPECT_EQ(g->coins, 0); }},
        {"deep profile", "profile.cfg", "[profile]\ncoins=9\nmap=" + deep + "\n", false, 1,
         [](GameState* g) { EXPECT_EQ(g->coins, 9); }},
        {"empty endings", "endings.cfg", "", false, 1, [](GameState* g) { EXPECT_TRUE(g->endings.empty()); }},
        {"truncated endings", "endings.cfg", "[meta]\nendings={\"dark\":true,\"bad", false, 1,
         [](GameState* g) { EXPECT_TRUE(g->endings.empty()); }},
        {"binary endings", "endings.cfg", binary, false, 1, [](GameState* g) { EXPECT_TRUE(g->endings.empty()); }},
        {"wrong endings", "endings.cfg", "[meta]\nendings={\"dark\":true,\"bad\":\"yes\"}\n", false, 1,
         [](GameState* g) {
             EXPECT_TRUE(g->endings.get_bool("dark"));
             EXPECT_FALSE(g->endings.has("bad"));
         }},
        {"deep endings", "endings.cfg", "[meta]\nendings=" + deep + "\n", false, 1,
         [](GameState* g) { EXPECT_TRUE(g->endings.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start with the damaged file in place.
        tree.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write(c.file, c.text);
        StoryDirector::loop = 1;
        eng::LogCapture log;
        tree = std::make_unique<eng::SceneTree>();
        GameState* g = tree->root()->make_child<GameState>();
        tree->root()->make_child<StoryDirector>();
        if (std::string(c.file) == "save.cfg") {
            EXPECT_EQ(g->load_game(), c.loads);
        }
        frames(2);
        int warnings = 0;
        for (const auto& l : log.lines) warnings += l.level != eng::LogLevel::Info;
        EXPECT_EQ(warnings, c.lines);
        c.check(g);
        EXPECT_EQ(read(c.file), c.text) << "the damaged file was rewritten";
    }
}

// An ending that came with a save or the cloud text is kept in endings.cfg,
// so a new game (which deletes the save) and the next start still know it.
// Ids outside the four endings are not endings and are not counted.
TEST_F(SaveTest, MergedEndingsOutliveANewGame) {
    struct Case {
        const char* name;
        const char* endings_cfg;  // nullptr: no endings.cfg yet
        bool from_cloud;          // else from save.cfg
        std::vector<std::string> after_restart;
    };
    const Case cases[] = {
        {"cloud, no endings file", nullptr, true, {"dark"}},
        {"save, no endings file", nullptr, false, {"dark"}},
        {"cloud joins the file", "[meta]\nendings={\"bad\":true}\n", true, {"bad", "dark"}},
        // A damaged endings file is left as it is; it keeps what it had.
        {"damaged endings file", "[meta]\nendings={\"bad\":tr", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.endings_cfg) write("endings.cfg", c.endings_cfg);
        tree = std::make_unique<eng::SceneTree>();
        GameState* g = tree->root()->make_child<GameState>();
        tree->root()->make_child<StoryDirector>();
        if (c.from_cloud) {
            ASSERT_TRUE(g->apply_save_json(R"({"v":1,"endings":{"dark":true,"zzz":true,"hidden":false}})"));
        } else {
            write("save.cfg", "[game]\nchapter=\"library\"\nendings={\"dark\":true,\"zzz\":true}\n");
            ASSERT_TRUE(g->load_game());
        }
        EXPECT_FALSE(g->endings.has("zzz"));
        const std::string before = c.endings_cfg ? read("endings.cfg") : "";
        g->clear_save();
        g->reset_new_game();

        tree.reset();
        tree = std::make_unique<eng::SceneTree>();
        GameState* next = tree->root()->make_child<GameState>();
        EXPECT_EQ(next->endings.keys().size(), c.after_restart.size());
        for (const std::string& id : c.after_restart) EXPECT_TRUE(next->endings.get_bool(id)) << id;
        if (c.endings_cfg && c.after_restart.empty()) {
            EXPECT_EQ(read("endings.cfg"), before) << "the damaged file was rewritten";
        }
    }
}
