// The library building: a two-storey hall on a plinth. The reading floor at
// 3.9 m fills x -46.5..10.5, z -30.5..10.5; a grand stair climbs the north
// (+z) front to the glass entrance; a low staff wing on the east side runs
// down a few steps and up again to a small terrace room (a spur the layout
// trims). The level learns the floor by rays, so every solid taller than
// head height carries an inner face a metre up: a ray cast from inside a
// wall or a column meets it, and the cell there never counts as floor.
#include <cmath>

#include "engine/core/Rng.h"
#include "tools/make_models/Catalog.h"
#include "tools/make_models/Shapes.h"

namespace mm {

namespace {

constexpr float FLOOR = 3.9f;    // reading floor
constexpr float HALL_TOP = 10.4f;
constexpr float X0 = -46.5f, X1 = 10.5f, Z0 = -30.5f, Z1 = 10.5f;  // inner faces of the hall
constexpr float WALL = 0.7f;     // wall thickness, outward from the inner faces

struct Rect {
    float x0, z0, x1, z1;
    bool overlaps(const Rect& o, float margin = 0.0f) const {
        return x0 < o.x1 + margin && o.x0 < x1 + margin && z0 < o.z1 + margin && o.z0 < z1 + margin;
    }
};

class LibraryBuilder {
public:
    Model m;

    LibraryBuilder() {
        m.name = "library";
        m.meshes.reserve(512);  // Shapes hold references into the list
        root = m.add_node("LibraryBuilding");
        mat_floor = m.material("parquet", {0.36f, 0.24f, 0.15f, 1.0f}, 0.8f);
        mat_stone = m.material("stone", {0.58f, 0.55f, 0.5f, 1.0f}, 0.95f);
        mat_plaster = m.material("plaster", {0.62f, 0.58f, 0.5f, 1.0f}, 0.95f);
        mat_wood = m.material("shelf_wood", {0.3f, 0.19f, 0.11f, 1.0f}, 0.75f);
        mat_dark = m.material("dark_wood", {0.17f, 0.11f, 0.07f, 1.0f}, 0.7f);
        // The spine texture carries the colours; the base colour alone still
        // reads as rows of old books where textures are not drawn.
        mat_books = m.material("book_spines", {0.62f, 0.42f, 0.3f, 1.0f}, 0.9f);
        m.materials[mat_books].texture = "books.png";
        mat_glass = m.material("window_glass", {0.35f, 0.45f, 0.55f, 0.35f}, 0.1f, 0.0f);
        m.materials[mat_glass].double_sided = true;
        mat_door_glass = m.material("door_glass", {0.5f, 0.62f, 0.66f, 0.4f}, 0.1f);
        m.materials[mat_door_glass].double_sided = true;
        mat_metal = m.material("brass", {0.55f, 0.43f, 0.22f, 1.0f}, 0.4f, 0.8f);
        mat_iron = m.material("iron", {0.12f, 0.12f, 0.13f, 1.0f}, 0.5f, 0.7f);
        mat_green = m.material("lamp_shade", {0.08f, 0.32f, 0.18f, 1.0f}, 0.4f);
        mat_bulb = m.material("lamp_glow", {1.0f, 0.86f, 0.55f, 1.0f}, 0.5f, 0.0f, {0.9f, 0.7f, 0.4f});
        mat_ground = m.material("ground", {0.2f, 0.22f, 0.18f, 1.0f}, 1.0f);
        mat_paving = m.material("paving", {0.42f, 0.41f, 0.39f, 1.0f}, 1.0f);
        mat_leaf = m.material("leaves", {0.1f, 0.2f, 0.12f, 1.0f}, 1.0f);
        mat_bark = m.material("bark", {0.2f, 0.15f, 0.11f, 1.0f}, 1.0f);
        mat_map = m.material("old_map", {0.62f, 0.52f, 0.34f, 1.0f}, 0.9f);
        mat_red = m.material("carpet", {0.34f, 0.07f, 0.07f, 1.0f}, 1.0f);
        mat_roof = m.material("roof", {0.25f, 0.24f, 0.24f, 1.0f}, 1.0f);
    }

    Shapes on(const std::string& mesh_name, int mat) {
        for (size_t i = 0; i < m.meshes.size(); ++i)
            if (m.meshes[i].name == mesh_name) return Shapes(m.meshes[i]);
        return Shapes(m.add_mesh(mesh_name, mat, root));
    }

