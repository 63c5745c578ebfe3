// The figures of the scene builder: imported character models fitted to a
// height, their materials made safe, their animators, root-motion removal,
// and the cut of a static humanoid mesh into swinging parts.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationLibrary.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/os/OS.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/IdleSway.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/kit3d/PartWalkRig.h"
#include "scripts/kit3d/PosedFit.h"
#include "scripts/kit3d/RigAnim.h"

using glm::vec3;

const Build::RoleMap Build::SEATED_CLIPS{{"idle", "mixamo"}};
const Build::RoleMap Build::BOSS_CLIPS{
    {"idle", "idle1"}, {"walk", "walk"}, {"run", "running"}, {"attack", "attack1"}, {"death", "death"}};
const Build::RoleMap Build::MONSTER_CLIPS{
    {"idle", "idle_arms_down"}, {"walk", "idle_walk"}, {"run", "rage_run"}, {"attack", "frenzy"}};

namespace {

float rad(double degrees) { return float(degrees * glm::pi<double>() / 180.0); }

// The figure's root: at pos, turned by rot_y degrees, added to the parent.
eng::Node3D* figure_root(eng::Node* parent, const char* name, vec3 pos, Degrees facing) {
    if (!parent) return nullptr;
    auto root = std::make_unique<eng::Node3D>(name);
    root->set_position(pos);
    if (facing.value != 0.0) root->set_yaw(float(facing.radians()));
    root->set_meta(Build::FIGURE_META, true);
    return parent->add_child(std::move(root));
}

void for_each_mesh(eng::Node* node, const std::function<void(eng::MeshInstance3D&)>& fn) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(node)) fn(*mi);
    for (const eng::NodePtr& c : node->children()) for_each_mesh(c.get(), fn);
}

// The transform that carries a descendant's space into `top`'s own frame.
glm::mat4 transform_up_to(const eng::Node* from, const eng::Node* top) {
    // Goes up from the node and puts each parent's transform on the left, so the innermost applies
    // first. The transform of top itself is left out, and a plain Node in between counts as no
    // transform.
    glm::mat4 m(1.0f);
    for (const eng::Node* n = from; n && n != top; n = n->parent())
        if (const auto* n3 = dynamic_cast<const eng::Node3D*>(n)) m = n3->transform() * m;
    return m;
}

// The bone name of a position track's path: after the colon, or before a
// trailing property name.
std::string bone_of_path(const std::string& path) {
    // "Rig/Skeleton:Hips" gives "Hips", and so does "Rig/Skeleton:Hips:position". "Body:position"
    // gives an empty string, as it moves a node and names no bone.
    const std::vector<std::string> parts = eng::text::split(path, ":", true);
    if (parts.empty()) return "";
    const std::string& last = parts.back();
    if (last == "position" || last == "rotation" || last == "scale" || last == "transform")
        return parts.size() >= 3 ? parts[parts.size() - 2] : std::string();
    return parts.size() >= 2 ? last : std::string();
}

float horizontal(vec3 a, vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

void free_now(eng::Node* n) {
    if (eng::Node* p = n ? n->parent() : nullptr) p->remove_child(n);  // the returned pointer frees it
}

}  // namespace

float Build::model_unit_height(const std::string& path) {
    for (const UnitHeight& u : MODEL_UNIT_HEIGHT)
        if (path == u.path) return u.height;
    return 0.0f;
}

