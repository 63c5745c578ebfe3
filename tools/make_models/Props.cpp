// Props and the first-person models. Sizes follow how the game places them:
// the can and the book are about one unit (held at 0.122 and 0.2), the
// cards are unit cubes the scatter squashes into cards, the room card is in
// centimetres (placed at 0.01), the knife is in metres in view space, the
// rifle carries a head bone the view sits on, and the arms are drawn at
// 1/0.22 of their size with the right hand on -x (they are turned a half
// turn when placed). No maker's name or logo appears anywhere.
#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/make_models/Catalog.h"
#include "tools/make_models/Shapes.h"

namespace mm {

namespace {

constexpr float PI = 3.14159265358979f;

Shapes mesh_on(Model& m, const std::string& name, int mat, int node = 0, int bone = -1) {
    return Shapes(m.add_mesh(name, mat, node), bone);
}

void clip_of(Model& m, const std::string& name, float length,
             const std::vector<std::pair<std::string, std::vector<std::pair<float, glm::vec3>>>>& keys,
             const std::vector<std::pair<std::string, std::vector<std::pair<float, glm::vec3>>>>& moves = {}) {
    // keys: node -> (time, euler turn); moves: node -> (time, offset from rest).
    // A node with both keys its turns and moves at the same times.
    Clip c;
    c.name = name;
    c.length = length;
    std::map<int, Track> tracks;
    for (const auto& [n, ks] : keys) {
        const int id = m.find_node(n);
        Track& t = tracks[id];
        t.node = id;
        for (const auto& [time, e] : ks) {
            t.times.push_back(time);
            t.rot.push_back(m.nodes[id].r * euler_deg(e.x, e.y, e.z));
        }
    }
    for (const auto& [n, ks] : moves) {
        const int id = m.find_node(n);
        Track& t = tracks[id];
        t.node = id;
        if (t.times.empty()) {
            for (const auto& [time, off] : ks) {
                t.times.push_back(time);
                t.rot.push_back(m.nodes[id].r);
            }
        }
        for (size_t i = 0; i < ks.size(); ++i) t.pos.push_back(m.nodes[id].t + ks[i].second);
    }
    for (auto& [id, t] : tracks) c.tracks.push_back(t);
    m.clips.push_back(c);
}

}  // namespace

Model build_cola() {
    Model m;
    m.name = "cola";
    const int red = m.material("cola_red", {0.72f, 0.08f, 0.07f, 1}, 0.35f, 0.4f);
    const int tin = m.material("cola_tin", {0.78f, 0.78f, 0.8f, 1}, 0.3f, 0.9f);
    const int band = m.material("cola_band", {0.92f, 0.9f, 0.86f, 1}, 0.5f);
    mesh_on(m, "can_body", red).lathe({0, 0, 0}, {{0.3f, 0.06f}, {0.33f, 0.1f}, {0.33f, 0.42f}}, 14, false, false);
    mesh_on(m, "can_band", band).lathe({0, 0, 0}, {{0.333f, 0.42f}, {0.333f, 0.58f}}, 14, false, false);
    mesh_on(m, "can_body2", red).lathe({0, 0, 0}, {{0.33f, 0.58f}, {0.33f, 0.88f}, {0.26f, 0.96f}}, 14, false, false);
    Shapes t = mesh_on(m, "can_ends", tin);
    t.lathe({0, 0, 0}, {{0.0f, 0.0f}, {0.27f, 0.0f}, {0.3f, 0.06f}}, 14, false, false);
    t.lathe({0, 0, 0}, {{0.26f, 0.96f}, {0.25f, 1.0f}, {0.0f, 0.99f}}, 14, false, false);
    t.box({0.08f, 1.0f, 0}, {0.16f, 0.02f, 0.07f});
    return m;
}

Model build_laptop() {
    Model m;
    m.name = "laptop";
    const int shell = m.material("laptop_shell", {0.16f, 0.17f, 0.18f, 1}, 0.5f, 0.3f);
    const int keys = m.material("laptop_keys", {0.06f, 0.06f, 0.07f, 1}, 0.8f);
    const int screen = m.material("laptop_screen", {0.25f, 0.33f, 0.42f, 1}, 0.2f, 0.0f, {0.18f, 0.24f, 0.32f});
    Shapes s = mesh_on(m, "laptop_base", shell);
    s.box({0, 0.01f, 0}, {0.36f, 0.02f, 0.25f});
    mesh_on(m, "laptop_keyboard", keys).box({0, 0.0205f, -0.02f}, {0.31f, 0.002f, 0.12f});
    mesh_on(m, "laptop_pad", keys).box({0, 0.0205f, 0.08f}, {0.1f, 0.002f, 0.06f});
    // The lid leans back 105 degrees from the base's back edge.
    const int lid = m.add_node("laptop_lid", 0, {0, 0.02f, -0.125f}, euler_deg(-15.0f, 0, 0));
    mesh_on(m, "laptop_lid_shell", shell, lid).box({0, 0.125f, -0.006f}, {0.36f, 0.25f, 0.012f});
    mesh_on(m, "laptop_display", screen, lid).box({0, 0.13f, 0.0005f}, {0.32f, 0.2f, 0.002f});
    return m;
}

Model build_cards() {
    Model m;
    m.name = "cards";
    const int face = m.material("card_face", {0.94f, 0.92f, 0.88f, 1}, 0.6f);
    const int redm = m.material("card_red", {0.7f, 0.08f, 0.08f, 1}, 0.6f);
    const int blk = m.material("card_black", {0.06f, 0.06f, 0.07f, 1}, 0.6f);
    // Unit cubes (the scatter squashes each to 72 x 104 x 4 mm); each card's
    // mark sits on its +z face.
    const char* names[] = {"card_hearts", "card_spades", "card_diamonds", "card_clubs", "card_back"};
    for (int i = 0; i < 5; ++i) {
        const int node = m.add_node(names[i]);
        mesh_on(m, std::string(names[i]) + "_face", face, node).box({0, 0, 0}, {1, 1, 1});
        if (i == 4) {
            mesh_on(m, "card_back_pattern", redm, node).box({0, 0, 0.5f}, {0.8f, 0.85f, 0.02f});
            continue;
        }
        Shapes mark = mesh_on(m, std::string(names[i]) + "_mark", i % 2 ? blk : redm, node);
        mark.box({0, 0, 0.5f}, {0.32f, 0.26f, 0.02f}, 45.0f * float(i % 2 == 0));
        mark.box({-0.36f, 0.4f, 0.5f}, {0.1f, 0.1f, 0.02f});
        mark.box({0.36f, -0.4f, 0.5f}, {0.1f, 0.1f, 0.02f});
    }
    return m;
}

Model build_roomcard() {
    // A dormitory door card, in centimetres: a gold plate with the room
    // number band and a magnetic stripe.
    Model m;
    m.name = "roomcard";
    const int plate = m.material("roomcard_plate", {0.78f, 0.62f, 0.3f, 1}, 0.35f, 0.6f);
    const int band = m.material("roomcard_band", {0.12f, 0.1f, 0.09f, 1}, 0.6f);
    mesh_on(m, "roomcard_body", plate).box({0, 0.04f, 0}, {8.6f, 0.08f, 5.4f});
    mesh_on(m, "roomcard_stripe", band).box({0, 0.081f, -1.6f}, {8.6f, 0.004f, 1.0f});
    Shapes nums = mesh_on(m, "roomcard_number", band);
    for (int i = 0; i < 3; ++i) nums.box({-1.2f + 1.2f * float(i), 0.082f, 1.0f}, {0.7f, 0.004f, 1.2f});
    return m;
}

Model build_phone() {
    // A plain slab phone lying face up, in metres.
    Model m;
    m.name = "phone";
    const int body = m.material("phone_body", {0.55f, 0.56f, 0.6f, 1}, 0.3f, 0.7f);
    const int glass = m.material("phone_screen", {0.05f, 0.06f, 0.08f, 1}, 0.1f, 0.0f, {0.05f, 0.07f, 0.1f});
    mesh_on(m, "phone_body", body).box({0, 0.0028f, 0}, {0.072f, 0.0056f, 0.15f});
    mesh_on(m, "phone_screen", glass).box({0, 0.0057f, 0}, {0.066f, 0.0004f, 0.143f});
    mesh_on(m, "phone_camera", glass).box({0.02f, -0.0002f, -0.06f}, {0.02f, 0.0006f, 0.02f});
    return m;
}

Model build_paper_book() {
    // A cloth-bound book about a unit long, lying flat.
    Model m;
    m.name = "paper_book";
    const int cover = m.material("book_cover", {0.35f, 0.14f, 0.1f, 1}, 0.85f);
    const int pages = m.material("book_pages", {0.9f, 0.86f, 0.76f, 1}, 0.9f);
    Shapes c = mesh_on(m, "book_cover", cover);
    c.box({0, 0.01f, 0}, {0.72f, 0.02f, 1.0f});
    c.box({0, 0.17f, 0}, {0.72f, 0.02f, 1.0f});
    c.box({-0.35f, 0.09f, 0}, {0.03f, 0.18f, 1.0f});
    mesh_on(m, "book_pages", pages).box({0.01f, 0.09f, 0}, {0.68f, 0.14f, 0.96f});
    return m;
}

Model build_held_map() {
    // The corridor map as the free hand holds it: a paper sheet about a unit
    // long (held at 0.2), opened from its accordion folds so the creases
    // catch the light in turn, the corridor and its rooms drawn in ink, the
    // way to the stairs in red, and a gloved thumb over the left edge with
    // the fingers behind the paper. The printed side is +y.
    Model m;
    m.name = "held_map";
    const int paper = m.material("map_paper", {0.6f, 0.58f, 0.51f, 1}, 0.95f);
    const int ink = m.material("map_ink", {0.2f, 0.22f, 0.26f, 1}, 0.9f);
    const int red = m.material("map_route", {0.72f, 0.16f, 0.12f, 1}, 0.9f);
    const int glove = m.material("glove", {0.2f, 0.18f, 0.16f, 1}, 0.9f);
    constexpr int PANELS = 4;
    constexpr float W = 0.75f, L = 1.0f, RISE = 0.07f, PW = W / PANELS;
    const auto edge_x = [](int i) { return -W * 0.5f + PW * float(i); };
    const auto edge_y = [](int i) { return i % 2 ? RISE : 0.0f; };
    // The height of the folded sheet at x, and a point just above it.
    const auto height = [&](float x) {
        const int i = std::clamp(int((x + W * 0.5f) / PW), 0, PANELS - 1);
        const float t = (x - edge_x(i)) / PW;
        return edge_y(i) + (edge_y(i + 1) - edge_y(i)) * t;
    };
    const auto on = [&](float x, float z, float lift) { return glm::vec3(x, height(x) + lift, z); };
    Shapes sheet = mesh_on(m, "map_sheet", paper);
    for (int i = 0; i < PANELS; ++i) {
        const float x0 = edge_x(i), x1 = edge_x(i + 1), y0 = edge_y(i), y1 = edge_y(i + 1);
        sheet.quad({x0, y0, L * 0.5f}, {x1, y1, L * 0.5f}, {x1, y1, -L * 0.5f}, {x0, y0, -L * 0.5f});
        sheet.quad({x0, y0, -L * 0.5f}, {x1, y1, -L * 0.5f}, {x1, y1, L * 0.5f}, {x0, y0, L * 0.5f});
    }
    // An ink stroke from (xa, za) to (xb, zb), split at the folds so it lies on the paper.
    const auto stroke = [&](Shapes& s, float xa, float za, float xb, float zb, float width) {
        const float lift = 0.004f;
        if (std::abs(zb - za) > std::abs(xb - xa)) {  // along the sheet's length: inside one panel
            const float h = width * 0.5f;
            s.quad(on(xa - h, zb, lift), on(xa + h, zb, lift), on(xa + h, za, lift), on(xa - h, za, lift));
            return;
        }
        std::vector<float> cuts{xa};
        for (int i = 1; i < PANELS; ++i)
            if (edge_x(i) > xa && edge_x(i) < xb) cuts.push_back(edge_x(i));
        cuts.push_back(xb);
        const float h = width * 0.5f;
        for (size_t k = 0; k + 1 < cuts.size(); ++k)
            s.quad(on(cuts[k], za + h, lift), on(cuts[k + 1], za + h, lift), on(cuts[k + 1], za - h, lift),
                   on(cuts[k], za - h, lift));
    };
    Shapes lines = mesh_on(m, "map_lines", ink);
    // The corridor runs across the sheet; rooms open off both its sides.
    stroke(lines, -0.33f, -0.08f, 0.33f, -0.08f, 0.014f);
    stroke(lines, -0.33f, 0.08f, 0.33f, 0.08f, 0.014f);
    for (int r = 0; r < 4; ++r) {
        const float x = -0.3f + 0.17f * float(r);
        stroke(lines, x, -0.4f, x, -0.08f, 0.01f);
        stroke(lines, x, 0.08f, x, 0.4f, 0.01f);
    }
    stroke(lines, -0.3f, -0.4f, 0.21f, -0.4f, 0.01f);
    stroke(lines, -0.3f, 0.4f, 0.21f, 0.4f, 0.01f);
    // The stairs at the far end: a few short treads.
    for (int t = 0; t < 4; ++t) stroke(lines, 0.24f, -0.3f + 0.05f * float(t), 0.32f, -0.3f + 0.05f * float(t), 0.008f);
    Shapes route = mesh_on(m, "map_route", red);
    stroke(route, -0.26f, 0.0f, 0.28f, 0.0f, 0.02f);
    stroke(route, 0.28f, -0.3f, 0.28f, 0.0f, 0.02f);
    route.box(on(-0.26f, 0.0f, 0.006f), {0.06f, 0.008f, 0.06f});
    // The thumb lies over the left edge, the fingers curl under it.
    Shapes hand = mesh_on(m, "map_hand", glove);
    hand.box_rot(on(-0.33f, 0.16f, 0.03f), {0.12f, 0.05f, 0.3f}, euler_deg(0, -20.0f, 0));
    hand.box({-0.36f, -0.05f, 0.2f}, {0.16f, 0.08f, 0.42f});
    return m;
}

Model build_held_rules() {
    // The rule book as the free hand holds it: a slim red-bound book about a
    // unit long (held at 0.18), lying open so its two pages face up (+y),
    // each page rising from its outer edge toward the spine and dipping into
    // the gutter, ruled with lines of rules in ink under a red heading, a red
    // seal on the right page, a ribbon hanging from the gutter, and the same
    // gloved thumb as the map's over the left page's edge.
    Model m;
    m.name = "held_rules";
    const int cover = m.material("rules_cover", {0.34f, 0.08f, 0.07f, 1}, 0.85f);
    const int paper = m.material("rules_paper", {0.62f, 0.58f, 0.5f, 1}, 0.95f);
    const int ink = m.material("rules_ink", {0.2f, 0.2f, 0.24f, 1}, 0.9f);
    const int red = m.material("rules_red", {0.66f, 0.14f, 0.1f, 1}, 0.9f);
    const int glove = m.material("glove", {0.2f, 0.18f, 0.16f, 1}, 0.9f);
    constexpr float EDGE = 0.36f, CREST = 0.1f, GUTTER = 0.012f, LOW = 0.05f, HIGH = 0.072f, HALF_L = 0.48f;
    // The two boards, a little larger than the pages, and the spine under the gutter.
    Shapes board = mesh_on(m, "rules_cover", cover);
    for (float side : {-1.0f, 1.0f}) board.box({side * 0.19f, 0.01f, 0}, {0.385f, 0.02f, 1.02f});
    board.box({0, 0.0f, 0}, {0.05f, 0.02f, 1.02f});
    // The height of a page's top at x: up from the edge to the crest, down into the gutter.
    const auto height = [&](float x) {
        const float a = std::abs(x);
        if (a >= CREST) return LOW + (HIGH - LOW) * (EDGE - a) / (EDGE - CREST);
        return LOW + (HIGH - LOW) * std::max(0.0f, a - GUTTER) / (CREST - GUTTER);
    };
    const auto on = [&](float x, float z, float lift) { return glm::vec3(x, height(x) + lift, z); };
    Shapes pages = mesh_on(m, "rules_pages", paper);
    for (float side : {-1.0f, 1.0f}) {
        const float lo = std::min(side * GUTTER, side * EDGE), hi = std::max(side * GUTTER, side * EDGE);
        // The stack of leaves, then its curved top in two slopes.
        pages.box_span({lo, 0.02f, -HALF_L}, {hi, LOW, HALF_L});
        const float xs[3] = {side * EDGE, side * CREST, side * GUTTER};
        for (int k = 0; k < 2; ++k) {
            const float xa = xs[k], xb = xs[k + 1];
            const glm::vec3 a0 = on(xa, HALF_L, 0), b0 = on(xb, HALF_L, 0), b1 = on(xb, -HALF_L, 0),
                            a1 = on(xa, -HALF_L, 0);
            // Both windings: a leaf is seen from above and, turned, from its edge.
            pages.quad(a0, b0, b1, a1);
            pages.quad(a1, b1, b0, a0);
            // The leaves' ends under the slope, front and back.
            for (float z : {-HALF_L, HALF_L}) {
                const glm::vec3 p(xa, LOW, z), q(xb, LOW, z), r = on(xa, z, 0), t = on(xb, z, 0);
                pages.tri(p, q, t);
                pages.tri(t, q, p);
                pages.tri(p, t, r);
                pages.tri(r, t, p);
            }
        }
    }
    // A line of writing across a page from x0 to x1 (|x0| > |x1|, one side), split
    // at the crest so it lies on the paper.
    const auto line = [&](Shapes& s, float x0, float x1, float z, float width) {
        std::vector<float> cuts{x0};
        if ((x0 - CREST) * (x1 - CREST) < 0.0f) cuts.push_back(CREST);
        if ((x0 + CREST) * (x1 + CREST) < 0.0f) cuts.push_back(-CREST);
        cuts.push_back(x1);
        const float h = width * 0.5f, lift = 0.003f;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const float a = std::min(cuts[k], cuts[k + 1]), b = std::max(cuts[k], cuts[k + 1]);
            s.quad(on(a, z + h, lift), on(b, z + h, lift), on(b, z - h, lift), on(a, z - h, lift));
        }
    };
    Shapes writing = mesh_on(m, "rules_lines", ink);
    Shapes marks = mesh_on(m, "rules_marks", red);
    // The left page: a red heading, then the rules, some lines shorter than others.
    line(marks, -0.3f, -0.12f, -0.37f, 0.035f);
    for (int i = 0; i < 9; ++i) {
        const float z = -0.27f + 0.075f * float(i);
        line(writing, -0.31f, i % 4 == 3 ? -0.17f : -0.05f, z, 0.014f);
    }
    // The right page: the backs, written the other way, and the seal under them.
    for (int i = 0; i < 8; ++i) {
        const float z = -0.37f + 0.075f * float(i);
        line(writing, 0.31f, i % 3 == 2 ? 0.16f : 0.05f, z, 0.014f);
    }
    marks.box(on(0.22f, 0.3f, 0.004f), {0.09f, 0.006f, 0.09f});
    // The ribbon from the gutter over the lower edge.
    marks.box_rot({0.01f, 0.03f, 0.56f}, {0.03f, 0.004f, 0.18f}, euler_deg(-14.0f, 0, 0));
    // The thumb over the left edge, the fingers under the board.
    Shapes hand = mesh_on(m, "rules_hand", glove);
    hand.box_rot(on(-0.34f, 0.14f, 0.03f), {0.12f, 0.05f, 0.3f}, euler_deg(0, -20.0f, 0));
    hand.box({-0.37f, -0.04f, 0.2f}, {0.16f, 0.08f, 0.42f});
    return m;
}

