/*
 * Keeps clips in a plain list searched by name, so their order survives replacing and removing.
 * add_animation() turns null clips away, which lets a null from get_animation() mean "absent" and
 * lets duplicate() copy each entry without a check.
 */
#include "engine/model/AnimationLibrary.h"

#include "engine/model/Animation.h"

namespace eng {

void AnimationLibrary::add_animation(const std::string& name, std::shared_ptr<Animation> clip) {
    if (!clip) return;
    for (auto& c : _clips)
        if (c.first == name) {
            c.second = std::move(clip);
            return;
        }
    _clips.emplace_back(name, std::move(clip));
}

bool AnimationLibrary::remove_animation(const std::string& name) {
    for (auto it = _clips.begin(); it != _clips.end(); ++it)
        if (it->first == name) {
            _clips.erase(it);
            return true;
        }
    return false;
}

bool AnimationLibrary::has_animation(const std::string& name) const { return get_animation(name) != nullptr; }

// The library keeps ownership. The pointer survives adding other clips, but replacing or removing
// this one may destroy the clip it points to.
Animation* AnimationLibrary::get_animation(const std::string& name) const {
    for (const auto& c : _clips)
        if (c.first == name) return c.second.get();
    return nullptr;
}

std::vector<std::string> AnimationLibrary::animation_list() const {
    std::vector<std::string> out;
    out.reserve(_clips.size());
    for (const auto& c : _clips) out.push_back(c.first);
    return out;
}

std::shared_ptr<AnimationLibrary> AnimationLibrary::duplicate() const {
    auto lib = std::make_shared<AnimationLibrary>();
    // Appended directly, as the names are already unique here.
    for (const auto& c : _clips) lib->_clips.emplace_back(c.first, c.second->duplicate());
    return lib;
}

}  // namespace eng
