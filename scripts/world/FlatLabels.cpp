#include "scripts/world/FlatLabels.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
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
        p.anchor = p.centre;
        p.ink = ink_of(p.text, p.size, p.outline, p.centre);
        out.push_back(p);
    }
    settle(out, *cam, screen);
    return out;
}

// --- keeping clear ----------------------------------------------------------------------------

namespace {

float overlap(const eng::Rect2& a, const eng::Rect2& b) {
    const eng::Rect2 i = a.intersection(b);
    return i.w * i.h;
}

// Letters this close (pixels) still read apart: a line may touch another's
// outline, never run into its letters.
constexpr float SLACK = 1.0f;

// A thing with this much of it under a line is lost under it.
constexpr float SMOTHERS = 0.2f;

eng::Rect2 shrunk(const eng::Rect2& r) { return eng::Rect2(r.x + SLACK, r.y + SLACK, r.w - 2 * SLACK, r.h - 2 * SLACK); }

bool holds(const eng::Rect2& outer, const eng::Rect2& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The spots a line may take around its place, nearest first: steps of its
// own height up and down (as far as 12), of twice that sideways (as far as
// 7), so a crowded room still has somewhere clear a little way off.
const std::vector<glm::vec2>& ring() {
    static const std::vector<glm::vec2> spots = [] {
        std::vector<glm::vec2> out;
        for (int y = -12; y <= 12; ++y)
            for (int x = -7; x <= 7; ++x) out.push_back({float(x), float(y)});
        std::stable_sort(out.begin(), out.end(), [](glm::vec2 a, glm::vec2 b) {
            return a.x * a.x * 4.0f + a.y * a.y < b.x * b.x * 4.0f + b.y * b.y;
        });
        return out;
    }();
    return spots;
}

// What a line would hide at one spot. Words over words, under the overlay
// or off the screen are never read; a thing a line lies on still shows
// round it unless the line smothers it.
struct Cover {
    float words = 0.0f;
    float things = 0.0f;
    bool smothers = false;
    bool clear() const { return words <= 0.0f && things <= 0.0f; }
};

Cover cover_of(const eng::Rect2& r, glm::vec2 anchor, const std::vector<eng::Rect2>& taken,
               const std::vector<eng::Rect2>& footprints, const eng::Rect2& view) {
    Cover c;
    const eng::Rect2 in = shrunk(r);
    for (const eng::Rect2& t : taken) c.words += overlap(in, t);
    // Off the screen counts as hidden (less than a pixel is rounding).
    c.words += std::max(0.0f, r.w * r.h - overlap(r, view) - 1.0f);
    for (const eng::Rect2& t : footprints) {
        // Its own thing: a name may stand on what it names.
        if (t.contains(anchor)) continue;
        const float o = overlap(in, t);
        c.things += o;
        if (o >= SMOTHERS * t.w * t.h) c.smothers = true;
    }
    if (c.words < 1.0f) c.words = 0.0f;
    if (c.things < 1.0f) c.things = 0.0f;
    return c;
}

}  // namespace

eng::Rect2 FlatLabels::ink_of(const std::string& text, int size, int outline, glm::vec2 centre) {
    eng::Font& font = *UIStyle::font();
    int lines = 1;
    for (char ch : text) lines += ch == '\n';
    const float line_h = font.line_height(size);
    // The glyphs of a line fill about its size; the line's own height adds leading.
    const float w = font.measure(text, size) + 2.0f * float(outline);
    const float h = line_h * float(lines - 1) + float(size) * 1.05f + 2.0f * float(outline);
    return eng::Rect2(centre.x - w * 0.5f, centre.y - h * 0.5f, w, h);
}

eng::Aabb FlatLabels::mesh_bounds(const eng::Node* n) {
    eng::Aabb box;
    if (auto* m = dynamic_cast<const eng::MeshInstance3D*>(n); m && m->is_visible_in_tree()) box.merge(m->world_bounds());
    for (const eng::NodePtr& c : n->children())
        if (!dynamic_cast<const eng::Label3D*>(c.get())) box.merge(mesh_bounds(c.get()));
    return box;
}

eng::Rect2 FlatLabels::on_screen(const eng::Camera3D& cam, const eng::Aabb& box, glm::vec2 screen) {
    if (box.empty()) return eng::Rect2();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z);
        if (cam.is_position_behind(p)) return eng::Rect2();
        const glm::vec2 s = cam.unproject_position(p, screen);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return eng::Rect2(lo, hi - lo);
}

