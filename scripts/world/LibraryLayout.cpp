/*
 * Turns ray hits into a grid of floor heights, then picks every placement from that grid without
 * casting again. _compute_walkable must run first: it floods outward from SPAWN, fills _walk and
 * _walk_order, and keeps the cells near FLOOR_Y in _floor_cells. The searches loop over
 * _floor_cells for candidates and ask _clear, which reads _walk, whether there is room round each
 * one. _carve_hide_spots removes cells from all three containers, so its place in the call order
 * changes what later searches can return. When nothing suitable is found, most searches fall back
 * to a fixed or clamped point instead of failing.
 */
#include "scripts/world/LibraryLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"

namespace {

float hdist(glm::vec2 a, glm::vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
float hdist(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
glm::vec2 flat(glm::vec3 p) {
    return {p.x, p.z};
}
int whole(float v) {
    return static_cast<int>(std::round(v));  // halves away from zero
}

}  // namespace

const std::vector<LibraryLayout::Carrel>& LibraryLayout::carrel_seeds() {
    static const std::vector<Carrel> seeds = {
        {{-44.0f, -6.0f}, "期刊龛"}, {{-33.0f, -22.0f}, "古籍龛"}, {{-20.0f, 2.0f}, "地图龛"},
        {{-8.0f, -14.0f}, "抄书龛"}, {{-38.0f, 6.0f}, "终架龛"},  {{-26.0f, -2.0f}, "报纸龛"},
    };
    return seeds;
}

const std::vector<glm::vec2>& LibraryLayout::cola_seeds() {
    static const std::vector<glm::vec2> seeds = {{-36.0f, 4.0f}, {-14.0f, -20.0f}, {-4.0f, 6.0f}, {-42.0f, -26.0f}};
    return seeds;
}

float LibraryLayout::_cast_y(float x, float z, float from_y, float to_y) const {
    const LibraryProbeHit h = _probe.cast({x, from_y, z}, {x, to_y, z});
    return h.hit ? h.point.y : std::numeric_limits<float>::quiet_NaN();
}

// The ray starts 0.12 m up so that it does not hit the floor being tested.
bool LibraryLayout::_head_clear(float x, float z, float floor_y) const {
    return !_probe.cast({x, floor_y + 0.12f, z}, {x, floor_y + LIB_HEAD, z}).hit;
}

// Walks the segment in samples at most 0.25 m apart, each probed from just above the previous
// height. This tells a ramp from a ledge: a 0.8 m drop over one metre passes as four changes of
// 0.2 m, but fails when a single sample takes the whole 0.8 m, which is more than LIB_STEP.
bool LibraryLayout::_slope_ok(float x0, float z0, float y0, float x1, float z1) const {
    const float dist = std::hypot(x1 - x0, z1 - z0);
    const int n = std::max(2, static_cast<int>(std::ceil(dist / 0.25f)));
    float prev = y0;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float y = _cast_y(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, prev + LIB_STEP, y0 - LIB_DROP);
        if (std::isnan(y) || std::fabs(y - prev) > LIB_STEP) return false;
        prev = y;
    }
    return true;
}

std::optional<float> LibraryLayout::walk_height(Cell c) const {
    auto it = _walk.find(key(c));
    if (it == _walk.end()) return std::nullopt;
    return it->second;
}

// Accepts heights from 2.9 to 4.9; a cell absent from the grid counts as no floor.
bool LibraryLayout::floor_near(int x, int z) const {
    auto it = _walk.find(key(x, z));
    return it != _walk.end() && std::fabs(it->second - FLOOR_Y) <= 1.0f;
}

void LibraryLayout::add_level(float h) {
    // Rounds to the nearest half metre, so 3.9 goes into band 4.0. Multiples of 0.5 are exact in a
    // float, which makes the == below reliable.
    const float band = std::round(h * 2.0f) / 2.0f;
    for (auto& [b, n] : _levels) {
        if (b == band) {
            ++n;
            return;
        }
    }
    _levels.emplace_back(band, 1);
}

int LibraryLayout::_compute_walkable() {
    const auto t0 = std::chrono::steady_clock::now();
    _walk.clear();
    _walk_order.clear();
    _floor_cells.clear();
    _levels.clear();
    _pops = 0;
    _floor_rect = eng::Rect2();
    // Set before the probing starts, so that the early return below still leaves the play
    // rectangle for _patrol_rect.
    _walk_rect = eng::Rect2(PLAY_X0, PLAY_Z0, PLAY_X1 - PLAY_X0, PLAY_Z1 - PLAY_Z0);
    _room = _walk_rect;

    const Cell start{whole(SPAWN.x), whole(SPAWN.z)};
    // The short ray, from 5.3 down to 2.3, goes first because the long one starts 8 m up and could
    // stop on something overhead.
    float sy = _cast_y(float(start.x), float(start.z), SPAWN.y + 1.4f, SPAWN.y - 1.6f);
    if (std::isnan(sy)) sy = _cast_y(float(start.x), float(start.z), SPAWN.y + 8.0f, SPAWN.y - 8.0f);
    if (std::isnan(sy)) {
        eng::log_info("[LIB-WALK] 出生点脚下没有地面，洪水填充放弃");
        return 0;
    }

    _walk[key(start)] = sy;
    _walk_order.push_back(start);
    // Taking from the back makes the fill depth-first. That fixes the discovery order, and with it
    // which cell wins a tie in the searches.
    std::vector<Cell> stack{start};
    static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty() && _pops < MAX_POPS) {
        const Cell c = stack.back();
        stack.pop_back();
        ++_pops;
        const float cy = _walk[key(c)];
        for (const auto& s : STEPS) {
            const Cell n{c.x + s[0], c.z + s[1]};
            // A cell keeps the first height found for it, so two storeys over the same (x, z)
            // cannot both be in the grid. A rejected cell is not recorded and may still be reached
            // from another neighbour at a different height.
            if (_walk.count(key(n))) continue;
            // Starting the ray LIB_STEP above the current floor is what limits climbing: a higher
            // surface is above the ray's start. Nothing here keeps the fill inside the play
            // rectangle; MAX_POPS is what bounds it.
            const float ny = _cast_y(float(n.x), float(n.z), cy + LIB_STEP, cy - LIB_DROP);
            if (std::isnan(ny)) continue;
            // Drops between 0.62 and 0.9 m are within the ray's reach but too high for one step,
            // so they need a slope in between.
            if (ny < cy - LIB_STEP && !_slope_ok(float(c.x), float(c.z), cy, float(n.x), float(n.z))) continue;
            if (!_head_clear(float(n.x), float(n.z), ny)) continue;
            _walk[key(n)] = ny;
            _walk_order.push_back(n);
            stack.push_back(n);
        }
    }

