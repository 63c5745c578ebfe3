// The level base: start order, target choice, pickups, colas, the 3D/2D
// switch and its lock, the failure roads and the exit.
#include <cmath>

#include "engine/render/Environment.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/Vision.h"
#include "tests/support/WorldRig.h"

namespace {

// An anchor node whose target point is exactly `p` (register with height 0).
eng::Node3D* anchor(WorldBase& level, glm::vec3 p) {
    // The level owns the anchor, so it lives until the level or the test frees it, even after its
    // entry has left the registry.
    auto* n = level.make_child<eng::Node3D>("Anchor");
    n->set_position(p);
    return n;
}

// The box is centred 0.1 below zero and 0.2 thick, so the walking surface is exactly at height 0.
void floor_under(RigLevel& l) { Build::collider(&l, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f}); }

}  // namespace

class WorldBaseTest : public WorldRig {};

TEST_F(WorldBaseTest, StartBindsTheLevelAndSpawnsAPlayerWhenTheChapterDidNot) {
    // Switched off beforehand, so that finding it on afterwards proves the start of the level did
    // it.
    gs->penalty_enabled = false;
    RigLevel* level = add_level();
    EXPECT_TRUE(gs->penalty_enabled);
    EXPECT_EQ(gs->current_scene_path, "scenes/RigLevel");
    EXPECT_EQ(hud->bound_world(), level);
    EXPECT_TRUE(hud->mirror_button_visible);
    // The level is added without a builder, so nothing has spawned a player and the base has to
    // supply one at the origin.
    ASSERT_NE(level->player, nullptr);
    EXPECT_EQ(level->player->global_position(), glm::vec3(0.0f));
    EXPECT_TRUE(level->player->camera->is_current());
    // The environment and the flat light of the 2D view, hidden in 3D.
    ASSERT_TRUE(level->env_resource);
    EXPECT_FLOAT_EQ(level->env_resource->fog_density, 0.035f);
    EXPECT_EQ(level->env_resource->tonemap, eng::Environment::ToneMap::Filmic);
    ASSERT_NE(level->pixel_light, nullptr);
    // The light is created at the start but kept hidden and at zero energy, so the switch only has
    // to turn it up.
    EXPECT_FALSE(level->pixel_light->visible());
    EXPECT_EQ(level->pixel_light->energy, 0.0f);
    EXPECT_TRUE(level->is_processing());
    // The HUD finds the level's player through its hooks.
    EXPECT_EQ(hud->world_hooks()->world_player(), level->player);
    EXPECT_TRUE(hud->world_hooks()->offers_try_toggle_mode());
}

TEST_F(WorldBaseTest, ExitUnbindsAndStopsRunning) {
    RigLevel* level = add_level(floor_under);
    // The player has to be walking for the footsteps to be audible, or the silence checked after
    // the exit would prove nothing.
    forward();
    seconds(0.5);
    EXPECT_DOUBLE_EQ(audio->footstep_intensity(), 1.0);
    // Both flags live outside the level and would outlast it, so leaving the level has to clear
    // them. They are set by hand here to make that visible.
    gs->running = true;
    gs->lantern_lit = true;
    level->queue_free();
    // queue_free waits for the frame, and the exit work runs when the node really leaves the tree.
    frames(1);
    EXPECT_EQ(hud->bound_world(), nullptr);
    EXPECT_FALSE(hud->mirror_button_visible);
    EXPECT_FALSE(gs->running);
    EXPECT_FALSE(gs->lantern_lit);
    EXPECT_DOUBLE_EQ(audio->footstep_intensity(), 0.0) << "the steps end with the player";
    // Its handlers are gone: a jump press reaches nothing.
    hud->jump_pressed.emit();
}

// --- the interaction target -------------------------------------------------------------

struct TargetCase {
    const char* what;
    glm::vec3 offset;  // from the camera (feet + 1.67 up); the target point itself
    // The reach handed to the registration. The choice limits it further by the aim cone and the
    // height window.
    double dist;
    bool is_2d;
    bool chosen;
};