    // A solid block with the inner face a metre above its foot, so a ray
    // cast up or down from inside it is stopped.
    void solid(const std::string& mesh, int mat, glm::vec3 lo, glm::vec3 hi, float uv = 0.0f) {
        Shapes s = on(mesh, mat);
        s.box_span(lo, hi, uv);
        if (hi.y - lo.y > 1.6f) {
            for (float y : {lo.y + 1.0f, lo.y + 0.45f}) {
                s.quad({lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z});
            }
        }
    }

    void build() {
        ground_and_plinth();
        reading_floor();
        walls();
        front_stair_and_door();
        staff_wing();
        columns();
        stacks();
        reading_tables();
        lobby();
        alcove_wall();
        ceiling();
        grounds();
    }

    // Keep-outs: carrels' booths, cola seeds, the alcove's open front, the
    // lobby, the reading tables: no shelf goes there.
    std::vector<Rect> keep_out() const {
        std::vector<Rect> k;
        const float carrels[6][2] = {{-44, -6}, {-33, -22}, {-20, 2}, {-8, -14}, {-38, 6}, {-26, -2}};
        for (auto& c : carrels) k.push_back({c[0] - 2.6f, c[1] - 2.9f, c[0] + 2.6f, c[1] + 2.6f});
        const float colas[4][2] = {{-36, 4}, {-14, -20}, {-4, 6}, {-42, -26}};
        for (auto& c : colas) k.push_back({c[0] - 1.6f, c[1] - 1.6f, c[0] + 1.6f, c[1] + 1.6f});
        k.push_back({-23.5f, -13.5f, -12.5f, -6.0f});  // alcove front
        k.push_back({-12.0f, -3.0f, X1, Z1});         // lobby
        k.push_back({-30.5f, -9.0f, -12.0f, 7.0f});   // reading room
        return k;
    }
    std::vector<Rect> column_rects() const {
        std::vector<Rect> r;
        for (float x : {-36.0f, -24.0f, -12.0f, 0.0f})
            for (float z : {-20.0f, -8.0f, 4.0f}) r.push_back({x - 0.45f, z - 0.45f, x + 0.45f, z + 0.45f});
        return r;
    }

    void ground_and_plinth() {
        // Outside ground, the plinth (the closed ground storey) and its windows.
        on("ground", mat_ground).box_span({-60, -0.3f, -45}, {25, 0.0f, 30});
        on("paving", mat_paving).box_span({-8, 0.0f, 11.2f}, {4, 0.02f, 24});
        const float ox0 = X0 - WALL, ox1 = X1 + WALL, oz0 = Z0 - WALL, oz1 = Z1 + WALL;
        Shapes st = on("plinth", mat_stone);
        solid("plinth", mat_stone, {ox0, 0.0f, oz0}, {ox1, 3.5f, oz1}, 0.5f);
        // Slit windows of the stacks below, dark glass just proud of the wall.
        Shapes gl = on("plinth_windows", mat_iron);
        for (float x = ox0 + 3.0f; x < ox1 - 2.0f; x += 4.0f) {
            if (x > -6.5f && x < 2.5f) continue;  // the grand stair
            gl.box_span({x, 1.2f, oz1}, {x + 1.2f, 2.8f, oz1 + 0.05f});
            gl.box_span({x, 1.2f, oz0 - 0.05f}, {x + 1.2f, 2.8f, oz0});
        }
        for (float z = oz0 + 3.0f; z < oz1 - 2.0f; z += 4.0f) {
            gl.box_span({ox0 - 0.05f, 1.2f, z}, {ox0, 2.8f, z + 1.2f});
            if (z > -14.5f && z < -5.5f) continue;  // the staff wing
            gl.box_span({ox1, 1.2f, z}, {ox1 + 0.05f, 2.8f, z + 1.2f});
        }
        // Cornice band at the reading floor.
        // Cornice band at the reading floor, round the outside only (inside,
        // the parquet lies at the same height).
        st.box_span({ox0 - 0.15f, 3.5f, oz1}, {ox1 + 0.15f, 3.85f, oz1 + 0.15f});
        st.box_span({ox0 - 0.15f, 3.5f, oz0 - 0.15f}, {ox1 + 0.15f, 3.85f, oz0});
        st.box_span({ox0 - 0.15f, 3.5f, oz0}, {ox0, 3.85f, oz1});
        st.box_span({ox1, 3.5f, oz0}, {ox1 + 0.15f, 3.85f, oz1});
    }

