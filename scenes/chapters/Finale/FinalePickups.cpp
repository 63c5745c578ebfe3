// What lies on the arena's ground: the butterfly knife of the endless mode
// and its slot beside the rifle, the items the player drops from the item
// bar (thrown a little ahead, picked up again), the ammo crate that sells
// rounds for coins and the story fight's small ammo boxes.
#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "engine/core/Tween.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/model/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"

namespace {

// Stands in for an id the table does not know. It names no model, so such an item ends up as a
// plain grey box.
const Finale::DropRow FALLBACK_ROW{"", "东西", {0.12f, 0.08f, 0.12f}, {0.5f, 0.5f, 0.5f, 1.0f}, "", false, 0.2f};

}  // namespace

// Each row gives the id, the name shown to the player, the size and colour of the plain box used
// as a last resort, the model, whether to tilt it by a quarter turn, and the length its largest
// side is scaled to. Torch and ammo name no model because _make_drop_prop builds them from simple
// shapes.
const std::vector<Finale::DropRow> Finale::DROP_TABLE = {
    // Our card model lies flat already: turned about x it would stand on its edge.
    {"roomcard", "房卡", {0.16f, 0.01f, 0.1f}, {0.85f, 0.8f, 0.62f, 1.0f}, Build::ROOMCARD_PATH, false, 0.2f},
    {"roomcard_real", "真房卡", {0.16f, 0.01f, 0.1f}, {0.95f, 0.82f, 0.4f, 1.0f}, Build::ROOMCARD_PATH, false, 0.2f},
    {"map", "地图", {0.2f, 0.01f, 0.14f}, {0.8f, 0.74f, 0.6f, 1.0f}, Build::BOOK_PATH, false, 0.26f},
    {"rules", "规则", {0.16f, 0.04f, 0.2f}, {0.86f, 0.84f, 0.78f, 1.0f}, Build::BOOK_PATH, false, 0.26f},
    {"cola", "可乐", {0.08f, 0.18f, 0.08f}, {0.2f, 0.35f, 0.85f, 1.0f}, Build::PEPSI_PATH, false, 0.22f},
    {"knife", "蝴蝶刀", {0.05f, 0.03f, 0.24f}, {0.7f, 0.72f, 0.76f, 1.0f}, KNIFE_MODEL, false, 0.32f},
    {"gun", "步枪", {0.08f, 0.12f, 0.7f}, {0.15f, 0.15f, 0.16f, 1.0f}, GUN_DROP_PATH, false, 0.8f},
    {"torch", "手电", {0.06f, 0.06f, 0.22f}, {0.25f, 0.25f, 0.28f, 1.0f}, "", false, 0.26f},
    {"ammo", "子弹", {0.14f, 0.08f, 0.1f}, {0.3f, 0.36f, 0.2f, 1.0f}, "", false, 0.2f},
};

// The result refers to a row that lives as long as the program, and an unknown id gets the
// fallback row, so callers need no check.
const Finale::DropRow& Finale::drop_row(const std::string& id) {
    for (const DropRow& r : DROP_TABLE)
        if (id == r.id) return r;
    return FALLBACK_ROW;
}

// The stored rifle is used only if the weapon table knows it and it is not a melee weapon;
// otherwise the default is taken. Code that puts the knife away can therefore rely on the row not
// being another blade.
std::string Finale::_rifle_to_take() const {
    const GameState* gs = GameState::get();
    const std::string id = gs ? gs->rifle_id : std::string(WeaponDB::DEFAULT_ID);
    const eng::Dict& row = WeaponDB::get_weapon(id);
    return !row.empty() && !row.get_bool("melee") ? id : std::string(WeaponDB::DEFAULT_ID);
}

void Finale::_refresh_armed_actions() {
    // Reload is offered only with a firearm drawn, since a blade or a slung rifle has nothing to
    // load.
    const bool firearm = player && player->is_gun_out() && !player->is_melee();
    set_chapter_actions(firearm ? eng::Array{"interact", "flashlight", "fire", "reload"}
                                : eng::Array{"interact", "flashlight", "fire"});
}

// --- the ground knife -----------------------------------------------------------------------------

