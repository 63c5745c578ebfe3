/*
 * Measures a model figure step by step and turns some of the measurements into the program's
 * result. The run inspects both model files, reads the clip driver of one throwaway zombie, then
 * opens the arena, puts a second zombie in front of the player and samples it while physics runs.
 * One flag, ok, gathers the verdict from the models, the driver, the facing, the mean head angle
 * and the head's movement; the other parts only print. Angles come from heading, so they are
 * measured on the ground plane and ignore height.
 */
#include "scripts/dev/AnimProbe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/dev/ArenaAccess.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/state/GameState.h"

namespace {

const char* tf(bool b) { return b ? "true" : "false"; }

// Matched as parts of names with case ignored, so "spine" also covers "Spine1", and "thigh" covers
// both "L_Thigh" and "R_Thigh".
const char* const BODY_BONES[] = {"Spine1", "L_Thigh", "R_Thigh", "Pelvis", "Hips", "spine", "thigh"};
const char* const POSES[] = {"idle", "walk", "attack"};

// Walks depth first, parent before children, and keeps only instances that have a mesh, so callers
// use m->mesh without a test. The pointers are borrowed from the tree.
void meshes(eng::Node* node, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node); m && m->mesh) out.push_back(m);
    for (const eng::NodePtr& c : node->children()) meshes(c.get(), out);
}

bool holds(const std::string& bone, const std::string& part) {
    return eng::text::to_lower_ascii(bone).find(eng::text::to_lower_ascii(part)) != std::string::npos;
}

// The last bone whose name holds the first of `parts` that any bone holds
// (the imported rigs' names first, then our own rig's), or -1.
int last_bone(const eng::Skeleton& sk, std::initializer_list<const char*> parts) {
    // The order of the parts outranks the order of the bones: once one part has matched, later
    // parts are not tried.
    for (const char* part : parts) {
        int found = -1;
        for (int b = 0; b < sk.bone_count(); ++b)
            if (holds(sk.bone_name(b), part)) found = b;
        if (found >= 0) return found;
    }
    return -1;
}

// The first bone holding one of `parts`, tried in order, or -1.
int first_bone(const eng::Skeleton& sk, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        for (int b = 0; b < sk.bone_count(); ++b)
            if (holds(sk.bone_name(b), part)) return b;
    return -1;
}

// "Head1" goes first because "head" matches any name containing it, in any case, and would settle
// for the lowest such bone.
int head_bone(const eng::Skeleton& sk) { return first_bone(sk, {"Head1", "head"}); }

// The bone's pose is relative to the skeleton, so the skeleton's transform goes on the left. This
// is the pose at the moment of the call, unlike the rest pose that tvman_model reads.
glm::mat4 bone_world(const eng::Skeleton& sk, int bone) { return sk.global_transform() * sk.bone_global_pose(bone); }

// Column i is where local axis i points (0 is X, 1 is Y, 2 is Z). Its length carries the scale, so
// it need not be a unit vector.
glm::vec3 axis_of(const glm::mat4& m, int i) { return glm::vec3(m[i]); }

}  // namespace

// +Z is 0 degrees and +X is 90, within -180 to 180. The difference of two headings can therefore
// come close to a full turn either way and needs wrap before it is compared with a limit.
double AnimProbe::heading(glm::vec3 d) { return glm::degrees(std::atan2(double(d.x), double(d.z))); }

glm::vec3 AnimProbe::flat(glm::vec3 d, float min) {
    d.y = 0.0f;
    const float l = glm::length(d);
    // The result has length one or zero, which is why callers test it against 0.5. The strict
    // comparison keeps a zero vector from being divided even when min is 0.
    return l > min ? d / l : glm::vec3(0.0f);
}

// For example 170 - (-170) = 340 becomes -20. Both 180 and -180 are left as they are.
double AnimProbe::wrap(double a) {
    while (a > 180.0) a -= 360.0;
    while (a < -180.0) a += 360.0;
    return a;
}