    void reading_floor() {
        Shapes f = on("reading_floor", mat_floor);
        f.box_faces({X0, FLOOR - 0.02f, Z0}, {X1, FLOOR, Z1}, 8, 0.5f);
        // A red runner from the entrance into the hall.
        on("carpet", mat_red).box_span({-3.2f, FLOOR, -8.0f}, {-0.8f, FLOOR + 0.012f, 10.3f});
    }

    // A wall along x (along_x) or z between a0 and a1, from the inner face
    // `in` to the outer face `out`, with tall windows every 4 m and the
    // openings (a0..a1 pairs, up to `open_top`) left open.
    void wall_run(bool along_x, float in, float out, float a0, float a1,
                  const std::vector<std::pair<float, float>>& openings, float open_top) {
        const float cl = std::min(in, out), ch = std::max(in, out), cm = (cl + ch) * 0.5f;
        auto P = [&](float a, float y, float c) { return along_x ? glm::vec3(a, y, c) : glm::vec3(c, y, a); };
        auto block = [&](bool is_solid, const char* mesh, int mat, float b0, float b1, float y0, float y1) {
            const glm::vec3 lo = glm::min(P(b0, y0, cl), P(b1, y1, ch)), hi = glm::max(P(b0, y0, cl), P(b1, y1, ch));
            if (is_solid) solid(mesh, mat, lo, hi);
            else on(mesh, mat).box_span(lo, hi);
        };
        Shapes glass = on("windows", mat_glass);
        std::vector<std::pair<float, bool>> cuts;  // piece start, is opening
        float a = a0;
        for (const auto& [o0, o1] : openings) {
            while (a < o0 - 0.01f) {
                const float na = std::min(o0, a + 4.0f);
                cuts.push_back({a, false});
                a = na;
            }
            cuts.push_back({o0, true});
            a = o1;
        }
        while (a < a1 - 0.01f) {
            cuts.push_back({a, false});
            a = std::min(a1, a + 4.0f);
        }
        cuts.push_back({a1, false});
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const float b0 = cuts[i].first, b1 = cuts[i + 1].first;
            if (cuts[i].second) {
                block(false, "walls", mat_plaster, b0, b1, open_top, HALL_TOP);
                continue;
            }
            const float w0 = b0 + 1.1f, w1 = b1 - 1.1f;
            if (w1 - w0 < 0.8f) {
                block(true, "walls", mat_plaster, b0, b1, FLOOR, HALL_TOP);
                continue;
            }
            block(true, "walls", mat_plaster, b0, w0, FLOOR, HALL_TOP);
            block(true, "walls", mat_plaster, w1, b1, FLOOR, HALL_TOP);
            block(false, "walls", mat_plaster, w0, w1, FLOOR, FLOOR + 1.0f);
            block(false, "walls", mat_plaster, w0, w1, FLOOR + 5.4f, HALL_TOP);
            // The pane faces into the hall whichever wall it is in.
            const glm::vec3 q0 = P(w0, FLOOR + 1.0f, cm), q1 = P(w1, FLOOR + 1.0f, cm);
            const glm::vec3 q2 = P(w1, FLOOR + 5.4f, cm), q3 = P(w0, FLOOR + 5.4f, cm);
            glass.quad(q0, q1, q2, q3);
            const float wm = (w0 + w1) * 0.5f;
            block(false, "window_frames", mat_dark, wm - 0.04f, wm + 0.04f, FLOOR + 1.0f, FLOOR + 5.4f);
            for (float y : {FLOOR + 2.5f, FLOOR + 4.0f}) block(false, "window_frames", mat_dark, w0, w1, y - 0.04f, y + 0.04f);
        }
    }

    void walls() {
        const float ox0 = X0 - WALL, ox1 = X1 + WALL, oz0 = Z0 - WALL, oz1 = Z1 + WALL;
        // North front: the entrance opening (x -3.4..-0.6, up to 7.2 m).
        wall_run(true, Z1, oz1, ox0, ox1, {{-3.4f, -0.6f}}, 7.2f);
        wall_run(true, Z0, oz0, ox0, ox1, {}, 0.0f);
        wall_run(false, X0, ox0, Z0, Z1, {}, 0.0f);
        // East: the doorway into the staff wing (z -12..-8, up to 6.6 m).
        wall_run(false, X1, ox1, Z0, Z1, {{-12.0f, -8.0f}}, 6.6f);
        // Skirting and a picture rail inside.
        Shapes trim = on("trim", mat_dark);
        trim.box_faces({X0, FLOOR, Z0}, {X0 + 0.03f, FLOOR + 0.18f, Z1}, 2);
        trim.box_faces({X1 - 0.03f, FLOOR, Z0}, {X1, FLOOR + 0.18f, Z1}, 1);
        trim.box_faces({X0, FLOOR, Z0}, {X1, FLOOR + 0.18f, Z0 + 0.03f}, 32);
    }

