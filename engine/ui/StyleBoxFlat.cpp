/*
 * Draws a box with borders, rounded corners, shadow and smoothed edges. draw() sends plain square
 * boxes out as rectangles; other boxes go through build(), which turns outlines into coloured
 * triangles for the canvas. The outlines are rings of points: a fan fills one, and a strip joins
 * two, which works only if both have the same number of points per corner. Pieces are appended
 * from back to front: shadow, centre, border, smoothing edge. Sides are indexed left, top, right,
 * bottom and corners top-left, top-right, bottom-right, bottom-left.
 */
#include "engine/ui/StyleBoxFlat.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

namespace eng {

namespace {
constexpr float PI = 3.14159265358979f;

// One ring of a rounded rectangle, clockwise from the top-left corner. Every
// corner gives `n + 1` points (n = 0 for a square corner), so rings built
// with the same counts can be stitched into strips.
struct Ring {
    // Both lists have the same length, and an index means the same point in each.
    std::vector<glm::vec2> pts;
    std::vector<glm::vec2> dirs;  // outward direction of each point, for feathering
};

// Separate x and y radii allow elliptical corners, which inner rings need when neighbouring
// borders differ in width. A count of 0 is meant for a zero radius, where the centre is the corner
// itself.
void make_ring(const Rect2& r, const float rx[4], const float ry[4], const int counts[4], Ring& out) {
    out.pts.clear();
    out.dirs.clear();
    // Corner centres and start angles: TL, TR, BR, BL.
    const glm::vec2 centres[4] = {{r.x + rx[0], r.y + ry[0]},
                                  {r.x + r.w - rx[1], r.y + ry[1]},
                                  {r.x + r.w - rx[2], r.y + r.h - ry[2]},
                                  {r.x + rx[3], r.y + r.h - ry[3]}};
    // With y pointing down, PI points left and 1.5 PI up, so the top-left arc runs from the left
    // edge to the top edge. With n = 2 its angles are PI, 1.25 PI and 1.5 PI.
    const float start[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    const glm::vec2 square_dir[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
        const int n = counts[c];
        if (n == 0) {
            out.pts.push_back(centres[c]);
            // The diagonal isn't normalised on purpose of geometry: moving by it shifts both
            // adjoining edges by the full distance.
            out.dirs.push_back(square_dir[c]);
            continue;
        }
        for (int i = 0; i <= n; ++i) {
            const float a = start[c] + 0.5f * PI * float(i) / float(n);
            const glm::vec2 d(std::cos(a), std::sin(a));
            out.pts.push_back(centres[c] + glm::vec2(d.x * rx[c], d.y * ry[c]));
            out.dirs.push_back(d);
        }
    }
}

// Returns the index of the first new point, which callers add to their own offsets. Colours belong
// to points, so an outline used in two colours is added twice.
uint32_t add_points(StyleBoxFlat::Geometry& g, const std::vector<glm::vec2>& pts, Color c) {
    const uint32_t base = uint32_t(g.points.size());
    for (const glm::vec2& p : pts) {
        g.points.push_back(p);
        g.colors.push_back(c);
    }
    return base;
}

void add_fan(StyleBoxFlat::Geometry& g, const std::vector<glm::vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    // The average of the points lies inside a convex outline, so triangles from it cover the shape
    // without overlap. Four corners give 5 points and 4 triangles.
    glm::vec2 centre(0.0f);
    for (const glm::vec2& p : pts) centre += p;
    centre /= float(pts.size());
    const uint32_t mid = uint32_t(g.points.size());
    g.points.push_back(centre);
    g.colors.push_back(c);
    const uint32_t base = add_points(g, pts, c);
    const uint32_t n = uint32_t(pts.size());
    // The remainder joins the last point back to the first.
    for (uint32_t i = 0; i < n; ++i) g.indices.insert(g.indices.end(), {mid, base + i, base + (i + 1) % n});
}

// Quads between two rings of equal length, closed.
void add_strip(StyleBoxFlat::Geometry& g, const std::vector<glm::vec2>& a, Color ca, const std::vector<glm::vec2>& b,
               Color cb) {
    const uint32_t ia = add_points(g, a, ca);
    const uint32_t ib = add_points(g, b, cb);
    // The length of the first ring is used for both, so a shorter second ring would give indices
    // beyond its points.
    const uint32_t n = uint32_t(a.size());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        // Two triangles for one quad, sharing the diagonal from a's point i to b's point j.
        g.indices.insert(g.indices.end(), {ia + i, ia + j, ib + j, ia + i, ib + j, ib + i});
    }
}
}  // namespace

// Clearing a vector keeps its capacity, so a Geometry that is reused rarely has to allocate again.
void StyleBoxFlat::Geometry::clear() {
    points.clear();
    colors.clear();
    indices.clear();
}

void StyleBoxFlat::set_border_width_all(int w) {
    for (int& b : border_width) b = w;
}

void StyleBoxFlat::set_corner_radius_all(int r) {
    for (int& c : corner_radius) c = r;
}

void StyleBoxFlat::set_expand_margin_all(float m) {
    for (float& e : expand_margin) e = m;
}

void StyleBoxFlat::fitted_radii(const Rect2& rect, float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = float(std::max(0, corner_radius[i]));
    // Two corners on one side may not overlap: scale all radii by the
    // tightest side, so a d-wide box with radius ceil(d / 2) is a circle.
    float k = 1.0f;
    // Top, bottom, left and right, in step with the side lengths below. For a 10 by 10 box with
    // radii of 8 the sums are 16, so k = 0.625 and the radii become 5. One factor for all corners
    // keeps their proportions.
    const float sums[4] = {out[0] + out[1], out[3] + out[2], out[0] + out[3], out[1] + out[2]};
    const float sides[4] = {rect.w, rect.w, rect.h, rect.h};
    for (int i = 0; i < 4; ++i)
        if (sums[i] > sides[i] && sums[i] > 0) k = std::min(k, std::max(0.0f, sides[i]) / sums[i]);
    for (int i = 0; i < 4; ++i) out[i] *= k;
}

void StyleBoxFlat::build(const Rect2& rect, Geometry& g) const {
    g.clear();
    // The margins grow the box before the radii are fitted, so corners are limited by the enlarged
    // size.
    const Rect2 r(rect.x - expand_margin[0], rect.y - expand_margin[1],
                  rect.w + expand_margin[0] + expand_margin[2], rect.h + expand_margin[1] + expand_margin[3]);
    if (r.w <= 0 || r.h <= 0) return;
    float rad[4];
    fitted_radii(r, rad);
    // At least one segment, since make_ring() divides by the count and a rounded corner needs both
    // ends of its arc.
    const int detail = std::max(1, corner_detail);
    int counts[4];
    for (int i = 0; i < 4; ++i) counts[i] = rad[i] > 0.0f ? detail : 0;

    Ring outer, inner, ring_b;
    // Shadow first, under everything: the shape moved by the offset, then a
    // soft edge fading out over shadow_size pixels.
    if (shadow_size > 0 && shadow_color.a > 0.0f) {
        const Rect2 sr(r.x + shadow_offset.x, r.y + shadow_offset.y, r.w, r.h);
        const float s = float(shadow_size);
        const Rect2 so = sr.grown(s);
        float orad[4];
        int ocounts[4];
        for (int i = 0; i < 4; ++i) {
            // Growing the radius with the rectangle keeps the corner centres in place, so the soft
            // edge is equally wide all round.
            orad[i] = rad[i] + s;
            // Even square corners get the full count here, because the outer edge of their shadow
            // is round. The inner points then fall together on the corner, and the strip fans out
            // from it.
            ocounts[i] = detail;
        }
        make_ring(sr, rad, rad, ocounts, inner);
        make_ring(so, orad, orad, ocounts, outer);
        add_fan(g, inner.pts, shadow_color);
        add_strip(g, inner.pts, shadow_color, outer.pts, shadow_color.with_alpha(0.0f));
    }

    make_ring(r, rad, rad, counts, outer);
    const float bw[4] = {float(std::max(0, border_width[0])), float(std::max(0, border_width[1])),
                         float(std::max(0, border_width[2])), float(std::max(0, border_width[3]))};
    // A border with a transparent colour counts as none, so the background below fills the shape
    // to its outer edge.
    const bool has_border = (bw[0] > 0 || bw[1] > 0 || bw[2] > 0 || bw[3] > 0) && border_color.a > 0.0f;
    if (has_border) {
        const Rect2 ir(r.x + bw[0], r.y + bw[1], std::max(0.0f, r.w - bw[0] - bw[2]),
                       std::max(0.0f, r.h - bw[1] - bw[3]));
        // Inner corners follow the outer ones, thinner by the border on each axis.
        const int side_x[4] = {0, 2, 2, 0}, side_y[4] = {1, 1, 3, 3};
        float irx[4], iry[4];
        for (int i = 0; i < 4; ++i) {
            // With a radius of 10, a left border of 4 and a top border of 2, the top-left inner
            // corner is 6 by 8. A border thicker than the radius gives a square inner corner.
            irx[i] = std::max(0.0f, rad[i] - bw[side_x[i]]);
            iry[i] = std::max(0.0f, rad[i] - bw[side_y[i]]);
        }
        // Uses the outer ring's counts even where an inner radius has dropped to 0. The points
        // coincide there, but the strip still finds a partner for each one.
        make_ring(ir, irx, iry, counts, inner);
        if (draw_center && bg_color.a > 0.0f) add_fan(g, inner.pts, bg_color);
        add_strip(g, outer.pts, border_color, inner.pts, border_color);
    } else if (draw_center && bg_color.a > 0.0f) {
        add_fan(g, outer.pts, bg_color);
    }

    if (anti_aliasing && anti_aliasing_size > 0.0f) {
        // The smoothing edge continues whatever colour touches the outline. With neither border
        // nor centre there is nothing to smooth.
        const Color edge = has_border ? border_color : bg_color;
        if (edge.a > 0.0f && (has_border || draw_center)) {
            // Only the points are filled in, as add_strip() doesn't read directions. They lie
            // outside the outline, so smoothing makes the shape slightly larger.
            ring_b.pts.resize(outer.pts.size());
            for (size_t i = 0; i < outer.pts.size(); ++i)
                ring_b.pts[i] = outer.pts[i] + outer.dirs[i] * anti_aliasing_size;
            add_strip(g, outer.pts, edge, ring_b.pts, edge.with_alpha(0.0f));
        }
    }
}

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    // Square, un-smoothed boxes are the common case: plain rectangles.
    float rad[4];
    fitted_radii(rect, rad);
    const bool square = rad[0] == 0 && rad[1] == 0 && rad[2] == 0 && rad[3] == 0;
    // Anything that needs blended edges or a changed outline rules out the short path. Expand
    // margins must be zero because the rectangles below use rect as given.
    const bool plain = square && !anti_aliasing && (shadow_size <= 0 || shadow_color.a <= 0.0f) &&
                       expand_margin[0] == 0 && expand_margin[1] == 0 && expand_margin[2] == 0 &&
                       expand_margin[3] == 0;
    if (plain) {
        const float l = float(std::max(0, border_width[0])), t = float(std::max(0, border_width[1]));
        const float rr = float(std::max(0, border_width[2])), b = float(std::max(0, border_width[3]));
        if (draw_center && bg_color.a > 0.0f)
            canvas.draw_rect(Rect2(rect.x + l, rect.y + t, rect.w - l - rr, rect.h - t - b), bg_color);
        if (border_color.a > 0.0f) {
            // Top and bottom take the full width and the sides fit between them, so a translucent
            // border isn't blended twice in the corners. In a box 40 high with borders of 2, the
            // sides are 36 high.
            if (t > 0) canvas.draw_rect(Rect2(rect.x, rect.y, rect.w, t), border_color);
            if (b > 0) canvas.draw_rect(Rect2(rect.x, rect.y + rect.h - b, rect.w, b), border_color);
            if (l > 0) canvas.draw_rect(Rect2(rect.x, rect.y + t, l, rect.h - t - b), border_color);
            if (rr > 0) canvas.draw_rect(Rect2(rect.x + rect.w - rr, rect.y + t, rr, rect.h - t - b), border_color);
        }
        return;
    }
    // Kept per thread and refilled on each call, so the buffers' memory is reused from box to box.
    thread_local Geometry g;
    thread_local std::vector<Canvas::Vertex> verts;
    build(rect, g);
    verts.resize(g.points.size());
    for (size_t i = 0; i < g.points.size(); ++i) verts[i] = Canvas::Vertex{g.points[i], {0, 0}, g.colors[i], 0.0f};
    canvas.draw_triangles(verts, g.indices);
}

}  // namespace eng
