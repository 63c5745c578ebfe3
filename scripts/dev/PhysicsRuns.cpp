/*
 * These runs measure the arena in play: dropped items, damage by hit zone, a zombie's reach in
 * height, climbing ladders and the walls behind them. A run fills GameState through prepare()
 * before the scene opens, since the level is built from that state, then enters the arena, acts
 * through ArenaAccess, the player or the HUD's joystick, and compares what it measures with fixed
 * bounds. Waiting on frames gives the scene a chance to go away, so runs that wait after entering
 * keep weak handles and ask them before using raw pointers again. Failures add up in one flag
 * where a run covers several items or maps, so one bad case does not hide the rest.
 */
#include "scripts/dev/PhysicsRuns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/dev/ArenaAccess.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/DevSceneHost.h"
#include "scripts/hud/HUD.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/world/WorldBase.h"

namespace {

// Counts the node itself and its whole subtree by type alone, so hidden meshes count too, unlike
// in world_low.
int mesh_count(const eng::Node* n) {
    int count = dynamic_cast<const eng::MeshInstance3D*>(n) ? 1 : 0;
    for (const eng::NodePtr& c : n->children()) count += mesh_count(c.get());
    return count;
}

// The ladders of the arena that runs now, in group order.
std::vector<eng::Weak<eng::Node3D>> ladders_now(eng::SceneTree* tree) {
    // Weak handles, because the climb run waits many frames between one ladder and the next and a
    // ladder may be freed meanwhile.
    std::vector<eng::Weak<eng::Node3D>> out;
    if (!tree) return out;
    for (eng::Node* n : tree->nodes_in_group(FPSPlayer::LADDER_GROUP))
        if (auto* a = dynamic_cast<eng::Node3D*>(n)) out.emplace_back(a);
    return out;
}

// The lowest point of the visible meshes below the node, in the world.
float world_low(eng::Node* n) {
    // Infinity is the neutral start for the minimum and also the answer when nothing visible is
    // found; the gap to the floor is then infinite and the resting check in drops() fails, as it
    // should.
    float low = std::numeric_limits<float>::infinity();
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n); m && m->mesh && m->is_visible_in_tree())
        low = m->world_bounds().min.y;
    for (const eng::NodePtr& c : n->children()) low = std::min(low, world_low(c.get()));
    return low;
}

// A ladder without the "half" entry is taken to reach 1 to each side of its centre.
glm::vec3 half_of(const eng::Node3D* ladder) { return ladder->meta.get_vec3("half", glm::vec3(1.0f)); }

// Puts the player at `at`, still; the rungs' step places it the same way.
void hold(FPSPlayer* p, glm::vec3 at) {
    // Node and character body are moved together so that the two agree on the position, and the
    // speed is cleared so that an earlier fall does not carry on from the new place.
    p->set_global_position(at);
    if (eng::CharacterBody* c = p->character()) c->teleport(at);
    p->velocity = glm::vec3(0.0f);
}

}  // namespace

// --- shared -----------------------------------------------------------------------------------

void PhysicsRuns::prepare(bool endless, const std::string& map) {
    if (TapTap* t = TapTap::get()) t->logged_in = true;
    GameState* gs = GameState::get();
    if (!gs) return;
    gs->login_done = true;
    // The reset comes before the mode and the map are set, because a reset after them could undo
    // the choice. An empty map name leaves whatever the reset left.
    gs->reset_new_game();
    if (endless) gs->free_mode = true;
    if (!map.empty()) gs->selected_map = map;
}

// Returns null without reporting or finishing, which lets the runs over several maps note the
// failure and go on. The path is taken by value so that the coroutine owns it across its waits.
eng::Task<WorldBase*> PhysicsRuns::enter(DevHarness& h, std::string path, int frames) {
    if (DevSceneHost* host = h.host()) host->dev_open_scene(path);
    co_await eng::process_frames(frames);
    auto* level = dynamic_cast<WorldBase*>(h.current_scene());
    const GameState* gs = GameState::get();
    // The path is compared as well as the type, so another level that happens to be open is not
    // taken for the one asked for.
    if (!level || !level->player || !gs || gs->current_scene_path != path) co_return nullptr;
    co_return level;
}

// For runs that need the arena and cannot go on without it: a null here means the failure is
// already reported and the harness finished, so the caller just returns. The cast of a null level
// is null too, so one test covers both failures.
eng::Task<WorldBase*> PhysicsRuns::enter_arena(DevHarness& h, std::string tag, int frames) {
    WorldBase* level = co_await enter(h, ARENA, frames);
    if (!dynamic_cast<ArenaAccess*>(level)) {
        DevReport::say("[%s] 没进到场景", tag);
        h.finish(DevHarness::FAILED);
        co_return nullptr;
    }
    co_return level;
}

