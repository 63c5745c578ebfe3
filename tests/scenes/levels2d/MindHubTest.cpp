// The mind trials' hub: its intro by what is held and what was just won,
// the doors' taps (passed doors only speak, a double tap enters once, taps
// come back when no scene change came), and the blood-moon door that saves
// with the highway as the place to continue.
#include "engine/io/ConfigFile.h"
#include "scenes/Main.h"
#include "scenes/levels2d/DeepSea.h"
#include "scenes/levels2d/Mailboxes.h"
#include "scenes/levels2d/MindHub.h"
#include "scenes/levels2d/Theater.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/FakeSceneLoader.h"
#include "tests/support/WorldRig.h"

class MindHubTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        hud->dev_auto_dialogue = true;
    }
    MindHub* start(const ScenePayload& payload = ScenePayload()) {
        gs->scene_payload = payload;
        MindHub* h = tree->root()->add_child(std::make_unique<MindHub>());
        seconds(9.0);  // card, lines and hint
        EXPECT_FALSE(hud->is_busy());
        return h;
    }
    void hold(std::initializer_list<const char*> ids) {
        for (const char* id : ids) gs->fragments.set(id, true);
    }
    // A tap in the middle of a door's rectangle (the level was never drawn,
    // so view and canvas coordinates are the same).
    void tap(const eng::Rect2& r) { hud->screen_tapped.emit(r.center()); }
};

TEST_F(MindHubTest, AFreshHubShowsItsCardLineAndHintAndADoorTapEntersItsTrialOnce) {
    MindHub* h = start();
    ASSERT_EQ(hud->cards.size(), 1u);
    EXPECT_EQ(hud->cards[0], "心魔回廊|心魔副本 · 三扇门");
    EXPECT_EQ(hud->said("三块从世界里切下来的切片"), 1);
    EXPECT_EQ(hud->lines_said.size(), 1u);  // no completed line without a payload
    EXPECT_EQ(hud->hint_text, MindHub::HINT);
    EXPECT_FALSE(hud->joystick_visible);
    EXPECT_FALSE(h->all_done);
    ASSERT_EQ(h->doors.size(), 3u);

    // Two taps in a row on the theatre door: one entry, after the fade.
    tap(h->doors[1].rect);
    tap(h->doors[1].rect);
    EXPECT_TRUE(h->entered);
    seconds(0.8);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Theater");
    EXPECT_TRUE(last_payload.empty());
    // No scene change came: taps come back after 2.5 s.
    seconds(1.0);
    EXPECT_TRUE(h->entered);
    seconds(1.0);
    EXPECT_FALSE(h->entered);
}

TEST_F(MindHubTest, TapAreasReachBelowTheDoorsForTheirTitlesAndMissBetweenThem) {
    MindHub* h = start();
    EXPECT_EQ(MindHub::_hit(h->doors[0].rect), eng::Rect2(150, 180, 270, 460));
    // The deep-sea door's sub line, 86 px under the door, still enters it.
    hud->screen_tapped.emit({285.0f, 626.0f});
    seconds(0.8);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/DeepSea");
    seconds(2.0);
    // Between the deep sea's area (to x 420) and the theatre's (from 505) nothing happens.
    hud->screen_tapped.emit({460.0f, 400.0f});
    seconds(0.8);
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_FALSE(h->entered);
}

TEST_F(MindHubTest, ComingBackFromATrialNamesItAndItsDoorOnlySaysItWasPassed) {
    struct Case {
        const char* completed;
        const char* name;
    };
    const Case cases[] = {{"courage", "深海"}, {"patience", "剧院"}, {"time", "信箱"}, {"guilt", "心魔"}};
    for (const Case& c : cases) EXPECT_EQ(MindHub::trial_name(c.completed), c.name) << c.completed;

    hold({"courage"});
    MindHub* h = start(ScenePayload{{"completed", "courage"}});
    EXPECT_EQ(hud->cards.size(), 1u);  // the card still shows while a true fragment is missing
    EXPECT_EQ(hud->said("你从深海里走了出来"), 1);
    EXPECT_TRUE(MindHub::passed(h->doors[0]));
    tap(h->doors[0].rect);
    seconds(3.0);
    EXPECT_EQ(hud->said("「深 海」已经通过了"), 1);
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(h->entered);
}

