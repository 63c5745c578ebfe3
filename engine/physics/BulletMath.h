#pragma once
// Conversions between glm and Bullet's math types; used only inside
// engine/physics, so the rest of the game never sees a Bullet header.
#include <LinearMath/btTransform.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

inline btVector3 to_bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform to_bt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(to_bt(rotation), to_bt(position));
}
inline glm::vec3 to_glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace eng