    void front_stair_and_door() {
        // Thirteen steps from the door sill down to the paving, flanked by
        // stone cheeks; a canopy on two posts over the door.
        const float sx0 = -5.0f, sx1 = 1.0f, top = Z1 + WALL;
        Shapes st = on("front_stair", mat_stone);
        st.box_span({sx0, FLOOR - 0.3f, Z1}, {sx1, FLOOR, top});  // the sill
        for (int k = 0; k < 13; ++k) {
            const float z0 = top + 0.5f * float(k), y = FLOOR - 0.3f * float(k + 1);
            solid("front_stair", mat_stone, {sx0, 0.0f, z0}, {sx1, y, z0 + 0.5f});
        }
        for (float x : {sx0 - 0.6f, sx1}) solid("front_stair", mat_stone, {x, 0.0f, top}, {x + 0.6f, 4.6f, top + 1.6f});
        for (float x : {sx0 - 0.6f, sx1}) st.box_span({x, 0.0f, top + 1.6f}, {x + 0.6f, 1.2f, top + 6.6f});
        Shapes canopy = on("canopy", mat_iron);
        canopy.box_span({-4.6f, 7.3f, Z1 + WALL}, {0.6f, 7.45f, Z1 + WALL + 2.2f});
        for (float x : {-4.4f, 0.3f}) canopy.box_span({x, FLOOR, top + 2.0f}, {x + 0.12f, 7.3f, top + 2.12f});
        // The glass entrance: a node of its own, its origin on the sill at the
        // door's middle, so the level can find it by name.
        const int door = m.add_node("glassdoor_entrance", root, {-2.0f, FLOOR, Z1 + 0.1f});
        Shapes frame(m.add_mesh("glassdoor_frame", mat_metal, door));
        Shapes pane(m.add_mesh("glassdoor_panes", mat_door_glass, door));
        frame.box_span({-1.4f, 0.0f, -0.08f}, {-1.3f, 3.3f, 0.08f});
        frame.box_span({1.3f, 0.0f, -0.08f}, {1.4f, 3.3f, 0.08f});
        frame.box_span({-1.4f, 3.2f, -0.08f}, {1.4f, 3.3f, 0.08f});
        frame.box_span({-0.04f, 0.0f, -0.06f}, {0.04f, 3.2f, 0.06f});
        frame.box_span({-1.3f, 0.0f, -0.06f}, {1.3f, 0.12f, 0.06f});
        for (float x : {-0.25f, 0.17f}) frame.box_span({x, 1.0f, 0.06f}, {x + 0.08f, 1.6f, 0.11f});  // handles
        pane.box_span({-1.3f, 0.12f, -0.02f}, {1.3f, 3.2f, 0.02f});
        // Transom above the door, the name band above that.
        frame.box_span({-1.4f, 3.3f, -0.05f}, {1.4f, 3.32f, 0.05f});
        on("windows", mat_glass).quad({-3.4f, FLOOR + 3.3f, Z1 + 0.3f}, {-0.6f, FLOOR + 3.3f, Z1 + 0.3f},
                                      {-0.6f, 7.2f, Z1 + 0.3f}, {-3.4f, 7.2f, Z1 + 0.3f});
        on("trim", mat_metal).box_span({-5.0f, 7.6f, Z1 + WALL}, {1.0f, 8.2f, Z1 + WALL + 0.06f});
    }

