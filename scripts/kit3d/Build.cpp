/*
 * Makes the pieces that 3D levels are put together from: boxes, cylinders, lights, signs, loaded
 * props, rain and whole figures. Builders that go through attach return a plain pointer to a node
 * owned by the parent, or null when there is no parent. Coloured pieces take their material from a
 * process-wide cache, so editing such a material in place changes the other pieces that share it.
 * Props depend on a replaceable loader, which has to be set before models can appear. person is
 * composed from the simpler builders, with its pieces hung under one root.
 */
#include "scripts/kit3d/Build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Rng.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/model/ModelCache.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scripts/ui/UIStyle.h"

namespace {

// Class-level state: filled on first use, kept for the whole process, across scenes.
std::unordered_map<std::string, Build::MaterialPtr>& material_cache() {
    // Being local to the function, the map exists from the first call on, whatever the order in
    // which other statics are set up.
    static std::unordered_map<std::string, Build::MaterialPtr> cache;
    return cache;
}

Build::ModelLoader& model_loader() {
    // Empty until set_model_loader is called, directly or through use_model_files; load_model
    // gives null as long as it is.
    static Build::ModelLoader loader;
    return loader;
}

float rad(double degrees) { return static_cast<float>(degrees * glm::pi<double>() / 180.0); }

// Lands in 0 to 1 for negative input too, since floor rounds down: -0.25 gives -0.25 - (-1) =
// 0.75.
double frac(double t) { return t - std::floor(t); }

// Adds the node under the parent (when there is one) and places it.
template <class T>
T* attach(eng::Node* parent, std::unique_ptr<T> node, glm::vec3 pos, double rot_y_deg = 0.0) {
    node->set_position(pos);
    if (rot_y_deg != 0.0) node->set_yaw(rad(rot_y_deg));
    if (!parent) {
        // A builder without a parent has nowhere to put its node; nothing to own it.
        return nullptr;
    }
    // Ownership passes to the parent; the returned pointer is valid as long as the parent keeps
    // the node.
    return parent->add_child(std::move(node));
}

eng::MeshInstance3D* mesh_node(eng::Node* parent, std::shared_ptr<eng::Mesh> mesh, glm::vec3 pos,
                               double rot_y_deg = 0.0, const char* name = "Mesh") {
    return attach(parent, std::make_unique<eng::MeshInstance3D>(name, std::move(mesh)), pos, rot_y_deg);
}

std::shared_ptr<eng::Texture> painted(eng::Image image) {
    return std::make_shared<eng::Texture>(std::move(image), eng::Texture::Filter::Linear, true);
}

// The shortest rotation taking +y to the unit direction d; straight down is a
// half turn about x.
glm::quat up_to(glm::vec3 d) {
    const glm::vec3 up(0, 1, 0);
    const float c = glm::dot(up, d);
    // Close to straight up or down the cross product below has almost no length and could not be
    // normalised, so both cases are answered beforehand. An ordinary case: d = (1, 0, 0) gives the
    // axis (0, 0, -1) and acos(0), a quarter turn.
    if (c > 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
    if (c < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    const glm::vec3 axis = glm::normalize(glm::cross(up, d));
    return glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)), axis);
}

// Visits the given node itself and then its children, depth first. measure and any_skinned differ
// in that they begin with the children.
void for_each_mesh(eng::Node* node, const std::function<void(eng::MeshInstance3D&)>& fn) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(node)) fn(*mi);
    for (const eng::NodePtr& c : node->children()) for_each_mesh(c.get(), fn);
}

// Walks the model below its root, carrying the transforms of the nodes in
// between (plain nodes are looked through, as Node3D does).
void measure(const eng::Node* node, const glm::mat4& acc, bool corners, float& lo, float& hi) {
    // The root's own transform is left out, so the heights are in the root's space and a caller
    // may then set scale and position on the root. lo and hi are widened, never reset, so the
    // caller has to seed them with an inverted range.
    for (const eng::NodePtr& c : node->children()) {
        glm::mat4 m = acc;
        if (const auto* n3 = dynamic_cast<const eng::Node3D*>(c.get())) m = acc * n3->transform();
        if (const auto* mi = dynamic_cast<const eng::MeshInstance3D*>(c.get()); mi && mi->mesh) {
            // Reading the vertices gives the true height. The corners of the bounds are cheaper
            // but can overstate it once a node in between is rotated.
            if (!corners) {
                for (int s = 0; s < mi->mesh->surface_count(); ++s)
                    for (const glm::vec3& p : mi->mesh->surface_positions(s)) {
                        const float y = (m * glm::vec4(p, 1.0f)).y;
                        lo = std::min(lo, y);
                        hi = std::max(hi, y);
                    }
            } else {
                const eng::Aabb b = mi->mesh->bounds();
                if (!b.empty())
                    for (int i = 0; i < 8; ++i) {
                        // The three bits of i choose min or max per axis: i = 5 is binary 101 and
                        // takes max x, min y, max z.
                        const glm::vec3 p((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                          (i & 4) ? b.max.z : b.min.z);
                        const float y = (m * glm::vec4(p, 1.0f)).y;
                        lo = std::min(lo, y);
                        hi = std::max(hi, y);
                    }
            }
        }
        measure(c.get(), m, corners, lo, hi);
    }
}

// A mesh bound to a skeleton: the importer marks it with the metadata `skinned`.
bool any_skinned(const eng::Node* node) {
    for (const eng::NodePtr& c : node->children()) {
        // The mark is looked for on mesh nodes alone; a plain node is skipped but its children are
        // still searched.
        if (dynamic_cast<const eng::MeshInstance3D*>(c.get()) && c->get_meta("skinned").truthy()) return true;
        if (any_skinned(c.get())) return true;
    }
    return false;
}

}  // namespace

