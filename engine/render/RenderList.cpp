/*
 * Turns the surfaces and lights gathered for one 3D view into ordered batches of instance data, on
 * the CPU alone. A frame runs clear(), then adding items, bones and lights, then prepare(), whose
 * results are read until the next clear() or prepare(). Inside prepare() the camera frustum comes
 * first, because light choice and item culling both test against it, and the lights are chosen
 * before packing, because each instance's light masks are indexes into the chosen lists. Opaque,
 * transparent and shadow batches all point into one shared instance array.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

// The camera and the environment keep their values; has_environment is what tells the renderer to
// fall back to a default Environment. Bone offsets handed out earlier mean nothing after this,
// since the rows start again at 0.
void RenderList::clear() {
    _items.clear();
    _bone_rows.clear();
    directional.clear();
    omni.clear();
    spot.clear();
    has_environment = false;
    _opaque.clear();
    _transparent.clear();
    _shadow.clear();
    _instances.clear();
    _visible = 0;
    _has_shadow = false;
}

void RenderList::add(const MeshArrays* arrays, const Material* material, const glm::mat4& model,
                     const Aabb& world_bounds) {
    if (!arrays || !material || arrays->positions.empty()) return;
    Item it;
    it.arrays = arrays;
    it.material = material;
    it.model = model;
    it.bounds = world_bounds;
    _items.push_back(it);
}

// Packs joints as three rows each, dropping the fourth row, which is 0 0 0 1 for an affine matrix;
// GLM stores columns, so m[c][r] is read across c. The result is a row offset and not a joint
// number: two skeletons of 20 joints get 0 and 60. The size is checked before anything is written,
// so a refused skeleton leaves no partial rows.
int RenderList::add_bones(const glm::mat4* joints, int count) {
    if (count <= 0 || !joints) return -1;
    if (_bone_rows.size() + size_t(count) * 3 > size_t(MAX_BONE_ROWS)) return -1;
    const int base = int(_bone_rows.size());
    for (int j = 0; j < count; ++j) {
        const glm::mat4& m = joints[j];
        for (int r = 0; r < 3; ++r) _bone_rows.emplace_back(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
    return base;
}

void RenderList::add_skinned(const MeshArrays* arrays, const Material* material, const glm::mat4& model,
                             const Aabb& world_bounds, int bone_base) {
    // A -1 from add_bones() can be passed straight in; the surface is then left out.
    if (bone_base < 0) return;
    const size_t before = _items.size();
    add(arrays, material, model, world_bounds);
    // add() may reject the surface, and without the size check the offset would overwrite the
    // bones of whichever item came before.
    if (_items.size() > before) _items.back().bone_base = uint32_t(bone_base);
}

// Keeps the lights whose sphere touches the view, and sorts them only when there are too many for
// the shader arrays. The order left here is final for the frame, because bit i of an instance's
// mask means entry i of these lists.
void RenderList::pick_lights() {
    _frame_omni.clear();
    _frame_spot.clear();
    _spot_bounds.clear();
    // Distance from the camera to the near edge of the light's sphere, negative when the camera is
    // inside. A light 30 away with range 25 scores 5 and beats one 10 away with range 2, which
    // scores 8.
    auto score = [&](glm::vec3 p, float range) { return glm::length(p - camera.position) - range; };
    for (const OmniLightData& l : omni)
        if (l.range > 0 && _frustum.intersects_sphere(l.position, l.range)) _frame_omni.push_back(l);
    if (int(_frame_omni.size()) > MAX_OMNI) {
        std::stable_sort(_frame_omni.begin(), _frame_omni.end(), [&](const OmniLightData& a, const OmniLightData& b) {
            return score(a.position, a.range) < score(b.position, b.range);
        });
        _frame_omni.resize(MAX_OMNI);
    }
    for (const SpotLightData& l : spot)
        if (l.range > 0 && _frustum.intersects_sphere(l.position, l.range)) _frame_spot.push_back(l);
    if (int(_frame_spot.size()) > MAX_SPOT) {
        std::stable_sort(_frame_spot.begin(), _frame_spot.end(), [&](const SpotLightData& a, const SpotLightData& b) {
            return score(a.position, a.range) < score(b.position, b.range);
        });
        _frame_spot.resize(MAX_SPOT);
    }
}

InstanceData RenderList::instance_for(const Item& it, bool with_lights) const {
    InstanceData d;
    d.model = it.model;
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a model
    // stretched by 2 along x scales the x of its normals by 0.5.
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(it.model));
    d.normal0 = glm::vec4(n[0], 0.0f);
    d.normal1 = glm::vec4(n[1], 0.0f);
    d.normal2 = glm::vec4(n[2], 0.0f);
    d.omni_mask_lo = d.omni_mask_hi = d.spot_mask = 0;
    d.bone_base = it.bone_base;
    if (with_lights && !it.material->unshaded) {
        for (size_t i = 0; i < _frame_omni.size(); ++i) {
            const OmniLightData& l = _frame_omni[i];
            if (it.bounds.distance2(l.position) <= l.range * l.range) {
                // Omni masks span two words because MAX_OMNI is 64 and shifting a 32-bit value by
                // 32 or more is undefined; light 35 becomes bit 3 of the high word.
                if (i < 32) d.omni_mask_lo |= 1u << i;
                else d.omni_mask_hi |= 1u << (i - 32);
            }
        }
        for (size_t i = 0; i < _frame_spot.size(); ++i) {
            const SpotLightData& l = _frame_spot[i];
            if (it.bounds.distance2(l.position) <= l.range * l.range) d.spot_mask |= 1u << i;
        }
    }
    return d;
}

// Merges only neighbours in `order`, so the sort before it decides how well things batch and a
// transparent order is never disturbed: meshes A A B A under one material give batches of 2, 1 and
// 1 instances.
void RenderList::pack(std::vector<int>& order, std::vector<Batch>& out, bool with_lights) {
    for (int idx : order) {
        const Item& it = _items[size_t(idx)];
        if (out.empty() || out.back().arrays != it.arrays || out.back().material != it.material) {
            Batch b;
            b.arrays = it.arrays;
            b.material = it.material;
            b.first = int(_instances.size());
            out.push_back(b);
        }
        _instances.push_back(instance_for(it, with_lights));
        ++out.back().count;
    }
}

// Fits an orthographic box around the part of the view within shadow reach, for the first
// directional light that has shadows on. It works from a sphere around the view corners, so
// turning the camera does not change the size of the box.
void RenderList::build_shadow_box() {
    _has_shadow = false;
    const DirectionalLightData* light = nullptr;
    for (const DirectionalLightData& d : directional)
        if (d.shadow) {
            light = &d;
            break;
        }
    if (!light) return;
    const float reach = std::max(1.0f, std::min(light->shadow_max_distance, camera.far));
    // Corners of the camera's view volume cut at the shadow reach.
    const glm::mat4 inv = glm::inverse(camera.projection * camera.view);
    // Finds the clip depth of a point `reach` in front of the camera. With a perspective of near
    // 0.05 and far 100, a reach of 40 gives about 0.9985, which shows why the depth cannot be
    // scaled linearly.
    const glm::vec4 far_clip = camera.projection * glm::vec4(0, 0, -reach, 1);
    const float far_ndc = far_clip.z / far_clip.w;
    glm::vec3 corners[8];
    int k = 0;
    for (float z : {-1.0f, far_ndc})
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f}) {
                const glm::vec4 p = inv * glm::vec4(x, y, z, 1);
                corners[k++] = glm::vec3(p) / p.w;
            }
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : corners) center += c;
    center /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Rounding up hides tiny float changes in the radius, which would otherwise alter the texel
    // size below from frame to frame.
    radius = std::ceil(radius);
    const glm::vec3 dir = glm::length(light->direction) > 1e-6f ? glm::normalize(light->direction) : glm::vec3(0, -1, 0);
    // lookAt() breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses z as up.
    const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters up to 60 m behind the box still throw shadows into it.
    const float back = 60.0f;
    glm::mat4 view = glm::lookAt(center - dir * (radius + back), center, up);
    // Snap the box to whole shadow texels so edges do not crawl as the camera moves.
    const float texel = (2.0f * radius) / 2048.0f;
    glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
    // The eye sits radius + 60 before the centre, so the depth range must reach 2 * radius + 60:
    // with radius 30 the centre is at 90 and the far side of the sphere at 120.
    const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + back);
    _shadow_matrix = proj * view;
    _shadow_frustum = Frustum(_shadow_matrix);
    _has_shadow = true;
}

void RenderList::prepare(bool shadow_casters) {
    _frustum = Frustum(camera.projection * camera.view);
    _opaque.clear();
    _transparent.clear();
    _shadow.clear();
    _instances.clear();
    _visible = 0;
    pick_lights();

    std::vector<int>& opaque = _scratch_opaque;
    std::vector<int>& transparent = _scratch_transparent;
    opaque.clear();
    transparent.clear();
    for (size_t i = 0; i < _items.size(); ++i) {
        Item& it = _items[i];
        it.visible = _frustum.intersects(it.bounds);
        if (!it.visible) continue;
        ++_visible;
        it.depth = glm::dot(it.bounds.center() - camera.position, camera.forward);
        (it.material->is_transparent() ? transparent : opaque).push_back(int(i));
    }
    // Pointer order has no meaning beyond bringing equal materials and meshes together for pack().
    // The index breaks ties because std::sort is not stable.
    std::sort(opaque.begin(), opaque.end(), [&](int a, int b) {
        const Item& x = _items[size_t(a)];
        const Item& y = _items[size_t(b)];
        if (x.material != y.material) return x.material < y.material;
        if (x.arrays != y.arrays) return x.arrays < y.arrays;
        return a < b;
    });
    std::sort(transparent.begin(), transparent.end(), [&](int a, int b) {
        const Item& x = _items[size_t(a)];
        const Item& y = _items[size_t(b)];
        // Lower priorities are drawn first, so a higher one ends up on top whatever its distance.
        if (x.material->render_priority != y.material->render_priority)
            return x.material->render_priority < y.material->render_priority;
        // Over-everything objects go last, then far before near.
        if (x.material->no_depth_test != y.material->no_depth_test) return !x.material->no_depth_test;
        if (x.depth != y.depth) return x.depth > y.depth;
        return a < b;
    });
    _instances.reserve(opaque.size() + transparent.size());
    pack(opaque, _opaque, true);
    pack(transparent, _transparent, true);

    if (shadow_casters) {
        build_shadow_box();
        if (_has_shadow) {
            std::vector<int>& casters = _scratch_shadow;
            casters.clear();
            // Walks all items and not just the visible ones, since an object outside the view can
            // still throw a shadow into it. Its instances go after the camera's in the same array,
            // without light masks.
            for (size_t i = 0; i < _items.size(); ++i) {
                const Item& it = _items[i];
                if (it.material->is_transparent() || !it.material->cast_shadow || !it.cast_shadow) continue;
                if (_shadow_frustum.intersects(it.bounds)) casters.push_back(int(i));
            }
            std::sort(casters.begin(), casters.end(), [&](int a, int b) {
                const Item& x = _items[size_t(a)];
                const Item& y = _items[size_t(b)];
                if (x.arrays != y.arrays) return x.arrays < y.arrays;
                if (x.material->cull_disabled != y.material->cull_disabled) return x.material->cull_disabled;
                return a < b;
            });
            // Shadow batches group by mesh only; the material only decides culling.
            for (int idx : casters) {
                const Item& it = _items[size_t(idx)];
                if (_shadow.empty() || _shadow.back().arrays != it.arrays ||
                    _shadow.back().material->cull_disabled != it.material->cull_disabled) {
                    Batch b;
                    b.arrays = it.arrays;
                    b.material = it.material;
                    b.first = int(_instances.size());
                    _shadow.push_back(b);
                }
                _instances.push_back(instance_for(it, false));
                ++_shadow.back().count;
            }
        }
    }
}

}  // namespace eng