TEST_F(WorldBaseTest, TargetChoiceFollowsTheAimConeReachAndHeightWindow) {
    RigLevel* level = add_level();
    FPSPlayer* p = level->player;
    const glm::vec3 cam = p->camera->global_position();
    // The offsets in the table count from the eye. The two height cases subtract 1.67 to turn a
    // height above the feet into such an offset, so this value has to hold.
    ASSERT_NEAR(cam.y, 1.67f, 1e-4f);
    const TargetCase cases[] = {
        {"straight ahead", {0, 0, -2}, 3.0, false, true},
        {"just past the camera", {0, 0, -0.149f}, 3.0, false, false},
        {"off the cone near (perp 0.65 > 0.62)", {0.65f, 0, -1.0f}, 3.0, false, false},
        {"inside the near cone (perp 0.6)", {0.6f, 0, -1.0f}, 3.0, false, true},
        {"inside the far cone (perp 1.2 <= 1.26)", {1.2f, 0, -3.0f}, 4.0, false, true},
        {"off the far cone (perp 1.3)", {1.3f, 0, -3.0f}, 4.0, false, false},
        {"behind in 3D", {0, 0, 1.0f}, 3.0, false, false},
        {"behind in 2D, the nearest", {0, 0, 1.0f}, 3.0, true, true},
        {"out of reach", {0, 0, -2.9f}, 2.5, false, false},
        {"2.1 m above the feet", {0, 2.1f - 1.67f, -2}, 3.0, false, true},
        {"2.3 m above the feet, any reach", {0, 2.3f - 1.67f, -2}, 50.0, false, false},
        {"2.3 m above the feet in 2D", {0, 2.3f - 1.67f, -1}, 50.0, true, false},
    };
    // The cone widens with the distance ahead: the cases put its limit at 0.62 one metre out and
    // at 1.26 three metres out. In 2D a point behind the player counts, while the height window
    // holds in both views, whatever the reach.
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into the state, so only the choice sees the other view and no switch
        // with its cooldown and effects runs.
        gs->is_2d = c.is_2d;
        // Without this the anchors of earlier cases would compete with the one under test.
        level->interactables.clear();
        level->register_interact(anchor(*level, cam + c.offset), "目标", [] {}, {.dist = c.dist, .height = 0.0});
        level->_choose_target();
        EXPECT_EQ(level->current_interact.has_value(), c.chosen);
        // A case without a target also has to empty the prompt, or the text of the previous case
        // would stay on screen.
        EXPECT_EQ(hud->prompt_text, c.chosen ? "目标" : "");
    }
    gs->is_2d = false;
}

