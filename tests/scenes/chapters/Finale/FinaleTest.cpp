// The arena played headless: an endless run of three waves against a
// scripted shooter, the story finale through each of its branches to the
// ending screen, and what an endless run leaves of the story's save; the
// pickups' round trips (dropped ammo, the rifle on the ground, the knife).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <glm/geometric.hpp>

#include "engine/io/UserDir.h"
#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Finale/ArenaHits.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/Zombie.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

class FinaleTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        Build::use_model_files();
        SceneRegistry::add("scenes/Ending", [] { return std::make_unique<eng::Node>("Ending"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        Build::set_model_loader(nullptr);
        WorldRig::TearDown();
    }
    Finale* open(bool endless, const std::string& map = "school") {
        gs->free_mode = endless;
        gs->selected_map = map;
        Finale* f = add_level(std::make_unique<Finale>());
        frames(2);
        return f;
    }
    // Turns the player toward a point and fires once; true when a shot (or a swing) went off.
    static void aim(Finale* f, glm::vec3 at) {
        FPSPlayer* p = f->player;
        const glm::vec3 eye = p->camera->global_position();
        const glm::vec3 d = at - eye;
        p->yaw = std::atan2(-d.x, -d.z);
        p->pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
        p->apply_view();
    }
    // The nearest living zombie, or null.
    static Zombie* nearest(Finale* f) {
        Zombie* best = nullptr;
        float best_d = 1e9f;
        for (const eng::Weak<Zombie>& w : f->_zombies) {
            Zombie* z = w.get();
            if (!z || !z->active || z->hp <= 0) continue;
            const float d = glm::length(z->global_position() - f->player->global_position());
            if (d < best_d) {
                best_d = d;
                best = z;
            }
        }
        return best;
    }
};

TEST_F(FinaleTest, AnEndlessRunOfThreeWavesAgainstAScriptedShooter) {
    const int coins = gs->coins;
    Finale* f = open(true);
    ASSERT_TRUE(f->player);
    EXPECT_EQ(gs->checkpoint.stage, "start");
    EXPECT_EQ(gs->colas, 2);
    EXPECT_EQ(f->player->global_position().z, 34.0f);
    hud->dev_auto_dialogue = true;
    int most_alive = 0;
    // Two minutes and a little: waves at 0, 60 and 120 s.
    for (int i = 0; i < 60 * 122; ++i) {
        gs->hp = gs->max_hp;  // the shooter is not what is tested here
        if (i % 8 == 0)
            if (Zombie* z = nearest(f)) {
                aim(f, z->global_position() + glm::vec3(0.0f, z->height() - 0.2f, 0.0f));
                if (f->player->gun_ammo <= 0) f->_on_reload();
                else f->_on_fire();
            }
        if (i % 600 == 0) f->player->add_ammo(120);
        frames(1);
        most_alive = std::max(most_alive, f->_free_alive_count());
    }
    EXPECT_EQ(f->waves.wave, 3);
    EXPECT_GT(f->_kills, 3);
    EXPECT_LE(most_alive, ArenaWaves::ALIVE_CAP);
    EXPECT_EQ(gs->coins, coins + f->_kills);
    EXPECT_GE(hud->count("第 1 波正在进场 · 场上 0"), 1);
    EXPECT_GT(f->damage_numbers, 0);
    EXPECT_EQ(hud->cards.front(), "自由模式|学校 · 无尽丧尸");
    // The death text names the wave and the kills.
    gs->damage(1000);
    frames(2);
    ASSERT_FALSE(hud->game_overs.empty());
    EXPECT_EQ(hud->game_overs.back(),
              "停车场安静下来：你撑到第 3 波，击倒 " + std::to_string(f->_kills) + " 只丧尸。");
}

TEST_F(FinaleTest, AnEndlessRunNeverWritesOverTheStorySave) {
    gs->chapter = "library";
    gs->set_checkpoint("scenes/Classroom", "start");
    gs->save_game("library");
    const std::string before = read_file(eng::UserDir::path(GameState::SAVE_FILE));
    ASSERT_FALSE(before.empty());
    Finale* f = open(true);
    frames(30);
    gs->damage(40);
    gs->save_game();           // focus loss, the title, any automatic save
    gs->save_game(gs->chapter);
    EXPECT_EQ(read_file(eng::UserDir::path(GameState::SAVE_FILE)), before);
    // Leaving after a death leaves one hit point and no knife.
    gs->carried_knife = true;
    gs->damage(1000);
    f->queue_free();
    frames(2);
    EXPECT_EQ(gs->hp, 1);
    EXPECT_EQ(gs->max_hp, 100);
    EXPECT_FALSE(gs->carried_knife);
    // A loaded save is a story run again.
    ASSERT_TRUE(gs->load_game());
    EXPECT_FALSE(gs->free_mode);
    EXPECT_EQ(gs->chapter, "library");
}

TEST_F(FinaleTest, DroppedAmmoRifleAndKnifeComeBack) {
    gs->drop_item("cola");  // left on the ground by an earlier run: carried again
    Finale* f = open(true);
    EXPECT_FALSE(gs->is_dropped("cola"));
    FPSPlayer* p = f->player;
    p->gun_reserve = 90;
    gs->drop_item("ammo");
    f->drop_item_to_ground("ammo");
    EXPECT_EQ(p->gun_reserve, 0);
    ASSERT_TRUE(f->_dropped_nodes["ammo"].get());
    f->_pick_dropped(f->_dropped_nodes["ammo"].get(), "ammo");
    EXPECT_EQ(p->gun_reserve, 90);
    EXPECT_FALSE(gs->is_dropped("ammo"));

    // A dropped rifle is put away and cannot fire; picked up, it is carried but not drawn.
    frames(60);
    gs->drop_item("gun");
    f->drop_item_to_ground("gun");
    frames(30);
    EXPECT_FALSE(p->gun_enabled);
    EXPECT_FALSE(p->gun && p->gun->visible());
    const int ammo = p->gun_ammo;
    f->_on_fire();
    EXPECT_EQ(p->gun_ammo, ammo);
    // Dropping again replaces the copy on the ground; it lands inside the arena.
    p->respawn({29.0f, 0.0f, 39.0f});
    frames(2);
    f->drop_item_to_ground("gun");
    frames(60);
    const eng::Node3D* copy = f->_dropped_nodes["gun"].get();
    ASSERT_TRUE(copy);
    EXPECT_LE(copy->global_position().x, 28.4f + 0.86f);
    int copies = 0;
    for (const eng::NodePtr& c : f->children())
        if (c->name() == "Dropped_gun" && !c->is_queued_for_deletion()) ++copies;
    EXPECT_EQ(copies, 1);
    f->_pick_dropped(f->_dropped_nodes["gun"].get(), "gun");
    EXPECT_TRUE(p->gun_enabled);
    // What is left on the ground is carried again once the level is gone.
    gs->drop_item("torch");
    f->drop_item_to_ground("torch");
    f->queue_free();
    frames(2);
    EXPECT_FALSE(gs->is_dropped("torch"));
}

TEST_F(FinaleTest, TheGroundKnifeAndTheAmmoCrate) {
    Finale* f = open(true);
    FPSPlayer* p = f->player;
    f->_update_knife(24.0);
    EXPECT_FALSE(f->_knife_pickup.get());
    f->_update_knife(1.5);
    ASSERT_TRUE(f->_knife_pickup.get());
    const glm::vec3 at = f->_knife_pickup->global_position();
    EXPECT_FLOAT_EQ(at.y, f->_floor_y());
    frames(60);
    p->gun_reserve = 0;
    const int rifle_ammo = p->gun_ammo;
    f->_pick_knife(f->_knife_pickup.get());
    EXPECT_TRUE(gs->carried_knife);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "knife");
    // With the knife in hand the crate's rounds go to the rifle.
    gs->coins = 25;
    f->_buy_ammo();
    f->_buy_ammo();
    f->_buy_ammo();
    EXPECT_EQ(gs->coins, 5);
    EXPECT_EQ(hud->count("金币不足：大型弹药箱需要 10 金币。"), 1);
    EXPECT_EQ(hud->count("弹药 +60 发 · 金币 -10（余 5）"), 1);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "knife");
    f->_on_knife_pressed();
    EXPECT_EQ(p->gun_weapon.get_text("id"), "m4a1");
    EXPECT_EQ(p->gun_ammo, rifle_ammo);
    EXPECT_EQ(p->gun_reserve, 120);
    // Dropping the knife in hand brings the rifle back; picked up it is carried, not held.
    f->_on_knife_pressed();
    gs->drop_item("knife");
    f->drop_item_to_ground("knife");
    EXPECT_FALSE(gs->carried_knife);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "m4a1");
    f->_pick_dropped(f->_dropped_nodes["knife"].get(), "knife");
    EXPECT_TRUE(gs->carried_knife);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "m4a1");
}