    void staff_wing() {
        // Landing, six steps down to a corridor 1.8 m lower, six steps up to
        // a small terrace room at the reading floor's height.
        const float z0 = -13.4f, z1 = -6.6f, x0 = X1 + WALL;
        Shapes fl = on("wing_floor", mat_floor);
        solid("wing_stone", mat_stone, {x0, 0.0f, z0}, {11.5f, FLOOR, z1});
        fl.box_faces({X1, FLOOR - 0.02f, -12.0f}, {x0, FLOOR, -8.0f}, 8);
        for (int j = 0; j < 6; ++j) {
            const float a = 11.5f + 0.5f * float(j);
            solid("wing_stone", mat_stone, {a, 0.0f, z0}, {a + 0.5f, FLOOR - 0.3f * float(j + 1), z1});
        }
        solid("wing_stone", mat_stone, {14.5f, 0.0f, z0}, {21.5f, 2.1f, z1});
        for (int j = 0; j < 6; ++j) {
            const float a = 21.5f + 0.5f * float(j);
            solid("wing_stone", mat_stone, {a, 0.0f, z0}, {a + 0.5f, 2.1f + 0.3f * float(j + 1), z1});
        }
        solid("wing_stone", mat_stone, {24.5f, 0.0f, z0}, {29.0f, FLOOR, z1});
        // Walls and roof of the wing.
        solid("wing_walls", mat_plaster, {x0, 0.0f, z0 - 0.5f}, {29.5f, 7.0f, z0});
        solid("wing_walls", mat_plaster, {x0, 0.0f, z1}, {29.5f, 7.0f, z1 + 0.5f});
        solid("wing_walls", mat_plaster, {29.0f, 0.0f, z0}, {29.5f, 7.0f, z1});
        on("wing_roof", mat_roof).box_span({x0 - 0.2f, 7.0f, z0 - 0.7f}, {29.7f, 7.3f, z1 + 0.7f});
        Shapes glass = on("windows", mat_glass);
        for (float x = 15.5f; x < 28.0f; x += 3.0f) {
            glass.quad({x, 3.2f, z0 - 0.52f}, {x + 1.4f, 3.2f, z0 - 0.52f}, {x + 1.4f, 6.0f, z0 - 0.52f},
                       {x, 6.0f, z0 - 0.52f});
            glass.quad({x + 1.4f, 3.2f, z1 + 0.52f}, {x, 3.2f, z1 + 0.52f}, {x, 6.0f, z1 + 0.52f},
                       {x + 1.4f, 6.0f, z1 + 0.52f});
        }
        // A rail along the steps and two chairs in the terrace room.
        Shapes iron = on("railings", mat_iron);
        iron.box_span({11.5f, 2.1f, z0 + 0.05f}, {24.5f, 2.15f, z0 + 0.1f});
        for (float x : {26.0f, 27.6f}) chair({x, FLOOR, -10.0f}, 90.0f);
    }

    void columns() {
        Shapes c = on("columns", mat_stone);
        for (const Rect& r : column_rects()) {
            solid("columns", mat_stone, {r.x0, FLOOR, r.z0}, {r.x1, HALL_TOP, r.z1});
            c.box_span({r.x0 - 0.12f, FLOOR, r.z0 - 0.12f}, {r.x1 + 0.12f, FLOOR + 0.35f, r.z1 + 0.12f});
            c.box_span({r.x0 - 0.15f, HALL_TOP - 0.4f, r.z0 - 0.15f}, {r.x1 + 0.15f, HALL_TOP, r.z1 + 0.15f});
        }
    }

    // A double-sided bookcase: two end panels, a back board, six shelves and
    // rows of books on each face, `len` long along its axis.
    void bookcase(glm::vec3 c, float len, bool along_z) {
        const float depth = 0.7f, h = 2.4f;
        auto span = [&](float a0, float a1, float y0, float y1, float d0, float d1) {
            // (along, y, across) -> world box corners
            if (along_z) return std::pair<glm::vec3, glm::vec3>{{c.x + d0, y0, c.z + a0}, {c.x + d1, y1, c.z + a1}};
            return std::pair<glm::vec3, glm::vec3>{{c.x + a0, y0, c.z + d0}, {c.x + a1, y1, c.z + d1}};
        };
        Shapes wood = on("bookcases", mat_wood);
        Shapes books = on("books", mat_books);
        const float a0 = -len * 0.5f, a1 = len * 0.5f, d = depth * 0.5f;
        auto [e0, e1] = span(a0, a0 + 0.05f, c.y, c.y + h, -d, d);
        wood.box_span(e0, e1);
        auto [f0, f1] = span(a1 - 0.05f, a1, c.y, c.y + h, -d, d);
        wood.box_span(f0, f1);
        auto [b0, b1] = span(a0, a1, c.y, c.y + h, -0.02f, 0.02f);
        wood.box_span(b0, b1);
        for (int i = 0; i < 6; ++i) {
            const float y = c.y + 0.08f + 0.46f * float(i);
            auto [s0, s1] = span(a0 + 0.05f, a1 - 0.05f, y - 0.03f, y, -d, d);
            wood.box_span(s0, s1);
            if (i == 5) break;
            // Book rows stand on the shelf; only their spines face out.
            const float top = y + 0.3f + 0.06f * float((i * 7 + int(c.x * 3 + c.z)) % 3);
            for (float side : {-1.0f, 1.0f}) {
                auto [k0, k1] = span(a0 + 0.08f, a1 - 0.08f, y, top, side < 0 ? -d + 0.06f : 0.02f,
                                     side < 0 ? -0.02f : d - 0.06f);
                const int face = along_z ? (side < 0 ? 1 : 2) : (side < 0 ? 16 : 32);
                books.box_faces(k0, k1, face | 8, 0.9f);
            }
        }
        auto [t0, t1] = span(a0 - 0.03f, a1 + 0.03f, c.y + h, c.y + h + 0.06f, -d - 0.03f, d + 0.03f);
        wood.box_span(t0, t1);
    }

