#pragma once
// How the arena fits an imported endless-mode map into its box, as rules on
// the world boxes of the map's meshes: the scale to the row's height (a
// scale no sane model needs is refused), the flat pieces of ground and the
// ground level they make (the lowest level holding a fair share of the
// flat area, so a low street wins over a larger, higher roof), which
// meshes are hidden so the arena's floor and road show there, and which
// meshes become solid. The level reads the boxes off its mesh nodes; the
// tests hand in boxes of their own.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Aabb.h"

class ArenaFit {
public:
    ArenaFit() = delete;

    static constexpr float FLAT_MAX_HEIGHT = 1.2f;  // m: a ground piece is at most this tall
    static constexpr float FLAT_MIN_AREA = 3.0f;    // m²: and covers at least this
    static constexpr float BUCKET = 0.15f;          // m: height step of the ground buckets
    static constexpr float BUCKET_SHARE = 0.25f;    // of the largest bucket's area
    static constexpr float BUCKET_MIN_AREA = 10.0f; // m²
    // Scales outside this range mean a broken model (or a box of nothing).
    static constexpr double SCALE_MIN = 1e-4;
    static constexpr double SCALE_MAX = 1e4;
    // The arena box in x and z, widened for the ground hiding, and the strip
    // down its middle where low, wide pieces are hidden.
    static constexpr float ARENA_X0 = -30.0f, ARENA_X1 = 30.0f, ARENA_Z0 = -8.0f, ARENA_Z1 = 40.0f;
    static constexpr float HIDE_MARGIN = 0.5f;
    static constexpr float HIDE_GROUND_ABOVE = 3.0f;  // m above the ground level
    static constexpr float HIDE_STRIP_TOP = 6.0f;     // m above the ground level
    static constexpr float STRIP_HALF_X = 8.0f, STRIP_Z0 = -6.0f, STRIP_Z1 = 38.0f;
    static constexpr float STRIP_MIN_SIZE = 3.0f;
    // A mesh whose top lies this far below the floor is under it and not solid.
    static constexpr float UNDER_FLOOR = 0.3f;

    // The scale that brings the model box to `height`, or none (with one log
    // line naming the map) when it lies outside the sane range.
    static std::optional<double> fit_scale(double height, const eng::Aabb& model_box, const std::string& map);

    static bool is_ground_piece(const eng::Aabb& box);
    // The union of the ground pieces, or the model box flattened to 1 cm at its bottom.
    static eng::Aabb street_ground_box(const std::vector<eng::Aabb>& boxes, const eng::Aabb& model_box);
    // The ground level the buckets give, or the model box's bottom + 0.1.
    static float street_surface_y(const std::vector<eng::Aabb>& boxes, const eng::Aabb& model_box);

    // Which meshes to hide, given their boxes, whether each is hidden already
    // and the ground level of the placed model.
    static std::vector<bool> hide_street_ground(const std::vector<eng::Aabb>& boxes, const std::vector<bool>& hidden,
                                                float base);

    enum class Solid { Yes, Empty, Hidden, Under };
    // Whether a mesh becomes a solid body: not without a real surface (no
    // surface, or fewer than three points), not hidden, not under the floor.
    static Solid solid_kind(const eng::Aabb& box, int surfaces, int points, bool hidden, float floor_y);
};
