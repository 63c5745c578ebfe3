/*
 * Builds a weapon page over the title screen and keeps its rows, texts, stat bars, 3D preview and
 * equip button in step with one weapon id. The constructor lays out the controls, builds the
 * preview stage, sizes the page and makes a first selection. _warehouse_select is the hub: it
 * stores the id in _warehouse_pending, repaints the rows and asks for the preview, and equipping
 * hands that stored id to GameState and then selects it again. The preview hangs from a camera
 * pivot in an off-screen viewport whose texture reaches the page through sway(), so sway() has to
 * run every frame.
 */
#include "scenes/screens/title/TitleWarehouse.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Format.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/render/Environment.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/SubViewport3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {
const Color ROW_GREY(0.22f, 0.24f, 0.27f, 1);
}

TitleWarehouse::TitleWarehouse(Title& title) : eng::Control("Warehouse"), _title(title) {
    TitleKit::full_layer(this);
    TitleKit::cover(this, TitleKit::COVER.with_alpha(0.88f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 24, PAGE_W - 48.0f, 12);
    _column = col;
    // The panel around the column. fit() sizes both and keeps the column 48 narrower, 24 for each
    // side.
    _page = col->parent_control();

    auto* head = col->make_child<eng::HBoxContainer>("Head");
    auto* titles = head->make_child<eng::VBoxContainer>("Titles");
    titles->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    eng::Label* h = TitleKit::headline(titles, "仓 库", 48, UIStyle::PAPER);
    h->horizontal_alignment = eng::HAlign::Left;
    TitleKit::text(titles, "换一把枪，再走进砂潮边境。选择会一直保留到下一局。", 18, UIStyle::PAPER_DIM, false);
    eng::Button* back = TitleKit::button(head, "返回", 22, UIStyle::PAPER_DIM,
                                         [this] {
                                             hide();
                                             AudioDirector::sfx("click", -12.0);
                                         },
                                         this);
    back->set_custom_minimum_size({110.0f, 50.0f});
    col->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));

    auto* columns = col->make_child<eng::HBoxContainer>("Columns");
    columns->add_theme_constant_override("separation", 22);
    columns->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    auto* left = columns->make_child<eng::VBoxContainer>("Left");
    left->set_custom_minimum_size({300.0f, 0.0f});
    _left = left;
    left->add_theme_constant_override("separation", 10);
    TitleKit::text(left, "武器库", 20, UIStyle::GOLD, false);
    for (const eng::Dict& row : WeaponDB::LIST) {
        // A catalogue row without this key is listed; it takes an explicit false to leave one out.
        if (!row.get_bool("warehouse", true)) continue;
        const std::string id = row.get_text("id");
        auto* b = left->make_child<eng::Button>("", id);
        b->focus_mode = eng::FocusMode::None;
        b->alignment = eng::HAlign::Left;
        b->add_theme_font_size_override("font_size", 18);
        b->add_theme_constant_override("outline_size", 2);
        b->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.85f));
        b->set_custom_minimum_size({300.0f, 78.0f});
        // The id is captured by value because the press comes long after this loop's local is
        // gone.
        b->pressed.connect(this, [this, id] { _warehouse_select(id); });
        _warehouse_rows[id] = b;
    }
    TitleKit::text(left, "提示：武器库里只有 M4A1-S —— 自带消音器和完整换弹动作。", 16, UIStyle::PAPER_DARK, false, true);

    auto* right = columns->make_child<eng::VBoxContainer>("Right");
    right->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    right->add_theme_constant_override("separation", 10);
    eng::PanelContainer* show = right->add_child(UIStyle::panel(Color(0.02f, 0.024f, 0.032f, 1), UIStyle::PAPER_DARK, 0));
    show->set_name("Showcase");
    show->set_custom_minimum_size({0.0f, PREVIEW_H});
    _showcase = show;
    show->set_clip_contents(true);
    _preview_picture = show->make_child<eng::TextureRect>(nullptr, "Preview");
    // The view is 900 × 300 and the panel at full page size about 750 × 300, so covering it crops
    // some 75 from each side and leaves no empty bands.
    _preview_picture->stretch_mode = eng::StretchMode::KeepAspectCovered;
    // The texture's own size must not count as a minimum here, or fit() could not shrink the
    // preview below it.
    _preview_picture->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _preview_picture->mouse_filter = eng::MouseFilter::Ignore;
    auto* corner = _preview_picture->make_child<eng::VBoxContainer>("Corner");
    corner->set_position({18.0f, 12.0f});
    corner->mouse_filter = eng::MouseFilter::Ignore;
    _warehouse_big = TitleKit::headline(corner, "M4A1-S", 48, UIStyle::PAPER);
    _warehouse_big->horizontal_alignment = eng::HAlign::Left;
    TitleKit::text(corner, PREVIEW_LINE, 16, UIStyle::PAPER_DIM, false);

    auto* detail = right->make_child<eng::HBoxContainer>("Detail");
    detail->add_theme_constant_override("separation", 22);
    auto* words = detail->make_child<eng::VBoxContainer>("Words");
    words->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _warehouse_title = TitleKit::text(words, "", 26, UIStyle::PAPER, false);
    _warehouse_kind = TitleKit::text(words, "", 17, UIStyle::GOLD, false);
    _warehouse_desc = TitleKit::text(words, "", 17, UIStyle::PAPER_DIM, false, true);
    _warehouse_stats = detail->make_child<eng::VBoxContainer>("Stats");
    _warehouse_stats->add_theme_constant_override("separation", 6);
    _warehouse_equip = TitleKit::button(right, "已装备", 24, UIStyle::BLOOD, [this] { _warehouse_equip_selected(); }, this);
    _warehouse_equip->set_custom_minimum_size({0.0f, 56.0f});

    // The stage and all the labels have to exist before the selection below: it writes to the
    // labels without a null check, and the preview needs the pivot.
    _build_warehouse_preview_stage();
    fit({1280.0f, 720.0f});
    const GameState* gs = GameState::get();
    _warehouse_select(gs ? gs->selected_weapon : std::string(WeaponDB::DEFAULT_ID));
}