void Finale::_update_knife(double dt) {
    const GameState* gs = GameState::get();
    // The countdown stands still while the player holds a melee weapon, owns the knife, or one
    // already lies on the ground, so there is at most one ground knife at a time.
    if (!player || player->is_melee() || (gs && gs->carried_knife) || _knife_pickup.get()) return;
    _knife_t -= dt;
    if (_knife_t > 0.0) return;
    // The next delay is drawn now but starts to run only when the player is without a knife and
    // none is lying about.
    _knife_t = eng::randf_range(55.0, 80.0);
    const glm::vec2 s = KNIFE_SPOTS[eng::randi_range(0, int(std::size(KNIFE_SPOTS)) - 1)];
    _place_knife({s.x, _floor_y(), s.y});
}

void Finale::_place_knife(glm::vec3 at) {
    auto* group = make_child<eng::Node3D>("KnifePickup");
    group->set_position(at);
    group->add_to_group("KnifePickup");
    _knife_pickup = eng::Weak<eng::Node3D>(group);
    _bake_knife_mesh(group);
    Build::light(group, {0.0f, 0.3f, 0.0f}, eng::Color(0.4f, 0.95f, 1.0f, 1.0f), 0.7f, 2.4f);
    auto* point = group->make_child<eng::Node3D>("KnifePoint");
    point->set_position({0.0f, 0.25f, 0.0f});
    // The action keeps a weak handle, so calling it after the node has gone does nothing.
    eng::Weak<eng::Node3D> weak(group);
    register_interact(
        point, "地上的蝴蝶刀",
        [this, weak] {
            if (eng::Node3D* g = weak.get()) _pick_knife(g);
        },
        {.dist = 2.3, .height = 0.0, .prio = 0.0, .pickup = true});
}

// Takes a single mesh out of the knife model, lays it flat, scales it and sets it on the ground.
// If the model or the mesh cannot be had, the group keeps its light and its interaction point
// without a visible blade.
void Finale::_bake_knife_mesh(eng::Node3D* group) {
    if (!eng::files::exists(eng::res_path(KNIFE_MODEL))) return;
    std::unique_ptr<eng::Node3D> model = Build::_load_3d(KNIFE_MODEL);
    if (!model) return;
    // The instance stands in the level for a moment so its pose is the posed one.
    eng::Node3D* inst = add_child(std::move(model));
    eng::MeshInstance3D* found = nullptr;
    _for_each_mesh(inst, [&](eng::MeshInstance3D* m) {
        // The first match wins. Either the node's name or that of its first material may contain
        // the key, and since both are lowered first, the key itself has to be in lower case.
        if (found || !m->mesh) return;
        const std::string n = eng::text::to_lower_ascii(m->name());
        const auto mat = m->mesh->surface_count() > 0 ? m->mesh->surface_material(0) : nullptr;
        const std::string mn = mat ? eng::text::to_lower_ascii(mat->name) : std::string();
        if (n.find(KNIFE_MESH_KEY) != std::string::npos || mn.find(KNIFE_MESH_KEY) != std::string::npos) found = m;
    });
    // Sharing the mesh keeps it alive when the instance it came from is freed on the next line.
    std::shared_ptr<eng::Mesh> mesh = found ? found->mesh : nullptr;
    inst->queue_free();
    if (!mesh) return;
    const eng::Aabb b = mesh->bounds();
    // The thinnest side must end up vertical. With sides 0.02, 0.1 and 0.3 the x side is thinnest,
    // so the last branch turns the holder about z and x becomes the height. A thin z is turned
    // about x instead, and a thin y needs no turn.
    const glm::vec3 s = b.size();
    auto* holder = group->make_child<eng::Node3D>("KnifeHolder");
    // The flattest side lies on the ground.
    if (s.y <= s.x && s.y <= s.z) {
    } else if (s.z <= s.x) {
        holder->set_rotation({-glm::half_pi<float>(), 0.0f, 0.0f});
    } else {
        holder->set_rotation({0.0f, 0.0f, glm::half_pi<float>()});
    }
    auto* body = holder->make_child<eng::MeshInstance3D>("BalisongGround", mesh);
    const eng::Aabb turned = b.transformed(holder->transform());
    const float longest = std::max({turned.size().x, turned.size().y, turned.size().z});
    // The longest side becomes KNIFE_PICKUP_SIZE, and a mesh with no extent keeps its scale
    // instead of dividing by zero.
    const float k = longest > 1e-5f ? KNIFE_PICKUP_SIZE / longest : 1.0f;
    holder->set_scale(glm::vec3(k));
    // The box is measured again once turn and scale are in place but while the holder still sits
    // at zero. Its centre and lowest point then give exactly the shift that centres the knife over
    // the group and rests it on the floor.
    const eng::Aabb placed = b.transformed(holder->transform());
    holder->set_position({-placed.center().x, -placed.min.y, -placed.center().z});
    (void)body;
}

