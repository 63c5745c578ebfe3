/*
 * Cuts a polygon of either winding into triangles by clipping ears: corners that bulge outward and
 * contain no other vertex. triangulate() works on a shrinking list of indices into pts and appends
 * triples to out without clearing it.
 */
#include "engine/render/Triangulate.h"

#include <cmath>

namespace eng {

namespace {
// Twice the signed area of triangle o, a, b: (0,0), (1,0), (0,1) gives 1, and swapping a and b
// gives -1.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside or on the edge of triangle abc, whose winding has the sign `orient`.
bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float orient) {
    return cross(a, b, p) * orient >= 0 && cross(b, c, p) * orient >= 0 && cross(c, a, p) * orient >= 0;
}
}  // namespace

// The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1; the reverse order returns
// -1, and no points give 0.
float signed_area(std::span<const glm::vec2> pts) {
    float a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const glm::vec2 p = pts[i], q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// False with nothing appended means too few points or almost no area; false after an outline that
// crosses itself still leaves triangles in out.
bool triangulate(std::span<const glm::vec2> pts, std::vector<uint32_t>& out) {
    std::vector<uint32_t> v;
    v.reserve(pts.size());
    for (uint32_t i = 0; i < pts.size(); ++i) {
        if (!v.empty() && pts[v.back()] == pts[i]) continue;
        v.push_back(i);
    }
    while (v.size() > 1 && pts[v.front()] == pts[v.back()]) v.pop_back();
    if (v.size() < 3) return false;

    float area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const glm::vec2 p = pts[v[i]], q = pts[v[(i + 1) % v.size()]];
        area += p.x * q.y - q.x * p.y;
    }
    if (std::fabs(area) < 1e-9f) return false;
    const float orient = area > 0 ? 1.0f : -1.0f;
    // Tolerance for "straight" scaled to the polygon's size.
    const float eps = std::fabs(area) * 1e-7f;

    bool clean = true;
    while (v.size() > 3) {
        const size_t m = v.size();
        bool clipped = false;
        for (size_t i = 0; i < m; ++i) {
            const uint32_t ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
            const glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(a, b, c) * orient <= eps) continue;  // reflex or straight
            bool ear = true;
            for (size_t j = 0; j < m && ear; ++j) {
                const uint32_t ip = v[j];
                if (ip == ia || ip == ib || ip == ic) continue;
                const glm::vec2 p = pts[ip];
                // A point may repeat under another index; as in_triangle counts edges as inside,
                // the copy would block the ear.
                if (p == a || p == b || p == c) continue;
                if (in_triangle(p, a, b, c, orient)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Erasing shifts the indices and outdates m, so the scan starts over.
            v.erase(v.begin() + long(i));
            clipped = true;
            break;
        }
        if (clipped) continue;
        // No ear: drop a vertex on a straight run if there is one, else the
        // outline crosses itself; fan what is left.
        bool dropped = false;
        for (size_t i = 0; i < m; ++i) {
            const glm::vec2 a = pts[v[(i + m - 1) % m]], b = pts[v[i]], c = pts[v[(i + 1) % m]];
            if (std::fabs(cross(a, b, c)) <= eps) {
                // The vertex spans almost no area, so no triangle is needed for it.
                v.erase(v.begin() + long(i));
                dropped = true;
                break;
            }
        }
        if (dropped) continue;
        for (size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
        v.clear();
        clean = false;
        break;
    }
    if (v.size() == 3) out.insert(out.end(), {v[0], v[1], v[2]});
    return clean;
}

}  // namespace eng