// --- materials and textures ------------------------------------------------------------

std::string Build::mat_key(eng::Color color, bool unshaded, double emission) {
    char buf[64];
    // Emission counts to two decimals: 0.501 and 0.504 both become 0.50 and share the material
    // that was made first.
    std::snprintf(buf, sizeof buf, "%s_%s_%.2f", color.to_hex().c_str(), unshaded ? "true" : "false", emission);
    return buf;
}

std::string Build::grime_key(eng::Color color, double tex_scale) {
    char buf[64];
    // The prefix keeps these keys apart from those of mat, since both kinds live in the same
    // cache.
    std::snprintf(buf, sizeof buf, "grime_%s_%.2f", color.to_hex().c_str(), tex_scale);
    return buf;
}

int Build::material_cache_size() { return static_cast<int>(material_cache().size()); }

// Returns the cached material when the key is known, so callers get a shared object and not a
// copy. A piece that needs its own look should bring its own material, as wood does.
Build::MaterialPtr Build::mat(eng::Color color, bool unshaded, double emission) {
    auto& cache = material_cache();
    const std::string key = mat_key(color, unshaded, emission);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = std::make_shared<eng::Material>();
    m->albedo = color;
    m->roughness = 0.9f;
    m->metallic = 0.0f;
    // Blending is switched on for colours with an alpha below 0.999; a fully opaque colour stays
    // out of it.
    m->alpha_blend = color.a < 0.999f;
    m->unshaded = unshaded;
    // Zero or negative emission leaves the glow off. Otherwise the glow takes the piece's own
    // colour and emission becomes its strength.
    if (emission > 0.0) {
        m->emission_enabled = true;
        m->emission = color;
        m->emission_energy = static_cast<float>(emission);
    }
    cache.emplace(key, m);
    return m;
}

Build::MaterialPtr Build::grime_mat(eng::Color color, double tex_scale) {
    auto& cache = material_cache();
    const std::string key = grime_key(color, tex_scale);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = std::make_shared<eng::Material>();
    m->albedo = color;
    m->albedo_texture = grime_texture();
    m->uv_scale = glm::vec3(static_cast<float>(tex_scale), static_cast<float>(tex_scale), 1.0f);
    m->roughness = 0.95f;
    cache.emplace(key, m);
    return m;
}

double Build::_noise2(double x, double y) {
    const double v = frac(std::sin(12.9898 * x + 78.233 * y) * 43758.5453);
    const double w = frac(std::sin(39.346 * x + 11.135 * y) * 24634.6345);
    return 0.65 * v + 0.35 * w;
}

eng::Image Build::_make_grime() {
    eng::Image img(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            // The noise maps to a brightness of 0.72 to 1.00: dark enough to look stained without
            // hiding the albedo colour. Blue is taken 2 % lower, which warms the grey slightly.
            const float n = static_cast<float>(0.72 + 0.28 * _noise2(x, y));
            img.set_pixel(x, y, eng::Color(n, n, 0.98f * n, 1.0f));
        }
    return img;
}

eng::Image Build::_make_wood() {
    eng::Image img(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            // The phase runs mostly with y, so the bands lie along x, and the inner sine shifts
            // them by up to 2.4 radians to make them wavy. The result ranges from 0.44 to 1.0.
            const double grain = 0.72 + 0.28 * std::sin(0.55 * y + 2.4 * std::sin(0.21 * x));
            // Darkens roughly one pixel in 97, for example (1, 30), where 7 + 90 = 97.
            const double knot = ((7 * x + 3 * y) % 97 == 0) ? 0.62 : 1.0;
            // Grain at 1.0 plus noise can reach almost 1.12, so the sum is clamped before it is
            // turned into a colour.
            const float v = static_cast<float>(std::clamp(grain * knot + 0.12 * _noise2(x, y), 0.0, 1.0));
            img.set_pixel(x, y, eng::Color(0.42f * v + 0.06f, 0.29f * v + 0.04f, 0.17f * v + 0.03f, 1.0f));
        }
    return img;
}

