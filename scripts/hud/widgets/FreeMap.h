#pragma once
// The endless mode's minimap in the top-left corner: the arena as a grid,
// a red dot for every live zombie and a cyan arrow for the player. The
// overlay owns one, binds it to the current level when the level asks for
// it, and hides it (unbound) again; while hidden it never reads the level.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Rect2.h"

#include "engine/core/Node.h"
#include "engine/ui/Control.h"

class HudWorld;

class FreeMap : public eng::Control {
public:
    static constexpr float W = 264.0f;
    // Short enough to leave the left fire button, which stands under it, clear.
    static constexpr float H = 166.0f;
    // The arena's bounds on the ground, (x, z) in metres: the same for every map.
    static constexpr glm::vec2 ARENA_MIN{-30.0f, -8.0f};
    static constexpr glm::vec2 ARENA_MAX{30.0f, 40.0f};
    static constexpr double REDRAW_EVERY = 0.1;  // seconds

    FreeMap();
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;

    // Binds the level (its hooks: the player and the zombies) and redraws.
    void bind(eng::Node* level);
    void unbind();
    eng::Node* bound() const { return _world.get(); }
    // "血腥竞技场", "废弃厂区", or "学校" for any other map.
    static std::string map_title();
    static std::string map_title(const std::string& map_id);
    // The plot area, and a 3D position on it (outside the arena: pinned to its edge).
    static eng::Rect2 plot_area();
    static glm::vec2 map_point(glm::vec3 pos);
    // The arrow for a heading (radians, 0 facing -z, positive turning left):
    // its tip and the two back corners around `at`.
    static void arrow(glm::vec2 at, double yaw, glm::vec2 out[3]);

    int redraws() const { return _redraws; }

private:
    HudWorld* hooks() const;

    eng::Weak<eng::Node> _world;
    double _clock = 0.0;
    int _redraws = 0;
};
