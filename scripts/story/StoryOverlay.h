#pragma once
// What the story director asks of the overlay: the level it has bound (the
// owner of the lines and cutscenes the level asked for), a spoken line, the
// flash and view glitch of an effect line, and the cutscene layer's state.
// The HUD answers it, so nothing in the story includes the overlay (the
// overlay shows the story, never the other way round). The newest live one
// is StoryOverlay::get(), as for any service.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Service.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"

namespace eng {
class Node;
}  // namespace eng

class StoryOverlay : public eng::Service<StoryOverlay> {
public:
    virtual ~StoryOverlay() = default;

    // The overlay as a node, so a wait can tell when it has been freed.
    virtual eng::Node* overlay_node() = 0;
    // The level the overlay has bound, or null.
    virtual eng::Node* bound_world() const = 0;
    // Shows one line; resumes once the player advanced past it.
    virtual eng::Task<> say(std::string who, std::string text, std::string mood, std::string speaker) = 0;
    virtual void flash(eng::Color color, double peak, double time) = 0;
    // The short tear over the whole view that goes with an effect line.
    virtual void glitch_view() = 0;
    // The cutscene layer is showing; cutscene_finished fires when it ends.
    virtual bool cg_open() const = 0;
    virtual eng::Signal<>& cutscene_finished() = 0;

protected:
    StoryOverlay() = default;
};
