// The procedural student: its pieces, reference heights standing and
// seated, facing, options and shared materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/kit3d/Build.h"

using eng::Color;
using glm::vec3;

namespace {

const Color JACKET(0.2f, 0.25f, 0.4f);
const Color SKIN(0.86f, 0.7f, 0.6f);

class PersonTest : public ::testing::Test {
protected:
    // Looks only among the figure's direct children. A missing name and a node of another type
    // fail alike, because dynamic_cast gives null for both.
    eng::MeshInstance3D* piece(eng::Node3D* fig, const char* name) {
        auto* p = dynamic_cast<eng::MeshInstance3D*>(fig->find_child(name, false));
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    Color color_of(eng::Node3D* fig, const char* name) { return piece(fig, name)->mesh->material()->albedo; }

    // The tree must be declared before the level, whose initialiser uses it. Figures are added
    // under this level and stay there, overlapping, until the test's fixture is destroyed.
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

// Compares red, green and blue within rounding; alpha is not checked.
void expect_color(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
}

}  // namespace

TEST_F(PersonTest, PieceCountsByOption) {
    struct Case {
        bool glasses, long_hair;
        // The options add up independently: glasses bring 5 pieces and long hair 3, so both give
        // 41 + 5 + 3 = 49. Sitting changes no count.
        int pieces;
    } cases[] = {{false, false, 41}, {true, false, 46}, {false, true, 44}, {true, true, 49}};
    for (const Case& c : cases) {
        PersonOptions o;
        o.long_hair = c.long_hair;
        for (bool seated : {false, true}) {
            eng::Node3D* fig = Build::person(level, vec3(0), JACKET, SKIN, Degrees(), c.glasses, seated, o);
            EXPECT_EQ(fig->child_count(), c.pieces) << c.glasses << c.long_hair << seated;
            for (const eng::NodePtr& p : fig->children()) EXPECT_NE(dynamic_cast<eng::MeshInstance3D*>(p.get()), nullptr);
            // A static group: no animator, no traits; only the tag the flat
            // view finds a figure by to ring its feet.
            EXPECT_EQ(fig->meta.keys(), std::vector<std::string>{Build::FIGURE_META});
            EXPECT_TRUE(fig->get_meta(Build::FIGURE_META).truthy());
        }
    }
}

TEST_F(PersonTest, ReferenceHeightsStandingAndSeated) {
    eng::Node3D* st = Build::person(level, vec3(0), JACKET, SKIN);
    EXPECT_NEAR(piece(st, "Hips")->position().y, 0.92f, 1e-5f);
    EXPECT_NEAR(piece(st, "ShoulderL")->position().y, 1.34f, 1e-5f);
    EXPECT_NEAR(piece(st, "Skull")->position().y, 1.61f, 1e-5f);
    // About 1.77 m to the top of the hair, soles at 0.
    float lo = 1e9f, hi = -1e9f;
    // Merges the world bounds of the pieces; the figure stands at the origin, so these are its own
    // heights. The static_cast relies on every child being a mesh instance, which
    // PieceCountsByOption checks.
    for (const eng::NodePtr& p : st->children()) {
        const eng::Aabb b = static_cast<eng::MeshInstance3D*>(p.get())->world_bounds();
        lo = std::min(lo, b.min.y);
        hi = std::max(hi, b.max.y);
    }
    EXPECT_NEAR(lo, 0.0f, 0.005f);
    EXPECT_NEAR(hi, 1.77f, 0.01f);

    eng::Node3D* se = Build::person(level, vec3(0), JACKET, SKIN, Degrees(), false, true);
    // Sitting lowers the upper body as one block by 0.30 m: hips 0.92 to 0.62, shoulder 1.34 to
    // 1.04, skull 1.61 to 1.31. A change to one of these heights without the others would pull the
    // figure apart.
    EXPECT_NEAR(piece(se, "Hips")->position().y, 0.62f, 1e-5f);
    EXPECT_NEAR(piece(se, "ShoulderL")->position().y, 1.04f, 1e-5f);
    EXPECT_NEAR(piece(se, "Skull")->position().y, 1.31f, 1e-5f);
    // Thighs run forward to z = 0.31, shoes at z = 0.42.
    eng::MeshInstance3D* thigh = piece(se, "ThighL");
    // The ends of the piece are at local y of +0.5 and -0.5, so to_global on those points checks
    // its turn, length and place together: 0.29 m forward, from z = 0.02 to 0.31.
    EXPECT_NEAR(thigh->to_global(vec3(0, 0.5f, 0)).z, 0.31f, 1e-5f);  // the thin end, at the knee
    EXPECT_NEAR(thigh->to_global(vec3(0, -0.5f, 0)).z, 0.02f, 1e-5f);
    EXPECT_NEAR(piece(se, "ShoeR")->position().z, 0.42f, 1e-5f);
    EXPECT_NEAR(piece(st, "ShoeR")->position().z, 0.05f, 1e-5f);
    // The +0.01 on x is not mirrored.
    EXPECT_NEAR(piece(st, "ShoeR")->position().x, -0.08f, 1e-5f);
    // The feet stand 0.09 to either side before the shift: -0.09 + 0.01 = -0.08 on the right and
    // 0.09 + 0.01 = 0.10 on the left. The figure's left is +x.
    EXPECT_NEAR(piece(st, "ShoeL")->position().x, 0.10f, 1e-5f);
}

TEST_F(PersonTest, FacingIsInRadians) {
    eng::Node3D* ahead = Build::person(level, vec3(3, 0, 1), JACKET, SKIN);
    EXPECT_GT(piece(ahead, "Nose")->global_position().z, 1.0f);  // faces +z

    eng::Node3D* back = Build::person(level, vec3(0), JACKET, SKIN, Degrees(180));
    // A half turn carries the nose to the other side of the figure's axis, which stands at z = 0
    // here.
    EXPECT_LT(piece(back, "Nose")->global_position().z, -0.1f);

    eng::Node3D* turned = Build::person(level, vec3(0), JACKET, SKIN, Degrees::of_radians(0.5));
    const vec3 nose = piece(turned, "Nose")->global_position();
    // With x as the first argument, atan2 measures the heading from +z toward +x. It works on the
    // global position because the figure stands at the origin. Had 0.5 been taken as degrees, the
    // result would be about 0.009.
    EXPECT_NEAR(std::atan2(nose.x, nose.z), 0.5f, 1e-3f);  // about 28.6° toward +x
    EXPECT_EQ(turned->position(), vec3(0));

    // The lone side lock sits on the figure's right (-x).
    EXPECT_LT(piece(ahead, "SideLock")->position().x, 0.0f);
}

TEST_F(PersonTest, ColoursAndOptions) {
    eng::Node3D* plain = Build::person(level, vec3(0), JACKET, SKIN);
    // With no hair colour given, hair is derived from the skin, and the cap, brows and fringe all
    // share the result.
    const Color dark_hair = SKIN.darkened(0.8f);
    expect_color(color_of(plain, "HairCap"), dark_hair);
    expect_color(color_of(plain, "BrowL"), dark_hair);
    expect_color(color_of(plain, "Fringe"), dark_hair);
    expect_color(color_of(plain, "ThighL"), Color(0.09f, 0.1f, 0.13f));
    expect_color(color_of(plain, "Tie"), Color(0.32f, 0.08f, 0.1f));
    // The placket and the buttons start from the same base colour, one lightened and the other
    // darkened, so a new base has to be changed in both lines.
    expect_color(color_of(plain, "Placket"), Color(0.83f, 0.82f, 0.76f).lightened(0.05f));
    expect_color(color_of(plain, "Button0"), Color(0.83f, 0.82f, 0.76f).darkened(0.3f));
    expect_color(color_of(plain, "Neck"), SKIN.darkened(0.08f));
    expect_color(color_of(plain, "UpperArmR"), JACKET);
    expect_color(color_of(plain, "HandR"), SKIN);

    const eng::Dict rec{{"hair", Color(0.9f, 0.1f, 0.1f)}, {"pants", Color(0.3f, 0.3f, 0.3f)},
                        {"long_hair", true},          {"shoes", "not a colour"}};
    PersonOptions o = PersonOptions::from_dict(rec);
    EXPECT_TRUE(o.long_hair);
    // A value of the wrong type is passed over: the text given for shoes leaves the default colour
    // in place, while the valid entries beside it still apply.
    expect_color(o.shoes, PersonOptions().shoes);
    eng::Node3D* styled = Build::person(level, vec3(0), JACKET, SKIN, Degrees(), false, false, o);
    expect_color(color_of(styled, "HairCap"), Color(0.9f, 0.1f, 0.1f));
    expect_color(color_of(styled, "StrandL"), Color(0.9f, 0.1f, 0.1f));
    expect_color(color_of(styled, "ShinR"), Color(0.3f, 0.3f, 0.3f));
    // Hair stays unset, rather than taking a fixed colour, so that a figure without the option can
    // still derive it from its skin.
    EXPECT_TRUE(PersonOptions::from_dict(eng::Dict()).hair == std::nullopt);
}

TEST_F(PersonTest, CrowdSharesAHandfulOfMaterials) {
    Build::person(level, vec3(0), JACKET, SKIN, Degrees(), true);
    // The cache is shared by all figures, and earlier tests may have filled it, so the size is
    // compared with a baseline and not with a fixed number. The first figure wears glasses like
    // the ten that follow, so their materials are already counted.
    const int after_first = Build::material_cache_size();
    for (int i = 0; i < 10; ++i) Build::person(level, vec3(float(i), 0, 0), JACKET, SKIN, Degrees::of_radians(0.1 * i), true);
    EXPECT_EQ(Build::material_cache_size(), after_first);

    eng::Node3D* a = Build::person(level, vec3(0), JACKET, SKIN);
    eng::Node3D* b = Build::person(level, vec3(1, 0, 0), JACKET, SKIN);
    // Compares the material itself, not its colour: two equal but separate materials would fail.
    // Changing the material of one piece would therefore show on every figure that shares it.
    EXPECT_EQ(piece(a, "Skull")->mesh->material(), piece(b, "Skull")->mesh->material());
    // Glasses rims turn 8° outward on each side.
    eng::Node3D* g = Build::person(level, vec3(0), JACKET, SKIN, Degrees(), true);
    // A positive turn about y swings +z toward +x, the figure's left, so the left rim takes +8°
    // and the right one -8°.
    EXPECT_NEAR(piece(g, "RimL")->rotation().y, glm::radians(8.0f), 1e-5f);
    EXPECT_NEAR(piece(g, "RimR")->rotation().y, glm::radians(-8.0f), 1e-5f);
}