std::shared_ptr<eng::Texture> Build::grime_texture() {
    // Painted at the first call and shared by all later ones; the loop over the pixels runs once
    // per process.
    static const std::shared_ptr<eng::Texture> tex = painted(_make_grime());
    return tex;
}

std::shared_ptr<eng::Texture> Build::wood_texture() {
    static const std::shared_ptr<eng::Texture> tex = painted(_make_wood());
    return tex;
}

// --- primitives ---------------------------------------------------------------------------

eng::MeshInstance3D* Build::wood(eng::Node* parent, glm::vec3 size, glm::vec3 pos, eng::Color tint, double rot_y) {
    // Every wood box gets its own material: callers tint and brighten it freely.
    auto m = std::make_shared<eng::Material>();
    m->albedo_texture = wood_texture();
    m->albedo = tint;
    m->roughness = 0.82f;
    m->uv_scale = glm::vec3(0.6f);
    return mesh_node(parent, eng::PrimitiveMesh::box(size, m), pos, rot_y, "Wood");
}

eng::MeshInstance3D* Build::box(eng::Node* parent, glm::vec3 size, glm::vec3 pos, eng::Color color, bool unshaded,
                                double emission, double rot_y) {
    return mesh_node(parent, eng::PrimitiveMesh::box(size, mat(color, unshaded, emission)), pos, rot_y, "Box");
}

// The material is used as given, outside the cache, so passing the same pointer to several boxes
// makes them change together.
eng::MeshInstance3D* Build::box_mesh(eng::Node* parent, glm::vec3 size, glm::vec3 pos, MaterialPtr material) {
    return mesh_node(parent, eng::PrimitiveMesh::box(size, std::move(material)), pos, 0.0, "Box");
}

eng::MeshInstance3D* Build::cyl(eng::Node* parent, float radius, float height, glm::vec3 pos, eng::Color color,
                                int sides, double emission) {
    auto mesh = eng::PrimitiveMesh::cylinder(radius, radius, height, mat(color, false, emission), sides, 1);
    return mesh_node(parent, std::move(mesh), pos, 0.0, "Cylinder");
}

eng::MeshInstance3D* Build::sphere(eng::Node* parent, float radius, glm::vec3 pos, eng::Color color,
                                   double emission) {
    auto mesh = eng::PrimitiveMesh::sphere(radius, 2.0f * radius, mat(color, false, emission), 12, 6);
    return mesh_node(parent, std::move(mesh), pos, 0.0, "Sphere");
}

// Lays a tapering cylinder between two points. The mesh is one unit high and centred, so it is
// placed at the midpoint and then stretched to the distance: from y = 0.86 to y = 0.48 it sits at
// 0.67 with a length of 0.38. The radius given applies at a; the end at b has 0.86 of it.
eng::MeshInstance3D* Build::_seg(eng::Node* parent, glm::vec3 a, glm::vec3 b, float radius, eng::Color color,
                                 int sides) {
    auto mesh = eng::PrimitiveMesh::cylinder(0.86f * radius, radius, 1.0f, mat(color), sides, 1);
    eng::MeshInstance3D* mi = mesh_node(parent, std::move(mesh), (a + b) * 0.5f, 0.0, "Segment");
    if (!mi) return nullptr;
    const glm::vec3 d = b - a;
    const float len2 = glm::dot(d, d);
    // Points closer than 0.0001 to each other give no usable direction, so the division by len is
    // left out for them.
    if (len2 > 1e-8f) {
        const float len = std::sqrt(len2);
        const glm::mat3 rot = glm::mat3_cast(up_to(d / len));
        // Stretched along its own axis first, then turned: the thick end lands on a.
        mi->set_basis(rot * glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, len, 0), glm::vec3(0, 0, 1)));
    }
    return mi;
}

eng::MeshInstance3D* Build::_ell(eng::Node* parent, float radius, glm::vec3 pos, eng::Color color, glm::vec3 scale,
                                 double emission) {
    // An ellipsoid is a sphere with a node scale: radius 0.17 with a z scale of 0.78 is about
    // 0.133 deep from its centre.
    eng::MeshInstance3D* mi = sphere(parent, radius, pos, color, emission);
    if (mi) mi->set_scale(scale);
    return mi;
}

// --- bodies, lights, text ---------------------------------------------------------------------

