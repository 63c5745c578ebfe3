/*
 * Moves a skeleton by formula: bones are matched to body roles, then each frame their rotations
 * are computed from sines of a running phase. Binding stores the rest poses and finds roles from
 * bone names, with rest positions filling gaps. The per-frame step writes the walking pose and
 * then the standing overlays, both measured from the stored rest, so a later write to a bone
 * replaces the earlier one. Arm lowering instead turns the pose already written and therefore
 * comes last. Without a bound skeleton inside the tree no bone moves.
 */
#include "scripts/kit3d/RigAnim.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene3d/Node3D.h"

namespace {

using glm::vec3;

// The order of these three lists is what the search by position relies on: central and leg roles
// run from the highest bone down, arm roles from the outermost bone inwards.
const std::array<const char*, 5> CENTRAL_ROLES{"head", "neck", "chest", "spine", "hips"};
const std::array<const char*, 4> ARM_ROLES{"hand", "forearm", "upper_arm", "shoulder"};
const std::array<const char*, 3> LEG_ROLES{"thigh", "shin", "foot"};
// Index 0 is the figure's left (+x), 1 its right.
const char* const SIDES[2] = {"l", "r"};

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool ends(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Roll about z acts first, then pitch about x, then yaw about y. Angles are in radians.
glm::quat euler_yxz(double x, double y, double z) {
    const glm::quat q = glm::angleAxis(float(y), vec3(0, 1, 0)) * glm::angleAxis(float(x), vec3(1, 0, 0)) *
                        glm::angleAxis(float(z), vec3(0, 0, 1));
    return glm::normalize(q);
}

vec3 translation(const glm::mat4& m) { return vec3(m[3]); }

}  // namespace

// The first matching rule wins, so order matters: "forearm" must come before the bare "arm" of the
// upper arm, and "upleg" before the bare "leg" of the shin. "LeftUpLeg" thus becomes thigh_l.
// Finger names count as the hand, and null entries pad the shorter lists.
const std::array<RigAnim::NameRule, 12> RigAnim::_NAME_RULES{{
    {"forearm", {"forearm", "fore_arm", "lowerarm", "lower_arm", nullptr, nullptr}},
    {"upper_arm", {"upper_arm", "upperarm", "arm", nullptr, nullptr, nullptr}},
    {"hand", {"hand", "thumb", "index", "middle", "pinky", "ring"}},
    {"shoulder", {"shoulder", "clavicle", "collar", nullptr, nullptr, nullptr}},
    {"thigh", {"thigh", "upleg", "upperleg", "upper_leg", nullptr, nullptr}},
    {"shin", {"shin", "calf", "lowerleg", "lower_leg", "leg", nullptr}},
    {"foot", {"foot", "ankle", nullptr, nullptr, nullptr, nullptr}},
    {"head", {"head", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"neck", {"neck", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"chest", {"chest", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"spine", {"spine", "back", "waist", nullptr, nullptr, nullptr}},
    {"hips", {"hips", "pelvis", nullptr, nullptr, nullptr, nullptr}},
}};

// One of these anywhere in the lowercased name rules the bone out before side or role is looked
// at, so "LeftToeBase" gets no role.
const std::array<const char*, 29> RigAnim::_SKIP{
    "skart", "skirt", "hair",  "twist",  "helper",     "null",      "eye",  "brow", "lip",    "jaw",
    "teeth", "tongue", "breast", "boot", "sleeve",     "cloth",     "ribbon", "tie", "bag",   "toe",
    "metatarsal", "phalanges", "f_", "p_", "ik_", "target", "pole", "bb_", "adjust"};

RigAnim::RigAnim(eng::Skeleton* skeleton, std::string name) : FigureAnimator(std::move(name), true) {
    if (skeleton) bind(skeleton);
}

std::string RigAnim::role_for_name(const std::string& bone_name) {
    std::string n = bone_name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* w : _SKIP)
        if (has(n, w)) return "";
    const char* side = nullptr;
    // Left is tested first and wins if both sides match. A name with no side mark gets the bare
    // role: "Spine1" gives "spine", "Thigh.L" gives "thigh_l".
    if (has(n, "left") || ends(n, ".l") || has(n, "_l_") || ends(n, "_l")) side = "l";
    else if (has(n, "right") || ends(n, ".r") || has(n, "_r_") || ends(n, "_r")) side = "r";
    for (const NameRule& rule : _NAME_RULES)
        for (const char* key : rule.keys) {
            if (!key || !has(n, key)) continue;
            const std::string k(key);
            // The bare keys need a guard for split names: "fore.arm.l" misses the forearm keys,
            // yet must not pass as an upper arm; the next line does the same for "up.leg" and the
            // shin.
            if (k == "arm" && has(n, "fore")) continue;
            if (k == "leg" && std::string(rule.role) == "shin" && (has(n, "up") || has(n, "thigh"))) continue;
            return side ? std::string(rule.role) + "_" + side : std::string(rule.role);
        }
    return "";
}

// Starts over from nothing on each call, so the rig can be moved to another skeleton; null leaves
// it unbound.
void RigAnim::bind(eng::Skeleton* skeleton) {
    _skeleton = skeleton;
    _rest.clear();
    _roles.clear();
    _head_fallback = -1;
    _arm_roots_found = false;
    _arm_root = {-1, -1};
    if (!skeleton) return;
    for (int b = 0; b < skeleton->bone_count(); ++b) _rest.push_back(skeleton->bone_rest(b));
    roles_by_name();
    // Fewer than eight named roles means the names say too little, so positions fill in what is
    // missing without replacing named roles. Positions relative to the parent bone are tried
    // first, and model-space ones only if a thigh is still missing.
    if (_roles.size() < 8) {
        roles_by_position(false);
        if (!_roles.count("thigh_l") || !_roles.count("thigh_r")) roles_by_position(true);
    }
    find_head_fallback();
}

int RigAnim::bone_of(const std::string& role) const {
    auto it = _roles.find(role);
    return it == _roles.end() ? -1 : it->second;
}

void RigAnim::roles_by_name() {
    eng::Skeleton* s = _skeleton.get();
    for (int b = 0; b < s->bone_count(); ++b) {
        const std::string role = role_for_name(s->bone_name(b));
        if (!role.empty()) _roles.emplace(role, b);  // a role already given keeps its bone
    }
}

void RigAnim::roles_by_position(bool whole_skeleton) {
    eng::Skeleton* s = _skeleton.get();
    struct Item {
        int bone;
        vec3 p;
    };
    std::vector<Item> items;
    for (int b = 0; b < s->bone_count(); ++b) {
        const vec3 p = whole_skeleton ? translation(s->bone_global_rest(b)) : s->bone_rest(b).position;
        // A bone lying on its parent's origin tells nothing about where it sits; bone 0 is kept
        // regardless.
        if (b == 0 || glm::length(p) >= 0.0001f) items.push_back({b, p});
    }
    if (items.size() < 4) return;
    float widest = 0.0f, top = -1e30f, floor = 1e30f;
    for (const Item& it : items) {
        widest = std::max(widest, std::fabs(it.p.x));
        top = std::max(top, it.p.y);
        floor = std::min(floor, it.p.y);
    }
    // With almost no width or height the ratios below would mean nothing, so no roles are given.
    if (widest < 0.001f || top - floor < 0.05f) return;
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.p.y > b.p.y; });
    std::vector<Item> central, arms[2], legs[2];
    for (const Item& it : items) {
        const float ry = (it.p.y - floor) / std::max(top - floor, 0.01f);
        const float rx = std::fabs(it.p.x);
        // With widest 0.8 and heights 0 to 1.8, a bone at x 0.5, y 1.4 is past the 0.176 limit at
        // relative height 0.78, so it joins the left arm. Near the middle, heights below 0.55 are
        // legs and the rest central; outer bones beyond the arm heights are dropped.
        if (rx > 0.22f * widest && ry > 0.42f && ry < 0.95f) arms[it.p.x > 0 ? 0 : 1].push_back(it);
        else if (rx <= 0.22f * widest && ry < 0.55f) legs[it.p.x >= 0 ? 0 : 1].push_back(it);
        else if (rx <= 0.22f * widest) central.push_back(it);
    }
    auto give = [&](const std::string& role, int bone) { _roles.emplace(role, bone); };
    for (size_t i = 0; i < central.size() && i < CENTRAL_ROLES.size(); ++i) give(CENTRAL_ROLES[i], central[i].bone);
    for (int side = 0; side < 2; ++side) {
        std::vector<Item>& a = arms[side];
        // Outermost first, so the farthest bone becomes the hand and the next the forearm.
        std::stable_sort(a.begin(), a.end(), [](const Item& x, const Item& y) { return std::fabs(x.p.x) > std::fabs(y.p.x); });
        for (size_t i = 0; i < a.size() && i < ARM_ROLES.size(); ++i)
            give(std::string(ARM_ROLES[i]) + "_" + SIDES[side], a[i].bone);
        // Legs are already highest first.
        for (size_t i = 0; i < legs[side].size() && i < LEG_ROLES.size(); ++i)
            give(std::string(LEG_ROLES[i]) + "_" + SIDES[side], legs[side][i].bone);
    }
}

// Picks the highest rest bone near the middle plane, for skeletons where no bone got the head
// role. The band is 16% of the half width, 0.128 for 0.8, and has a minimum so that a skeleton
// with every bone at x = 0 still has one.
void RigAnim::find_head_fallback() {
    eng::Skeleton* s = _skeleton.get();
    float w = 0.0f;
    for (int b = 0; b < s->bone_count(); ++b) w = std::max(w, std::fabs(translation(s->bone_global_rest(b)).x));
    const float band = std::max(0.16f * w, 0.001f);
    float best = -1e30f;
    for (int b = 0; b < s->bone_count(); ++b) {
        const vec3 p = translation(s->bone_global_rest(b));
        if (std::fabs(p.x) <= band && p.y > best) {
            best = p.y;
            _head_fallback = b;
        }
    }
}

glm::vec3 RigAnim::head_world() const {
    const float inf = std::numeric_limits<float>::infinity();
    eng::Skeleton* s = _skeleton.get();
    // Infinity stands for "no head position", so callers have to test for it before using the
    // result.
    if (!s || !s->is_inside_tree()) return vec3(inf);
    int b = bone_of("head");
    if (b < 0) b = _head_fallback;
    if (b < 0) return vec3(inf);
    return s->bone_world_position(b);
}

// Sets the bone to its rest rotation followed by the given angles, so nothing adds up from frame
// to frame. A role without a bone is passed over, which lets callers pose the whole figure on a
// partial skeleton. The skeleton itself must be alive, as it is not checked here.
void RigAnim::set_angles(const std::string& role, double x, double y, double z) {
    const int b = bone_of(role);
    if (b < 0 || b >= int(_rest.size())) return;
    _skeleton->set_bone_pose_rotation(b, glm::normalize(_rest[size_t(b)].rotation * euler_yxz(x, y, z)));
}

// Turns a bone about the model's z axis, whatever way its own axes point. G is its rest rotation
// in model space, so inverse(G) * Z * G is the same turn in the bone's own rest axes. Placed
// between the rest rotation and the angles already in the pose, it keeps those angles: a swing
// written earlier goes on around the lowered direction. It builds on the current pose, so repeated
// calls add up unless the pose is reset between them.
void RigAnim::turn_about_model_z(int bone, double angle) {
    eng::Skeleton* s = _skeleton.get();
    const glm::quat G = eng::BonePose::from_matrix(s->bone_global_rest(bone)).rotation;
    const glm::quat R = _rest[size_t(bone)].rotation;
    const glm::quat P = s->bone_pose(bone).rotation;
    const glm::quat Z = glm::angleAxis(float(angle), vec3(0, 0, 1));
    s->set_bone_pose_rotation(bone, glm::normalize(R * (glm::inverse(G) * Z * G) * glm::inverse(R) * P));
}

void RigAnim::lower_arm(int side) {
    eng::Skeleton* s = _skeleton.get();
    const int upper = bone_of(std::string("upper_arm_") + SIDES[side]);
    const int fore = bone_of(std::string("forearm_") + SIDES[side]);
    if (upper < 0 || fore < 0) {
        // No named arm: lower the arm root the rest pose shows.
        find_arm_roots();
        const int root = _arm_root[size_t(side)];
        if (root < 0) return;
        int child = -1;
        for (int b = 0; b < s->bone_count() && child < 0; ++b)
            if (s->bone_parent(b) == root) child = b;
        const float dx =
            child < 0 ? 0.0f : (translation(s->bone_global_rest(child)) - translation(s->bone_global_rest(root))).x;
        const double sign = dx > 0 ? 1.0 : dx < 0 ? -1.0 : 0.0;
        // The gait may not write this bone at all, so it goes back to rest first; otherwise a 70
        // degree turn would grow by 70 on each frame.
        s->set_bone_pose_rotation(root, _rest[size_t(root)].rotation);
        turn_about_model_z(root, -sign * arm_fix * glm::pi<double>() / 180.0);
        return;
    }
    const vec3 d = translation(s->bone_global_rest(fore)) - translation(s->bone_global_rest(upper));
    // The turn that brings the resting upper arm to point straight down, seen from the front. A
    // left arm held out, d = (0.3, 0), gives -90 degrees; one that already hangs gives 0 and is
    // left alone below 0.06 radians. In this branch arm_fix acts as a switch and its size is not
    // used.
    const double angle = std::atan2(-d.x, -d.y);
    if (std::fabs(angle) < 0.06) return;
    turn_about_model_z(upper, angle);
}

// Looks for the bones where the arms branch off, from rest positions alone. The search compares
// each pair of bones, so it runs once per binding, and the flag is set even when nothing is found.
void RigAnim::find_arm_roots() {
    if (_arm_roots_found) return;
    _arm_roots_found = true;
    eng::Skeleton* s = _skeleton.get();
    const int n = s->bone_count();
    if (n == 0) return;
    std::vector<vec3> p(static_cast<size_t>(n));
    float lo = 1e30f, hi = -1e30f;
    for (int b = 0; b < n; ++b) {
        p[size_t(b)] = translation(s->bone_global_rest(b));
        lo = std::min(lo, p[size_t(b)].y);
        hi = std::max(hi, p[size_t(b)].y);
    }
    const float mid = 0.5f * (lo + hi);
    auto below = [&](int anc, int b) {
        // Climbs the parents from b, counting b as below itself, until a negative index ends the
        // chain.
        for (int q = b; q >= 0; q = s->bone_parent(q))
            if (q == anc) return true;
        return false;
    };
    std::vector<float> reach(size_t(n), 0.0f);
    float max_reach = 0.0f;
    for (int b = 0; b < n; ++b) {
        for (int c = 0; c < n; ++c)
            if (below(b, c)) reach[size_t(b)] = std::max(reach[size_t(b)], glm::length(p[size_t(c)] - p[size_t(b)]));
        max_reach = std::max(max_reach, reach[size_t(b)]);
    }
    for (int c = 0; c < n; ++c) {
        // Arm roots lie in the upper half and carry a long chain: the farthest bone below them is
        // at least 60% as far as the longest reach in the skeleton.
        if (p[size_t(c)].y < mid || reach[size_t(c)] < 0.6f * max_reach) continue;
        for (int k = 0; k < n; ++k) {
            if (s->bone_parent(k) != c) continue;
            const vec3 d = p[size_t(k)] - p[size_t(c)];
            const float len = glm::length(d);
            if (len < 1e-6f) continue;
            const vec3 u = d / len;
            // The child must lead mostly sideways. An offset of (0.3, -0.1, 0) has direction
            // (0.95, -0.32) and passes; (0.3, -0.2, 0) gives (0.83, -0.55) and is too steep.
            if (std::fabs(u.x) < 0.6f || std::fabs(u.y) > 0.45f) continue;
            const int side = u.x > 0 ? 0 : 1;
            int& root = _arm_root[size_t(side)];
            // Of several candidates on a side the one nearest the middle plane wins, so the arm
            // turns from its base and not from the elbow.
            if (root < 0 || std::fabs(p[size_t(c)].x) < std::fabs(p[size_t(root)].x)) root = c;
        }
    }
}

// Overwrites a few bones of the gait pose and leaves the others as written. Unlisted flavours get
// the default, a slight chest motion. The seed shifts the sines, so figures with different seeds
// do not move in step.
void RigAnim::idle_flavour(double time) {
    const double a = amount, seed = seed_offset;
    const double slow = std::sin(0.45 * time + seed), quick = std::sin(1.7 * time + 2.0 * seed);
    switch (flavor) {
        case 1:
            set_angles("head", 0, 0.34 * a * slow, 0);
            set_angles("neck", 0, 0.14 * a * slow, 0);
            break;
        case 2:
            set_angles("upper_arm_r", -0.55 * a + 0.06 * a * quick, 0, -0.2 * a);
            set_angles("forearm_r", -0.9 * a + 0.16 * a * quick, 0, 0);
            set_angles("head", 0.12 * a, 0, 0);
            break;
        case 3:
            set_angles("thigh_r", 0.1 * a + 0.05 * a * quick, 0, 0);
            set_angles("shin_r", -0.25 * a - 0.22 * a * std::fabs(quick), 0, 0);
            set_angles("chest", 0.08 * a + 0.03 * a * slow, 0, 0);
            break;
        default: set_angles("chest", 0.03 * a + 0.025 * a * slow, 0, 0); break;
    }
}

void RigAnim::talk_gestures(double t, double intensity) {
    // Too weak a gesture returns before any write, so the pose set earlier in the frame stays
    // instead of being replaced by rest.
    const double k = std::clamp(intensity, 0.0, 1.0) * amount, seed = seed_offset;
    if (k < 0.001) return;
    // The weights add up to 1, so the beat stays within -1 and 1; at k = 1 the right upper arm
    // pitches between -0.65 and -0.35.
    const double beat = 0.6 * std::sin(2.6 * t + seed) + 0.4 * std::sin(4.1 * t + 0.7 * seed);
    set_angles("upper_arm_r", -0.5 * k + 0.15 * k * beat, 0, -0.18 * k);
    set_angles("forearm_r", -0.7 * k + 0.3 * k * std::max(0.0, beat), 0, 0);
    set_angles("upper_arm_l", -0.22 * k - 0.08 * k * beat, 0, 0.12 * k);
    set_angles("forearm_l", -0.35 * k, 0, 0);
    set_angles("head", 0.04 * k * beat, 0.05 * k * std::sin(0.9 * t + seed), 0);
    set_angles("chest", 0.06 * k, 0, 0);
}

void RigAnim::idle_hands_motion(double t) {
    const double a = amount, seed = seed_offset;
    if (a < 0.001) return;
    const double w1 = std::sin(1.3 * t + seed), w2 = std::sin(0.83 * t + 1.7 * seed);
    set_angles("hand_l", 0.16 * a * w1, 0, 0.1 * a * w2);
    set_angles("hand_r", 0.16 * a * w1, 0, -0.1 * a * w2);
}

void RigAnim::process(double dt) {
    eng::Skeleton* s = _skeleton.get();
    if (!s || !s->is_inside_tree()) return;
    if (auto_move)
        if (auto* group = dynamic_cast<eng::Node3D*>(parent())) {
            const vec3 pos = group->global_position();
            if (_last_pos) {
                const double v = glm::length(pos - *_last_pos) / std::max(dt, 0.0001);
                // Smooths the measured speed so that uneven steps do not jerk the gait: at 60
                // frames a second each frame closes 8/60, about 13%, of the gap. The first frame
                // only stores a position.
                _measured += (v - _measured) * std::clamp(8.0 * dt, 0.0, 1.0);
                speed = std::clamp(_measured / 1.5, 0.0, 1.8);
            }
            _last_pos = pos;
        }
    // The seed also changes the pace slightly, 0.09 a second for seed 9, so figures that start
    // together drift apart.
    phase += dt * (0.9 + 2.6 * speed) + dt * seed_offset * 0.01;
    const double t = phase * STRIDE, a = amount;
    const double swing = std::min(speed, 1.7) * 0.72 * a;
    const double breathe = 0.028 * a * std::sin(1.6 * phase);
    const double L = std::clamp(lunge, 0.0, 1.0);
    const double pi = glm::pi<double>();

    set_angles("hips", 0.06 * swing * std::sin(t), 0.07 * swing * std::sin(t / 2), 0.06 * swing * std::cos(t));
    set_angles("spine", 0.03 * swing + breathe, 0.05 * swing * std::sin(t / 2), 0);
    set_angles("chest", 0.05 * L + 0.02 * swing, -0.06 * swing * std::sin(t), 0);
    set_angles("neck", -0.06 * L - 0.03 * swing, 0.03 * swing * std::sin(t / 2), 0);
    set_angles("head", -0.1 * L + 0.02 * a * std::sin(1.1 * phase), 0.05 * a * std::sin(0.7 * phase), 0);
    for (int side = 0; side < 2; ++side) {
        // The legs run half a cycle apart and each arm runs opposite the leg on its side, as in a
        // natural walk. The sign mirrors the sideways roll between left and right.
        const double sg = side == 0 ? 1.0 : -1.0;
        const double lp = side == 0 ? t : t + pi;
        const double ap = side == 0 ? t + pi : t;
        const std::string sfx = std::string("_") + SIDES[side];
        set_angles("thigh" + sfx, 0.62 * swing * std::sin(lp) + 0.08 * swing + 0.35 * L, 0, -0.03 * sg * a);
        set_angles("shin" + sfx, 1.05 * swing * std::max(0.0, -std::sin(lp)) + 0.14 * swing + 0.5 * L, 0, 0);
        set_angles("foot" + sfx, -0.34 * swing * std::sin(lp + 0.7) - 0.05 * swing, 0, 0);
        set_angles("upper_arm" + sfx, 0.5 * swing * std::sin(ap) - 0.9 * L, 0, sg * (0.05 * a + 0.05 * swing));
        set_angles("forearm" + sfx, 0.25 * swing + 0.7 * L + 0.08 * swing * std::sin(2 * ap), 0, 0);
        set_angles("hand" + sfx, 0.2 * L, 0, 0.1 * sg * swing);
    }
    // Below 0.12, about 0.18 m/s, the standing motions replace parts of the gait. Talking comes
    // after the flavour, so it takes over the bones both use.
    if (speed < 0.12) {
        if (idle_flavor) idle_flavour(phase);
        if (talk > 0.01) talk_gestures(t, talk);
        else if (idle_hands) idle_hands_motion(t);
    }
    // Must follow all the angle writes above: they restart the upper arms from rest, which would
    // undo the lowering, and that same restart keeps it from adding up.
    if (arm_fix > 0.0) {
        lower_arm(0);
        lower_arm(1);
    }
}