// A point placed exactly 2.2 m above the floor stands at the top of the
// window, whatever height the floor has: it is offered and listed, a point
// 2.3 m up is not.
TEST_F(WorldBaseTest, APointExactly2_2MetresUpIsInTheWindowWhereverTheFeetStand) {
    RigLevel* level = add_level();
    FPSPlayer* p = level->player;
    // A point 2.2 m up and 1.2 m ahead lies about 0.42 rad above the eye line. A level gaze would
    // put it near the edge of the aim cone and mix up two limits.
    p->pitch = 0.6;  // looking up at it
    p->apply_view();
    struct Case {
        float feet, target;
        bool offered;
    };
    // As a float 2.2 is about 2.20000005, slightly more than the double 2.2. A comparison without
    // slack could therefore drop a point placed exactly at the limit, and other floor heights
    // bring their own rounding.
    const Case cases[] = {{0.0f, 2.2f, true}, {-0.5f, 1.7f, true}, {-1.0f, 1.2f, true}, {3.9f, 6.1f, true},
                          {0.0f, 2.3f, false}, {-1.0f, 1.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feet " << c.feet << ", target " << c.target);
        // Moves the feet and not the world, so the window has to be measured from the player and
        // not from height zero.
        p->respawn({0.0f, c.feet, 0.0f});
        level->interactables.clear();
        level->register_interact(anchor(*level, {0.0f, c.target, -1.2f}), "窗", [] {},
                                 {.dist = 3.2, .height = 0.0, .pickup = true});
        level->_choose_target();
        EXPECT_EQ(level->current_interact.has_value(), c.offered);
        // The prompt and the pickup list have to agree on the window, or the panel could offer an
        // item that the aim refuses.
        EXPECT_EQ(level->pickup_options().size(), c.offered ? 1u : 0u);
    }
}

// In the flat view the nearest over the floor wins: a point raised to eye
// height right beside the player beats a low one a step farther off.
TEST_F(WorldBaseTest, TheFlatViewPicksTheNearestOverTheFloor) {
    RigLevel* level = add_level();
    gs->is_2d = true;
    // Over the floor this one is 0.8 m away and the next 0.3 m. Measured in space from the feet it
    // would be about 1.20 m against 1.82 m, and the wrong one would win.
    level->register_interact(anchor(*level, {0.8f, 0.9f, 0.0f}), "可乐", [] {}, {.dist = 3.0, .height = 0.0});
    level->register_interact(anchor(*level, {0.0f, 1.8f, -0.3f}), "手机", [] {}, {.dist = 3.0, .height = 0.0});
    level->_choose_target();
    EXPECT_EQ(hud->prompt_text, "手机");
    gs->is_2d = false;
}

TEST_F(WorldBaseTest, EqualScoresKeepTheFirstAndPriorityCountsOnlyIn3D) {
    RigLevel* level = add_level();
    const glm::vec3 cam = level->player->camera->global_position();
    // Both anchors share one point, so reach, aim and distance are equal and only the order of
    // registration is left to decide.
    eng::Node3D* a = anchor(*level, cam + glm::vec3(0, 0, -2));
    eng::Node3D* b = anchor(*level, cam + glm::vec3(0, 0, -2));
    level->register_interact(a, "先来", [] {}, {.dist = 3.0, .height = 0.0});
    level->register_interact(b, "后到", [] {}, {.dist = 3.0, .height = 0.0});
    level->_choose_target();
    ASSERT_TRUE(level->current_interact);
    EXPECT_EQ(level->current_interact->prompt, "先来");

    // A farther entry with priority beats a nearer one in 3D; in 2D the nearest wins.
    level->interactables.clear();
    // The nearer entry is registered first, so neither distance nor order can explain why the
    // other one wins in 3D.
    level->register_interact(anchor(*level, cam + glm::vec3(0, 0, -1)), "近", [] {}, {.dist = 4.0, .height = 0.0});
    level->register_interact(anchor(*level, cam + glm::vec3(0, 0, -2.5f)), "重要", [] {}, {.dist = 4.0, .height = 0.0, .prio = 1.5});
    level->_choose_target();
    EXPECT_EQ(level->current_interact->prompt, "重要");
    gs->is_2d = true;
    // The registry is unchanged and only the view differs, so the priority drops out and 1 m beats
    // 2.5 m.
    level->_choose_target();
    EXPECT_EQ(level->current_interact->prompt, "近");
    gs->is_2d = false;
}

TEST_F(WorldBaseTest, TalkTargetsRelabelTheInteractButtonAndFreedNodesDropOut) {
    RigLevel* level = add_level();
    const glm::vec3 cam = level->player->camera->global_position();
    eng::Node3D* mate = anchor(*level, cam + glm::vec3(0, 0, -2));
    level->register_interact(mate, "说话", [] {}, {.dist = 3.0, .height = 0.0, .talk = true});
    level->_choose_target();
    EXPECT_TRUE(hud->prompt_talk);
    EXPECT_EQ(hud->interact_label, "对话");

    // Busy: no target, no prompt.
    hud->dialogue_active = true;
    // The anchor is still in reach and registered. The choice has to give up its target because a
    // line is on screen, not because the entry is gone.
    level->_choose_target();
    EXPECT_FALSE(level->current_interact);
    EXPECT_EQ(hud->prompt_text, "");
    hud->dialogue_active = false;

    mate->queue_free();
    // The frame both frees the node and runs the level's own target choice, which drops the dead
    // entry and gives the button its default label back.
    frames(1);
    EXPECT_TRUE(level->interactables.empty());
    EXPECT_FALSE(level->current_interact);
    EXPECT_EQ(hud->interact_label, "查看");
}

TEST_F(WorldBaseTest, InteractRunsTheCallbackOnlyWhenFreeAndTheNodeLives) {
    RigLevel* level = add_level(floor_under);
    const glm::vec3 cam = level->player->camera->global_position();
    int calls = 0;
    eng::Node3D* a = anchor(*level, cam + glm::vec3(0, 0, -2));
    level->register_interact(a, "门", [&] { ++calls; }, {.dist = 3.0, .height = 0.0});
    // Here the level's own frame makes the choice, as it does in play, and the target is then held
    // until the next frame.
    frames(1);
    ASSERT_TRUE(level->current_interact);
    hud->dialogue_active = true;
    // The target was chosen before the dialogue opened and is still set, so the press has to check
    // for itself whether the player is busy. The second press works without a new frame in
    // between.
    hud->interact_pressed.emit();
    EXPECT_EQ(calls, 0);
    hud->dialogue_active = false;
    hud->interact_pressed.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last_sfx("click"));
    // Gone between the choice and the press: nothing.
    eng::NodePtr detached = level->remove_child(a);
    // Taking the child out hands ownership to the local pointer, so the node is still alive but no
    // longer in the level. The press has to notice that and drop the target without running the
    // callback.
    hud->interact_pressed.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(level->current_interact);
}

