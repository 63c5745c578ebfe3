/*
 * Speaks lines one at a time in a box at the foot of the overlay, each caller suspended until its
 * line is passed. A coroutine queues its line and sleeps on that line's wait; the front of the
 * queue is on screen and the rest follow in order of arrival. A line leaves by a press or the
 * developer timer, by its coroutine being destroyed, or when all are ended together. Until the box
 * is built, lines still queue but nothing is seen; the tick drives the typing and the mark.
 */
#include "scripts/hud/HudDialogue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/os/OS.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "scripts/ui/LayoutMarks.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudWait.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PixelPortrait.h"
#include "scripts/ui/UIStyle.h"

// Shared by the queue and the coroutine that asked for it, so it outlives its removal from either;
// identity in the queue is the pointer, so two lines with equal text stay distinct.
struct HudDialogue::Line {
    std::shared_ptr<HudWait> wait;
    std::string who, text, mood, speaker;
};

namespace {

const eng::Color BOX_FILL(0.035f, 0.04f, 0.052f, 0.94f);

struct Plate {
    const char* who;
    const char* name;
};
constexpr Plate PLATES[] = {
    {"xiaolong", "小龙"}, {"panzi", "潘子"}, {"zengliang", "曾亮"},     {"rodezaza", "潘博文"},
    {"daoge", "刀姐"},    {"zihan", "子涵"}, {"jiyuan", "纪元"}, {"jiyuan_boss", "成年黑暗纪元"},
};

// Releases and motion do not count, so one click or tap moves the dialogue one step, not two.
bool is_press(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    return (ev.type == T::MouseButton && ev.pressed) || (ev.type == T::TouchPress && ev.pressed);
}

}  // namespace

HudDialogue::HudDialogue(HUD& hud) : _hud(hud) {}
HudDialogue::~HudDialogue() = default;

// The match is exact; an id not in the table gets the question marks, which a line avoids by
// bringing its own speaker.
std::string HudDialogue::plate_for(const std::string& who) {
    for (const Plate& p : PLATES)
        if (who == p.who) return p.name;
    return "？？？";
}

// Runs once: a second call, or one without a slot, changes nothing. The box stays hidden until a
// line reaches the front of the queue.
void HudDialogue::build(eng::Control* slot) {
    if (!slot || _box) return;
    _box = slot->add_child(UIStyle::panel(BOX_FILL, UIStyle::PAPER_DARK, 14));
    _box->set_name("dialogue_panel");
    // It speaks a while over the world, which stands still meanwhile: the
    // world's own words under it wait, the interface's step aside.
    _box->set_meta(LayoutMarks::NOTICE, true);
    _box->set_theme(UIStyle::theme());
    _box->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
    _box->set_grow_horizontal(eng::GrowDirection::Both);
    // Anchored at the bottom centre and growing upward, so a long text raises the top edge and the
    // bottom one keeps its place.
    _box->set_grow_vertical(eng::GrowDirection::Begin);
    // A press of any button on the box itself goes on (the routing takes
    // left presses and touches anywhere before the controls see them).
    _box->gui_input.connect(&_hud, [this](const eng::InputEvent& ev) {
        if (!is_press(ev)) return;
        eng::Control::accept_event();
        advance();
    });

    auto* row = _box->make_child<eng::HBoxContainer>("row");
    row->add_theme_constant_override("separation", 16);
    // Like the portrait, column and text below, the row ignores the mouse, so a press on them
    // lands on the box's own handler.
    row->mouse_filter = eng::MouseFilter::Ignore;

    auto* portrait = row->make_child<PixelPortrait>("xiaolong");
    portrait->set_name("portrait");
    portrait->set_custom_minimum_size({PORTRAIT_SIZE, PORTRAIT_SIZE});
    portrait->set_size_flags_vertical(eng::size_flags::SHRINK_BEGIN);
    portrait->mouse_filter = eng::MouseFilter::Ignore;
    _portrait = portrait;

    auto* column = row->make_child<eng::VBoxContainer>("column");
    column->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    column->add_theme_constant_override("separation", 6);
    column->mouse_filter = eng::MouseFilter::Ignore;

    _name = column->add_child(UIStyle::label("", 24, UIStyle::GOLD));
    _name->set_name("dialogue_name");

    _body = column->make_child<eng::RichTextLabel>("", "dialogue_body");
    _body->set_bbcode_enabled(true);
    _body->set_fit_content(true);
    _body->set_autowrap_mode(eng::AutowrapMode::Word);
    _body->add_theme_color_override("default_color", UIStyle::PAPER);
    _body->add_theme_font_size_override("normal_font_size", 26);
    _body->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _body->mouse_filter = eng::MouseFilter::Ignore;

    _mark = column->add_child(UIStyle::label(MARK, 20, UIStyle::PAPER_DIM));
    _mark->set_name("dialogue_mark");
    _mark->horizontal_alignment = eng::HAlign::Right;
    _mark->modulate.a = 0.0f;

    layout();
    _box->hide();
}

