// The zombie arena headless: a wave appears round the player, walks up,
// strikes, and the minimap's marks follow it; a cleared wave brings the next.
#include "scenes/GameScenes.h"
#include "scenes/dev/ZombieYard.h"
#include "scripts/actors/Zombie.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/WorldRig.h"

class ZombieYardRun : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        auto made = std::make_unique<ZombieYard>();
        made->auto_waves = false;
        yard = add_level(std::move(made));
        frames(3);
    }
    ZombieYard* yard = nullptr;
};

TEST_F(ZombieYardRun, AWaveReachesAndStrikesThePlayer) {
    register_developer_scenes();
    EXPECT_TRUE(SceneRegistry::has(ZombieYard::PATH));
    EXPECT_TRUE(gs->free_mode);
    gs->hp = 100;
    gs->max_hp = 100;
    const std::vector<Zombie*> wave = yard->send_wave();
    ASSERT_EQ(int(wave.size()), ZombieYard::WAVE);
    int tv = 0;
    for (Zombie* z : wave) {
        tv += z->is_tv_man();
        EXPECT_LE(glm::length(z->global_position() - yard->player->global_position()), ZombieYard::RING + 0.01f);
    }
    EXPECT_EQ(tv, 2);
    EXPECT_EQ(yard->zombie_marks().size(), wave.size());

    // The tv men arrive first (0.855 m/s over ~9 m), then the rest (0.6 m/s).
    int hp_before = gs->hp;
    seconds(20.0);
    EXPECT_LT(gs->hp, hp_before) << "a wave struck the player";
    int near = 0;
    for (Zombie* z : wave)
        if (glm::length(z->global_position() - yard->player->global_position()) < Zombie::ATTACK_RANGE + 0.3f) ++near;
    EXPECT_GE(near, 4);
    // They keep apart while they crowd round.
    for (size_t i = 0; i < wave.size(); ++i)
        for (size_t j = i + 1; j < wave.size(); ++j)
            EXPECT_GT(glm::length(wave[i]->global_position() - wave[j]->global_position()), 0.5f);
    EXPECT_TRUE(hud->toasts_seen.empty() || hud->count("丧尸的手抓住了你的肩膀。") == 0) << "no notice in free mode";
}

TEST_F(ZombieYardRun, AClearedWaveBringsTheNext) {
    yard->auto_waves = true;
    frames(1);
    ASSERT_EQ(yard->waves_sent, 1);
    for (const eng::Weak<Zombie>& z : yard->_zombies) z->hit(1000);
    EXPECT_EQ(yard->kills, ZombieYard::WAVE);
    frames(1);
    EXPECT_EQ(yard->waves_sent, 2);
    // The corpses stay listed (inactive) until they go.
    EXPECT_EQ(yard->zombie_marks().size(), size_t(2 * ZombieYard::WAVE));
    seconds(6.5);
    EXPECT_EQ(yard->zombie_marks().size(), size_t(ZombieYard::WAVE));
}
