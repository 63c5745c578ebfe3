/*
 * Plots the level's player and zombies on a flat plan at a limited rate. bind keeps a weak
 * reference to the level node, process counts time towards the next redraw, and draw reaches the
 * level through its HudWorld side, reading the positions afresh for each drawing. Zombies and
 * player go through the same map_point, so they share one scale.
 */
#include "scripts/hud/widgets/FreeMap.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

FreeMap::FreeMap() : eng::Control("FreeMap") {
    set_custom_minimum_size({W, H});
    set_size({W, H});
    mouse_filter = eng::MouseFilter::Ignore;
}

// Gives null both when no level is bound and when the bound node is not a HudWorld; draw then
// paints nothing.
HudWorld* FreeMap::hooks() const { return dynamic_cast<HudWorld*>(_world.get()); }

void FreeMap::bind(eng::Node* level) {
    _world = eng::Weak<eng::Node>(level);
    // The clock restarts because a redraw is asked for right here; the next timed one comes a full
    // interval later.
    _clock = 0.0;
    queue_redraw();
}

void FreeMap::unbind() { _world = eng::Weak<eng::Node>(); }

std::string FreeMap::map_title() {
    const GameState* gs = GameState::get();
    return map_title(gs ? gs->selected_map : std::string());
}

std::string FreeMap::map_title(const std::string& map_id) {
    if (map_id == "hl_frenzy") return "血腥竞技场";
    if (map_id == "industrial_yard") return "废弃厂区";
    return "学校";
}

void FreeMap::process(double dt) {
    if (!is_visible_in_tree() || !_world.get()) return;
    _clock += dt;
    // Ten drawings a second; what is left over is dropped, not carried (the
    // small allowance lets six 60 Hz frames count as the 0.1 s they are).
    if (_clock < REDRAW_EVERY - 1e-9) return;
    _clock = 0.0;
    ++_redraws;
    queue_redraw();
}

Rect2 FreeMap::plot_area() { return Rect2(10, 30, W - 20, H - 40); }

glm::vec2 FreeMap::map_point(glm::vec3 pos) {
    const Rect2 r = plot_area();
    // Height is ignored: x runs across the plot and z runs down it. The position x = 0, z = 16
    // gives 0.5 on both axes, which is the point (132, 93).
    const float nx = std::clamp((pos.x - ARENA_MIN.x) / (ARENA_MAX.x - ARENA_MIN.x), 0.0f, 1.0f);
    const float ny = std::clamp((pos.z - ARENA_MIN.y) / (ARENA_MAX.y - ARENA_MIN.y), 0.0f, 1.0f);
    return {r.x + nx * r.w, r.y + ny * r.h};
}

void FreeMap::arrow(glm::vec2 at, double yaw, glm::vec2 out[3]) {
    // f points forward on the plan and s is f turned a quarter, for the width. At yaw 0, f is (0,
    // -1) and s is (1, 0), so the tip lies 7 above the point and the back corners 4.5 below it,
    // 4.2 to either side.
    const glm::vec2 f(float(-std::sin(yaw)), float(-std::cos(yaw)));
    const glm::vec2 s(-f.y, f.x);
    out[0] = at + 7.0f * f;
    out[1] = at - 4.5f * f + 4.2f * s;
    out[2] = at - 4.5f * f - 4.2f * s;
}

void FreeMap::draw(eng::Canvas& canvas) {
    const HudWorld* level = hooks();
    if (!level) return;
    canvas.draw_rect(Rect2(0, 0, W, H), Color(0.02f, 0.035f, 0.045f, 0.78f));
    canvas.draw_rect(Rect2(0, 0, W, H), Color(0.45f, 0.67f, 0.62f, 0.55f), false, 2);
    canvas.draw_line({10, 27}, {254, 27}, Color(0.45f, 0.67f, 0.62f, 0.35f), 1);
    canvas.draw_text(*UIStyle::font(), {12, 21}, map_title() + " · 无尽", 16, UIStyle::PAPER);

    const Rect2 r = plot_area();
    const Color grid(0.32f, 0.45f, 0.42f, 0.22f);
    for (int i = 1; i <= 5; ++i) {
        // Six columns across 60 m make 10 m each; the five rows below cut 48 m into 9.6 m each.
        const float x = r.x + r.w * float(i) / 6.0f;
        canvas.draw_line({x, r.y}, {x, r.y + r.h}, grid, 1);
    }
    for (int i = 1; i <= 4; ++i) {
        const float y = r.y + r.h * float(i) / 5.0f;
        canvas.draw_line({r.x, y}, {r.x + r.w, y}, grid, 1);
    }
    canvas.draw_rect(Rect2(r.x + 0.24f * r.w, r.y + 0.24f * r.h, 0.52f * r.w,
                           0.34f * r.h),
                     Color(0.35f, 0.44f, 0.4f, 0.1f));

    for (const HudWorld::ZombieMark& z : level->zombie_marks()) {
        if (!z.active || z.hp <= 0) continue;
        const glm::vec2 p = map_point(z.position);
        canvas.draw_circle(p, 2.8f, Color(0.92f, 0.16f, 0.12f, 0.95f));
        canvas.draw_circle(p, 1.2f, Color(1.0f, 0.55f, 0.42f, 0.9f));
    }
    // The player comes after the zombies, so the arrow stays on top where they crowd together. The
    // small circle marks the exact position inside it.
    if (level->has_player()) {
        const glm::vec2 a = map_point(level->player_position());
        glm::vec2 tri[3];
        arrow(a, level->player_yaw(), tri);
        canvas.draw_polygon(std::span<const glm::vec2>(tri, 3), Color(0.35f, 0.95f, 0.88f, 0.95f));
        canvas.draw_circle(a, 2.0f, Color(0.85f, 1.0f, 0.98f, 0.95f));
    }
}