eng::Rect2 FlatLabels::seen_in_3d(eng::Label3D& label, const eng::Camera3D& cam, glm::vec2 screen) {
    const glm::vec2 half = label.text_size() * 0.5f;
    glm::mat4 model = label.global_transform();
    if (label.billboard) {
        const glm::vec3 s(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2])));
        const glm::mat4& c = cam.global_transform();
        model[0] = glm::vec4(glm::normalize(glm::vec3(c[0])) * s.x, 0.0f);
        model[1] = glm::vec4(glm::normalize(glm::vec3(c[1])) * s.y, 0.0f);
        model[2] = glm::vec4(glm::normalize(glm::vec3(c[2])) * s.z, 0.0f);
    }
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 corner : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y), glm::vec2(-half.x, half.y),
                             glm::vec2(half.x, half.y)}) {
        const glm::vec3 w(model * glm::vec4(corner.x, corner.y, 0.0f, 1.0f));
        if (cam.is_position_behind(w)) return eng::Rect2();
        const glm::vec2 p = cam.unproject_position(w, screen);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return eng::Rect2(lo, hi - lo);
}

const eng::Node3D* FlatLabels::board_of(const eng::Label3D& label, const eng::Node* level) {
    if (!label.billboard) return nullptr;
    const auto* board = dynamic_cast<const eng::Node3D*>(label.parent());
    if (!board || board == level) return nullptr;
    // A block of several lines stands on its own beside the column.
    auto single = [](const eng::Label3D& l) { return !l.text.empty() && l.text.find('\n') == std::string::npos; };
    if (!single(label)) return nullptr;
    // A board carries lines; one turned label over a thing is its name tag.
    int lines = 0;
    for (const eng::NodePtr& c : board->children())
        if (const auto* l = dynamic_cast<const eng::Label3D*>(c.get()); l && l->billboard && single(*l)) ++lines;
    if (lines < 2) return nullptr;
    return mesh_bounds(board).empty() ? nullptr : board;
}

