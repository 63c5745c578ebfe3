#pragma once
// Load once, instance many: the first request for a path imports the file
// into a tree that is kept for the whole run; every request then gets a
// copy of it. Copies share what is never edited per figure (vertex data,
// skins) and what the game edits for all figures of a model at once
// (materials), but each gets its own skeleton pose and its own copy of the
// clip libraries, so editing one figure's clips (removing the forward drift
// of a walk) never reaches another figure.
//
// A file that cannot be loaded is remembered as such (its one log line is
// not repeated); a file that changes on disk is read again.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Node.h"

namespace eng {

class ModelCache {
public:
    // The cache of this process.
    static ModelCache& get();

    // A new copy of the model at `path`, or null when it cannot be loaded.
    NodePtr instance(const std::string& path);
    // The kept tree itself (not to be edited), or null.
    const Node* prototype(const std::string& path);
    // A copy of any tree the importer makes.
    static NodePtr copy(const Node& source);

    void clear() { _entries.clear(); }
    int size() const { return static_cast<int>(_entries.size()); }
    // Files read so far (a hit reads nothing).
    int imports() const { return _imports; }

private:
    struct Entry {
        NodePtr prototype;
        std::pair<int64_t, int64_t> stamp{0, 0};  // file time and size when read, to notice a change
    };
    const Entry& entry(const std::string& path);

    std::map<std::string, Entry> _entries;
    int _imports = 0;
};

}  // namespace eng
