#include "scripts/world/FlatLabels.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "scripts/hud/HUD.h"
#include "scripts/ui/UIStyle.h"

FlatLabels::FlatLabels(eng::Node* level) : eng::Node("FlatLabels"), _level(level) {}

void FlatLabels::labels(eng::Node* n, std::vector<eng::Label3D*>& out) const {
    if (auto* l = dynamic_cast<eng::Label3D*>(n)) out.push_back(l);
    for (const eng::NodePtr& c : n->children()) labels(c.get(), out);
}

void FlatLabels::set_flat(bool on) {
    _flat = on;
    if (!_level) return;
    std::vector<eng::Label3D*> all;
    labels(_level, all);
    for (eng::Label3D* l : all) l->show_mesh = !on;
}

glm::vec3 FlatLabels::fold_point(const eng::Label3D& label, float floor_y) {
    const glm::mat4 g = label.global_transform();
    const glm::vec3 at(g[3]);
    // A label that turns to the camera was placed to be read from above.
    if (label.billboard) return at;
    const glm::vec3 facing(g[2]);
    const float len = glm::length(facing);
    // Lying on the floor (or on a table), the overhead camera already reads it.
    if (len < 1e-6f || std::fabs(facing.y / len) > 0.7f) return at;
    glm::vec3 out(facing.x, 0.0f, facing.z);
    out = glm::normalize(out);
    // Laid on the floor, out from the wall's foot by the height it stood at.
    const glm::vec3 foot(at.x, std::min(at.y, floor_y), at.z);
    return foot + out * std::max(0.0f, at.y - floor_y);
}

std::vector<FlatLabels::Placed> FlatLabels::layout(glm::vec2 screen) const {
    std::vector<Placed> out;
    if (!_flat || !_level || !tree()) return out;
    const eng::Camera3D* cam = eng::Camera3D::current(tree());
    if (!cam) return out;
    std::vector<eng::Label3D*> all;
    labels(_level, all);
    // Pixels per metre on the page: the overhead camera is orthographic.
    const float per_metre = cam->projection == eng::Camera3D::Projection::Orthographic && cam->size > 0.0f
                                ? screen.y / cam->size
                                : screen.y / 11.0f;
    const float k = HUD::ui_scale(screen);
    eng::Font& font = *UIStyle::font();
    for (const eng::Label3D* l : all) {
        if (!l->is_visible_in_tree() || l->text.empty()) continue;
        Placed p;
        p.label = l;
        p.text = l->text;
        p.centre = cam->unproject_position(fold_point(*l), screen);
        const float natural = float(l->font_size) * l->pixel_size * per_metre;
        p.size = int(std::lround(std::clamp(natural, MIN_PX * k, MAX_PX * k)));
        // The outline keeps its share of the letters, two pixels at the least.
        p.outline = std::clamp(int(std::lround(float(l->outline_size) * float(p.size) / float(std::max(1, l->font_size)))), 2, 4);
        p.fill = l->modulate;
        p.outline_color = l->outline_modulate;
        p.hollow = l->modulate.a < 0.05f;
        if (p.hollow) p.fill = PAGE;
        // Off the screen by more than its own size: not drawn.
        const float w = font.measure(p.text, p.size);
        if (p.centre.x + w * 0.5f < 0 || p.centre.x - w * 0.5f > screen.x || p.centre.y + p.size < 0 ||
            p.centre.y - p.size > screen.y)
            continue;
        out.push_back(p);
    }
    return out;
}

void FlatLabels::draw_screen(eng::Canvas& c, glm::vec2 screen) {
    if (!_flat) return;
    // Labels a chapter makes while the flat view is on are lettered here too.
    set_flat(true);
    const std::vector<Placed> placed = layout(screen);
    if (placed.empty()) return;
    eng::Font& font = *UIStyle::font();
    c.set_layer(LAYER);
    for (const Placed& p : placed) {
        eng::Canvas::TextStyle st;
        st.outline = p.outline;
        st.outline_color = p.outline_color.with_alpha(std::max(p.outline_color.a, 0.9f));
        const float w = font.measure(p.text, p.size);
        int lines = 1;
        for (char ch : p.text) lines += ch == '\n';
        const float h = font.line_height(p.size) * float(lines);
        const glm::vec2 baseline(std::round(p.centre.x - w * 0.5f), std::round(p.centre.y - h * 0.5f + font.ascent(p.size)));
        c.draw_text(font, baseline, p.text, p.size, p.fill.with_alpha(1.0f), -1.0f, &st);
    }
}
