/*
 * Samples one track at a time: locate() turns a time into a key index and a blend factor, and the
 * two samplers mix that key with the next. A track without usable keys gives a neutral pose
 * instead of failing.
 */
#include "engine/model/Animation.h"

#include <algorithm>

namespace eng {

namespace {
// Index of the key at or before t and the blend toward the next one.
bool locate(const std::vector<float>& times, float t, size_t& i, float& f) {
    if (times.empty()) return false;
    if (t <= times.front()) {
        i = 0;
        f = 0.0f;
        return true;
    }
    if (t >= times.back()) {
        i = times.size() - 1;
        f = 0.0f;
        return true;
    }
    // With times 0, 1, 3 and t = 2, the first later key is index 2, so i = 1 and f = (2 - 1) / 2 =
    // 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    i = size_t(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    f = span > 1e-9f ? (t - times[i]) / span : 0.0f;
    return true;
}
}  // namespace

glm::vec3 Animation::Track::sample_vector(float t) const {
    size_t i = 0;
    float f = 0.0f;
    if (vectors.empty() || vectors.size() != times.size() || !locate(times, t, i, f))
        return type == TrackType::Scale ? glm::vec3(1.0f) : glm::vec3(0.0f);
    // Needed at the last key too, where f is 0 and vectors[i + 1] would be past the end.
    if (f <= 0.0f) return vectors[i];
    return vectors[i] + (vectors[i + 1] - vectors[i]) * f;
}

glm::quat Animation::Track::sample_rotation(float t) const {
    size_t i = 0;
    float f = 0.0f;
    if (rotations.empty() || rotations.size() != times.size() || !locate(times, t, i, f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (f <= 0.0f) return rotations[i];
    return glm::normalize(glm::slerp(rotations[i], rotations[i + 1], f));
}

std::string Animation::Track::node_path() const {
    const size_t c = path.find(':');
    return c == std::string::npos ? path : path.substr(0, c);
}

std::string Animation::Track::bone_name() const {
    const size_t c = path.find(':');
    return c == std::string::npos ? std::string() : path.substr(c + 1);
}

}  // namespace eng
