#pragma once
// One frame of one 3D view as the renderer sees it: the camera, the
// environment, the lights and every drawable surface with its world
// transform. prepare() does the CPU work of the frame with no GL: frustum
// culling, choosing the lights that fit the shader's arrays, the lights that
// reach each object, sorting (opaque by material and mesh, transparent back
// to front) and packing per-instance data into batches, so that repeated
// mesh + material pairs become one instanced draw.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Aabb.h"
#include "engine/render/Environment.h"
#include "engine/render/Frustum.h"

namespace eng {

class MeshArrays;
class Material;

struct CameraData {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0, 0, -1};
    float near = 0.05f, far = 100.0f;
    bool orthographic = false;
};

struct OmniLightData {
    glm::vec3 position{0.0f};
    float range = 5.0f;
    glm::vec3 color{1.0f};  // linear colour × energy
    float attenuation = 1.0f;
};

struct SpotLightData {
    glm::vec3 position{0.0f};
    float range = 5.0f;
    glm::vec3 color{1.0f};
    float attenuation = 1.0f;
    glm::vec3 direction{0, 0, -1};  // where the light shines
    float angle_deg = 45.0f;         // half angle of the cone
    float angle_attenuation = 1.0f;
};

struct DirectionalLightData {
    glm::vec3 direction{0, -1, 0};  // where the light travels
    glm::vec3 color{1.0f};
    bool shadow = false;
    float shadow_max_distance = 40.0f;
};

// What the shaders read per instance (std layout, 128 bytes).
struct InstanceData {
    glm::mat4 model;
    glm::vec4 normal0, normal1, normal2;  // inverse-transpose of the model's 3×3
    // The last word is where a skinned instance's joint matrices start in
    // the frame's bone rows (0 for meshes that are not skinned).
    uint32_t omni_mask_lo, omni_mask_hi, spot_mask, bone_base;
};

class RenderList {
public:
    static constexpr int MAX_OMNI = 64;
    static constexpr int MAX_SPOT = 16;
    static constexpr int MAX_DIRECTIONAL = 4;

    struct Item {
        const MeshArrays* arrays = nullptr;
        const Material* material = nullptr;
        glm::mat4 model{1.0f};
        Aabb bounds;  // world space
        float depth = 0.0f;
        bool visible = false;
        bool cast_shadow = true;
        uint32_t bone_base = 0;  // first bone row of a skinned item
    };
    struct Batch {
        const MeshArrays* arrays = nullptr;
        const Material* material = nullptr;
        int first = 0, count = 0;  // range of instances
    };

    void clear();

    CameraData camera;
    Environment environment;
    bool has_environment = false;
    std::vector<DirectionalLightData> directional;
    std::vector<OmniLightData> omni;
    std::vector<SpotLightData> spot;

    // Adds one surface to draw; `model` already includes the surface scale.
    void add(const MeshArrays* arrays, const Material* material, const glm::mat4& model, const Aabb& world_bounds);
    // The node of the last added surface casts no shadow.
    void set_last_casts_shadow(bool on) {
        if (!_items.empty()) _items.back().cast_shadow = on;
    }
    // Joint matrices of one skinned item, in the space its model matrix maps
    // to the world; returns the offset the item passes to add_skinned, or -1
    // when the frame's bone buffer is full (the item is then left out).
    int add_bones(const glm::mat4* joints, int count);
    // Adds one skinned surface whose joint matrices start at `bone_base`.
    void add_skinned(const MeshArrays* arrays, const Material* material, const glm::mat4& model,
                     const Aabb& world_bounds, int bone_base);
    // Three rows (x, y, z of an affine matrix) per joint, for the shaders.
    const std::vector<glm::vec4>& bone_rows() const { return _bone_rows; }
    // Rows one frame can hold (the smallest texture buffer GL 3.3 promises).
    static constexpr int MAX_BONE_ROWS = 65536;

    int item_count() const { return static_cast<int>(_items.size()); }
    const Item& item(int i) const { return _items[static_cast<size_t>(i)]; }

    // The CPU work of the frame (see the top of this file). `shadow_casters`
    // also packs the opaque objects that may cast into the directional
    // light's shadow box (any object, seen or not).
    void prepare(bool shadow_casters = false);

    // Results of prepare().
    const Frustum& frustum() const { return _frustum; }
    int visible_count() const { return _visible; }
    const std::vector<Batch>& opaque_batches() const { return _opaque; }
    const std::vector<Batch>& transparent_batches() const { return _transparent; }
    const std::vector<Batch>& shadow_batches() const { return _shadow; }
    const std::vector<InstanceData>& instances() const { return _instances; }
    // The lights sent to the shaders (at most MAX_* of each, nearest first when more).
    const std::vector<OmniLightData>& frame_omni() const { return _frame_omni; }
    const std::vector<SpotLightData>& frame_spot() const { return _frame_spot; }
    // Light view-projection of the shadow box (valid when a shadow light exists).
    bool has_shadow() const { return _has_shadow; }
    const glm::mat4& shadow_matrix() const { return _shadow_matrix; }

private:
    void pick_lights();
    void build_shadow_box();
    void pack(std::vector<int>& order, std::vector<Batch>& out, bool with_lights);
    InstanceData instance_for(const Item& it, bool with_lights) const;

    std::vector<Item> _items;
    std::vector<glm::vec4> _bone_rows;
    Frustum _frustum;
    int _visible = 0;
    std::vector<OmniLightData> _frame_omni;
    std::vector<SpotLightData> _frame_spot;
    std::vector<Aabb> _spot_bounds;
    std::vector<Batch> _opaque, _transparent, _shadow;
    std::vector<InstanceData> _instances;
    std::vector<int> _scratch_opaque, _scratch_transparent, _scratch_shadow;
    bool _has_shadow = false;
    glm::mat4 _shadow_matrix{1.0f};
    Frustum _shadow_frustum;
};

}  // namespace eng
