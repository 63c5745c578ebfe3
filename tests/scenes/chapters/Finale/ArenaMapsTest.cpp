// The endless mode's two imported maps, fitted and made solid the way the
// arena does it, with the arena's invisible floor and walls round them:
// their ground comes out at the arena's floor, their middle is free for the
// start, the colas and the knives, and the ladder search finds roofs to
// climb inside the arena.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "engine/core/Log.h"
#include "engine/io/UserDir.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/chapters/Finale/ArenaFit.h"
#include "scenes/chapters/Finale/ArenaLadders.h"
#include "scripts/world/LibraryPhysicsProbe.h"

namespace {

// Holds one mesh-bearing node, with the vertices of all its meshes merged and already in model
// space. The box is derived from the vertices, so whatever moves them must rebuild it too.
struct Piece {
    std::string name;
    std::vector<glm::vec3> verts;
    std::vector<uint32_t> idx;
    eng::Aabb box;
};

// Assimp indexes a matrix as [row][column] and glm as [column][row], hence the swap. Copied
// straight across, a node's translation would land in the bottom row and be lost.
glm::mat4 to_glm(const aiMatrix4x4& m) {
    glm::mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c][r] = m[r][c];
    return out;
}

void collect(const aiScene* s, const aiNode* n, const glm::mat4& parent, std::vector<Piece>& out) {
    const glm::mat4 xf = parent * to_glm(n->mTransformation);
    if (n->mNumMeshes > 0) {
        Piece p;
        p.name = n->mName.C_Str();
        for (unsigned i = 0; i < n->mNumMeshes; ++i) {
            const aiMesh* m = s->mMeshes[n->mMeshes[i]];
            // Face indices start at 0 in each mesh, so they are shifted past the vertices already
            // gathered: after a first mesh of 24 vertices, index 0 of the second becomes 24.
            const uint32_t base = uint32_t(p.verts.size());
            for (unsigned v = 0; v < m->mNumVertices; ++v)
                p.verts.push_back(glm::vec3(xf * glm::vec4(m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z, 1.0f)));
            for (unsigned f = 0; f < m->mNumFaces; ++f)
                for (unsigned k = 0; k < 3; ++k) p.idx.push_back(base + m->mFaces[f].mIndices[k]);
        }
        for (const glm::vec3& v : p.verts) p.box.expand(v);
        out.push_back(std::move(p));
    }
    for (unsigned c = 0; c < n->mNumChildren; ++c) collect(s, n->mChildren[c], xf, out);
}

// A map as the arena places it: scaled, centred and raised, hidden and solid.
struct PlacedMap {
    std::vector<Piece> pieces;
    std::vector<bool> hidden;
    eng::Aabb model_box;
    double scale = 1.0;
    float ground_before = 0.0f;
    eng::PhysicsWorld world;
    int solids = 0;

    // Moves the vertices in place, so successive calls add up. Boxes are rebuilt from the moved
    // vertices, not from the old boxes. Call it before the collision meshes are made, because
    // bodies already in the world do not follow.
    void transform(const glm::mat4& m) {
        model_box = eng::Aabb();
        for (Piece& p : pieces) {
            p.box = eng::Aabb();
            for (glm::vec3& v : p.verts) {
                v = glm::vec3(m * glm::vec4(v, 1.0f));
                p.box.expand(v);
            }
            model_box.merge(p.box);
        }
    }
    // Keeps the order of the pieces, which lets place() match hidden[i] to pieces[i].
    std::vector<eng::Aabb> boxes() const {
        std::vector<eng::Aabb> b;
        for (const Piece& p : pieces) b.push_back(p.box);
        return b;
    }
    void add_box(glm::vec3 size, glm::vec3 centre) {
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::box(size);
        d.position = centre;
        world.add_static(d);
    }
};