TEST_F(MindHubTest, GuiltInsteadOfTimeKeepsTheMailboxesOpenAndNoBloodDoor) {
    hold({"courage", "patience", "guilt"});
    MindHub* h = start();
    EXPECT_FALSE(h->all_done);
    EXPECT_EQ(hud->hint_text, MindHub::HINT);
    // The middle place is still the theatre's door, passed.
    tap(h->blood_door);
    seconds(3.0);
    EXPECT_TRUE(requested.empty());
    tap(h->doors[2].rect);
    seconds(0.8);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Mailboxes");
}

TEST_F(MindHubTest, WithTheThreeTrueFragmentsTheBloodDoorLeadsToTheHighwayAndTheSaveContinuesThere) {
    SceneRegistry::clear();
    SceneRegistry::add(MindHub::HIGHWAY, [] { return std::make_unique<eng::Node>("Highway"); });
    hold({"courage", "patience", "time"});
    gs->set_checkpoint("scenes/Library", "start");
    MindHub* h = start();
    EXPECT_TRUE(h->all_done);
    EXPECT_TRUE(hud->cards.empty());
    EXPECT_EQ(hud->said("血月之门正从地板里渗出来"), 1);
    EXPECT_EQ(hud->hint_text, MindHub::BLOOD_HINT);
    // The outer doors still only say they were passed.
    tap(h->doors[0].rect);
    seconds(3.0);
    EXPECT_TRUE(requested.empty());

    tap(h->blood_door);
    seconds(0.7);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], MindHub::HIGHWAY);
    EXPECT_EQ(gs->chapter, "highway");
    EXPECT_EQ(gs->checkpoint.scene, MindHub::HIGHWAY);
    eng::ConfigFile save;
    ASSERT_EQ(save.load(dir + "/save.cfg"), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(save.get_value("game", "chapter").as_text(), "highway");
    EXPECT_EQ(save.get_value("game", "scene").as_text(), MindHub::HIGHWAY);
    SceneRegistry::clear();
}

// The whole round as the story runner plays it: each trial entered from the
// hub, won, and back, until the blood-moon door leads on to the highway.
TEST_F(MindHubTest, TheStoryRunnerWinsTheThreeTrialsAndLeavesForTheHighway) {
    SceneRegistry::clear();
    SceneRegistry::add(MindHub::PATH, [] { return std::make_unique<MindHub>(); });
    SceneRegistry::add(DeepSea::PATH, [] { return std::make_unique<DeepSea>(); });
    SceneRegistry::add(Theater::PATH, [] { return std::make_unique<Theater>(); });
    SceneRegistry::add(Mailboxes::PATH, [] { return std::make_unique<Mailboxes>(); });
    SceneRegistry::add(MindHub::HIGHWAY, [] { return std::make_unique<eng::Node>("Highway"); });
    auto m = std::make_unique<Main>();
    m->open_title_at_start = false;
    auto fake = std::make_unique<FakeSceneLoader>();
    fake->next = SceneLoader::State::Loaded;
    m->set_loader(std::move(fake));
    Main* main = tree->root()->add_child(std::move(m));
    main->go_to(MindHub::PATH, true);

    std::vector<std::string> visited;
    for (int i = 0; i < 60 * 60 * 6; ++i) {
        eng::Node* scene = main->current_scene();
        if (scene && (visited.empty() || visited.back() != scene->name())) visited.push_back(scene->name());
        if (scene && scene->name() == "Highway") break;
        if (hud->dev_auto_choice < 0) hud->dev_auto_choice = 0;
        if (auto* hooks = dynamic_cast<StoryHooks*>(scene);
            hooks && hooks->offers_story_autopilot() && !hud->dialogue_active && !hud->modal_open && !hud->cg_open())
            hooks->story_autopilot();
        frames(1);
    }
    const std::vector<std::string> road = {"MindHub", "DeepSea",   "MindHub", "Theater", "MindHub",
                                           "Mailboxes", "MindHub", "Highway"};
    EXPECT_EQ(visited, road);
    EXPECT_TRUE(gs->has_true_fragments());
    EXPECT_EQ(gs->chapter, "highway");
    EXPECT_EQ(gs->checkpoint.scene, MindHub::HIGHWAY);
    EXPECT_FALSE(gs->is_2d);
    tree.reset();
    SceneRegistry::clear();
}
