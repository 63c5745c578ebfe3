/*
 * Keeps one body and one name tag for each remote member of the room, driven by the messages of
 * the Net client. A member's first accepted pose spawns the body; later ones only change the
 * target, heading and time of last hearing in its map entry. The per-frame step then moves bodies
 * and tags toward those values, so network timing never moves a node directly. In the other
 * direction, the local player's chapter, place and facing are handed to Net. Call setup first,
 * since it connects the signals and names the world that hosts the bodies.
 */
#include "scripts/world/NetPeers.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "engine/core/Tween.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/render/Material.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/catalog/Characters.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/HumanOptions.h"
#include "scripts/online/Net.h"
#include "scripts/world/NetPeerTag.h"
#include "scripts/world/WorldBase.h"

namespace {

// Rounds to steps of 0.05: 1.23 is 24.6 steps, so 25, which gives 1.25.
double snap(double v) { return std::round(v / 0.05) * 0.05; }

void no_shadows(eng::Node* n) {
    if (auto* v = dynamic_cast<eng::VisualInstance3D*>(n)) v->cast_shadow = false;
    for (const eng::NodePtr& c : n->children()) no_shadows(c.get());
}

// The shorter way round from `from` to `to`, in radians.
float turn_between(float from, float to) {
    // From 3.0 to -3.0 the plain difference is -6.0; adding a full turn gives about 0.28, so the
    // body turns across the seam instead of nearly all the way round.
    const float two_pi = glm::two_pi<float>();
    float d = std::fmod(to - from, two_pi);
    if (d > glm::pi<float>()) d -= two_pi;
    if (d < -glm::pi<float>()) d += two_pi;
    return d;
}

}  // namespace

NetPeers::NetPeers() : eng::Node3D("NetPeers") {}

void NetPeers::setup(WorldBase* world) {
    _world = world;
    if (Net* net = Net::get()) {
        net->custom_message.connect(this, [this](const std::string& id, const eng::Dict& m) { _on_message(id, m); });
        net->player_left.connect(this, [this](const std::string& id, const std::string&) { _on_left(id); });
    }
}

void NetPeers::sync_camera(eng::Camera3D* camera) {
    // A null camera is ignored and the last one kept. Tags made later get the stored camera when
    // they spawn.
    if (!camera || camera == _camera) return;
    _camera = camera;
    for (auto& [id, p] : _peers)
        if (NetPeerTag* t = p.tag.get()) t->camera = camera;
}

glm::vec3 NetPeers::source_position() const {
    if (_world && _world->player && _world->player->is_inside_tree()) return _world->player->global_position();
    return global_position();
}

double NetPeers::source_yaw() const { return _world && _world->player ? _world->player->yaw : 0.0; }

void NetPeers::publish_story(const std::string& chapter_id) {
    Net* net = Net::get();
    if (!net) return;
    const glm::vec3 p = source_position();
    net->set_pose_extra(eng::Dict{{"story", chapter_id},
                                  {"position", eng::format("%.2f,%.2f", snap(p.x), snap(p.z))},
                                  {"yaw", snap(source_yaw())}});
}

const NetPeers::Peer* NetPeers::peer(const std::string& id) const {
    const auto it = _peers.find(id);
    return it == _peers.end() ? nullptr : &it->second;
}

bool NetPeers::read_pose(const eng::Dict& m, glm::vec3& position, float& yaw) {
    double v[4];
    const char* keys[4] = {"x", "y", "z", "yaw"};
    for (int i = 0; i < 4; ++i) {
        const eng::Variant& x = m.get(keys[i]);
        // A missing key counts as 0, while a key holding something other than a number refuses the
        // whole pose.
        if (x.is_nil()) {
            v[i] = 0.0;
            continue;
        }
        if (!x.is_number()) return false;
        v[i] = x.as_real(std::nan(""));  // a non-finite number reads as NaN: refused below
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > MAX_COORD) return false;
    }
    // The outputs are written only once all four numbers have passed, so a refused pose leaves the
    // caller's values as they were.
    position = glm::vec3(float(v[0]), float(v[1]), float(v[2]));
    // Brings the heading into half a turn either way: 7.0 becomes about 0.72.
    yaw = float(std::remainder(v[3], 2.0 * glm::pi<double>()));
    return true;
}

void NetPeers::_on_message(const std::string& id, const eng::Dict& m) {
    Net* net = Net::get();
    if (!net || id == net->my_player_id || m.get_text("k") != "pose") return;
    // Only a member of the room has a body; a stranger's pose moves nothing.
    if (!net->players.has(id)) return;
    glm::vec3 pos;
    float yaw = 0.0f;
    if (!read_pose(m, pos, yaw)) return;
    // Counts accepted poses only; those refused above leave no trace.
    ++_pose_recv;
    auto it = _peers.find(id);
    if (it == _peers.end()) {
        // Name and character are read only while the member has no body, so changing them in later
        // poses has no effect. Spaces are stripped before the cut so they do not use up the
        // allowed length.
        std::string name = eng::text::left(eng::text::strip(m.get_text("name")), Net::MAX_NAME);
        if (name.empty()) name = "同路人";
        _spawn(id, name, eng::text::left(m.get_text("char"), 40));
        it = _peers.find(id);
    }
    // A fresh body is not placed here: the next frame step glides it to the target, or jumps it
    // there when the way is longer than SNAP_DISTANCE.
    it->second.target = pos;
    it->second.yaw = yaw;
    it->second.seen = _clock;
}

