/*
 * Measures the posed skeleton once, then scales and shifts the model to fit. The first two calls
 * only count frames; the third does the fit and queues the node for removal, even when the parent,
 * model or skeleton is missing.
 */
#include "scripts/kit3d/PosedFit.h"

#include <algorithm>
#include <limits>

#include "engine/model/Skeleton.h"

PosedFit::PosedFit(eng::Node3D* m, double t) : eng::Node("PosedFit"), model(m), target(t) {
    set_process_priority(PRIORITY);
}

namespace {

eng::Skeleton* skeleton_below(const eng::Node* n) {
    for (const eng::NodePtr& c : n->children()) {
        if (auto* s = dynamic_cast<eng::Skeleton*>(c.get())) return s;
        if (auto* s = skeleton_below(c.get())) return s;
    }
    return nullptr;
}

// Lowest and highest posed bone heights in the root's frame.
bool posed_span(const eng::Skeleton& s, const eng::Node3D& root, float& lo, float& hi) {
    lo = std::numeric_limits<float>::max();
    hi = -std::numeric_limits<float>::max();
    for (int b = 0; b < s.bone_count(); ++b) {
        const float y = root.to_local(s.bone_world_position(b)).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return s.bone_count() > 0;
}

}  // namespace

void PosedFit::process(double) {
    if (++frames < 3) return;
    set_process(false);
    auto* root = dynamic_cast<eng::Node3D*>(parent());
    eng::Node3D* m = model.get();
    eng::Skeleton* s = m ? skeleton_below(m) : nullptr;
    float lo = 0, hi = 0;
    if (root && s && posed_span(*s, *root, lo, hi)) {
        const float span = hi - lo;
        // A span of 0.05 or less keeps its scale, which avoids dividing by almost nothing. For
        // target 1.92 a span of 1.2 gives 1.6896 / 1.2 = 1.408.
        if (span > 0.05f) m->set_scale(m->scale() * float(target * HEAD_RATIO / span));
        // Scaling has moved the bones, so the lowest one must be measured again before the shift.
        posed_span(*s, *root, lo, hi);
        glm::vec3 p = m->position();
        p.y -= lo - float(FOOT_DROP);
        m->set_position(p);
    }
    queue_free();
}