    for (const Cell& c : _walk_order) {
        const float h = _walk[key(c)];
        add_level(h);
        if (std::fabs(h - FLOOR_Y) <= 1.0f) _floor_cells.push_back(c);
    }
    // bounds reads cells[0], so the list must not be empty; _walk_order holds at least the start
    // cell.
    if (_floor_cells.empty()) _floor_cells = _walk_order;
    std::sort(_levels.begin(), _levels.end());

    auto bounds = [](const std::vector<Cell>& cells) {
        int x0 = cells[0].x, x1 = x0, z0 = cells[0].z, z1 = z0;
        for (const Cell& c : cells) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
        }
        return eng::Rect2(float(x0), float(z0), float(x1 - x0), float(z1 - z0));
    };
    // Taken before the trim; _place_gate_books aims at this rectangle's centre.
    _floor_rect = bounds(_floor_cells);
    const size_t before = _floor_cells.size();
    _trim_floor_spurs();
    const eng::Rect2 kept = bounds(_floor_cells);
    // The extra metre counts both end cells: columns -44 to 8 give a width of 53, not 52.
    _walk_rect = eng::Rect2(kept.x, kept.y, kept.w + 1.0f, kept.h + 1.0f);
    _room = _walk_rect;

    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string hist;
    for (const auto& [band, n] : _levels) hist += eng::format(" %.1f:%d", band, n);
    eng::log_info("[LIB-WALK] cells=%d floor=%d (trim前 %d) pops=%d levels=%s rect=(%.0f,%.0f %.0fx%.0f) %.1fms",
                  int(_walk_order.size()), int(_floor_cells.size()), int(before), _pops, hist, _walk_rect.x,
                  _walk_rect.y, _walk_rect.w, _walk_rect.h, ms);
    return _pops;
}

