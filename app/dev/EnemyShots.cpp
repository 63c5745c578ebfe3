#include "app/dev/EnemyShots.h"

#include "engine/core/SceneTree.h"
#include "scenes/dev/MonsterYard.h"
#include "scenes/dev/ZombieYard.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"

bool EnemyShots::known(const std::string& name) { return name == "zombies" || name == "monster"; }

void EnemyShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    if (name == "zombies") {
        auto* yard = tree.root()->find_child_of_type<ZombieYard>();
        if (!yard || !yard->player) return;
        if (frame == 1) yard->auto_waves = false;
        if (frame == capture_frame - 50) {
            // The wave of the first frame goes; two stand in front of the player instead.
            for (const eng::Weak<Zombie>& z : yard->_zombies)
                if (Zombie* zz = z.get()) zz->queue_free();
            yard->_zombies.clear();
            const glm::vec3 at = yard->player->global_position();
            Zombie* z = yard->spawn_zombie(at + glm::vec3(-0.95f, 0.0f, -2.7f), false, false);
            Zombie* tv = yard->spawn_zombie(at + glm::vec3(0.95f, 0.0f, -2.9f), true, false);
            for (Zombie* e : {z, tv}) e->SPEED = e->RUN_SPEED = 0.0;  // they stand and look
            z->hit(150);
            tv->hit(120);
            yard->player->pitch = 0.1;
            yard->player->apply_view();
        }
    }
    if (name == "monster") {
        auto* yard = tree.root()->find_child_of_type<MonsterYard>();
        if (!yard || !yard->player || !yard->monster) return;
        if (frame == capture_frame - 50) {
            // It stands a few steps down the corridor, lantern raised, looking at the player.
            ChaseMonster* m = yard->monster;
            m->active = false;
            m->reset_to(yard->player->global_position() + glm::vec3(0.3f, 0.0f, -3.6f));
            m->set_yaw(1.1f);  // half turned, so its lantern shows beside its head
            yard->player->pitch = 0.22;
            yard->player->apply_view();
        }
    }
}
