/*
 * Turns constant tables into a model in memory: BONES gives the skeleton, the box tables give the
 * body, and each box belongs to one bone. make() adds the nodes first, then materials and mesh,
 * the skin, and last the clips, because skin and clips refer to the node numbers. A bone's place
 * in BONES is also its joint number in the vertices and its slot in the skin and the key arrays,
 * so these must agree. Lengths in the tables are for a figure 1.7 high and are scaled where they
 * are used.
 */
#include "app/dev/RiggedFigure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/model/GltfWriter.h"

using eng::GltfScene;
using glm::vec3;

namespace {

const float PI = glm::pi<float>();

// Angles are in radians. A positive rx turns +y toward +z, so it tips an upright bone forward,
// while a limb that already points down swings back.
glm::quat rx(float a) { return glm::angleAxis(a, vec3(1, 0, 0)); }
glm::quat ry(float a) { return glm::angleAxis(a, vec3(0, 1, 0)); }
glm::quat rz(float a) { return glm::angleAxis(a, vec3(0, 0, 1)); }

// A parent must stand earlier in BONES than its children, because make() reads the parent's node
// number while it is still adding nodes. Hips must stay first: the position keys are kept and
// written for entry 0.
struct BoneDef {
    const char* name;
    const char* parent;
    vec3 offset;     // from the parent, in the parent's own axes (metres at 1.7 m)
    int frame;       // 0 upright, 1 hanging limb (y down), 2 left arm out, 3 right arm out
};

// Offsets are along the parent's axes: a hanging limb's children lie at +y.
const BoneDef BONES[] = {
    {"Hips", nullptr, {0, 0.95f, 0}, 0},
    {"Spine", "Hips", {0, 0.12f, 0}, 0},
    {"Chest", "Spine", {0, 0.15f, 0}, 0},
    {"Neck", "Chest", {0, 0.22f, 0}, 0},
    {"Head", "Neck", {0, 0.10f, 0}, 0},
    {"LeftShoulder", "Chest", {0.05f, 0.17f, 0}, 0},
    {"LeftArm", "LeftShoulder", {0.13f, 0, 0}, 1},
    {"LeftForeArm", "LeftArm", {0, 0.28f, 0}, 0},
    {"LeftHand", "LeftForeArm", {0, 0.26f, 0}, 0},
    {"RightShoulder", "Chest", {-0.05f, 0.17f, 0}, 0},
    {"RightArm", "RightShoulder", {-0.13f, 0, 0}, 1},
    {"RightForeArm", "RightArm", {0, 0.28f, 0}, 0},
    {"RightHand", "RightForeArm", {0, 0.26f, 0}, 0},
    {"LeftUpLeg", "Hips", {0.09f, -0.05f, 0}, 1},
    {"LeftLeg", "LeftUpLeg", {0, 0.42f, 0}, 0},
    {"LeftFoot", "LeftLeg", {0, 0.40f, 0}, 0},
    {"LeftToeBase", "LeftFoot", {0, 0.04f, -0.12f}, 0},
    {"RightUpLeg", "Hips", {-0.09f, -0.05f, 0}, 1},
    {"RightLeg", "RightUpLeg", {0, 0.42f, 0}, 0},
    {"RightFoot", "RightLeg", {0, 0.40f, 0}, 0},
    {"RightToeBase", "RightFoot", {0, 0.04f, -0.12f}, 0},
};
constexpr int BONE_COUNT = int(std::size(BONES));

// Gives -1 for an unknown name, and the callers use the result unchecked, so each bone named in
// the tables and in the clips must match an entry of BONES exactly.
int bone_index(const char* name) {
    for (int i = 0; i < BONE_COUNT; ++i)
        if (std::string(BONES[i].name) == name) return i;
    return -1;
}

// A box in the figure's rest space (metres at 1.7 m), moved by one bone.
struct BoxDef {
    const char* bone;
    vec3 center, size;
    // Also the index of the primitive and the material the box goes into, so the colour and name
    // arrays in make() keep this order.
    int color;  // 0 shirt, 1 pants, 2 skin, 3 hair, 4 shoes
};

const BoxDef BODY[] = {
    {"Hips", {0, 0.95f, 0}, {0.30f, 0.16f, 0.18f}, 1},
    {"Spine", {0, 1.10f, 0}, {0.30f, 0.18f, 0.17f}, 0},
    {"Chest", {0, 1.30f, 0}, {0.36f, 0.24f, 0.20f}, 0},
    {"Neck", {0, 1.46f, 0}, {0.08f, 0.09f, 0.08f}, 2},
    {"Head", {0, 1.57f, 0.01f}, {0.19f, 0.22f, 0.20f}, 2},
    {"Head", {0, 1.67f, -0.01f}, {0.205f, 0.07f, 0.22f}, 3},
    {"LeftUpLeg", {0.09f, 0.69f, 0}, {0.12f, 0.44f, 0.13f}, 1},
    {"LeftLeg", {0.09f, 0.28f, 0}, {0.10f, 0.40f, 0.11f}, 1},
    {"LeftFoot", {0.09f, 0.04f, 0.04f}, {0.10f, 0.08f, 0.24f}, 4},
    {"RightUpLeg", {-0.09f, 0.69f, 0}, {0.12f, 0.44f, 0.13f}, 1},
    {"RightLeg", {-0.09f, 0.28f, 0}, {0.10f, 0.40f, 0.11f}, 1},
    {"RightFoot", {-0.09f, 0.04f, 0.04f}, {0.10f, 0.08f, 0.24f}, 4},
};
// The boxes must lie along the arm bones as rest_rotation() turns them. The left arm's joint is at
// y 1.39 and the forearm's 0.28 lower at 1.11, which is the top of the forearm box (0.98 + 0.13).
const BoxDef ARMS_DOWN[] = {
    {"LeftArm", {0.20f, 1.25f, 0}, {0.08f, 0.30f, 0.09f}, 0},
    {"LeftForeArm", {0.20f, 0.98f, 0}, {0.07f, 0.26f, 0.08f}, 0},
    {"LeftHand", {0.20f, 0.80f, 0}, {0.06f, 0.10f, 0.05f}, 2},
    {"RightArm", {-0.20f, 1.25f, 0}, {0.08f, 0.30f, 0.09f}, 0},
    {"RightForeArm", {-0.20f, 0.98f, 0}, {0.07f, 0.26f, 0.08f}, 0},
    {"RightHand", {-0.20f, 0.80f, 0}, {0.06f, 0.10f, 0.05f}, 2},
};
// The same joints with the arms out: the left forearm starts at x 0.18 + 0.28 = 0.46, the inner
// end of its box (0.59 - 0.13).
const BoxDef ARMS_OUT[] = {
    {"LeftArm", {0.32f, 1.39f, 0}, {0.30f, 0.08f, 0.09f}, 0},
    {"LeftForeArm", {0.59f, 1.39f, 0}, {0.26f, 0.07f, 0.08f}, 0},
    {"LeftHand", {0.77f, 1.39f, 0}, {0.10f, 0.06f, 0.05f}, 2},
    {"RightArm", {-0.32f, 1.39f, 0}, {0.30f, 0.08f, 0.09f}, 0},
    {"RightForeArm", {-0.59f, 1.39f, 0}, {0.26f, 0.07f, 0.08f}, 0},
    {"RightHand", {-0.77f, 1.39f, 0}, {0.10f, 0.06f, 0.05f}, 2},
};

glm::quat rest_rotation(const BoneDef& b, bool t_pose) {
    switch (b.frame) {
        case 1:
            // Of the bones with frame 1 only LeftArm and RightArm match here, so the legs hang in
            // both poses. The turn of -90 degrees about z takes +y to +x, the figure's left.
            if (t_pose && std::string(b.name).find("Arm") != std::string::npos)
                return b.offset.x >= 0 || std::string(b.name).find("Left") == 0 ? rz(-PI / 2) : rz(PI / 2);
            // The half turn flips z as well as y, so offsets further down the limb are written
            // with both reversed: the toe's (0, 0.04, -0.12) lies 0.04 below the foot and 0.12 in
            // front of it.
            return rx(PI);
        default: return glm::quat(1, 0, 0, 0);
    }
}

// Appends six separate grids that share no vertices, so each face keeps its own flat normal. With
// n = 1 that is 24 vertices and 12 triangles, with n = 2 it is 54 and 48.
void add_box(GltfScene::Primitive& p, vec3 center, vec3 size, int n, uint16_t joint) {
    const vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    n = std::max(1, n);
    for (const auto& f : faces) {
        const uint32_t base = uint32_t(p.positions.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float u = -1.0f + 2.0f * float(i) / float(n), v = -1.0f + 2.0f * float(j) / float(n);
                // The product with the half size goes component by component: the normal moves the
                // point out to the face, while u and v, from -1 to 1, spread it across.
                p.positions.push_back(center + (f[0] + f[1] * u + f[2] * v) * h);
                p.normals.push_back(f[0]);
                p.uvs.emplace_back(float(i) / float(n), 1.0f - float(j) / float(n));
                p.joints.emplace_back(joint, 0, 0, 0);
                // Full weight on a single joint keeps the box stiff; nothing blends at the elbows
                // or knees.
                p.weights.emplace_back(1, 0, 0, 0);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Vertices lie in rows of n + 1. With n = 1 and base 0 the corners are a 0, b 1, c
                // 2, d 3.
                const uint32_t a = base + uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
                // In the face table the first axis crossed with the second gives the normal, so
                // this order runs counterclockwise seen from outside, which glTF takes as the
                // front. Swapping two axes there would turn that face inside out.
                p.indices.insert(p.indices.end(), {a, b, d, a, d, c});
            }
    }
}

// Keys of one bone over a clip: rotation deltas (in the bone's own axes, on
// top of its rest) and, for the hips, positions.
struct Keys {
    std::vector<glm::quat> rot;
    std::vector<vec3> pos;
};

}  // namespace

