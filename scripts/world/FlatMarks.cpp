#include "scripts/world/FlatMarks.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "engine/scene3d/Camera3D.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/ui/UIStyle.h"

namespace {

struct Found {
    const eng::Node3D* node;
    bool enemy;
};

// Every figure under `n`: the enemies by their kind (whatever figure they
// wear), the others by the mark the kit puts on a figure's root. A hidden
// subtree is not looked into: what the view does not show is not marked.
void gather(const eng::Node* n, std::vector<Found>& out) {
    if (const auto* n3 = dynamic_cast<const eng::Node3D*>(n); n3 && !n3->visible()) return;
    if (dynamic_cast<const FPSPlayer*>(n)) return;
    if (const auto* z = dynamic_cast<const Zombie*>(n)) {
        if (z->hp > 0 && !z->dying()) out.push_back({z, true});
        return;
    }
    if (const auto* m = dynamic_cast<const ChaseMonster*>(n)) {
        out.push_back({m, true});
        return;
    }
    if (const auto* f = dynamic_cast<const eng::Node3D*>(n); f && f->get_meta(Build::FIGURE_META).truthy()) {
        out.push_back({f, false});
        return;
    }
    for (const eng::NodePtr& c : n->children()) gather(c.get(), out);
}

}  // namespace

FlatMarks::FlatMarks(eng::Node* level) : eng::Node("FlatMarks"), _level(level) {}

std::vector<FlatMarks::Mark> FlatMarks::layout(glm::vec2 screen) const {
    std::vector<Mark> out;
    if (!_flat || !_level || !tree()) return out;
    const eng::Camera3D* cam = eng::Camera3D::current(tree());
    if (!cam || cam->projection != eng::Camera3D::Projection::Orthographic || cam->size <= 0.0f) return out;
    std::vector<Found> found;
    gather(_level, found);
    const float per_metre = screen.y / cam->size;
    const float radius = std::max(FOOT_RADIUS * per_metre, MIN_RADIUS * HUD::ui_scale(screen));
    for (const Found& f : found) {
        Mark m;
        m.centre = cam->unproject_position(f.node->global_position(), screen);
        m.radius = radius;
        m.enemy = f.enemy;
        if (m.centre.x < -radius || m.centre.y < -radius || m.centre.x > screen.x + radius ||
            m.centre.y > screen.y + radius)
            continue;
        out.push_back(m);
    }
    return out;
}

void FlatMarks::draw_screen(eng::Canvas& c, glm::vec2 screen) {
    if (!_flat) return;
    const std::vector<Mark> marks = layout(screen);
    if (marks.empty()) return;
    c.set_layer(LAYER);
    const float k = HUD::ui_scale(screen);
    const float rim = std::max(2.0f, 4.0f * k), line = std::max(2.0f, 2.5f * k);
    for (const Mark& m : marks) {
        // A dark rim under the colour: the ring reads on paper and on grain alike.
        const eng::Color ink = m.enemy ? UIStyle::BLOOD : UIStyle::CYAN;
        c.draw_arc(m.centre, m.radius, 0.0f, 6.2831853f, 28, eng::Color(0.03f, 0.03f, 0.04f, 0.85f), rim + line);
        c.draw_arc(m.centre, m.radius, 0.0f, 6.2831853f, 28, ink, line);
        // An enemy's ring has a dot at its heart too, so it reads at a glance.
        if (m.enemy) c.draw_circle(m.centre, std::max(3.0f, 4.0f * k), ink);
    }
}