// Looks for a gap wider than FLOOR_END_TRIM between occupied columns (or rows) and drops the
// smaller end if it holds at most 12% of them. With columns -60 to -57 and -44 to 8, n is 57 and
// the gap is 13; the 4 columns below it are within 6.84, so lo becomes -44. The fill moves between
// adjacent cells, so such a gap means it crossed there at other heights. Trimmed cells stay in
// _walk and are merely no longer candidates.
void LibraryLayout::_trim_floor_spurs() {
    if (_floor_cells.empty()) return;
    int x0 = _floor_cells[0].x, x1 = x0, z0 = _floor_cells[0].z, z1 = z0;
    for (const Cell& c : _floor_cells) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
    }
    const bool along_x = (x1 - x0) >= (z1 - z0);
    std::set<int> distinct;
    for (const Cell& c : _floor_cells) distinct.insert(along_x ? c.x : c.z);
    const std::vector<int> coords(distinct.begin(), distinct.end());
    const int n = static_cast<int>(coords.size());
    int lo = coords.front(), hi = coords.back();
    for (int i = 0; i + 1 < n; ++i) {
        if (coords[i + 1] - coords[i] <= FLOOR_END_TRIM) continue;
        const int below = i + 1, above = n - below;
        if (below <= FLOOR_END_SHARE * n) lo = coords[i + 1];
        else if (above <= FLOOR_END_SHARE * n) hi = coords[i];
        break;  // only the first wide gap is looked at
    }
    eng::log_info("[LIB-WALK-TRIM] axis=%s box=(%d,%d)-(%d,%d) N=%d range=%d..%d kept=%d..%d", along_x ? "x" : "z", x0,
                  z0, x1, z1, n, coords.front(), coords.back(), lo, hi);
    if (lo == coords.front() && hi == coords.back()) return;
    const size_t before = _floor_cells.size();
    std::erase_if(_floor_cells, [&](const Cell& c) {
        const float v = float(along_x ? c.x : c.z);
        return v < lo - 0.01f || v > hi + 0.01f;
    });
    eng::log_info("[LIB-WALK] 剪掉尽头 %d -> %d", int(before), int(_floor_cells.size()));
}

bool LibraryLayout::_clear(float x, float z, float pad) const {
    const int cx = whole(x), cz = whole(z);
    const float r = pad + 0.3f;
    const int span = static_cast<int>(std::floor(r));
    for (int dx = -span; dx <= span; ++dx) {
        for (int dz = -span; dz <= span; ++dz) {
            if (std::sqrt(float(dx * dx + dz * dz)) > r) continue;
            if (!floor_near(cx + dx, cz + dz)) return false;
        }
    }
    return true;
}

// Unlike _clear, this accepts a grid cell of any height, and one is enough.
bool LibraryLayout::_near_walk(float x, float z, float radius) const {
    const int cx = whole(x), cz = whole(z);
    const int span = static_cast<int>(std::floor(radius));
    for (int dx = -span; dx <= span; ++dx) {
        for (int dz = -span; dz <= span; ++dz) {
            if (std::sqrt(float(dx * dx + dz * dz)) > radius) continue;
            if (_walk.count(key(cx + dx, cz + dz))) return true;
        }
    }
    return false;
}

// Returns the nearest floor cell that is clear, relaxing the demands over four passes. The first
// two respect min_d and max_d; the last two ignore them, so callers must not rely on the range. If
// no cell passes even the smallest pad, the result is `from` clamped to the limits below, which
// need not be on the grid. The height is FLOOR_Y, not the cell's sampled height.
glm::vec3 LibraryLayout::_find_spot(glm::vec3 from, float min_d, float max_d, float pad) const {
    glm::vec3 fallback{std::clamp(from.x, -44.0f, 8.0f), FLOOR_Y, std::clamp(from.z, -28.0f, 8.0f)};
    for (const Cell& c : _floor_cells) {
        if (_clear(float(c.x), float(c.z), pad)) {
            fallback = {float(c.x), FLOOR_Y, float(c.z)};
            break;
        }
    }
    const float pads[4] = {pad, 0.75f * pad, 0.5f * pad, 0.35f};
    for (int pass = 0; pass < 4; ++pass) {
        const bool ranged = pass < 2;
        const Cell* best = nullptr;
        float best_d = std::numeric_limits<float>::infinity();
        for (const Cell& c : _floor_cells) {
            const float d = hdist(glm::vec2(float(c.x), float(c.z)), flat(from));
            if (ranged && (d < min_d || d > max_d)) continue;
            // Comes before _clear to save its lookups on cells that cannot win; >= leaves a tie
            // with the earlier cell.
            if (d >= best_d) continue;
            if (!_clear(float(c.x), float(c.z), pads[pass])) continue;
            best = &c;
            best_d = d;
        }
        if (best) return {float(best->x), FLOOR_Y, float(best->z)};
    }
    return fallback;
}