// Loads a model under the parent and scales it to the height with its feet at y = 0. The size
// comes from the unit-height table, else from the mesh box, else from the resting bones. Null
// means that nothing was left under the parent, which otherwise owns the returned model.
eng::Node3D* Build::fit_model(eng::Node* parent, const std::string& path, float height) {
    if (!parent || path.empty()) return nullptr;
    std::unique_ptr<eng::Node3D> loaded = _load_3d(path);
    if (!loaded) return nullptr;
    eng::Node3D* model = parent->add_child(std::move(loaded));
    const float unit = model_unit_height(path);
    // Zero means the path is not in the table. A listed model is not measured, so its origin has
    // to be at its feet for y = 0 to be right. With unit 0.9 and height 1.8 the scale is 2.
    if (unit > 0.001f) {
        model->set_scale(vec3(height / unit));
        glm::vec3 p = model->position();
        p.y = 0.0f;
        model->set_position(p);
        return model;
    }
    float lo = 0.0f, hi = 0.0f;
    if (!_box_extent(model, lo, hi) || hi - lo < 0.001f) {
        // No mesh to measure: the skeleton's bones at rest, in the model's frame.
        lo = std::numeric_limits<float>::max();
        hi = -std::numeric_limits<float>::max();
        if (eng::Skeleton* s = find_skeleton(model)) {
            const glm::mat4 up = transform_up_to(s, model);
            for (int b = 0; b < s->bone_count(); ++b) {
                const float y = (up * glm::vec4(vec3(s->bone_global_rest(b)[3]), 1.0f)).y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
    }
    // Written with a "not" so that NaN fails the test as well. With no skeleton or no bones, lo
    // and hi still hold their crossed start values, and the model is freed here.
    if (!(hi - lo >= 0.001f)) {
        free_now(model);
        return nullptr;
    }
    const float s = height / (hi - lo);
    model->set_scale(vec3(s));
    glm::vec3 p = model->position();
    // Scaling acts about the model's origin, so the lowest point ends at lo * s and is lifted by
    // the opposite amount. For lo -0.5, hi 1.5 and height 1.8, s is 0.9 and y is 0.45.
    p.y = -lo * s;
    model->set_position(p);
    return model;
}

// Adjusts a body that already has a scale, this time from its bones at rest. Without a skeleton,
// or with bones spanning less than 0.05, the body stays as it was.
void Build::normalize_height(eng::Node3D* root, eng::Node3D* body, float target) {
    if (!root || !body) return;
    eng::Skeleton* s = find_skeleton(body);
    if (!s) return;
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (int b = 0; b < s->bone_count(); ++b) {
        // The bones go through world space into root's frame, so lo and hi include the scale the
        // body has now; that is why k multiplies that scale below instead of replacing it.
        const vec3 world = s->to_global(vec3(s->bone_global_rest(b)[3]));
        const float y = root->to_local(world).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    if (!(hi - lo >= 0.05f)) return;
    const float k = target / ((hi - lo) * 0.92f);
    body->set_scale(body->scale() * k);
    glm::vec3 p = body->position();
    p.y = -lo * k;
    body->set_position(p);
}

void Build::posed_fit(eng::Node3D* root, eng::Node3D* body, float target) {
    if (root) root->add_child(std::make_unique<PosedFit>(body, target));
}

// A model with a skeleton gets a RigAnim bound to it. One without is kept as it stands if
// opts.is_static, with the rig left unbound. In the other cases person builds the figure, and the
// result is person's, made under this root, rather than root.
eng::Node3D* Build::human(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                          Degrees facing, const HumanOptions& opts) {
    eng::Node3D* root = figure_root(parent, "Figure", pos, facing);
    if (!root) return nullptr;
    eng::Node3D* model = fit_model(root, model_path, height);
    if (model) tame_human_material(model);
    auto anim = std::make_unique<RigAnim>(nullptr, "RigAnim");
    anim->flavor = opts.flavor;
    anim->seed_offset = opts.seed ? *opts.seed : eng::randf() * 9.0;
    anim->amount = opts.amount;
    anim->arm_fix = opts.arm_fix;
    RigAnim* rig = root->add_child(std::move(anim));
    eng::Skeleton* skeleton = model ? find_skeleton(model) : nullptr;
    if (skeleton) {
        // With QV_NO_RIG set to 1 the rig stays unbound but is still marked below, so anim_of
        // finds it.
        if (eng::OS::get_env("QV_NO_RIG") != "1") rig->bind(skeleton);
    } else if (!model || !opts.is_static) {
        // No model, or one that cannot be animated: the procedural student
        // stands in, so the figure is never invisible.
        if (model) free_now(model);
        return person(root, vec3(0.0f), eng::Color::hex("3b4150"), eng::Color::hex("c9b096"));
    }
    root->set_meta("anim", rig->name());
    if (opts.face) root->set_meta("face_yaw", double(rad(*opts.face)));
    return root;
}

eng::Node3D* Build::static_person(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                                  Degrees facing, bool no_walk) {
    eng::Node3D* root = figure_root(parent, "Figure", pos, facing);
    if (!root) return nullptr;
    if (eng::Node3D* model = fit_model(root, model_path, height)) {
        tame_human_material(model);
        float lo = 0.0f, hi = 0.0f;
        // Measured again with the model's transform included, so a size that fit_model took from
        // the table or the bones is held against the mesh itself. At height 1.8 and a measured 1.5
        // the scale grows by 1.2.
        if (_box_extent(model, lo, hi, model->transform()) && hi - lo > 0.02f) {
            model->set_scale(model->scale() * (height / (hi - lo)));
            // The rescaling has moved the lowest point, so the old lo no longer holds; the new one
            // is the distance to shift the feet to y = 0.
            _box_extent(model, lo, hi, model->transform());
            glm::vec3 p = model->position();
            p.y -= lo;
            model->set_position(p);
        }
        model->add_child(std::make_unique<IdleSway>());
    }
    if (no_walk) root->set_meta("no_walk", true);
    return root;
}

eng::Node3D* Build::seated_person(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                                  Degrees facing) {
    eng::Node3D* root = figure_root(parent, "Figure", pos, facing);
    if (!root) return nullptr;
    if (eng::Node3D* model = fit_model(root, model_path, height)) {
        tame_human_material(model);
        if (ModelAnim* ma = attach_model_anim(root, model, SEATED_CLIPS)) {
            if (eng::AnimationPlayer* p = find_anim_player(model))
                for (const std::string& n : p->get_animation_list())
                    if (eng::Animation* a = p->get_animation(n)) a->loop = true;
            // The idle clip it started keeps looping; nothing chooses another.
            ma->set_process(false);
        }
    }
    // Set even if the model failed to load; root is then an empty node, not null.
    root->set_meta("seated", true);
    return root;
}

// Works in two passes: the first notes for each material whether the surfaces using it are closed,
// the second sets the materials. One pass wouldn't do, as a later surface can still overturn the
// answer.
void Build::tame_human_material(eng::Node* node) {
    // Both faces are drawn, for the figures whose clothes and hair are open
    // shells; a material whose every surface closes round a volume with its
    // fronts outward keeps its back faces culled, as they can never show
    // from outside: half of a crowd's triangles are then never set up.
    std::map<const eng::Material*, bool> closed;
    if (node)
        for_each_mesh(node, [&](eng::MeshInstance3D& mi) {
            if (!mi.mesh) return;
            for (int s = 0; s < mi.mesh->surface_count(); ++s) {
                const eng::Mesh::Surface& sf = mi.mesh->surface(s);
                const glm::vec3 k = sf.scale;
                // A mirrored scale turns the faces inside out: (-1, 1, 1) has the product -1, so a
                // closed mesh then counts as open. Skinned surfaces skip that test.
                const bool shut = sf.arrays && sf.arrays->closed_outward() && (sf.arrays->skinned() || k.x * k.y * k.z > 0.0f);
                for (const eng::Material* m : {mi.material_override.get(), mi.mesh->surface_material(s).get(),
                                               mi.surface_override_material(s).get()})
                    if (m) {
                        // The first surface sets the entry and later ones can only lower it:
                        // closed, open, closed ends as open, so one open shell makes a shared
                        // material two-sided.
                        auto [it, fresh] = closed.emplace(m, shut);
                        if (!fresh) it->second = it->second && shut;
                    }
            }
        });
    _for_each_material(node, [&](eng::Material& m) {
        m.emission_enabled = false;
        const auto it = closed.find(&m);
        m.cull_disabled = it == closed.end() || !it->second;
        m.vertex_color = false;
    });
}

eng::Skeleton* Build::find_skeleton(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* s = dynamic_cast<eng::Skeleton*>(node)) return s;
    return node->find_child_of_type<eng::Skeleton>(true);
}

eng::AnimationPlayer* Build::find_anim_player(eng::Node* node) {
    return node ? node->find_child_of_type<eng::AnimationPlayer>(true) : nullptr;
}

// The mark holds a name rather than a pointer, so an animator that has been removed gives null and
// not a dangling pointer. A node of another type under that name gives null too.
FigureAnimator* Build::animator_at(const eng::Node* node, const std::string& key) {
    if (!node || !node->has_meta(key)) return nullptr;
    return dynamic_cast<FigureAnimator*>(node->find_child(node->get_meta(key).as_text(), false));
}

// Tries the node's rig, then its clip animator, then the children in order, so within a branch the
// animator nearest the top wins.
FigureAnimator* Build::anim_any(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* r = dynamic_cast<RigAnim*>(animator_at(node, "anim"))) return r;
    if (auto* m = dynamic_cast<ModelAnim*>(animator_at(node, "model_anim"))) return m;
    for (const eng::NodePtr& c : node->children())
        if (FigureAnimator* a = anim_any(c.get())) return a;
    return nullptr;
}

// Passes over clip animators: a figure with a ModelAnim alone gives null here, though anim_any
// finds it.
RigAnim* Build::anim_of(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* r = dynamic_cast<RigAnim*>(animator_at(node, "anim"))) return r;
    for (const eng::NodePtr& c : node->children())
        if (RigAnim* r = anim_of(c.get())) return r;
    return nullptr;
}

