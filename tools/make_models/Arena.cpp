// The arena's three maps. Each piece is a node of its own, because the
// level fits, hides and makes solid a map mesh by mesh:
//
// - parking: the driving-school car park the story finale and the endless
//   map "school" stand in. Drawn in half-metres (the level places it at
//   scale 0.5). Its asphalt ("ground_asphalt") is the arena floor, 60 × 48 m;
//   sixty bays are painted ("marking") round three sides, the kerbed
//   pavements ("pavement") lie outside; the office, the school blocks, trees
//   and the fence stand beyond the arena's walls; two training cars, a
//   flagpole by the contract's table and bollards stand inside.
// - hl_frenzy: a ruined sports hall turned into a blood pit, drawn at twice
//   its size (the level fits it to 22 m). Its floor is two halves reaching
//   past the arena on both sides, so they stay visible; a pit wall rings the
//   floor with gates in it, containers and booths stand inside.
// - industrial_yard: an abandoned factory yard in metres (fitted to 20 m,
//   its chimney the tallest thing): a main street along z with a cross
//   street, raised pavements, warehouses and workshops with flat roofs, a
//   container yard, a loading canopy, and the yard's high wall round it.
//
// Every building is one closed mesh with a flat roof and no parapet (the
// ladder search climbs roofs), carrying an inner face 2.2 m above its foot
// so a ray cast from inside it stops there: the spawn sampling and the
// ladder search never take a point inside a building. Pillars carry wide
// capitals so no ladder climbs them.
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Rng.h"
#include "tools/make_models/Catalog.h"
#include "tools/make_models/Shapes.h"

namespace mm {

namespace {

constexpr float PI = 3.14159265358979f;

// A map under construction: pieces (one node each) drawn in level metres
// and written at `unit` model units per metre.
class MapKit {
public:
    Model m;
    int root = 0;
    float unit = 1.0f;

    MapKit(const std::string& name, const std::string& root_name, float unit_) : unit(unit_) {
        m.name = name;
        root = m.add_node(root_name);
    }