// Falls back to the id when the catalogue row has no name, so a row button is not left blank.
std::string TitleWarehouse::wdef_name(const std::string& id) {
    const eng::Dict& row = WeaponDB::get_weapon(id);
    const std::string name = row.get_text("name");
    return name.empty() ? id : name;
}

// Above 0.6 the bar is plain gold. Below that it blends from cyan towards BLOOD as the value
// drops: 0.6 gives a weight of 0.4, 0.25 gives 0.75, and 0 or less is pure BLOOD.
Color TitleWarehouse::stat_color(double v) {
    if (v > 0.6) return UIStyle::GOLD;
    return UIStyle::CYAN.lerp(UIStyle::BLOOD, float(1.0 - std::clamp(v, 0.0, 1.0)));
}

// Runs once in the constructor with a 1280 × 720 room, which gives the full page, and again at
// each opening with the real layer size. For a room of 960 × 540 the page becomes 936 × 516; the
// list would be 300 - 184 × 0.4 = 226.4 wide and is held at 240, and the preview is 300 - 134 =
// 166 high.
void TitleWarehouse::fit(glm::vec2 room) {
    if (!_page || !_column || !_left || !_showcase) return;
    const float w = std::min(PAGE_W, room.x - 2.0f * PAGE_EDGE);
    const float h = std::min(PAGE_H, room.y - 2.0f * PAGE_EDGE);
    _page->set_custom_minimum_size({w, h});
    _column->set_custom_minimum_size({w - 48.0f, 0.0f});
    // The weapon list gives up width first, the preview height: what the
    // page lacks below its full size comes off them.
    _left->set_custom_minimum_size({std::clamp(300.0f - (PAGE_W - w) * 0.4f, 240.0f, 300.0f), 0.0f});
    _showcase->set_custom_minimum_size({0.0f, std::clamp(PREVIEW_H - (PAGE_H - h), PREVIEW_MIN_H, PREVIEW_H)});
    for (auto& [id, row] : _warehouse_rows) row->set_custom_minimum_size({_left->custom_minimum_size().x, 78.0f});
}