void Finale::_pick_knife(eng::Node3D* group) {
    if (!player) return;
    group->queue_free();
    // The node is freed later, so the handle is cleared by hand to mark the ground as empty at
    // once.
    _knife_pickup = eng::Weak<eng::Node3D>();
    // Ownership is recorded before the item bar is refreshed below, and it also stops
    // _update_knife from laying out another knife.
    if (GameState* gs = GameState::get()) gs->carried_knife = true;
    player->equip_weapon("knife");
    HUD* hud = HUD::get();
    // The knife uses no rounds, so the counter shows zero for both magazine and reserve.
    if (hud) hud->set_ammo(0, 0);
    AudioDirector::sfx("pickup", -4.0, 1.0);
    _toast("捡到蝴蝶刀。点道具栏「蝴蝶刀 / 步枪」随时切换。", hud_palette::CYAN);
    if (hud) hud->refresh_items();
}

void Finale::_on_knife_pressed() {
    const GameState* gs = GameState::get();
    // Switching needs both weapons: the rifle must not have been dropped, which clears
    // gun_enabled, and the knife must be carried.
    if (!player || !player->gun_enabled || !gs || !gs->carried_knife) return;
    if (player->gun_weapon.get_text("id") == "knife") {
        // The rifle comes from _rifle_to_take, so a stored id that is unknown or a blade still
        // leads back to a firearm.
        player->equip_weapon(_rifle_to_take());
        AudioDirector::sfx("click", -6.0, 1.05);
        _toast(eng::format("换回%s。它一直背在你身上。", gs->weapon_name()), hud_palette::PAPER_DIM);
    } else {
        player->equip_weapon("knife");
        AudioDirector::sfx("flip", -4.0, 1.0);
        _toast("掏出蝴蝶刀。近身一划，比子弹安静。", hud_palette::CYAN);
    }
    if (HUD* hud = HUD::get()) {
        // The counts are read after the switch, because they belong to the weapon now in hand.
        hud->set_ammo(player->gun_ammo, player->gun_reserve);
        _refresh_armed_actions();
        hud->refresh_items();
    }
}

void Finale::_on_gun_pressed() {
    if (!player || !player->gun_enabled || _busy) return;
    // Whether the gun is drawn is read from the visible model before the switch, and the branches
    // below use this earlier state: if it was not drawn, it has just been raised.
    const bool drawn = player->gun && player->gun->visible();
    player->show_gun(!drawn);
    HUD* hud = HUD::get();
    if (!drawn) {
        AudioDirector::sfx("reload", -8.0, 1.1);
        set_chapter_actions({"interact", "flashlight", "fire", "reload"});
        _toast("枪端起来了。瞄准它的胸口。", hud_palette::PAPER_DIM);
    } else {
        AudioDirector::sfx("click", -8.0, 1.1);
        set_chapter_actions({"interact", "flashlight", "fire"});
        _toast("枪收回背后。跑起来更稳，但也打不了。", hud_palette::PAPER_DIM);
    }
    if (hud) {
        hud->set_ammo(player->gun_ammo, player->gun_reserve);
        hud->refresh_items();
    }
}

// --- dropping and picking up ----------------------------------------------------------------------

