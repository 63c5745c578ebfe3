/*
 * Puts a loaded model into a node tree and holds an animation clip at one instant, reporting
 * failure through the return value.
 */
#include "tools/common/ModelStage.h"

#include "engine/model/AnimationPlayer.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/dev/DevReport.h"
#include "scripts/kit3d/Build.h"

namespace tools {

eng::Node3D* add_model(eng::Node* parent, const std::string& path) {
    eng::NodePtr loaded = Build::load_model(path);
    auto* n3 = dynamic_cast<eng::Node3D*>(loaded.get());
    if (!parent || !n3) {
        DevReport::say("[MODEL] 读不了：%s", path);
        return nullptr;
    }
    // On failure `loaded` still frees the node; here it must let go first, or two owners would
    // delete it.
    loaded.release();
    return parent->add_child(std::unique_ptr<eng::Node3D>(n3));
}

bool freeze_clip(eng::AnimationPlayer* player, const std::string& clip, double at) {
    if (!player || !player->has_animation(clip)) return false;
    player->play(clip);
    player->set_speed_scale(0.0f);
    player->seek(at, true);
    return true;
}

}  // namespace tools