bool HudDialogue::box_visible() const { return _box && _box->is_visible(); }

void HudDialogue::layout() {
    if (!_box) return;
    const glm::vec2 screen = _hud.screen_size();
    // The width follows the screen between 360 and 1000: a screen 800 wide gives 768, one 1280
    // wide gives 1000. For 768 the offsets run from -384 to 384 across and from -198 to -22 down.
    const float w = std::min(1000.0f, std::max(360.0f, screen.x - 32.0f));
    constexpr float H = 176.0f, BOTTOM = 22.0f;
    _box->set_custom_minimum_size({w, H});
    _box->set_offsets(-w * 0.5f, -BOTTOM - H, w * 0.5f, -BOTTOM);
}

// --- say ---------------------------------------------------------------------------

eng::Task<> HudDialogue::say(std::string who, std::string text, std::string mood, std::string speaker) {
    // The level is read at the call, so the line stays tied to the level that was bound when it
    // was asked for, even if another is bound while it waits.
    eng::Node* level = _hud.world.get();
    auto line = std::make_shared<Line>();
    line->wait = std::make_shared<HudWait>(level);
    line->who = std::move(who);
    line->text = std::move(text);
    line->mood = mood.empty() ? "normal" : std::move(mood);
    line->speaker = std::move(speaker);
    return _say(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), std::move(line));
}

eng::Task<> HudDialogue::_say(eng::Node*, eng::Weak<HUD> hud, std::shared_ptr<Line> line) {
    // Destroyed with its level before the player went past it: the line
    // leaves the box, so the next one (or nothing) shows.
    struct Guard {
        eng::Weak<HUD> hud;
        std::shared_ptr<Line> line;
        ~Guard() {
            if (line->wait->answered()) return;
            if (HUD* h = hud.get()) h->dialogue.drop(line);
        }
    } guard{hud, line};
    HUD* h = hud.get();
    // With the overlay gone there is nothing to show or wait for; the guard then finds no overlay
    // either and does nothing.
    if (!h) co_return;
    h->dialogue.enqueue(line);
    while (!line->wait->released()) co_await line->wait->woke;
}

eng::Task<> HudDialogue::say_seq(std::string who, std::vector<std::string> lines, std::string mood,
                                 std::string speaker) {
    eng::Node* level = _hud.world.get();
    // had_level is passed beside the weak pointer because an empty one alone cannot tell "no level
    // was bound" from "the level was freed"; only the second ends the sequence.
    return _seq(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), eng::Weak<eng::Node>(level), level != nullptr,
                std::move(who), std::move(lines), std::move(mood), std::move(speaker));
}

eng::Task<> HudDialogue::_seq(eng::Node*, eng::Weak<HUD> hud, eng::Weak<eng::Node> level, bool had_level,
                              std::string who, std::vector<std::string> lines, std::string mood,
                              std::string speaker) {
    for (const std::string& text : lines) {
        // Looked up afresh for every line, since the overlay may have been freed while the
        // previous one was waiting. The strings are the coroutine's own copies, so they last
        // across those waits.
        HUD* h = hud.get();
        if (!h) co_return;
        // The level left the overlay during the last line: the rest is not said.
        if (had_level && (!level.get() || h->world.get() != level.get())) co_return;
        co_await h->say(who, text, mood, speaker);
    }
}

void HudDialogue::enqueue(const std::shared_ptr<Line>& line) {
    _queue.push_back(line);
    // Only a line that finds the queue empty is shown at once; a later one is shown when those
    // ahead of it leave.
    if (_queue.size() == 1) show_front();
}

// Puts the front line in the box and restarts its typing from nothing. The player is blocked here,
// and whoever empties the queue has to lift that again.
void HudDialogue::show_front() {
    if (_queue.empty()) return;
    const Line& l = *_queue.front();
    _hud.dialogue_active = true;
    if (GameState* gs = GameState::get()) gs->ui_blocking = true;
    _hud.clear_prompt();
    // The speaker is turned to only for a line of the level bound now, not for one asked under
    // another level.
    if (HudWorld* w = _hud.world_hooks(); w && w->offers_turn_speaker() && l.wait->of_level(_hud.world.get()))
        w->turn_speaker(l.who);
    set_portrait(l.who, l.mood);
    _text = l.text;
    if (_name) _name->set_text(l.speaker.empty() ? plate_for(l.who) : l.speaker);
    if (_body) {
        _body->set_text(_text);
        _body->visible_characters = 0;
        // Counted after the text is set, as the tick compares its progress with this number; an
        // empty line counts zero and is whole at the first tick.
        _length = _body->get_total_character_count();
    }
    _revealed = 0.0;
    _whole_for = 0.0;
    _typing = true;
    _mark_solid = false;
    if (_mark) _mark->modulate.a = 0.0f;
    layout();
    if (_box) _box->show();
}