// --- pickups and colas --------------------------------------------------------------------

TEST_F(WorldBaseTest, PickupListAndChoice) {
    RigLevel* level = add_level(floor_under);
    frames(1);
    int took = 0;
    // The target point is the node raised by the given height, so this one is at (1, 0.5, 0). Its
    // distance from the feet is √1.25 ≈ 1.118, which the list reports as d.
    level->register_interact(anchor(*level, {1, 0, 0}), "书", [&] { ++took; }, {.dist = 2.0, .height = 0.5, .pickup = true});
    level->register_interact(anchor(*level, {0, 0, -1}), "门", [] {}, {.dist = 3.0, .height = 1.2});                    // not a pickup
    level->register_interact(anchor(*level, {0, 2.4f, 0}), "吊灯上的钥匙", [] {}, {.dist = 9.0, .height = 0.0, .pickup = true});  // too high
    level->register_interact(anchor(*level, {0, 0, 5}), "远处", [&] { ++took; }, {.dist = 2.0, .height = 0.0, .pickup = true});   // out of reach
    const std::vector<PickupOption> opts = level->pickup_options();
    // One of four entries remains. The others each fail a single test: not marked as a pickup,
    // above the height window, or beyond the reach.
    ASSERT_EQ(opts.size(), 1u);
    EXPECT_EQ(opts[0].i, 0);
    EXPECT_EQ(opts[0].prompt, "书");
    EXPECT_NEAR(opts[0].d, std::sqrt(1.0 + 0.25), 1e-3);

    // Chosen while a dialogue line holds the screen: nothing at all.
    hud->dialogue_active = true;
    // While the player is busy the list is empty, and a choice made from an older list is dropped
    // in silence, without even the toast for distance.
    EXPECT_TRUE(level->pickup_options().empty());
    hud->pickup_chosen.emit(0);
    EXPECT_EQ(took, 0);
    EXPECT_EQ(hud->count("太远了，够不着。"), 0);
    hud->dialogue_active = false;

    hud->pickup_chosen.emit(0);
    EXPECT_EQ(took, 1);
    // Out of reach (5 m > 2 + 1.5): the toast and nothing else; out of the list's range: nothing.
    hud->pickup_chosen.emit(3);
    EXPECT_EQ(took, 1);
    // A choice has 1.5 m of slack beyond the listed reach, so a small step away after the list was
    // shown does not lose the item. Past that the player is told why nothing happened.
    EXPECT_EQ(hud->count("太远了，够不着。"), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::PAPER_DIM);
    hud->pickup_chosen.emit(9);
    // An index outside the registry may arrive from a stale panel, on either side of the range,
    // and must not reach an entry.
    hud->pickup_chosen.emit(-1);
    EXPECT_EQ(hud->count("太远了，够不着。"), 1);
}

