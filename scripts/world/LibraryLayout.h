#pragma once
// Where things go on the library's reading floor. The library level is an
// imported building whose interior the code is not told: this class learns
// the walkable floor by casting rays through a LibraryProbe and derives from
// that walk grid every place the chapter needs. It holds no nodes and builds
// nothing; the chapter places its carrels, books, alcove, colas, book pile,
// lights and the lantern monster's route at the points it answers.
//
// Use, in the order the chapter's layout runs:
//     LibraryPhysicsProbe probe(world, {player_body});
//     LibraryLayout lay(probe);
//     lay.set_gate(glass_door_position);        // or leave unset
//     lay._compute_walkable();                  // grid, spur trim, rects
//     auto carrels = lay.carrel_places();       // six P, on the uncarved grid
//     lay._carve_hide_spots(carrels);           // later searches keep clear of them
//     auto books = lay.book_places();           // three real books, then the trap
//     auto alcove = lay._find_alcove_spot();
//     auto colas = lay.cola_places();
//     auto pile = lay._place_gate_books();
//     auto route = lay._patrol_route(rng);
//     auto grid = lay.monster_grid();
//     ... and at any time lay._spawn_entry() for the entry point.
//
// Coordinates are metres in the building's own frame, y up. The grid has one
// sample per whole metre of x and z; a cell is named by its whole-metre
// (x, z). Every search walks `_floor_cells` in discovery order, so ties go
// to the cell the flood fill found first.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"
#include "scripts/world/LibraryProbe.h"

namespace eng {
class Rng;
}

class LibraryLayout {
public:
    // Height of the reading floor; everything the chapter places stands on it.
    static constexpr float FLOOR_Y = 3.9f;
    static constexpr float PLAY_X0 = -46.0f, PLAY_X1 = 10.0f;
    static constexpr float PLAY_Z0 = -30.0f, PLAY_Z1 = 10.0f;
    // Largest height change between two samples that is still a step.
    static constexpr float LIB_STEP = 0.62f;
    // Head room that must be free above a walkable sample.
    static constexpr float LIB_HEAD = 1.85f;
    // How far below the current floor a probe looks.
    static constexpr float LIB_DROP = 0.9f;
    static constexpr glm::vec3 SPAWN{-2.0f, 3.9f, 8.0f};
    static constexpr float GATE_BOOK_PUSH = 1.5f;
    static constexpr float FLOOR_END_TRIM = 8.0f;
    static constexpr float FLOOR_END_SHARE = 0.12f;
    static constexpr float PATROL_SPACING = 11.0f;
    static constexpr float PATROL_SLACK = 5.5f;
    // The flood fill gives up after this many cells popped.
    static constexpr int MAX_POPS = 60000;

    struct Cell {
        int x = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Carrel {
        glm::vec2 seed;
        const char* name;
    };
    // The six hiding carrels' seeds and names, in building order.
    static const std::vector<Carrel>& carrel_seeds();
    // The four cola seeds.
    static const std::vector<glm::vec2>& cola_seeds();

    // The lantern monster's path-finding grid over the patrol rectangle.
    struct MonsterGrid {
        glm::vec2 origin{0.0f};  // low corner (x, z)
        float cell = 0.5f;
        glm::ivec2 size{4, 4};
        float probe_y = FLOOR_Y + 0.6f;
        float probe_pad = 0.15f;
        float floor_height = 999.0f;
    };

    explicit LibraryLayout(const LibraryProbe& probe) : _probe(probe) {}

    // The glass door's world position (the first model node whose name holds
    // "glassdoor"); unset when the model has none.
    void set_gate(std::optional<glm::vec3> gate) { _gate = gate; }
    std::optional<glm::vec3> gate() const { return _gate; }

    // --- probes ----------------------------------------------------------------
    // Height of the first hit straight down (or up) from from_y to to_y; NaN
    // when nothing is hit.
    float _cast_y(float x, float z, float from_y, float to_y) const;
    // Nothing between 0.12 m and LIB_HEAD above the floor.
    bool _head_clear(float x, float z, float floor_y) const;
    // Whether a drop from (x0, z0) at y0 to (x1, z1) is a walkable slope.
    bool _slope_ok(float x0, float z0, float y0, float x1, float z1) const;