NetPeers::Peer& NetPeers::_spawn(const std::string& id, const std::string& name, const std::string& character) {
    // Without a world the bodies hang below this node instead.
    eng::Node* host = _world ? static_cast<eng::Node*>(_world) : static_cast<eng::Node*>(this);
    auto root_ptr = std::make_unique<eng::Node3D>("NetPeer_" + id);
    eng::Node3D* root = root_ptr.get();
    const std::string cid = character.empty() ? std::string("student_new") : character;
    const std::string model = Characters::model_path(cid);
    eng::Node3D* body = nullptr;
    host->add_child(std::move(root_ptr));
    // The catalogue's path is the game's own, wherever the program was started from.
    if (eng::files::exists(eng::res_path(model))) {
        HumanOptions opts;
        opts.flavor = 0;
        opts.seed = 0.7;
        body = Build::human(root, glm::vec3(0.0f), model, float(Characters::height(cid)), Degrees(), opts);
    }
    // Covers both a missing model file and a builder that returned nothing.
    if (!body) body = _fallback_body(root);
    // Runs after either kind of body exists, as it only reaches nodes already below the root. The
    // tag is no child of the root and turns its own shadow off.
    no_shadows(root);
    auto* tag = host->make_child<NetPeerTag>();
    tag->setup(_camera, name);
    Peer p;
    p.node = root;
    p.tag = tag;
    p.name = name;
    p.target = root->position();
    p.seen = _clock;
    // Stored before the signal, so a listener can already look the peer up by id.
    _peers[id] = p;
    peer_joined.emit(id, name);
    return _peers[id];
}

eng::Node3D* NetPeers::_fallback_body(eng::Node3D* root) {
    // One see-through, unlit material is shared by trunk and head.
    auto mat = std::make_shared<eng::Material>();
    mat->albedo = eng::Color(0.62f, 0.78f, 0.86f, 0.5f);
    mat->unshaded = true;
    mat->alpha_blend = true;
    auto* body = root->make_child<eng::Node3D>("FallbackBody");
    auto* trunk = body->make_child<eng::MeshInstance3D>("Trunk", eng::PrimitiveMesh::cylinder(0.42f, 0.5f, 1.75f, mat, 16));
    trunk->set_position({0.0f, 0.88f, 0.0f});
    auto* head = body->make_child<eng::MeshInstance3D>("Head", eng::PrimitiveMesh::sphere(0.24f, 0.42f, mat));
    head->set_position({0.0f, 1.86f, 0.0f});
    return body;
}

void NetPeers::_on_left(const std::string& id) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    // Copied because the entry goes at once, while its handles and name are still needed. With the
    // entry gone, the frame step no longer moves the body or raises the tag's opacity against the
    // fade, and a member who returns meanwhile gets a new body.
    Peer p = it->second;
    _peers.erase(it);
    // The body shrinks and the tag fades, each freed after 0.35 s.
    const eng::Weak<eng::Node3D> body = p.node;
    const eng::Weak<NetPeerTag> tag = p.tag;
    if (std::shared_ptr<eng::Tween> tw = create_tween()) {
        tw->tween_method<double>(
            [body, tag](double k) {
                // The handles are weak because either node may be freed before the tween ends. At
                // k = 0.25 the body stands at scale 0.75.
                if (eng::Node3D* b = body.get()) b->set_scale(glm::vec3(float(1.0 - k)));
                if (NetPeerTag* t = tag.get()) t->set_opacity(float(1.0 - k));
            },
            0.0, 1.0, 0.35);
        tw->tween_callback([body, tag] {
            if (eng::Node3D* b = body.get()) b->queue_free();
            if (NetPeerTag* t = tag.get()) t->queue_free();
        });
    }
    peer_left.emit(id, p.name.empty() ? std::string("同伴") : p.name);
}

void NetPeers::process(double dt) {
    _clock += dt;
    // The share of the remaining way covered this frame: 0.2 at 60 frames a second. The cap at 1
    // stops a frame longer than 1/12 s from overshooting the target.
    const float k = std::min(1.0f, float(dt) * INTERP_SPEED);
    const float fade = std::min(1.0f, float(dt) * 4.0f);
    for (auto it = _peers.begin(); it != _peers.end();) {
        Peer& p = it->second;
        eng::Node3D* node = p.node.get();
        if (!node) {
            // The body was freed elsewhere, so the entry is dropped without emitting peer_left.
            // Erasing returns the next entry, which keeps the loop valid.
            it = _peers.erase(it);
            continue;
        }
        const glm::vec3 at = node->position();
        if (glm::distance(at, p.target) > SNAP_DISTANCE) node->set_position(p.target);
        else node->set_position(at + (p.target - at) * k);
        const float heading = node->yaw();
        node->set_yaw(heading + turn_between(heading, p.yaw) * k);
        if (NetPeerTag* tag = p.tag.get()) {
            tag->follow(node);
            // Heard from within 3 s the tag heads for full opacity, otherwise for 0.4. The next
            // accepted pose brings it back.
            const float want = _clock - p.seen < IDLE_TIMEOUT ? 1.0f : 0.4f;
            tag->set_opacity(tag->opacity() + (want - tag->opacity()) * fade);
        }
        ++it;
    }
}