TEST_F(WorldBaseTest, ARowChosenAfterAnEarlierPickupWasTakenStillMeansItsOwnEntry) {
    RigLevel* level = add_level(floor_under);
    frames(1);
    std::vector<std::string> taken;
    eng::Node3D* first = anchor(*level, {0.5f, 0, 0});
    level->register_interact(first, "钥匙", [&] { taken.push_back("钥匙"); }, {.dist = 2.0, .height = 0.0, .pickup = true});
    level->register_interact(anchor(*level, {-0.5f, 0, 0}), "书", [&] { taken.push_back("书"); }, {.dist = 2.0, .height = 0.0, .pickup = true});
    level->register_interact(anchor(*level, {0, 0, 0.5f}), "可乐", [&] { taken.push_back("可乐"); }, {.dist = 2.0, .height = 0.0, .pickup = true});
    // The rows carry the numbers 0, 1 and 2 as the registry stood at this moment. The rest of the
    // test keeps using this old list.
    const std::vector<PickupOption> rows = level->pickup_options();
    ASSERT_EQ(rows.size(), 3u);

    // The first row's item is taken and freed; the next frame's target choice
    // drops it from the registry before the panel has listed anew.
    hud->pickup_chosen.emit(rows[0].i);
    first->queue_free();
    frames(1);
    // The entries left have moved up: the book is now at 0 and the cola at 1. Used as plain
    // indices, the old numbers would give the wrong item or none.
    ASSERT_EQ(level->interactables.size(), 2u);

    // An empty want stands for a row that must do nothing.
    struct Tap {
        size_t row;
        const char* want;
    } taps[] = {{2, "可乐"}, {1, "书"}, {0, ""}};
    // Number 2 has to reach the cola and number 1 the book, although the registry holds two
    // entries. The level has to resolve a choice against the list it last gave out.
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.row);
        const size_t before = taken.size();
        hud->pickup_chosen.emit(rows[t.row].i);
        if (*t.want) {
            ASSERT_EQ(taken.size(), before + 1);
            EXPECT_EQ(taken.back(), t.want);
        } else {
            EXPECT_EQ(taken.size(), before) << "the taken item's row does nothing";
        }
    }
    // The row of an item already taken stays silent. It is not reported as being too far away.
    EXPECT_EQ(hud->count("太远了，够不着。"), 0);

    // A fresh list counts from the registry as it is now.
    const std::vector<PickupOption> fresh = level->pickup_options();
    ASSERT_EQ(fresh.size(), 2u);
    // Asking for a new list replaces the old numbering, so its first number now means the book.
    hud->pickup_chosen.emit(fresh[0].i);
    EXPECT_EQ(taken.back(), "书");
}

TEST_F(WorldBaseTest, ColaOnTheGroundIsPickedUpUnlessThePocketIsFull) {
    RigLevel* level = add_level([](RigLevel& l) {
        floor_under(l);
        l.add_cola({0.0f, 0.0f, -1.5f});
    });
    // Looking down at the can on the floor.
    level->player->pitch = -0.7;
    // The aim is taken from the camera, so a new pitch counts only once it is applied. The can is
    // 1.5 m ahead and about 1.67 m below the eye, far outside the cone of a level gaze.
    level->player->apply_view();
    frames(2);
    ASSERT_TRUE(level->current_interact);
    EXPECT_EQ(hud->prompt_text, "地上的可乐");

    gs->colas = GameState::COLA_MAX;
    hud->interact_pressed.emit();
    EXPECT_EQ(gs->colas, GameState::COLA_MAX);
    EXPECT_TRUE(last_sfx("wrong"));
    EXPECT_EQ(hud->count("兜里已经塞满 6 瓶了，先喝一瓶。"), 1);
    frames(1);
    // A refused pickup leaves the can in the registry, so it can still be taken after a drink has
    // made room.
    EXPECT_EQ(level->interactables.size(), 1u);

    gs->colas = 2;
    hud->interact_pressed.emit();
    EXPECT_EQ(gs->colas, 3);
    EXPECT_EQ(hud->count("捡起来一罐可乐。身上 3/6 瓶。"), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::GOLD);
    // The can is freed first, and the target choice then drops its entry, so the check allows both
    // to happen.
    frames(2);
    EXPECT_TRUE(level->interactables.empty());
    EXPECT_FALSE(level->current_interact);
}

// --- the 3D/2D switch -----------------------------------------------------------------------

TEST_F(WorldBaseTest, ASecondSwitchWithinTheCooldownIsIgnored) {
    RigLevel* level = add_level(floor_under);
    frames(1);
    level->try_toggle_mode();
    EXPECT_TRUE(gs->is_2d);
    // The view is kept both in the game state and in the player, and a switch has to change the
    // two together.
    EXPECT_TRUE(level->player->is_2d);
    EXPECT_EQ(hud->count("降维完成。"), 1);
    seconds(0.4);
    level->try_toggle_mode();
    EXPECT_TRUE(gs->is_2d) << "pressed again 0.4 s later";
    // By now 0.6 s have passed since the accepted switch but only 0.2 s since the ignored one.
    // That the next press works shows that a refused press does not start the cooldown again.
    seconds(0.2);
    level->try_toggle_mode();
    EXPECT_FALSE(gs->is_2d);
    EXPECT_FALSE(level->player->is_2d);
    EXPECT_EQ(hud->count("升维。回到 3D。"), 1);
    // The ignored press never reached the level's hook, so the hook was called for the two real
    // switches only.
    EXPECT_EQ(level->dimension_calls, (std::vector<bool>{true, false}));

    // With the doorplate running the 2D toast says it drains faster.
    gs->begin_doorplate();
    // The wait gets past the cooldown of the previous switch. Without it the press would be
    // ignored and the toast would be missing.
    seconds(0.6);
    level->try_toggle_mode();
    EXPECT_EQ(hud->count("降维。门牌流速 ×2。"), 1);
}