std::string AnimProbe::vec(glm::vec3 v, int decimals) {
    return eng::format("(%.*f, %.*f, %.*f)", decimals, double(v.x), decimals, double(v.y), decimals, double(v.z));
}

// 1. Both models: their clips and skeleton. True when both load with clips and a skeleton.
bool AnimProbe::models(eng::Node& holder) {
    // A failure is noted and the loop goes on, so one bad model does not hide the report on the
    // other.
    bool ok = true;
    const char* paths[] = {TVMAN, ZOMBIE};
    for (const char* path : paths) {
        eng::NodePtr loaded = eng::files::exists(eng::res_path(path)) ? Build::load_model(path) : nullptr;
        if (!loaded) {
            DevReport::say("[ANIM] %s 加载失败", std::string(path));
            ok = false;
            continue;
        }
        // The holder takes ownership. inst is only borrowed and must not be used after
        // remove_child below.
        eng::Node* inst = holder.attach_child(std::move(loaded));
        eng::AnimationPlayer* ap = Build::find_anim_player(inst);
        if (!ap) {
            DevReport::say("[ANIM] %s 没有 AnimationPlayer", std::string(path));
            ok = false;
        } else {
            std::vector<std::string> clips;
            for (const std::string& c : ap->get_animation_list()) {
                const eng::Animation* a = ap->get_animation(c);
                // A length of -1.00 marks a clip that is listed but cannot be fetched.
                clips.push_back(eng::format("%s(%.2fs)", c, a ? double(a->length) : -1.0));
            }
            DevReport::say("[ANIM] %s 片段=%s", std::string(path), DevChecks::list(clips));
            const bool skel = Build::find_skeleton(inst) != nullptr;
            DevReport::say("[ANIM]   骨骼=%s", tf(skel));
            if (clips.empty() || !skel) ok = false;
        }
        holder.remove_child(inst);
    }
    return ok;
}

// 2–4. The tv man's arms, meshes and screen in the model's own space.
void AnimProbe::tvman_model(eng::Node& holder) {
    eng::NodePtr loaded = Build::load_model(TVMAN);
    if (!loaded) return;
    auto* root = dynamic_cast<eng::Node3D*>(holder.attach_child(std::move(loaded)));
    if (!root) return;
    // Takes out the root's placement, so that the measurements below are in the model's own frame
    // wherever the holder stands.
    const glm::mat4 to_root = glm::inverse(root->global_transform());
    if (eng::Skeleton* sk = Build::find_skeleton(root)) {
        const int l = last_bone(*sk, {"L_UpperArm", "upper_arm.L"}), r = last_bone(*sk, {"R_UpperArm", "upper_arm.R"});
        if (l >= 0 && r >= 0) {
            const glm::mat4 sk_to_root = to_root * sk->global_transform();
            // The rest pose keeps the arm positions independent of any clip. Column 3 of the
            // matrix is the bone's position.
            const glm::vec3 left = glm::vec3(sk_to_root * sk->bone_global_rest(l)[3]);
            const glm::vec3 right = glm::vec3(sk_to_root * sk->bone_global_rest(r)[3]);
            DevReport::say("[ANIM] 电视人 左臂=%s 右臂=%s", vec(left), vec(right));
            const glm::vec3 rd = glm::normalize(right - left);
            const glm::vec3 front = glm::normalize(glm::cross(rd, glm::vec3(0, 1, 0)));
            DevReport::say("[ANIM] 电视人 模型右方向=%s 由此推出正面=%s 需要的朝向修正=%.1f 度", vec(rd), vec(front),
                           heading(front));
        }
    }
    std::vector<eng::MeshInstance3D*> ms;
    meshes(root, ms);
    for (eng::MeshInstance3D* m : ms) {
        const eng::Aabb b = m->mesh->bounds().transformed(to_root * m->global_transform());
        DevReport::say("[ANIM]   网格 %s 尺寸=%s 中心=%s", m->name(), vec(b.size()), vec(b.center()));
    }
    for (eng::MeshInstance3D* m : ms) {
        if ((m->name() != "Object_12" && m->name() != "Object_14") || m->mesh->surface_count() < 1) continue;
        const std::vector<glm::vec3>& normals = m->mesh->surface(0).arrays->normals;
        glm::vec3 sum(0.0f);
        for (const glm::vec3& n : normals) sum += n;
        // Normals that face opposite ways cancel out. A sum near zero is kept as it is, because
        // normalising it would divide by nearly nothing. The mean is in the mesh's own frame, and
        // the next line brings it into the root's.
        const glm::vec3 mean = glm::length(sum) > 1e-6f ? glm::normalize(sum) : sum;
        const glm::vec3 world = glm::mat3(to_root * m->global_transform()) * mean;
        DevReport::say("[ANIM]   屏幕法线 %s 顶点数=%d 模型空间法线=%s 世界=%s", m->name(), int(normals.size()), vec(mean),
                       vec(glm::length(world) > 1e-6f ? glm::normalize(world) : world));
    }
    holder.remove_child(root);
}

