// Measures the ground speed that the walk and run clips of our animated
// figures imply by their own feet (the speed a planted foot slides back
// while the clip plays in place), for tuning the speeds the game moves them
// at. Runs headless, stepping the tree by hand; writes no file.
//   gaitmeasure
// One "[GAIT]" line per model and per clip. Exits 1 when a model has no clip
// player or skeleton, a clip is missing, or a walk or run clip gives no
// forward foot speed.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/dev/DevReport.h"
#include "scripts/kit3d/Build.h"
#include "tools/gaitmeasure/GaitMeasure.h"

namespace {

struct Spec {
    const char* label;
    const char* model;
    float height;
    std::vector<std::string> keys;
};

// The heights are the ones the game fits each figure to.
const std::vector<Spec> SPECS = {
    {"丧尸", "assets/models/people/zombie/scene.gltf", 1.72f, {"mixamo"}},
    {"Boss", "assets/models/boss_v2/scene.gltf", 2.05f, {"walk", "running", "idle1"}},
    {"灯笼怪", "assets/models/monster_v2/scene.gltf", 1.92f, {"idle_walk", "rage_run"}},
    {"学生", "assets/models/people/student_new/scene.gltf", 1.72f, {"walk", "run"}},
    {"电视人", "assets/models/people/tvman/scene.gltf", 1.80f, {"tv_walk", "tv_run"}},
};

bool moves(const std::string& key) {
    return key.find("walk") != std::string::npos || key.find("run") != std::string::npos;
}

}  // namespace

int main() {
    Build::use_model_files();
    eng::SceneTree tree;
    const auto frame = [&tree] { tree.step(1.0 / 60.0); };
    int failures = 0;
    for (const Spec& s : SPECS) {
        eng::Node3D* holder = tree.root()->make_child<eng::Node3D>("GaitHolder");
        eng::Node3D* body = Build::fit_model(holder, s.model, s.height);
        tree.step_frames(2);
        eng::AnimationPlayer* player = body ? Build::find_anim_player(body) : nullptr;
        eng::Skeleton* skeleton = body ? Build::find_skeleton(body) : nullptr;
        if (!player || !skeleton) {
            DevReport::say("[GAIT] %s 没动画/骨架", s.label);
            ++failures;
        } else {
            Build::remove_root_motion(player);
            DevReport::say("[GAIT] ====%s 缩放=%.4f 骨头=%d", s.label, body->scale().x, skeleton->bone_count());
            for (const std::string& key : s.keys) {
                const std::string clip = GaitMeasure::clip_name(player->get_animation_list(), key);
                if (clip.empty()) {
                    DevReport::say("[GAIT]   找不到片段 %s", key);
                    ++failures;
                    continue;
                }
                const GaitMeasure::Result r = GaitMeasure::measure(*player, *skeleton, clip, frame);
                DevReport::say("[GAIT]   %s", GaitMeasure::clip_line(key, r));
                // A clip the figure travels on whose feet do not carry it forward.
                if (moves(key) && !(r.ground_speed() > 0.05f)) {
                    DevReport::say("[GAIT]   %s 的脚不向前走", clip);
                    ++failures;
                }
            }
        }
        holder->queue_free();
        tree.step(1.0 / 60.0);
    }
    return failures == 0 ? 0 : 1;
}