TEST_F(WorldBaseTest, ALockedSwitchCostsFifteenSecondsOfARunningDoorplate) {
    RigLevel* level = add_level(floor_under);
    frames(1);
    level->lock_mode("这里不许降维。");
    gs->begin_doorplate(300.0);
    const double before = gs->doorplate;
    level->try_toggle_mode();
    EXPECT_FALSE(gs->is_2d);
    // The doorplate is kept as a fraction of its full time, so 15 s out of 300 are 0.05. The
    // second attempt brings the loss to 0.1.
    EXPECT_NEAR(gs->doorplate, before - 15.0 / 300.0, 1e-9);
    EXPECT_EQ(hud->count("这里不许降维。"), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::BLOOD);
    // One attempt gives one flash, one toast and a full tear of the picture, so the refusal is
    // noticed even when the text is missed.
    ASSERT_EQ(hud->flashes.size(), 1u);
    EXPECT_FLOAT_EQ(hud->flashes[0].r, 0.6f);
    EXPECT_DOUBLE_EQ(fx->tear, 1.0);
    // No cooldown starts: a second attempt at once is refused and charged again.
    EXPECT_EQ(level->mode_cooldown, 0.0);
    level->try_toggle_mode();
    EXPECT_NEAR(gs->doorplate, before - 30.0 / 300.0, 1e-9);

    // The doorplate stopped: toast and flash, no time taken.
    gs->stop_doorplate();
    const double stopped = gs->doorplate;
    level->try_toggle_mode();
    EXPECT_EQ(gs->doorplate, stopped);
    // Two attempts with the doorplate running and one with it stopped: the message comes each
    // time, whether or not time is taken.
    EXPECT_EQ(hud->count("这里不许降维。"), 3);

    // Locking while in 2D goes back to 3D; unlocking lets the switch through.
    level->unlock_mode();
    // This works at once after three refusals, since none of them started a cooldown.
    level->try_toggle_mode();
    EXPECT_TRUE(gs->is_2d);
    level->lock_mode("锁");
    EXPECT_FALSE(gs->is_2d);
    EXPECT_FALSE(level->player->is_2d);
}

TEST_F(WorldBaseTest, HidingRefusesTheSwitch) {
    RigLevel* level = add_level(floor_under);
    // The button for leaving a hiding place is what marks the player as hidden, so showing it is
    // enough to block the switch.
    hud->show_hide_exit(true);
    level->try_toggle_mode();
    EXPECT_FALSE(gs->is_2d);
}

TEST_F(WorldBaseTest, VisionTagsFlipWithTheViewAndTheFlatLightFollows) {
    eng::Node3D *only2 = nullptr, *only3 = nullptr, *both = nullptr;
    // The nodes are tagged while the level is being built, before it collects, so the first checks
    // already see the tags applied.
    RigLevel* level = add_level([&](RigLevel& l) {
        floor_under(l);
        only2 = Vision::only_2d(l.make_child<eng::Node3D>("Back"));
        only3 = Vision::only_3d(l.make_child<eng::Node3D>("Front"));
        both = l.make_child<eng::Node3D>("Both");
    });
    // Holds before any switch: the start has to apply the 3D view once, or nodes meant for 2D
    // would show until the first toggle.
    EXPECT_FALSE(only2->visible());
    EXPECT_TRUE(only3->visible());
    level->try_toggle_mode();
    EXPECT_TRUE(only2->visible());
    EXPECT_FALSE(only3->visible());
    EXPECT_TRUE(both->visible());
    EXPECT_TRUE(level->pixel_light->visible());
    EXPECT_FLOAT_EQ(level->pixel_light->energy, WorldBase::PIXEL_LIGHT_2D);
    ASSERT_FALSE(hud->action_sets.empty());
    // In the flat view the HUD offers interaction alone, since jumping and crouching do nothing
    // there.
    EXPECT_EQ(hud->action_sets.back(), eng::Array{eng::Variant("interact")});
    seconds(0.6);
    level->try_toggle_mode();
    EXPECT_FALSE(only2->visible());
    EXPECT_TRUE(only3->visible());
    EXPECT_FALSE(level->pixel_light->visible());
    EXPECT_EQ(level->pixel_light->energy, 0.0f);

    // A node tagged after the start is left alone until the level collects again.
    eng::Node3D* late = Vision::only_2d(level->make_child<eng::Node3D>("Late"));
    seconds(0.6);
    level->try_toggle_mode();
    EXPECT_TRUE(late->visible());
    // Collecting also has to respect the view in force, which is 2D here, so the node stays
    // visible.
    level->collect_vision();
    EXPECT_TRUE(late->visible()) << "collected in the 2D view";
    seconds(0.6);
    level->try_toggle_mode();
    // Going back to 3D hides the node now that it is in the level's list. Before that, a tag alone
    // had no effect.
    EXPECT_FALSE(late->visible());
}

