#pragma once
// The dialogue box of the overlay: one line of one speaker typed out beside
// a portrait, with the name plate above it and a pulsing "▼" once the line
// is whole. `say` suspends its caller until the player has gone past the
// line; calls that arrive while a line shows wait their turn in call order.
//
// A line takes one press to finish typing and one more to go on (or one
// press once it is whole). Lines belong to the level that was bound when
// they were asked for: freeing that level drops its lines from the box and
// the queue, and binding or unbinding a level ends every waiting line (see
// HudWait for when their callers resume).
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

namespace eng {
class Control;
class Label;
class PanelContainer;
class RichTextLabel;
}  // namespace eng

class HUD;
class HudWait;
class PixelPortrait;

class HudDialogue {
public:
    // Characters a second the typewriter reveals.
    static constexpr double TYPE_RATE = 42.0;
    // A whole line advances by itself this long after typing ended (developer switch).
    static constexpr double AUTO_ADVANCE = 0.55;
    static constexpr const char* MARK = "▼";
    static constexpr float PORTRAIT_SIZE = 124.0f;

    explicit HudDialogue(HUD& hud);
    ~HudDialogue();

    // Builds the (hidden) box under the gameplay layer's dialogue slot.
    void build(eng::Control* slot);

    eng::Task<> say(std::string who, std::string text, std::string mood, std::string speaker);
    eng::Task<> say_seq(std::string who, std::vector<std::string> lines, std::string mood, std::string speaker);
    // The one advance step: finishes the typing, or goes past a whole line.
    void advance();
    // Typewriter, advance mark and the developer auto-advance; every frame.
    void tick(double dt);
    // Binding, unbinding and a cutscene starting: the box hides and every
    // waiting line ends.
    void end_all();

    // The name plate for a speaker id when the caller gives no name.
    static std::string plate_for(const std::string& who);

    // --- state (the developer tools read these) -------------------------------------
    bool typing() const { return _typing; }
    double revealed() const { return _revealed; }
    const std::string& text() const { return _text; }
    int waiting() const { return int(_queue.size()); }
    bool box_visible() const;
    eng::PanelContainer* box() const { return _box; }
    eng::Label* name_label() const { return _name; }
    eng::RichTextLabel* body() const { return _body; }
    eng::Label* mark() const { return _mark; }
    PixelPortrait* portrait() const { return _portrait; }
    const std::string& portrait_who() const { return _portrait_who; }
    const std::string& portrait_mood() const { return _portrait_mood; }

private:
    struct Line;
    static eng::Task<> _say(eng::Node* owner, eng::Weak<HUD> hud, std::shared_ptr<Line> line);
    static eng::Task<> _seq(eng::Node* owner, eng::Weak<HUD> hud, eng::Weak<eng::Node> level, bool had_level,
                            std::string who, std::vector<std::string> lines, std::string mood, std::string speaker);
    void enqueue(const std::shared_ptr<Line>& line);
    // A line whose routine was destroyed (its level freed) leaves the box.
    void drop(const std::shared_ptr<Line>& line);
    void show_front();
    void hide_box();
    void set_portrait(const std::string& who, const std::string& mood);
    void layout();

    HUD& _hud;
    std::deque<std::shared_ptr<Line>> _queue;  // the front is the line on screen
    bool _typing = false;
    double _revealed = 0.0;
    double _whole_for = 0.0;  // seconds since the line became whole
    bool _mark_solid = false;
    std::string _text;
    int _length = 0;

    eng::PanelContainer* _box = nullptr;
    PixelPortrait* _portrait = nullptr;
    eng::Label* _name = nullptr;
    eng::RichTextLabel* _body = nullptr;
    eng::Label* _mark = nullptr;
    std::string _portrait_who = "xiaolong";
    std::string _portrait_mood = "normal";
};