void FlatLabels::settle(std::vector<Placed>& placed, const eng::Camera3D& cam, glm::vec2 screen) const {
    const float k = HUD::ui_scale(screen);
    std::vector<eng::Rect2> taken = keep_out ? keep_out(screen) : std::vector<eng::Rect2>();
    // An overlay line's letters may stand a little out of their box.
    for (eng::Rect2& r : taken) r = r.grown(3.0f * k);
    std::vector<eng::Rect2> footprints;
    if (things)
        for (const eng::Aabb& b : things()) {
            const eng::Rect2 r = on_screen(cam, b, screen);
            if (r.w >= 4.0f && r.h >= 4.0f) footprints.push_back(r);
        }
    const eng::Rect2 view(0, 0, screen.x, screen.y);
    std::vector<const eng::Label3D*> dropped;

    // Board lines: a column on the board, in the order they stand, as large
    // as the board holds and no smaller than a line must be, on the part of
    // the board in view and slid over it off the overlay and the things
    // standing before it. A line that still finds no clear place on the
    // board (the board half off the screen, or under the overlay) is left
    // out until more of the board shows, rather than drawn where it cannot
    // be read.
    std::map<const eng::Node3D*, std::vector<Placed*>> boards;
    for (Placed& p : placed)
        if (const eng::Node3D* b = board_of(*p.label, _level)) boards[b].push_back(&p);
    for (auto& [board, lines] : boards) {
        const eng::Rect2 page = on_screen(cam, mesh_bounds(board), screen);
        const eng::Rect2 shown = page.intersection(view);
        if (page.empty() || shown.empty()) {
            for (const Placed* p : lines) dropped.push_back(p->label);
            continue;
        }
        std::stable_sort(lines.begin(), lines.end(), [](const Placed* a, const Placed* b) { return a->anchor.y < b->anchor.y; });
        const float margin = 6.0f * k;
        auto column_h = [&](float f) {
            float h = 0.0f;
            for (const Placed* p : lines) h += ink_of(p->text, std::max(1, int(std::lround(float(p->size) * f))), p->outline, {}).h + margin;
            return h + margin;
        };
        float widest = 0.0f;
        for (const Placed* p : lines) widest = std::max(widest, p->ink.w);
        // Sized by the whole board, so the letters do not grow and shrink
        // as the board slides in and out of view.
        float f = 1.0f;
        const float floor_f = [&] {
            int smallest = lines.front()->size;
            for (const Placed* p : lines) smallest = std::min(smallest, p->size);
            return std::min(1.0f, MIN_PX * k / float(std::max(1, smallest)));
        }();
        f = std::min(f, (page.h) / std::max(1.0f, column_h(1.0f)));
        f = std::min(f, (page.w - 2 * margin) / std::max(1.0f, widest));
        f = std::max(f, floor_f);
        for (Placed* p : lines) p->size = std::max(1, int(std::lround(float(p->size) * f)));
        const float total = column_h(1.0f);
        float widest_now = 0.0f;
        for (const Placed* p : lines) widest_now = std::max(widest_now, ink_of(p->text, p->size, p->outline, {}).w);
        // Slide over the part in view, from its middle outwards, to a place
        // clear of the overlay and the things before the board.
        const float room_x = std::max(0.0f, shown.w - widest_now - 2 * margin);
        const float room_y = std::max(0.0f, shown.h - total);
        float best_x = shown.x + shown.w * 0.5f, best_top = shown.y + shown.h * 0.5f - total * 0.5f, least = 1e30f;
        for (int sy = 0; sy <= 8 && least > 0.0f; ++sy) {
            const float off_y = (sy % 2 ? 1.0f : -1.0f) * float((sy + 1) / 2) * room_y / 8.0f;
            const float top = shown.y + shown.h * 0.5f - total * 0.5f + off_y;
            for (int sx = 0; sx <= 8; ++sx) {
                const float off_x = (sx % 2 ? 1.0f : -1.0f) * float((sx + 1) / 2) * room_x / 8.0f;
                const float cx = shown.x + shown.w * 0.5f + off_x;
                const eng::Rect2 col(cx - widest_now * 0.5f, top, widest_now, total);
                float cover = 0.0f;
                for (const eng::Rect2& t : footprints) cover += overlap(col, t);
                for (const eng::Rect2& t : taken) cover += 8.0f * overlap(col, t);
                if (cover < 1.0f) cover = 0.0f;
                if (cover < least - 0.5f) {
                    least = cover;
                    best_x = cx;
                    best_top = top;
                }
                if (cover <= 0.0f) break;
            }
        }
        float y = best_top + margin;
        const eng::Rect2 on_board = page.grown(SLACK);
        for (Placed* p : lines) {
            const float h = ink_of(p->text, p->size, p->outline, {}).h;
            p->centre = {best_x, y + h * 0.5f};
            p->ink = ink_of(p->text, p->size, p->outline, p->centre);
            y += h + margin;
            const Cover c = cover_of(p->ink, p->anchor, taken, footprints, view);
            if (c.words > 0.0f || c.smothers || !holds(on_board, p->ink)) {
                dropped.push_back(p->label);
                continue;
            }
            taken.push_back(p->ink);
        }
    }

    // Every other line: its place when clear, else the nearest clear spot
    // around it; in a room too crowded for that, the nearest spot clear of
    // other words and the overlay that smothers no thing, else the nearest
    // clear of words at all.
    for (Placed& p : placed) {
        if (board_of(*p.label, _level)) continue;
        const float unit = p.ink.h * 0.6f + 2.0f;
        const std::vector<glm::vec2>& spots = ring();
        auto at = [&](int i) {
            const glm::vec2 c = p.anchor + glm::vec2(spots[size_t(i)].x * unit * 2.0f, spots[size_t(i)].y * unit);
            return ink_of(p.text, p.size, p.outline, c);
        };
        auto cover = [&](int i) { return cover_of(at(i), p.anchor, taken, footprints, view); };
        const int n = int(spots.size());
        int chosen = -1;
        const auto kept = _spot.find(p.label);
        const int last = kept != _spot.end() && kept->second < n ? kept->second : -1;
        if (last >= 0 && cover(last).clear()) chosen = last;
        std::vector<Cover> seen;
        seen.reserve(size_t(n));
        for (int i = 0; chosen < 0 && i < n; ++i) {
            seen.push_back(cover(i));
            if (seen.back().clear()) chosen = i;
        }
        if (chosen < 0) {
            if (last >= 0 && seen[size_t(last)].words <= 0.0f && !seen[size_t(last)].smothers) chosen = last;
            for (int i = 0; chosen < 0 && i < n; ++i)
                if (seen[size_t(i)].words <= 0.0f && !seen[size_t(i)].smothers) chosen = i;
        }
        if (chosen < 0) {
            // Nowhere clear of the other words and the overlay, even over
            // things: a map leaves such a name out rather than print it
            // where it cannot be read; it comes back as the view moves.
            for (int i = 0; chosen < 0 && i < n; ++i)
                if (seen[size_t(i)].words <= 0.0f) chosen = i;
            if (chosen < 0) {
                _spot.erase(p.label);
                dropped.push_back(p.label);
                continue;
            }
        }
        if (chosen < 0) chosen = 0;
        _spot[p.label] = chosen;
        p.ink = at(chosen);
        p.centre = p.ink.center();
        taken.push_back(p.ink);
    }
    std::erase_if(placed, [&](const Placed& p) { return std::find(dropped.begin(), dropped.end(), p.label) != dropped.end(); });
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
