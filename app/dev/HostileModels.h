#pragma once
// Hostile model files, one of each kind that once crashed, aborted or hung
// the import, or gave a log line no one could read: written in code (never
// fetched), for the importer's tests and for the run that puts one in a
// chapter's model slot (tools/hostile_model).
#include <string>
#include <vector>

class HostileModels {
public:
    struct Kind {
        const char* name;
        const char* extension;  // what the file is named as: "gltf", "glb" or "fbx"
        // Whether the importer reads it (a valid file it used to crash on) or
        // refuses it; a refusal's log line holds `reason`.
        bool loads;
        const char* reason;
    };
    static const std::vector<Kind>& kinds();

    // Writes the kind `name` at `path` (and what it needs beside it: a
    // buffer, a FIFO). False when the name is unknown or a write failed.
    static bool write(const std::string& name, const std::string& path);
};