void Finale::_drop_unequip(const std::string& id) {
    GameState* gs = GameState::get();
    if (id == "gun") {
        // A rifle lying on the ground is not in hand any more either.
        player->gun_enabled = false;
        player->show_gun(false);
    } else if (id == "knife") {
        if (gs) gs->carried_knife = false;
        // If the knife was in hand the rifle replaces it; a knife that was merely carried leaves
        // the hand unchanged.
        if (player->gun_weapon.get_text("id") == "knife") player->equip_weapon(_rifle_to_take());
    } else if (id == "ammo") {
        // Only the reserve is dropped, and its size is remembered for the pick-up. With 12 rounds
        // loaded and 60 in reserve, 60 are stored and the counter then shows 12 and 0.
        _dropped_counts["ammo"] = player->gun_reserve;
        player->gun_reserve = 0;
        if (HUD* hud = HUD::get()) hud->set_ammo(player->gun_ammo, 0);
    }
}

// Returns a new node that the caller must take over, or null when there is no usable model. The
// wrapper stays unscaled at the origin, and the model's own turn, scale and offset are kept
// beneath it.
eng::Node3D* Finale::_load_drop_model(const std::string& id, float size) {
    const DropRow& row = drop_row(id);
    const std::string path = id == "gun" ? std::string(GUN_DROP_PATH) : std::string(row.model);
    if (path.empty() || !eng::files::exists(eng::res_path(path))) return nullptr;
    std::unique_ptr<eng::Node3D> inst = Build::_load_3d(path);
    if (!inst) return nullptr;
    auto wrapper = std::make_unique<eng::Node3D>("Body");
    eng::Node3D* model = wrapper->add_child(std::move(inst));
    if (row.tilt) model->set_rotation({glm::half_pi<float>(), 0.0f, 0.0f});
    const eng::Aabb b = _aabb_of(wrapper.get());
    const glm::vec3 s = b.size();
    const float largest = std::max({s.x, s.y, s.z});
    // A model without any measurable extent is refused, since the division below would blow its
    // scale up.
    if (largest < 0.0001f) return nullptr;
    const float k = size / largest;
    // The factor is applied on top of the scale the model came with: a model 3.2 long with a
    // wanted size of 0.8 is multiplied by 0.25.
    model->set_scale(model->scale() * k);
    const eng::Aabb placed = _aabb_of(wrapper.get());
    // After scaling, the model is centred on x and z and its lowest point is put at height zero.
    // _fling_dropped depends on this when it lands the node on the floor itself.
    model->set_position(model->position() + glm::vec3(-placed.center().x, -placed.min.y, -placed.center().z));
    _for_each_mesh(model, [](eng::MeshInstance3D* m) { m->cast_shadow = true; });
    return wrapper.release();
}