std::unique_ptr<PlacedMap> place(const std::string& file, double height, const std::string& id) {
    auto map = std::make_unique<PlacedMap>();
    // The importer owns the scene and frees it on return, so collect() copies everything that is
    // needed later.
    Assimp::Importer imp;
    const aiScene* s = imp.ReadFile(eng::res_path(file), aiProcess_Triangulate);
    // A file that fails to load gives a map without pieces, which the test's first assertion
    // catches.
    if (!s) return map;
    collect(s, s->mRootNode, glm::mat4(1.0f), map->pieces);
    map->transform(glm::mat4(1.0f));
    map->scale = ArenaFit::fit_scale(height, map->model_box, id).value_or(1.0);
    map->transform(glm::scale(glm::mat4(1.0f), glm::vec3(float(map->scale))));
    // Measured after scaling, since the shift below must be in arena metres. A ground centre at x
    // 5, z -3 moves by -5 and +19, ending at x 0, z 16, the middle of the floor slab.
    const eng::Aabb g = ArenaFit::street_ground_box(map->boxes(), map->model_box);
    map->transform(glm::translate(glm::mat4(1.0f), glm::vec3(-g.center().x, 0.0f, 16.0f - g.center().z)));
    map->ground_before = ArenaFit::street_surface_y(map->boxes(), map->model_box);
    // Brings the street level with the slab's top: ground found at 0.90 is moved by -0.78 to 0.12.
    map->transform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.12f - map->ground_before, 0.0f)));
    // Measured again because the lift has changed every height that the hiding step compares with
    // it.
    const float base = ArenaFit::street_surface_y(map->boxes(), map->model_box);
    map->hidden = ArenaFit::hide_street_ground(map->boxes(), std::vector<bool>(map->pieces.size(), false), base);
    for (size_t i = 0; i < map->pieces.size(); ++i) {
        const Piece& p = map->pieces[i];
        if (ArenaFit::solid_kind(p.box, 1, int(p.verts.size()), map->hidden[i], 0.12f) != ArenaFit::Solid::Yes) continue;
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::triangle_mesh(p.verts, p.idx);
        if (map->world.add_static(d).valid()) ++map->solids;
    }
    // The arena's invisible floor slab (top at 0.12), its walls and floor collider.
    map->add_box({60.0f, 0.4f, 48.0f}, {0.0f, -0.08f, 16.0f});
    // The walls are 15 m tall round y 7, so they run from -0.5 to 14.5 and leave no gap at the
    // floor. Their extra length closes the corners.
    map->add_box({60.8f, 15.0f, 0.4f}, {0.0f, 7.0f, -8.0f});
    map->add_box({60.8f, 15.0f, 0.4f}, {0.0f, 7.0f, 40.0f});
    map->add_box({0.4f, 15.0f, 48.8f}, {-30.0f, 7.0f, 16.0f});
    map->add_box({0.4f, 15.0f, 48.8f}, {30.0f, 7.0f, 16.0f});
    return map;
}

// The height is the input to the fit and the scale its expected result: 22 m at 0.5 means the
// file's own model is about 44 m tall.
struct MapCase {
    const char* id;
    const char* file;
    double height;
    double scale;
};

class ArenaMaps : public ::testing::TestWithParam<MapCase> {
protected:
    // Quiet mode is global to the log, so the teardown switches it back for the suites that run
    // afterwards.
    static void SetUpTestSuite() { eng::Log::set_quiet(true); }
    static void TearDownTestSuite() { eng::Log::set_quiet(false); }
};

}  // namespace

TEST_P(ArenaMaps, FitIntoTheArenaWithClimbableRoofs) {
    const MapCase c = GetParam();
    std::unique_ptr<PlacedMap> map = place(c.file, c.height, c.id);
    ASSERT_FALSE(map->pieces.empty()) << c.file;
    EXPECT_NEAR(map->scale, c.scale, 1e-3);
    EXPECT_NEAR(map->model_box.size().y, c.height, 0.05);
    EXPECT_GT(map->solids, 10);

    // The start, the ammo crate, the cola and knife spots stand on free floor.
    LibraryPhysicsProbe probe(map->world);
    const glm::vec2 spots[] = {{0, 16}, {0, 18}, {-18, 30}, {16, 28}, {-14, 12}, {14, 10}, {0, 26},
                               {-8, 28}, {8, 26}, {-9, 8}, {9, 7}, {2, 12}};
    for (glm::vec2 p : spots) {
        // The ray starts 3 m up, so an obstacle lower than that is met before the floor and gives
        // a higher y, while a roof above it is ignored. A hole in the map's own ground still
        // passes, as the slab lies beneath.
        const LibraryProbeHit h = probe.cast({p.x, 3.0f, p.y}, {p.x, -1.5f, p.y});
        ASSERT_TRUE(h.hit) << c.id << " " << p.x << "," << p.y;
        EXPECT_NEAR(h.point.y, 0.12f, 0.02f) << c.id << " nothing may stand on " << p.x << "," << p.y;
    }

    const ArenaLadders::Plan plan = ArenaLadders::search(probe, map->model_box, 0.12f);
    EXPECT_GE(int(plan.placed.size()), 5) << c.id;
    for (const ArenaLadders::Spot& s : plan.placed) {
        // Inside the walk rectangle, up to a roof of the map (not the arena's 14.5 m wall).
        EXPECT_TRUE(s.base().x > -29.0f && s.base().x < 29.0f && s.base().z > -7.0f && s.base().z < 39.0f)
            << c.id << " ladder at " << s.base().x << "," << s.base().z;
        // Climbing an arena wall would be a rise of about 14.38 m (14.5 less 0.12), so this limit
        // rejects it.
        EXPECT_LT(s.rise, 12.0f) << c.id;
    }
    // The same search gives the same ladders.
    const ArenaLadders::Plan again = ArenaLadders::search(probe, map->model_box, 0.12f);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the first
    // one's size.
    ASSERT_EQ(again.placed.size(), plan.placed.size());
    for (size_t i = 0; i < plan.placed.size(); ++i) EXPECT_EQ(again.placed[i].foot, plan.placed[i].foot);
}

// The id becomes the end of each test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, ArenaMaps,
                         ::testing::Values(MapCase{"hl_frenzy", "assets/models/env/hl_frenzy/scene.gltf", 22.0, 0.5},
                                           MapCase{"industrial_yard", "assets/models/env/industrial_yard/scene.gltf", 20.0, 1.0}),
                         [](const ::testing::TestParamInfo<MapCase>& i) { return std::string(i.param.id); });