// Counts from the tables without building anything, and clamps the split as add_box() does. The 12
// body and 6 arm boxes give 18 × 12 = 216 triangles unsplit, and 864 with subdivide 2. The T pose
// has as many arm boxes, so the count holds for it too.
int RiggedFigure::triangle_count(const Options& o) {
    const int n = std::max(1, o.subdivide);
    return int(std::size(BODY) + std::size(ARMS_DOWN)) * 6 * 2 * n * n;
}

eng::GltfScene RiggedFigure::make(const Options& o) {
    GltfScene s;
    const float k = o.height / 1.7f;
    const int armature = s.add_node("Armature", -1);
    std::vector<int> node_of(BONE_COUNT, -1);
    for (int i = 0; i < BONE_COUNT; ++i) {
        const BoneDef& b = BONES[i];
        const int parent = b.parent ? node_of[size_t(bone_index(b.parent))] : armature;
        vec3 off = b.offset * k;
        // A T-posed arm's children lie along its outward axis, which is +y too.
        node_of[size_t(i)] = s.add_node(b.name, parent, off);
        // The same rotation is multiplied into each clip key further down; the two must match, or
        // a bone would jump when a clip starts.
        s.nodes[size_t(node_of[size_t(i)])].rotation = rest_rotation(b, o.t_pose);
    }

    const eng::Color colors[5] = {o.shirt, o.pants, o.skin, o.hair, eng::Color(0.07f, 0.07f, 0.09f)};
    const char* names[5] = {"shirt", "pants", "skin", "hair", "shoes"};
    for (int c = 0; c < 5; ++c) {
        GltfScene::Material m;
        m.name = names[c];
        m.color = colors[c];
        s.materials.push_back(m);
    }
    GltfScene::Mesh body;
    body.name = "Body";
    body.primitives.resize(5);
    for (int c = 0; c < 5; ++c) body.primitives[size_t(c)].material = c;
    std::vector<BoxDef> boxes(std::begin(BODY), std::end(BODY));
    if (o.t_pose) boxes.insert(boxes.end(), std::begin(ARMS_OUT), std::end(ARMS_OUT));
    else boxes.insert(boxes.end(), std::begin(ARMS_DOWN), std::end(ARMS_DOWN));
    for (const BoxDef& b : boxes)
        add_box(body.primitives[size_t(b.color)], b.center * k, b.size * k, o.subdivide, uint16_t(bone_index(b.bone)));
    // The bones and clips are still written without a skin, but no vertex refers to them, so the
    // mesh stays in its rest pose.
    if (!o.skinned)
        for (GltfScene::Primitive& p : body.primitives) p.joints.clear(), p.weights.clear();
    if (o.one_surface) {
        GltfScene::Primitive one;
        one.material = 0;
        for (int c = 0; c < 5; ++c) {
            const GltfScene::Primitive& p = body.primitives[size_t(c)];
            // Each primitive's indices count from 0, so they are shifted by the vertices already
            // merged; this has to be read before the new ones are added.
            const uint32_t base = uint32_t(one.positions.size());
            one.positions.insert(one.positions.end(), p.positions.begin(), p.positions.end());
            one.normals.insert(one.normals.end(), p.normals.begin(), p.normals.end());
            one.uvs.insert(one.uvs.end(), p.uvs.begin(), p.uvs.end());
            one.joints.insert(one.joints.end(), p.joints.begin(), p.joints.end());
            one.weights.insert(one.weights.end(), p.weights.begin(), p.weights.end());
            one.colors.insert(one.colors.end(), p.positions.size(), colors[c]);
            for (uint32_t i : p.indices) one.indices.push_back(base + i);
        }
        body.primitives = {one};
        s.materials.resize(1);
        s.materials[0].name = "figure";
        // glTF multiplies the material's colour with the vertex colour, so white lets the vertex
        // colours through unchanged.
        s.materials[0].color = eng::Color(1, 1, 1);
    }
    s.meshes.push_back(body);
    const int mesh_node = s.add_node("Body", -1);
    s.nodes[size_t(mesh_node)].mesh = 0;
    if (o.skinned) {
        GltfScene::Skin skin;
        skin.name = "Figure";
        // Joint numbers in the vertices index this list, which is in BONES order, as bone_index()
        // expects.
        skin.joints = node_of;
        s.skins.push_back(skin);
        s.nodes[size_t(mesh_node)].skin = 0;
    }

    // Clips: angles in the bones' own axes; for hanging limbs +x swings back.
    for (const Clip& c : o.clips) {
        const int keys = c.motion == Motion::Sit ? 3 : 9;
        const float length = c.motion == Motion::Walk   ? 1.0f
                             : c.motion == Motion::Run  ? 0.66f
                             : c.motion == Motion::Idle ? 2.4f
                             : c.motion == Motion::Attack ? 0.8f
                             : c.motion == Motion::Death  ? 1.2f
                                                          : 2.0f;
        std::vector<Keys> bone_keys(BONE_COUNT);
        std::vector<float> times;
        for (int i = 0; i < keys; ++i) {
            // Runs from 0 to 1 with both ends included. A walk's nine keys are 0.125 s apart, and
            // its last key closes the full turn of u, so the limbs end as they began and the clip
            // can loop.
            const float f = float(i) / float(keys - 1);
            times.push_back(f * length);
            const float u = 2.0f * PI * f;
            float a[BONE_COUNT][3] = {};
            vec3 hips(0, 0.95f, 0);
            // Replaces all three angles of the bone, so a second call for the same bone in one key
            // does not add to the first. Bones never set keep zero angles, which is their rest
            // pose.
            auto set = [&](const char* bone, float x, float y = 0.0f, float z = 0.0f) {
                const int b = bone_index(bone);
                a[b][0] = x, a[b][1] = y, a[b][2] = z;
            };
            // In the T pose the arms get no swing of their own and stay straight out from the
            // body.
            const bool arms = !o.t_pose;
            switch (c.motion) {
                case Motion::Idle:
                    set("Spine", 0.03f * std::sin(u));
                    set("Chest", 0.02f * std::sin(u + 0.5f));
                    set("Head", 0.0f, 0.06f * std::sin(u));
                    if (arms) set("LeftArm", 0.04f * std::sin(u)), set("RightArm", -0.04f * std::sin(u));
                    hips.y += 0.004f * std::sin(2.0f * u);
                    break;
                case Motion::Walk:
                case Motion::Run: {
                    // Scales the swing for running: the thigh reaches 0.45 rad walking and 0.72
                    // running. The legs use opposite signs, and the max() in the knee terms keeps
                    // the bend at 0.12 or more, so a knee never folds forward.
                    const float g = c.motion == Motion::Run ? 1.6f : 1.0f;
                    set("LeftUpLeg", 0.45f * g * std::sin(u));
                    set("RightUpLeg", -0.45f * g * std::sin(u));
                    set("LeftLeg", 0.12f + 0.55f * g * std::max(0.0f, -std::sin(u - 0.4f)));
                    set("RightLeg", 0.12f + 0.55f * g * std::max(0.0f, std::sin(u - 0.4f)));
                    set("LeftFoot", -0.2f * std::sin(u + 0.7f));
                    set("RightFoot", 0.2f * std::sin(u + 0.7f));
                    if (arms) {
                        set("LeftArm", -0.35f * g * std::sin(u));
                        set("RightArm", 0.35f * g * std::sin(u));
                        set("LeftForeArm", -0.2f * g);
                        set("RightForeArm", -0.2f * g);
                    }
                    set("Spine", 0.05f * g, 0.06f * std::sin(u));
                    // Two bobs to a cycle, one for each step: highest as the legs pass each other,
                    // lowest when the stride is widest.
                    hips.y += 0.02f * g * std::cos(2.0f * u);
                    // Grows evenly with f and does not return to 0, so a looped clip needs its
                    // player to carry the distance over: 1.3 m for each walk cycle, times the
                    // height scale.
                    if (o.root_motion) hips.z = (c.motion == Motion::Run ? 2.6f : 1.3f) * f;
                    break;
                }
                case Motion::Attack: {
                    // Rises from 0 to 1 at mid-clip and falls back to 0, so the blow starts and
                    // ends in the rest pose.
                    const float w = std::sin(PI * f);
                    set("Spine", 0.3f * w);
                    set("Chest", 0.15f * w);
                    if (arms) set("LeftArm", -1.4f * w), set("RightArm", -1.4f * w);
                    set("LeftUpLeg", -0.3f * w);
                    set("LeftLeg", 0.4f * w);
                    break;
                }
                case Motion::Death:
                    // Sinks from 0.95 to 0.20 while the hips tip backward; the last key leaves the
                    // figure lying, with no way back to rest.
                    hips.y = 0.95f - 0.75f * f;
                    set("Hips", -1.45f * f);
                    set("LeftUpLeg", -0.6f * f), set("RightUpLeg", -0.5f * f);
                    set("LeftLeg", 0.8f * f), set("RightLeg", 0.7f * f);
                    break;
                case Motion::Sit:
                    // The thighs swing 1.5 rad forward and the shins 1.45 back, which leaves the
                    // shins almost upright under the knees.
                    hips.y = 0.52f;
                    set("LeftUpLeg", -1.5f), set("RightUpLeg", -1.5f);
                    set("LeftLeg", 1.45f), set("RightLeg", 1.45f);
                    set("Spine", -0.05f + 0.02f * std::sin(u));
                    if (arms) {
                        set("LeftArm", -0.45f), set("RightArm", -0.45f);
                        set("LeftForeArm", -0.9f), set("RightForeArm", -0.9f);
                    }
                    break;
            }
            for (int b = 0; b < BONE_COUNT; ++b) {
                const glm::quat delta = ry(a[b][1]) * rx(a[b][0]) * rz(a[b][2]);
                // A rotation channel replaces the node's rotation instead of adding to it, so the
                // key must hold the rest turn too. With the delta on the right, it acts in the
                // bone's own axes.
                bone_keys[size_t(b)].rot.push_back(rest_rotation(BONES[b], o.t_pose) * delta);
            }
            bone_keys[0].pos.push_back(hips * k);
        }
        GltfScene::Clip clip;
        clip.name = c.name;
        for (int b = 0; b < BONE_COUNT; ++b) {
            GltfScene::Channel ch;
            ch.node = node_of[size_t(b)];
            ch.path = GltfScene::Path::Rotation;
            ch.times = times;
            ch.rotations = bone_keys[size_t(b)].rot;
            clip.channels.push_back(ch);
        }
        // Only the hips get positions. These also replace the node's own offset, which is why the
        // keys carry the full 0.95 height and not just the bob.
        GltfScene::Channel hips;
        hips.node = node_of[0];
        hips.path = GltfScene::Path::Translation;
        hips.times = times;
        hips.vectors = bone_keys[0].pos;
        clip.channels.push_back(hips);
        s.clips.push_back(clip);
    }
    return s;
}

bool RiggedFigure::write(const Options& options, const std::string& path) {
    return eng::GltfWriter::write(make(options), path);
}
