// The real library building: its collision, built as the chapter builds it
// (one triangle mesh per mesh instance, on the level layer), gives the walk
// grid and every place the chapter needs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/io/UserDir.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripts/world/LibraryLayout.h"
#include "scripts/world/LibraryPhysicsProbe.h"

namespace {

constexpr float F = LibraryLayout::FLOOR_Y;

struct LoadedLibrary {
    eng::PhysicsWorld world;
    std::optional<glm::vec3> gate;
    int bodies = 0;
};

// Assimp indexes its matrices as m[row][column] and glm as out[column][row], so the two indices
// swap on the way. The x translation m[0][3] lands in out[3][0]; a straight copy would transpose
// the matrix, and add_node's read of xf[3] would no longer be the node's position.
glm::mat4 to_glm(const aiMatrix4x4& m) {
    glm::mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c][r] = m[r][c];
    return out;
}

// Walks the node tree depth first, multiplying each local transform onto its parent's. The
// vertices go into the world already transformed, since the body description is given no pose of
// its own. A mesh used by two nodes therefore becomes two bodies.
void add_node(LoadedLibrary& lib, const aiScene* s, const aiNode* n, const glm::mat4& parent) {
    const glm::mat4 xf = parent * to_glm(n->mTransformation);
    std::string name = n->mName.C_Str();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII names,
    // hence the cast to unsigned char.
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // The first match in depth-first order wins and later ones are ignored. The position kept is
    // the node's origin, not the middle of its mesh.
    if (!lib.gate && name.find("glassdoor") != std::string::npos) lib.gate = glm::vec3(xf[3]);
    for (unsigned i = 0; i < n->mNumMeshes; ++i) {
        const aiMesh* m = s->mMeshes[n->mMeshes[i]];
        std::vector<glm::vec3> verts;
        std::vector<uint32_t> idx;
        for (unsigned v = 0; v < m->mNumVertices; ++v)
            verts.push_back(glm::vec3(xf * glm::vec4(m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z, 1.0f)));
        // Exactly three indices are read per face, which is why the import asks for
        // aiProcess_Triangulate: a quad left whole would lose its fourth corner and leave a hole
        // in the floor or wall.
        for (unsigned f = 0; f < m->mNumFaces; ++f)
            for (unsigned k = 0; k < 3; ++k) idx.push_back(m->mFaces[f].mIndices[k]);
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::triangle_mesh(verts, idx);
        d.layer = eng::collision_layer::LEVEL;
        if (lib.world.add_static(d).valid()) ++lib.bodies;
    }
    for (unsigned c = 0; c < n->mNumChildren; ++c) add_node(lib, s, n->mChildren[c], xf);
}

// The building is loaded and flooded once for the whole suite, so the tests share one layout and
// must not change it. The library, the probe and the layout are each built from the one before and
// deleted in reverse order.
class LibraryModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::Log::set_quiet(true);
        lib = new LoadedLibrary();
        // The importer owns the scene and frees it when this function returns. Nothing in lib may
        // point into it, so add_node copies the vertices and indices out first.
        Assimp::Importer imp;
        const aiScene* s = imp.ReadFile(eng::res_path("assets/models/env/library/scene.gltf"), aiProcess_Triangulate);
        ASSERT_NE(s, nullptr);
        add_node(*lib, s, s->mRootNode, glm::mat4(1.0f));
        probe = new LibraryPhysicsProbe(lib->world);
        lay = new LibraryLayout(*probe);
        lay->set_gate(lib->gate);
        pops = lay->_compute_walkable();
    }
    static void TearDownTestSuite() {
        delete lay;
        delete probe;
        delete lib;
        eng::Log::set_quiet(false);
    }
    static inline LoadedLibrary* lib = nullptr;
    static inline LibraryPhysicsProbe* probe = nullptr;
    static inline LibraryLayout* lay = nullptr;
    static inline int pops = 0;
};