Model build_knife() {
    // A balisong in a gloved right hand, in metres in the view's own frame
    // (x right, y up, forward -z): the direct placement puts it as it is.
    // The fingers wrap the two handles from below and leave their tails, pins
    // and the latch free to be seen. The hand rests right of and below the
    // sight, well above the item bar, the blade raised toward the middle.
    // One clip "Scene": a closed flip (1 s) opening by 9 s, held open with a
    // slow turn, the slash at 24.5..29 s (wound up, cut across to the lower
    // left, back at rest by 27.3 s) and at rest to the end: the looping hold
    // starts at 27.6 s, so the hand must be still there.
    Model m;
    m.name = "butterfly_knife";
    // Satin steel, so the blade's flat catches the view light instead of mirroring the dark.
    const int steel = m.material("balisong_steel", {0.8f, 0.81f, 0.83f, 1}, 0.35f, 0.55f);
    const int handle = m.material("balisong_handle", {0.34f, 0.3f, 0.27f, 1}, 0.35f, 0.7f);
    const int pins = m.material("balisong_pins", {0.78f, 0.62f, 0.3f, 1}, 0.3f, 0.9f);
    const int glove = m.material("glove", {0.2f, 0.18f, 0.16f, 1}, 0.9f);
    const int grip = m.add_node("knife_grip", 0, {0.08f, -0.015f, -0.2f});
    // The hand: a palm on the right of the handles, three fingers under them
    // and a thumb laid along the top, each a slim box.
    Shapes hand = mesh_on(m, "balisong_hand", glove, grip);
    hand.box({0.024f, -0.004f, 0.05f}, {0.026f, 0.05f, 0.075f});
    for (int i = 0; i < 3; ++i) hand.box({0.006f, -0.017f, 0.02f + 0.024f * float(i)}, {0.04f, 0.014f, 0.018f});
    hand.box({0.012f, 0.014f, 0.035f}, {0.016f, 0.012f, 0.05f});
    mesh_on(m, "balisong_wrist", glove, grip).box({0.03f, -0.02f, 0.11f}, {0.045f, 0.045f, 0.06f});
    // Two skeletonised handles: side rails with a pin at each end.
    auto handle_part = [&](const char* node_name, const char* mesh_name, int node, float x, float z0) {
        const int h = m.add_node(node_name, node, {0, 0, z0});
        Shapes s = mesh_on(m, mesh_name, handle, h);
        s.box({x, 0.006f, 0.05f}, {0.008f, 0.006f, 0.13f});
        s.box({x, -0.006f, 0.05f}, {0.008f, 0.006f, 0.13f});
        s.box({x, 0.0f, 0.112f}, {0.008f, 0.018f, 0.008f});
        Shapes p = mesh_on(m, std::string(mesh_name) + "_pins", pins, h);
        p.box({x, 0.0f, -0.01f}, {0.011f, 0.008f, 0.008f});
        p.box({x, 0.0f, 0.105f}, {0.011f, 0.006f, 0.006f});
        return h;
    };
    handle_part("handle_safe", "balisong_handle_safe", grip, -0.007f, 0.0f);
    const int h2 = handle_part("handle_latch", "balisong_handle_latch", grip, 0.007f, -0.03f);
    mesh_on(m, "balisong_latch", pins, h2).box({0.0f, 0.0f, 0.118f}, {0.02f, 0.004f, 0.012f});
    const int blade = m.add_node("blade", grip, {0, 0.0f, -0.03f});
    Shapes b = mesh_on(m, "balisong_blade", steel, blade);
    b.tri({0, -0.009f, 0}, {0, 0.013f, 0}, {0, 0.004f, -0.115f});
    b.tri({0, 0.013f, 0}, {0, -0.009f, 0}, {0, 0.004f, -0.115f});
    b.box({0, 0.002f, -0.05f}, {0.003f, 0.02f, 0.1f});
    const float T = 30.0f;
    const glm::vec3 REST{35, 40, 10};  // blade up and in toward the sight
    clip_of(m, "Scene", T,
            {{"blade", {{0, {0, 0, 0}}, {1.0f, {0, 0, 0}}, {1.1f, {180, 0, 0}}, {5.0f, {250, 0, 0}}, {9.0f, {360, 0, 0}},
                        {24.5f, {360, 0, 0}}, {30.0f, {360, 0, 0}}}},
             {"handle_latch", {{0, {0, 0, 0}}, {1.0f, {0, 0, 0}}, {1.1f, {-180, 0, 0}}, {5.0f, {-90, 0, 0}}, {9.0f, {0, 0, 0}},
                               {30.0f, {0, 0, 0}}}},
             {"knife_grip", {{0, REST}, {9.0f, REST}, {16.0f, REST + glm::vec3(6, -6, 8)}, {24.5f, REST},
                             {25.2f, {40, -30, -25}}, {26.3f, {-10, 45, 35}}, {27.3f, REST}, {30.0f, REST}}}},
            {{"knife_grip", {{0, {0, 0, 0}}, {9.0f, {0, 0, 0}}, {16.0f, {0, 0.01f, 0}}, {24.5f, {0, 0, 0}},
                             {25.2f, {0.04f, 0.04f, 0.03f}}, {26.3f, {-0.1f, -0.03f, -0.07f}}, {27.3f, {0, 0, 0}},
                             {30.0f, {0, 0, 0}}}}});
    return m;
}

