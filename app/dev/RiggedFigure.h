#pragma once
// A person built of boxes, bound to a skeleton with the usual humanoid bone
// names (Hips, Spine, Chest, Neck, Head, LeftShoulder, LeftArm, LeftForeArm,
// LeftHand, LeftUpLeg, LeftLeg, LeftFoot, LeftToeBase and the right side)
// and keyed clips, written as a model file. The developer tools, the
// benchmarks and the tests stand it in for a character model, so the model
// path of the game can be seen and measured without the shipped files.
//
// It faces +z with +x its left, feet at 0; legs and arms hang with their
// bones' y axis pointing down the limb.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/model/GltfScene.h"

class RiggedFigure {
public:
    enum class Motion { Idle, Walk, Run, Attack, Death, Sit };
    struct Clip {
        std::string name;
        Motion motion = Motion::Idle;
    };
    struct Options {
        float height = 1.7f;  // top of the head, in the file's units
        // Each box face split into n × n quads (1: 12 triangles a box); the
        // figure has 17 boxes.
        int subdivide = 1;
        // Arms held straight out to the sides at rest (the walk swings them all the same).
        bool t_pose = false;
        // The walk and run clips carry the hips forward (as captured clips do).
        bool root_motion = true;
        bool skinned = true;
        // One surface coloured per vertex instead of one per colour (a model
        // that can be cut into parts).
        bool one_surface = false;
        eng::Color shirt{0.78f, 0.78f, 0.74f};
        eng::Color pants{0.12f, 0.13f, 0.18f};
        eng::Color skin{0.86f, 0.72f, 0.62f};
        eng::Color hair{0.08f, 0.06f, 0.05f};
        std::vector<Clip> clips{{"idle", Motion::Idle}, {"walk", Motion::Walk}, {"run", Motion::Run}};
    };

    static eng::GltfScene make(const Options& options);
    // Writes it; false when the file cannot be written.
    static bool write(const Options& options, const std::string& path);
    // Triangles of a figure with these options.
    static int triangle_count(const Options& options);
};
