#pragma once
// A detection region: never blocks; while monitoring it signals the bodies
// and regions whose layer shares a bit with its mask as they come in and go
// out (after each physics step). A body freed while inside is reported as
// gone with a null node.
#include <vector>

#include "engine/core/Signal.h"
#include "engine/scene3d/CollisionObject3D.h"

namespace eng {

class Area3D : public CollisionObject3D {
public:
    explicit Area3D(std::string name = "Area3D");

    bool monitoring() const { return _monitoring; }
    void set_monitoring(bool on);
    bool monitorable = true;

    // What overlapped it at the latest physics step.
    std::vector<CollisionObject3D*> overlapping() const;

    Signal<CollisionObject3D*> body_entered;
    Signal<CollisionObject3D*> body_exited;
    Signal<CollisionObject3D*> area_entered;
    Signal<CollisionObject3D*> area_exited;

protected:
    BodyId create_body(PhysicsWorld& world, const BodyDesc& desc) override;

private:
    bool _monitoring = true;
};

}  // namespace eng