eng::StaticBody3D* Build::collider(eng::Node* parent, glm::vec3 size, glm::vec3 pos, double rot_y) {
    // Makes a body and a shape but no mesh, so nothing is drawn; a visible wall needs a box of the
    // same size and place beside it.
    auto body = std::make_unique<eng::StaticBody3D>("Collider");
    body->set_layer(eng::collision_layer::LEVEL);
    body->set_mask(0);
    body->set_shape(eng::CollisionShape::box(size));
    return attach(parent, std::move(body), pos, rot_y);
}

eng::OmniLight3D* Build::light(eng::Node* parent, glm::vec3 pos, eng::Color color, float energy, float range_m,
                               bool shadows) {
    auto l = std::make_unique<eng::OmniLight3D>("Light");
    l->color = color;
    l->energy = energy;
    l->range = range_m;
    l->attenuation = 1.2f;
    l->shadow_enabled = shadows;
    return attach(parent, std::move(l), pos);
}

eng::DirectionalLight3D* Build::night_light(eng::Node* parent, double pitch_deg, double yaw_deg, eng::Color color,
                                            float energy) {
    auto l = std::make_unique<eng::DirectionalLight3D>("NightLight");
    l->color = color;
    l->energy = energy;
    l->shadow_enabled = false;
    // A directional light shines along its −z: pitched down, then turned.
    l->set_rotation(glm::vec3(float(glm::radians(-pitch_deg)), float(glm::radians(yaw_deg)), 0.0f));
    // The pointer is taken before the move, because l is empty afterwards.
    eng::DirectionalLight3D* out = l.get();
    parent->add_child(std::move(l));
    return out;
}

eng::Label3D* Build::label3d(eng::Node* parent, const std::string& text, glm::vec3 pos, int font_size,
                            eng::Color color, double rot_y, bool billboard, bool no_depth) {
    // Signs in the world are reading text: the smooth face at every size.
    auto l = std::make_unique<eng::Label3D>("Label", text);
    l->font = UIStyle::font();
    l->font_size = font_size;
    l->pixel_size = LABEL_PIXEL_SIZE;
    l->modulate = color;
    l->outline_size = LABEL_OUTLINE;
    l->outline_modulate = LABEL_OUTLINE_COLOR;
    l->double_sided = true;
    l->shaded = false;
    l->billboard = billboard;
    l->no_depth_test = no_depth;
    return attach(parent, std::move(l), pos, rot_y);
}

// --- props -------------------------------------------------------------------------------------

void Build::set_model_loader(ModelLoader loader) { model_loader() = std::move(loader); }

// Null comes back for an empty path or when no loader is set, and a loader may return null itself,
// so callers test the result.
eng::NodePtr Build::load_model(const std::string& path) {
    const ModelLoader& fn = model_loader();
    return fn && !path.empty() ? fn(path) : nullptr;
}

void Build::use_model_files() {
    set_model_loader([](const std::string& path) -> eng::NodePtr {
        // A path that begins with a slash is used as it stands, others are resolved by res_path.
        // Calling front() needs a non-empty string, which load_model checks before it calls the
        // loader.
        return eng::ModelCache::get().instance(path.front() == '/' ? path : eng::res_path(path));
    });
}

bool Build::_vertical_extent(const eng::Node* model, float& lo, float& hi) {
    // The first pass measures vertices; the second falls back to the corners of the bounds when
    // that finds no points or a height below 0.001. Both limits are reset per pass so that a
    // failed first try leaves nothing behind. The minimum height also protects the division in
    // prop.
    for (bool corners : {false, true}) {
        lo = std::numeric_limits<float>::max();
        hi = -std::numeric_limits<float>::max();
        measure(model, glm::mat4(1.0f), corners, lo, hi);
        if (hi >= lo && hi - lo >= 0.001f) return true;
    }
    return false;
}

bool Build::_box_extent(const eng::Node* model, float& lo, float& hi, const glm::mat4& start) {
    lo = std::numeric_limits<float>::max();
    hi = -std::numeric_limits<float>::max();
    measure(model, start, true, lo, hi);
    // With no mesh found the range stays inverted and the answer is false. Unlike
    // _vertical_extent, a perfectly flat model counts as measured.
    return hi >= lo;
}

std::unique_ptr<eng::Node3D> Build::_load_3d(const std::string& path) {
    eng::NodePtr n = load_model(path);
    // The type is checked before release, so a root that is not a Node3D is still owned by n and
    // freed on return.
    if (!n || !dynamic_cast<eng::Node3D*>(n.get())) return nullptr;
    return std::unique_ptr<eng::Node3D>(static_cast<eng::Node3D*>(n.release()));
}