// Null means there is no animation player to drive and nothing was added to root, which lets a
// caller go on to a RigAnim.
ModelAnim* Build::attach_model_anim(eng::Node3D* root, eng::Node3D* body, const RoleMap& wanted) {
    if (!root || !body) return nullptr;
    eng::AnimationPlayer* player = find_anim_player(body);
    if (!player) return nullptr;
    // This comes before setup because it replaces the player's libraries: anything setup had taken
    // from the player earlier would belong to the old ones.
    if (strip_root_motion) remove_root_motion(player);
    ModelAnim* ma = root->add_child(std::make_unique<ModelAnim>("ModelAnim"));
    ma->setup(player, find_skeleton(body), wanted);
    root->set_meta("model_anim", ma->name());
    return ma;
}

// Gives the player its own copies, so that the edits in remove_root_motion don't reach another
// holder of the same library. lib keeps the library alive between its removal and the copy.
void Build::localize_animations(eng::AnimationPlayer* player) {
    if (!player) return;
    for (const std::string& name : player->get_animation_library_list()) {
        std::shared_ptr<eng::AnimationLibrary> lib = player->get_animation_library(name);
        player->remove_animation_library(name);
        player->add_animation_library(name, lib->duplicate());
    }
}

// Compares the first and last keys on the ground plane, so a track that goes out and comes back
// counts as still. The farthest track wins, the first one on a tie. The result is empty when no
// track moves or the winner's path names no bone.
std::string Build::root_motion_bone_in(const eng::Animation& clip) {
    const eng::Animation::Track* best = nullptr;
    float farthest = 0.0f;
    for (const eng::Animation::Track& t : clip.tracks) {
        if (t.type != eng::Animation::TrackType::Position || t.vectors.size() < 2) continue;
        const float d = horizontal(t.vectors.front(), t.vectors.back());
        if (d > farthest) {
            farthest = d;
            best = &t;
        }
    }
    return best ? bone_of_path(best->path) : std::string();
}