// Clears the flags once and does not hold them down; a run that steers over many frames has to
// call it again on each.
void PhysicsRuns::unblock_input() {
    if (GameState* gs = GameState::get()) gs->ui_blocking = false;
    if (HUD* hud = HUD::get()) {
        hud->modal_open = false;
        hud->external_modal = false;
        hud->dialogue_active = false;
    }
}

// The second argument is the number of decimals: (1, 2, 3) with 2 gives "(1.00, 2.00, 3.00)".
std::string PhysicsRuns::vec(glm::vec3 v, int d) {
    return eng::format("(%.*f, %.*f, %.*f)", d, double(v.x), d, double(v.y), d, double(v.z));
}

// --- --drops ----------------------------------------------------------------------------------

eng::Task<> PhysicsRuns::drops(DevHarness& h) {
    if (!h.reachable(ARENA, "DROP")) co_return;
    prepare(true, "");
    GameState* gs = GameState::get();
    // Chosen after prepare(), whose reset might undo it, and before the arena opens.
    gs->selected_weapon = gs->rifle_id = "m4a1";
    WorldBase* level = co_await enter_arena(h, "DROP", 90);
    if (!level) co_return;
    ArenaAccess* arena = dynamic_cast<ArenaAccess*>(level);
    const eng::Weak<eng::Node> alive(level);
    gs->carried_knife = true;
    gs->colas = 3;
    bool ok = true;
    for (const char* id : DROP_IDS) {
        level->drop_item_to_ground(id);
        co_await eng::next_frame();
        // The arena pointer is another view of the same level object, so it is just as dead once
        // the level is gone.
        if (!alive.get()) break;
        eng::Node3D* node = arena->dev_dropped(id);
        if (!node) {
            DevReport::say("[DROP] %s 没生成", std::string(id));
            ok = false;
            continue;
        }
        const eng::Node* body = node->find_child("Body", false);
        const int meshes = body ? mesh_count(body) : 0;
        const eng::Aabb box = arena->dev_box_of(node);
        // Only reported. A Body that is itself the one mesh, with no children, has meshes = 1 and
        // still reads false here.
        const bool real = meshes > 0 && body && !body->children().empty();
        DevReport::say("[DROP] %s 网格数=%d 用真模型=%s 尺寸=%s 底面y=%.2f", std::string(id), meshes, tf(real),
                       vec(box.size(), 2), double(box.min.y));
        // Something to see, resting on the node's origin: the arena sets
        // that origin on the floor, so the item neither sinks nor floats.
        // A thin thing (a card, a sheet) lies on its face, never on its edge.
        const glm::vec3 s = box.size();
        // The smallest side is the thickness, and a flat item has it along y. A card of 0.09 x
        // 0.002 x 0.06 has y equal to its thickness and lies flat; at 0.09 x 0.06 x 0.002, y is
        // well over 0.002 + 0.005 and it stands on edge. Items of THIN_ITEM or thicker may stand
        // as they like.
        const float thin = std::min({s.x, s.y, s.z});
        const bool on_edge = thin < THIN_ITEM && s.y > thin + 0.005f;
        if (meshes == 0 || box.empty() || std::fabs(box.min.y) > 0.02f || on_edge) {
            DevReport::say("[DROP] %s 不对：%s", std::string(id),
                           std::string(on_edge ? "薄片立着放" : "看不见或没贴着自己的原点"));
            ok = false;
        }
    }
    // Once each has come down, it lies on the arena's floor: not in the
    // air above it, not sunk into it.
    co_await eng::wait_always(FLING_SETTLE);
    for (const char* id : DROP_IDS) {
        eng::Node3D* node = alive.get() ? arena->dev_dropped(id) : nullptr;
        if (!node) continue;
        // Measured from the visible meshes in the world, not from the node's origin, so it is
        // positive for an item in the air and negative for one sunk into the floor.
        const float gap = world_low(node) - arena->dev_floor_y();
        const bool rests = std::fabs(gap) <= DROP_REST_SLACK;
        DevReport::say("[DROP] %s 落地后 离地=%.2f 贴地=%s", std::string(id), double(gap), tf(rests));
        ok = ok && rests;
    }
    // Both loops above pass over a lost level quietly, so it is reported and failed here.
    if (!alive.get()) {
        DevReport::say("[DROP] 场景中途不在了");
        ok = false;
    }
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- --hsz ------------------------------------------------------------------------------------

eng::Task<> PhysicsRuns::hit_zones(DevHarness& h) {
    if (!h.reachable(ARENA, "HSZ")) co_return;
    prepare(true, "industrial_yard");
    WorldBase* level = co_await enter_arena(h, "HSZ", 110);
    if (!level) co_return;
    ArenaAccess* arena = dynamic_cast<ArenaAccess*>(level);
    unblock_input();
    auto made = std::make_unique<Zombie>();
    made->low_detail = true;
    made->variant = Zombie::VARIANT_ZOMBIE;
    Zombie* z = level->add_child(std::move(made));
    z->setup(level->player, {0.0f, 0.12f, 14.0f}, arena->dev_walk_rect());
    // The zombie is made here and not by the arena, so it has to be put on the arena's list by
    // hand before the shots.
    arena->dev_list_zombie(z);
    const eng::Weak<Zombie> zombie(z);
    // A single step after set-up; the three shots then follow without another wait, so the zombie
    // cannot walk out of the line of fire between them.
    co_await eng::physics_frames(1);
    if (!zombie.get()) {
        DevReport::say("[HSZ] 僵尸没了");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    // Aim heights are taken from where the zombie really stands and how tall it is, so they follow
    // a change of its height or of the ground.
    const float base = z->global_position().y, top = base + z->height();
    const int start = z->hp, dmg = arena->dev_gun_damage();
    // Fires level along +z from z = 9 at the zombie placed at z = 14, and returns the health lost;
    // a miss gives 0.
    auto loss = [&](float y) {
        const int before = z->hp;
        arena->dev_shoot_zombie({0.0f, y, 9.0f}, {0.0f, 0.0f, 1.0f}, dmg, 6.0f);
        return before - z->hp;
    };
    const int head = loss(top - 0.1f);
    // Health is put back before the next shot, so each loss is taken from the same start and
    // cannot be cut short by a zombie already near death.
    z->hp = start;
    const int chest = loss(base + 1.1f);
    z->hp = start;
    const int legs = loss(base + 0.25f);
    DevReport::say("[HSZ] 身高=%.2f 头顶y=%.2f 基础伤害=%d 打头掉血=%d 打胸掉血=%d 打脚掉血=%d", double(z->height()),
                   double(top), dmg, head, chest, legs);
    // A head shot costs 2.5 times the base damage, rounded; body and legs the base.
    const int head_want = int(std::lround(dmg * 2.5));
    const bool ok = head == head_want && chest == dmg && legs == dmg;
    if (!ok) DevReport::say("[HSZ] 不对：打头应掉 %d，打胸、打脚应掉 %d", head_want, dmg);
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- --reach ----------------------------------------------------------------------------------

eng::Task<> PhysicsRuns::reach(DevHarness& h) {
    if (!h.reachable(ARENA, "REACH")) co_return;
    prepare(true, "industrial_yard");
    WorldBase* level = co_await enter_arena(h, "REACH", 100);
    if (!level) co_return;
    ArenaAccess* arena = dynamic_cast<ArenaAccess*>(level);
    unblock_input();
    const eng::Weak<eng::Node> alive(level);
    FPSPlayer* p = level->player;
    hold(p, {0.0f, 0.2f, 16.0f});
    auto made = std::make_unique<Zombie>();
    made->variant = Zombie::VARIANT_TVMAN;
    Zombie* z = level->add_child(std::move(made));
    // The zombie starts 1.4 from the player at the same height, near enough that 180 steps should
    // bring at least one hit.
    z->setup(p, {0.0f, 0.2f, 14.6f}, arena->dev_walk_rect());
    const eng::Weak<Zombie> zombie(z);
    GameState* gs = GameState::get();
    const int noted = gs->hp;
    co_await eng::physics_frames(180);
    const int level_hp = gs->hp;
    DevReport::say("[REACH] 地面同高：血量 %.1f → %.1f（应该掉）", double(noted), double(level_hp));
    // Back to the starting health, so that the raised part can ask for exactly this value at its
    // end.
    gs->hp = noted;
    for (int i = 0; i < 240 && alive.get(); ++i) {
        // The player is put back up on each step, or gravity would bring them down within reach.
        // At 6.2 they are 6 above the starting height, and the 240 steps last longer than the 180
        // that had to cost health on the ground.
        hold(p, {0.0f, 6.2f, 16.0f});
        co_await eng::physics_frames(1);
    }
    const int raised_hp = gs->hp;
    DevReport::say("[REACH] 抬高 6 米：血量 %.1f → %.1f（应该不掉）", double(noted), double(raised_hp));
    if (Zombie* still = zombie.get()) still->queue_free();
    // The scene must still be there at the end: in a level that is gone, unchanged health would
    // say nothing about reach.
    const bool ok = alive.get() && level_hp < noted && raised_hp == noted;
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- --climb ----------------------------------------------------------------------------------

eng::Task<> PhysicsRuns::climb(DevHarness& h) {
    if (!h.reachable(ARENA, "CLIMB")) co_return;
    bool ok = true;
    HUD* hud = HUD::get();
    for (const char* map_id : LADDER_MAPS) {
        const std::string map = map_id;
        prepare(true, map);
        // Uses enter() and not enter_arena(), which would finish the harness at the first failure
        // and leave the other map untried.
        WorldBase* level = co_await enter(h, ARENA, 110);
        if (!level || !hud) {
            DevReport::say("[CLIMB] %s 没进到场景", map);
            ok = false;
            continue;
        }
        const eng::Weak<eng::Node> alive(level);
        const std::vector<eng::Weak<eng::Node3D>> ladders = ladders_now(h.tree());
        // Both free maps are meant to be climbed: a map without a ladder is a fault.
        if (ladders.empty()) {
            DevReport::say("[CLIMB] %s 没有梯子", map);
            ok = false;
            continue;
        }
        for (int i = 0; i < std::min(int(ladders.size()), CLIMB_TRIES); ++i) {
            eng::Node3D* ladder = ladders[size_t(i)].get();
            if (!alive.get() || !ladder) break;
            FPSPlayer* p = level->player;
            const glm::vec3 half = half_of(ladder);
            // The ladder's own z axis is the side the player climbs from. It is flattened because
            // the player stands and turns on level ground, and a near-zero rest falls back to +z,
            // since normalising it would divide by zero.
            glm::vec3 n = ladder->global_basis()[2];
            n.y = 0.0f;
            n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0.0f, 0.0f, 1.0f);
            // The ladder's position is its centre, so this point lies 0.45 above its lower end;
            // the player starts half a metre out from it.
            const glm::vec3 foot = ladder->global_position() - glm::vec3(0.0f, half.y - 0.45f, 0.0f);
            hold(p, foot + 0.5f * n);
            // Turns the player towards the ladder: for n = (0, 0, 1) the yaw is 0, which looks
            // along -z, back at the rungs.
            p->yaw = std::atan2(n.x, n.z);
            p->apply_view();
            co_await eng::physics_frames(1);
            if (!alive.get()) break;
            // Read after one physics step, and used as the ground level that both the climb and
            // the way down are measured against.
            const float y0 = p->global_position().y;
            unblock_input();
            hud->set_joystick({0.0f, -1.0f}, 1.0f);
            co_await eng::physics_frames(2);
            float highest = y0;
            for (int f = 0; f < 520 && alive.get(); ++f) {
                // Repeated on each step, because the game may raise one of these flags again
                // during the climb and the stick would then stop moving the player.
                unblock_input();
                hud->set_joystick({0.0f, -1.0f}, 1.0f);
                co_await eng::physics_frames(1);
                // The highest point is kept apart from the final one, so the report can tell a
                // player who never got up from one who got up and slipped back.
                if (alive.get()) highest = std::max(highest, p->global_position().y);
                // Up and standing on the roof: the stick is let go there, or
                // the walk would carry the player over the roof's far edge.
                if (alive.get() && p->is_on_floor() && p->global_position().y > y0 + 1.0f) break;
            }
            hud->set_joystick({0.0f, 0.0f}, 0.0f);
            // With the stick released, the player gets 40 steps to settle; someone who was only
            // hanging at the edge has time to drop before y1 is read.
            co_await eng::physics_frames(40);
            if (!alive.get()) break;
            const float y1 = p->global_position().y;
            // The foot is 0.45 above the lower end, and taking off 0.9 puts the roof mark 0.45
            // below the upper end. With half.y = 2.45 and the centre at 2.45, foot is 0.45, height
            // 4.0 and roof 4.45, so the climb must reach at least 3.85.
            const float height = 2.0f * half.y - 0.9f, roof = foot.y + height;
            const bool on_floor = p->is_on_floor();
            const bool at_top = highest >= roof - 0.6f, stood = on_floor && y1 > y0 + 1.0f;
            // Back down: turned round to the edge, the walk on takes the
            // ladder down to the ground it started from, on the rungs, not
            // off the roof's edge in a fall.
            bool down = false, rungs = false;
            if (stood) {
                // The opposite of the yaw used going up, half a turn away, so pushing the stick
                // forward now leads back over the edge.
                p->yaw = std::atan2(-n.x, -n.z);
                p->apply_view();
                for (int f = 0; f < 520 && alive.get() && !down; ++f) {
                    unblock_input();
                    hud->set_joystick({0.0f, -1.0f}, 1.0f);
                    co_await eng::physics_frames(1);
                    if (!alive.get()) break;
                    // Remembers whether the player was on the rungs at any step. The loop also
                    // ends after a plain fall, since that too lands near y0, and this flag is what
                    // turns such a landing into a failure below.
                    rungs = rungs || p->_climb;
                    down = p->is_on_floor() && p->global_position().y < y0 + 0.3f;
                }
                hud->set_joystick({0.0f, 0.0f}, 0.0f);
                if (!alive.get()) break;
                down = down && rungs;
            }
            DevReport::say("[CLIMB] %s 第%d把 梯子高=%.2f 起点y=%.2f 最高y=%.2f 松手后y=%.2f 落地=%s 上到顶=%s 站住了=%s 下来了=%s",
                           map, i + 1, double(height), double(y0), double(highest), double(y1), tf(on_floor),
                           tf(at_top), tf(stood), tf(down));
            ok = ok && at_top && stood && down;
        }
        // The ladder loop breaks off when the level is lost, without touching ok, so the failure
        // is set here.
        if (!alive.get()) {
            DevReport::say("[CLIMB] %s 场景中途不在了", map);
            ok = false;
        }
    }
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- --ladder ---------------------------------------------------------------------------------

eng::Task<> PhysicsRuns::ladders(DevHarness& h) {
    if (!h.reachable(ARENA, "LAD")) co_return;
    bool ok = true;
    for (const char* map_id : LADDER_MAPS) {
        const std::string map = map_id;
        prepare(true, map);
        WorldBase* level = co_await enter(h, ARENA, 100);
        if (!level) {
            DevReport::say("[LAD] %s 没进到场景", map);
            ok = false;
            continue;
        }
        const std::vector<eng::Weak<eng::Node3D>> ladders = ladders_now(h.tree());
        DevReport::say("[LAD] %s 梯子数=%d", map, int(ladders.size()));
        const std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(h.tree());
        FPSPlayer* p = level->player;
        const glm::vec3 kept = p->global_position();
        // Every ladder is shown and counted; it passes when a wall backs it.
        int passed = 0, shown = 0;
        for (const eng::Weak<eng::Node3D>& w : ladders) {
            const eng::Node3D* ladder = w.get();
            if (!ladder) continue;
            const glm::vec3 half = half_of(ladder);
            // Taken through the ladder's own transform, so the point 0.4 above the lower end stays
            // on the ladder even when it leans.
            const glm::vec3 foot = ladder->to_global({0.0f, -half.y + 0.4f, 0.0f});
            glm::vec3 n = ladder->global_basis()[2];
            n = glm::length(n) > 1e-5f ? glm::normalize(n) : glm::vec3(0.0f, 0.0f, 1.0f);
            const glm::vec3 face = foot + glm::vec3(0.0f, 1.2f, 0.0f);
            // The ray starts half a metre in front of the ladder and ends 0.9 behind it, so it
            // also finds a wall that stands slightly in front of the face. Only the level's layer
            // is asked for.
            const eng::PhysicsSpace::RayResult r =
                space->ray(face + 0.5f * n, face - 0.9f * n, eng::collision_layer::LEVEL);
            // Signed distance from the ladder's face along its normal: a wall 0.3 behind gives
            // -0.3, printed as 0.30, and one in front gives a positive value. Without a hit it is
            // 0, which is why the hit flag is passed on beside it.
            const float along = r.hit ? glm::dot(r.position - face, n) : 0.0f;
            const bool backed = ladder_backed(r.hit, along);
            // Counted after the null test, so a freed ladder enters neither total and the number
            // printed for each ladder runs without gaps.
            ++shown;
            if (backed) ++passed;
            DevReport::say("[LAD]   %s 第%d把 脚=%s 朝向=%s 墙=%s%s 靠墙=%s", map, shown, vec(foot, 2), vec(n, 2),
                           r.hit ? "有" : "无", r.hit ? eng::format("（离梯面 %.2f 米）", double(-along)) : std::string(),
                           tf(backed));
        }
        DevReport::say("[LAD] %s 靠墙 %d/%d", map, passed, shown);
        // A free map is meant to have ladders, every one backed by a wall.
        ok = ok && shown > 0 && passed == shown;
        hold(p, kept);
    }
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
