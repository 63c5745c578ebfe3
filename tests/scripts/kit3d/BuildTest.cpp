// The scene builder: shared materials and their keys, the painted textures,
// limb segments, colliders, prop fitting and its fallbacks, the card scatter
// and rain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/StaticBody3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using glm::vec3;

namespace {

// Calls the builders in Build and compares the materials, meshes, transforms and nodes they
// produce with values worked out by hand. Tests that need a scene use the BuildTest fixture, which
// gives each one a new tree and level. Tests that need model files create a FakeModels first, add
// a maker for a path, and only then call the builder that loads it. Materials come from a cache
// shared by the builder calls, so sharing is checked by comparing pointers and growth by comparing
// sizes before and after.
std::shared_ptr<eng::Material> material_of(const eng::MeshInstance3D* mi) { return mi->mesh->material(); }

// Model files made in code, served by path.
class FakeModels {
public:
    // The loader captures `this`, so the object has to stay alive and in place for as long as
    // builders may load through it.
    FakeModels() {
        Build::set_model_loader([this](const std::string& path) -> eng::NodePtr {
            ++loads[path];
            auto it = makers.find(path);
            // An unknown path gives null, which stands for a missing file. A known one runs its
            // maker on every load, so the caller owns a fresh tree and changes to it do not reach
            // the next load.
            return it == makers.end() ? nullptr : it->second();
        });
    }
    // Takes the loader out before the maps it reads are destroyed; otherwise a later load would go
    // through a dangling pointer.
    ~FakeModels() { Build::set_model_loader(nullptr); }
    // Read at load time, so a test may add or replace a maker after the object is created.
    std::map<std::string, std::function<eng::NodePtr()>> makers;
    std::map<std::string, int> loads;
};

// A model in centimetres: a unit box scaled 20 and lifted 30, under a child
// node, below a root that carries its own (ignored) mesh and transform.
eng::NodePtr centimetre_model(bool skinned = false, float emission = 0.0f) {
    // The root's 500-unit box and its offset of 77 are decoys: a fit that measured them would come
    // out far too small. The can itself reaches 10 units either way from y = 30, so it runs from
    // 20 to 40.
    auto root = std::make_unique<eng::MeshInstance3D>("Model", eng::PrimitiveMesh::box(vec3(500.0f)));
    root->set_position(vec3(0, 77, 0));
    auto* mid = root->make_child<eng::Node3D>("Mid");
    mid->set_position(vec3(0, 30, 0));
    mid->set_scale(vec3(20.0f));
    auto mat = std::make_shared<eng::Material>();
    if (emission > 0.0f) {
        mat->emission_enabled = true;
        mat->emission_energy = emission;
    }
    auto* mesh = mid->make_child<eng::MeshInstance3D>("Can", eng::PrimitiveMesh::box(vec3(1.0f), mat));
    // The mark is only a meta flag; the mesh has no skeleton, which is enough for the builder to
    // take the skinned path.
    if (skinned) mesh->set_meta("skinned", true);
    return eng::NodePtr(root.release());
}

// `level` is initialised from `tree`, so their order matters. The tree owns the level and
// everything built under it, and nothing needs freeing by hand.
class BuildTest : public ::testing::Test {
protected:
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

}  // namespace

TEST(BuildMaterials, KeysAndSharing) {
    // The key is the colour as eight hex digits, the unshaded flag and the emission to two
    // decimals. Two requests with equal keys get the same material.
    EXPECT_EQ(Build::mat_key(Color(1, 0, 0, 1), false, 1.5), "ff0000ff_false_1.50");
    // Red 2 is cut to ff and green -1 to 00; blue 0.5 × 255 = 127.5 rounds up to 128, which is 80
    // in hex.
    EXPECT_EQ(Build::mat_key(Color(2, -1, 0.5f, 1), true, 0.0), "ff0080ff_true_0.00");  // clamped to 8 bits
    EXPECT_EQ(Build::grime_key(Color(0.2f, 0.4f, 0.6f, 1), 2.0), "grime_336699ff_2.00");

    const Color c(0.31f, 0.52f, 0.73f);
    auto a = Build::mat(c);
    EXPECT_EQ(Build::mat(c), a);
    // Red 0.31 × 255 = 79.05 and 0.3108 × 255 = 79.25 both round to 79; green and blue meet at 133
    // and 186 in the same way.
    EXPECT_EQ(Build::mat(Color(0.3108f, 0.5208f, 0.7292f)), a);   // within the same 8-bit step
    EXPECT_EQ(Build::mat(c, false, 0.0004), a);                  // emission differs in the fourth decimal
    // One full step more moves red from 79 to 80, which changes the key.
    EXPECT_NE(Build::mat(Color(0.31f + 1.0f / 255.0f, 0.52f, 0.73f)), a);
    EXPECT_NE(Build::mat(c, true), a);
    EXPECT_NE(Build::grime_mat(c), a);
    // Both emissions print as 1.50, so they share. The next line shows that a difference of 0.01
    // is enough to part them.
    EXPECT_EQ(Build::mat(c, false, 1.501), Build::mat(c, false, 1.504));
    EXPECT_NE(Build::mat(c, false, 1.50), Build::mat(c, false, 1.51));
    // The first one made wins: its exact colour is kept.
    EXPECT_FLOAT_EQ(Build::mat(Color(0.3108f, 0.5208f, 0.7292f))->albedo.r, 0.31f);
}

TEST(BuildMaterials, WhatEachKindSets) {
    auto plain = Build::mat(Color(0.11f, 0.22f, 0.33f));
    EXPECT_FLOAT_EQ(plain->roughness, 0.9f);
    EXPECT_FLOAT_EQ(plain->metallic, 0.0f);
    EXPECT_FALSE(plain->alpha_blend);
    EXPECT_FALSE(plain->unshaded);
    EXPECT_FALSE(plain->emission_enabled);

    auto glow = Build::mat(Color(0.9f, 0.2f, 0.1f), true, 2.5);
    // The flag does two things: it takes the material out of lighting and turns on emission in the
    // same colour, at the energy passed in.
    EXPECT_TRUE(glow->unshaded);
    EXPECT_TRUE(glow->emission_enabled);
    EXPECT_FLOAT_EQ(glow->emission_energy, 2.5f);
    EXPECT_EQ(glow->emission, Color(0.9f, 0.2f, 0.1f));

    const Color see_through(0.65f, 0.75f, 0.85f, 0.55f);
    // An alpha below 1 turns blending on for a plain material. Grime made from the same colour
    // stays opaque.
    EXPECT_TRUE(Build::mat(see_through)->alpha_blend);
    auto grime = Build::grime_mat(see_through, 3.0);
    EXPECT_FALSE(grime->alpha_blend);
    EXPECT_FLOAT_EQ(grime->roughness, 0.95f);
    EXPECT_EQ(grime->albedo_texture, Build::grime_texture());
    // The scale argument goes to u and v only; the third component stays 1.
    EXPECT_EQ(grime->uv_scale, vec3(3.0f, 3.0f, 1.0f));
    EXPECT_EQ(Build::grime_mat(see_through, 3.0), grime);
}

TEST_F(BuildTest, BoxesShareAndVariantsAreCopies) {
    const Color c(0.41f, 0.42f, 0.43f);
    eng::MeshInstance3D* a = Build::box(level, vec3(1, 2, 3), vec3(0, 1, 0), c);
    // The second box differs in size, place and yaw but not in colour. Sharing therefore depends
    // on the material arguments alone, and the size belongs to the mesh.
    eng::MeshInstance3D* b = Build::box(level, vec3(4, 1, 1), vec3(5, 0, 0), c, false, 0.0, 90.0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(material_of(a), material_of(b));
    EXPECT_EQ(material_of(a), Build::mat(c));
    EXPECT_EQ(a->material_override, nullptr);  // on the mesh, so a caller may still override per node
    EXPECT_EQ(a->mesh->bounds().size(), vec3(1, 2, 3));
    EXPECT_NEAR(b->rotation().y, glm::half_pi<float>(), 1e-5f);

    // A caller that needs a variant copies first; the cached one stays as it was.
    auto variant = material_of(a)->duplicate();
    // Writing to material_of(a) directly would recolour every node that shares the cached
    // material, in this scene and in later calls.
    variant->albedo = Color(1, 0, 0);
    b->material_override = variant;
    EXPECT_EQ(Build::mat(c)->albedo, c);
    // The override sits on the node, so the mesh still holds the cached material after it is set.
    EXPECT_EQ(material_of(b), Build::mat(c));

    // Every other builder draws from the same cache.
    EXPECT_EQ(material_of(Build::cyl(level, 0.2f, 1.0f, vec3(0), c)), Build::mat(c));
    EXPECT_EQ(material_of(Build::sphere(level, 0.2f, vec3(0), c)), Build::mat(c));
    EXPECT_EQ(material_of(Build::_seg(level, vec3(0), vec3(0, 1, 0), 0.05f, c)), Build::mat(c));
    EXPECT_EQ(material_of(Build::_ell(level, 0.2f, vec3(0), c, vec3(1, 2, 1))), Build::mat(c));

    // Wood is never shared.
    eng::MeshInstance3D* w1 = Build::wood(level, vec3(1), vec3(0), Color(2.0f, 1.7f, 1.35f));
    eng::MeshInstance3D* w2 = Build::wood(level, vec3(1), vec3(0), Color(2.0f, 1.7f, 1.35f));
    // Separate materials with equal contents: only the texture is shared. The tint keeps its
    // values above 1, so a caller can brighten the dark painted wood.
    EXPECT_NE(material_of(w1), material_of(w2));
    EXPECT_EQ(material_of(w1)->albedo_texture, Build::wood_texture());
    EXPECT_EQ(material_of(w1)->albedo, Color(2.0f, 1.7f, 1.35f));
    EXPECT_FLOAT_EQ(material_of(w1)->roughness, 0.82f);
    EXPECT_EQ(material_of(w1)->uv_scale, vec3(0.6f));

    auto given = std::make_shared<eng::Material>();
    EXPECT_EQ(material_of(Build::box_mesh(level, vec3(1), vec3(0), given)), given);
}

TEST(BuildTextures, NoiseAndPaintings) {
    // Steps of 7 and 5 sample the whole tile cheaply. The range is half open: 0 can occur, 1
    // cannot.
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5) {
            const double n = Build::_noise2(x, y);
            EXPECT_GE(n, 0.0);
            EXPECT_LT(n, 1.0);
        }
    // The wood check at (0, 0) leans on this exact zero, since it leaves the noise out of its sum.
    EXPECT_DOUBLE_EQ(Build::_noise2(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(Build::_noise2(3, 9), Build::_noise2(3, 9));

    const eng::Image grime = Build::_make_grime();
    ASSERT_EQ(grime.width(), 128);
    ASSERT_EQ(grime.height(), 128);
    for (auto [x, y] : {std::pair{0, 0}, {17, 40}, {127, 127}}) {
        const Color px = grime.get_pixel(x, y);
        // Brightness runs from 0.72 where the noise is 0 up to just under 1, and blue is held 2 %
        // lower. The tolerance of one 8-bit step covers the rounding in the stored pixel.
        const double n = 0.72 + 0.28 * Build::_noise2(x, y);
        EXPECT_NEAR(px.r, n, 1.0 / 255.0);
        EXPECT_NEAR(px.b, 0.98 * n, 1.0 / 255.0);
        EXPECT_FLOAT_EQ(px.a, 1.0f);
    }

    const eng::Image wood = Build::_make_wood();
    // (0, 0) is a knot with no noise: v = 0.72 × 0.62.
    const double v = 0.72 * 0.62;
    // With v = 0.4464 the pixel is about 0.247, 0.169, 0.106.
    EXPECT_NEAR(wood.get_pixel(0, 0).r, 0.42 * v + 0.06, 1.0 / 255.0);
    EXPECT_NEAR(wood.get_pixel(0, 0).g, 0.29 * v + 0.04, 1.0 / 255.0);
    EXPECT_NEAR(wood.get_pixel(0, 0).b, 0.17 * v + 0.03, 1.0 / 255.0);

    // Painted once and shared.
    EXPECT_EQ(Build::wood_texture(), Build::wood_texture());
    EXPECT_EQ(Build::wood_texture()->width(), 128);
    EXPECT_TRUE(Build::wood_texture()->repeat());
}

// Measures each segment in its own frame, so one set of checks serves every direction. A world
// point is split into its distance along the line from a to b and its distance from that line.
TEST_F(BuildTest, SegmentRunsFromThickToThin) {
    struct Case {
        vec3 a, b;
    } cases[] = {
        {vec3(0, 1, 0), vec3(0, 1.4f, 0)},          // straight up
        {vec3(0.2f, 1, 0.1f), vec3(0.2f, 0.6f, 0.1f)},  // straight down: a half turn
        {vec3(0, 0, 0), vec3(0.3f, 0.2f, -0.1f)},   // slanting
    };
    const float r = 0.06f;
    for (const Case& c : cases) {
        eng::MeshInstance3D* seg = Build::_seg(level, c.a, c.b, r, Color(0.5f, 0.5f, 0.5f));
        const glm::mat4 m = seg->global_transform();
        const vec3 dir = glm::normalize(c.b - c.a);
        const float len = glm::length(c.b - c.a);
        float max_at_a = 0.0f, max_at_b = 0.0f, lo = 1e9f, hi = -1e9f;
        for (const vec3& p : seg->mesh->surface_positions(0)) {
            const vec3 w = vec3(m * glm::vec4(p, 1.0f));
            const float along = glm::dot(w - c.a, dir);
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            const float radial = glm::length((w - c.a) - dir * along);
            // Only points lying on an end plane count. The maximum picks the rim even if a cap has
            // a point at its centre, and it stays 0, failing the check, if the mesh misses that
            // end.
            if (std::abs(along) < 1e-4f) max_at_a = std::max(max_at_a, radial);
            if (std::abs(along - len) < 1e-4f) max_at_b = std::max(max_at_b, radial);
        }
        EXPECT_NEAR(lo, 0.0f, 1e-4f);
        EXPECT_NEAR(hi, len, 1e-4f);
        EXPECT_NEAR(max_at_a, r, 1e-4f);
        // The thick end has to be at a, so swapping the two points would fail here even though the
        // length stays right.
        EXPECT_NEAR(max_at_b, 0.86f * r, 1e-4f);  // 0.0516 for the 0.4 m limb
    }

    // A zero-length segment stays upright and unstretched at the point.
    eng::MeshInstance3D* dot = Build::_seg(level, vec3(1, 1, 1), vec3(1, 1, 1), r, Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(dot->scale(), vec3(1.0f));
    EXPECT_EQ(dot->position(), vec3(1, 1, 1));
}

TEST_F(BuildTest, SpheresAndEllipsoids) {
    eng::MeshInstance3D* s = Build::sphere(level, 0.25f, vec3(0, 2, 0), Color(0.1f, 0.2f, 0.3f));
    EXPECT_NEAR(s->mesh->bounds().size().y, 0.5f, 1e-5f);
    EXPECT_NEAR(s->mesh->bounds().size().x, 0.5f, 1e-5f);
    // The stretch is on the node, not in the mesh, so world bounds are needed: 2 × 0.2 × 1.12 =
    // 0.448 across and 2 × 0.2 × 0.78 = 0.312 deep.
    eng::MeshInstance3D* e = Build::_ell(level, 0.2f, vec3(0, 1, 0), Color(0.1f, 0.2f, 0.3f), vec3(1.12f, 1, 0.78f));
    EXPECT_NEAR(e->world_bounds().size().x, 0.448f, 1e-4f);
    EXPECT_NEAR(e->world_bounds().size().z, 0.312f, 1e-4f);
    eng::MeshInstance3D* c = Build::cyl(level, 0.15f, 0.16f, vec3(0), Color(0.1f, 0.2f, 0.3f), 8);
    EXPECT_NEAR(c->mesh->bounds().size().y, 0.16f, 1e-5f);
    EXPECT_NEAR(c->mesh->bounds().size().x, 0.30f, 1e-3f);
}

TEST_F(BuildTest, ColliderBlocksOnTheLevelLayer) {
    // One metre high and centred at 0.5, so the top face is at y = 1. The ray runs down the axis
    // of the yaw, so the 30 degrees do not change where it hits.
    eng::StaticBody3D* wall = Build::collider(level, vec3(2, 1, 2), vec3(0, 0.5f, 0), 30.0);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer(), 1u);
    // An empty mask means the wall looks for nothing itself; others find it through its layer.
    EXPECT_EQ(wall->mask(), 0u);
    EXPECT_EQ(wall->child_count(), 0);  // nothing drawn
    tree.step(1.0 / 60.0);
    auto hit = wall->space()->ray(vec3(0, 5, 0), vec3(0, -5, 0), eng::collision_layer::LEVEL);
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, wall);
    // The same ray with another mask misses, which shows that the layer decides and not the
    // geometry.
    EXPECT_FALSE(wall->space()->ray(vec3(0, 5, 0), vec3(0, -5, 0), eng::collision_layer::PLAYER).hit);
}

TEST_F(BuildTest, PointLight) {
    eng::OmniLight3D* l = Build::light(level, vec3(1, 2, 3), Color(1, 0.8f, 0.6f));
    EXPECT_EQ(l->position(), vec3(1, 2, 3));
    // These are the defaults for energy, range, attenuation and shadow. The last call passes its
    // own energy and range to reach the shadow flag behind them.
    EXPECT_FLOAT_EQ(l->energy, 1.2f);
    EXPECT_FLOAT_EQ(l->range, 8.0f);
    EXPECT_FLOAT_EQ(l->attenuation, 1.2f);
    EXPECT_FALSE(l->shadow_enabled);
    EXPECT_TRUE(Build::light(level, vec3(0), Color(1, 1, 1), 2.0f, 4.0f, true)->shadow_enabled);
}

// Checks the fit on the drawn mesh in world space as well as on the numbers set on the body, so an
// error in the nodes between them would show.
TEST_F(BuildTest, PropFitsItsHeightWhateverTheUnits) {
    FakeModels models;
    models.makers[Build::PEPSI_PATH] = [] { return centimetre_model(); };
    eng::Node3D* can = Build::pepsi(level, vec3(1, 0.8f, 2), 45.0);
    ASSERT_EQ(can->child_count(), 1);
    eng::Node3D* body = Build::prop_body(can);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "Model");

    // The root's own mesh and transform are not measured: the can is 20 units
    // tall with its bottom at 20; it becomes 0.122 m resting on the holder.
    const float s = Build::PEPSI_HEIGHT / 20.0f;
    EXPECT_NEAR(body->scale().x, s, 1e-6f);
    EXPECT_NEAR(body->position().y, -20.0f * s, 1e-6f);
    EXPECT_NEAR(body->position().x, 0.0f, 1e-6f);
    eng::Node3D* can_mesh = dynamic_cast<eng::Node3D*>(body->find_child("Can"));
    ASSERT_NE(can_mesh, nullptr);
    const eng::Aabb wb = static_cast<eng::MeshInstance3D*>(can_mesh)->world_bounds();
    EXPECT_NEAR(wb.min.y, 0.8f, 1e-5f);
    EXPECT_NEAR(wb.max.y, 0.8f + 0.122f, 1e-5f);
    // Position and yaw belong to the holder while scale and lift belong to the body, so a caller
    // can move or turn the holder without undoing the fit.
    EXPECT_NEAR(can->rotation().y, glm::quarter_pi<float>(), 1e-5f);

    // The laptop fits to 0.34 m.
    models.makers[Build::LAPTOP_PATH] = [] { return centimetre_model(); };
    eng::Node3D* laptop = Build::laptop(level, vec3(0));
    const eng::Aabb lb = static_cast<eng::MeshInstance3D*>(Build::prop_body(laptop)->find_child("Can"))->world_bounds();
    EXPECT_NEAR(lb.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(lb.size().y, 0.34f, 1e-5f);
}

TEST_F(BuildTest, PropFallbacksAndSkinnedModels) {
    FakeModels models;
    // Missing file: an empty holder, nothing reported.
    eng::Node3D* none = Build::prop(level, "assets/models/props/nothing/scene.gltf", vec3(0, 1, 0), 0.5f);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->child_count(), 0);
    // An empty holder has no body, so callers must test the result of prop_body before using it.
    EXPECT_EQ(Build::prop_body(none), nullptr);
    EXPECT_EQ(none->position(), vec3(0, 1, 0));

    // A root that is not a 3D node is not placed.
    models.makers["flat.gltf"] = [] { return eng::NodePtr(new eng::Node("NotSpatial")); };
    // Both ways of placing a prop reject such a root but still return their holder.
    EXPECT_EQ(Build::prop(level, "flat.gltf", vec3(0), 0.5f)->child_count(), 0);
    EXPECT_EQ(Build::place_prop(level, "flat.gltf", vec3(0), vec3(1))->child_count(), 0);

    // A skinned model keeps its own origin on the holder's origin.
    models.makers["rig.gltf"] = [] { return centimetre_model(true); };
    eng::Node3D* rig = Build::prop(level, "rig.gltf", vec3(0), 1.0f);
    eng::Node3D* body = Build::prop_body(rig);
    ASSERT_NE(body, nullptr);
    // The height is still fitted, 1 / 20 = 0.05, but the body is not lowered. An ordinary model of
    // this shape would have moved down by 20 × 0.05 = 1.
    EXPECT_NEAR(body->scale().y, 1.0f / 20.0f, 1e-6f);
    EXPECT_FLOAT_EQ(body->position().y, 0.0f);

    // A model with no height to measure stays at its own scale.
    models.makers["decal.gltf"] = [] {
        auto root = std::make_unique<eng::Node3D>("Decal");
        // A flat plane has a vertical extent of 0, and dividing the wanted 2 m by it would give no
        // usable scale.
        root->make_child<eng::MeshInstance3D>("Plane", eng::PrimitiveMesh::plane(glm::vec2(1, 1)));
        return eng::NodePtr(root.release());
    };
    eng::Node3D* decal = Build::prop(level, "decal.gltf", vec3(0), 2.0f);
    ASSERT_NE(Build::prop_body(decal), nullptr);
    EXPECT_EQ(Build::prop_body(decal)->scale(), vec3(1.0f));

    // The empty cards file gives an empty list and adds nothing.
    const int before = level->child_count();
    EXPECT_TRUE(Build::scatter_cards(level, vec3(0), glm::vec2(1, 1)).empty());
    models.makers[Build::CARDS_PATH] = [] { return eng::NodePtr(new eng::Node3D("NoMeshes")); };
    EXPECT_TRUE(Build::scatter_cards(level, vec3(0), glm::vec2(1, 1)).empty());
    EXPECT_EQ(level->child_count(), before);
}

// The cap is an upper limit, not a set value: 4.0 comes down to 1.2, while 0.7 stays.
TEST_F(BuildTest, PropEmissionIsCappedOrSwitchedOff) {
    FakeModels models;
    models.makers["sign.gltf"] = [] { return centimetre_model(false, 4.0f); };
    eng::Node3D* sign = Build::prop(level, "sign.gltf", vec3(0), 1.0f);
    auto* mesh = static_cast<eng::MeshInstance3D*>(Build::prop_body(sign)->find_child("Can"));
    EXPECT_TRUE(mesh->mesh->material()->emission_enabled);
    EXPECT_FLOAT_EQ(mesh->mesh->material()->emission_energy, 1.2f);

    models.makers["dim.gltf"] = [] { return centimetre_model(false, 0.7f); };
    auto* dim = static_cast<eng::MeshInstance3D*>(Build::prop_body(Build::prop(level, "dim.gltf", vec3(0), 1.0f))
                                                      ->find_child("Can"));
    EXPECT_FLOAT_EQ(dim->mesh->material()->emission_energy, 0.7f);

    // With the flag true, emission is switched off altogether instead of being capped.
    Build::tame_emission(Build::prop_body(sign), true);
    EXPECT_FALSE(mesh->mesh->material()->emission_enabled);
    Build::tame_emission(nullptr, true);  // nothing to do

    // place_prop neither measures nor caps.
    eng::Node3D* placed = Build::place_prop(level, "sign.gltf", vec3(0), vec3(2));
    auto* raw = static_cast<eng::MeshInstance3D*>(placed->child(0)->find_child("Can"));
    EXPECT_FLOAT_EQ(raw->mesh->material()->emission_energy, 4.0f);
}

TEST_F(BuildTest, PlacePropScaleAndRotationOrder) {
    FakeModels models;
    models.makers[Build::ROOMCARD_PATH] = [] { return centimetre_model(); };
    models.makers[Build::PHONE_PATH] = [] { return centimetre_model(); };

    eng::Node3D* card = Build::roomcard(level, vec3(1, 0, 0), vec3(0), 90.0);
    ASSERT_EQ(card->child_count(), 1);
    auto* model = static_cast<eng::Node3D*>(card->child(0));
    EXPECT_NEAR(model->scale().x, 0.01f, 1e-6f);
    // The last argument turns the holder; the model inside takes the separate rotation vector,
    // zero here, and the card's default scale of 0.01.
    EXPECT_NEAR(card->rotation().y, glm::half_pi<float>(), 1e-5f);

    // Three different angles and three different scales, so that a wrong order of turns or a
    // swapped axis cannot give the same matrix.
    const vec3 rot(30, 45, 60), scale(1, 2, 3);
    eng::Node3D* phone = Build::place_prop(level, Build::PHONE_PATH, vec3(0), scale, rot);
    auto* m = static_cast<eng::Node3D*>(phone->child(0));
    const float d = glm::pi<float>() / 180.0f;
    // Read from right to left: scale first, then turn about z, then x, then y.
    const glm::mat4 want = glm::rotate(glm::mat4(1), rot.y * d, vec3(0, 1, 0)) *
                           glm::rotate(glm::mat4(1), rot.x * d, vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1), rot.z * d, vec3(0, 0, 1)) * glm::scale(glm::mat4(1), scale);
    const glm::mat4 got = m->transform();
    // Compares only the 3 × 3 part, rotation and scale together.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << c << "," << r;
    EXPECT_EQ(Build::prop_body(phone), nullptr);  // not a fitted prop
}