Model build_rifle() {
    // A suppressed carbine held in gloved hands, in metres, built in the
    // view's own frame (x right, y up, forward -z, the eye at the origin) and
    // stored turned a half turn about up, as the head-bone placement expects:
    // it turns the model back and puts the "head" bone on the view. The bones
    // the view code reads: "head" (the eye), "v_weapon_m4a1" (the back of the
    // receiver), "v_weapon_m4a1_bolt" (on top of it: the gun's up),
    // "v_weapon_silencer" (the barrel's tip) and "v_weapon_silencer_2" (the
    // muzzle, ahead of the suppressor). Clips: "Shots" (a kick; its first
    // frame is the held pose), "Equip" (raised in its first quarter, then a
    // look at the bolt), "Reload" (magazine out and in, the bolt released)
    // and "Unequip" (lowered out of view). No markings anywhere.
    Model m;
    m.name = "rifle";
    const int metal = m.material("rifle_metal", {0.3f, 0.31f, 0.33f, 1}, 0.45f, 0.8f);
    const int light = m.material("rifle_light_metal", {0.46f, 0.47f, 0.49f, 1}, 0.35f, 0.85f);
    const int polymer = m.material("rifle_polymer", {0.21f, 0.21f, 0.22f, 1}, 0.8f);
    const int tan = m.material("rifle_tan", {0.46f, 0.4f, 0.3f, 1}, 0.75f);
    const int glove = m.material("rifle_glove", {0.24f, 0.22f, 0.19f, 1}, 0.9f);
    const int sleeve = m.material("rifle_sleeve", {0.27f, 0.32f, 0.26f, 1}, 0.9f);
    const int skin = m.material("rifle_skin", {0.56f, 0.41f, 0.32f, 1}, 0.8f);

    // The view frame to the model's: a half turn about up.
    const auto V = [](glm::vec3 v) { return glm::vec3(-v.x, v.y, -v.z); };
    const glm::mat4 to_model = glm::rotate(glm::mat4(1.0f), PI, glm::vec3(0, 1, 0));
    const float X = 0.105f, Y = -0.125f;  // the gun's axis, right of and below the eye

    const int rig = m.add_node("v_weapon_rig");
    const int head = m.add_bone("head", rig, {0, 0, 0});
    const glm::vec3 recv_at{X, Y, -0.19f}, bolt_at{X, Y + 0.045f, -0.28f}, tip_at{X, Y + 0.004f, -0.7f},
        muzzle_at{X, Y + 0.004f, -0.9f}, clip_at{X, Y - 0.035f, -0.36f}, hand_r_at{X + 0.004f, Y - 0.07f, -0.2f},
        hand_l_at{X - 0.006f, Y - 0.03f, -0.52f};
    const int recv = m.add_bone("v_weapon_m4a1", head, V(recv_at));
    m.add_bone("v_weapon_m4a1_bolt", recv, V(bolt_at - recv_at));
    const int tip = m.add_bone("v_weapon_silencer", recv, V(tip_at - recv_at));
    const int muzzle = m.add_bone("v_weapon_silencer_2", tip, V(muzzle_at - tip_at));
    const int clip = m.add_bone("v_weapon_m4a1_clip", recv, V(clip_at - recv_at));
    const int hand_r = m.add_bone("v_weapon_hand_R", recv, V(hand_r_at - recv_at));
    const int hand_l = m.add_bone("v_weapon_hand_L", recv, V(hand_l_at - recv_at));
    const int bolt = m.find_node("v_weapon_m4a1_bolt");

    auto shapes = [&](const char* name, int mat, int bone) {
        Shapes s(m.add_mesh(name, mat, 0), bone);
        s.set_transform(to_model);
        return s;
    };
    // Receiver, rail, stock and grip.
    Shapes body = shapes("rifle_receiver", metal, recv);
    body.box({X, Y, -0.3f}, {0.05f, 0.066f, 0.24f});
    body.box({X, Y + 0.041f, -0.31f}, {0.032f, 0.016f, 0.26f});
    for (int i = 0; i < 7; ++i) body.box({X, Y + 0.051f, -0.2f - 0.034f * float(i)}, {0.036f, 0.006f, 0.014f});
    body.box({X + 0.027f, Y + 0.008f, -0.31f}, {0.006f, 0.024f, 0.06f});
    body.box({X, Y - 0.038f, -0.28f}, {0.036f, 0.012f, 0.07f});  // trigger guard
    Shapes parts = shapes("rifle_stock", polymer, recv);
    parts.box({X, Y - 0.008f, -0.12f}, {0.04f, 0.05f, 0.12f});
    parts.box({X, Y - 0.02f, -0.02f}, {0.044f, 0.076f, 0.1f});
    parts.box_rot({X, Y - 0.078f, -0.215f}, {0.03f, 0.1f, 0.045f}, euler_deg(-16.0f, 0, 0));
    Shapes guard = shapes("rifle_handguard", tan, recv);
    guard.box({X, Y + 0.002f, -0.53f}, {0.054f, 0.058f, 0.22f});
    for (int i = 0; i < 5; ++i) guard.box({X - 0.028f, Y + 0.004f, -0.45f - 0.04f * float(i)}, {0.004f, 0.03f, 0.016f});
    Shapes barrel = shapes("rifle_barrel", light, recv);
    barrel.segment({X, Y + 0.004f, -0.64f}, tip_at, 0.009f, 0.009f, 8);
    barrel.box({X, Y + 0.044f, -0.6f}, {0.012f, 0.04f, 0.014f});   // front sight
    barrel.box({X, Y + 0.062f, -0.21f}, {0.024f, 0.022f, 0.03f});  // rear sight
    Shapes can = shapes("rifle_suppressor", polymer, tip);
    can.segment(tip_at + glm::vec3(0, 0, 0.01f), muzzle_at, 0.019f, 0.019f, 10);
    // The end cap rides on the muzzle bone (a bone that carries nothing is dropped from the file).
    shapes("rifle_muzzle_cap", light, muzzle).segment(muzzle_at - glm::vec3(0, 0, 0.012f), muzzle_at, 0.016f, 0.01f, 10);
    shapes("rifle_bolt", light, bolt).box({X - 0.012f, Y + 0.045f, -0.21f}, {0.03f, 0.012f, 0.02f});
    shapes("rifle_magazine", polymer, clip).box_rot({X, Y - 0.1f, -0.365f}, {0.026f, 0.14f, 0.062f},
                                                    euler_deg(12.0f, 0, 0));
    // The hands: the right on the grip, the left under the handguard, each
    // with a gloved fist and a sleeve running out of view; the right wrist
    // shows bare skin below the sight, the left is the glove's cuff.
    Shapes gr = shapes("rifle_hand_R", glove, hand_r);
    gr.box_rot({X + 0.006f, Y - 0.07f, -0.2f}, {0.062f, 0.07f, 0.075f}, euler_deg(-16.0f, 0, 0));
    gr.box({X - 0.014f, Y - 0.03f, -0.255f}, {0.016f, 0.016f, 0.04f});  // the trigger finger
    shapes("rifle_wrist_R", skin, hand_r).segment({X + 0.02f, Y - 0.1f, -0.16f}, {X + 0.04f, Y - 0.14f, -0.1f}, 0.026f,
                                                  0.028f, 7);
    shapes("rifle_sleeve_R", sleeve, hand_r).segment({X + 0.04f, Y - 0.14f, -0.1f}, {X + 0.12f, Y - 0.3f, 0.12f},
                                                     0.04f, 0.05f, 7);
    Shapes gl = shapes("rifle_hand_L", glove, hand_l);
    gl.box({X - 0.004f, Y - 0.036f, -0.52f}, {0.07f, 0.04f, 0.11f});
    for (int i = 0; i < 3; ++i) gl.box({X + 0.03f, Y - 0.004f, -0.49f - 0.03f * float(i)}, {0.014f, 0.05f, 0.02f});
    gl.box({X - 0.032f, Y + 0.012f, -0.54f}, {0.014f, 0.04f, 0.06f});  // the thumb over the left side
    // The left wrist is the glove's cuff: it lies right under the view light
    // and the lamps above, where bare skin lit up like a lamp of its own.
    shapes("rifle_cuff_L", glove, hand_l).segment({X - 0.02f, Y - 0.05f, -0.47f}, {X - 0.06f, Y - 0.09f, -0.42f},
                                                  0.027f, 0.03f, 7);
    shapes("rifle_sleeve_L", sleeve, hand_l).segment({X - 0.06f, Y - 0.09f, -0.42f}, {X - 0.24f, Y - 0.3f, -0.12f},
                                                     0.04f, 0.05f, 7);

    // Clips. Turns are given in the view's frame and turned into the model's
    // (a half turn about up flips the sense of turns about x and z).
    using K = std::vector<std::pair<float, glm::vec3>>;
    const auto R = [](std::initializer_list<std::pair<float, glm::vec3>> keys) {
        K out;
        for (const auto& [t, e] : keys) out.push_back({t, glm::vec3(-e.x, e.y, -e.z)});
        return out;
    };
    const auto M = [&](std::initializer_list<std::pair<float, glm::vec3>> keys) {
        K out;
        for (const auto& [t, v] : keys) out.push_back({t, V(v)});
        return out;
    };
    const glm::vec3 zero{0.0f};
    clip_of(m, "Shots", 0.4f,
            {{"v_weapon_m4a1", R({{0, zero}, {0.05f, {5, 0, 1.5f}}, {0.4f, zero}})}},
            {{"v_weapon_m4a1", M({{0, zero}, {0.05f, {0, 0.004f, 0.025f}}, {0.4f, zero}})},
             {"v_weapon_m4a1_bolt", M({{0, zero}, {0.03f, {0, 0, 0.045f}}, {0.1f, zero}, {0.4f, zero}})}});
    clip_of(m, "Equip", 2.0f,
            {{"v_weapon_m4a1", R({{0, {-40, 10, -35}}, {0.3f, {-8, 2, -6}}, {0.5f, zero}, {0.9f, zero}, {1.1f, {4, 0, 16}},
                                  {1.6f, {4, 0, 16}}, {2.0f, zero}})}},
            {{"v_weapon_m4a1", M({{0, {0.05f, -0.3f, 0.12f}}, {0.3f, {0.0f, -0.04f, 0.02f}}, {0.5f, zero}, {0.9f, zero},
                                  {1.1f, zero}, {1.6f, zero}, {2.0f, zero}})},
             {"v_weapon_m4a1_bolt", M({{0, zero}, {1.2f, zero}, {1.3f, {0, 0, 0.06f}}, {1.4f, zero}, {2.0f, zero}})}});
    clip_of(m, "Reload", 2.5f,
            {{"v_weapon_m4a1", R({{0, zero}, {0.3f, {8, -6, 24}}, {2.0f, {8, -6, 24}}, {2.3f, {-3, 0, -2}}, {2.5f, zero}})}},
            {{"v_weapon_m4a1_clip",
              M({{0, zero}, {0.5f, zero}, {0.7f, {0, -0.3f, 0.05f}}, {1.3f, {0, -0.3f, 0.05f}}, {1.6f, {0, -0.01f, 0}},
                 {1.7f, zero}, {2.5f, zero}})},
             {"v_weapon_hand_L",
              M({{0, zero}, {0.4f, {0.01f, -0.05f, 0.1f}}, {0.7f, {0.0f, -0.28f, 0.15f}}, {1.3f, {0.0f, -0.28f, 0.15f}},
                 {1.6f, {0.0f, -0.05f, 0.16f}}, {1.75f, {0.0f, 0.03f, 0.3f}}, {2.0f, {0.0f, 0.02f, 0.28f}},
                 {2.3f, zero}, {2.5f, zero}})},
             {"v_weapon_m4a1_bolt", M({{0, zero}, {1.9f, zero}, {1.95f, {0, 0, 0.05f}}, {2.05f, zero}, {2.5f, zero}})}});
    clip_of(m, "Unequip", 0.6f,
            {{"v_weapon_m4a1", R({{0, zero}, {0.6f, {-40, 10, -35}}})}},
            {{"v_weapon_m4a1", M({{0, zero}, {0.6f, {0.05f, -0.3f, 0.12f}}})}});
    return m;
}