// Builds the two items that have no model. Any other id gives null and leaves the caller to use
// the plain box; a non-null result again belongs to the caller.
eng::Node3D* Finale::_make_drop_prop(const std::string& id, float size) {
    if (id != "torch" && id != "ammo") return nullptr;
    auto wrapper = new eng::Node3D("Body");
    auto* parts = wrapper->make_child<eng::Node3D>("Parts");
    if (id == "torch") {
        auto dark = Build::mat(eng::Color(0.12f, 0.12f, 0.14f, 1.0f));
        auto* tube = parts->make_child<eng::MeshInstance3D>("Tube", eng::PrimitiveMesh::cylinder(0.025f, 0.025f, 0.18f, dark));
        // A cylinder stands along y, so a quarter turn about x lays the tube along z. Head and
        // lens are turned the same way.
        tube->set_rotation({glm::half_pi<float>(), 0.0f, 0.0f});
        tube->set_position({0.0f, 0.03f, 0.0f});
        auto* head = parts->make_child<eng::MeshInstance3D>(
            "Head", eng::PrimitiveMesh::cylinder(0.034f, 0.034f, 0.05f, Build::mat(eng::Color(0.5f, 0.5f, 0.52f, 1.0f))));
        head->set_rotation({glm::half_pi<float>(), 0.0f, 0.0f});
        head->set_position({0.0f, 0.034f, 0.1f});
        auto* lens = parts->make_child<eng::MeshInstance3D>(
            "Lens",
            eng::PrimitiveMesh::cylinder(0.026f, 0.026f, 0.005f, Build::mat(eng::Color(1.0f, 0.97f, 0.85f, 1.0f), true, 1.5)));
        lens->set_rotation({glm::half_pi<float>(), 0.0f, 0.0f});
        // The head ends at z = 0.125, and the lens, 0.005 thick, is centred at 0.126, so its face
        // sticks out and is not hidden inside the head.
        lens->set_position({0.0f, 0.034f, 0.126f});
    } else {
        Build::box(parts, {0.14f, 0.07f, 0.1f}, {0.0f, 0.035f, 0.0f}, eng::Color(0.2f, 0.28f, 0.16f, 1.0f));
        // The box is 0.07 high and the lid, 0.012 thick, is centred at 0.076, so it sits exactly
        // on top. It is slightly wider too, which keeps the side faces from lying in one plane.
        Build::box(parts, {0.145f, 0.012f, 0.105f}, {0.0f, 0.076f, 0.0f}, eng::Color(0.34f, 0.42f, 0.26f, 1.0f));
        for (int i = 0; i < 3; ++i)
            Build::cyl(parts, 0.007f, 0.045f, {-0.03f + 0.03f * float(i), 0.1f, 0.0f}, eng::Color(0.85f, 0.66f, 0.3f, 1.0f));
    }
    const eng::Aabb b = _aabb_of(wrapper);
    const float largest = std::max({b.size().x, b.size().y, b.size().z});
    // The parts are scaled together so that the longest side fits the table. The ammo box is 0.145
    // wide and wanted at 0.2, which gives a factor of about 1.38.
    if (largest > 1e-5f && std::fabs(largest - size) > 0.001f) parts->set_scale(glm::vec3(size / largest));
    const eng::Aabb placed = _aabb_of(wrapper);
    // Scaling moves the lowest point, so the height is measured again and corrected. Unlike the
    // loaded models, the prop is not centred on x and z.
    parts->set_position(parts->position() + glm::vec3(0.0f, -placed.min.y, 0.0f));
    return wrapper;
}

void Finale::drop_item_to_ground(const std::string& id) {
    const DropRow& row = drop_row(id);
    // Only one dropped node is kept for each id: an earlier one is removed before the new one
    // takes its place.
    if (auto it = _dropped_nodes.find(id); it != _dropped_nodes.end()) {
        if (eng::Node3D* old = it->second.get()) old->queue_free();
        _dropped_nodes.erase(it);
    }
    if (!player) return;
    // The weapon or reserve is taken away first, so the item is not in hand and on the ground at
    // once.
    _drop_unequip(id);
    // A yaw of zero points along -z, and a quarter turn to the left points along -x.
    glm::vec3 ahead = glm::vec3(float(-std::sin(player->yaw)), 0.0f, float(-std::cos(player->yaw)));
    if (glm::length(ahead) < 1e-4f) ahead = {0.0f, 0.0f, -1.0f};
    const glm::vec3 pp = player->global_position();
    glm::vec3 place = pp + ahead * 0.9f;
    // Near a wall the point ahead of the player could lie outside the arena, so the starting place
    // is held within its bounds.
    place.x = std::clamp(place.x, -28.4f, 28.4f);
    place.z = std::clamp(place.z, -6.4f, 38.4f);
    // The floor's height is used rather than the player's, so an item dropped while jumping does
    // not hang in the air.
    place.y = _floor_y();
    auto* group = make_child<eng::Node3D>("Dropped_" + id);
    group->set_position(place);
    float size = drop_row(id).size;
    // Three bodies are tried in order: the model, the built prop, and a plain box in the row's
    // size and colour.
    eng::Node3D* body = _load_drop_model(id, size);
    if (!body) body = _make_drop_prop(id, size);
    if (body) {
        // The raw pointer from either builder is handed over here, and from then on the group owns
        // the body.
        group->add_child(std::unique_ptr<eng::Node3D>(body));
    } else {
        auto* plain = group->make_child<eng::Node3D>("Body");
        Build::box(plain, row.box, {0.0f, row.box.y * 0.5f, 0.0f}, row.color);
    }
    Build::light(group, {0.0f, 0.35f, 0.0f}, eng::Color(1.0f, 0.8f, 0.55f, 1.0f), 0.5f, 1.8f);
    auto* point = group->make_child<eng::Node3D>("DropPoint");
    point->set_position({0.0f, 0.2f, 0.0f});
    eng::Weak<eng::Node3D> weak(group);
    // The action runs long after this call has returned, so it needs its own copy of the id
    // instead of the reference.
    const std::string kept = id;
    register_interact(
        point, eng::format("地上的%s", row.name),
        [this, weak, kept] {
            if (eng::Node3D* g = weak.get()) _pick_dropped(g, kept);
        },
        {.dist = 2.4, .height = 0.0, .prio = 0.0, .pickup = true});
    _dropped_nodes[id] = weak;
    // The throw comes last, when body, light and interaction point all hang under the group and
    // fly along with it.
    _fling_dropped(group, place, ahead);
    _toast(eng::format("把%s丢在地上了。", row.name), hud_palette::PAPER_DIM);
}

