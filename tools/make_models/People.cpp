// The people: one low-poly humanoid built from tapered segments, boxes and
// ellipsoids, each part following one bone of a plain skeleton whose names
// the game's rig animator reads (hips, spine, chest, neck, head, shoulder,
// upper_arm, forearm, hand, thigh, shin, foot with .L / .R; left is +x, the
// figure faces +z, every bone's own axes are the model's). Each character
// is that figure with its own proportions, clothes, hair and clips.
#include <cmath>
#include <functional>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/make_models/Catalog.h"
#include "tools/make_models/Shapes.h"

namespace mm {

namespace {

constexpr float PI = 3.14159265358979f;

// What sets one character apart from the shared figure. width, head and arm are factors on the
// standard proportions, so 1.0 leaves them as they are.
struct Look {
    glm::vec3 skin{0.86f, 0.7f, 0.58f}, hair{0.08f, 0.06f, 0.05f}, shirt{0.3f, 0.34f, 0.45f},
        pants{0.16f, 0.17f, 0.22f}, shoes{0.1f, 0.1f, 0.1f};
    enum Hair { Short, Long, Ponytail, Bald, Hood } hair_style = Short;
    bool skirt = false, long_sleeves = false, glasses = false, tv_head = false, wolf_head = false, robe = false;
    bool head_top = false;  // a bone at the crown, for fits by the posed skeleton
    float width = 1.0f;     // shoulders and hips
    float head = 1.0f;      // head size
    float arm = 1.0f;       // arm length
};

using Pose = std::map<std::string, glm::vec3>;  // bone -> (x, y, z) turn in radians
// One moment of a pose. A bone missing from rot stays unturned relative to its rest frame, so a
// pose names only the bones it moves.
struct PoseAt {
    Pose rot;
    // In fractions of the figure's height: bake() and clip() multiply it by H.
    glm::vec3 hips_shift{0.0f};
};
using PoseFn = std::function<PoseAt(float)>;  // phase 0..1 of the clip

// Applies the z turn first, then x, then y. For a limb hanging down, a negative x turn swings it
// forward to +z (-1.5 brings a thigh nearly level) and a positive z turn moves it towards +x,
// outward on the left side.
glm::quat turn(glm::vec3 e) {
    return glm::angleAxis(e.y, glm::vec3(0, 1, 0)) * glm::angleAxis(e.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(e.z, glm::vec3(0, 0, 1));
}

// Builds a skeleton and its skin in fractions of body height, then records clips against it. The
// constructor leaves a standing figure of the height asked for; bake() and shift() may then change
// the rest pose. clip() reads the rest pose it finds, so bake() has to come before clip().
class Figure {
public:
    Model m;
    std::map<std::string, int> bone;
    // Model units per unit of build coordinates. It starts as the height asked for and fit_top()
    // rescales it, so afterwards it is the scale for offsets and no longer the figure's height.
    float H = 1.0f;

    // H is set first because skeleton() and body() scale by it; body() needs the bones and joint
    // places skeleton() records; fit_top() needs the finished vertices to measure.
    Figure(const std::string& name, const Look& look, float height) : look(look) {
        m.name = name;
        m.meshes.reserve(16);
        H = height;
        skeleton();
        body();
        fit_top();
    }

    // Hair, hoods and heads differ; the figure is scaled so its crown stands
    // exactly at the height asked (the fitting table's reference).
    void fit_top() {
        glm::vec3 lo, hi;
        m.bounds(lo, hi);
        // Scaling is about the origin, so the ground stays at y = 0. Ears and aerials count
        // towards the top as well: a crown at 1.08 H gives k of about 0.93. The 1e-4 floor avoids
        // a division by zero.
        const float k = H / std::max(1e-4f, hi.y);
        for (Mesh& me : m.meshes)
            for (Vertex& v : me.verts) v.p *= k;
        // Bone offsets scale with the vertices, otherwise the joints would slide away from the
        // limbs they turn.
        for (int bi : m.bones) m.nodes[bi].t *= k;
        H *= k;
    }

    int b(const std::string& n) const { return bone.at(n); }

    // Joints are given as absolute places in fractions of height. Only sideways places follow
    // width, and only the elbow and wrist heights follow arm: arm 1.2 puts the wrist at 0.79 -
    // 0.384 = 0.406 instead of 0.47.
    void skeleton() {
        const int armature = m.add_node("Armature");
        // Turns an absolute place into an offset from the parent: spine 0.59 under hips 0.53
        // becomes 0.06 H. A parent must be added before its children, because looking up a missing
        // name here would insert a zero entry.
        auto add = [&](const std::string& n, const std::string& parent, glm::vec3 at) {
            const glm::vec3 base = parent.empty() ? glm::vec3(0.0f) : abs_pos[parent];
            const int p = parent.empty() ? armature : bone[parent];
            bone[n] = m.add_bone(n, p, (at - base) * H);
            abs_pos[n] = at;
        };
        const float w = look.width, a = look.arm;
        add("hips", "", {0, 0.53f, 0});
        add("spine", "hips", {0, 0.59f, 0});
        add("chest", "spine", {0, 0.67f, 0});
        add("neck", "chest", {0, 0.8f, 0});
        add("head", "neck", {0, 0.855f, 0.005f});
        if (look.head_top) add("head_top", "head", {0, 0.93f, 0.005f});
        for (int s : {1, -1}) {
            const std::string L = s > 0 ? ".L" : ".R";
            add("shoulder" + L, "chest", {s * 0.035f * w, 0.785f, 0});
            add("upper_arm" + L, "shoulder" + L, {s * 0.108f * w, 0.79f, 0});
            add("forearm" + L, "upper_arm" + L, {s * (0.108f * w + 0.009f), 0.79f - 0.17f * a, 0});
            add("hand" + L, "forearm" + L, {s * (0.108f * w + 0.017f), 0.79f - 0.32f * a, 0.005f});
            add("thigh" + L, "hips", {s * 0.055f * w, 0.5f, 0});
            add("shin" + L, "thigh" + L, {s * 0.055f * w, 0.28f, 0.005f});
            add("foot" + L, "shin" + L, {s * 0.055f * w, 0.05f, 0});
        }
    }

    // Returns a builder that adds shapes to the mesh of this name, bound to one bone. Parts with
    // the same name share a mesh across bones, and that mesh keeps the material index it was
    // created with. The scale by H lets callers use the height fractions of skeleton().
    Shapes part(const char* mesh, glm::vec3 color, const std::string& on_bone, float rough = 0.85f) {
        const int mat = m.material(m.name + "_" + mesh, glm::vec4(color, 1.0f), rough);
        Mesh* target = nullptr;
        for (Mesh& me : m.meshes)
            if (me.name == std::string(mesh)) target = &me;
        if (!target) target = &m.add_mesh(mesh, mat, 0);
        Shapes s(*target, b(on_bone));
        s.set_transform(glm::scale(glm::mat4(1.0f), glm::vec3(H)));
        return s;
    }
    glm::vec3 at(const std::string& n) { return abs_pos[n]; }

    // Legs, torso and head repeat the joint places as plain numbers, so moving such a joint in
    // skeleton() means changing them here too; the arms follow by themselves through at().
    void body() {
        const Look& L = look;
        const float w = L.width;
        const glm::vec3 legs = L.skirt ? L.skin : L.pants;
        for (int s : {1, -1}) {
            const std::string S = s > 0 ? ".L" : ".R";
            const float x = s * 0.055f * w;
            part("shoes", L.shoes, "foot" + S).box({x, 0.024f, 0.028f}, {0.062f, 0.048f, 0.15f});
            // Shin and thigh overlap around the knee at 0.28: the shin reaches up to 0.285 and the
            // thigh down to 0.275, which helps to cover the joint when it bends. With a skirt the
            // shins join the skin mesh.
            part(L.skirt ? "skin" : "pants", legs, "shin" + S).segment({x, 0.285f, 0.005f}, {x, 0.05f, 0}, 0.036f, 0.027f, 6);
            part(L.robe ? "shirt" : "pants", L.robe ? L.shirt : L.pants, "thigh" + S)
                .segment({x, 0.51f, 0}, {x, 0.275f, 0.005f}, 0.054f * std::sqrt(w), 0.039f, 6);
            const glm::vec3 sh = at("upper_arm" + S), el = at("forearm" + S), wr = at("hand" + S);
            part("shirt", L.shirt, "upper_arm" + S).segment(sh, el, 0.033f, 0.027f, 6);
            part(L.long_sleeves ? "shirt" : "skin", L.long_sleeves ? L.shirt : L.skin, "forearm" + S)
                .segment(el, wr, 0.026f, 0.021f, 6);
            part("skin", L.skin, "hand" + S).box(wr + glm::vec3(0.002f * s, -0.04f, 0.004f), {0.032f, 0.075f, 0.048f});
            part("shirt", L.shirt, "chest").ellipsoid({s * 0.095f * w, 0.785f, 0}, {0.045f, 0.035f, 0.05f}, 6, 3);
            if (L.robe) {
                // A ragged robe: each leg carries half of its skirt.
                part("shirt", L.shirt, "thigh" + S)
                    .segment({x * 1.2f, 0.52f, 0}, {x * 2.2f, 0.06f, -0.01f}, 0.07f, 0.11f, 5, 0.3f);
            }
        }
        part("pants", L.robe ? L.shirt : L.pants, "hips").box({0, 0.525f, 0}, {0.19f * w, 0.085f, 0.115f});
        if (L.skirt) part("pants", L.pants, "hips").lathe({0, 0.37f, 0}, {{0.14f * w, 0.0f}, {0.1f * w, 0.2f}}, 9, true, true);
        part("shirt", L.shirt, "spine").box({0, 0.605f, 0}, {0.17f * w, 0.1f, 0.105f});
        part("shirt", L.shirt, "chest").lathe({0, 0.655f, 0}, {{0.09f * w, 0.0f}, {0.115f * w, 0.1f}, {0.07f * w, 0.145f}}, 8);
        part("skin", L.skin, "neck").segment({0, 0.795f, 0}, {0, 0.865f, 0.004f}, 0.025f, 0.023f, 6);
        const float k = L.head;
        // The centre rises with head size, so a larger head grows upward from the neck: factor
        // 1.08 moves it from 0.925 to 0.930.
        const glm::vec3 hc{0, 0.86f + 0.065f * k, 0.008f};
        if (L.tv_head) {
            // An old television set for a head, its screen glowing grey-blue.
            part("tv", {0.2f, 0.19f, 0.17f}, "head").box(hc + glm::vec3(0, 0.01f, -0.01f), {0.17f, 0.13f, 0.15f});
            // part() passes no emissive colour, so the glowing screen gets its material, mesh and
            // H scale by hand.
            const int glow = m.material(m.name + "_screen", {0.55f, 0.62f, 0.68f, 1.0f}, 0.3f, 0.0f, {0.35f, 0.4f, 0.45f});
            Mesh& scr = m.add_mesh("screen", glow, 0);
            Shapes sc(scr, b("head"));
            sc.set_transform(glm::scale(glm::mat4(1.0f), glm::vec3(H)));
            sc.box(hc + glm::vec3(0, 0.012f, 0.066f), {0.13f, 0.095f, 0.008f});
            part("tv", {0.2f, 0.19f, 0.17f}, "head").segment(hc + glm::vec3(0.02f, 0.075f, -0.01f),
                                                             hc + glm::vec3(0.07f, 0.16f, -0.02f), 0.004f, 0.003f, 4);
            part("tv", {0.2f, 0.19f, 0.17f}, "head").segment(hc + glm::vec3(-0.02f, 0.075f, -0.01f),
                                                             hc + glm::vec3(-0.06f, 0.15f, 0.0f), 0.004f, 0.003f, 4);
            // Leaves before the skin head, the face and the hair are built, so hair_style has no
            // effect on this figure.
            return;
        }
        part("skin", L.skin, "head").ellipsoid(hc, glm::vec3(0.058f, 0.072f, 0.066f) * k, 8, 5);
        if (L.wolf_head) {
            part("skin", L.skin, "head").segment(hc + glm::vec3(0, -0.01f, 0.04f) * k, hc + glm::vec3(0, -0.03f, 0.13f) * k,
                                                 0.035f * k, 0.02f * k, 6);
            part("eyes", {0.05f, 0.03f, 0.03f}, "head").box(hc + glm::vec3(0, -0.03f, 0.135f) * k, glm::vec3(0.022f) * k);
            for (int s : {1, -1})
                part("skin", L.skin, "head").segment(hc + glm::vec3(s * 0.035f, 0.05f, -0.01f) * k,
                                                     hc + glm::vec3(s * 0.05f, 0.12f, -0.02f) * k, 0.02f * k, 0.004f, 4);
        }
        for (int s : {1, -1}) {
            part("eyes", {0.06f, 0.05f, 0.05f}, "head").box(hc + glm::vec3(s * 0.022f, 0.005f, 0.06f) * k,
                                                           glm::vec3(0.014f, 0.01f, 0.008f) * k);
            if (L.glasses)
                part("eyes", {0.06f, 0.05f, 0.05f}, "head").box(hc + glm::vec3(s * 0.024f, 0.006f, 0.068f) * k,
                                                               glm::vec3(0.03f, 0.02f, 0.004f) * k);
        }
        if (!L.wolf_head)
            part("skin", L.skin * 0.92f, "head").box(hc + glm::vec3(0, -0.012f, 0.066f) * k, glm::vec3(0.012f, 0.02f, 0.012f) * k);
        part("eyes", {0.35f, 0.15f, 0.14f}, "head").box(hc + glm::vec3(0, -0.038f, 0.058f) * k, glm::vec3(0.024f, 0.005f, 0.006f) * k);
        // The hair shells are wider and deeper than the head but centred higher and further back,
        // so they cover the crown and leave the front of the face showing.
        switch (L.hair_style) {
            case Look::Short:
                part("hair", L.hair, "head").ellipsoid(hc + glm::vec3(0, 0.02f, -0.008f) * k, glm::vec3(0.063f, 0.06f, 0.07f) * k, 8, 4);
                break;
            case Look::Long:
                part("hair", L.hair, "head").ellipsoid(hc + glm::vec3(0, 0.018f, -0.01f) * k, glm::vec3(0.066f, 0.064f, 0.072f) * k, 8, 4);
                part("hair", L.hair, "head").box(hc + glm::vec3(0, -0.065f, -0.045f) * k, glm::vec3(0.12f, 0.15f, 0.035f) * k);
                break;
            case Look::Ponytail:
                part("hair", L.hair, "head").ellipsoid(hc + glm::vec3(0, 0.02f, -0.008f) * k, glm::vec3(0.064f, 0.061f, 0.071f) * k, 8, 4);
                part("hair", L.hair, "head").segment(hc + glm::vec3(0, 0.02f, -0.07f) * k, hc + glm::vec3(0, -0.1f, -0.09f) * k,
                                                     0.026f * k, 0.012f * k, 5);
                break;
            case Look::Hood:
                part("hair", L.hair, "head").ellipsoid(hc + glm::vec3(0, 0.012f, -0.018f) * k, glm::vec3(0.075f, 0.085f, 0.08f) * k, 7, 4);
                break;
            case Look::Bald:
                break;
        }
    }

    // Bakes a pose into the rest pose (the seated figure sits at rest).
    void bake(const PoseAt& pose) {
        // Taken before the turns below, because each vertex is carried from its bone's old frame
        // into the new one.
        const std::vector<glm::mat4> rest = m.globals();
        for (const auto& [n, e] : pose.rot) m.nodes[b(n)].r = turn(e);
        m.nodes[b("hips")].t += pose.hips_shift * H;
        const std::vector<glm::mat4> now = m.globals();
        for (Mesh& me : m.meshes)
            for (Vertex& v : me.verts) {
                // Undoes the old bone frame, then applies the new one, so every vertex needs a
                // valid bone index. The matrix holds only turns and moves, so its 3x3 part serves
                // for the normals as well.
                const glm::mat4 k = now[v.bone] * glm::inverse(rest[v.bone]);
                v.p = glm::vec3(k * glm::vec4(v.p, 1.0f));
                v.n = glm::normalize(glm::mat3(k) * v.n);
            }
        // Bones keep their turned rest frames only as positions: the animator
        // wants each bone's axes to be the model's.
        const std::vector<glm::mat4> g = m.globals();
        // World places are copied out first because the loop below overwrites node offsets. With
        // the turns cleared, an offset is simply the difference of two world places, and the
        // vertices stay where the pose put them.
        std::vector<glm::vec3> world(m.nodes.size());
        for (size_t i = 0; i < m.nodes.size(); ++i) world[i] = glm::vec3(g[i][3]);
        for (int bi : m.bones) {
            Node& n = m.nodes[bi];
            n.r = glm::quat(1, 0, 0, 0);
            n.t = world[bi] - (n.parent >= 0 ? world[n.parent] : glm::vec3(0.0f));
        }
    }

    // Moves everything so the point `p` (model units) becomes the origin.
    void shift(glm::vec3 p) {
        for (Mesh& me : m.meshes)
            for (Vertex& v : me.verts) v.p -= p;
        // Moving the one node above the hips carries the whole skeleton along; shifting the bones
        // too would count the move twice.
        m.nodes[m.find_node("Armature")].t -= p;
    }

    // Samples fn at keys + 1 even phases, both ends included, so a cyclic pose ends on the key it
    // began with and loops without a jump. A 1.1 s walk with 12 keys has one about every 0.092 s.
    // keys must be at least 1, as the phase divides by it.
    void clip(const std::string& name, float length, const PoseFn& fn, int keys = 12) {
        Clip c;
        c.name = name;
        c.length = length;
        std::map<int, Track> tracks;
        for (int k = 0; k <= keys; ++k) {
            const float ph = float(k) / float(keys);
            const PoseAt p = fn(ph);
            // Every bone is keyed, named in the pose or not, so a clip sets the whole posture. A
            // pose name that is no bone is passed over.
            for (auto& [bn, id] : bone) {
                Track& t = tracks[id];
                t.node = id;
                t.times.push_back(ph * length);
                auto it = p.rot.find(bn);
                t.rot.push_back(m.nodes[id].r * turn(it == p.rot.end() ? glm::vec3(0.0f) : it->second));
                // Only the hips travel; the other bones keep empty positions and so their rest
                // offsets.
                if (bn == "hips") t.pos.push_back(m.nodes[id].t + p.hips_shift * H);
            }
        }
        for (auto& [id, t] : tracks) c.tracks.push_back(t);
        m.clips.push_back(c);
    }

    Look look;
    std::map<std::string, glm::vec3> abs_pos;
};

// --- gaits and gestures ---------------------------------------------------------

PoseAt walk_pose(float ph, float amp, float arms_forward = 0.0f, float lean = 0.0f) {
    // Every term repeats with t, so phases 0 and 1 match. amp is the thigh swing in radians: at
    // phase 0.25 the left thigh is amp forward and the right one amp back.
    const float t = 2.0f * PI * ph;
    PoseAt p;
    const float s = std::sin(t), c = std::cos(t);
    p.rot["thigh.L"] = {-amp * s, 0, 0};
    p.rot["thigh.R"] = {amp * s, 0, 0};
    // Positive bends the knee backward, and max() stops it from bending the other way. The 1.2
    // lead puts the bend in the forward swing: the left knee peaks near phase 0.06 and is straight
    // from about 0.31 to 0.81.
    p.rot["shin.L"] = {amp * 1.3f * std::max(0.0f, std::sin(t + 1.2f)), 0, 0};
    p.rot["shin.R"] = {amp * 1.3f * std::max(0.0f, std::sin(t + 1.2f + PI)), 0, 0};
    p.rot["foot.L"] = {0.3f * amp * c, 0, 0};
    p.rot["foot.R"] = {-0.3f * amp * c, 0, 0};
    // Each arm swings against the leg on its side. The swing fades as the arms are held further
    // forward and reaches zero at 1.6: with 1.35 a factor of about 0.16 is left, and a value above
    // 1.6 would reverse it.
    p.rot["upper_arm.L"] = {-arms_forward + 0.7f * amp * s * (1.0f - arms_forward / 1.6f), 0, 0.04f};
    p.rot["upper_arm.R"] = {-arms_forward - 0.7f * amp * s * (1.0f - arms_forward / 1.6f), 0, -0.04f};
    p.rot["forearm.L"] = {-0.25f - 0.2f * amp, 0, 0};
    p.rot["forearm.R"] = {-0.25f - 0.2f * amp, 0, 0};
    p.rot["spine"] = {lean, 0.08f * amp * s, 0};
    p.rot["chest"] = {0.02f, -0.12f * amp * s, 0};
    p.rot["hips"] = {0, 0.1f * amp * s, 0};
    p.hips_shift = {0, -0.012f * amp * std::fabs(c), 0};
    return p;
}

PoseAt idle_pose(float ph, float breathe = 1.0f) {
    // Whole multiples of t keep the loop closed; a fixed offset such as the 1.0 in the head nod
    // only shifts that motion in time. breathe scales the chest alone.
    const float t = 2.0f * PI * ph;
    PoseAt p;
    p.rot["chest"] = {0.025f * breathe * std::sin(t), 0, 0};
    p.rot["head"] = {0.03f * std::sin(t + 1.0f), 0.08f * std::sin(t), 0};
    p.rot["upper_arm.L"] = {0.02f * std::sin(t), 0, 0.05f};
    p.rot["upper_arm.R"] = {0.02f * std::sin(t), 0, -0.05f};
    p.rot["forearm.L"] = {-0.15f, 0, 0};
    p.rot["forearm.R"] = {-0.15f, 0, 0};
    p.hips_shift = {0.004f * std::sin(t), 0.002f * std::sin(2 * t), 0};
    return p;
}

PoseAt talk_pose(float ph) {
    // Starts from the idle pose and replaces arms and head; the chest's breathing and the hips'
    // sway carry on.
    PoseAt p = idle_pose(ph);
    const float t = 2.0f * PI * ph;
    // Rhythms of 2 and 3 beats per cycle make the gesture uneven while still closing the loop.
    // beat stays within -1 and 1, so the right upper arm moves between -0.7 and -0.4.
    const float beat = 0.6f * std::sin(2 * t) + 0.4f * std::sin(3 * t + 0.7f);
    p.rot["upper_arm.R"] = {-0.55f + 0.15f * beat, 0, -0.2f};
    p.rot["forearm.R"] = {-0.8f + 0.3f * std::max(0.0f, beat), 0, 0};
    p.rot["upper_arm.L"] = {-0.2f - 0.08f * beat, 0, 0.12f};
    p.rot["forearm.L"] = {-0.45f, 0, 0};
    p.rot["head"] = {0.05f * beat, 0.1f * std::sin(t), 0};
    return p;
}

void person_clips(Figure& f) {
    f.clip("idle", 4.0f, [](float ph) { return idle_pose(ph); });
    f.clip("walk", 1.1f, [](float ph) { return walk_pose(ph, 0.42f); });
    // Running is the walk cycle with a wider swing, arms held forward, a lean and a shorter cycle.
    f.clip("run", 0.7f, [](float ph) { return walk_pose(ph, 0.75f, 0.2f, 0.15f); });
    f.clip("talk", 3.0f, talk_pose);
}

Model standing(const std::string& name, const Look& look, float height_units) {
    Figure f(name, look, height_units);
    person_clips(f);
    return f.m;
}

}  // namespace

// --- the cast ---------------------------------------------------------------------------

Model build_student_new() {
    // The player's classmate Panzi: school tracksuit jacket, dark trousers.
    Look l;
    l.shirt = {0.18f, 0.28f, 0.55f};
    l.pants = {0.12f, 0.13f, 0.18f};
    l.shoes = {0.85f, 0.85f, 0.82f};
    l.hair = {0.06f, 0.05f, 0.04f};
    l.long_sleeves = true;
    return standing("student_new", l, 1.648f);
}

Model build_rodezaza2() {
    // Pan Bowen: glasses, a grey hoodie and a mop of hair.
    Look l;
    l.shirt = {0.42f, 0.43f, 0.45f};
    l.pants = {0.2f, 0.24f, 0.32f};
    l.shoes = {0.3f, 0.18f, 0.1f};
    l.glasses = true;
    l.long_sleeves = true;
    l.hair_style = Look::Hood;
    l.hair = {0.1f, 0.08f, 0.06f};
    return standing("rodezaza2", l, 3.225f);
}

Model build_student_a() {
    // The tall student by the board in the classroom: white shirt, dark tie colours.
    Look l;
    l.shirt = {0.82f, 0.82f, 0.78f};
    l.pants = {0.1f, 0.1f, 0.12f};
    l.skin = {0.8f, 0.66f, 0.55f};
    return standing("student_a", l, 1.74f);
}

Model build_girl_a() {
    // Zihan: long hair, a pale cardigan and a pleated skirt.
    Look l;
    l.hair_style = Look::Long;
    l.hair = {0.05f, 0.04f, 0.04f};
    l.shirt = {0.78f, 0.72f, 0.62f};
    l.pants = {0.22f, 0.24f, 0.36f};
    l.shoes = {0.15f, 0.1f, 0.08f};
    // Shins go to the skin mesh and the pants colour serves the skirt, which hangs on the hips and
    // does not follow the legs.
    l.skirt = true;
    l.long_sleeves = true;
    l.width = 0.88f;
    return standing("girl_a", l, 1.56f);
}

Model build_girl_b() {
    // Daoge (and, smaller, the child Jiyuan): a ponytail, red jacket, jeans.
    Look l;
    l.hair_style = Look::Ponytail;
    l.hair = {0.12f, 0.07f, 0.04f};
    l.shirt = {0.62f, 0.12f, 0.12f};
    l.pants = {0.22f, 0.3f, 0.46f};
    l.shoes = {0.9f, 0.9f, 0.88f};
    l.width = 0.9f;
    l.head = 1.08f;
    // One unit tall, so a scale put on this model equals its height in units.
    return standing("girl_b", l, 1.0f);
}

Model build_sitting_boy() {
    // Zeng Liang, seated: the rest pose sits (thighs forward, shins down), the
    // origin under the soles, so the figure rests on a bed edge at the height
    // the chapter places it; his one clip loops a seated idle.
    Look l;
    l.shirt = {0.22f, 0.42f, 0.3f};
    l.pants = {0.3f, 0.27f, 0.22f};
    l.hair = {0.04f, 0.03f, 0.03f};
    // The height is that of the standing figure, since fitting happens in the constructor, before
    // the pose is baked.
    Figure f("sitting_boy", l, 3.1f);
    PoseAt seat;
    // Turns add up down the chain: -1.5 at the thigh and 1.45 at the shin leave the shin about
    // 0.05 off vertical.
    seat.rot["thigh.L"] = {-1.5f, 0, 0.05f};
    seat.rot["thigh.R"] = {-1.5f, 0, -0.05f};
    seat.rot["shin.L"] = {1.45f, 0, 0};
    seat.rot["shin.R"] = {1.45f, 0, 0};
    seat.rot["upper_arm.L"] = {-0.35f, 0, 0.05f};
    seat.rot["upper_arm.R"] = {-0.35f, 0, -0.05f};
    seat.rot["forearm.L"] = {-0.6f, 0, 0};
    seat.rot["forearm.R"] = {-0.6f, 0, 0};
    seat.rot["spine"] = {0.12f, 0, 0};
    f.bake(seat);
    glm::vec3 lo, hi;
    // Measured after baking, since sitting lifts the soles off the ground while the hips stay
    // where they were.
    f.m.bounds(lo, hi);
    const glm::vec3 hips = glm::vec3(f.m.global(f.b("hips"))[3]);
    f.shift({hips.x, lo.y, hips.z});
    f.clip("mixamo_sit_idle", 4.0f, [](float ph) {
        const float t = 2.0f * PI * ph;
        PoseAt p;
        // These turns add to the seated rest pose, so they are small. The 1 + sin below keeps the
        // right forearm between -0.2 and 0, lifting it from its rest and never dropping it lower.
        p.rot["chest"] = {0.03f * std::sin(t), 0, 0};
        p.rot["head"] = {0.05f * std::sin(t + 0.8f), 0.22f * std::sin(t), 0};
        p.rot["forearm.R"] = {-0.1f * (1 + std::sin(t)), 0, 0};
        p.rot["shin.L"] = {0.08f * std::sin(t), 0, 0};
        return p;
    });
    return f.m;
}

Model build_zombie() {
    // A shambling student in torn, stained clothes, grey-green skin, arms out.
    Look l;
    l.skin = {0.5f, 0.58f, 0.44f};
    l.shirt = {0.4f, 0.36f, 0.3f};
    l.pants = {0.2f, 0.18f, 0.16f};
    l.hair = {0.12f, 0.11f, 0.09f};
    Figure f("zombie", l, 1.72f);
    // One clip, a slow limping shuffle, that serves every role.
    f.clip("mixamo_shamble", 2.2f, [](float ph) {
        // The gait is computed first and then partly replaced; the legs and the upper arms, held
        // about 77 degrees forward by 1.35, stay as walk_pose sets them.
        PoseAt p = walk_pose(ph, 0.22f, 1.35f, 0.18f);
        const float t = 2.0f * PI * ph;
        p.rot["head"] = {0.25f, 0.15f * std::sin(t), 0.2f};
        p.rot["forearm.L"] = {-0.1f + 0.1f * std::sin(t), 0, 0};
        p.rot["forearm.R"] = {-0.2f - 0.1f * std::sin(t), 0, 0};
        p.rot["chest"] = {0.1f, -0.1f * std::sin(t), 0.06f};
        return p;
    });
    return f.m;
}

Model build_tvman() {
    // A man in a dark suit with an old television for a head.
    Look l;
    l.tv_head = true;
    l.shirt = {0.13f, 0.13f, 0.15f};
    l.pants = {0.11f, 0.11f, 0.13f};
    l.long_sleeves = true;
    l.skin = {0.75f, 0.65f, 0.58f};
    Figure f("tvman", l, 1.86f);
    f.clip("tv_idle", 3.0f, [](float ph) { return idle_pose(ph); });
    f.clip("tv_walk", 1.1f, [](float ph) { return walk_pose(ph, 0.3f); });
    f.clip("tv_run", 0.7f, [](float ph) { return walk_pose(ph, 0.55f, 0.25f, 0.2f); });
    f.clip("tv_attack", 0.9f, [](float ph) {
        PoseAt p = idle_pose(ph);
        // Half a sine wave: nothing at the start, full at phase 0.5 (0.45 s) and back to nothing
        // at the end, so the blow returns by itself.
        const float k = std::sin(PI * ph);
        p.rot["upper_arm.L"] = {-1.5f * k, 0, 0.1f};
        p.rot["upper_arm.R"] = {-1.5f * k, 0, -0.1f};
        p.rot["spine"] = {0.25f * k, 0, 0};
        return p;
    });
    return f.m;
}

Model build_boss() {
    // Jiyuan's true shape: a tall white-furred wolf figure in a long coat,
    // holding its hands before its chest (where the bouquet goes).
    Look l;
    l.wolf_head = true;
    l.skin = {0.9f, 0.89f, 0.86f};
    l.shirt = {0.86f, 0.85f, 0.82f};
    l.pants = {0.42f, 0.42f, 0.44f};
    l.shoes = {0.82f, 0.81f, 0.78f};
    l.hair_style = Look::Bald;
    l.long_sleeves = true;
    l.robe = true;
    l.head_top = true;
    l.width = 1.15f;
    l.arm = 1.1f;
    Figure f("boss_v2", l, 2.05f);
    // Laid over a finished pose, it replaces both arms and leaves the rest of the motion. The
    // opposite z signs turn both arms inward.
    auto hold = [](PoseAt p) {
        p.rot["upper_arm.L"] = {-0.5f, 0, -0.15f};
        p.rot["upper_arm.R"] = {-0.5f, 0, 0.15f};
        p.rot["forearm.L"] = {-1.1f, 0, 0};
        p.rot["forearm.R"] = {-1.1f, 0, 0};
        return p;
    };
    // Capturing hold by reference is enough, as clip() calls the function while recording and
    // stores only the keys.
    f.clip("idle1", 4.0f, [&](float ph) { return hold(idle_pose(ph)); });
    f.clip("walk", 1.3f, [&](float ph) { return hold(walk_pose(ph, 0.35f)); });
    f.clip("running", 0.75f, [](float ph) { return walk_pose(ph, 0.6f, 0.3f, 0.2f); });
    f.clip("attack1", 1.0f, [](float ph) {
        PoseAt p = idle_pose(ph);
        const float k = std::sin(PI * ph);
        p.rot["upper_arm.R"] = {-2.2f * k, 0, -0.3f * k};
        p.rot["forearm.R"] = {-0.4f * k, 0, 0};
        p.rot["chest"] = {0.2f * k, -0.4f * k, 0};
        return p;
    });
    f.clip("death", 2.0f, [](float ph) {
        PoseAt p;
        // The fall ends at phase 1 / 1.4, about 0.71 or 1.43 s, and the last pose is held from
        // there. Unlike the cyclic clips, this one does not return to its start.
        const float k = std::min(1.0f, ph * 1.4f);
        p.rot["hips"] = {-1.45f * k, 0, 0};
        p.rot["thigh.L"] = {-0.3f * k, 0, 0};
        p.rot["thigh.R"] = {-0.2f * k, 0, 0};
        p.rot["upper_arm.L"] = {-2.4f * k, 0, 0.4f * k};
        p.rot["upper_arm.R"] = {-2.4f * k, 0, -0.4f * k};
        // The hips joint stands at 0.53 of the build height and sinks by 0.45, which leaves it
        // about 0.08 above the ground for the lying body.
        p.hips_shift = {0, -0.45f * k, -0.2f * k};
        return p;
    }, 16);
    return f.m;
}

Model build_monster() {
    // The lantern-bearer: a gaunt hooded figure in a long ragged robe, arms
    // too long, its face lost in the hood.
    Look l;
    l.skin = {0.16f, 0.15f, 0.15f};
    l.shirt = {0.05f, 0.045f, 0.055f};
    l.pants = {0.04f, 0.035f, 0.04f};
    l.shoes = {0.03f, 0.03f, 0.03f};
    l.hair = {0.03f, 0.025f, 0.03f};
    l.hair_style = Look::Hood;
    l.robe = true;
    l.long_sleeves = true;
    l.head_top = true;
    l.width = 0.95f;
    l.arm = 1.2f;
    Figure f("monster_v2", l, 1.92f);
    f.clip("idle_arms_down", 4.0f, [](float ph) {
        PoseAt p = idle_pose(ph, 1.6f);
        // The neck turn carries the head with it, so the idle head motion plays on top of the
        // bowed posture.
        p.rot["neck"] = {0.3f, 0, 0};
        p.rot["chest"] = {0.15f + 0.03f * std::sin(2 * PI * ph), 0, 0};
        return p;
    });
    f.clip("idle_walk", 1.6f, [](float ph) {
        PoseAt p = walk_pose(ph, 0.3f, 0.0f, 0.2f);
        p.rot["neck"] = {0.3f, 0, 0.1f * std::sin(2 * PI * ph)};
        return p;
    });
    f.clip("rage_run", 0.7f, [](float ph) {
        PoseAt p = walk_pose(ph, 0.65f, 0.6f, 0.35f);
        p.rot["neck"] = {-0.1f, 0, 0};
        return p;
    });
    f.clip("frenzy", 0.8f, [](float ph) {
        PoseAt p = idle_pose(ph);
        const float t = 2.0f * PI * ph;
        // Opposite signs make the arms flail in turn, each between -2.1 and -1.1, around level.
        p.rot["upper_arm.L"] = {-1.6f - 0.5f * std::sin(t), 0, 0.3f};
        p.rot["upper_arm.R"] = {-1.6f + 0.5f * std::sin(t), 0, -0.3f};
        p.rot["forearm.L"] = {-0.5f, 0, 0};
        p.rot["forearm.R"] = {-0.5f, 0, 0};
        p.rot["spine"] = {0.3f, 0.2f * std::sin(t), 0};
        return p;
    });
    return f.m;
}

}  // namespace mm
