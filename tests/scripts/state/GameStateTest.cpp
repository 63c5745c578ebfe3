// The run's gauges and collections: the doorplate, stamina, colas, clock,
// hit points, rule cards, fragments, trust, items and the new-game reset.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/os/InputMap.h"
#include "support/GameFixture.h"

namespace {

// Keeps one tuple per emission, with the arguments decayed to plain values, so a test can check
// afterwards how often a signal fired and with what. With no arguments, as in Recorder<>, the
// tuples are empty and only the count tells anything.
template <class... A>
struct Recorder {
    std::vector<std::tuple<std::decay_t<A>...>> calls;
    // The lambda holds a raw pointer to this recorder. It must stay at the same address once it
    // listens, and it must outlive the last emission it is to hear.
    void listen(eng::Signal<A...>& sig) {
        sig.connect([this](const std::decay_t<A>&... a) { calls.emplace_back(a...); });
    }
    size_t size() const { return calls.size(); }
};

}  // namespace

using GameStateTest = GameFixture;

TEST_F(GameStateTest, DoorplateMultiplierIsTheProductOfItsFactors) {
    struct Case {
        bool flat, run, lantern;
        double mult;
    };
    // The factors are 2 for flat, 1.5 for running and 4 for the lantern, and 1 for each that is
    // off. Flat and running give 2 * 1.5 = 3; with the lantern as well it is 3 * 4 = 12.
    const Case cases[] = {{false, false, false, 1}, {true, false, false, 2}, {false, true, false, 1.5},
                          {false, false, true, 4},  {true, true, false, 3},  {true, true, true, 12}};
    for (const Case& c : cases) {
        gs->is_2d = c.flat;
        gs->running = c.run;
        gs->lantern_lit = c.lantern;
        EXPECT_DOUBLE_EQ(gs->doorplate_multiplier(), c.mult) << c.flat << c.run << c.lantern;
    }
    // 300 s at twelve times the pace: spent after 25 s, with one timer_zero.
    Recorder<> zero;
    zero.listen(gs->timer_zero);
    // The pace follows `running` as the player reports it, even on an empty bar.
    gs->begin_doorplate();
    // The last case left all three flags on, so the plate drains at twelve times the pace. After
    // 24.9 s, 298.8 of the 300 s are spent and 0.004 of the plate is left; the next 0.2 s carries
    // it past 25 s to zero.
    seconds(24.9);
    EXPECT_GT(gs->doorplate, 0.0);
    seconds(0.2);
    EXPECT_EQ(gs->doorplate, 0.0);
    EXPECT_FALSE(gs->doorplate_active);
    // One more second at zero shows that timer_zero does not repeat once the countdown has
    // stopped.
    seconds(1);
    EXPECT_EQ(zero.size(), 1u);
}

TEST_F(GameStateTest, PausedTimerHoldsEveryGaugeAndEmitsNothing) {
    gs->begin_doorplate();
    frames(1);  // the first frame settles the daylight
    Recorder<double> plate, stam, day;
    plate.listen(gs->doorplate_changed);
    stam.listen(gs->stamina_changed);
    day.listen(gs->daylight_changed);
    // Below full, so that any regeneration during the pause would change it.
    gs->stamina = 50;
    gs->timer_paused = true;
    tree->set_paused(true);  // the tree's pause alone would not stop them
    const double plate_before = gs->doorplate, played = gs->play_seconds;
    const int clock = gs->clock;
    seconds(30);
    EXPECT_EQ(gs->doorplate, plate_before);
    EXPECT_EQ(gs->play_seconds, played);
    EXPECT_EQ(gs->stamina, 50);
    EXPECT_EQ(gs->clock, clock);
    // The sizes are unsigned, so the sum is zero only if none of the three signals fired.
    EXPECT_EQ(plate.size() + stam.size() + day.size(), 0u);
    // The tree's pause does not stop them: only timer_paused does.
    gs->timer_paused = false;
    // The tree is still paused here. A single frame is enough to lower the plate, and it emits
    // doorplate_changed once.
    frames(1);
    EXPECT_LT(gs->doorplate, plate_before);
    EXPECT_EQ(plate.size(), 1u);
}