    // A new piece; a name used before gets a number.
    int piece(const std::string& name) {
        std::string n = name;
        for (int k = 2; m.find_node(n) >= 0; ++k) n = name + "_" + std::to_string(k);
        return m.add_node(n, root);
    }
    // The piece's mesh of one material, made on first use.
    Shapes on(int node, int mat) {
        const std::string key = m.nodes[node].name + "#" + std::to_string(mat);
        auto it = _meshes.find(key);
        Mesh* mesh = nullptr;
        if (it != _meshes.end()) mesh = &m.meshes[it->second];
        else {
            mesh = &m.add_mesh(m.nodes[node].name, mat, node);
            _meshes[key] = int(m.meshes.size()) - 1;
        }
        Shapes s(*mesh);
        s.set_transform(glm::scale(glm::mat4(1.0f), glm::vec3(unit)));
        return s;
    }
    // A closed block with its inner face 2.2 m up (see the file comment).
    void block(int node, int mat, glm::vec3 lo, glm::vec3 hi, float uv = 0.0f) {
        Shapes s = on(node, mat);
        s.box_span(lo, hi, uv);
        if (hi.y - lo.y > 2.6f) {
            const float y = lo.y + 2.2f;
            s.quad({lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z});
        }
    }
    // A flat piece of ground: its top face only.
    void ground(int node, int mat, float x0, float z0, float x1, float z1, float y, float uv = 0.0f) {
        on(node, mat).box_faces({x0, y, z0}, {x1, y, z1}, 8, uv);
    }
    int mat(const std::string& name, glm::vec4 color, float rough = 0.9f, float metal = 0.0f,
            glm::vec3 emissive = glm::vec3(0.0f), const std::string& texture = "") {
        const int i = m.material(name, color, rough, metal, emissive);
        m.materials[i].texture = texture;
        return i;
    }

private:
    std::map<std::string, int> _meshes;
};

// A low-poly car along +x (length 4.2 m), standing on y = 0 at `c`.
void car(MapKit& k, const std::string& name, glm::vec3 c, float yaw, int body, int glass, int tyre, int sign) {
    const int n = k.piece(name);
    k.m.nodes[n].t = c * k.unit;
    k.m.nodes[n].r = yaw_deg(yaw);
    Shapes b = k.on(n, body);
    b.box_span({-2.1f, 0.3f, -0.85f}, {2.1f, 0.95f, 0.85f});
    b.box_span({-1.1f, 0.95f, -0.75f}, {1.0f, 1.45f, 0.75f});
    Shapes g = k.on(n, glass);
    g.box_span({-1.0f, 1.0f, -0.77f}, {0.9f, 1.38f, 0.77f});
    Shapes t = k.on(n, tyre);
    for (float x : {-1.35f, 1.35f})
        for (float z : {-0.82f, 0.82f}) t.segment({x, 0.33f, z - 0.12f}, {x, 0.33f, z + 0.12f}, 0.33f, 0.33f, 8);
    if (sign >= 0) k.on(n, sign).box_span({-0.35f, 1.45f, -0.3f}, {0.35f, 1.72f, 0.3f});
}

void tree(MapKit& k, glm::vec3 at, float h, int bark, int leaves, int seed) {
    const int n = k.piece("tree");
    eng::Rng rng{uint64_t(seed)};
    k.on(n, bark).cylinder(at, 0.22f, 0.16f, h * 0.45f, 6);
    Shapes l = k.on(n, leaves);
    const float lean = float(rng.randf_range(-0.4, 0.4));
    l.ellipsoid(at + glm::vec3(lean, h * 0.62f, 0.0f), {h * 0.24f, h * 0.3f, h * 0.24f}, 7, 4);
    l.ellipsoid(at + glm::vec3(lean * 1.4f, h * 0.86f, 0.2f), {h * 0.16f, h * 0.16f, h * 0.16f}, 6, 3);
}

// A slim post with a box on top (a bay sign, a bollard).
void post(MapKit& k, int node, int mat, glm::vec3 at, float r, float h) { k.on(node, mat).cylinder(at, r, r, h, 8); }

// A building face of windows: a block with a band of dark panes on every
// side between the storeys (the facade texture carries the windows).
void building(MapKit& k, const std::string& name, glm::vec3 lo, glm::vec3 hi, int wall, int roof_mat) {
    const int n = k.piece(name);
    Shapes s = k.on(n, wall);
    // The walls carry the facade texture at one tile per 3 m; the roof is a plain top.
    s.box_faces(lo, hi, 1 | 2 | 4 | 16 | 32, 1.0f / 3.0f);
    k.on(n, roof_mat).box_faces(lo, hi, 8);
    if (hi.y - lo.y > 2.6f) {
        const float y = lo.y + 2.2f;
        s.quad({lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z});
    }
}

}  // namespace

// --- the car park ---------------------------------------------------------------------------------------

Model build_parking() {
    MapKit k("parking", "ParkingLot_model", 2.0f);
    const int asphalt = k.mat("asphalt", {0.16f, 0.16f, 0.17f, 1}, 0.95f, 0.0f, {}, "asphalt.png");
    const int paint = k.mat("bay_paint", {0.82f, 0.8f, 0.74f, 1}, 0.8f);
    const int yellow = k.mat("course_paint", {0.78f, 0.62f, 0.16f, 1}, 0.8f);
    const int kerb = k.mat("kerb_stone", {0.44f, 0.43f, 0.41f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int verge = k.mat("wet_grass", {0.09f, 0.13f, 0.08f, 1}, 1.0f);
    const int wall = k.mat("office_facade", {0.62f, 0.6f, 0.56f, 1}, 0.95f, 0.0f, {}, "facade.png");
    const int school = k.mat("school_facade", {0.66f, 0.62f, 0.58f, 1}, 0.95f, 0.0f, {}, "facade.png");
    const int roof = k.mat("flat_roof", {0.22f, 0.22f, 0.23f, 1}, 1.0f);
    const int iron = k.mat("fence_iron", {0.18f, 0.19f, 0.2f, 1}, 0.6f, 0.6f);
    const int mesh = k.mat("fence_mesh", {0.3f, 0.32f, 0.33f, 0.45f}, 0.6f, 0.4f);
    k.m.materials[mesh].double_sided = true;
    const int white_car = k.mat("car_white", {0.78f, 0.78f, 0.74f, 1}, 0.4f, 0.3f);
    const int glass = k.mat("car_glass", {0.08f, 0.1f, 0.12f, 1}, 0.15f, 0.2f);
    const int tyre = k.mat("tyre", {0.05f, 0.05f, 0.05f, 1}, 0.9f);
    const int sign = k.mat("learner_sign", {0.86f, 0.7f, 0.12f, 1}, 0.6f);
    const int red = k.mat("barrier_red", {0.62f, 0.08f, 0.06f, 1}, 0.6f);
    const int bark = k.mat("bark", {0.16f, 0.12f, 0.09f, 1}, 1.0f);
    const int leaves = k.mat("leaves", {0.08f, 0.16f, 0.1f, 1}, 1.0f);
    const int flag = k.mat("flag_cloth", {0.55f, 0.1f, 0.08f, 1}, 0.9f);
    k.m.materials[flag].double_sided = true;
    const int concrete = k.mat("concrete", {0.5f, 0.49f, 0.46f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int lit = k.mat("window_lit", {0.9f, 0.76f, 0.42f, 1}, 0.5f, 0.0f, {0.5f, 0.38f, 0.18f});

    // The asphalt is the arena's floor, a top face only; the level centres it on (0, 16).
    const int ground = k.piece("ground_asphalt");
    k.ground(ground, asphalt, -30, -8, 30, 40, 0.0f, 0.125f);

    // Sixty bays: 26 along the far (-z) end, 17 down each side.
    const int bays = k.piece("marking_bays");
    Shapes line = k.on(bays, paint);
    auto stripe = [&](Shapes& s, float x0, float z0, float x1, float z1) { s.box_faces({x0, 0.01f, z0}, {x1, 0.01f, z1}, 8); };
    for (int i = 0; i <= 26; ++i) {
        const float x = -28.6f + 2.2f * float(i);
        stripe(line, x - 0.05f, -7.5f, x + 0.05f, -2.5f);
    }
    stripe(line, -28.6f, -2.55f, 28.6f, -2.45f);
    for (float side : {-1.0f, 1.0f}) {
        const float xin = side * 24.5f, xout = side * 29.5f;
        for (int i = 0; i <= 17; ++i) {
            const float z = -1.5f + 2.25f * float(i);
            stripe(line, std::min(xin, xout), z - 0.05f, std::max(xin, xout), z + 0.05f);
        }
        stripe(line, xin - 0.05f, -1.5f, xin + 0.05f, 36.75f);
    }
    // The driving school's practice course down the middle: a parking box and
    // a curve of short dashes, in yellow.
    const int course = k.piece("marking_course");
    Shapes yl = k.on(course, yellow);
    stripe(yl, -9.0f, 2.0f, -3.0f, 2.12f);
    stripe(yl, -9.0f, 8.0f, -3.0f, 8.12f);
    stripe(yl, -9.0f, 2.0f, -8.88f, 8.12f);
    for (int i = 0; i < 22; ++i) {
        const float t = float(i) / 21.0f;
        const float z = 4.0f + t * 26.0f, x = 9.0f + 4.0f * std::sin(t * 2.0f * PI);
        yl.box({x, 0.01f, z}, {0.12f, 0.0f, 0.7f}, std::cos(t * 2.0f * PI) * 25.0f);
    }
    // Arrows on the exit lane and the drains.
    const int arrows = k.piece("marking_arrows");
    Shapes ar = k.on(arrows, paint);
    for (float z : {30.0f, 34.0f}) {
        stripe(ar, -0.12f, z, 0.12f, z + 1.8f);
        ar.tri({-0.6f, 0.01f, z + 1.8f}, {0.0f, 0.01f, z + 2.6f}, {0.6f, 0.01f, z + 1.8f});
    }
    const int drains = k.piece("marking_drains");
    for (float z : {4.0f, 16.0f, 28.0f}) k.on(drains, iron).box_faces({-0.4f, 0.008f, z - 0.25f}, {0.4f, 0.008f, z + 0.25f}, 8);
    // Wheel stops in the side bays: low concrete bars (too low to block).
    const int stops = k.piece("wheel_stops");
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 17; ++i) {
            const float z = -1.5f + 2.25f * (float(i) + 0.5f);
            k.on(stops, concrete).box({side * 28.7f, 0.06f, z}, {0.2f, 0.12f, 1.5f});
        }

    // Pavements with kerbs round the asphalt, outside the arena's walls.
    const int pw = k.piece("pavement_west"), pe = k.piece("pavement_east"), ps = k.piece("pavement_south"),
              pn = k.piece("pavement_north");
    k.on(pw, kerb).box_span({-33.5f, 0, -11.5f}, {-30.0f, 0.15f, 43.5f}, 0.5f);
    k.on(pe, kerb).box_span({30.0f, 0, -11.5f}, {33.5f, 0.15f, 43.5f}, 0.5f);
    k.on(ps, kerb).box_span({-30.0f, 0, -11.5f}, {30.0f, 0.15f, -8.0f}, 0.5f);
    k.on(pn, kerb).box_span({-30.0f, 0, 40.0f}, {30.0f, 0.15f, 43.5f}, 0.5f);
    // The wet verge beyond, in four strips round the car park.
    const int vg = k.piece("verge");
    k.ground(vg, verge, -90, -70, -33.5f, 100, -0.02f);
    k.ground(vg, verge, 33.5f, -70, 90, 100, -0.02f);
    k.ground(vg, verge, -33.5f, -70, 33.5f, -11.5f, -0.02f);
    k.ground(vg, verge, -33.5f, 43.5f, 33.5f, 100, -0.02f);

    // The fence: posts every 3 m, two rails and a see-through mesh; the gate
    // gap in the north side, where the exit lane leaves.
    const int fence = k.piece("fence");
    auto fence_run = [&](glm::vec3 a, glm::vec3 b) {
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        const int n = std::max(1, int(len / 3.0f));
        for (int i = 0; i <= n; ++i) post(k, fence, iron, a + d * (float(i) / float(n)), 0.05f, 2.4f);
        for (float y : {0.1f, 2.3f}) k.on(fence, iron).segment(a + glm::vec3(0, y, 0), b + glm::vec3(0, y, 0), 0.03f, 0.03f, 4);
        const glm::vec3 up(0, 2.3f, 0), lift(0, 0.1f, 0);
        k.on(fence, mesh).quad(a + lift, b + lift, b + up, a + up);
    };
    fence_run({-34.0f, 0, -12.0f}, {34.0f, 0, -12.0f});
    fence_run({-34.0f, 0, -12.0f}, {-34.0f, 0, 44.0f});
    fence_run({34.0f, 0, -12.0f}, {34.0f, 0, 44.0f});
    fence_run({-34.0f, 0, 44.0f}, {-7.5f, 0, 44.0f});
    fence_run({7.5f, 0, 44.0f}, {34.0f, 0, 44.0f});
    // The exit: a boom barrier across the lane, a guard booth beside it.
    const int boom = k.piece("exit_barrier");
    k.on(boom, concrete).box_span({6.8f, 0, 42.2f}, {7.6f, 1.1f, 43.0f});
    for (int i = 0; i < 8; ++i) {
        const float x0 = 6.8f - 1.6f * float(i + 1), x1 = x0 + 1.6f;
        k.on(boom, i % 2 ? paint : red).box_span({x0, 0.95f, 42.5f}, {x1, 1.1f, 42.7f});
    }
    building(k, "guard_booth", {8.5f, 0, 41.0f}, {11.5f, 2.7f, 43.5f}, wall, roof);
    k.on(k.piece("guard_booth_light"), lit).box_span({8.6f, 1.2f, 40.97f}, {11.4f, 2.0f, 41.0f});

    // The driving school's office beyond the far end, two storeys with a lit
    // window or two; the school's teaching blocks behind it all.
    building(k, "school_office", {-22.0f, 0, -24.0f}, {4.0f, 7.6f, -13.5f}, wall, roof);
    const int office_lit = k.piece("office_windows_lit");
    for (float x : {-17.0f, -6.0f}) k.on(office_lit, lit).box_span({x, 4.3f, -13.48f}, {x + 1.4f, 5.5f, -13.45f});
    k.on(k.piece("office_sign"), red).box_span({-14.0f, 7.6f, -14.2f}, {-4.0f, 9.0f, -13.9f});
    building(k, "school_block_south", {-40.0f, 0, -62.0f}, {22.0f, 18.0f, -48.0f}, school, roof);
    building(k, "school_block_west", {-78.0f, 0, -30.0f}, {-62.0f, 15.0f, 30.0f}, school, roof);
    building(k, "school_block_east", {56.0f, 0, 6.0f}, {70.0f, 21.0f, 46.0f}, school, roof);
    const int school_lit = k.piece("school_windows_lit");
    for (float x : {-30.0f, -11.0f, 7.0f}) k.on(school_lit, lit).box_span({x, 9.0f, -47.97f}, {x + 1.6f, 10.4f, -47.94f});
    k.on(school_lit, lit).box_span({55.97f, 12.0f, 20.0f}, {56.0f, 13.4f, 21.6f});
    // A shed of training cars beyond the east fence.
    const int shed = k.piece("car_shed");
    k.on(shed, roof).box_span({38.0f, 3.0f, 2.0f}, {46.0f, 3.2f, 34.0f});
    for (float z = 2.0f; z <= 34.0f; z += 8.0f) post(k, shed, iron, {38.3f, 0, z}, 0.09f, 3.0f);
    for (float z : {6.0f, 14.0f, 22.0f, 30.0f}) car(k, "shed_car", {42.0f, 0, z}, 0.0f, white_car, glass, tyre, sign);
    // Trees along the outside of the fence.
    int seed = 1;
    for (float z = -6.0f; z <= 40.0f; z += 9.5f) {
        tree(k, {-37.5f, 0, z}, 7.5f + float(seed % 3), bark, leaves, seed);
        ++seed;
    }
    for (float x = -28.0f; x <= 30.0f; x += 11.0f) {
        if (std::fabs(x) < 9.0f) continue;
        tree(k, {x, 0, 48.0f}, 8.0f + float(seed % 3), bark, leaves, seed);
        ++seed;
    }

    // Inside: two abandoned training cars in the bays, bollards along the
    // exit lane, a bay sign, and the flagpole by the contract's table.
    car(k, "training_car_west", {-27.0f, 0, -1.5f + 2.25f * 5.5f}, 0.0f, white_car, glass, tyre, sign);
    car(k, "training_car_east", {27.0f, 0, -1.5f + 2.25f * 12.5f}, 180.0f, white_car, glass, tyre, sign);
    car(k, "training_car_far", {-28.6f + 2.2f * 17.5f, 0, -5.0f}, 90.0f, white_car, glass, tyre, sign);
    const int bollards = k.piece("bollards");
    for (float x : {-6.5f, 6.5f})
        for (float z : {36.0f, 38.5f}) post(k, bollards, sign, {x, 0, z}, 0.11f, 0.9f);
    const int bay_sign = k.piece("bay_sign");
    post(k, bay_sign, iron, {-29.2f, 0, 37.8f}, 0.05f, 2.2f);
    k.on(bay_sign, paint).box_span({-29.6f, 2.0f, 37.7f}, {-28.8f, 2.8f, 37.85f});
    const int pole = k.piece("flagpole");
    k.on(pole, concrete).box_span({1.3f, 0, 18.7f}, {2.3f, 0.4f, 19.7f});
    post(k, pole, iron, {1.8f, 0.4f, 19.2f}, 0.06f, 7.6f);
    k.on(pole, flag).quad({1.86f, 6.2f, 19.2f}, {3.5f, 6.0f, 19.25f}, {3.4f, 7.7f, 19.2f}, {1.86f, 7.8f, 19.2f});
    return k.m;
}

// --- the blood pit ----------------------------------------------------------------------------------------

Model build_hl_frenzy() {
    MapKit k("hl_frenzy", "BloodPit_model", 2.0f);
    const int floor = k.mat("pit_floor", {0.34f, 0.3f, 0.27f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int wall = k.mat("pit_wall", {0.42f, 0.38f, 0.36f, 1}, 1.0f, 0.0f, {}, "pit_wall.png");
    const int top = k.mat("pit_wall_top", {0.3f, 0.28f, 0.27f, 1}, 1.0f);
    const int stand = k.mat("stand_concrete", {0.36f, 0.35f, 0.34f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int seat = k.mat("seat_red", {0.4f, 0.07f, 0.07f, 1}, 0.8f);
    const int iron = k.mat("bars_iron", {0.14f, 0.13f, 0.13f, 1}, 0.5f, 0.7f);
    const int rust = k.mat("container_rust", {0.42f, 0.2f, 0.12f, 1}, 0.8f, 0.3f, {}, "container.png");
    const int teal = k.mat("container_teal", {0.12f, 0.3f, 0.3f, 1}, 0.8f, 0.3f, {}, "container.png");
    const int booth = k.mat("booth_concrete", {0.46f, 0.44f, 0.4f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int blood = k.mat("old_blood", {0.24f, 0.02f, 0.02f, 1}, 0.6f);
    const int red_lamp = k.mat("red_lamp", {0.9f, 0.12f, 0.08f, 1}, 0.4f, 0.0f, {2.4f, 0.25f, 0.15f});
    const int board = k.mat("scoreboard", {0.06f, 0.06f, 0.07f, 1}, 0.5f, 0.3f);
    const int digits = k.mat("scoreboard_digits", {0.95f, 0.2f, 0.1f, 1}, 0.4f, 0.0f, {2.0f, 0.3f, 0.1f});
    const int truss = k.mat("roof_truss", {0.2f, 0.2f, 0.22f, 1}, 0.5f, 0.7f);
    const int barrier = k.mat("jersey_barrier", {0.58f, 0.56f, 0.52f, 1}, 1.0f, 0.0f, {}, "concrete.png");

    // The floor: two halves reaching past the arena on both sides.
    k.ground(k.piece("pit_floor_west"), floor, -46.0f, -26.0f, 0.0f, 58.0f, 0.0f, 0.25f);
    k.ground(k.piece("pit_floor_east"), floor, 0.0f, -26.0f, 46.0f, 58.0f, 0.0f, 0.25f);

    // The pit wall, 6.5 m, its inner faces at x ±26 and z -4.5 / 36.5, with a
    // gate (6 m wide, 4 m high, barred) in the middle of every side.
    constexpr float H = 6.5f, GATE_W = 3.0f, GATE_H = 4.0f;
    auto wall_part = [&](const std::string& name, glm::vec3 lo, glm::vec3 hi) {
        const int n = k.piece(name);
        Shapes s = k.on(n, wall);
        s.box_faces(lo, hi, 1 | 2 | 4 | 16 | 32, 0.25f);
        k.on(n, top).box_faces(lo, hi, 8);
        const float y = lo.y + 2.2f;
        if (hi.y - lo.y > 2.6f) s.quad({lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z});
    };
    // North and south runs (along x), east and west runs (along z), each in two
    // halves round its gate, and the lintel over the gate.
    const float X_IN = 26.0f, X_OUT = 33.0f, Z_IN0 = -4.5f, Z_OUT0 = -11.0f, Z_IN1 = 36.5f, Z_OUT1 = 43.0f;
    for (int side = 0; side < 2; ++side) {
        const float z0 = side ? Z_IN1 : Z_OUT0, z1 = side ? Z_OUT1 : Z_IN0;
        const std::string tag = side ? "north" : "south";
        wall_part("pit_wall_" + tag + "_w", {-X_OUT, 0, z0}, {-GATE_W, H, z1});
        wall_part("pit_wall_" + tag + "_e", {GATE_W, 0, z0}, {X_OUT, H, z1});
        wall_part("pit_gate_" + tag + "_lintel", {-GATE_W, GATE_H, z0}, {GATE_W, H, z1});
        const int bars = k.piece("pit_gate_" + tag + "_bars");
        const float zb = side ? Z_IN1 + 0.2f : Z_IN0 - 0.2f;
        for (float x = -GATE_W + 0.3f; x < GATE_W; x += 0.5f) k.on(bars, iron).box_span({x - 0.04f, 0, zb - 0.04f}, {x + 0.04f, GATE_H, zb + 0.04f});
        k.on(bars, iron).box_span({-GATE_W, 1.8f, zb - 0.06f}, {GATE_W, 1.95f, zb + 0.06f});
    }
    const float zg = 16.0f;
    for (int side = 0; side < 2; ++side) {
        const float x0 = side ? X_IN : -X_OUT, x1 = side ? X_OUT : -X_IN;
        const std::string tag = side ? "east" : "west";
        wall_part("pit_wall_" + tag + "_s", {x0, 0, Z_IN0}, {x1, H, zg - GATE_W});
        wall_part("pit_wall_" + tag + "_n", {x0, 0, zg + GATE_W}, {x1, H, Z_IN1});
        wall_part("pit_gate_" + tag + "_lintel", {x0, GATE_H, zg - GATE_W}, {x1, H, zg + GATE_W});
        const int bars = k.piece("pit_gate_" + tag + "_bars");
        const float xb = side ? X_IN + 0.2f : -X_IN - 0.2f;
        for (float z = zg - GATE_W + 0.3f; z < zg + GATE_W; z += 0.5f) k.on(bars, iron).box_span({xb - 0.04f, 0, z - 0.04f}, {xb + 0.04f, GATE_H, z + 0.04f});
        k.on(bars, iron).box_span({xb - 0.06f, 1.8f, zg - GATE_W}, {xb + 0.06f, 1.95f, zg + GATE_W});
    }
    // Red lamps over the gates and along the walls.
    const int lamps = k.piece("red_lamps");
    for (float x : {-18.0f, -6.0f, 6.0f, 18.0f}) {
        k.on(lamps, red_lamp).box_span({x - 0.3f, 5.2f, Z_IN0}, {x + 0.3f, 5.6f, Z_IN0 + 0.15f});
        k.on(lamps, red_lamp).box_span({x - 0.3f, 5.2f, Z_IN1 - 0.15f}, {x + 0.3f, 5.6f, Z_IN1});
    }

    // The stands behind the wall: tiers rising outward to 14 m, red seat rows,
    // and the outer shell of the hall with its light towers at the corners.
    auto tiers = [&](const std::string& name, bool along_x, float a0, float a1, float in, float dir) {
        const int n = k.piece(name);
        for (int t = 0; t < 6; ++t) {
            // Each tier a solid step from the floor, so nothing stands under the stands.
            const float d0 = in + dir * 1.6f * float(t), d1 = in + dir * 11.0f, y = H + 1.2f * float(t + 1);
            const glm::vec3 lo = along_x ? glm::vec3(a0, 0.0f, std::min(d0, d1)) : glm::vec3(std::min(d0, d1), 0.0f, a0);
            const glm::vec3 hi = along_x ? glm::vec3(a1, y, std::max(d0, d1)) : glm::vec3(std::max(d0, d1), y, a1);
            k.block(n, stand, lo, hi, 0.25f);
            const float s0 = in + dir * (1.6f * float(t) + 0.3f), s1 = s0 + dir * 0.5f;
            const glm::vec3 slo = along_x ? glm::vec3(a0 + 0.5f, y, std::min(s0, s1)) : glm::vec3(std::min(s0, s1), y, a0 + 0.5f);
            const glm::vec3 shi = along_x ? glm::vec3(a1 - 0.5f, y + 0.45f, std::max(s0, s1)) : glm::vec3(std::max(s0, s1), y + 0.45f, a1 - 0.5f);
            k.on(n, seat).box_span(slo, shi);
        }
    };
    tiers("stands_south", true, -44.0f, 44.0f, Z_OUT0, -1.0f);
    tiers("stands_north", true, -44.0f, 44.0f, Z_OUT1, 1.0f);
    tiers("stands_west", false, Z_OUT0, Z_OUT1, -X_OUT, -1.0f);
    tiers("stands_east", false, Z_OUT0, Z_OUT1, X_OUT, 1.0f);
    const int shell = k.piece("hall_shell");
    k.block(shell, stand, {-46.0f, 0, -26.0f}, {46.0f, 16.0f, -24.0f}, 0.2f);
    k.block(shell, stand, {-46.0f, 0, 56.0f}, {46.0f, 16.0f, 58.0f}, 0.2f);
    k.block(shell, stand, {-46.0f, 0, -24.0f}, {-44.0f, 16.0f, 56.0f}, 0.2f);
    k.block(shell, stand, {44.0f, 0, -24.0f}, {46.0f, 16.0f, 56.0f}, 0.2f);
    // What is left of the roof: trusses over the stands only, the middle open to the rain.
    const int roof = k.piece("roof_trusses");
    for (float z = -22.0f; z <= 54.0f; z += 8.0f) {
        k.on(roof, truss).box_span({-44.0f, 15.6f, z - 0.2f}, {-34.0f, 16.2f, z + 0.2f});
        k.on(roof, truss).box_span({34.0f, 15.6f, z - 0.2f}, {44.0f, 16.2f, z + 0.2f});
    }
    for (float x = -30.0f; x <= 30.0f; x += 10.0f) {
        k.on(roof, truss).box_span({x - 0.2f, 15.6f, -24.0f}, {x + 0.2f, 16.2f, -14.0f});
        k.on(roof, truss).box_span({x - 0.2f, 15.6f, 46.0f}, {x + 0.2f, 16.2f, 56.0f});
    }
    for (float x : {-44.0f, 44.0f})
        for (float z : {-24.0f, 56.0f}) {
            const int tw = k.piece("light_tower");
            k.on(tw, truss).box_span({x - 0.6f, 0, z - 0.6f}, {x + 0.6f, 20.6f, z + 0.6f});
            k.on(tw, truss).box_span({x - 2.2f, 20.6f, z - 0.5f}, {x + 2.2f, 22.0f, z + 0.5f});
        }
    // The scoreboard hanging over the middle, its digits still burning.
    const int sb = k.piece("scoreboard");
    k.on(sb, board).box_span({-3.0f, 12.0f, 13.0f}, {3.0f, 15.0f, 19.0f});
    for (float s : {-1.0f, 1.0f}) {
        const float z = 16.0f + s * 3.02f;
        k.on(sb, digits).box_span({-2.2f, 12.8f, std::min(z, z + s * 0.02f)}, {2.2f, 14.2f, std::max(z, z + s * 0.02f)});
    }
    for (float x : {-2.5f, 2.5f}) k.on(sb, iron).box_span({x - 0.05f, 15.0f, 15.95f}, {x + 0.05f, 16.0f, 16.05f});

    // Inside the pit: container stacks and concrete booths with flat roofs to
    // climb, thick pillars with wide capitals, concrete barriers for cover and
    // old blood on the floor.
    auto container = [&](const std::string& name, glm::vec3 c, bool along_x, int levels, int m0, int m1) {
        const int n = k.piece(name);
        for (int l = 0; l < levels; ++l) {
            const glm::vec3 size = along_x ? glm::vec3(6.0f, 2.6f, 2.4f) : glm::vec3(2.4f, 2.6f, 6.0f);
            const glm::vec3 lo = c + glm::vec3(-size.x * 0.5f, 2.6f * float(l), -size.z * 0.5f);
            k.block(n, l % 2 ? m1 : m0, lo, lo + size, 0.4f);
        }
    };
    container("containers_sw", {-17.0f, 0, 2.0f}, true, 2, rust, teal);
    container("containers_ne", {20.0f, 0, 31.0f}, true, 2, teal, rust);
    container("containers_se", {21.5f, 0, 3.0f}, false, 2, rust, rust);
    container("container_low_w", {-22.0f, 0, 22.0f}, false, 1, teal, teal);
    container("container_low_e", {14.0f, 0, 20.0f}, false, 1, rust, rust);
    auto bunker = [&](const std::string& name, glm::vec3 lo, glm::vec3 hi) { k.block(k.piece(name), booth, lo, hi, 0.3f); };
    bunker("booth_nw", {-22.0f, 0, 30.5f}, {-17.5f, 4.4f, 34.5f});
    bunker("booth_w", {-24.5f, 0, 8.0f}, {-20.0f, 4.4f, 13.0f});
    bunker("booth_e", {19.5f, 0, 11.0f}, {24.0f, 4.4f, 15.5f});
    for (glm::vec3 c : {glm::vec3(-11.0f, 0, 20.0f), glm::vec3(11.0f, 0, 4.0f), glm::vec3(-5.0f, 0, 33.0f), glm::vec3(6.0f, 0, 33.0f)}) {
        const int n = k.piece("pillar");
        Shapes s = k.on(n, booth);
        s.cylinder(c, 0.8f, 0.8f, 9.0f, 10);
        s.cylinder(c + glm::vec3(0, 9.0f, 0), 0.8f, 2.0f, 0.8f, 10);
        s.cylinder(c + glm::vec3(0, 9.8f, 0), 2.0f, 2.0f, 0.4f, 10);
    }
    const int bars = k.piece("barriers");
    const glm::vec4 cover[] = {{-6.0f, 12.0f, 0, 3.2f}, {6.5f, 20.5f, 90, 3.2f}, {-13.0f, 27.0f, 30, 3.2f}, {12.0f, 27.5f, -20, 3.2f},
                               {-2.0f, 4.0f, 90, 3.2f}, {15.0f, 14.0f, 0, 3.2f}, {-14.5f, 16.0f, 75, 3.2f}, {3.5f, 28.5f, 0, 3.2f}};
    for (const glm::vec4& b : cover) {
        Shapes s = k.on(bars, barrier);
        s.box({b.x, 0.4f, b.y}, {b.w, 0.8f, 0.6f}, b.z, 0.5f);
        s.box({b.x, 0.95f, b.y}, {b.w, 0.3f, 0.25f}, b.z, 0.5f);
    }
    const int stains = k.piece("blood_stains");
    eng::Rng rng(2207);
    for (int i = 0; i < 14; ++i) {
        const float x = float(rng.randf_range(-22.0, 22.0)), z = float(rng.randf_range(-2.0, 34.0));
        const float r = float(rng.randf_range(0.5, 0.8));
        k.on(stains, blood).box({x, 0.006f, z}, {r * 2.0f, 0.0f, r * 1.4f}, float(rng.randf_range(0.0, 180.0)));
    }
    return k.m;
}

// --- the factory yard ------------------------------------------------------------------------------------

Model build_industrial_yard() {
    MapKit k("industrial_yard", "FactoryYard_model", 1.0f);
    const int asphalt = k.mat("street_asphalt", {0.17f, 0.17f, 0.18f, 1}, 0.95f, 0.0f, {}, "asphalt.png");
    const int walk = k.mat("pavement_slabs", {0.4f, 0.39f, 0.37f, 1}, 1.0f, 0.0f, {}, "concrete.png");
    const int dirt = k.mat("yard_dirt", {0.2f, 0.18f, 0.15f, 1}, 1.0f);
    const int brick = k.mat("brick_wall", {0.42f, 0.24f, 0.18f, 1}, 1.0f, 0.0f, {}, "brick.png");
    const int shed = k.mat("corrugated_shed", {0.4f, 0.42f, 0.42f, 1}, 0.7f, 0.4f, {}, "corrugated.png");
    const int office = k.mat("office_facade", {0.55f, 0.53f, 0.5f, 1}, 0.95f, 0.0f, {}, "facade.png");
    const int roof = k.mat("tar_roof", {0.15f, 0.15f, 0.16f, 1}, 1.0f);
    const int rust = k.mat("container_rust", {0.42f, 0.2f, 0.12f, 1}, 0.8f, 0.3f, {}, "container.png");
    const int blue = k.mat("container_blue", {0.12f, 0.2f, 0.36f, 1}, 0.8f, 0.3f, {}, "container.png");
    const int iron = k.mat("steel", {0.2f, 0.2f, 0.21f, 1}, 0.5f, 0.7f);
    const int stack = k.mat("chimney_brick", {0.36f, 0.2f, 0.15f, 1}, 1.0f, 0.0f, {}, "brick.png");
    const int lit = k.mat("window_lit", {0.9f, 0.76f, 0.42f, 1}, 0.5f, 0.0f, {0.5f, 0.38f, 0.18f});
    const int gate = k.mat("gate_steel", {0.25f, 0.27f, 0.26f, 1}, 0.6f, 0.6f);

    // Streets: the main one along z, 13 m between its kerbs, and a cross street
    // at z 12.5..19.5; each in a part inside the arena and parts beyond it.
    const int ms_in = k.piece("street_main"), ms_s = k.piece("street_main_south"), ms_n = k.piece("street_main_north");
    k.ground(ms_in, asphalt, -6.5f, -8.0f, 6.5f, 40.0f, 0.0f, 0.125f);
    k.ground(ms_s, asphalt, -6.5f, -30.0f, 6.5f, -8.0f, 0.0f, 0.125f);
    k.ground(ms_n, asphalt, -6.5f, 40.0f, 6.5f, 62.0f, 0.0f, 0.125f);
    const int cs_in = k.piece("street_cross"), cs_w = k.piece("street_cross_west"), cs_e = k.piece("street_cross_east");
    k.ground(cs_in, asphalt, -30.0f, 12.5f, 30.0f, 19.5f, 0.0f, 0.125f);
    k.ground(cs_w, asphalt, -52.0f, 12.5f, -30.0f, 19.5f, 0.0f, 0.125f);
    k.ground(cs_e, asphalt, 30.0f, 12.5f, 52.0f, 19.5f, 0.0f, 0.125f);
    // Raised pavements beside the main street where it runs on beyond the
    // gates (inside, the arena's road and kerbs take their place).
    for (float s : {-1.0f, 1.0f}) {
        const int p = k.piece(s < 0 ? "pavement_west" : "pavement_east");
        const float x0 = s < 0 ? -9.0f : 6.5f, x1 = s < 0 ? -6.5f : 9.0f;
        k.ground(p, walk, x0, -30.0f, x1, -8.0f, 0.15f, 0.5f);
        k.ground(p, walk, x0, 40.0f, x1, 62.0f, 0.15f, 0.5f);
    }
    // The yard's own ground inside its walls, just under the street, each
    // piece carrying stretches of the yard's high outer wall, so none of it
    // is taken for the street level. Beyond the walls the land lies a metre
    // lower (with the dead factory on it), so no ladder is looked for there.
    const int gw = k.piece("yard_ground_west"), ge = k.piece("yard_ground_east");
    k.ground(gw, dirt, -31.5f, -8.0f, -9.0f, 40.0f, -0.1f);
    k.ground(ge, dirt, 9.0f, -8.0f, 31.5f, 40.0f, -0.1f);
    // The outer wall, 8.5 m of old brick just inside the arena's sides, its
    // gates at the street ends.
    auto outer = [&](int node, glm::vec3 lo, glm::vec3 hi) {
        Shapes s = k.on(node, brick);
        s.box_faces(lo, hi, 1 | 2 | 4 | 16 | 32, 0.5f);
        k.on(node, roof).box_faces(lo, hi, 8);
        const float y = lo.y + 2.2f;
        s.quad({lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z});
    };
    outer(gw, {-31.5f, -0.1f, -8.0f}, {-27.5f, 8.5f, 12.5f});
    outer(gw, {-31.5f, -0.1f, 19.5f}, {-27.5f, 8.5f, 40.0f});
    outer(gw, {-27.5f, -0.1f, -8.0f}, {-9.0f, 8.5f, -5.5f});
    outer(gw, {-27.5f, -0.1f, 37.5f}, {-9.0f, 8.5f, 40.0f});
    outer(ge, {27.5f, -0.1f, -8.0f}, {31.5f, 8.5f, 12.5f});
    outer(ge, {27.5f, -0.1f, 19.5f}, {31.5f, 8.5f, 40.0f});
    outer(ge, {9.0f, -0.1f, -8.0f}, {27.5f, 8.5f, -5.5f});
    outer(ge, {9.0f, -0.1f, 37.5f}, {27.5f, 8.5f, 40.0f});
    // Sliding gates, thin steel, closing the four street ends at the arena's edge.
    const int gates = k.piece("yard_gates");
    k.on(gates, gate).box_span({-9.0f, 0, -7.95f}, {9.0f, 6.0f, -7.8f});
    k.on(gates, gate).box_span({-9.0f, 0, 39.8f}, {9.0f, 6.0f, 39.95f});
    k.on(gates, gate).box_span({-29.95f, 0, 12.5f}, {-29.8f, 6.0f, 19.5f});
    k.on(gates, gate).box_span({29.8f, 0, 12.5f}, {29.95f, 6.0f, 19.5f});
    for (float x = -8.0f; x <= 8.0f; x += 2.0f) {
        k.on(gates, iron).box_span({x - 0.06f, 0, -7.8f}, {x + 0.06f, 6.0f, -7.7f});
        k.on(gates, iron).box_span({x - 0.06f, 0, 39.7f}, {x + 0.06f, 6.0f, 39.8f});
    }

    // South-west: the big warehouse; south-east: the workshop and the chimney.
    building(k, "warehouse_sw", {-25.0f, 0, -3.5f}, {-11.0f, 7.2f, 8.5f}, shed, roof);
    building(k, "workshop_se", {11.5f, 0, -3.5f}, {20.0f, 5.0f, 6.5f}, brick, roof);
    building(k, "pump_house_se", {22.5f, 0, 1.0f}, {26.0f, 3.6f, 6.0f}, brick, roof);
    const int chim = k.piece("chimney");
    Shapes c = k.on(chim, stack);
    c.cylinder({24.0f, 0, -2.5f}, 1.4f, 1.0f, 19.0f, 10);
    // A gallery ring halfway up: no ladder climbs the stack.
    k.on(chim, iron).cylinder({24.0f, 11.0f, -2.5f}, 2.4f, 2.4f, 0.3f, 10);
    // North-west: the container yard; north-east: the offices and the loading canopy.
    auto box_stack = [&](const std::string& name, glm::vec3 c0, bool along_x, int levels, int m0, int m1) {
        const int n = k.piece(name);
        for (int l = 0; l < levels; ++l) {
            const glm::vec3 size = along_x ? glm::vec3(6.0f, 2.6f, 2.4f) : glm::vec3(2.4f, 2.6f, 6.0f);
            const glm::vec3 lo = c0 + glm::vec3(-size.x * 0.5f, 2.6f * float(l), -size.z * 0.5f);
            k.block(n, l % 2 ? m1 : m0, lo, lo + size, 0.4f);
        }
    };
    box_stack("containers_nw_a", {-24.5f, 0, 27.0f}, false, 2, rust, blue);
    box_stack("containers_nw_b", {-21.0f, 0, 35.0f}, true, 1, blue, blue);
    box_stack("containers_nw_c", {-12.5f, 0, 25.5f}, true, 1, rust, rust);
    building(k, "gatehouse_nw", {-16.5f, 0, 31.0f}, {-12.5f, 3.4f, 35.0f}, brick, roof);
    building(k, "offices_ne", {20.5f, 0, 23.5f}, {26.5f, 8.0f, 36.5f}, office, roof);
    const int lit_w = k.piece("offices_ne_lit");
    for (float z : {26.0f, 31.5f}) k.on(lit_w, lit).box_span({20.47f, 5.4f, z}, {20.5f, 6.6f, z + 1.4f});
    const int canopy = k.piece("loading_canopy");
    k.on(canopy, shed).box_span({11.0f, 5.0f, 23.0f}, {18.5f, 5.25f, 33.0f});
    for (float x : {11.3f, 18.2f})
        for (float z : {23.3f, 28.0f, 32.7f}) k.on(canopy, iron).box_span({x - 0.12f, 0, z - 0.12f}, {x + 0.12f, 5.0f, z + 0.12f});
    // Pallets, drums and a skip along the streets: cover lower than a ladder needs.
    const int clutter = k.piece("street_clutter");
    for (glm::vec3 p : {glm::vec3(-10.5f, 0, 3.0f), glm::vec3(10.5f, 0, 9.5f), glm::vec3(-10.5f, 0, 22.5f),
                        glm::vec3(-4.5f, 0, 30.5f), glm::vec3(4.0f, 0, 5.0f), glm::vec3(22.0f, 0, 21.0f)})
        k.on(clutter, rust).cylinder(p, 0.35f, 0.35f, 0.95f, 8);
    k.on(clutter, iron).box_span({-26.0f, 0, 20.5f}, {-22.0f, 1.4f, 22.5f});
    k.on(clutter, iron).box_span({23.0f, 0, 9.0f}, {26.5f, 1.4f, 11.0f});
    // Beyond the wall: more of the dead factory, taller than the yard, set
    // back from the streets, on the lower land (one piece with it).
    auto outside = [&](const std::string& name, glm::vec3 lo, glm::vec3 hi, int wall, float x0, float z0, float x1, float z1) {
        building(k, name, lo, hi, wall, roof);
        k.ground(k.m.find_node(name), dirt, x0, z0, x1, z1, -1.0f);
    };
    outside("factory_hall_west", {-50.0f, -1.0f, -28.0f}, {-33.0f, 14.0f, 9.0f}, shed, -52.0f, -30.0f, -31.5f, 12.5f);
    outside("factory_hall_east", {33.0f, -1.0f, 23.0f}, {50.0f, 16.0f, 60.0f}, shed, 31.5f, 19.5f, 52.0f, 62.0f);
    outside("mill_block_north", {-30.0f, -1.0f, 44.0f}, {-12.0f, 18.0f, 60.0f}, brick, -31.5f, 40.0f, -9.0f, 62.0f);
    outside("mill_block_south", {12.0f, -1.0f, -28.0f}, {30.0f, 12.0f, -12.0f}, brick, 9.0f, -30.0f, 31.5f, -8.0f);
    // The rest of the lower land.
    const int low = k.piece("lower_land");
    k.ground(low, dirt, -52.0f, 19.5f, -31.5f, 62.0f, -1.0f);
    k.ground(low, dirt, -31.5f, -30.0f, -9.0f, -8.0f, -1.0f);
    k.ground(low, dirt, 31.5f, -30.0f, 52.0f, 12.5f, -1.0f);
    k.ground(low, dirt, 9.0f, 40.0f, 31.5f, 62.0f, -1.0f);
    // A retaining wall where the yard's ground drops to the lower land, tall
    // enough that the lower land does not count as street.
    k.on(low, brick).box_span({-52.0f, -1.0f, -30.0f}, {-51.8f, 1.3f, 62.0f});
    return k.m;
}

// --- the textures -------------------------------------------------------------------------------------------

namespace {

eng::Image noise_tile(int size, eng::Color base, float spread, uint64_t seed, float speck = 0.0f) {
    eng::Rng rng(seed);
    eng::Image img(size, size, base);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 1.0f + float(rng.randf_range(-spread, spread));
            if (speck > 0.0f && rng.randf() < speck) v *= 1.35f;
            img.set_pixel(x, y, eng::Color(base.r * v, base.g * v, base.b * v, 1.0f));
        }
    return img;
}

eng::Image asphalt_tile() {
    eng::Image img = noise_tile(128, {0.55f, 0.55f, 0.57f, 1}, 0.18f, 11, 0.03f);
    // A few cracks: short random walks of darker pixels.
    eng::Rng rng(12);
    for (int c = 0; c < 5; ++c) {
        int x = rng.randi_range(0, 127), y = rng.randi_range(0, 127);
        for (int s = 0; s < 60; ++s) {
            img.set_pixel(x & 127, y & 127, eng::Color(0.2f, 0.2f, 0.21f, 1));
            x += rng.randi_range(-1, 1);
            y += rng.randi_range(0, 1);
        }
    }
    return img;
}

eng::Image facade_tile() {
    // One tile is 3 × 3 m: a storey band with two windows; one in six lit.
    eng::Image img = noise_tile(64, {0.85f, 0.83f, 0.8f, 1}, 0.06f, 21);
    for (int w = 0; w < 2; ++w) {
        const int x0 = 6 + w * 32, x1 = x0 + 20;
        for (int y = 18; y < 46; ++y)
            for (int x = x0; x < x1; ++x) img.set_pixel(x, y, eng::Color(0.12f, 0.14f, 0.17f, 1));
        for (int x = x0; x < x1; ++x) img.set_pixel(x, 31, eng::Color(0.35f, 0.35f, 0.35f, 1));
    }
    for (int x = 0; x < 64; ++x) img.set_pixel(x, 60, eng::Color(0.55f, 0.53f, 0.5f, 1));
    return img;
}

eng::Image brick_tile() {
    eng::Image img(64, 64, eng::Color(0.55f, 0.52f, 0.48f, 1));
    eng::Rng rng(31);
    for (int row = 0; row < 8; ++row) {
        const int off = (row % 2) * 8;
        for (int b = -1; b < 4; ++b) {
            const float v = float(rng.randf_range(0.8, 1.15));
            for (int y = row * 8 + 1; y < row * 8 + 8; ++y)
                for (int x = off + b * 16 + 1; x < off + b * 16 + 16; ++x)
                    if (x >= 0 && x < 64) img.set_pixel(x, y, eng::Color(0.9f * v, 0.62f * v, 0.5f * v, 1));
        }
    }
    return img;
}

eng::Image ribbed_tile(eng::Color a, eng::Color b, int period, uint64_t seed) {
    eng::Image img = noise_tile(64, a, 0.06f, seed);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x % period < period / 3) img.set_pixel(x, y, b);
    // Rust runs down from the top.
    eng::Rng rng(seed + 1);
    for (int r = 0; r < 6; ++r) {
        const int x = rng.randi_range(0, 63), len = rng.randi_range(10, 40);
        for (int y = 0; y < len; ++y) img.set_pixel(x, y, eng::Color(0.55f, 0.3f, 0.18f, 1));
    }
    return img;
}

eng::Image pit_wall_tile() {
    // Concrete with a dark red splash low down and old scratches.
    eng::Image img = noise_tile(64, {0.9f, 0.88f, 0.85f, 1}, 0.1f, 41);
    eng::Rng rng(42);
    for (int s = 0; s < 40; ++s) {
        const int cx = rng.randi_range(0, 63), cy = rng.randi_range(36, 63), r = rng.randi_range(1, 4);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && x < 64 && y >= 0 && y < 64 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    img.set_pixel(x, y, eng::Color(0.45f, 0.06f, 0.05f, 1));
    }
    for (int s = 0; s < 8; ++s) {
        const int x = rng.randi_range(0, 60), y = rng.randi_range(0, 50);
        for (int d = 0; d < 10; ++d) img.set_pixel(std::min(63, x + d / 3), std::min(63, y + d), eng::Color(0.5f, 0.5f, 0.5f, 1));
    }
    return img;
}

}  // namespace

Textures parking_textures(const Model&) {
    return {{"asphalt.png", asphalt_tile()},
            {"concrete.png", noise_tile(64, {0.85f, 0.84f, 0.82f, 1}, 0.12f, 5)},
            {"facade.png", facade_tile()}};
}

Textures hl_frenzy_textures(const Model&) {
    return {{"concrete.png", noise_tile(64, {0.85f, 0.84f, 0.82f, 1}, 0.12f, 5)},
            {"pit_wall.png", pit_wall_tile()},
            {"container.png", ribbed_tile({0.95f, 0.95f, 0.95f, 1}, {0.72f, 0.72f, 0.72f, 1}, 8, 51)}};
}

Textures industrial_yard_textures(const Model&) {
    return {{"asphalt.png", asphalt_tile()},
            {"concrete.png", noise_tile(64, {0.85f, 0.84f, 0.82f, 1}, 0.12f, 5)},
            {"brick.png", brick_tile()},
            {"facade.png", facade_tile()},
            {"corrugated.png", ribbed_tile({0.9f, 0.92f, 0.92f, 1}, {0.7f, 0.72f, 0.72f, 1}, 6, 61)},
            {"container.png", ribbed_tile({0.95f, 0.95f, 0.95f, 1}, {0.72f, 0.72f, 0.72f, 1}, 8, 51)}};
}

}  // namespace mm
