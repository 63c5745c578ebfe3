// Zombies on a flat arena floor: hit points by kind and detail, hits to
// death and the corpse, separation, the hit-point bar, reach and strikes,
// stalls, avoidance range, the arena edge and overlapping commands.
#include <cmath>
#include <functional>

#include "engine/render/Material.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/Zombie.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

// Puts live zombies into a small stepped world and checks how they take damage, move and strike.
// Each test calls start before spawn: start lays the floor, adds obstacles and the player and
// fills level and p, which spawn then uses without a null check. Some checks read a zombie
// straight after a call, while others step the world with frames or seconds and then read
// positions, timers or the hit points in gs. A second start in the same test overwrites level and
// p, so the old world has to be cleared first.
class ZombieTest : public WorldRig {
protected:
    void start(glm::vec3 player_at = {0, 0, 0}, std::function<void(RigLevel&)> more = {}) {
        level = add_level([player_at, more](RigLevel& l) {
            // The box is centred at -0.1 and 0.2 thick, so its top lies at y = 0, the height at
            // which zombies are spawned.
            Build::collider(&l, {120.0f, 0.2f, 120.0f}, {0.0f, -0.1f, 0.0f});
            // Obstacles go in before the player, so a player placed on top of one has it underfoot
            // from the first frame.
            if (more) more(l);
            l.spawn_player(player_at);
        });
        p = level->player;
        frames(2);
    }
    // Variant and detail are set before the zombie joins the level and before setup runs, since
    // hit points, damage and height are checked straight after this returns.
    Zombie* spawn(glm::vec3 at, const std::string& variant = Zombie::VARIANT_ZOMBIE, bool low = false) {
        auto z = std::make_unique<Zombie>();
        z->variant = variant;
        z->low_detail = low;
        Zombie* made = level->add_child(std::move(z));
        made->setup(p, at);
        return made;
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(ZombieTest, HitPointsByKindAndDetailAndOneDeath) {
    start();
    struct Case {
        const char* variant;
        bool low;
        int hp;
        int damage;
        float height;
    };
    const Case cases[] = {
        {Zombie::VARIANT_ZOMBIE, false, 300, GameState::DMG_ZOMBIE, 1.72f},
        {Zombie::VARIANT_ZOMBIE, true, 120, GameState::DMG_ZOMBIE, 1.72f},
        {Zombie::VARIANT_TVMAN, false, 180, GameState::DMG_TVMAN, 1.86f},
        {Zombie::VARIANT_TVMAN, true, 90, GameState::DMG_TVMAN, 1.86f},
    };
    float x = -20.0f;
    for (const Case& c : cases) {
        // The step is added before use, so the four stand at x = -14, -8, -2 and 4. No frame runs
        // in the loop: all that is checked must hold as soon as spawn or hit returns.
        Zombie* z = spawn({x += 6.0f, 0, 30}, c.variant, c.low);
        EXPECT_EQ(z->max_hp, c.hp) << c.variant << c.low;
        EXPECT_EQ(z->hp, c.hp);
        EXPECT_EQ(z->attack_damage, c.damage);
        EXPECT_EQ(z->height(), c.height);
        EXPECT_TRUE(z->is_in_group(Zombie::GROUP));
        EXPECT_EQ(z->blood()->amount(), c.low ? 8 : 16);
        int died = 0;
        z->died.connect([&died] { ++died; });
        // hit returns true just for the blow that kills: of 300 points, 299 leaves one and reports
        // false, then 1 reports true.
        EXPECT_FALSE(z->hit(c.hp - 1));
        EXPECT_TRUE(z->stalled());
        EXPECT_TRUE(z->hit(1)) << "dies at exactly its hit points";
        EXPECT_FALSE(z->hit(100)) << "a corpse takes no more hits";
        EXPECT_EQ(z->hp, 0);
        EXPECT_EQ(died, 1);
        EXPECT_FALSE(z->active);
        EXPECT_EQ(z->layer(), 0u) << "bodies pass through the corpse";
    }
}

TEST_F(ZombieTest, ThreeHitsOfAHundredKillAndTheCorpseGoesAfterSixSeconds) {
    start();
    Zombie* z = spawn({0, 0, 20});
    // z dangles once the corpse is removed, so its lifetime is read through the weak handle.
    eng::Weak<Zombie> weak(z);
    int died = 0;
    z->died.connect([&died] { ++died; });
    EXPECT_FALSE(z->hit(100));
    EXPECT_FALSE(z->hit(100));
    EXPECT_TRUE(z->hit(100));
    EXPECT_FALSE(z->hit(100));
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(z->bar_visible());
    seconds(1.0);
    ASSERT_TRUE(weak);
    EXPECT_NEAR(z->visual->rotation().x, -glm::half_pi<float>(), 1e-3f) << "it lies on its back";
    // Lying on the floor: its lowest part touches the ground.
    float lo = 1e9f;
    // Visits the whole subtree, skips instances without a mesh and keeps the smallest world-space
    // y. It is a std::function because the lambda calls itself.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n); m && m->mesh) lo = std::min(lo, m->world_bounds().min.y);
        for (const eng::NodePtr& c : n->children()) walk(c.get());
    };
    walk(z->visual);
    EXPECT_NEAR(lo, 0.0f, 0.02f);
    // 1.0 + 4.8 = 5.8 s after death the corpse is still there; another 0.4 s makes 6.2 s and it is
    // gone.
    seconds(4.8);
    EXPECT_TRUE(weak);
    seconds(0.4);
    EXPECT_FALSE(weak) << "removed 6 s after death";
}

TEST_F(ZombieTest, TwoZombiesHalfAMetreApartPushEachOtherAndTheDeadPushNobody) {
    start({0, 0, -20});
    Zombie* a = spawn({0, 0, 10});
    Zombie* b = spawn({0.5f, 0, 10});
    // The push falls off linearly and ends at 1.05 m: (1.05 - 0.5) × 1.6 = 0.88. No frame has run
    // since spawning, so the gap is still exactly 0.5 m.
    EXPECT_NEAR(glm::length(a->compute_separation()), (1.05f - 0.5f) * 1.6f, 1e-4f);
    EXPECT_NEAR(glm::length(a->compute_separation()), 0.88f, 1e-4f);
    EXPECT_LT(a->compute_separation().x, 0.0f) << "a is pushed away from b";
    b->hit(1000);
    EXPECT_EQ(glm::length(a->compute_separation()), 0.0f);
}

TEST_F(ZombieTest, TheBarShrinksToItsLeftAndTurnsOrangeAtFortyPercent) {
    start();
    Zombie* z = spawn({0, 0, 10});
    frames(1);
    EXPECT_TRUE(z->bar_visible());
    z->hit(150);
    eng::MeshInstance3D* fill = z->bar_fill();
    EXPECT_NEAR(0.5f * fill->scale().x, 0.25f, 1e-5f);
    // The full bar is 0.5 wide. At half, the fill is 0.25 wide and centred at -0.125, so its left
    // edge stays at -0.25.
    EXPECT_NEAR(fill->position().x, -0.125f, 1e-5f);
    const eng::Color red = fill->material_override->albedo;
    EXPECT_NEAR(red.r, 0.72f, 1e-5f);
    // 300 - 150 - 30 = 120, exactly 40 %, so the threshold itself already counts as orange.
    z->hit(30);  // 40 %
    EXPECT_NEAR(fill->material_override->albedo.r, 0.95f, 1e-5f);
    // 1/300 of 0.5 would be about 0.0017, so the minimum width of 0.004 applies.
    z->hit(119);  // one hit point: the fill never vanishes
    EXPECT_NEAR(0.5f * fill->scale().x, 0.004f, 1e-4f);
    Zombie* far = spawn({0, 0, 31});
    frames(1);
    EXPECT_FALSE(far->bar_visible()) << "shown only nearer than 30 m";
}

TEST_F(ZombieTest, AStrikeHurtsWithItsReasonAndInTheEndlessModeWithout) {
    start();
    gs->hp = 100;
    Zombie* z = spawn({0, 0, 1.5f});
    frames(1);
    EXPECT_EQ(gs->hp, 100 - GameState::DMG_ZOMBIE);
    EXPECT_EQ(hud->count("丧尸的手抓住了你的肩膀。"), 1);
    EXPECT_NEAR(z->attack_cooldown(), Zombie::ATTACK_COOLDOWN, 0.02);
    EXPECT_NEAR(p->_shake_amp, 0.05, 1e-6);
    seconds(1.0);
    EXPECT_EQ(gs->hp, 100 - GameState::DMG_ZOMBIE) << "on its cooldown";
    seconds(0.4);
    EXPECT_EQ(gs->hp, 100 - 2 * GameState::DMG_ZOMBIE);

    gs->free_mode = true;
    const size_t toasts = hud->toasts_seen.size();
    // The first zombie struck again within the last 0.4 s and is still on its cooldown, so this
    // frame's damage comes from the new one alone.
    Zombie* tv = spawn({1.2f, 0, 0}, Zombie::VARIANT_TVMAN);
    frames(1);
    EXPECT_EQ(gs->hp, 100 - 2 * GameState::DMG_ZOMBIE - GameState::DMG_TVMAN);
    EXPECT_EQ(hud->toasts_seen.size(), toasts) << "no notice in the endless mode";
    (void)tv;
}

TEST_F(ZombieTest, AHitJustBeforeItsCooldownEndsDelaysTheStrikeByTheStall) {
    start();
    gs->hp = 100;
    Zombie* z = spawn({0, 0, 1.5f});
    frames(1);
    ASSERT_EQ(gs->hp, 66);
    // The hit lands 0.2 s before the cooldown ends. At 0.25 s after it the strike is overdue but
    // held back, and by 0.35 s it has landed.
    seconds(Zombie::ATTACK_COOLDOWN - 0.2);
    z->hit(10);
    seconds(0.25);
    EXPECT_EQ(gs->hp, 66) << "stalled";
    seconds(0.1);
    EXPECT_EQ(gs->hp, 32);
}

TEST_F(ZombieTest, APlayerTooFarAboveIsWalkedAtButNeverStruck) {
    // The pillar's top is at 2.5 m. The zombie starts 1.5 m away on the flat, near enough to
    // strike in the other tests, so height alone protects the player.
    start({0, 2.5f, 0}, [](RigLevel& l) { Build::collider(&l, {0.8f, 2.5f, 0.8f}, {0, 1.25f, 0}); });
    gs->hp = 100;
    Zombie* z = spawn({0, 0, 1.5f});
    frames(2);
    EXPECT_GT(z->commanded_speed(), 0.5) << "it keeps walking at the player's flat position";
    seconds(3.0);
    EXPECT_NEAR(p->global_position().y, 2.5f, 0.05f);
    EXPECT_EQ(gs->hp, 100);
}

TEST_F(ZombieTest, ItSteersRoundAWallOnlyWithin26Metres) {
    for (const float dist : {20.0f, 27.0f}) {
        // Each distance gets a fresh world; otherwise the first round's wall, player and zombie
        // would still be there in the second.
        tree.reset();
        SetUp();
        // The wall's near face is at z = -0.45, so the zombie gains less than 0.45 m on the
        // player: from 27 m it stays beyond 26.5 m and never comes within the 26 m limit.
        start({0, 0, -dist}, [](RigLevel& l) { Build::collider(&l, {3, 3, 0.3f}, {0, 1.5f, -0.6f}); });
        Zombie* z = spawn({0, 0, 0});
        seconds(2.0);
        const glm::vec3 at = z->global_position();
        if (dist < 26.0f) {
            // The turned heading lasts one step of each 0.15 s: it edges along the wall.
            EXPECT_GT(std::abs(at.x), 0.08f) << "it turned aside at " << dist;
        } else {
            EXPECT_LT(std::abs(at.x), 0.001f) << "straight into the wall at " << dist;
        }
    }
}

TEST_F(ZombieTest, PushedPastTheArenaEdgeItIsPutBackInTheSameStep) {
    start({0, 0, -20});
    Zombie* z = spawn({0, 0, 0});
    // The rectangle is a corner and a size, with z as its second axis, so x and z both run from -5
    // to 5. Only x = 7 is outside; z keeps its value apart from one step of walking.
    z->arena = eng::Rect2(-5, -5, 10, 10);
    z->set_global_position({7, 0, 2});
    frames(1);
    EXPECT_FLOAT_EQ(z->global_position().x, 5.0f);
    EXPECT_NEAR(z->global_position().z, 2.0f, 0.05f);
}

TEST_F(ZombieTest, OverlappingCommandsSlowItOnlyWhenTheLastEnds) {
    start({0, 0, -20});
    Zombie* z = spawn({0, 0, 10});
    z->obey(2.0);
    seconds(1.0);
    z->obey(3.0);  // ends at 4 s
    EXPECT_DOUBLE_EQ(z->speed_mul, 1.75);
    // Now at 2.5 s: past the first command's end at 2 s, before the second's at 4 s. The later 1.6
    // s leads to just after 4.1 s.
    seconds(1.5);
    EXPECT_DOUBLE_EQ(z->speed_mul, 1.75) << "the first command ended, the second still runs";
    frames(1);
    EXPECT_NEAR(z->commanded_speed(), 0.86 * 1.75, 1e-6) << "obeying, it runs";
    seconds(1.6);
    EXPECT_DOUBLE_EQ(z->speed_mul, 1.0);
    frames(1);
    EXPECT_NEAR(z->commanded_speed(), 0.6, 1e-6);
}
TEST_F(ZombieTest, ItStepsOntoALowLedgeButNotOntoAWall) {
    // The player waits on top; a ledge under 0.6 m is climbed, a higher block is not.
    for (const float h : {0.5f, 1.0f}) {
        // Centred at half its height, the block stands on the floor with its top at h. Its front
        // face is at z = -1, one metre ahead of the zombie.
        start({0, h, -3}, [h](RigLevel& l) { Build::collider(&l, {6, h, 4}, {0, h * 0.5f, -3}); });
        Zombie* z = spawn({0, 0, 0});
        seconds(3.0);
        if (h < Zombie::STEP_UP) EXPECT_NEAR(z->global_position().y, h, 0.05f) << "up on the ledge";
        else EXPECT_LT(z->global_position().y, 0.1f) << "stays at the foot of a " << h << " m wall";
        // The free is only queued, so a frame must pass before the next round builds its level in
        // the same place.
        level->queue_free();
        frames(1);
    }
}