// With the reserve full the crate refuses the sale and keeps the coins, with
// the rifle in hand or the knife; a reserve short of full is topped up.
TEST_F(FinaleTest, TheAmmoCrateRefusesASaleWhenTheReserveIsFull) {
    Finale* f = open(true);
    FPSPlayer* p = f->player;
    frames(60);
    gs->coins = 30;
    p->gun_reserve = p->gun_reserve_max;
    f->_buy_ammo();
    EXPECT_EQ(gs->coins, 30);
    EXPECT_EQ(hud->count(Finale::AMMO_FULL_TEXT), 1);
    EXPECT_EQ(hud->count("弹药 +0 发 · 金币 -10（余 20）"), 0);
    // The knife in hand, the rifle's reserve full: the same refusal, the knife stays in hand.
    f->_update_knife(26.0);
    ASSERT_TRUE(f->_knife_pickup.get());
    f->_pick_knife(f->_knife_pickup.get());
    ASSERT_EQ(p->gun_weapon.get_text("id"), "knife");
    f->_buy_ammo();
    EXPECT_EQ(gs->coins, 30);
    EXPECT_EQ(hud->count(Finale::AMMO_FULL_TEXT), 2);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "knife");
    f->_on_knife_pressed();
    ASSERT_EQ(p->gun_weapon.get_text("id"), "m4a1");
    p->gun_reserve = p->gun_reserve_max - 20;
    f->_buy_ammo();
    EXPECT_EQ(gs->coins, 20);
    EXPECT_EQ(p->gun_reserve, p->gun_reserve_max);
    EXPECT_EQ(hud->count("弹药 +20 发 · 金币 -10（余 20）"), 1);
}