glm::vec3 LibraryLayout::_spawn_entry() const {
    if (!_gate || _floor_cells.empty()) return SPAWN;
    int x0 = _floor_cells[0].x, x1 = x0, z0 = _floor_cells[0].z, z1 = z0;
    for (const Cell& c : _floor_cells) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
    }
    // SPAWN reflected through the middle of the floor's bounds: the 2 and the 8 are SPAWN.x and
    // SPAWN.z with their signs turned, and must change with it. For x from -44 to 8 the middle is
    // -18, so -2 maps to -34.
    const glm::vec3 mirror{float(x0 + x1 + 2), FLOOR_Y, float(z0 + z1 - 8)};
    const glm::vec3 a = _find_spot(SPAWN, 0.0f, 4.0f, 0.9f);
    const glm::vec3 b = _find_spot(mirror, 0.0f, 4.0f, 0.9f);
    const glm::vec3 entry = hdist(b, *_gate) < hdist(a, *_gate) ? b : a;
    const glm::vec3 other = entry == a ? b : a;
    eng::log_info("[LIB] 入口=(%.1f,%.1f,%.1f) 大门=(%.1f,%.1f,%.1f) 另一处=(%.1f,%.1f,%.1f)", entry.x, entry.y, entry.z,
                  _gate->x, _gate->y, _gate->z, other.x, other.y, other.z);
    return entry;
}

// Each round takes the clear cell whose nearest seed is farthest away, then makes it a seed
// itself. The result has `count` points, or none when no cell is clear. With fewer clear cells
// than `count`, points repeat, because a distance of 0 still beats the starting -1.
std::vector<glm::vec3> LibraryLayout::_spread_spots(int count) const {
    std::vector<glm::vec2> seeds{flat(SPAWN)};
    std::vector<glm::vec3> out;
    for (int k = 0; k < count; ++k) {
        const Cell* best = nullptr;
        float best_d = -1.0f;
        for (const Cell& c : _floor_cells) {
            if (!_clear(float(c.x), float(c.z), 1.1f)) continue;
            float nearest = std::numeric_limits<float>::infinity();
            for (glm::vec2 s : seeds) nearest = std::min(nearest, hdist(glm::vec2(float(c.x), float(c.z)), s));
            if (nearest > best_d) {
                best = &c;
                best_d = nearest;
            }
        }
        if (!best) break;
        out.push_back({float(best->x), FLOOR_Y, float(best->z)});
        seeds.push_back({float(best->x), float(best->z)});
    }
    return out;
}

eng::Rect2 LibraryLayout::_patrol_rect() const {
    if (_walk_rect.w < 4.0f || _walk_rect.h < 4.0f)
        return eng::Rect2(PLAY_X0, PLAY_Z0, PLAY_X1 - PLAY_X0, PLAY_Z1 - PLAY_Z0);
    return _walk_rect;
}

// The results keep the order of carrel_seeds, so an index also finds the carrel's name.
std::vector<glm::vec3> LibraryLayout::carrel_places() const {
    std::vector<glm::vec3> out;
    for (const Carrel& c : carrel_seeds()) out.push_back(_find_spot({c.seed.x, FLOOR_Y, c.seed.y}, 0.0f, 7.0f, 0.95f));
    return out;
}

// Erasing from _walk makes _clear fail beside a carrel as well as on it. For a carrel at x = -20,
// columns -22 to -18 go, and at pad 1.1 the first cell accepted along that row is -16, since -17
// still touches -18. The rectangles and _levels keep their values from before the carving.
void LibraryLayout::_carve_hide_spots(const std::vector<glm::vec3>& carrels) {
    for (const glm::vec3& p : carrels) {
        const int cx = whole(p.x), cz = whole(p.z);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dz = -2; dz <= 2; ++dz) _walk.erase(key(cx + dx, cz + dz));
    }
    std::erase_if(_walk_order, [&](const Cell& c) { return !_walk.count(key(c)); });
    std::erase_if(_floor_cells, [&](const Cell& c) { return !_walk.count(key(c)); });
}

std::vector<glm::vec3> LibraryLayout::book_places() const {
    // Yields three points or none; in the latter case the loop below lines them up 0.5, 1.0 and
    // 1.5 m from SPAWN, so pts[2] always exists.
    std::vector<glm::vec3> pts = _spread_spots(3);
    while (pts.size() < 3) pts.push_back(SPAWN + glm::vec3(0.5f * float(pts.size() + 1), 0.0f, 0.0f));
    pts.push_back(_find_spot(pts[2], 4.0f, 10.0f));
    return pts;
}

