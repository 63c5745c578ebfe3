/*
 * Judges an imported map purely from the boxes of its meshes and keeps no state between calls. The
 * ground and hiding rules compare against fixed sizes in metres, so they suit boxes measured after
 * the factor from fit_scale is applied. is_ground_piece is the shared filter behind the ground
 * box, the ground level and the first hiding pass.
 */
#include "scenes/chapters/Finale/ArenaFit.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"

std::optional<double> ArenaFit::fit_scale(double height, const eng::Aabb& model_box, const std::string& map) {
    // The 1 mm minimum keeps a flat model from dividing by zero; a 12 m target over it gives
    // 12000, which the SCALE_MAX test refuses.
    const double h = std::max(0.001, double(model_box.size().y));
    const double k = height / h;
    if (!std::isfinite(k) || k < SCALE_MIN || k > SCALE_MAX) {
        eng::log_warn("[EXT] 地图 %s 的缩放 %g 不合理（模型高 %g 米），按原尺寸摆放", map, k, h);
        return std::nullopt;
    }
    return k;
}

bool ArenaFit::is_ground_piece(const eng::Aabb& b) {
    if (b.empty()) return false;
    const glm::vec3 s = b.size();
    return s.y <= FLAT_MAX_HEIGHT && s.x * s.z >= FLAT_MIN_AREA;
}

eng::Aabb ArenaFit::street_ground_box(const std::vector<eng::Aabb>& boxes, const eng::Aabb& model_box) {
    eng::Aabb u;
    for (const eng::Aabb& b : boxes)
        if (is_ground_piece(b)) u.merge(b);
    if (!u.empty() || model_box.empty()) return u;
    return eng::Aabb(model_box.min, {model_box.max.x, model_box.min.y + 0.01f, model_box.max.z});
}

float ArenaFit::street_surface_y(const std::vector<eng::Aabb>& boxes, const eng::Aabb& model_box) {
    struct Bucket {
        double area = 0.0, weighted = 0.0;
    };
    std::map<long, Bucket> buckets;  // ordered from the lowest up
    for (const eng::Aabb& b : boxes) {
        if (!is_ground_piece(b)) continue;
        const glm::vec3 s = b.size();
        const double m = b.min.y + s.y * 0.5, a = double(s.x) * double(s.z);
        Bucket& k = buckets[std::lround(m / BUCKET)];
        k.area += a;
        k.weighted += a * m;
    }
    double largest = 0.0;
    for (const auto& [i, k] : buckets) largest = std::max(largest, k.area);
    // Buckets run upward, so the first match is the lowest. With 400 m² of road at 0 m and 900 m²
    // of roof at 6 m the threshold is 225 m², and the road wins.
    for (const auto& [i, k] : buckets)
        if (k.area >= BUCKET_SHARE * largest && k.area > BUCKET_MIN_AREA) return float(k.weighted / k.area);
    return model_box.empty() ? 0.0f : model_box.min.y + 0.1f;
}

std::vector<bool> ArenaFit::hide_street_ground(const std::vector<eng::Aabb>& boxes, const std::vector<bool>& hidden,
                                               float base) {
    std::vector<bool> out(boxes.size(), false);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const eng::Aabb& b = boxes[i];
        if (!is_ground_piece(b)) continue;
        const bool inside = b.min.x >= ARENA_X0 - HIDE_MARGIN && b.max.x <= ARENA_X1 + HIDE_MARGIN &&
                            b.min.z >= ARENA_Z0 - HIDE_MARGIN && b.max.z <= ARENA_Z1 + HIDE_MARGIN;
        if (inside && b.center().y <= base + HIDE_GROUND_ABOVE) out[i] = true;
    }
    // Unlike the first pass, this one tests only the box's centre in x and z, so a wide street
    // reaching past the arena's edges can still be hidden.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const eng::Aabb& b = boxes[i];
        if (out[i] || (i < hidden.size() && hidden[i]) || b.empty()) continue;
        const glm::vec3 c = b.center(), s = b.size();
        if (b.max.y <= base + HIDE_STRIP_TOP && std::fabs(c.x) <= STRIP_HALF_X && c.z >= STRIP_Z0 && c.z <= STRIP_Z1 &&
            s.x > STRIP_MIN_SIZE && s.z > STRIP_MIN_SIZE)
            out[i] = true;
    }
    return out;
}

ArenaFit::Solid ArenaFit::solid_kind(const eng::Aabb& box, int surfaces, int points, bool hidden, float floor_y) {
    if (surfaces <= 0 || points < 3 || box.empty()) return Solid::Empty;
    if (hidden) return Solid::Hidden;
    // With the floor at 0, a top at -0.4 is under it, while one at -0.2 stays solid.
    if (box.max.y < floor_y - UNDER_FLOOR) return Solid::Under;
    return Solid::Yes;
}