void TitleWarehouse::_on_warehouse_pressed() {
    fit(layer_size());
    _title._bring_to_front(this);
    // Has to come before the selection: _warehouse_preview_show returns at once while the page is
    // hidden, and no model would be loaded.
    show();
    const GameState* gs = GameState::get();
    _warehouse_select(gs ? gs->selected_weapon : std::string(WeaponDB::DEFAULT_ID));
    AudioDirector::sfx("blip");
}

// Shows a weapon without equipping it. An unknown id changes nothing, so _warehouse_pending keeps
// the last valid choice. Selecting the same id again is allowed and serves as a full refresh,
// model included.
void TitleWarehouse::_warehouse_select(const std::string& id) {
    if (!WeaponDB::has_weapon(id)) return;
    _warehouse_pending = id;
    // Every row is restyled, not just the new one, so that the row chosen before loses its
    // highlight.
    for (auto& [rid, b] : _warehouse_rows) {
        const bool on = rid == id;
        const eng::Dict& row = WeaponDB::get_weapon(rid);
        b->set_text("  " + wdef_name(rid) + "\n  " + row.get_text("kind"));
        TitleKit::frames(b, on ? Color(0.12f, 0.11f, 0.09f, 0.96f) : Color(0.04f, 0.045f, 0.055f, 0.96f),
                         on ? UIStyle::GOLD : ROW_GREY, UIStyle::GOLD, UIStyle::BLOOD, 2, 10);
        b->add_theme_color_override("font_color", on ? UIStyle::GOLD : UIStyle::PAPER_DIM);
    }
    const eng::Dict& row = WeaponDB::get_weapon(id);
    const std::string name = row.get_text("name", "?");
    _warehouse_title->set_text(name);
    _warehouse_big->set_text(name);
    _warehouse_preview_show(id);
    _warehouse_kind->set_text(eng::format("%s · 弹匣 %d / 备弹 %d", row.get_text("kind"), int(row.get_int("mag", 0)),
                                          int(row.get_int("reserve", 0))));
    _warehouse_desc->set_text(row.get_text("desc"));

    for (const eng::NodePtr& n : _warehouse_stats->children()) n->queue_free();
    for (const auto& [caption, value] : row.get_dict("stat")) {
        // The clamped value sets the bar's width, which must stay within the 150 wide track: 0.4
        // fills 60, and 1.3 fills 150. The colour may take the raw value because stat_color does
        // its own limiting.
        const double v = std::clamp(value.as_real(0.0), 0.0, 1.0);
        auto* line = _warehouse_stats->make_child<eng::HBoxContainer>("Stat");
        line->add_theme_constant_override("separation", 10);
        eng::Label* l = TitleKit::text(line, caption, 16, UIStyle::PAPER_DARK, false);
        l->set_custom_minimum_size({40.0f, 0.0f});
        auto* track = line->make_child<eng::ColorRect>(Color(0.10f, 0.11f, 0.13f, 1), "Track");
        track->set_custom_minimum_size({150.0f, 8.0f});
        track->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);
        auto* fill = track->make_child<eng::ColorRect>(stat_color(value.as_real(0.0)), "Fill");
        fill->set_position({0.0f, 0.0f});
        fill->set_size({float(150.0 * v), 8.0f});
    }

    const GameState* gs = GameState::get();
    // Without a GameState nothing counts as equipped; the button then stays enabled, but pressing
    // it does nothing.
    const bool equipped = gs && gs->selected_weapon == id;
    _warehouse_equip->set_text(equipped ? std::string("已装备") : eng::format("装备 %s", name));
    _warehouse_equip->set_disabled(equipped);
}