// Distance on the floor plan: height is left out, so the gate's own y does not count against the
// bounds.
float hdist(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST_F(LibraryModel, FloodFillCoversTheReadingFloorWithinItsBudget) {
    EXPECT_GT(lib->bodies, 10);
    ASSERT_TRUE(lib->gate.has_value());
    EXPECT_LT(hdist(*lib->gate, LibraryLayout::SPAWN), 4.0f);
    EXPECT_LT(pops, LibraryLayout::MAX_POPS);
    // Cells enter the grid before they are popped, so a fill cut off by its budget leaves more
    // cells than pops.
    EXPECT_EQ(size_t(pops), lay->walk_cells().size());  // the stack ran dry: every cell was reached
    // Spawn stands on the reading floor, with firm floor all round it.
    ASSERT_TRUE(lay->walk_height({-2, 8}).has_value());
    EXPECT_NEAR(*lay->walk_height({-2, 8}), F, 0.05f);  // on the entrance runner
    EXPECT_TRUE(lay->_clear(-2, 8, 1.1f));
    // The floor reaches all four corners of the hall, and the staff wing's
    // far terrace is trimmed off the floor cells.
    const eng::Rect2 r = lay->_walk_rect;
    EXPECT_LE(r.x, -45.0f);
    EXPECT_GE(r.x + r.w, 10.0f);
    EXPECT_LE(r.y, -29.0f);
    EXPECT_GE(r.y + r.h, 10.0f);
    EXPECT_LE(r.x + r.w, 14.0f);
    // The trim shortens _walk_rect but not _floor_rect, so a right edge of at most 14 in one and
    // beyond 20 in the other shows that a far end exists and was cut.
    EXPECT_GT(lay->_floor_rect.x + lay->_floor_rect.w, 20.0f);
    EXPECT_GT(lay->_floor_cells.size(), 1000u);
}

TEST_F(LibraryModel, EveryPlaceOfTheChapterIsFound) {
    LibraryLayout l = *lay;  // a copy: the carving must not leak into the other test
    const auto carrels = l.carrel_places();
    ASSERT_EQ(carrels.size(), 6u);
    for (size_t i = 0; i < carrels.size(); ++i) {
        const glm::vec2 seed = LibraryLayout::carrel_seeds()[i].seed;
        const glm::vec3 p = carrels[i];
        EXPECT_LE(std::hypot(p.x - seed.x, p.z - seed.y), 7.0f) << i;
        EXPECT_TRUE(l._clear(p.x, p.z, 0.95f)) << i;
        // The booth (back panel 1.6 m behind, sides at +-1.05) stands on open floor.
        for (int dx : {-1, 0, 1})
            for (int dz : {-1, 0}) EXPECT_TRUE(l.in_walk({int(p.x) + dx, int(p.z) + dz})) << i;
    }
    std::set<std::pair<int, int>> distinct;
    for (const glm::vec3& p : carrels) distinct.insert({int(p.x), int(p.z)});
    EXPECT_EQ(distinct.size(), 6u);
    // Carving removes the cells around each carrel from the walk grid, so the clearance and booth
    // checks above have to run before it, and the searches below run on what is left.
    l._carve_hide_spots(carrels);

    const auto books = l.book_places();
    ASSERT_EQ(books.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(l._clear(books[i].x, books[i].z, 1.1f)) << i;  // found by the spread, not a fallback
        // The fallback books lie only 0.5 to 1.5 m from SPAWN, so this bound rules them out as
        // well.
        EXPECT_GT(hdist(books[i], LibraryLayout::SPAWN), 12.0f) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_GT(hdist(books[i], books[j]), 10.0f) << i << j;
    }
    // The fourth book is held to its distance from the third alone, 4 to 10 m, and so stays out of
    // the loop that wants more than 10 m between books.
    const float trap = hdist(books[3], books[2]);
    EXPECT_GE(trap, 4.0f);
    EXPECT_LE(trap, 10.0f);

    const glm::vec3 alcove = l._find_alcove_spot();
    // This is the fixed point returned when the search finds nothing, so getting it here would
    // mean a failed search.
    EXPECT_NE(alcove, glm::vec3(-18, F, -27));
    EXPECT_FALSE(l._clear(alcove.x, alcove.z - 1.2f, 0.75f));  // a wall right behind
    for (float ahead : {1.2f, 2.2f, 3.2f}) EXPECT_TRUE(l._clear(alcove.x, alcove.z + ahead, 0.75f));
    EXPECT_LT(hdist(alcove, {-18, F, -10}), 12.0f);

    const auto colas = l.cola_places();
    for (size_t i = 0; i < colas.size(); ++i) {
        const glm::vec2 s = LibraryLayout::cola_seeds()[i];
        EXPECT_LE(std::hypot(colas[i].x - s.x, colas[i].z - s.y), 6.0f) << i;
        EXPECT_TRUE(l._clear(colas[i].x, colas[i].z, 0.8f)) << i;
    }

    const glm::vec3 pile = l._place_gate_books();
    EXPECT_LT(hdist(pile, *lib->gate), 4.0f);
    EXPECT_TRUE(l._clear(pile.x, pile.z, 0.6f));

    eng::Rng rng(5);
    const auto route = l._patrol_route(rng);
    // The fallback route has 8 points and a fully open floor of this size gives 24 (6 by 4), so 16
    // proves a real search while allowing for lattice points lost to the furniture.
    EXPECT_GE(route.size(), 16u);
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const glm::vec3& p : route) {
        EXPECT_TRUE(l._clear(p.x, p.z, 0.55f));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // The four extremes show that the route spans the hall; the point count alone would also pass
    // for a cluster in one corner.
    EXPECT_LT(x0, -38.0f);
    EXPECT_GT(x1, 2.0f);
    EXPECT_LT(z0, -22.0f);
    EXPECT_GT(z1, 2.0f);

    // The gate is by SPAWN, so the entry must be on this side; a gate at the far corner would give
    // the mirrored place instead.
    const glm::vec3 entry = l._spawn_entry();
    EXPECT_LT(hdist(entry, LibraryLayout::SPAWN), 2.0f);
}