TEST_F(BuildTest, ScatterCardsRepeatPerSeed) {
    FakeModels models;
    models.makers[Build::CARDS_PATH] = [] {
        auto root = std::make_unique<eng::Node3D>("Cards");
        for (int i = 0; i < 3; ++i) {
            // Boxes of size 1, 2 and 3 give three separate meshes, so the cards can be told apart
            // below.
            auto* mi = root->make_child<eng::MeshInstance3D>("Card" + std::to_string(i),
                                                            eng::PrimitiveMesh::box(vec3(1.0f + i)));
            mi->set_position(vec3(10.0f * i, 5, 0));  // reset on the copies
        }
        return eng::NodePtr(root.release());
    };
    const vec3 center(2, 0.75f, -1);
    const glm::vec2 spread(0.4f, 0.3f);
    auto run = [&] { return Build::scatter_cards(level, center, spread, 2019, 5); };
    // Two runs with the same seed must agree exactly, so the transforms are compared without a
    // tolerance. Both sets stay in the level together.
    std::vector<eng::Node3D*> a = run(), b = run();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    std::vector<std::shared_ptr<eng::Mesh>> first;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->parent(), level);
        EXPECT_EQ(a[i]->transform(), b[i]->transform()) << i;
        const vec3 p = a[i]->position();
        // The spread is a reach to either side of the centre, not a full width; its second
        // component applies to z.
        EXPECT_LE(std::abs(p.x - center.x), spread.x);
        EXPECT_LE(std::abs(p.z - center.z), spread.y);
        EXPECT_FLOAT_EQ(p.y, center.y);
        // The scale is the same for every card although the source boxes differ in size, so it
        // does not come from measuring the mesh.
        EXPECT_NEAR(a[i]->scale().x, 0.072f, 1e-5f);
        EXPECT_NEAR(a[i]->scale().y, 0.104f, 1e-5f);
        EXPECT_NEAR(a[i]->scale().z, 0.004f, 1e-5f);
        // Laid flat: the card's own y axis lies in the floor, its thin z axis points up.
        const glm::mat3 basis = a[i]->basis();
        // The column is normalised because it carries the 0.004 scale, and the absolute value
        // accepts a card lying on either face.
        EXPECT_NEAR(std::abs(glm::normalize(basis[2]).y), 1.0f, 1e-4f);
        ASSERT_EQ(a[i]->child_count(), 1);
        auto* card = static_cast<eng::MeshInstance3D*>(a[i]->child(0));
        EXPECT_EQ(card->position(), vec3(0));
        first.push_back(card->mesh);
    }
    // More cards than meshes: the meshes are used in turn.
    EXPECT_EQ(first[3], first[0]);
    EXPECT_EQ(first[4], first[1]);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);

    std::vector<eng::Node3D*> other = Build::scatter_cards(level, center, spread, 7, 5);
    // One card that lies differently is enough to show that the seed is used.
    EXPECT_NE(other[0]->transform(), a[0]->transform());
}