TEST_F(WorldBaseTest, ALevelStartedIn2DShowsTheFlatViewAtOnceWithoutTheFlipSound) {
    // The state is set before the level exists, so the level has to read it at its start and never
    // sees a switch happen.
    gs->set_mode(true);
    const int pool_before = audio->pool_index();
    eng::Node3D* back = nullptr;
    RigLevel* level = add_level([&](RigLevel& l) { back = Vision::only_2d(l.make_child<eng::Node3D>("Back")); });
    EXPECT_TRUE(level->player->is_2d);
    EXPECT_TRUE(back->visible());
    // The picture effect stands at its full value from the first moment and without a tear, while
    // a switch during play would show the change.
    EXPECT_DOUBLE_EQ(fx->amount, 1.0);
    EXPECT_DOUBLE_EQ(fx->tear, 0.0);
    EXPECT_EQ(audio->pool_index(), pool_before) << "no sound at the start";
    EXPECT_EQ(level->player->camera->projection, eng::Camera3D::Projection::Orthographic);
}

TEST_F(WorldBaseTest, JumpCrouchAndAimRelaysAct3DOnly) {
    RigLevel* level = add_level(floor_under);
    // Gives the player time to settle on the floor, since the jump below has to start from the
    // ground.
    frames(10);
    hud->crouch_pressed.emit();
    EXPECT_TRUE(level->player->crouching);
    EXPECT_TRUE(hud->crouch_on);
    hud->jump_pressed.emit();
    EXPECT_GT(level->player->velocity.y, 0.0f);
    // One second for the jump to end. A player still rising would fail the last check for the
    // wrong reason.
    frames(60);
    gs->set_mode(true);
    hud->crouch_pressed.emit();
    // A button that still worked would toggle the crouch off, so staying crouched shows that the
    // press was ignored.
    EXPECT_TRUE(level->player->crouching) << "the 2D view ignores the crouch button";
    hud->jump_pressed.emit();
    EXPECT_LE(level->player->velocity.y, 0.0f);
}

// --- ambient and fog -------------------------------------------------------------------------

TEST_F(WorldBaseTest, AmbientAndFogMoveFivePercentAFrameTowardTheView) {
    RigLevel* level = add_level(floor_under);
    gs->daylight = 0.0;
    level->env_resource->ambient_energy = 1.0f;
    level->env_resource->fog_density = 0.1f;
    // The fog target is scaled by the quality setting, so the test reads the factor and holds at
    // whatever level is active.
    const double m = quality->fog_mul();
    const double a_target = 0.55 * 0.24, f_target = 0.055 * m;
    level->_blend_environment();
    // One step covers 5 percent of the gap: from 1.0 toward 0.132 that gives 0.9566. The function
    // is called directly, so exactly one step has been taken.
    EXPECT_NEAR(level->env_resource->ambient_energy, 1.0 + (a_target - 1.0) * 0.05, 1e-5);
    EXPECT_NEAR(level->env_resource->fog_density, 0.1 + (f_target - 0.1) * 0.05, 1e-6);
    // Several seconds settle it whatever the frame rate, since the step is per frame.
    for (int i = 0; i < 300; ++i) level->_blend_environment();
    // After 301 steps the remaining gap is 0.95 to that power, about 2e-7 of the first one, far
    // below the tolerance.
    EXPECT_NEAR(level->env_resource->ambient_energy, a_target, 1e-4);
    gs->is_2d = true;
    for (int i = 0; i < 300; ++i) level->_blend_environment();
    // The flat view is brighter, 0.228 against 0.132, and its fog is thinner, 0.012 against 0.055
    // before the quality factor.
    EXPECT_NEAR(level->env_resource->ambient_energy, 0.95 * 0.24, 1e-4);
    EXPECT_NEAR(level->env_resource->fog_density, 0.012 * m, 1e-5);
    gs->is_2d = false;
}