// 5. The tv man's clip driver; true when it is a ModelAnim.
bool AnimProbe::tvman_driver(const Zombie& zombie) {
    // Casting a null animator gives null too, so a zombie without one takes the path below and is
    // reported as having none.
    if (auto* ma = dynamic_cast<ModelAnim*>(zombie.animator())) {
        std::vector<std::string> roles;
        for (const auto& kv : ma->clips) roles.push_back(kv.first + ":" + kv.second);
        DevReport::say("[ANIM] 电视人解析结果 clips=%s walk_speed=%.2f 速度=%.2f~%.2f", DevChecks::list(roles),
                       ma->walk_speed, zombie.SPEED, zombie.RUN_SPEED);
        return true;
    }
    DevReport::say("[ANIM] 电视人 anim=%s（不是 ModelAnim）",
                   std::string(zombie.animator() ? zombie.animator()->name() : "<null>"));
    return false;
}

eng::Task<> AnimProbe::run(DevHarness& h) {
    // Only models has a say in the result here; tvman_model just prints its measurements.
    bool ok = models(h);
    tvman_model(h);
    {
        auto z = std::make_unique<Zombie>();
        z->variant = Zombie::VARIANT_TVMAN;
        Zombie* zombie = h.add_child(std::move(z));
        co_await eng::next_frame();
        if (!tvman_driver(*zombie)) ok = false;
        zombie->queue_free();
    }

    // 6. In the endless arena, 26 m from the player.
    GameState* gs = GameState::get();
    // free_mode is set after the reset, so whatever the reset does to it, it is true before the
    // scene is opened.
    if (gs) {
        gs->reset_new_game();
        gs->free_mode = true;
    }
    eng::Node* scene = nullptr;
    if (h.reachable("scenes/Finale", "ANIM")) scene = co_await h.open_scene("scenes/Finale");
    if (!scene) {
        // The steps above may already have ended the run, so finish is called only when they have
        // not.
        if (!h.is_finished()) h.finish(DevHarness::FAILED);
        co_return;
    }
    co_await eng::process_frames(90);
    auto* arena = dynamic_cast<ArenaAccess*>(h.current_scene());
    FPSPlayer* player = arena ? arena->dev_player() : nullptr;
    // Without a player the arena parts are skipped, and the result rests on the models and the
    // driver alone.
    if (!player) {
        DevReport::say("[ANIM] 竞技场里没有玩家，朝向部分跳过");
        h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
        co_return;
    }
    // The player stands at z = 16 and the zombie starts at z = -10: 26 m apart along +Z, so the
    // way to the player starts at heading 0.
    player->set_global_position({0.0f, 0.2f, 16.0f});
    auto made = std::make_unique<Zombie>();
    made->variant = Zombie::VARIANT_TVMAN;
    made->set_position({0.0f, 0.2f, -10.0f});
    made->player = eng::Weak<eng::CharacterBody3D>(player);
    Zombie* z = h.current_scene()->add_child(std::move(made));
    // The zombie may be freed while the coroutine waits, so weak is asked again after a wait
    // before z is touched. Any wait added below needs the same test.
    eng::Weak<Zombie> weak(z);
    co_await eng::physics_frames(150);
    if (!weak.get() || !z->visual) {
        DevReport::say("[ANIM] 测试用电视人没了");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    const glm::vec3 to_player = flat(player->global_position() - z->global_position());
    // Column 2 is the visual's +Z, taken as its face. A min of 0 accepts a column of any length,
    // so a visual scaled far down still yields a direction.
    const glm::vec3 face = flat(axis_of(z->visual->global_transform(), 2), 0.0f);
    const double facing = heading(face) - heading(to_player);
    DevReport::say("[ANIM] 电视人朝向 脸的朝向=%s 指向玩家=%s 夹角=%.1f 度（0=正对，90=侧面，180=背对）", vec(face),
                   vec(to_player), facing);
    // The printed angle is the raw difference, while the test wraps it. A face at -170 with the
    // player at 170 prints -340 but counts as 20 degrees off.
    if (std::fabs(wrap(facing)) > FACING_LIMIT) ok = false;

    // 7. The head over 120 physics frames.
    eng::Skeleton* sk = Build::find_skeleton(z->visual);
    // Without a skeleton or a head bone the head parts are skipped and leave ok alone.
    const int head = sk ? head_bone(*sk) : -1;
    if (sk && head >= 0) {
        int n = 0;
        // The range starts inside out so that the first sample replaces both ends.
        double sum = 0.0, lo = std::numeric_limits<double>::max(), hi = -lo;
        for (int i = 0; i < 120 && weak.get(); ++i) {
            co_await eng::physics_frames(1);
            if (!weak.get()) break;
            const glm::vec3 hz = flat(axis_of(bone_world(*sk, head), 2));
            const glm::vec3 tp = flat(player->global_position() - z->global_position());
            // A head axis close to vertical has no usable heading, so that frame is dropped and
            // not counted in n.
            if (glm::length(hz) < 0.5f || glm::length(tp) < 0.5f) continue;
            const double a = wrap(heading(hz) - heading(tp));
            sum += a;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
            ++n;
        }
        if (n > 0) {
            DevReport::say("[ANIM] 头骨朝向采样 %d 帧：平均=%.1f 度 范围=%.1f~%.1f（平均接近 0 才是正面朝玩家）", n, sum / n, lo,
                           hi);
            // The mean is judged, not single frames: a head swaying evenly between -50 and 50
            // averages near 0 and passes.
            if (std::fabs(sum / n) > FACING_LIMIT) ok = false;
        }
    }
    if (!weak.get()) {
        h.finish(DevHarness::FAILED);
        co_return;
    }

    // 8. How far the head moves in 40 frames, and where the body's bones point.
    auto* ma = dynamic_cast<ModelAnim*>(z->animator());
    if (ma && sk && head >= 0) {
        // Positions are taken relative to the zombie, so its travel across the floor does not
        // count as head movement.
        const glm::vec3 first = glm::vec3(bone_world(*sk, head)[3]) - z->global_position();
        float moved = 0.0f;
        for (int i = 0; i < 40 && weak.get(); ++i) {
            co_await eng::physics_frames(1);
            // Keeps the greatest distance from the first position, not the length of the path.
            if (weak.get()) moved = std::max(moved, glm::length(glm::vec3(bone_world(*sk, head)[3]) - z->global_position() - first));
        }
        if (!weak.get()) {
            h.finish(DevHarness::FAILED);
            co_return;
        }
        const glm::vec3 tp = flat(player->global_position() - z->global_position());
        for (int b = 0; b < sk->bone_count(); ++b) {
            const std::string& bn = sk->bone_name(b);
            bool body = false;
            for (const char* key : BODY_BONES) body = body || holds(bn, key);
            if (!body) continue;
            const glm::mat4 w = bone_world(*sk, b);
            const glm::vec3 zx = flat(axis_of(w, 2)), xx = flat(axis_of(w, 0));
            // Both axes need a direction on the ground; a bone with either one near vertical is
            // left out.
            if (glm::length(zx) < 0.5f || glm::length(xx) < 0.5f) continue;
            DevReport::say("[ANIM]   骨骼 %s +Z→%s（与玩家夹角 %.1f 度） +X→%s（夹角 %.1f 度）", bn, vec(zx),
                           heading(zx) - heading(tp), vec(xx), heading(xx) - heading(tp));
        }
        eng::AnimationPlayer* ap = ma->player.get();
        std::vector<std::string> roles;
        for (const auto& kv : ma->clips) roles.push_back(kv.first);
        DevReport::say("[ANIM] 动画状态 playing=%s 当前片段=%s speed=%.2f clips=%s 头骨位移=%.4f 米（0 就是没在动）",
                       std::string(ap ? tf(ap->is_playing()) : "无播放器"),
                       ap && !ap->current_animation().empty() ? ap->current_animation() : std::string("-"), ma->speed,
                       DevChecks::list(roles), double(moved));
        if (moved < 0.0001f) ok = false;
    }

    // 9. Thin plates of the figure: which way they face.
    {
        std::vector<eng::MeshInstance3D*> ms;
        meshes(z->visual, ms);
        for (eng::MeshInstance3D* m : ms) {
            const glm::vec3 s = m->mesh->bounds().size();
            const float thin = std::min({s.x, s.y, s.z});
            // The smallest side is weighed against the box's diagonal less that side. A plate of
            // 1.0 by 0.8 by 0.02 gives 0.02 against about 0.44 and is kept; a unit cube gives 1
            // against about 0.26 and is skipped.
            if (thin > 0.35f * (glm::length(s) - thin)) continue;
            // Picks the thinnest axis. An axis does not tell front from back, so a plate square to
            // the player can read 180 as well as 0.
            const int axis = s.x < s.y && s.x < s.z ? 0 : s.y < s.z ? 1 : 2;
            const glm::vec3 normal = glm::normalize(axis_of(m->global_transform(), axis));
            DevReport::say("[ANIM]   薄板 %s 局部尺寸=%s 世界法线=%s 与指向玩家夹角=%.1f 度", m->name(), vec(s), vec(normal),
                           heading(normal) - heading(to_player));
        }
    }

    // 10. The head in three held poses.
    if (ma && sk && head >= 0 && ma->player.get()) {
        // Roles the driver has no clip for are skipped. The angles here and in part 11 use
        // to_player from part 6, not a fresh direction.
        for (const char* role : POSES) {
            const auto it = ma->clips.find(role);
            if (it == ma->clips.end() || !weak.get()) continue;
            ma->player->play(it->second);
            ma->player->seek(0.4, true);
            co_await eng::next_frame();
            if (!weak.get()) break;
            const glm::vec3 hz = flat(axis_of(bone_world(*sk, head), 2));
            if (glm::length(hz) < 0.5f) continue;
            DevReport::say("[ANIM]   姿势 %s 头骨+Z→世界=%s 与指向玩家夹角=%.1f 度", std::string(role), vec(hz),
                           heading(hz) - heading(to_player));
        }
    }
    // 11. The head's own axes in the world.
    if (sk && head >= 0 && weak.get()) {
        const glm::mat4 w = bone_world(*sk, head);
        // Steps from 2 to 0 and so leaves out 1, the Y axis.
        for (int i = 2; i >= 0; i -= 2) {
            const std::string name = i == 2 ? "+Z" : "+X";
            const glm::vec3 d = flat(axis_of(w, i));
            if (glm::length(d) < 0.5f) continue;
            DevReport::say("[ANIM]   头骨局部%s → 世界=%s 与指向玩家夹角=%.1f 度", name, vec(d),
                           heading(d) - heading(to_player));
        }
    }
    if (Zombie* left = weak.get()) left->queue_free();
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