    void stacks() {
        const std::vector<Rect> keep = keep_out();
        const std::vector<Rect> cols = column_rects();
        auto free = [&](const Rect& r) {
            for (const Rect& k : keep)
                if (r.overlaps(k)) return false;
            for (const Rect& k : cols)
                if (r.overlaps(k, 0.5f)) return false;
            return true;
        };
        // West stacks: rows along z.
        for (float x = -45.2f; x < -30.5f; x += 2.7f) {
            for (float z = -29.0f; z + 5.0f < 9.8f; z += 6.4f) {
                const Rect r{x - 0.35f, z, x + 0.35f, z + 5.0f};
                if (free(r)) bookcase({x, FLOOR, z + 2.5f}, 5.0f, true);
            }
        }
        // South stacks: rows along x.
        for (float z = -29.2f; z < -15.0f; z += 2.7f) {
            for (float x = -30.0f; x + 5.0f < -12.5f; x += 6.0f) {
                const Rect r{x, z - 0.35f, x + 5.0f, z + 0.35f};
                if (free(r)) bookcase({x + 2.5f, FLOOR, z}, 5.0f, false);
            }
        }
        // East stacks: rows along z.
        for (float x = -10.8f; x < 9.6f; x += 2.7f) {
            for (float z = -29.0f; z + 5.0f < -3.5f; z += 6.4f) {
                const Rect r{x - 0.35f, z, x + 0.35f, z + 5.0f};
                if (free(r)) bookcase({x, FLOOR, z + 2.5f}, 5.0f, true);
            }
        }
        // Wall cases along the west and south walls, between the windows' sills.
        for (float z = -29.0f; z < 9.0f; z += 4.0f) {
            const Rect r{X0, z, X0 + 0.5f, z + 2.0f};
            if (free(r)) {
                Shapes wood = on("bookcases", mat_wood);
                wood.box_span({X0, FLOOR, z + 1.0f}, {X0 + 0.45f, FLOOR + 0.95f, z + 3.0f});
            }
        }
    }

    void chair(glm::vec3 p, float yaw) {
        Shapes s = on("chairs", mat_dark);
        const glm::mat4 keep = s.transform();
        glm::mat4 xf = glm::mat4_cast(yaw_deg(yaw));
        xf[3] = glm::vec4(p, 1.0f);
        s.set_transform(xf);
        s.box_span({-0.22f, 0.44f, -0.22f}, {0.22f, 0.49f, 0.22f});
        s.box_span({-0.22f, 0.49f, -0.25f}, {0.22f, 0.95f, -0.21f});
        for (float x : {-0.2f, 0.16f})
            for (float z : {-0.2f, 0.16f}) s.box_span({x, 0.0f, z}, {x + 0.04f, 0.44f, z + 0.04f});
        s.set_transform(keep);
    }

    void table(glm::vec3 c) {
        Shapes t = on("tables", mat_dark);
        t.box_span({c.x - 1.2f, c.y + 0.72f, c.z - 0.55f}, {c.x + 1.2f, c.y + 0.78f, c.z + 0.55f});
        for (float x : {-1.1f, 1.02f})
            for (float z : {-0.47f, 0.39f}) t.box_span({c.x + x, c.y, c.z + z}, {c.x + x + 0.08f, c.y + 0.72f, c.z + z + 0.08f});
        // Two green reading lamps.
        for (float x : {-0.6f, 0.6f}) {
            Shapes brass = on("lamps", mat_metal);
            brass.cylinder({c.x + x, c.y + 0.78f, c.z}, 0.07f, 0.05f, 0.03f, 8);
            brass.segment({c.x + x, c.y + 0.8f, c.z}, {c.x + x, c.y + 1.1f, c.z}, 0.012f, 0.012f, 5);
            on("lamp_shades", mat_green).box_span({c.x + x - 0.16f, c.y + 1.08f, c.z - 0.07f},
                                                  {c.x + x + 0.16f, c.y + 1.16f, c.z + 0.07f});
            on("lamp_bulbs", mat_bulb).box_span({c.x + x - 0.12f, c.y + 1.065f, c.z - 0.04f},
                                               {c.x + x + 0.12f, c.y + 1.08f, c.z + 0.04f});
        }
        for (float x : {-0.7f, 0.7f}) {
            chair({c.x + x, c.y, c.z - 0.95f}, 0.0f);
            chair({c.x + x, c.y, c.z + 0.95f}, 180.0f);
        }
    }