TEST_F(GameStateTest, StaminaLocksAtZeroAndUnlocksAt35OrByCola) {
    // The loss is clamped at 0, and reaching 0 sets the lock. Stamina above zero is not enough to
    // open it: 34.9 keeps it shut, and the last 0.1 reaches 35, which already counts.
    gs->add_stamina(-100);
    EXPECT_EQ(gs->stamina, 0);
    EXPECT_TRUE(gs->stamina_locked);
    EXPECT_FALSE(gs->can_run());
    gs->add_stamina(34.9);
    EXPECT_TRUE(gs->stamina_locked);
    gs->add_stamina(0.1);
    EXPECT_FALSE(gs->stamina_locked);

    // Running on an empty bar costs nothing and regains nothing.
    gs->add_stamina(-100);
    gs->running = true;
    seconds(1);
    EXPECT_EQ(gs->stamina, 0);
    gs->running = false;
    // The lock must open between 3.8 and 4.0 seconds of rest. At a constant refill that means
    // between 35 / 4.0 = 8.75 and 35 / 3.8, about 9.2, a second, so a change of the rate has to be
    // followed here.
    seconds(3.8);
    EXPECT_TRUE(gs->stamina_locked);
    seconds(0.2);
    EXPECT_FALSE(gs->stamina_locked);

    gs->add_stamina(-100);
    // Drinking needs a cola in stock, so a failed pick ends the test. One cola gives 42 stamina,
    // which passes the threshold of 35 in one go and opens the lock without any rest.
    ASSERT_TRUE(gs->pick_cola());
    EXPECT_TRUE(gs->drink_cola());
    EXPECT_EQ(gs->stamina, 42);
    EXPECT_TRUE(gs->can_run());
}

TEST_F(GameStateTest, ColaStockAndTimeBack) {
    // Six is the most that can be carried. The seventh pick returns false and leaves the stock
    // alone.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(gs->pick_cola());
    EXPECT_FALSE(gs->pick_cola());
    EXPECT_EQ(gs->colas, 6);
    // The countdown stopped: stamina but no time.
    gs->stamina = 10;
    // The plate is set by hand without begin_doorplate, so there is a value to give time back to
    // but no running countdown. Stamina still goes from 10 to 10 + 42 = 52.
    gs->doorplate = 0.5;
    EXPECT_TRUE(gs->drink_cola());
    EXPECT_EQ(gs->stamina, 52);
    EXPECT_EQ(gs->doorplate, 0.5);
    // Running: ten seconds back, capped at a full plate.
    gs->begin_doorplate(300);
    // Ten seconds of a 300 s plate are about 0.033. Added to 0.98 that would be 1.013, so the cap
    // has to act.
    gs->doorplate = 0.98;
    EXPECT_TRUE(gs->drink_cola());
    EXPECT_EQ(gs->doorplate, 1.0);
    while (gs->colas > 0) gs->drink_cola();
    // With the stock empty, drinking reports false.
    EXPECT_FALSE(gs->drink_cola());
}

