#pragma once
// The weapon storehouse over the title's menu page: one row per weapon the
// catalogue marks for it (the rifle alone in this edition), the shown
// weapon's name, kind, magazine and reserve, description and stat bars, its
// model live in an off-screen 3D view (frozen in its clip's first pose,
// swaying gently about the eye), and the equip button. The choice is held in
// memory and reaches the save with the game's next save.
#include <map>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Aabb.h"
#include "engine/ui/Control.h"

namespace eng {
class AnimationPlayer;
class Button;
class Camera3D;
class Label;
class Node3D;
class SubViewport3D;
class TextureRect;
class VBoxContainer;
}  // namespace eng

class Title;

class TitleWarehouse : public eng::Control {
public:
    static constexpr double WP_SWAY = 0.075;
    // Where the middle of the previewed weapon hangs in the eye's frame:
    // right of, below and in front of it, the whole weapon in the picture.
    static constexpr glm::vec3 WP_HOLD{0.06f, -0.05f, -0.46f};
    // Its turn about the vertical in degrees: our weapon models point down
    // +z, so a half turn points the barrel away; a little less shows its side.
    static constexpr double WP_TURN = 180.0 - 55.0;
    static constexpr const char* PREVIEW_LINE = "第一人称预览 · 模型自带动作";

    explicit TitleWarehouse(Title& title);

    void _on_warehouse_pressed();
    // Sizes the page to a screen of `room` (its layer's size): the full
    // 1120 × 650 where that fits, else narrower and with a shorter preview,
    // so the whole page shows on the smallest window too.
    void fit(glm::vec2 room);
    static constexpr float PAGE_W = 1120.0f, PAGE_H = 650.0f, PAGE_EDGE = 12.0f;
    static constexpr float PREVIEW_H = 300.0f, PREVIEW_MIN_H = 150.0f;
    void _warehouse_select(const std::string& id);
    void _warehouse_equip_selected();
    static std::string wdef_name(const std::string& id);
    // The bar fill colour for a stat value (0..1).
    static eng::Color stat_color(double v);
    // The merged bounds of the visible meshes under `body`, in the frame of `space`.
    static eng::Aabb _mesh_box_in(eng::Node* body, eng::Node3D* space);
    // The frame step: the pivot's sway while the storehouse shows.
    void sway(double dt);

    std::map<std::string, eng::Button*> _warehouse_rows;
    std::string _warehouse_pending = "m4a1";
    eng::Label* _warehouse_title = nullptr;
    eng::Label* _warehouse_big = nullptr;
    eng::Label* _warehouse_kind = nullptr;
    eng::Label* _warehouse_desc = nullptr;
    eng::VBoxContainer* _warehouse_stats = nullptr;
    eng::Button* _warehouse_equip = nullptr;
    eng::SubViewport3D* _warehouse_preview_vp = nullptr;
    eng::TextureRect* _preview_picture = nullptr;
    eng::Camera3D* _wp_cam = nullptr;
    eng::Node3D* _wp_pivot = nullptr;
    eng::Node* _wp_model = nullptr;
    eng::AnimationPlayer* _wp_anim = nullptr;
    double _wp_t = 0.0;
    eng::Control* _page = nullptr;
    eng::VBoxContainer* _column = nullptr;
    eng::Control* _left = nullptr;
    eng::Control* _showcase = nullptr;

private:
    void _build_warehouse_preview_stage();
    void _warehouse_preview_show(const std::string& weapon_id);
    Title& _title;
};