// Zombies enter far from the player where the player can see them; about
// one in four is a tv man; three colas lie out and refill every 16 s.
TEST_F(FinaleTest, WhereZombiesEnterWhatTheyAreAndTheColas) {
    Finale* f = open(true);
    // High above the car park, a wall between the player and the spots behind it.
    f->player->set_position({0.0f, 30.0f, 16.0f});
    Build::collider(f, {40.0f, 4.0f, 0.5f}, {0.0f, 30.0f, 0.0f});
    frames(1);
    f->player->set_position({0.0f, 30.0f, 16.0f});
    const glm::vec3 behind_a(-5.0f, 29.0f, -10.0f), behind_b(5.0f, 29.0f, -10.0f), open_far(0.0f, 29.0f, 40.0f),
        near(0.0f, 29.0f, 20.0f);
    struct Case {
        const char* what;
        std::vector<glm::vec3> spots;
        std::vector<glm::vec3> allowed;
    } cases[] = {
        {"a far spot in sight wins", {behind_a, behind_b, open_far, near}, {open_far}},
        {"far but hidden beats near", {behind_a, behind_b, near}, {behind_a, behind_b}},
        {"only a near spot: it is taken", {near}, {near}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f->_spawn_points = c.spots;
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 at = f->_pick_spawn_spot();
            EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), at) != c.allowed.end())
                << at.x << "," << at.y << "," << at.z;
        }
    }

    f->_spawn_points = {open_far};
    int tv = 0;
    const int draws = 400;
    for (int i = 0; i < draws; ++i) {
        Zombie* z = f->_spawn_zombie(true);
        tv += z->is_tv_man() ? 1 : 0;
        z->queue_free();
        if (i % 50 == 49) frames(1);
    }
    EXPECT_NEAR(double(tv) / draws, 0.28, 0.08);

    // Three cans lie out from the first frame, on the first three spots.
    ASSERT_EQ(f->_cola_nodes.size(), 3u);
    for (int spot : {0, 1, 2}) EXPECT_TRUE(f->_cola_nodes.count(spot)) << spot;
    // Each can (under its pickup probe) lies turned by up to 40 degrees either way.
    double widest = 0.0;
    for (const auto& [spot, probe] : f->_cola_nodes) {
        const glm::vec3 at = probe.get()->position();
        for (const eng::NodePtr& c : f->children()) {
            const auto* can = dynamic_cast<const eng::Node3D*>(c.get());
            if (!can || can->name() != "Prop" || glm::length(can->position() + glm::vec3(0, 0.18f, 0) - at) > 0.01f)
                continue;
            const double deg = std::abs(glm::degrees(double(can->yaw())));
            EXPECT_LE(deg, 40.01) << spot;
            widest = std::max(widest, deg);
        }
    }
    EXPECT_GT(widest, 2.0);
    const double left = f->_cola_refresh;
    f->_cola_nodes[1]->queue_free();  // picked up
    frames(1);
    seconds(left - 0.5);
    EXPECT_FALSE(f->_cola_nodes[1].get()) << "no can before the refill";
    seconds(1.0);
    EXPECT_TRUE(f->_cola_nodes[1].get()) << "its spot is filled again first";
    EXPECT_EQ(f->_cola_nodes.size(), 3u) << "never more than three out";
}