    // --- the walk grid ---------------------------------------------------------
    // Flood fill from SPAWN, floor cells, spur trim, `_walk_rect`. Returns
    // the number of cells popped (at most MAX_POPS); 0 with an empty grid
    // when there is no ground under SPAWN.
    int _compute_walkable();
    // Drops a far spur of the floor cells along the longer axis.
    void _trim_floor_spurs();
    // Every cell within pad + 0.3 of the rounded point is grid floor near FLOOR_Y.
    bool _clear(float x, float z, float pad = 1.1f) const;
    // Some grid cell lies within the radius of the rounded point.
    bool _near_walk(float x, float z, float radius) const;
    // The grid floor height of a cell, when the cell is in the grid.
    std::optional<float> walk_height(Cell c) const;
    bool in_walk(Cell c) const { return _walk.count(key(c)) != 0; }
    // The grid's cells in discovery order.
    const std::vector<Cell>& walk_cells() const { return _walk_order; }

    // --- spot searches ---------------------------------------------------------
    glm::vec3 _find_spot(glm::vec3 from, float min_d, float max_d, float pad = 1.15f) const;
    // The entry point: near SPAWN or its mirror, whichever is nearer the glass door.
    glm::vec3 _spawn_entry() const;
    // Farthest-point sampling away from SPAWN among cells clear at 1.1.
    std::vector<glm::vec3> _spread_spots(int count) const;
    // `_walk_rect`, or the play rectangle when either side of it is under 4 m.
    eng::Rect2 _patrol_rect() const;

    // The six carrels' places P, each `_find_spot(seed, 0, 7, 0.95)`.
    std::vector<glm::vec3> carrel_places() const;
    // Removes the 5 x 5 cells around each carrel from the grid and the floor.
    void _carve_hide_spots(const std::vector<glm::vec3>& carrels);
    // The three real books' places ("shujian", "shuchong", "shuye"), then the trap's.
    std::vector<glm::vec3> book_places() const;
    // The alcove's spot: open floor in front, a wall behind, near the middle.
    glm::vec3 _find_alcove_spot() const;
    // The four colas' places (not yet raised by 0.01).
    std::vector<glm::vec3> cola_places() const;
    // Where the book pile by the glass door goes.
    glm::vec3 _place_gate_books() const;
    // The monster's patrol lattice; `rng` draws the 8 stand-in points of an
    // empty route.
    std::vector<glm::vec3> _patrol_route(eng::Rng& rng) const;
    // Nearest clear cell within PATROL_SLACK of the lattice point, trying
    // ever smaller pads.
    std::optional<glm::vec3> _patrol_spot(glm::vec2 lattice) const;
    // Warm lights on a 16 m lattice (3.4 m above the floor) plus the bright
    // one over SPAWN, which comes last.
    std::vector<glm::vec3> light_places() const;
    MonsterGrid monster_grid() const;

    // --- what the searches leave (read by the chapter and the developer check) -
    std::vector<Cell> _floor_cells;
    eng::Rect2 _floor_rect;  // (x, z) before the trim
    eng::Rect2 _walk_rect{PLAY_X0, PLAY_Z0, PLAY_X1 - PLAY_X0, PLAY_Z1 - PLAY_Z0};
    eng::Rect2 _room = _walk_rect;
    // Floor heights of every grid cell in 0.5 m bands: band -> count.
    std::vector<std::pair<float, int>> _levels;
    int _pops = 0;
    // One line per step, as the log shows them.
    std::string summary() const;

private:
    static int64_t key(Cell c) { return (static_cast<int64_t>(c.x) << 32) ^ static_cast<uint32_t>(c.z); }
    static int64_t key(int x, int z) { return key(Cell{x, z}); }
    bool floor_near(int x, int z) const;
    void add_level(float h);

    const LibraryProbe& _probe;
    std::optional<glm::vec3> _gate;
    std::unordered_map<int64_t, float> _walk;
    std::vector<Cell> _walk_order;
};
