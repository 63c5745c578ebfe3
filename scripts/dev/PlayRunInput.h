#pragma once
// The play run's hands: every input it gives the game goes through here, as
// the window would send it. Keys are pressed and let go (a tap is down on one
// frame and up on the next), a click moves the mouse over a control, presses
// and releases there, and the view is turned by one finger dragged over the
// look layer. Nothing is handed to a level or a panel directly: the events
// take the same road as the platform's, through the input map, the overlay's
// routing and the controls' hit test.
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/os/InputEvent.h"

namespace eng {
class Control;
class SceneTree;
}  // namespace eng

class PlayRunInput {
public:
    // The finger that turns the view (a mouse has no index; touches do).
    static constexpr int LOOK_FINGER = 3;
    // A drag is let go and started again once it has wandered this far.
    static constexpr float LOOK_SPAN = 380.0f;

    explicit PlayRunInput(eng::SceneTree* tree = nullptr) : _tree(tree) {}

    // Start of each of the run's frames: taps and clicks of the frame before are let go.
    void frame();

    void tap(eng::Key key);
    void hold(eng::Key key, bool down);
    bool held(eng::Key key) const { return _held.count(int(key)) != 0; }
    // Lets go of every key, the look finger and the mouse.
    void release_all();
    void release_keys();

    // The centre of a control in window pixels.
    static glm::vec2 window_point(const eng::Control* c);
    // The control a pointer at this window point reaches is `c` or inside it.
    static bool reaches(const eng::Control* c, glm::vec2 window_pos);
    // A click on the control's centre; false (and nothing sent) when
    // something else lies over it there.
    bool click(eng::Control* c);
    // A click (or a tap of a finger) at a window point, wherever it lands.
    void click_at(glm::vec2 window_pos, bool as_touch = false);

    // Drags the look finger by `px` (window pixels, x right, y down),
    // pressing it first on a free spot of the look layer when it is up.
    // False when no free spot of the look layer was found.
    bool look(glm::vec2 px);
    void lift_look();
    bool look_down() const { return _finger_down; }

    // Every event sent, for the tests.
    std::vector<eng::InputEvent> sent;
    bool record = false;

private:
    void _push(const eng::InputEvent& ev);
    bool _find_look_spot(glm::vec2& out) const;

    eng::SceneTree* _tree = nullptr;
    std::set<int> _held;
    std::vector<eng::Key> _tapped;
    bool _mouse_down = false;
    bool _touch_down = false;
    glm::vec2 _mouse_at{0.0f};
    bool _finger_down = false;
    glm::vec2 _finger_start{0.0f};
    glm::vec2 _finger_at{0.0f};
};