TEST_F(FinaleTest, ImportedMapsStandInTheArenaWithLaddersAndAClearStart) {
    for (const char* map : {"hl_frenzy", "industrial_yard"}) {
        Finale* f = open(true, map);
        frames(12);
        EXPECT_TRUE(f->_map_is_external()) << map;
        EXPECT_FLOAT_EQ(f->_floor_y(), 0.12f) << map;
        EXPECT_GT(f->ext_solids, 10) << map;
        EXPECT_GE(f->ladders_placed, 5) << map;
        EXPECT_LE(f->ladders_placed, 10) << map;
        EXPECT_TRUE(f->_spawn_is_clear(f->player->global_position())) << map;
        f->queue_free();
        frames(2);
    }
    // The story finale always plays on the car park.
    Finale* story_level = open(false, "industrial_yard");
    EXPECT_FALSE(story_level->_map_is_external());
    EXPECT_EQ(story_level->player->global_position().z, 34.0f);
}

// --- the story ------------------------------------------------------------------------------------

class FinaleStoryTest : public FinaleTest {
protected:
    // Plays the finale with the given pick at the contract until it asks for the ending.
    Finale* play(const std::string& branch) {
        Finale* f = open(false);
        StoryRunner runner(hud, /*autopilot=*/false);
        for (int i = 0; i < 60 * 30 && !f->_ready(); ++i) {
            runner.before_frame(f);
            frames(1);
        }
        for (int i = 0; i < 60 * 20 && hud->is_busy(); ++i) frames(1);
        const std::vector<Finale::ContractOption> options = f->_contract_options();
        int pick = -1;
        for (size_t k = 0; k < options.size(); ++k)
            if (options[k].id == branch) pick = int(k);
        EXPECT_GE(pick, 0) << branch;
        hud->dev_auto_choice = pick;
        f->_on_contract();
        StoryRunner fighter(hud, /*autopilot=*/true);
        for (int i = 0; i < 60 * 240 && requested.empty(); ++i) {
            if (f->_boss_fight) gs->hp = gs->max_hp;  // the zombies may not end the test's fight
            fighter.before_frame(f);
            frames(1);
        }
        return f;
    }
};