// Scores each clear cell: up to 8 for open floor ahead (+z), 1 for each open side, 3 for a blocked
// back, less 0.06 per metre from the centre. A full score 10 m away is 13 - 0.6 = 12.4, so
// surroundings usually outweigh distance.
glm::vec3 LibraryLayout::_find_alcove_spot() const {
    const glm::vec2 centre{-18.0f, -10.0f};
    const Cell* best = nullptr;
    float best_score = -std::numeric_limits<float>::infinity();
    for (const Cell& c : _floor_cells) {
        const float x = float(c.x), z = float(c.z);
        if (!_clear(x, z, 1.05f)) continue;
        float score = 0.0f;
        for (float ahead : {1.2f, 2.2f, 3.2f, 4.2f})
            if (_clear(x, z + ahead, 0.75f)) score += 2.0f;
        if (_clear(x - 2.2f, z, 0.75f)) score += 1.0f;
        if (_clear(x + 2.2f, z, 0.75f)) score += 1.0f;
        // The cell's own clearance already proves that z - 1 is floor, so a failure here comes
        // from z - 2 or a cell diagonally behind. Any missing floor counts as a wall, including a
        // carved carrel.
        if (!_clear(x, z - 1.2f, 0.75f)) score += 3.0f;
        score -= 0.06f * hdist(glm::vec2(x, z), centre);
        if (score > best_score) {
            best = &c;
            best_score = score;
        }
    }
    if (!best) return {-18.0f, FLOOR_Y, -27.0f};
    return {float(best->x), FLOOR_Y, float(best->z)};
}

std::vector<glm::vec3> LibraryLayout::cola_places() const {
    std::vector<glm::vec3> out;
    for (glm::vec2 s : cola_seeds()) out.push_back(_find_spot({s.x, FLOOR_Y, s.y}, 0.0f, 6.0f, 0.8f));
    return out;
}

// Steps from the door towards the floor's centre until a cell is clear, then goes GATE_BOOK_PUSH
// further, so the pile stands inside and not in the doorway.
glm::vec3 LibraryLayout::_place_gate_books() const {
    glm::vec3 door = _gate ? *_gate : glm::vec3(-2.0f, FLOOR_Y, 10.0f);
    if (!_gate) eng::log_info("[LIB] 大门没找到，书堆挪到出生点旁边");
    const glm::vec2 c = _floor_rect.center();
    glm::vec2 d = c - flat(door);
    const float len = std::hypot(d.x, d.y);
    // Too near the centre the direction means nothing and the division could be by zero, so -z is
    // used.
    d = len < 0.5f ? glm::vec2(0.0f, -1.0f) : d / len;
    auto at = [&](glm::vec2 p) { return glm::vec3(p.x, FLOOR_Y, p.y); };
    glm::vec2 base = flat(door);
    for (int i = 1; i <= 24; ++i) {
        const glm::vec2 p = flat(door) + float(i) * d;
        if (_clear(p.x, p.y, 0.6f)) {
            base = p;
            break;
        }
    }
    const glm::vec2 cand = base + GATE_BOOK_PUSH * d;
    glm::vec3 pile = at(cand);
    bool found = _clear(cand.x, cand.y, 0.6f);
    // Tries both ways along the line in 0.3 m steps, the inward side first, up to 3.9 m. With d
    // along -z and cand at z = 6.5, the order is 6.2, 6.8, 5.9, 7.1.
    for (int k = 1; k <= 13 && !found; ++k) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec2 p = cand + sign * float(k) * 0.3f * d;
            if (_clear(p.x, p.y, 0.6f)) {
                pile = at(p);
                found = true;
                break;
            }
        }
    }
    if (!found) pile = _find_spot(at(cand), 0.0f, 20.0f, 0.6f);
    eng::log_info("[LIB] 大门=(%.1f,%.1f,%.1f) 书堆=(%.1f,%.1f,%.1f) 挪了 %.2f", door.x, door.y, door.z, pile.x, pile.y,
                  pile.z, hdist(pile, at(cand)));
    return pile;
}

