#pragma once
// Scene path -> how to build it. Only registered paths load: Main refuses
// anything else with "Failed to load scene: …", and a saved scene that is
// not registered is replaced by its chapter's own scene. `files` are what
// the loader thread reads ahead (models, sounds, pictures) while the
// loading screen shows; the scene itself is built on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<eng::Node>()>;
    struct Entry {
        std::string path;
        Factory make;
        std::vector<std::string> files;
    };

    // Adds or replaces a scene.
    static void add(const std::string& path, Factory make, std::vector<std::string> files = {});
    static void remove(const std::string& path);
    static void clear();
    static const Entry* find(const std::string& path);
    static bool has(const std::string& path);
    static std::vector<std::string> paths();
};