TEST_F(FinaleStoryTest, EachBranchEndsOnTheEndingScreen) {
    struct Case {
        const char* branch;
        const char* ending;
    } cases[] = {{"accept", "dark"}, {"stay", "bad"}, {"hidden", "hidden"}, {"fight", "sacrifice"}};
    for (const Case& c : cases) {
        requested.clear();
        gs->reset_new_game();
        if (std::string(c.branch) == "stay") gs->set_flag("all_abstain", true);
        if (std::string(c.branch) == "hidden") gs->is_2d = true;
        if (std::string(c.branch) == "fight") {
            for (const char* id : {"courage", "patience", "time"}) gs->gain_fragment(id);
            gs->adjust_trust("panzi", 10);
        }
        Finale* f = play(c.branch);
        ASSERT_EQ(requested.size(), 1u) << c.branch;
        EXPECT_EQ(requested[0], "scenes/Ending");
        EXPECT_EQ(last_payload.get_text("ending"), c.ending);
        EXPECT_TRUE(gs->endings.get_bool(c.ending));
        EXPECT_EQ(gs->peek_save_chapter(), "ending");
        // The dark ending shows the boss before the scene changes; the hidden one never does.
        if (std::string(c.branch) == "accept") {
            EXPECT_TRUE(f->_shadow_node->visible());
        }
        if (std::string(c.branch) == "hidden") {
            EXPECT_FALSE(f->_shadow_node->visible());
        }
        if (std::string(c.branch) == "fight") {
            EXPECT_TRUE(gs->get_flag("sacrifice_rodezaza").as_bool());
            EXPECT_EQ(f->boss.state, "done");
            for (const eng::Weak<Zombie>& w : f->_zombies) {
                if (const Zombie* z = w.get()) {
                    EXPECT_FALSE(z->active);
                }
            }
        }
        f->queue_free();
        frames(2);
    }
}

TEST_F(FinaleStoryTest, TheStoryFiguresAndTheExitSignFaceTheirWay) {
    Finale* f = open(false);
    // A figure built facing +z and turned by θ degrees faces (sin θ, 0, cos θ).
    auto faces = [](const eng::Node3D* n, double deg) {
        const glm::vec3 front = glm::normalize(glm::vec3(n->global_transform() * glm::vec4(0, 0, 1, 0)));
        const double r = glm::radians(deg);
        return glm::dot(front, glm::vec3(float(std::sin(r)), 0.0f, float(std::cos(r)))) > 0.999f;
    };
    ASSERT_NE(f->_child, nullptr);
    ASSERT_NE(f->_rodezaza, nullptr);
    ASSERT_NE(f->_shadow_node, nullptr);
    EXPECT_TRUE(faces(f->_child, 200.0));
    EXPECT_TRUE(faces(f->_rodezaza, 226.0));
    EXPECT_TRUE(faces(f->_shadow_node, 180.0));
    // The sealed exit's sign at the far end reads from inside the arena.
    const eng::Label3D* sign = nullptr;
    std::function<void(const eng::Node*)> find = [&](const eng::Node* n) {
        if (const auto* l = dynamic_cast<const eng::Label3D*>(n); l && l->text == "停车场出口 · 已封死") sign = l;
        for (const eng::NodePtr& c : n->children()) find(c.get());
    };
    find(f);
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(faces(sign, 180.0));
}