// Loads a model, scales it to the wanted height and stands it on the holder's origin. The holder
// carries place and yaw, the model below it carries scale and lift, so callers can move the holder
// without disturbing the fit.
eng::Node3D* Build::prop(eng::Node* parent, const std::string& path, glm::vec3 pos, float height, double rot_y) {
    eng::Node3D* holder = attach(parent, std::make_unique<eng::Node3D>("Prop"), pos, rot_y);
    if (!holder) return nullptr;
    std::unique_ptr<eng::Node3D> model = _load_3d(path);
    // A model that cannot be loaded still yields a placed, empty holder, so a null result means
    // that there was no parent.
    if (!model) return holder;
    eng::Node3D* body = holder->add_child(std::move(model));
    tame_emission(body, false);
    float lo = 0.0f, hi = 0.0f;
    if (_vertical_extent(body, lo, hi)) {
        // A model from -0.5 to 1.5 with height 1.0 gets s = 1.0 / 2.0 = 0.5 and is lifted by 0.25,
        // which puts its lowest point at 0.
        const float s = height / (hi - lo);
        body->set_scale(glm::vec3(s));
        glm::vec3 p = body->position();
        // A skinned model's origin is where its skeleton stands; lifting it would float the figure.
        p.y = any_skinned(body) ? 0.0f : -lo * s;
        body->set_position(p);
    }
    // prop_body finds the model by this name, so renaming the model afterwards breaks the lookup.
    holder->set_meta("body", body->name());
    return holder;
}

// Gives null for a prop whose model did not load. place_prop records no name, so its holders give
// null here too.
eng::Node3D* Build::prop_body(const eng::Node3D* holder) {
    if (!holder || !holder->has_meta("body")) return nullptr;
    return dynamic_cast<eng::Node3D*>(holder->find_child(holder->get_meta("body").as_text(), false));
}

eng::Node3D* Build::pepsi(eng::Node* parent, glm::vec3 pos, double rot_y) {
    return prop(parent, PEPSI_PATH, pos, PEPSI_HEIGHT, rot_y);
}

eng::Node3D* Build::laptop(eng::Node* parent, glm::vec3 pos, double rot_y) {
    return prop(parent, LAPTOP_PATH, pos, LAPTOP_HEIGHT, rot_y);
}

// Takes scale and rotation from the caller as they are: unlike prop it neither measures the model
// nor lifts it nor caps its glow.
eng::Node3D* Build::place_prop(eng::Node* parent, const std::string& path, glm::vec3 pos, glm::vec3 scale,
                               glm::vec3 rot_deg, double yaw) {
    eng::Node3D* holder = attach(parent, std::make_unique<eng::Node3D>("Prop"), pos, yaw);
    if (!holder) return nullptr;
    std::unique_ptr<eng::Node3D> model = _load_3d(path);
    if (!model) return holder;
    model->set_rotation_degrees(rot_deg);  // Y · X · Z: roll first, then pitch, then yaw
    model->set_scale(scale);
    holder->add_child(std::move(model));
    return holder;
}

eng::Node3D* Build::roomcard(eng::Node* parent, glm::vec3 pos, glm::vec3 rot_deg, double yaw) {
    return place_prop(parent, ROOMCARD_PATH, pos, glm::vec3(ROOMCARD_SCALE), rot_deg, yaw);
}