// Throws the item in two joined steps: up to 0.5 high in 0.18 s, then down in 0.34 s. It comes to
// rest 0.85 beyond the starting place, so usually 1.75 ahead of the player.
void Finale::_fling_dropped(eng::Node3D* group, glm::vec3 place, glm::vec3 ahead) {
    group->set_position(place + glm::vec3(0.0f, 0.05f, 0.0f));
    const glm::vec3 top = place + ahead * 0.55f + glm::vec3(0.0f, 0.5f, 0.0f);
    // Every body rests on its node's origin, so the node lands on the floor
    // itself, and lies flat there: it tumbles only in the air.
    const glm::vec3 land = place + ahead * 0.85f;
    const float yaw = float(eng::randf_range(0.0, glm::two_pi<double>()));
    // The tumble already holds 0.6 of the final yaw, so the item keeps turning the same way as it
    // falls, while the two random tilts return to zero.
    const glm::vec3 tumble(float(eng::randf_range(-0.4, 0.4)), yaw * 0.6f, float(eng::randf_range(-0.4, 0.4)));
    const glm::vec3 flat(0.0f, yaw, 0.0f);
    eng::Weak<eng::Node3D> weak(group);
    const glm::vec3 start = group->position();
    // The item can be picked up while still in the air, so each step looks the node up through the
    // weak handle.
    auto move = [weak](glm::vec3 p) {
        if (eng::Node3D* g = weak.get()) g->set_position(p);
    };
    auto turn = [weak](glm::vec3 r) {
        if (eng::Node3D* g = weak.get()) g->set_rotation(r);
    };
    std::shared_ptr<eng::Tween> tw = group->create_tween();
    // Move and turn run side by side in each step. chain() makes the fall wait until the rise is
    // done, and parallel() pairs the second turn with the fall.
    tw->set_parallel(true);
    tw->tween_method<glm::vec3>(move, start, top, 0.18).set_ease(eng::Ease::OutQuad);
    tw->tween_method<glm::vec3>(turn, glm::vec3(0.0f), tumble, 0.18).set_ease(eng::Ease::OutQuad);
    tw->chain();
    tw->tween_method<glm::vec3>(move, top, land, 0.34).set_ease(eng::Ease::InQuad);
    tw->parallel();
    tw->tween_method<glm::vec3>(turn, tumble, flat, 0.34).set_ease(eng::Ease::OutQuad);
}

void Finale::_pick_dropped(eng::Node3D* group, const std::string& id) {
    group->queue_free();
    // The entry goes at once, although the node is freed later, so the next drop of this id finds
    // nothing to replace.
    _dropped_nodes.erase(id);
    GameState* gs = GameState::get();
    if (gs) gs->pick_item(id);
    if (player) {
        if (id == "gun") {
            // The gun is only made available again, not drawn: the player raises it with the gun
            // button. The knife below is likewise carried and not put in hand.
            player->gun_enabled = true;
        } else if (id == "knife") {
            if (gs) gs->carried_knife = true;
        } else if (id == "ammo") {
            const auto it = _dropped_counts.find("ammo");
            // Gives back the reserve stored by _drop_unequip, or zero if no count was kept, and
            // then forgets it so that the same rounds cannot be returned twice.
            player->gun_reserve = it == _dropped_counts.end() ? 0 : it->second;
            _dropped_counts.erase("ammo");
            if (HUD* hud = HUD::get()) hud->set_ammo(player->gun_ammo, player->gun_reserve);
        }
    }
    AudioDirector::sfx("pickup", -4.0, 1.1);
    _toast(eng::format("把%s捡回来了。", drop_row(id).name), hud_palette::PAPER);
    if (HUD* hud = HUD::get()) hud->refresh_items();
}