// Takes the steady drift out of the clips so that they play on the spot; the height and the sway
// about the straight line are kept.
void Build::remove_root_motion(eng::AnimationPlayer* player) {
    if (!player) return;
    localize_animations(player);
    for (const std::string& name : player->get_animation_list()) {
        eng::Animation* clip = player->get_animation(name);
        if (!clip) continue;
        const std::string bone = root_motion_bone_in(*clip);
        if (bone.empty()) continue;
        const float T = std::max(clip->length, 0.0001f);
        for (eng::Animation::Track& t : clip->tracks) {
            if (t.type != eng::Animation::TrackType::Position || t.vectors.size() < 2 || bone_of_path(t.path) != bone)
                continue;
            // Copies, not references: the loop overwrites the first key at once, and the remaining
            // keys still need the original line.
            const vec3 first = t.vectors.front(), last = t.vectors.back();
            const float moved = horizontal(first, last);
            if (moved < 0.02f) continue;
            for (size_t k = 0; k < t.vectors.size(); ++k) {
                const float f = std::clamp(t.times[k] / T, 0.0f, 1.0f);
                // Subtracts the point on the straight line at the key's time. With x going from 0
                // to 2 over a clip of length 1, a key of 1.1 at time 0.5 becomes 1.1 - 1.0 = 0.1.
                // The start offset goes as well.
                t.vectors[k].x -= first.x + (last.x - first.x) * f;
                t.vectors[k].z -= first.z + (last.z - first.z) * f;
            }
            // The drift is in the clip's own units, metres for the game's files.
            eng::log_info("[RootMotion] %s 扣掉根骨漂移 %.3f 米（%s）", clip->name, double(moved), t.path);
        }
    }
}

