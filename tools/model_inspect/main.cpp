// Looks into the game's own model files: bones, clips, meshes and boxes, and
// what the rig animator reads of a figure. Runs headless (the tree stepped
// by hand) and prints; writes nothing.
//   model_inspect <what> [model path]
//   check_mod     the skeleton as our engine and the rig animator see it:
//                 bones, parents, clips and the limb roles the rig binds
//   dump_bones    each skeleton: "SKELETON <name> bones=N", then "  <i><name>"
//   dump_anims    every clip: "ANIM <name> len=<s> loop=<0|1>"
//   dump_aabb     the joined mesh-space box of the meshes, the hand and arm bones' origins
//   inspect_girl  girl figure B's bones with rest origins and parents
//   probe_pepsi   the cola can: root, meshes with their boxes, the node count
//   arms_inspect  the arms frozen on their guard: skeleton, meshes and hand bones in the world
//   knife_inspect the knife frozen in its clip: body, bones, camera and mesh boxes in the world
// Exits 1 when the model cannot be read or lacks what the command looks at,
// 2 for an unknown command.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkeletonModifier.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/dev/DevReport.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/RigAnim.h"
#include "tools/common/ModelStage.h"

namespace {

constexpr const char* ARMS = "assets/models/props/psx_arms/scene.gltf";
constexpr const char* KNIFE = "assets/models/props/butterfly_knife/scene.gltf";
constexpr const char* STUDENT = "assets/models/people/student_new/scene.gltf";
constexpr const char* GIRL_B = "assets/models/people/girl_b/scene.gltf";
constexpr const char* PEPSI = "assets/models/props/pepsi/scene.gltf";

std::string vec(glm::vec3 v) { return eng::format("(%.4f, %.4f, %.4f)", v.x, v.y, v.z); }

std::string box(const eng::Aabb& b) {
    if (b.empty()) return "[empty]";
    return eng::format("[%s - %s]", vec(b.min), vec(b.max));
}

// Rows of the basis and the origin, as "[x: …, y: …, z: …, o: …]".
std::string xform(const glm::mat4& m) {
    return eng::format("[x: %s, y: %s, z: %s, o: %s]", vec(glm::vec3(m[0])), vec(glm::vec3(m[1])),
                       vec(glm::vec3(m[2])), vec(glm::vec3(m[3])));
}

template <class T>
void collect(eng::Node* n, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (const eng::NodePtr& c : n->children()) collect(c.get(), out);
}

template <class T>
std::vector<T*> all_of(eng::Node* n) {
    std::vector<T*> out;
    if (n) collect(n, out);
    return out;
}

int count_nodes(const eng::Node* n) {
    int total = 1;
    for (const eng::NodePtr& c : n->children()) total += count_nodes(c.get());
    return total;
}

struct Stage {
    eng::SceneTree tree;
    eng::Node3D* model = nullptr;
    // Loads the model under the root and lets it settle `frames` frames.
    bool add(const std::string& path, int frames = 1) {
        model = tools::add_model(tree.root(), path);
        if (model) tree.step_frames(frames);
        return model != nullptr;
    }
    bool freeze(const std::string& clip, double at) {
        return tools::freeze_clip(Build::find_anim_player(model), clip, at);
    }
};

int check_mod(const std::string& path) {
    Stage s;
    if (!s.add(path, 2)) return 1;
    eng::Skeleton* sk = Build::find_skeleton(s.model);
    if (!sk) {
        DevReport::say("[MODEL] %s 没有骨架", path);
        return 1;
    }
    std::string bones;
    for (int b = 0; b < sk->bone_count(); ++b)
        bones += eng::format("%s%s(%d)", b ? ", " : "", sk->bone_name(b), sk->bone_parent(b));
    DevReport::say("SKELETON %s bones=%d", sk->name(), sk->bone_count());
    DevReport::say("BONES %s", bones);
    if (eng::AnimationPlayer* p = Build::find_anim_player(s.model)) {
        std::string clips;
        for (const std::string& c : p->get_animation_list()) clips += (clips.empty() ? "" : ", ") + c;
        DevReport::say("CLIPS %s", clips);
    } else {
        DevReport::say("CLIPS none");
    }
    for (eng::SkeletonModifier* m : all_of<eng::SkeletonModifier>(sk)) DevReport::say("MODIFIER %s", m->name());
    // What the rig animator binds: a role per limb, by name or by where it lies.
    RigAnim rig(sk);
    for (const auto& [role, bone] : rig.roles())
        DevReport::say("ROLE %s -> %s%s", role, sk->bone_name(bone),
                       RigAnim::role_for_name(sk->bone_name(bone)) == role ? "" : " (by position)");
    DevReport::say("HEAD %s", rig.head_fallback() >= 0 ? sk->bone_name(rig.head_fallback()) : std::string("-"));
    return rig.roles().empty() ? 1 : 0;
}

int dump_bones(const std::string& path) {
    Stage s;
    if (!s.add(path)) return 1;
    const std::vector<eng::Skeleton*> sks = all_of<eng::Skeleton>(s.model);
    for (eng::Skeleton* sk : sks) {
        DevReport::say("SKELETON %s bones=%d", sk->name(), sk->bone_count());
        for (int b = 0; b < sk->bone_count(); ++b) DevReport::say("  %d%s", b, sk->bone_name(b));
    }
    return sks.empty() ? 1 : 0;
}

int dump_anims(const std::string& path) {
    Stage s;
    if (!s.add(path)) return 1;
    int clips = 0;
    for (eng::AnimationPlayer* p : all_of<eng::AnimationPlayer>(s.model))
        for (const std::string& c : p->get_animation_list()) {
            const eng::Animation* a = p->get_animation(c);
            DevReport::say("ANIM %s len=%.4f loop=%d", c, a ? a->length : 0.0f, a && a->loop ? 1 : 0);
            ++clips;
        }
    return clips > 0 ? 0 : 1;
}

int dump_aabb(const std::string& path) {
    Stage s;
    if (!s.add(path, 2)) return 1;
    eng::Aabb joined;
    for (eng::MeshInstance3D* mi : all_of<eng::MeshInstance3D>(s.model))
        if (mi->mesh && mi->mesh->surface_count() > 0) joined.merge(mi->mesh->bounds());
    DevReport::say("AABB local %s", box(joined));
    const std::vector<eng::Skeleton*> sks = all_of<eng::Skeleton>(s.model);
    if (sks.empty()) return 1;
    eng::Skeleton* sk = sks.back();
    int found = 0;
    for (const char* name : {"hand.R_05", "hand.L_05", "forearm.R_04", "upper_arm.R_03"}) {
        const int b = sk->find_bone(name);
        if (b < 0) continue;
        DevReport::say("BONE %s global origin %s", name, vec(glm::vec3(sk->bone_global_pose(b)[3])));
        ++found;
    }
    return !joined.empty() && found > 0 ? 0 : 1;
}

int inspect_girl(const std::string& path) {
    Stage s;
    if (!s.add(path)) return 1;
    eng::Skeleton* sk = Build::find_skeleton(s.model);
    if (!sk) {
        DevReport::say("[MODEL] %s 没有骨架", path);
        return 1;
    }
    DevReport::say("bones=%d", sk->bone_count());
    for (int b = 0; b < sk->bone_count(); ++b)
        DevReport::say("%d %s rest=%s parent=%d", b, sk->bone_name(b), vec(sk->bone_rest(b).position), sk->bone_parent(b));
    return 0;
}

int probe_pepsi(const std::string& path) {
    eng::NodePtr inst = Build::load_model(path);
    DevReport::say("packed=%s", inst ? path : std::string("<null>"));
    if (!inst) return 1;
    const auto* n3 = dynamic_cast<const eng::Node3D*>(inst.get());
    DevReport::say("root=%s class=%s children=%d", inst->name(), n3 ? "Node3D" : "Node", inst->child_count());
    const std::vector<eng::MeshInstance3D*> meshes = all_of<eng::MeshInstance3D>(inst.get());
    DevReport::say("meshes=%d", int(meshes.size()));
    for (eng::MeshInstance3D* mi : meshes)
        DevReport::say("  mesh node=%s mesh=%s aabb=%s", mi->name(), mi->mesh ? eng::format("Mesh(%d surfaces)", mi->mesh->surface_count()) : "<null>",
                       mi->mesh ? box(mi->mesh->bounds()) : std::string("[empty]"));
    DevReport::say("%d nodes total", count_nodes(inst.get()));
    return meshes.empty() ? 1 : 0;
}

int arms_inspect(const std::string& path) {
    Stage s;
    if (!s.add(path)) return 1;
    s.freeze("ArmsRig|guard_idle", 0.1);
    s.tree.advance_time(0.3);
    eng::Skeleton* sk = Build::find_skeleton(s.model);
    DevReport::say("skel xf=%s", sk ? xform(sk->global_transform()) : std::string("none"));
    for (eng::MeshInstance3D* mi : all_of<eng::MeshInstance3D>(s.model))
        DevReport::say("mesh %s xf=%s box=%s", mi->name(), xform(mi->global_transform()),
                       mi->mesh ? box(mi->mesh->bounds().transformed(mi->global_transform())) : std::string("[empty]"));
    if (!sk) return 1;
    for (int b = 0; b < sk->bone_count(); ++b) {
        const std::string& n = sk->bone_name(b);
        if (n.find("hand.R") != std::string::npos || n.find("hand.L") != std::string::npos ||
            n.find("camera") != std::string::npos)
            DevReport::say("%s g=%s", n, vec(sk->bone_world_position(b)));
    }
    return 0;
}

int knife_inspect(const std::string& path) {
    Stage s;
    if (!s.add(path)) return 1;
    s.freeze("Scene", 0.67);
    s.tree.advance_time(0.3);
    DevReport::say("body xform=%s", xform(s.model->global_transform()));
    if (eng::Skeleton* sk = Build::find_skeleton(s.model)) {
        DevReport::say("skel xform=%s", xform(sk->global_transform()));
        for (int b = 0; b < sk->bone_count(); ++b) {
            const std::string& n = sk->bone_name(b);
            if (n.find("Hand") != std::string::npos || n.find("Spine") != std::string::npos ||
                n.find("Camera") != std::string::npos)
                DevReport::say("%s local=%s global=%s", n, vec(glm::vec3(sk->bone_global_pose(b)[3])),
                               vec(sk->bone_world_position(b)));
        }
    }
    if (auto* cam = dynamic_cast<eng::Node3D*>(s.model->find_child("Camera")))
        DevReport::say("camera global=%s", xform(cam->global_transform()));
    int meshes = 0;
    for (eng::MeshInstance3D* mi : all_of<eng::MeshInstance3D>(s.model))
        if (mi->mesh) {
            DevReport::say("mesh %s box=%s", mi->name(), box(mi->world_bounds()));
            ++meshes;
        }
    return meshes > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::pair<const char*, std::function<int(const std::string&)>>> commands = {
        {"check_mod", {STUDENT, check_mod}},       {"dump_bones", {ARMS, dump_bones}},
        {"dump_anims", {ARMS, dump_anims}},        {"dump_aabb", {ARMS, dump_aabb}},
        {"inspect_girl", {GIRL_B, inspect_girl}},  {"probe_pepsi", {PEPSI, probe_pepsi}},
        {"arms_inspect", {ARMS, arms_inspect}},    {"knife_inspect", {KNIFE, knife_inspect}},
    };
    const auto it = argc >= 2 ? commands.find(argv[1]) : commands.end();
    if (it == commands.end()) {
        std::fprintf(stderr, "用法：model_inspect <check_mod|dump_bones|dump_anims|dump_aabb|inspect_girl|probe_pepsi|arms_inspect|knife_inspect> [模型]\n");
        return 2;
    }
    Build::use_model_files();
    return it->second.second(argc >= 3 ? argv[2] : it->second.first);
}