// Lays count cards at random places around center, at most spread away on x and z. The loaded
// model serves as a pattern: its meshes are shared by new nodes, and the model itself never enters
// the tree.
std::vector<eng::Node3D*> Build::scatter_cards(eng::Node* parent, glm::vec3 center, glm::vec2 spread, int seed_v,
                                               int count) {
    std::vector<eng::Node3D*> out;
    if (!parent) return out;
    eng::NodePtr inst = load_model(CARDS_PATH);
    if (!inst) return out;
    // These pointers lead into inst, which therefore has to live until the loop is done.
    std::vector<eng::MeshInstance3D*> meshes;
    for_each_mesh(inst.get(), [&](eng::MeshInstance3D& mi) {
        if (mi.mesh) meshes.push_back(&mi);
    });
    if (meshes.empty()) return out;  // the instance is freed on return

    // The same seed gives the same layout. Going through int64_t spells out how a negative seed is
    // widened: -1 becomes the largest 64-bit value.
    eng::Rng rng(static_cast<uint64_t>(static_cast<int64_t>(seed_v)));
    const float pi = glm::pi<float>();
    for (int i = 0; i < count; ++i) {
        // With more cards than meshes the choice starts over: with 3 meshes, card 4 uses mesh 1.
        const eng::MeshInstance3D& src = *meshes[static_cast<size_t>(i) % meshes.size()];
        auto card = std::make_unique<eng::MeshInstance3D>(src.name(), src.mesh);
        card->material_override = src.material_override;
        for (int s = 0; s < src.mesh->surface_count(); ++s)
            if (auto m = src.surface_override_material(s)) card->set_surface_override_material(s, m);

        // The order of the three draws, x, z and yaw, is part of the layout; swapping them or
        // adding one between would move the cards for every seed.
        const float x = static_cast<float>(rng.randf_range(-spread.x, spread.x));
        const float z = static_cast<float>(rng.randf_range(-spread.y, spread.y));
        const float yaw = static_cast<float>(rng.randf_range(-pi, pi));
        auto holder = std::make_unique<eng::Node3D>("Card");
        // A unit card becomes 72 × 104 × 4 mm, laid flat, then turned.
        const glm::mat3 turn = glm::mat3_cast(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
        const glm::mat3 flat = glm::mat3_cast(glm::angleAxis(-pi * 0.5f, glm::vec3(1, 0, 0)));
        const glm::mat3 size(glm::vec3(0.072f, 0, 0), glm::vec3(0, 0.104f, 0), glm::vec3(0, 0, 0.004f));
        // The product applies from right to left: size first, then the tip onto the back, then the
        // yaw. The tip turns the card's z axis upward, so the 4 mm thickness ends up vertical.
        holder->set_basis(turn * flat * size);
        holder->set_position(center + glm::vec3(x, 0.0f, z));
        holder->add_child(std::move(card));
        out.push_back(parent->add_child(std::move(holder)));
    }
    return out;
}

// Reaches overrides as well as the mesh's own materials. A material shared by several meshes is
// passed to fn repeatedly, so fn must tolerate being applied twice.
void Build::_for_each_material(eng::Node* node, const std::function<void(eng::Material&)>& fn) {
    if (!node) return;
    auto visit = [&](const std::shared_ptr<eng::Material>& m) {
        if (m) fn(*m);
    };
    for_each_mesh(node, [&](eng::MeshInstance3D& mi) {
        visit(mi.material_override);
        if (!mi.mesh) return;
        for (int s = 0; s < mi.mesh->surface_count(); ++s) {
            visit(mi.mesh->surface_material(s));
            visit(mi.surface_override_material(s));
        }
    });
}

void Build::tame_emission(eng::Node* node, bool disable) {
    // Both branches give the same result when repeated, so shared materials do no harm. The change
    // is made in the material itself and shows wherever else it is used.
    _for_each_material(node, [disable](eng::Material& m) {
        if (!m.emission_enabled) return;
        if (disable)
            m.emission_enabled = false;
        else
            m.emission_energy = std::min(m.emission_energy, PROP_EMISSION_CAP);
    });
}

// --- weather ------------------------------------------------------------------------------------

eng::CPUParticles3D* Build::rain(eng::Node* parent, glm::vec3 area, glm::vec3 pos, int amount) {
    auto p = std::make_unique<eng::CPUParticles3D>("Rain");
    eng::ParticleEmitter& e = p->emitter;
    // The count is the middle graphics level's; the quality service scales it per level.
    p->set_amount(std::max(1, amount));
    e.emitting = true;
    e.lifetime = 0.7f;
    // area is the full size while the emitter wants half extents: 20 by 8 by 20 becomes 10, 4, 10
    // around pos.
    e.emission_box_extents = area * 0.5f;
    e.direction = glm::vec3(0.25f, -1.0f, 0.0f);
    e.spread = 6.0f;
    // In its 0.7 s of life a drop covers about 6.3 to 9.1 units by speed alone, plus about 1.5
    // from gravity. An emitter much higher than that lets its rain end in mid-air.
    e.velocity_min = 9.0f;
    e.velocity_max = 13.0f;
    e.gravity = glm::vec3(0.0f, -6.0f, 0.0f);
    e.scale_min = 0.6f;
    e.scale_max = 1.0f;
    p->mesh = eng::PrimitiveMesh::box(glm::vec3(0.012f, 0.4f, 0.012f), mat(RAIN_COLOR, true));
    return attach(parent, std::move(p), pos);
}

// --- figures ----------------------------------------------------------------------------------------

eng::Node3D* Build::person(eng::Node* parent, glm::vec3 pos, eng::Color body_color, eng::Color head_color,
                           Degrees facing, bool glasses, bool seated, const PersonOptions& opts) {
    // The pieces below need an existing root, so without a parent nothing is built at all.
    if (!parent) return nullptr;
    auto root_ptr = std::make_unique<eng::Node3D>("Person");
    root_ptr->set_position(pos);
    root_ptr->set_meta(FIGURE_META, true);
    root_ptr->set_yaw(static_cast<float>(facing.radians()));
    eng::Node3D* root = parent->add_child(std::move(root_ptr));

    using glm::vec3;
    const eng::Color skin = head_color;
    const eng::Color hair = opts.hair_for(head_color);
    // The heights above the legs are counted from the hips, so sitting lowers the whole upper body
    // by 0.30. Standing gives shoulders 1.34, neck 1.44 and head 1.61; seated gives 1.04, 1.14 and
    // 1.31.
    const float hy = seated ? 0.56f : 0.86f;  // hips
    const float S = hy + 0.48f;                // shoulders
    const float N = hy + 0.58f;                // neck
    const float H = hy + 0.75f;                // head centre

    // Pieces are named for tools and tests; the figure's left is +x (s = +1).
    auto named = [](eng::Node* n, const std::string& name, float s = 0.0f) {
        // n is used unchecked because the pieces hang under root, which exists here, and the
        // builders return null just for a missing parent.
        n->set_name(s < 0.0f ? name + "R" : s > 0.0f ? name + "L" : name);
    };

    // Legs; the extra +0.01 on x is the same on both sides.
    for (float s : {-1.0f, 1.0f}) {
        const float hx = 0.09f * s;
        if (!seated) {
            // Thigh and shin share the knee point at height 0.48; moving one without the other
            // opens a gap. The thick end of each lies at its first point, so the leg narrows
            // downward.
            named(_seg(root, vec3(hx, hy, 0), vec3(hx + 0.01f, 0.48f, 0.02f), 0.078f, opts.pants, 6), "Thigh", s);
            named(_seg(root, vec3(hx + 0.01f, 0.48f, 0.02f), vec3(hx + 0.01f, 0.1f, 0), 0.06f, opts.pants, 6), "Shin", s);
            named(box(root, vec3(0.115f, 0.075f, 0.25f), vec3(hx + 0.01f, 0.04f, 0.05f), opts.shoes), "Shoe", s);
        } else {
            // The seated thigh runs forward along +z, the side the figure faces, and the shin
            // drops from its end at z = 0.31 to the shoe.
            named(_seg(root, vec3(hx, hy - 0.02f, 0.02f), vec3(hx + 0.01f, hy - 0.04f, 0.31f), 0.072f, opts.pants, 6),
                  "Thigh", s);
            named(_seg(root, vec3(hx + 0.01f, hy - 0.04f, 0.31f), vec3(hx + 0.01f, 0.1f, 0.33f), 0.058f, opts.pants, 6),
                  "Shin", s);
            named(box(root, vec3(0.115f, 0.075f, 0.25f), vec3(hx + 0.01f, 0.045f, 0.42f), opts.shoes), "Shoe", s);
        }
    }

    // Trunk and shirt.
    named(cyl(root, 0.15f, 0.16f, vec3(0, hy + 0.06f, 0), opts.pants, 8), "Hips");
    named(_ell(root, 0.17f, vec3(0, hy + 0.26f, 0), body_color, vec3(1.12f, 1.0f, 0.78f)), "Torso");
    named(box(root, vec3(0.37f, 0.17f, 0.23f), vec3(0, S - 0.02f, 0), body_color), "ShoulderBlock");
    // The torso's front lies at 0.17 * 0.78 = 0.133. This strip spans z from 0.131 to 0.145, so
    // its back is sunk in the body and its front shows.
    named(box(root, vec3(0.024f, 0.42f, 0.014f), vec3(0, hy + 0.26f, 0.138f), opts.shirt.lightened(0.05f)), "Placket");
    for (float s : {-1.0f, 1.0f})
        named(_seg(root, vec3(0.075f * s, N - 0.03f, 0.075f), vec3(0, hy + 0.4f, 0.135f), 0.028f, opts.shirt, 4),
              "Collar", s);
    named(_seg(root, vec3(0, hy + 0.38f, 0.128f), vec3(0, hy + 0.22f, 0.135f), 0.026f, opts.tie, 4), "Tie");
    // The buttons sit at hips + 0.36, 0.23 and 0.10. Their z range of 0.145 to 0.159 begins right
    // at the front of the strip.
    for (int i = 0; i < 3; ++i)
        named(box(root, vec3(0.018f, 0.018f, 0.014f), vec3(0, hy + 0.36f - 0.13f * i, 0.152f),
                  opts.shirt.darkened(0.3f)),
              "Button" + std::to_string(i));

    // Arms.
    for (float s : {-1.0f, 1.0f}) {
        // The sideways offsets of the arms are multiplied by s, so left and right mirror each
        // other. Upper arm and forearm meet at the same elbow point, at hips + 0.24.
        const float sx = 0.185f * s;
        named(_ell(root, 0.075f, vec3(sx, S, 0), body_color, vec3(1.0f, 0.9f, 0.9f)), "Shoulder", s);
        named(_seg(root, vec3(sx, S - 0.03f, 0), vec3(sx + 0.03f * s, hy + 0.24f, 0.03f), 0.052f, body_color, 6),
              "UpperArm", s);
        named(_seg(root, vec3(sx + 0.03f * s, hy + 0.24f, 0.03f), vec3(sx + 0.02f * s, hy + 0.03f, 0.1f), 0.043f,
                   body_color, 6),
              "Forearm", s);
        named(box(root, vec3(0.055f, 0.1f, 0.055f), vec3(sx + 0.02f * s, hy - 0.03f, 0.115f), skin), "Hand", s);
    }

    // Head.
    named(cyl(root, 0.052f, 0.12f, vec3(0, N - 0.02f, 0), skin.darkened(0.08f), 8), "Neck");
    named(_ell(root, 0.126f, vec3(0, H, 0), skin, vec3(0.94f, 1.1f, 0.96f)), "Skull");
    named(box(root, vec3(0.145f, 0.075f, 0.135f), vec3(0, H - 0.075f, 0.018f), skin), "Jaw");
    for (float s : {-1.0f, 1.0f})
        named(box(root, vec3(0.026f, 0.052f, 0.032f), vec3(0.117f * s, H - 0.005f, 0), skin.darkened(0.06f)), "Ear", s);
    named(box(root, vec3(0.026f, 0.042f, 0.032f), vec3(0, H - 0.015f, 0.118f), skin.darkened(0.1f)), "Nose");
    named(box(root, vec3(0.052f, 0.014f, 0.014f), vec3(0, H - 0.062f, 0.112f), eng::Color(0.42f, 0.16f, 0.16f)),
          "Mouth");
    for (float s : {-1.0f, 1.0f}) {
        named(box(root, vec3(0.052f, 0.03f, 0.016f), vec3(0.053f * s, H + 0.015f, 0.106f),
                  eng::Color(0.93f, 0.92f, 0.88f)),
              "EyeWhite", s);
        // The white of the eye ends at z = 0.114 and the pupil at 0.121, so the pupil stands out
        // in front instead of sharing a face with it.
        named(box(root, vec3(0.024f, 0.026f, 0.014f), vec3(0.053f * s, H + 0.013f, 0.114f),
                  eng::Color(0.05f, 0.05f, 0.07f)),
              "Pupil", s);
        named(box(root, vec3(0.058f, 0.014f, 0.016f), vec3(0.053f * s, H + 0.058f, 0.104f), hair), "Brow", s);
    }

    if (glasses) {
        const eng::Color frame(0.12f, 0.12f, 0.14f);
        // The yaw of 8 degrees changes sign with the side, turning each rim slightly outward.
        for (float s : {-1.0f, 1.0f})
            named(box(root, vec3(0.062f, 0.048f, 0.012f), vec3(0.053f * s, H + 0.015f, 0.116f), frame, false, 0.0,
                      8.0 * s),
                  "Rim", s);
        named(box(root, vec3(0.03f, 0.008f, 0.01f), vec3(0, H + 0.02f, 0.118f), frame), "Bridge");
        for (float s : {-1.0f, 1.0f})
            named(box(root, vec3(0.01f, 0.008f, 0.09f), vec3(0.085f * s, H + 0.025f, 0.075f), frame), "Temple", s);
    }

    // Hair; the one side lock is on the figure's right (-x).
    named(_ell(root, 0.136f, vec3(0, H + 0.028f, -0.008f), hair, vec3(1.0f, 0.94f, 1.0f)), "HairCap");
    // The width of 0.245 reaches 0.1225 to each side, a little past the skull's 0.126 * 0.94 =
    // 0.118, so the forehead is covered across.
    named(box(root, vec3(0.245f, 0.055f, 0.075f), vec3(0, H + 0.082f, 0.082f), hair), "Fringe");
    named(box(root, vec3(0.038f, 0.05f, 0.05f), vec3(-0.075f, H + 0.05f, 0.108f), hair), "SideLock");
    named(box(root, vec3(0.235f, 0.2f, 0.09f), vec3(0, H - 0.005f, -0.108f), hair), "HairBack");
    // The strands run from H + 0.01 down to H - 0.39. The shoulders are at H - 0.27, so the hair
    // falls 0.12 below them.
    if (opts.long_hair) {
        for (float s : {-1.0f, 1.0f})
            named(box(root, vec3(0.055f, 0.4f, 0.09f), vec3(0.118f * s, H - 0.19f, -0.02f), hair), "Strand", s);
        named(box(root, vec3(0.24f, 0.34f, 0.1f), vec3(0, H - 0.2f, -0.115f), hair), "LongHairBack");
    }
    return root;
}