Model build_arms() {
    // Bare forearms and fists in a guard, drawn at 1/0.22 of their size.
    Model m;
    m.name = "psx_arms";
    const int skin = m.material("arms_skin", {0.8f, 0.62f, 0.5f, 1}, 0.8f);
    const int sleeve = m.material("arms_sleeve", {0.18f, 0.28f, 0.55f, 1}, 0.9f);
    const int rig = m.add_node("ArmsRig");
    Mesh& skin_mesh = m.add_mesh("arms_skin", skin, 0);
    Mesh& sleeve_mesh = m.add_mesh("arms_sleeve", sleeve, 0);
    for (int side : {-1, 1}) {  // -1: the right arm (model -x)
        const char* S = side < 0 ? "R" : "L";
        // The fists stand high enough in the view to clear the item bar at the bottom of the screen.
        const glm::vec3 sh{0.95f * side, 2.6f, -0.6f}, el{0.88f * side, 2.6f, 0.75f}, wr{0.7f * side, 3.5f, 1.6f};
        const int ua = m.add_bone(std::string("upper_arm.") + S + "_03", rig, sh);
        const int fa = m.add_bone(std::string("forearm.") + S + "_04", ua, el - sh);
        const int hd = m.add_bone(std::string("hand.") + S + "_05", fa, wr - el);
        Shapes(sleeve_mesh, ua).segment(sh, el, 0.24f, 0.2f, 7);
        Shapes(skin_mesh, fa).segment(el, wr, 0.17f, 0.13f, 7);
        Shapes fist(skin_mesh, hd);
        fist.box_rot(wr + glm::vec3(0, 0.06f, 0.18f), {0.3f, 0.34f, 0.32f}, euler_deg(-35.0f, 0, 0));
        fist.box_rot(wr + glm::vec3(-0.12f * side, 0.16f, 0.2f), {0.1f, 0.1f, 0.22f}, euler_deg(-35.0f, -20.0f * side, 0));
    }
    auto arm_keys = [](const char* S, std::vector<std::pair<float, glm::vec3>> ua, std::vector<std::pair<float, glm::vec3>> fa) {
        return std::vector<std::pair<std::string, std::vector<std::pair<float, glm::vec3>>>>{
            {std::string("upper_arm.") + S + "_03", ua}, {std::string("forearm.") + S + "_04", fa}};
    };
    auto both = [&](std::vector<std::pair<float, glm::vec3>> r_ua, std::vector<std::pair<float, glm::vec3>> r_fa,
                    std::vector<std::pair<float, glm::vec3>> l_ua, std::vector<std::pair<float, glm::vec3>> l_fa) {
        auto k = arm_keys("R", r_ua, r_fa);
        auto l = arm_keys("L", l_ua, l_fa);
        k.insert(k.end(), l.begin(), l.end());
        return k;
    };
    using K = std::vector<std::pair<float, glm::vec3>>;
    const K rest{{0, {0, 0, 0}}, {1.0f, {2, 0, 0}}, {2.0f, {0, 0, 0}}};
    clip_of(m, "ArmsRig|guard_idle", 2.0f, both(rest, {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}}, rest, {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}}));
    clip_of(m, "ArmsRig|guard_draw", 0.4f,
            both({{0, {40, 0, 0}}, {0.4f, {0, 0, 0}}}, {{0, {-30, 0, 0}}, {0.4f, {0, 0, 0}}}, {{0, {40, 0, 0}}, {0.4f, {0, 0, 0}}},
                 {{0, {-30, 0, 0}}, {0.4f, {0, 0, 0}}}));
    auto jab = [&](const char* S) {
        // The punching arm straightens forward and comes back.
        const K ua{{0, {0, 0, 0}}, {0.15f, {-25, 0, 0}}, {0.5f, {0, 0, 0}}};
        const K fa{{0, {0, 0, 0}}, {0.15f, {30, 0, 0}}, {0.5f, {0, 0, 0}}};
        return arm_keys(S, ua, fa);
    };
    clip_of(m, "ArmsRig|jab_R", 0.5f, jab("R"));
    clip_of(m, "ArmsRig|jab_L", 0.5f, jab("L"));
    auto grab = [&](const char* S) {
        const K ua{{0, {0, 0, 0}}, {0.25f, {25, 0, 0}}, {0.55f, {0, 0, 0}}};
        const K fa{{0, {0, 0, 0}}, {0.25f, {35, 0, 0}}, {0.55f, {0, 0, 0}}};
        return arm_keys(S, ua, fa);
    };
    clip_of(m, "ArmsRig|grab_R", 0.55f, grab("R"));
    clip_of(m, "ArmsRig|grab_L", 0.55f, grab("L"));
    auto push = [&](const char* S) {
        const K ua{{0, {0, 0, 0}}, {0.24f, {-15, 0, 0}}, {0.48f, {0, 0, 0}}};
        const K fa{{0, {0, 0, 0}}, {0.24f, {10, 0, 0}}, {0.48f, {0, 0, 0}}};
        return arm_keys(S, ua, fa);
    };
    clip_of(m, "ArmsRig|push_R", 0.48f, push("R"));
    clip_of(m, "ArmsRig|push_L", 0.48f, push("L"));
    return m;
}

}  // namespace mm