// --- ammunition -----------------------------------------------------------------------------------

void Finale::_build_ammo_crate() {
    const float y = _floor_y();
    auto* crate = make_child<eng::Node3D>("AmmoCrate");
    crate->set_position({0.0f, y, 18.0f});
    Build::box(crate, {1.25f, 0.55f, 0.85f}, {0.0f, 0.275f, 0.0f}, eng::Color(0.22f, 0.28f, 0.17f, 1.0f));
    Build::box(crate, {1.3f, 0.1f, 0.9f}, {0.0f, 0.6f, 0.0f}, eng::Color(0.3f, 0.36f, 0.22f, 1.0f));
    Build::box(crate, {1.27f, 0.06f, 0.87f}, {0.0f, 0.42f, 0.0f}, eng::Color(1.0f, 0.75f, 0.3f, 1.0f), true, 1.2);
    // The glowing band reaches out to z = 0.435, so the label at 0.44 stands just in front of it
    // and stays readable.
    Build::label3d(crate, "弹药 · 10 金币", {0.0f, 0.35f, 0.44f}, 24, eng::Color(1.0f, 0.85f, 0.45f, 1.0f));
    // The collider is 0.65 high, which covers the body and the lid, whose top lies at 0.6 + 0.05.
    Build::collider(crate, {1.25f, 0.65f, 0.85f}, {0.0f, 0.325f, 0.0f});
    Build::light(crate, {0.0f, 1.2f, 0.0f}, eng::Color(1.0f, 0.8f, 0.5f, 1.0f), 1.0f, 4.0f);
    auto* point = crate->make_child<eng::Node3D>("CratePoint");
    point->set_position({0.0f, 0.9f, 0.0f});
    register_interact(point, "大型弹药箱 · 10 金币", [this] { _buy_ammo(); },
                      {.dist = 2.6, .height = 0.0, .prio = 0.0, .pickup = true});
}

void Finale::_buy_ammo() {
    if (!player) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    // The price is checked before anything changes, so a refused buyer keeps both coins and weapon
    // as they were.
    if (gs->coins < AMMO_CRATE_PRICE) {
        _toast("金币不足：大型弹药箱需要 10 金币。", hud_palette::BLOOD);
        return;
    }
    // The rounds go to the rifle even while the knife is in hand: the knife
    // takes none, and the coins would be spent for nothing.
    const bool knife_in_hand = player->is_melee() && player->gun_weapon.get_text("id") == "knife";
    // The counts describe the weapon in hand, so the rifle has to be equipped before its reserve
    // can be compared or filled.
    if (knife_in_hand) player->equip_weapon(_rifle_to_take());
    // A full reserve takes nothing: the crate keeps the coins.
    if (player->gun_reserve >= player->gun_reserve_max) {
        // A refusal must not change what the player holds, so the knife goes back in hand here as
        // it does after a purchase.
        if (knife_in_hand) player->equip_weapon("knife");
        AudioDirector::sfx("wrong", -10.0);
        _toast(AMMO_FULL_TEXT, hud_palette::PAPER_DIM);
        return;
    }
    // Both refusals lie behind us, so only now are the coins taken and the new balance saved.
    gs->coins -= AMMO_CRATE_PRICE;
    gs->save_profile();
    const int before = player->gun_reserve;
    // The crate offers two magazines but at least 30 rounds: a magazine of 12 would give 24 and is
    // raised to 30, while one of 30 gives 60.
    player->add_ammo(std::max(2 * player->gun_mag, 30));
    // The rifle's counts are copied before the knife returns to hand, because after that the
    // player's fields no longer describe the rifle.
    const int ammo = player->gun_ammo, reserve = player->gun_reserve;
    // The toast tells what went in: a reserve near full takes less.
    const int add = reserve - before;
    if (knife_in_hand) player->equip_weapon("knife");
    // With the knife back in hand the counter shows zeros, as it does when the knife is picked up.
    if (HUD* hud = HUD::get()) hud->set_ammo(knife_in_hand ? 0 : ammo, knife_in_hand ? 0 : reserve);
    AudioDirector::sfx("reload", -6.0, 1.15);
    _toast(eng::format("弹药 +%d 发 · 金币 -10（余 %d）", add, gs->coins), hud_palette::GOLD);
}

