#pragma once
// The decision room (scene `scenes/DecisionRoom`): Panzi's trial. A closed
// hexagonal room with a door in each of its six walls, each bearing a
// name: four companions, Panzi himself and a question mark. A companion's
// door only shows Panzi himself behind it; the question-mark door stays
// shut; the door with his own name is the way on: behind it Rodezaza makes
// him admit why he always stayed at the back, and he faces himself in a
// mirror. A plate lying on the floor carries his name and the room's card.
// No doorplate, no enemy, nothing that hurts.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

namespace eng {
class Label3D;
class OmniLight3D;
}  // namespace eng

class DecisionRoom : public Chapter {
public:
    static constexpr const char* PATH = "scenes/DecisionRoom";
    static constexpr float ROOM_R = 7.0f;
    static constexpr float DOOR_H = 2.6f;
    static constexpr glm::vec3 PLATE_AT{-1.6f, 0.12f, 1.4f};

    // One door in build order: the name as shown (spaces between its
    // characters), its kind ("other", "self", "unknown") and its colour.
    struct DoorRow {
        const char* name;
        const char* kind;
        eng::Color color;
    };
    static const DoorRow DOORS[6];
    // Door i stands at the angle 30° + 60° × i about the vertical axis.
    static double door_angle(int i);
    // The prompt of door i: "推开「%s」的门".
    static std::string door_prompt(int i);

    struct Door {
        eng::Node3D* group = nullptr;
        eng::Node3D* leaf = nullptr;
        eng::Label3D* label = nullptr;
        eng::Node3D* anchor = nullptr;
        const DoorRow* row = nullptr;
    };

    DecisionRoom();

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;

    eng::Task<> _read_plate();
    // Hands over by the door's kind.
    eng::Task<> _push(int i);
    eng::Task<> _open_self(int i);

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    const std::vector<Door>& doors() const { return _doors; }
    int self_door() const;
    int tried_other() const { return _tried_other; }
    bool plate_read() const { return _plate_read; }
    bool done() const { return _done; }
    eng::OmniLight3D* center_light() const { return _center_light; }

private:
    void _build_room();
    void _build_doors();
    void _build_props();
    eng::Task<> _refuse_unknown();
    eng::Task<> _push_other();

    bool _done = false;
    bool _plate_read = false;
    int _tried_other = 0;
    std::vector<Door> _doors;
    eng::OmniLight3D* _center_light = nullptr;
};