    void reading_tables() {
        std::vector<Rect> keep;
        const float carrels[2][2] = {{-20, 2}, {-26, -2}};
        for (auto& c : carrels) keep.push_back({c[0] - 2.8f, c[1] - 3.0f, c[0] + 2.8f, c[1] + 2.4f});
        for (float x : {-28.0f, -23.0f, -18.0f, -13.5f}) {
            for (float z : {-6.5f, -2.5f, 1.5f, 5.0f}) {
                const Rect r{x - 1.3f, z - 1.4f, x + 1.3f, z + 1.4f};
                bool ok = true;
                for (const Rect& k : keep) ok = ok && !r.overlaps(k);
                for (const Rect& k : column_rects()) ok = ok && !r.overlaps(k, 0.3f);
                if (ok) table({x, FLOOR, z});
            }
        }
    }

    void lobby() {
        // The issue desk: a U of dark wood by the east wall, and a card
        // catalogue cabinet of small drawers.
        Shapes d = on("desk", mat_dark);
        d.box_span({3.0f, FLOOR, 1.0f}, {7.0f, FLOOR + 1.05f, 1.8f});
        d.box_span({3.0f, FLOOR, 1.8f}, {3.8f, FLOOR + 1.05f, 4.5f});
        d.box_span({2.9f, FLOOR + 1.05f, 0.9f}, {7.1f, FLOOR + 1.12f, 1.9f});
        Shapes cab = on("catalogue", mat_wood);
        for (float x : {-9.0f, -7.6f}) {
            cab.box_span({x, FLOOR, 8.6f}, {x + 1.2f, FLOOR + 1.4f, 9.4f});
            Shapes brass = on("lamps", mat_metal);
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < 4; ++k)
                    brass.box_span({x + 0.12f + 0.27f * float(k), FLOOR + 0.2f + 0.24f * float(r), 8.58f},
                                   {x + 0.2f + 0.27f * float(k), FLOOR + 0.24f + 0.24f * float(r), 8.6f});
        }
        // Benches by the entrance.
        for (float x : {-8.0f, 3.5f}) d.box_span({x, FLOOR + 0.42f, 6.0f}, {x + 2.2f, FLOOR + 0.48f, 6.5f});
        for (float x : {-8.0f, -6.0f, 3.5f, 5.5f}) d.box_span({x, FLOOR, 6.1f}, {x + 0.2f, FLOOR + 0.42f, 6.4f});
    }

    void alcove_wall() {
        // A stone partition with an old map hung on its face, south of the
        // middle of the hall; the space in front of it stays open.
        solid("columns", mat_stone, {-21.0f, FLOOR, -14.4f}, {-15.0f, FLOOR + 3.4f, -13.6f});
        on("old_map", mat_map).box_faces({-20.4f, FLOOR + 1.2f, -13.6f}, {-15.6f, FLOOR + 3.0f, -13.57f}, 32);
    }

    void ceiling() {
        Shapes c = on("ceiling", mat_plaster);
        c.box_span({X0 - WALL, HALL_TOP, Z0 - WALL}, {X1 + WALL, HALL_TOP + 0.4f, Z1 + WALL});
        on("roof", mat_roof).box_span({X0 - WALL - 0.3f, HALL_TOP + 0.4f, Z0 - WALL - 0.3f},
                                       {X1 + WALL + 0.3f, HALL_TOP + 0.7f, Z1 + WALL + 0.3f});
        // Deep beams every 6 m and pendant lamps hanging from them.
        Shapes beam = on("beams", mat_dark);
        for (float x = -40.5f; x < X1; x += 6.0f) beam.box_span({x - 0.2f, HALL_TOP - 0.6f, Z0}, {x + 0.2f, HALL_TOP, Z1});
        for (float x = -40.5f; x < X1; x += 12.0f) {
            for (float z = -24.0f; z < Z1; z += 10.0f) {
                on("lamps", mat_metal).segment({x, HALL_TOP - 0.6f, z}, {x, HALL_TOP - 2.2f, z}, 0.015f, 0.015f, 4);
                on("lamp_shades", mat_green).lathe({x, HALL_TOP - 2.6f, z}, {{0.5f, 0.0f}, {0.18f, 0.35f}, {0.05f, 0.42f}},
                                                    10, true, false);
                on("lamp_bulbs", mat_bulb).ellipsoid({x, HALL_TOP - 2.55f, z}, {0.14f, 0.1f, 0.14f}, 6, 3);
            }
        }
    }