TEST_F(GameStateTest, DamageToZeroDiesOnceAndHealBringsBack) {
    Recorder<int> hp;
    Recorder<> dead;
    Recorder<std::string, eng::Color> notes;
    hp.listen(gs->hp_changed);
    dead.listen(gs->player_dead);
    notes.listen(gs->notify_requested);
    // Delivered inside the call: a listener sees hp 0 before damage returns.
    int hp_seen_by_dead = -1;
    // Reads hp at the moment of the signal. The -1 it starts from would remain if the listener
    // were not called.
    gs->player_dead.connect([&] { hp_seen_by_dead = gs->hp; });

    // The blow of 150 is more than the 100 hit points, so hp is clamped to 0 and reported once.
    // The text goes out as a notification and the position goes to the HUD as the source of the
    // hurt.
    gs->damage(150, "灯笼的手", glm::vec3(1, 2, 3));
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(std::get<0>(hp.calls[0]), 0);
    EXPECT_EQ(dead.size(), 1u);
    EXPECT_EQ(hp_seen_by_dead, 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(std::get<0>(notes.calls[0]), "灯笼的手");
    ASSERT_EQ(hud->hurts.size(), 1u);
    EXPECT_EQ(hud->hurts[0], glm::vec3(1, 2, 3));

    // Blows on a player already at 0 emit neither hp_changed nor player_dead, with or without a
    // text.
    gs->damage(10);
    gs->damage(10, "again");
    EXPECT_EQ(dead.size(), 1u);
    EXPECT_EQ(hp.size(), 1u);

    // Healing works from 0 and is capped at 100. After it damage counts again: DMG_STORY takes 12
    // and leaves 88.
    gs->heal(500);
    EXPECT_EQ(gs->hp, 100);
    gs->damage(GameState::DMG_STORY);
    EXPECT_EQ(gs->hp, 88);
    // Two in all: the killing blow and the story damage. The two blows in between added none.
    ASSERT_EQ(hud->hurts.size(), 2u);
    EXPECT_TRUE(std::isinf(hud->hurts[1].x));  // no direction
}

TEST_F(GameStateTest, RuleCardsAreCollectedOnceAndUnknownIdsRefused) {
    Recorder<RuleCard> got;
    got.listen(gs->rule_collected);
    RuleCard card = gs->add_rule("prologue_notice");
    EXPECT_EQ(card.title, "宿舍层 · 走廊规则");
    EXPECT_EQ(card.chapter, "dormhall");
    EXPECT_EQ(card.step, 2);
    EXPECT_FALSE(card.flipped);
    EXPECT_FALSE(card.front.empty());
    // Adding a card already held returns that card but neither emits rule_collected nor stores a
    // second copy.
    RuleCard again = gs->add_rule("prologue_notice");
    EXPECT_EQ(again.id, card.id);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(gs->rules.size(), 1u);

    eng::LogCapture log;
    // An id without a row gives an empty card and a log line, so a caller has to test empty()
    // before using the result.
    EXPECT_TRUE(gs->add_rule("no_such_card").empty());
    EXPECT_TRUE(log.contains("Unknown rule: no_such_card"));
    EXPECT_TRUE(gs->get_rule("typhoon_notice").empty());  // a row, but not collected
    EXPECT_TRUE(gs->has_rule("prologue_notice"));
    EXPECT_TRUE(gs->add_rule("rodezaza_note").secret);
}

TEST_F(GameStateTest, RuleVisibilityFollowsTheStoryPosition) {
    const RuleCard card = gs->add_rule("prologue_notice");  // dormhall, step 2
    struct Case {
        const char* chapter;
        int step;
        bool visible;
    };
    // The chapter is compared first and the step only within the card's own chapter. Prologue step
    // 9 is too early for a card of dormhall step 2, while classroom step 0 is late enough.
    const Case cases[] = {{"prologue", 9, false}, {"dormhall", 1, false}, {"dormhall", 2, true},
                          {"classroom", 0, true}, {"mind", 0, true},      {"ending", 0, true}};
    for (const Case& c : cases) {
        story->set_chapter(c.chapter, c.step);
        EXPECT_EQ(gs->rule_visible(card), c.visible) << c.chapter << " " << c.step;
    }
    // Only the id is set. With chapter and step left at their defaults the card is visible, even
    // though the loop left the story at the ending.
    RuleCard loose;
    loose.id = "loose";
    EXPECT_TRUE(gs->rule_visible(loose));
}

TEST_F(GameStateTest, FragmentsTrustFlagsAndItems) {
    Recorder<std::string, eng::Color> notes;
    notes.listen(gs->notify_requested);
    gs->gain_fragment("time");
    gs->gain_fragment("time");
    gs->gain_fragment("love");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(std::get<0>(notes.calls[1]), "时间碎片 已获得");
    // Time and love alone do not satisfy the check; it holds once courage and patience have joined
    // them.
    EXPECT_FALSE(gs->has_true_fragments());
    gs->gain_fragment("courage");
    gs->gain_fragment("patience");
    EXPECT_TRUE(gs->has_true_fragments());

    Recorder<std::string, int> trust;
    trust.listen(gs->trust_changed);
    // This name is not in the trust table, so the call is ignored and creates no entry. The next
    // one does count: 80 more would exceed the top, so it stops at 100 and gives the one signal.
    gs->adjust_trust("xiaolong", 10);
    gs->adjust_trust("rodezaza", 80);
    gs->adjust_trust("rodezaza", 5);  // already at the top: no signal
    EXPECT_EQ(gs->trust.get_int("rodezaza"), 100);
    EXPECT_FALSE(gs->trust.has("xiaolong"));
    EXPECT_EQ(trust.size(), 1u);
    // Five characters are averaged, four still at 50 and one at 100: 300 / 5 = 60. The ignored
    // name must not enter the divisor.
    EXPECT_DOUBLE_EQ(gs->trust_avg(), (50 * 4 + 100) / 5.0);

    gs->set_flag("met_panzi", true);
    EXPECT_TRUE(gs->get_flag("met_panzi").as_bool());
    EXPECT_EQ(gs->get_flag("nope", 7).as_int(), 7);

    // Dropping the lit torch puts it out before the item bar hears of it.
    std::vector<std::string> order;
    gs->torch_changed.connect([&](const bool& on) { order.push_back(on ? "torch on" : "torch off"); });
    gs->items_changed.connect([&] { order.push_back("items"); });
    gs->give_torch();
    EXPECT_TRUE(gs->toggle_torch());
    // Forgets the entries from giving and lighting the torch, so the comparison sees the drop
    // alone.
    order.clear();
    gs->drop_item("torch");
    EXPECT_EQ(order, (std::vector<std::string>{"torch off", "items"}));
    EXPECT_TRUE(gs->is_dropped("torch"));
    // The empty id and the pick together add a single entry to the two already recorded.
    gs->drop_item("");
    gs->pick_item("torch");
    EXPECT_FALSE(gs->is_dropped("torch"));
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(GameStateTest, ClockAndDaylight) {
    struct Case {
        int mins;
        double light;
    };
    // The argument is minutes since midnight, so 6:45 is 405. It is still fully dark at 5:29 and
    // dark again from 19:30, while one minute earlier about 0.06 of the light is left.
    const Case cases[] = {{5 * 60 + 29, 0.0}, {6 * 60 + 45, 0.5}, {12 * 60, 1.0},
                          {19 * 60 + 29, 0.06}, {19 * 60 + 30, 0.0}, {1439, 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(GameState::daylight_of(c.mins), c.light, 0.002) << c.mins;
    gs->clock = 65;
    EXPECT_EQ(gs->clock_text(), "01:05");
    gs->clock = GameState::CLOCK_START;
    EXPECT_EQ(gs->clock_text(), "23:59");

    // The first frame brings the daylight from 1 to the night of 23:59, once;
    // the clock wraps to 00:00 after one minute's worth of play.
    Recorder<double> day;
    Recorder<std::string> clock;
    day.listen(gs->daylight_changed);
    clock.listen(gs->clock_changed);
    // Only the daylight is reported in this frame. The clock signal counted further down comes
    // from the minute that passes next.
    frames(1);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(std::get<0>(day.calls[0]), 0.0);
    seconds(GameState::CLOCK_SECONDS_PER_MINUTE);
    EXPECT_EQ(gs->clock, 0);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(std::get<0>(clock.calls[0]), "00:00");
    // Midnight is as dark as 23:59, so the new minute brings no second daylight signal.
    EXPECT_EQ(day.size(), 1u);
}

TEST_F(GameStateTest, BossGaugeAndDoorplateEdges) {
    gs->begin_boss(50);
    // The return value is what the boss has left: 50 - 30 = 20, then 20 - 30 is clamped to 0, and
    // further hits stay there.
    EXPECT_EQ(gs->damage_boss(30), 20);
    EXPECT_EQ(gs->damage_boss(30), 0);
    EXPECT_EQ(gs->damage_boss(30), 0);
    gs->end_boss();
    EXPECT_EQ(gs->boss_max_hp, 0);

    Recorder<> zero;
    zero.listen(gs->timer_zero);
    gs->consume_time(500);  // stopped: nothing
    EXPECT_EQ(zero.size(), 0u);
    gs->begin_doorplate(100);
    // 40 of 100 seconds leave 0.6 of the plate, compared with a tolerance because the fraction is
    // computed in floating point.
    gs->consume_time(40);
    EXPECT_NEAR(gs->doorplate, 0.6, 1e-9);
    // Stopping by hand is not the same as running out, so timer_zero stays silent.
    gs->stop_doorplate();
    EXPECT_EQ(zero.size(), 0u);
    gs->begin_doorplate(100);
    // Spending more than is left clamps the plate at 0 and fires timer_zero within the call; no
    // frame has to run.
    gs->consume_time(500);
    EXPECT_EQ(gs->doorplate, 0.0);
    EXPECT_EQ(zero.size(), 1u);
}

TEST_F(GameStateTest, ResetKeepsWhatOutlivesARun) {
    gs->is_2d = true;
    gs->begin_doorplate(120);
    gs->colas = 3;
    gs->give_torch();
    gs->hp = 5;
    gs->add_rule("typhoon_notice");
    gs->gain_fragment("guilt");
    gs->adjust_trust("panzi", 20);
    gs->set_flag("x", 1);
    gs->drop_item("map");
    gs->set_checkpoint("scenes/Library", "start");
    gs->endings.set("dark", true);
    gs->coins = 300;
    gs->free_mode = true;
    gs->selected_weapon = "m4a1";
    story->set_chapter("gate", 4);
    // Connected only after the setup, so the drop above is not counted and what is recorded
    // belongs to the reset.
    Recorder<> items;
    Recorder<bool> mode;
    items.listen(gs->items_changed);
    mode.listen(gs->mode_changed);

    gs->reset_new_game();
    EXPECT_FALSE(gs->is_2d);
    // The mode goes back to 3D without mode_changed, while the items are announced once for the
    // whole reset. A listener to the mode cannot rely on a signal here.
    EXPECT_EQ(mode.size(), 0u);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_EQ(gs->doorplate_duration, 300);
    EXPECT_EQ(gs->colas, 0);
    EXPECT_FALSE(gs->has_torch);
    EXPECT_EQ(gs->hp, 100);
    EXPECT_TRUE(gs->rules.empty());
    EXPECT_FALSE(gs->fragments.get_bool("guilt"));
    // Starting trust differs by character: panzi returns from 70 to 50, but rodezaza begins at 40.
    EXPECT_EQ(gs->trust.get_int("panzi"), 50);
    EXPECT_EQ(gs->trust.get_int("rodezaza"), 40);
    EXPECT_TRUE(gs->flags.empty());
    EXPECT_TRUE(gs->dropped_items.empty());
    EXPECT_TRUE(gs->checkpoint.scene.empty());
    // No frame has run since the reset, so it must set the daylight itself and not leave it to the
    // next clock update.
    EXPECT_EQ(gs->daylight, 0.0);
    EXPECT_EQ(gs->chapter, "prologue");
    // The story position is held both in the game state and in the director's static members; the
    // reset has to bring the two back together.
    EXPECT_EQ(StoryDirector::chapter, "prologue");
    EXPECT_EQ(StoryDirector::step, 0);
    // Kept:
    EXPECT_TRUE(gs->endings.get_bool("dark"));
    EXPECT_EQ(gs->coins, 300);
    EXPECT_TRUE(gs->free_mode);
    // The checkpoint has been emptied, yet the scene it named is still remembered in this separate
    // field.
    EXPECT_EQ(gs->last_real_scene, "scenes/Library");
}

TEST_F(GameStateTest, InputActionsAreRegisteredAtStart) {
    eng::InputMap& map = eng::InputMap::get();
    // The exact number of actions, so adding or removing one means changing this line too.
    EXPECT_EQ(map.actions().size(), 15u);
    for (const std::string& a : map.actions()) EXPECT_FLOAT_EQ(map.action_deadzone(a), 0.2f) << a;
    // One key may serve two actions: the same press counts as both jump and advance.
    const auto space = eng::InputEvent::key_event(eng::Key::Space, true);
    EXPECT_TRUE(map.is_action_pressed(space, "jump"));
    EXPECT_TRUE(map.is_action_pressed(space, "advance"));
    EXPECT_TRUE(map.is_action_pressed(eng::InputEvent::key_event(eng::Key::Tab, true), "switch_mode"));
    EXPECT_FALSE(map.is_action_pressed(eng::InputEvent::key_event(eng::Key::E, true, true), "interact"));
    // Registering again replaces, never doubles, the bindings.
    gs->register_input_actions();
    // Advance has two keys. Had the second registration appended its bindings to the first, there
    // would be four.
    EXPECT_EQ(map.action_keys("advance").size(), 2u);
}