// --- the failure roads --------------------------------------------------------------------------

TEST_F(WorldBaseTest, SpentDoorplateSendsToThePenaltyOnlyWhenEnabled) {
    RigLevel* level = add_level(floor_under);
    // Has to come after the level is added, because its start turns the penalty on.
    gs->penalty_enabled = false;
    gs->timer_zero.emit();
    // With the penalty off an empty doorplate changes nothing: the player keeps control and no
    // scene is asked for.
    EXPECT_TRUE(level->player->controlled);
    EXPECT_TRUE(requested.empty());

    gs->penalty_enabled = true;
    gs->timer_zero.emit();
    EXPECT_FALSE(level->player->controlled);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Penalty");
    EXPECT_EQ(last_payload.get_text("reason"), "沙漏空了。你被规则降维。");
    // The level passes its own scene along, so the penalty scene knows where to send the player
    // back to.
    EXPECT_EQ(last_payload.get_text("return_scene"), "scenes/RigLevel");
}

TEST_F(WorldBaseTest, DeathFreezesStopsTheDoorplateAndOpensTheGameOverPanel) {
    RigLevel* level = add_level(floor_under);
    gs->begin_doorplate();
    gs->damage(500);
    EXPECT_FALSE(level->player->controlled);
    // The doorplate has to stop with the death, or it could still run out behind the panel and ask
    // for the penalty scene as well.
    EXPECT_FALSE(gs->doorplate_active);
    ASSERT_EQ(hud->game_overs.size(), 1u);
    EXPECT_EQ(hud->game_overs[0], "门牌褪成了灰。你没能走出这一层。");
}

// --- online hooks ----------------------------------------------------------------------------------

TEST_F(WorldBaseTest, OnlineHooksStayIdleWithoutRoomMembers) {
    // The record is static and shared by all levels, so it is emptied here in case something else
    // has filled it.
    WorldBase::welcome_record = eng::Dict();
    RigLevel* level = add_level(floor_under);
    EXPECT_FALSE(gs->net_chat_enabled);
    // False tells the caller that nothing is being held and that it may change the scene itself.
    EXPECT_FALSE(level->net_hold_transition("classroom", "scenes/Classroom"));
    // With no peer to stand beside, the proposed point comes back unchanged.
    EXPECT_EQ(level->net_join_spawn({1, 2, 3}), glm::vec3(1, 2, 3));
    level->net_place_spawn({5, 0, 5});
    // Placing is skipped altogether when there is no record, so the player stays where the level
    // spawned it.
    EXPECT_EQ(level->player->global_position(), glm::vec3(0.0f));
    // An unregistered or empty scene is never requested.
    level->net_goto_chapter("classroom", "");
    level->net_goto_chapter("classroom", "scenes/Nowhere");
    EXPECT_TRUE(requested.empty());
}

TEST_F(WorldBaseTest, JoinSpawnStandsBesideAPeerOfTheSameChapter) {
    gs->chapter = "library";
    // The record only has to be non-empty to count as having joined. It and the pose are set
    // before the level is added, since the builder places the player right away.
    WorldBase::welcome_record = eng::Dict{{"x", 1.0}};
    WorldBase::peer_pose = eng::Dict{{"story", "library"}, {"x", 2.0}, {"y", 0.0}, {"z", 3.0}, {"yaw", 0.0}};
    RigLevel* level = add_level([](RigLevel& l) {
        floor_under(l);
        l.spawn_player({0, 0, 0});
        l.net_place_spawn({0, 0, 0});
    });
    // The peer is at (2, 3) with yaw 0, and the newcomer stands 1.2 m beside and 0.6 m along z
    // from it, at (3.2, 3.6), so the two do not overlap.
    EXPECT_NEAR(level->player->global_position().x, 2.0f + 1.2f, 1e-5f);
    EXPECT_NEAR(level->player->global_position().z, 3.0f + 0.6f, 1e-5f);
    // Static values outlast the test. Left filled, they would move the player in whichever level
    // places its spawn next.
    WorldBase::welcome_record = eng::Dict();
    WorldBase::peer_pose = eng::Dict();
}