// ny is the height as a share, 0 at the feet and 1 at the top; nx is the distance from the middle
// as a share of the width, with "l" at +x. At ny 0.7, nx 0.2 gives arm_l and nx 0.1 gives torso.
// The narrow strip between the legs goes to torso.
std::string Build::_part_region(float ny, float nx) {
    if (ny > 0.86f) return "head";
    if (ny > 0.58f) return nx > 0.17f ? "arm_l" : nx < -0.17f ? "arm_r" : "torso";
    if (ny > 0.30f) return nx > 0.03f ? "thigh_l" : nx < -0.03f ? "thigh_r" : "torso";
    return nx > 0.02f ? "shin_l" : nx < -0.02f ? "shin_r" : "torso";
}

// Cuts the first surface of the first mesh found into parts, hangs each from a pivot at its joint
// and gives the pivots to a PartWalkRig. The returns of false come before the tree is changed, so
// the caller still has the body whole and may drop it.
bool Build::segment_humanoid(eng::Node3D* body) {
    if (!body) return false;
    eng::MeshInstance3D* src = nullptr;
    for_each_mesh(body, [&](eng::MeshInstance3D& mi) {
        if (!src && mi.mesh && mi.mesh->surface_count() > 0) src = &mi;
    });
    if (!src) return false;
    const eng::Mesh::Surface& surf = src->mesh->surface(0);
    const eng::MeshArrays& a = *surf.arrays;
    if (a.positions.size() < 3 || a.indices.size() < 3) return false;
    auto* group = dynamic_cast<eng::Node3D*>(body->parent());
    if (!group) return false;

    // Everything in the model node's own frame.
    const glm::mat4 M = src == body ? glm::mat4(1.0f) : transform_up_to(src, body);
    // Normals need the inverse transpose, or an uneven scale would tilt them off the surface.
    const glm::mat3 N = glm::inverseTranspose(glm::mat3(M));
    std::vector<vec3> pos(a.positions.size());
    eng::Aabb box;
    for (size_t i = 0; i < pos.size(); ++i) {
        pos[i] = vec3(M * glm::vec4(a.positions[i] * surf.scale, 1.0f));
        box.expand(pos[i]);
    }
    const float h = std::max(box.size().y, 0.001f), w = std::max(box.size().x, 0.001f);
    const float x0 = box.center().x, y0 = box.min.y;

    std::vector<std::string> order;
    std::map<std::string, std::vector<uint32_t>> tris;
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
        const uint32_t i0 = a.indices[t], i1 = a.indices[t + 1], i2 = a.indices[t + 2];
        if (i0 >= pos.size() || i1 >= pos.size() || i2 >= pos.size()) continue;
        // The triangle's centre decides, so a triangle goes whole to one part and the cut follows
        // the mesh's own edges.
        const vec3 c = (pos[i0] + pos[i1] + pos[i2]) / 3.0f;
        const std::string region = _part_region((c.y - y0) / h, (c.x - x0) / w);
        if (!tris.count(region)) order.push_back(region);
        auto& list = tris[region];
        list.insert(list.end(), {i0, i1, i2});
    }
    if (order.size() < 4) return false;

    // The joints are shares of the same box that _part_region works with. With h 1.8, w 0.6 and x0
    // and y0 at 0, arm_l turns about (0.102, 1.44, 0).
    auto joint_at = [&](const std::string& r) {
        if (r == "head") return vec3(x0, y0 + 0.86f * h, 0);
        if (r == "torso") return vec3(x0, y0 + 0.52f * h, 0);
        if (r == "arm_l") return vec3(x0 + 0.17f * w, y0 + 0.80f * h, 0);
        if (r == "arm_r") return vec3(x0 - 0.17f * w, y0 + 0.80f * h, 0);
        if (r == "thigh_l") return vec3(x0 + 0.09f * w, y0 + 0.52f * h, 0);
        if (r == "thigh_r") return vec3(x0 - 0.09f * w, y0 + 0.52f * h, 0);
        if (r == "shin_l") return vec3(x0 + 0.09f * w, y0 + 0.30f * h, 0);
        if (r == "shin_r") return vec3(x0 - 0.09f * w, y0 + 0.30f * h, 0);
        return vec3(x0, y0 + 0.5f * h, 0);
    };
    const std::shared_ptr<eng::Material> material = src->active_material(0);
    PartWalkRig* walker = group->add_child(std::make_unique<PartWalkRig>("BossPartRig"));
    walker->root = group;
    walker->body = body;
    std::map<std::string, eng::Node3D*> pivots;
    for (const std::string& region : order) {
        const vec3 joint = joint_at(region);
        auto* pivot = body->make_child<eng::Node3D>("Pivot_" + region);
        pivot->set_position(joint);
        auto part = std::make_shared<eng::MeshArrays>();
        for (uint32_t i : tris[region]) {
            // Stored relative to the joint: the pivot's position adds it back, so the part stays
            // in place but turns about the joint. Corners are written out triangle by triangle, so
            // no index list is filled.
            part->positions.push_back(pos[i] - joint);
            part->normals.push_back(a.normals.size() == a.positions.size() ? glm::normalize(N * a.normals[i])
                                                                           : vec3(0, 1, 0));
            part->uvs.push_back(a.uvs.size() == a.positions.size() ? a.uvs[i] : glm::vec2(0.0f));
            // Vertex colours go along, so each part looks as it did.
            if (a.colors.size() == a.positions.size()) part->colors.push_back(a.colors[i]);
        }
        part->update_bounds();
        pivot->make_child<eng::MeshInstance3D>("Part_" + region, std::make_shared<eng::Mesh>(part, material));
        pivots[region] = pivot;
    }
    for (const char* side : {"l", "r"}) {
        auto thigh = pivots.find(std::string("thigh_") + side), shin = pivots.find(std::string("shin_") + side);
        if (thigh == pivots.end() || shin == pivots.end()) continue;
        // Both pivots are still under body here, so this is the shin's place as seen from the
        // thigh, and the change of parent moves nothing. With h 1.8 its y is (0.30 - 0.52) * 1.8 =
        // -0.396. From then on a swinging thigh carries its shin.
        const glm::mat4 local = glm::inverse(thigh->second->transform()) * shin->second->transform();
        // moved owns the shin between its two parents; the node is not freed, so the pointer kept
        // in pivots stays good for the walker.
        eng::NodePtr moved = body->remove_child(shin->second);
        auto* s = static_cast<eng::Node3D*>(thigh->second->attach_child(std::move(moved)));
        s->set_transform(local);
    }
    // Hidden, or the uncut mesh would be drawn over the moving parts.
    src->set_visible(false);
    for (const auto& [name, p] : pivots) walker->pivots[name] = p;
    group->set_meta("part_anim", walker->name());
    return true;
}
