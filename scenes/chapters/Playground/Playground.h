#pragma once
// The playground (scene `scenes/Playground`): a short story stop under the
// blood moon. The three companions stand on the school's sports ground, a
// voice over the loudspeaker tells who runs the trials and that the exit
// lets only one person out, and the player walks to a lone door at the far
// end of the ground, which leads on to the gate. No doorplate, no enemy, no
// choice, nothing that hurts. Only the ground is solid: the stands, the
// school block and the door can be walked through.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "scripts/world/Chapter.h"

namespace eng {
class Material;
}

class Playground : public Chapter {
public:
    static constexpr const char* PATH = "scenes/Playground";
    static constexpr float TRACK_R = 26.0f;
    static constexpr float TRACK_W = 5.0f;
    static constexpr float GATE_Z = -58.0f;
    static constexpr int PUDDLES = 16;

    Playground();

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;
    // The door answers once the loudspeaker has finished.
    bool _ready() const override { return _started && _broadcast_done; }

    // The loudspeaker's cue: a blip and a pale flash.
    void _broadcast();
    eng::Task<> _touch_gate();

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    // Puddle i's glow strength at the chapter's time t.
    static double puddle_glow(int i, double t);

    bool started() const { return _started; }
    eng::Node3D* person(const std::string& who) const;
    const std::vector<std::shared_ptr<eng::Material>>& puddle_materials() const { return _puddle_mats; }
    eng::Node3D* gate_zone() const { return _gate_zone; }

private:
    void _build_ground();
    void _build_track();
    void _build_school();
    void _build_sky();
    void _build_gate();
    void _build_people();

    bool _started = false;
    bool _broadcast_done = false;
    std::map<std::string, eng::Node3D*> _people;
    std::vector<eng::Node3D*> _puddles;
    std::vector<std::shared_ptr<eng::Material>> _puddle_mats;
    eng::Node3D* _gate = nullptr;
    eng::Node3D* _gate_zone = nullptr;
};