TEST_F(BuildTest, RainStreaks) {
    eng::CPUParticles3D* r = Build::rain(level, vec3(20, 2, 10), vec3(0, 8, 0));
    EXPECT_EQ(r->amount(), 220);
    EXPECT_TRUE(r->emitting());
    EXPECT_FLOAT_EQ(r->emitter.lifetime, 0.7f);
    // The area is given as a full size, but the emitter takes half extents: 20 × 2 × 10 becomes
    // 10, 1, 5.
    EXPECT_EQ(r->emitter.emission_box_extents, vec3(10, 1, 5));
    EXPECT_FLOAT_EQ(r->emitter.spread, 6.0f);
    EXPECT_EQ(r->emitter.gravity, vec3(0, -6, 0));
    EXPECT_FLOAT_EQ(r->emitter.velocity_min, 9.0f);
    EXPECT_FLOAT_EQ(r->emitter.velocity_max, 13.0f);
    EXPECT_GT(r->emitter.direction.x, 0.0f);  // slanting toward +x
    ASSERT_NE(r->mesh, nullptr);
    EXPECT_NEAR(r->mesh->bounds().size().y, 0.4f, 1e-5f);
    auto m = r->mesh->material();
    // The streaks use the shared material cache like the boxes do, so changing this material in
    // place would affect every rain made with it.
    EXPECT_EQ(m, Build::mat(Build::RAIN_COLOR, true));
    EXPECT_TRUE(m->unshaded);
    EXPECT_TRUE(m->alpha_blend);
    // 0.2 s is shorter than the 0.7 s lifetime, so streaks born in this step are still alive when
    // counted.
    tree.step(0.2);
    EXPECT_GT(r->emitter.alive_count(), 0);
}