TEST_F(FinaleStoryTest, TheFightOptionNeedsFragmentsAndTrust) {
    Finale* f = open(false);
    auto fight_text = [&] {
        for (const Finale::ContractOption& o : f->_contract_options())
            if (o.id.rfind("fight", 0) == 0) return o.text + (o.disabled ? "|disabled" : "");
        return std::string();
    };
    EXPECT_EQ(fight_text(), "拒绝并战斗（碎片不足）|disabled");
    for (const char* id : {"courage", "patience", "time"}) gs->gain_fragment(id);
    EXPECT_EQ(gs->trust_avg(), 48.0);
    EXPECT_EQ(fight_text(), "拒绝并战斗（信任度不足 50）|disabled");
    gs->adjust_trust("daoge", 10);
    EXPECT_EQ(fight_text(), "拒绝并战斗（勇气 + 耐心 + 时间）");
    // The mirrored signing only in the 2D view; the bystanders' option only with the flag.
    auto has = [&](const char* id) {
        for (const Finale::ContractOption& o : f->_contract_options())
            if (o.id == id) return true;
        return false;
    };
    EXPECT_FALSE(has("hidden"));
    EXPECT_FALSE(has("stay"));
    gs->is_2d = true;
    gs->set_flag("all_abstain", true);
    EXPECT_TRUE(has("hidden"));
    EXPECT_TRUE(has("stay"));
    // A disabled pick counts as thinking it over: the altar can be read again.
    gs->is_2d = false;
    gs->fragments = eng::Dict();
    hud->dev_auto_choice = 1;  // the locked fight
    hud->dev_auto_dialogue = true;
    hud->dev_auto_any = true;
    for (int i = 0; i < 60 * 20 && !f->_ready(); ++i) frames(1);
    for (int i = 0; i < 60 * 20 && hud->is_busy(); ++i) frames(1);
    f->_on_contract();
    for (int i = 0; i < 60 * 5 && f->_busy; ++i) frames(1);
    EXPECT_FALSE(f->_busy);
    EXPECT_FALSE(f->_contract_done);
    EXPECT_TRUE(requested.empty());
}

// Before the contract is read its prompt shows at the altar; once the fight
// has begun there, neither it nor the two figures offer a prompt, so the
// fight's hints stand alone.
TEST_F(FinaleStoryTest, TheContractsPromptLeavesWithTheFight) {
    for (const char* id : {"courage", "patience", "time"}) gs->gain_fragment(id);
    gs->adjust_trust("panzi", 10);
    Finale* f = open(false);
    StoryRunner runner(hud, /*autopilot=*/false);
    for (int i = 0; i < 60 * 30 && !f->_ready(); ++i) {
        runner.before_frame(f);
        frames(1);
    }
    for (int i = 0; i < 60 * 20 && hud->is_busy(); ++i) frames(1);
    auto stand_at_altar = [&] {
        f->player->respawn({0.0f, 0.0f, 22.0f});
        aim(f, {0.0f, 1.25f, 20.0f});
        frames(2);
    };
    stand_at_altar();
    EXPECT_EQ(hud->prompt_text, "纪元契约");
    int pick = -1;
    const std::vector<Finale::ContractOption> options = f->_contract_options();
    for (size_t k = 0; k < options.size(); ++k)
        if (options[k].id == "fight") pick = int(k);
    ASSERT_GE(pick, 0);
    hud->dev_auto_choice = pick;
    f->_on_contract();
    for (int i = 0; i < 60 * 60 && !f->_boss_fight; ++i) {
        runner.before_frame(f);
        frames(1);
    }
    ASSERT_TRUE(f->_boss_fight);
    for (int i = 0; i < 60 * 20 && hud->is_busy(); ++i) frames(1);
    gs->hp = gs->max_hp;
    stand_at_altar();
    EXPECT_FALSE(hud->is_busy());
    EXPECT_EQ(hud->prompt_text, "");
}