// Equips the weapon last selected. If there is no GameState or it refuses the id, the method ends
// with no sound, toast or change to the page.
void TitleWarehouse::_warehouse_equip_selected() {
    GameState* gs = GameState::get();
    if (!gs || !gs->select_weapon(_warehouse_pending)) return;
    AudioDirector::sfx("fragment", -4.0);
    _title._refresh_menu();
    // Selecting the same id again switches the button to its disabled "已装备" state now that
    // GameState holds the weapon.
    _warehouse_select(_warehouse_pending);
    Title::toast(eng::format("已装备 %s。", gs->weapon_name()), UIStyle::GOLD);
}

// --- the 3D preview -------------------------------------------------------------------------------

void TitleWarehouse::_build_warehouse_preview_stage() {
    auto vp = std::make_unique<eng::SubViewport3D>("WarehousePreview", glm::ivec2(900, 300));
    vp->msaa = 4;
    vp->update = eng::SubViewport3D::Update::Always;
    _warehouse_preview_vp = add_child(std::move(vp));
    auto* world = _warehouse_preview_vp->make_child<eng::Node3D>("World");
    // The viewport holds the world as a child node; this second link is weak and does not keep it
    // alive.
    _warehouse_preview_vp->world = eng::Weak<eng::Node>(world);
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::Color;
    env->background_color = Color(0, 0, 0, 0);
    world->make_child<eng::WorldEnvironment>("Environment", env);
    struct Light {
        const char* name;
        float pitch, yaw, energy;
        Color color;
    };
    const Light lights[] = {{"Key", -38, 38, 1.9f, Color(1.0f, 0.96f, 0.9f, 1)},
                            {"Rim", -16, -132, 1.15f, Color(0.62f, 0.78f, 1.0f, 1)},
                            {"Fill", -70, -20, 0.45f, Color(0.8f, 0.86f, 0.95f, 1)}};
    for (const Light& l : lights) {
        auto* light = world->make_child<eng::DirectionalLight3D>(l.name);
        light->set_rotation_degrees({l.pitch, l.yaw, 0.0f});
        light->energy = l.energy;
        light->color = l.color;
    }
    _wp_cam = world->make_child<eng::Camera3D>("Camera");
    _wp_cam->set_perspective(62.0f, 0.02f, 20.0f);
    _wp_cam->make_current();
    // The pivot is a child of the camera, so positions under it are in the eye's frame and turning
    // it swings the weapon about the eye. The lights hang from the world and do not turn with it.
    _wp_pivot = _wp_cam->make_child<eng::Node3D>("Pivot");
}

// Walks the whole subtree and merges each visible mesh's box after moving it into the frame of
// `space`. A turned box is enclosed in a new upright one, so the result can be larger than the
// mesh itself. A null argument or a body with no visible mesh gives a zero box at the origin,
// which callers recognise by its zero size.
eng::Aabb TitleWarehouse::_mesh_box_in(eng::Node* body, eng::Node3D* space) {
    eng::Aabb box;
    if (!body || !space) return eng::Aabb(glm::vec3(0.0f), glm::vec3(0.0f));
    const glm::mat4 to_space = glm::affineInverse(space->global_transform());
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->visible() && mi->mesh)
            box.merge(mi->mesh->bounds().transformed(to_space * mi->global_transform()));
        // Children are visited even when the node is hidden or is no mesh, since a plain group
        // node may hold the meshes.
        for (const eng::NodePtr& c : n->children()) walk(c.get());
    };
    walk(body);
    return box.empty() ? eng::Aabb(glm::vec3(0.0f), glm::vec3(0.0f)) : box;
}

