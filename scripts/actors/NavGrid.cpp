/*
 * Turns level geometry into a map of open and solid cells and answers route queries on it.
 * configure() has to come first, since build() probes the cells it laid out and writes the results
 * into the A* grid that path() searches. cell_of() and centre() convert between world and cells,
 * where a cell's y stands for world z.
 */
#include "scripts/actors/NavGrid.h"

#include <cmath>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene3d/PhysicsSpace.h"

void NavGrid::configure(glm::vec2 origin_xz, float cell_size, glm::ivec2 cells) {
    _origin = origin_xz;
    // cell_of() divides by the cell size, so zero or less falls back to 1.
    _cell = cell_size > 0.0f ? cell_size : 1.0f;
    _size = glm::max(cells, glm::ivec2(0));
    _built = false;
    _grid.set_region(glm::ivec2(0), _size);
    _grid.set_cell_size(glm::vec2(_cell));
    // Half a cell in, to match centre(): origin 2 with cell size 0.5 puts the middle of cell 0 at
    // 2.25.
    _grid.set_offset(_origin + glm::vec2(0.5f * _cell));
    _grid.diagonal_mode = eng::AStarGrid::DiagonalMode::OnlyIfNoObstacles;
    _grid.compute_heuristic = eng::AStarGrid::Heuristic::Euclidean;
    _grid.estimate_heuristic = eng::AStarGrid::Heuristic::Euclidean;
}

int NavGrid::build(const eng::PhysicsSpace& space, float probe_y, float pad) {
    const glm::vec3 offsets[5] = {{0.0f, 0.0f, 0.0f}, {pad, 0.0f, 0.0f}, {-pad, 0.0f, 0.0f}, {0.0f, 0.0f, pad},
                                  {0.0f, 0.0f, -pad}};
    for (int z = 0; z < _size.y; ++z) {
        for (int x = 0; x < _size.x; ++x) {
            glm::vec3 c = centre({x, z});
            c.y = probe_y;
            bool solid = false;
            for (const glm::vec3& o : offsets) {
                if (!space.intersect_point(c + o, eng::collision_layer::LEVEL).empty()) {
                    solid = true;
                    break;
                }
            }
            _grid.set_solid({x, z}, solid);
        }
    }
    _built = true;
    return _grid.solid_count();
}

glm::ivec2 NavGrid::cell_of(glm::vec3 point) const {
    // std::round takes halves away from zero: a point on a border goes up a
    // cell, one on the low edge lands at -1.
    return glm::ivec2(int(std::round((point.x - _origin.x) / _cell - 0.5f)),
                      int(std::round((point.z - _origin.y) / _cell - 0.5f)));
}

bool NavGrid::inside(glm::ivec2 cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < _size.x && cell.y < _size.y;
}

glm::vec3 NavGrid::centre(glm::ivec2 cell) const {
    return glm::vec3(_origin.x + (float(cell.x) + 0.5f) * _cell, 0.0f, _origin.y + (float(cell.y) + 0.5f) * _cell);
}

// A larger square scans the smaller ones inside it again, but those are known to be closed by
// then. Scan order decides, not distance: at radius 1 an open low corner wins over an open cell
// right beside the start.
std::optional<glm::ivec2> NavGrid::open_near(glm::ivec2 cell, int max_radius) const {
    if (inside(cell) && !blocked(cell)) return cell;
    for (int r = 1; r <= max_radius; ++r) {
        for (int x = cell.x - r; x <= cell.x + r; ++x) {
            for (int z = cell.y - r; z <= cell.y + r; ++z) {
                const glm::ivec2 c(x, z);
                if (inside(c) && !blocked(c)) return c;
            }
        }
    }
    return std::nullopt;
}

std::vector<glm::ivec2> NavGrid::path(glm::ivec2 from, glm::ivec2 to) const { return _grid.get_id_path(from, to); }
