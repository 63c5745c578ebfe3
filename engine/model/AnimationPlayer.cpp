/*
 * Turns a clip name and a running position into poses. Each frame advance() moves the position,
 * wraps or clamps it to the clip, and apply() samples the tracks there and writes the values to
 * bones or nodes. resolve() looks up the targets once and keeps them in track order; apply() calls
 * it again when the clip, the library version or the number of tracks differs. The current clip is
 * held by name and looked up at each use, so no clip pointer is followed after its library has
 * gone.
 */
#include "engine/model/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/model/Animation.h"
#include "engine/model/AnimationLibrary.h"
#include "engine/model/Skeleton.h"

namespace eng {

AnimationPlayer::AnimationPlayer(std::string name) : Node(std::move(name)) { set_process_priority(PROCESS_PRIORITY); }

void AnimationPlayer::add_animation_library(const std::string& name, std::shared_ptr<AnimationLibrary> library) {
    if (!library) return;
    // Replacing counts as a change too: a new clip may land at the address of a freed one, and
    // then only the version tells apply() that its targets are stale.
    ++_libraries_version;
    for (auto& l : _libraries)
        if (l.first == name) {
            l.second = std::move(library);
            return;
        }
    _libraries.emplace_back(name, std::move(library));
}

// The current clip's name is kept, so if it came from this library the next advance() finds
// nothing and ends playback.
void AnimationPlayer::remove_animation_library(const std::string& name) {
    for (auto it = _libraries.begin(); it != _libraries.end(); ++it)
        if (it->first == name) {
            _libraries.erase(it);
            ++_libraries_version;
            return;
        }
}

std::shared_ptr<AnimationLibrary> AnimationPlayer::get_animation_library(const std::string& name) const {
    for (const auto& l : _libraries)
        if (l.first == name) return l.second;
    return nullptr;
}

std::vector<std::string> AnimationPlayer::get_animation_library_list() const {
    std::vector<std::string> out;
    for (const auto& l : _libraries) out.push_back(l.first);
    return out;
}

std::vector<std::string> AnimationPlayer::get_animation_list() const {
    std::vector<std::string> out;
    for (const auto& l : _libraries)
        for (const std::string& n : l.second->animation_list()) out.push_back(l.first.empty() ? n : l.first + "/" + n);
    return out;
}

// Only the first slash splits the name: "x/a/b" is clip "a/b" of library "x", and "walk" is looked
// up in the library "".
Animation* AnimationPlayer::get_animation(const std::string& name) const {
    const size_t slash = name.find('/');
    const std::string lib = slash == std::string::npos ? std::string() : name.substr(0, slash);
    const std::string clip = slash == std::string::npos ? name : name.substr(slash + 1);
    for (const auto& l : _libraries)
        if (l.first == lib) return l.second->get_animation(clip);
    return nullptr;
}

bool AnimationPlayer::has_animation(const std::string& name) const { return get_animation(name) != nullptr; }

Animation* AnimationPlayer::current_clip() const { return _current.empty() ? nullptr : get_animation(_current); }

double AnimationPlayer::current_animation_length() const {
    const Animation* a = current_clip();
    return a ? a->length : 0.0;
}

void AnimationPlayer::play(const std::string& name) {
    const Animation* a = get_animation(name);
    if (!a) return;
    _current = name;
    // Playing backwards from 0 would reach the start and finish on the first step.
    _position = speed_scale < 0.0f ? a->length : 0.0;
    _playing = true;
    apply(*a, float(_position));
}

void AnimationPlayer::stop() { _playing = false; }

void AnimationPlayer::seek(double seconds, bool update) {
    const Animation* a = current_clip();
    if (!a) return;
    // Works on a stopped clip as well, since stop() keeps the name; it does not start playback.
    _position = std::clamp(seconds, 0.0, double(a->length));
    if (update) apply(*a, float(_position));
}

void AnimationPlayer::advance(double dt) {
    if (!_playing) return;
    const Animation* a = current_clip();
    if (!a) {
        _playing = false;
        return;
    }
    const double len = a->length;
    _position += dt * double(speed_scale);
    bool finished = false;
    // A looping clip of almost no length takes the clamping branches instead, as fmod by zero
    // gives NaN.
    if (a->loop && len > 1e-6) {
        // With a length of 2, 2.2 wraps to 0.2; going backwards, -0.2 stays negative after fmod
        // and becomes 1.8.
        _position = std::fmod(_position, len);
        if (_position < 0.0) _position += len;
    } else if (_position >= len) {
        _position = len;
        // Resting on an end counts as finishing only when the speed points towards it, so speed 0
        // holds the pose there and keeps playing.
        finished = speed_scale > 0.0f;
    } else if (_position <= 0.0) {
        _position = 0.0;
        finished = speed_scale < 0.0f;
    }
    apply(*a, float(_position));
    if (finished) {
        // Cleared before the signal, so a listener that calls play() leaves its new clip running.
        _playing = false;
        animation_finished.emit(_current);
    }
}

void AnimationPlayer::resolve(const Animation& clip) {
    // One entry per track, found or not, so that apply() can use the same index for both lists; it
    // passes over the empty ones.
    _targets.assign(clip.tracks.size(), Target{});
    _resolved = &clip;
    _resolved_version = _libraries_version;
    Node* root = parent();
    if (!root) return;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const Animation::Track& tr = clip.tracks[i];
        const std::string np = tr.node_path();
        Node* n = np.empty() ? root : root->get_node(np);
        if (!n) continue;
        if (tr.targets_bone()) {
            if (auto* s = dynamic_cast<Skeleton*>(n)) {
                const int b = s->find_bone(tr.bone_name());
                if (b >= 0) _targets[i] = Target{s, b, {}};
            }
        } else if (auto* n3 = dynamic_cast<Node3D*>(n)) {
            _targets[i].node = n3;
        }
    }
}

void AnimationPlayer::apply(const Animation& clip, float t) {
    // Tracks are found again when another clip plays or the libraries change.
    if (_resolved != &clip || _resolved_version != _libraries_version || _targets.size() != clip.tracks.size())
        resolve(clip);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const Animation::Track& tr = clip.tracks[i];
        const Target& tg = _targets[i];
        if (Skeleton* s = tg.skeleton.get()) {
            switch (tr.type) {
                case Animation::TrackType::Position: s->set_bone_pose_position(tg.bone, tr.sample_vector(t)); break;
                case Animation::TrackType::Rotation: s->set_bone_pose_rotation(tg.bone, tr.sample_rotation(t)); break;
                case Animation::TrackType::Scale: s->set_bone_pose_scale(tg.bone, tr.sample_vector(t)); break;
            }
        } else if (Node3D* n = tg.node.get()) {
            switch (tr.type) {
                case Animation::TrackType::Position: n->set_position(tr.sample_vector(t)); break;
                case Animation::TrackType::Rotation: n->set_quaternion(tr.sample_rotation(t)); break;
                case Animation::TrackType::Scale: n->set_scale(tr.sample_vector(t)); break;
            }
        }
    }
}

}  // namespace eng
