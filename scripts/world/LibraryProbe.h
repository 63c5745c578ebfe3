#pragma once
// What the library's layout searches ask of the level's collision: a segment
// against the static geometry (layer 1, bodies only, the player excluded).
// The library chapter answers it from its physics world
// (LibraryPhysicsProbe); tests answer it from a height field.
#include <glm/vec3.hpp>

struct LibraryProbeHit {
    bool hit = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

class LibraryProbe {
public:
    virtual ~LibraryProbe() = default;
    // The first hit along the segment from `from` to `to`.
    virtual LibraryProbeHit cast(const glm::vec3& from, const glm::vec3& to) const = 0;
};