// Replaces the model under the pivot. The steps depend on each other: turn and pose first, then
// measure and scale, then measure again and place, because each step changes the box that the next
// one reads.
void TitleWarehouse::_warehouse_preview_show(const std::string& weapon_id) {
    // The model is loaded when the storehouse is open, not while the title starts.
    if (!is_visible()) return;
    if (!_wp_pivot) return;
    for (const eng::NodePtr& n : _wp_pivot->children()) n->queue_free();
    // Cleared before the early returns below, so that a weapon without a loadable model does not
    // leave these pointing at the nodes just queued for removal.
    _wp_model = nullptr;
    _wp_anim = nullptr;
    const std::string path = WeaponDB::get_weapon(weapon_id).get_text("model");
    if (path.empty()) return;
    eng::NodePtr loaded = Build::load_model(path);
    // The type is checked while `loaded` still owns the node; after the move the static_cast below
    // relies on this check.
    if (!loaded || !dynamic_cast<eng::Node3D*>(loaded.get())) return;
    auto* model = static_cast<eng::Node3D*>(_wp_pivot->attach_child(std::move(loaded)));
    _wp_model = model;
    // Our weapon models point down +z (the way the hand's view model turns
    // them a half turn to face the view); turned the same way here the
    // barrel goes away from the eye instead of through it.
    model->set_rotation_degrees({0.0f, float(WP_TURN), 0.0f});
    // Frozen in the first pose of its first clip.
    _wp_anim = Build::find_anim_player(model);
    if (_wp_anim) {
        const std::vector<std::string> clips = _wp_anim->get_animation_list();
        if (!clips.empty()) {
            _wp_anim->play(clips.front());
            _wp_anim->seek(0.0, true);
            _wp_anim->set_speed_scale(0.0f);
        }
    }
    const eng::Aabb box = _mesh_box_in(model, _wp_cam);
    const glm::vec3 size = box.size();
    const float span = std::max({size.x, size.y, size.z});
    // Scales the longest side to 0.62: a span of 1.24 gets a factor of 0.5. The limits take over
    // for spans under about 0.103 or over 31. A span near zero means nothing was measured, and the
    // division is skipped.
    if (span > 0.0001f) model->set_scale(glm::vec3(std::clamp(0.62f / span, 0.02f, 6.0f)));
    // Held right of and below the eye, as in the hand. A model's own origin
    // is wherever its maker put it (ours sit where the view does, behind the
    // stock), so it is the model's middle that is put there: placed by its
    // origin the rifle hung off the panel's lower edge and the preview
    // showed little more than its muzzle.
    const eng::Aabb held = _mesh_box_in(model, _wp_pivot);
    // The position is relative to the pivot, so the box was measured in the pivot's frame, where
    // the current sway has no effect. With x from -0.1 to 0.3 the middle is 0.1 and the model
    // moves to 0.06 - 0.1 = -0.04.
    model->set_position(span > 0.0001f ? WP_HOLD - (held.min + held.max) * 0.5f : WP_HOLD);
}

void TitleWarehouse::sway(double dt) {
    if (!_wp_pivot) return;
    // Handed over on every call, even while the page is hidden, so the picture already has its
    // texture when the page opens.
    if (_preview_picture && _warehouse_preview_vp) _preview_picture->set_texture(_warehouse_preview_vp->texture());
    if (!is_visible()) return;
    // The clock stands still while the page is hidden, so the sway resumes where it stopped
    // instead of jumping.
    _wp_t += dt;
    // Pitch swings 1.2 degrees either way in about 9 seconds, yaw 0.075 × 40 = 3 degrees in about
    // 12.6. The unequal periods keep the motion from looking like a simple loop.
    _wp_pivot->set_rotation_degrees(
        {float(std::sin(0.7 * _wp_t) * 1.2), float(std::sin(0.5 * _wp_t) * WP_SWAY * 40.0), 0.0f});
}