    void grounds() {
        // A few trees and lamp posts round the building.
        eng::Rng rng(20261104);
        Shapes bark = on("trees_bark", mat_bark);
        Shapes leaf = on("trees_leaves", mat_leaf);
        for (int i = 0; i < 26; ++i) {
            float x = float(rng.randf_range(-58.0, 23.0)), z = float(rng.randf_range(-43.0, 28.0));
            if (x > -49.0f && x < 31.0f && z > -33.0f && z < 13.5f) continue;  // the building and its wing
            if (x > -9.0f && x < 5.0f && z > 10.0f) continue;                 // the front walk
            const float h = float(rng.randf_range(4.0, 7.5));
            bark.segment({x, 0.0f, z}, {x, h * 0.45f, z}, 0.22f, 0.16f, 6);
            leaf.lathe({x, h * 0.3f, z}, {{1.6f, 0.0f}, {1.9f, h * 0.25f}, {1.2f, h * 0.55f}, {0.0f, h * 0.75f}}, 7, false,
                       true);
        }
        Shapes iron = on("railings", mat_iron);
        for (float x : {-7.0f, 3.0f}) {
            iron.segment({x, 0.0f, 18.0f}, {x, 3.6f, 18.0f}, 0.07f, 0.05f, 6);
            on("lamp_bulbs", mat_bulb).ellipsoid({x, 3.8f, 18.0f}, {0.18f, 0.26f, 0.18f}, 6, 3);
        }
    }

    int root = 0;
    int mat_floor, mat_stone, mat_plaster, mat_wood, mat_dark, mat_books, mat_glass, mat_door_glass, mat_metal,
        mat_iron, mat_green, mat_bulb, mat_ground, mat_paving, mat_leaf, mat_bark, mat_map, mat_red, mat_roof;
};

}  // namespace

Model build_library() {
    LibraryBuilder b;
    b.build();
    return b.m;
}

Textures library_textures(const Model&) {
    // Book spines: rows of coloured spines of varied width with gold bands,
    // the shadowed gap at the top of each row.
    eng::Rng rng(77);
    const int W = 256, H = 128;
    eng::Image img(W, H, eng::Color(0.08f, 0.05f, 0.03f, 1.0f));
    const eng::Color palette[] = {{0.42f, 0.1f, 0.08f, 1}, {0.12f, 0.2f, 0.32f, 1}, {0.16f, 0.3f, 0.18f, 1},
                                  {0.5f, 0.38f, 0.2f, 1},  {0.3f, 0.18f, 0.28f, 1}, {0.62f, 0.56f, 0.44f, 1},
                                  {0.22f, 0.14f, 0.08f, 1}};
    for (int row = 0; row < 2; ++row) {
        const int y0 = row * 64, y1 = y0 + 64;
        int x = 0;
        while (x < W) {
            const int w = rng.randi_range(5, 13);
            const int top = y0 + rng.randi_range(2, 12);
            eng::Color c = palette[rng.randi_range(0, 6)];
            const float shade = float(rng.randf_range(0.75, 1.1));
            c = eng::Color(c.r * shade, c.g * shade, c.b * shade, 1.0f);
            for (int yy = top; yy < y1; ++yy)
                for (int xx = x; xx < std::min(W, x + w - 1); ++xx) {
                    const float edge = (xx == x || xx == x + w - 2) ? 0.7f : 1.0f;
                    img.set_pixel(xx, yy, eng::Color(c.r * edge, c.g * edge, c.b * edge, 1));
                }
            if (rng.randf() < 0.6) {
                const int band = top + rng.randi_range(6, 14);
                for (int xx = x + 1; xx < std::min(W, x + w - 2); ++xx) {
                    img.set_pixel(xx, band, eng::Color(0.78f, 0.62f, 0.3f, 1));
                    img.set_pixel(xx, band + 30, eng::Color(0.78f, 0.62f, 0.3f, 1));
                }
            }
            x += w;
        }
    }
    return {{"books.png", img}};
}

}  // namespace mm