TEST_F(BuildTest, FiveHundredBoxesFewMaterials) {
    // Earlier calls may already have filled the cache, so only the growth is checked. i % 6 gives
    // six reds from 0.2 to 0.7, and some may be cached already, hence at most 6 and not exactly 6.
    const int before = Build::material_cache_size();
    for (int i = 0; i < 500; ++i) {
        const float shade = static_cast<float>(i % 6) / 10.0f;
        Build::box(level, vec3(1), vec3(static_cast<float>(i), 0, 0), Color(0.2f + shade, 0.3f, 0.4f));
    }
    EXPECT_LE(Build::material_cache_size() - before, 6);
}

// A null parent is an accepted input: builders of a single node return null and the scatter
// returns an empty list, so callers have to check before using the result.
TEST(BuildNoParent, BuildersWithoutAParentReturnNothing) {
    EXPECT_EQ(Build::box(nullptr, vec3(1), vec3(0), Color()), nullptr);
    EXPECT_EQ(Build::prop(nullptr, Build::PEPSI_PATH, vec3(0), 1.0f), nullptr);
    EXPECT_TRUE(Build::scatter_cards(nullptr, vec3(0), glm::vec2(1)).empty());
    EXPECT_EQ(Build::person(nullptr, vec3(0), Color(), Color()), nullptr);
}