// The pad shrinks only when no cell in reach passes, so a roomy cell farther off beats a tight one
// close by. PATROL_SLACK is half of PATROL_SPACING.
std::optional<glm::vec3> LibraryLayout::_patrol_spot(glm::vec2 lattice) const {
    for (float pad : {1.1f, 0.8f, 0.55f, 0.35f}) {
        const Cell* best = nullptr;
        float best_d = std::numeric_limits<float>::infinity();
        for (const Cell& c : _floor_cells) {
            const float d = hdist(glm::vec2(float(c.x), float(c.z)), lattice);
            if (d > PATROL_SLACK || d >= best_d) continue;
            if (!_clear(float(c.x), float(c.z), pad)) continue;
            best = &c;
            best_d = d;
        }
        if (best) return glm::vec3(float(best->x), FLOOR_Y, float(best->z));
    }
    return std::nullopt;
}

std::vector<glm::vec3> LibraryLayout::_patrol_route(eng::Rng& rng) const {
    const eng::Rect2 r = _patrol_rect();
    // Rounding up keeps the spacing at or below PATROL_SPACING: a width of 57 gives 6 columns 9.5
    // m apart, the first 4.75 m in.
    const int nx = std::max(2, static_cast<int>(std::ceil(r.w / PATROL_SPACING)));
    const int nz = std::max(2, static_cast<int>(std::ceil(r.h / PATROL_SPACING)));
    std::vector<glm::vec3> route;
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            const glm::vec2 lat{r.x + (float(ix) + 0.5f) * r.w / float(nx), r.y + (float(iz) + 0.5f) * r.h / float(nz)};
            const auto p = _patrol_spot(lat);
            if (!p) continue;
            // Neighbouring lattice points can settle on the same or nearly the same cell. Only the
            // previous point is compared, so a place may recur later in the route.
            if (!route.empty() && hdist(*p, route.back()) < 2.0f) continue;
            route.push_back(*p);
        }
    }
    // The code below reads route[0], so the route must have a point by then; _find_spot always
    // returns one.
    if (route.empty()) {
        const glm::vec2 c = r.center();
        for (int i = 0; i < 8; ++i) {
            const float dx = float(rng.randf_range(-20.0, 20.0));
            const float dz = float(rng.randf_range(-16.0, 16.0));
            route.push_back(_find_spot({c.x + dx, FLOOR_Y, c.y + dz}, 0.0f, 40.0f, 0.9f));
        }
    }
    float lap = 0.0f;
    glm::vec2 lo = flat(route[0]), hi = lo;
    for (size_t i = 0; i < route.size(); ++i) {
        lo = glm::min(lo, flat(route[i]));
        hi = glm::max(hi, flat(route[i]));
        if (i > 0) lap += hdist(route[i - 1], route[i]);
    }
    if (route.size() > 2) lap += hdist(route.back(), route.front());
    eng::log_info("[LIB] 巡逻铺点 lattice=%dx%d points=%d box=(%.0f,%.0f)-(%.0f,%.0f) lap=%.1fm", nx, nz,
                  int(route.size()), lo.x, lo.y, hi.x, hi.y, lap);
    return route;
}

std::vector<glm::vec3> LibraryLayout::light_places() const {
    const eng::Rect2 r = _patrol_rect();
    std::vector<glm::vec3> out;
    // Each light needs a grid cell within 8 m, half the lattice step, so stretches without floor
    // get none.
    for (float z = r.y + 6.0f; z < r.y + r.h; z += 16.0f)
        for (float x = r.x + 6.0f; x < r.x + r.w; x += 16.0f)
            if (_near_walk(x, z, 8.0f)) out.push_back({x, FLOOR_Y + 3.4f, z});
    out.push_back(SPAWN + glm::vec3(0.0f, 6.0f, 0.3f));
    return out;
}

LibraryLayout::MonsterGrid LibraryLayout::monster_grid() const {
    const eng::Rect2 r = _patrol_rect();
    MonsterGrid g;
    g.origin = {r.x, r.y};
    // Whole cells only: a width of 57 gives 114 cells of 0.5 m. The rectangle's y and h hold z
    // here.
    g.size = {std::max(4, static_cast<int>(std::floor(r.w / g.cell))),
              std::max(4, static_cast<int>(std::floor(r.h / g.cell)))};
    return g;
}

std::string LibraryLayout::summary() const {
    return eng::format("cells=%d floor=%d pops=%d walk_rect=(%.0f,%.0f %.0fx%.0f)", int(_walk_order.size()),
                       int(_floor_cells.size()), _pops, _walk_rect.x, _walk_rect.y, _walk_rect.w, _walk_rect.h);
}
