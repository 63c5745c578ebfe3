#pragma once
// A named set of clips, in the order the model file lists them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Animation;

class AnimationLibrary {
public:
    // Replaces a clip of the same name in place, else appends.
    void add_animation(const std::string& name, std::shared_ptr<Animation> clip);
    bool remove_animation(const std::string& name);
    bool has_animation(const std::string& name) const;
    // Null when absent.
    Animation* get_animation(const std::string& name) const;
    std::vector<std::string> animation_list() const;
    int size() const { return static_cast<int>(_clips.size()); }
    // Every clip copied: edits to the copy never reach this one.
    std::shared_ptr<AnimationLibrary> duplicate() const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> _clips;
};

}  // namespace eng