TEST_F(BuildTest, Labels) {
    // Only text and position are passed, so the checks that follow pin down the defaults that
    // other callers depend on.
    eng::Label3D* l = Build::label3d(level, "宿舍楼", vec3(0, 2, 1));
    EXPECT_EQ(l->text, "宿舍楼");
    EXPECT_EQ(l->font_size, 48);
    EXPECT_FLOAT_EQ(l->pixel_size, 0.0035f);
    EXPECT_EQ(l->modulate, Build::PAPER);
    EXPECT_EQ(l->outline_size, 8);
    EXPECT_EQ(l->outline_modulate, Color(0, 0, 0, 0.85f));
    EXPECT_TRUE(l->double_sided);
    EXPECT_FALSE(l->shaded);
    EXPECT_FALSE(l->billboard);
    EXPECT_FALSE(l->no_depth_test);
    EXPECT_EQ(l->position(), vec3(0, 2, 1));
    // Drawn in the interface's shared font, not the label's own default.
    EXPECT_EQ(l->font, UIStyle::font());
    EXPECT_TRUE(l->font);

    // The later arguments are font size, colour, yaw in degrees, billboard and drawing without the
    // depth test.
    eng::Label3D* over = Build::label3d(level, "E", vec3(0), 24, Color(1, 0, 0), 180.0, true, true);
    EXPECT_TRUE(over->billboard);
    EXPECT_TRUE(over->no_depth_test);
    EXPECT_EQ(over->modulate, Color(1, 0, 0));
    // A half turn may read back as plus or minus pi, so the sign is dropped.
    EXPECT_NEAR(std::abs(over->rotation().y), glm::pi<float>(), 1e-5f);
}