// Refills the small boxes during the boss fight only. Outside it the timer does not run either.
void Finale::_update_ammo(double dt) {
    if (!_boss_fight) return;
    _ammo_refresh -= dt;
    if (_ammo_refresh > 0.0) return;
    _ammo_refresh = AMMO_REFILL;
    // Entries whose box has gone are removed first; otherwise their spots would look taken and
    // count against AMMO_BOXES_OUT.
    std::erase_if(_ammo_nodes, [](const auto& kv) { return !kv.second.get(); });
    int out = int(_ammo_nodes.size());
    for (int i = 0; i < int(std::size(AMMO_SPOTS)) && out < AMMO_BOXES_OUT; ++i) {
        // The map is keyed by the spot's index, so a box nobody has taken is left alone and its
        // spot is not filled twice.
        if (_ammo_nodes.count(i)) continue;
        const glm::vec2 s = AMMO_SPOTS[i];
        auto* box = make_child<eng::Node3D>("AmmoBox");
        // The table's positions are held inside the arena's edges, so a spot written too far out
        // still gives a box within reach.
        box->set_position({std::clamp(s.x, -27.5f, 27.5f), _floor_y(), std::clamp(s.y, -5.5f, 37.5f)});
        Build::box(box, {0.34f, 0.2f, 0.24f}, {0.0f, 0.1f, 0.0f}, eng::Color(0.25f, 0.3f, 0.18f, 1.0f));
        // The strip is centred at 0.205 and 0.02 thick, so it stands 0.015 above the box's top at
        // 0.2 and is sunk a little into it.
        Build::box(box, {0.3f, 0.02f, 0.06f}, {0.0f, 0.205f, 0.0f}, eng::Color(1.0f, 0.78f, 0.3f, 1.0f), true, 1.4);
        Build::light(box, {0.0f, 0.5f, 0.0f}, eng::Color(1.0f, 0.8f, 0.45f, 1.0f), 0.6f, 2.2f);
        auto* point = box->make_child<eng::Node3D>("AmmoPoint");
        point->set_position({0.0f, 0.25f, 0.0f});
        // The action remembers the spot's index rather than the node, and _pick_ammo finds the box
        // through the map.
        register_interact(point, "子弹盒", [this, i] { _pick_ammo(i); },
                          {.dist = 2.2, .height = 0.0, .prio = 0.0, .pickup = true});
        _ammo_nodes[i] = eng::Weak<eng::Node3D>(box);
        ++out;
    }
}

void Finale::_pick_ammo(int spot) {
    if (!player) return;
    // One magazine's worth is given to whatever weapon is in hand; unlike the crate, this does not
    // switch to the rifle first.
    player->add_ammo(player->gun_mag);
    if (HUD* hud = HUD::get()) hud->set_ammo(player->gun_ammo, player->gun_reserve);
    AudioDirector::sfx("reload", -6.0, 1.15);
    _toast("捡到一盒子弹。弹匣满了。", hud_palette::GOLD);
    // Removing the entry frees the spot, but a new box appears only when the refill timer next
    // runs out. The node is freed before the erase, which makes the iterator invalid.
    if (auto it = _ammo_nodes.find(spot); it != _ammo_nodes.end()) {
        if (eng::Node3D* b = it->second.get()) b->queue_free();
        _ammo_nodes.erase(it);
    }
}