// Touches the box alone: the active and blocking flags are left to the callers, which clear them
// once the queue is empty.
void HudDialogue::hide_box() {
    if (_box) _box->hide();
    _typing = false;
    _text.clear();
}

void HudDialogue::set_portrait(const std::string& who, const std::string& mood) {
    _portrait_who = who;
    _portrait_mood = mood;
    if (_portrait) {
        _portrait->set_who(who);
        _portrait->set_mood(mood);
    }
}

// One press finishes the typing, the next passes the line. With A and B queued and A whole, a
// press removes A, shows B, emits the signal and then resumes A's caller.
void HudDialogue::advance() {
    if (_queue.empty()) return;
    if (_typing) {
        // The first press shows the whole line; the line stays.
        _typing = false;
        if (_body) _body->visible_characters = -1;
        _whole_for = 0.0;
        _mark_solid = true;
        if (_mark) _mark->modulate.a = 1.0f;
        return;
    }
    std::shared_ptr<Line> done = _queue.front();
    _queue.pop_front();
    // The next waiting line takes the box before the caller of this one
    // resumes, so a line it asks for next queues behind those already waiting.
    if (!_queue.empty()) {
        show_front();
    } else {
        hide_box();
        _hud.dialogue_active = false;
        // An open modal panel still needs the player held, so the block falls back to its state
        // instead of simply being cleared.
        if (GameState* gs = GameState::get()) gs->ui_blocking = _hud.modal_open;
    }
    // Emitted and answered last, when the queue, box and flags are already settled, so a listener
    // or the resumed caller that asks for a new line finds them consistent.
    _hud.dialogue_advanced.emit();
    done->wait->answer();
}

// Removes a line without answering it or emitting the signal, as its coroutine is going away. A
// line no longer queued is ignored, and one still waiting behind the front leaves the box as it
// is.
void HudDialogue::drop(const std::shared_ptr<Line>& line) {
    auto it = std::find(_queue.begin(), _queue.end(), line);
    if (it == _queue.end()) return;
    const bool shown = it == _queue.begin();
    _queue.erase(it);
    if (!shown) return;
    if (!_queue.empty()) {
        show_front();
        return;
    }
    hide_box();
    _hud.dialogue_active = false;
    if (GameState* gs = GameState::get()) gs->ui_blocking = _hud.modal_open;
}

void HudDialogue::end_all() {
    std::deque<std::shared_ptr<Line>> ending;
    // The queue is emptied before any caller is answered, so a line queued by one of them starts
    // fresh, and a drop of an ended line finds nothing.
    ending.swap(_queue);
    hide_box();
    _hud.dialogue_active = false;
    // The lines end here as if advanced: they no longer hold the player
    // (a cutscene that took the box over would otherwise leave the player
    // frozen once it is over).
    if (!ending.empty())
        if (GameState* gs = GameState::get()) gs->ui_blocking = _hud.modal_open;
    for (const std::shared_ptr<Line>& l : ending) HudWait::answer_detached(l->wait, _hud);
}

void HudDialogue::tick(double dt) {
    if (_queue.empty()) return;
    if (_typing) {
        // Progress is kept as a fraction, so the typing speed does not depend on the frame rate:
        // at 42 a second, a frame of 0.1 s adds 4.2 characters and shows 4.
        _revealed += TYPE_RATE * dt;
        // A hair of slack: 84 characters at 42 a second are whole after
        // 120 frames of 1/60 s, whatever the sum of those frames rounds to.
        const int shown = int(std::floor(_revealed + 1e-6));
        if (shown >= _length) {
            _typing = false;
            _whole_for = 0.0;
            if (_body) _body->visible_characters = -1;
        } else if (_body) {
            _body->visible_characters = shown;
        }
    } else if (_hud.dev_auto_dialogue) {
        // Counts only while the line stands whole, and starts again from zero for each line, so a
        // long text is never cut short by the timer.
        _whole_for += dt;
        if (_whole_for + 1e-9 >= AUTO_ADVANCE) {
            advance();
            return;
        }
    }
    if (!_mark) return;
    if (_typing) {
        _mark->modulate.a = 0.0f;
    } else if (_mark_solid) {
        _mark_solid = false;  // one frame fully opaque, then the pulse
    } else {
        // One pulse about every 1.76 s.
        const double t = double(eng::OS::ticks_msec());
        _mark->modulate.a = float(0.5 + 0.5 * std::sin(t / 280.0));
    }
}
