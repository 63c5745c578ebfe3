/*
 * Asks the player a question in the HUD's modal slot and hands the answer to a waiting coroutine.
 * choose and prompt pack the question into a shared Pending; _choose and _prompt then open the
 * panel and sleep until its wait is released. Buttons, keys, the slot's cancel callback and the
 * automatic timer all end in choice_made or modal_value, where resolve listens, stores the answer
 * and wakes the coroutine. The slot is shared with other panels, so a token tells whether it still
 * holds this question. Only the first answer to a question counts.
 */
#include "scripts/hud/HudChoice.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/render/Font.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChoiceKeys.h"
#include "scripts/hud/HudChoiceLayout.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWait.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

// One question from asking to answer. The coroutine, its Guard and _pending share ownership; the
// slot's callback and the signal listeners hold it weakly, so they cannot keep a finished question
// alive.
struct HudChoice::Pending {
    std::shared_ptr<HudWait> wait;
    bool is_prompt = false;
    std::string question;
    eng::Array options;
    bool cancelable = false;
    std::string placeholder;
    int max_len = 32;
    bool secret = false;

    // Given by the modal slot on opening. Compare it through modal.holds before acting on the
    // panel, as the slot may have moved on to something else.
    int token = 0;
    // Its level is leaving, or another panel is replacing it: resume at the
    // end of the frame (see HudModal::replacing).
    bool detached = false;
    // The link to modal_value for a prompt or to choice_made for a choice. Whoever ends the
    // question must cut it on the same signal, chosen by is_prompt.
    eng::Connection listen;
    // -1 is the cancelled answer; otherwise the position in options.
    int index = -1;
    std::string text;
};

namespace {

// The panel's own routine that gives the field the keys once it stands.
eng::Task<> focus_next_frame(HUD*, eng::Weak<eng::LineEdit> field) {
    co_await eng::next_frame();
    // The panel may have closed during the frame's wait, hence the weak handle.
    if (eng::LineEdit* f = field.get()) f->grab_focus();
}

void blip() {
    AudioDirector::sfx("blip");
}

constexpr int PROMPT_SIZE = 26, OPTION_SIZE = 24;
// The content margin of the style kit's button frame, above and below its text.
constexpr float BUTTON_MARGIN = 12.0f;
// A press that moves this far before it lets go scrolls the list instead.
constexpr float DRAG_START = 10.0f;

// An option is either plain text or a dictionary whose "text" is shown.
std::string option_text(const eng::Variant& o) { return o.is_dict() ? o.as_dict().get_text("text") : o.as_text(); }

}  // namespace

HudChoice::HudChoice(HUD& hud) : _hud(hud) {}
HudChoice::~HudChoice() = default;

// --- choose ---------------------------------------------------------------------------

eng::Task<int> HudChoice::choose(std::string prompt, eng::Array options, bool cancelable) {
    // The level is read when the question is asked, so a later change of world does not move the
    // question to another owner.
    eng::Node* level = _hud.world.get();
    auto p = std::make_shared<Pending>();
    p->wait = std::make_shared<HudWait>(level);
    p->question = std::move(prompt);
    p->options = std::move(options);
    p->cancelable = cancelable;
    return _choose(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), std::move(p));
}

// Destroyed with its level: the panel leaves the slot and the timer runs again.
struct HudChoice::Guard {
    eng::Weak<HUD> hud;
    std::shared_ptr<Pending> p;
    // Runs when the coroutine's frame goes, whether it finished or was destroyed while waiting.
    // After a normal answer there is nothing left to do. Otherwise the order matters: the listener
    // is cut and the wait marked answered before the slot closes, because closing sends the cancel
    // value and resolve must not handle it for a coroutine that is going away.
    ~Guard() {
        if (p->wait->answered()) return;
        HUD* h = hud.get();
        if (!h) return;
        if (p->is_prompt) h->modal_value.disconnect(p->listen);
        else h->choice_made.disconnect(p->listen);
        p->wait->answer();
        // A newer question may already stand in _pending; only this one's own entry is cleared.
        if (h->choice._pending == p) h->choice._pending.reset();
        if (h->modal.holds(p->token)) h->modal.close();
    }
};

eng::Task<int> HudChoice::_choose(eng::Node*, eng::Weak<HUD> hud, std::shared_ptr<Pending> p) {
    // Declared first so that it lives across every wait below and covers a destroyed coroutine at
    // each of them.
    const Guard guard{hud, p};
    HUD* h = hud.get();
    if (!h) co_return -1;
    // The overlay is reached through h, not through a this pointer. From here on only p is read,
    // so nothing after the wait depends on the HUD still being there.
    h->choice.open_choice(p);
    while (!p->wait->released()) co_await p->wait->woke;
    co_return p->index;
}

eng::Control* HudChoice::panel_column(int token, float width) {
    HudView* view = _hud.view();
    // With no view there is no panel, yet the question stays open in the slot and can still be
    // answered through its signal.
    if (!view || !view->modal_center()) return nullptr;
    auto* holder = view->modal_center()->make_child<eng::CenterContainer>("question_holder");
    holder->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    holder->mouse_filter = eng::MouseFilter::Ignore;
    holder->set_theme(UIStyle::theme());
    _holder = eng::Weak<eng::Control>(holder);
    eng::PanelContainer* panel = holder->add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::PAPER_DARK, 24));
    panel->set_name("question_panel");
    auto* column = panel->make_child<eng::VBoxContainer>("column");
    column->add_theme_constant_override("separation", 12);
    // The panel keeps 48 pixels of the screen's width free: a width of 1200 on a screen 1000 wide
    // becomes 952.
    column->set_custom_minimum_size({std::min(width, _hud.screen_size().x - 48.0f), 0.0f});
    column->mouse_filter = eng::MouseFilter::Ignore;
    // From here the slot knows which control belongs to the token.
    _hud.modal.set_view(token, holder);
    return column;
}

// The slot takes the question: its cancel answer when it is closed or
// replaced, the timer paused, the answer signal heard, and the panel with the
// question written at its top. Returns the panel's column, if a view is up.
eng::Control* HudChoice::open_question(const std::shared_ptr<Pending>& p, float width) {
    std::weak_ptr<Pending> weak = p;
    const bool prompt = p->is_prompt;
    p->token = _hud.modal.open(prompt ? "prompt" : "choice", [this, weak, prompt] {
        // The mark must be set before the emit below, since resolve reads it to decide how the
        // coroutine is woken.
        if (std::shared_ptr<Pending> self = weak.lock(); self && _hud.modal.replacing()) self->detached = true;
        if (prompt) _hud.modal_value.emit(std::string());
        else _hud.choice_made.emit(-1);
    });
    _pending = p;
    if (GameState* gs = GameState::get()) gs->timer_paused = true;
    // Listening starts only after the slot has been taken. Both signals are shared by all
    // questions, so a listener connected earlier would take the -1 or the empty text of the
    // question being replaced as its own answer.
    if (prompt)
        p->listen = _hud.modal_value.connect(&_hud, [this, weak](const std::string& value) {
            if (std::shared_ptr<Pending> self = weak.lock()) resolve(self, -1, value);
        });
    else
        p->listen = _hud.choice_made.connect(&_hud, [this, weak](const int& index) {
            if (std::shared_ptr<Pending> self = weak.lock()) resolve(self, index, std::string());
        });

    // Handles of the previous panel are dropped before the new one is built, so that without a
    // view the getters return nothing instead of old controls.
    _buttons.clear();
    _field.reset();
    _question.reset();
    _scroll.reset();
    _holder.reset();
    _selected = -1;
    _selected_look.reset();
    _columns = 1;
    eng::Control* column = panel_column(p->token, width);
    if (!column) return nullptr;
    eng::Label* q = column->add_child(UIStyle::label(p->question, PROMPT_SIZE, UIStyle::PAPER));
    q->set_name("question");
    q->horizontal_alignment = eng::HAlign::Center;
    q->set_autowrap_mode(eng::AutowrapMode::Word);
    _question = eng::Weak<eng::Label>(q);
    return column;
}

HudChoiceLayout::Fit HudChoice::fit_of(const std::string& prompt, const eng::Array& options, bool cancelable,
                                       glm::vec2 screen) {
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    float widest = 0.0f;
    // The back button takes a place too: five options that can be cancelled make six buttons.
    int count = int(options.size()) + (cancelable ? 1 : 0);
    if (font) {
        for (const eng::Variant& o : options) widest = std::max(widest, font->measure(option_text(o), OPTION_SIZE));
        if (cancelable) widest = std::max(widest, font->measure(BACK_TEXT, OPTION_SIZE));
    }
    // The prompt measured at the narrowest width it may get (the one column's),
    // and a button as tall as its text and frame make it.
    float prompt_h = 2.0f * PROMPT_SIZE * 1.5f, button_h = HudChoiceLayout::BUTTON_H;
    // Without a font the estimates stand: 2 * 26 * 1.5 = 78 pixels for the prompt and BUTTON_H for
    // each button.
    if (font) {
        const float w = std::min(HudChoiceLayout::ONE_COLUMN_W, screen.x - 2.0f * HudChoiceLayout::SCREEN_MARGIN);
        // An empty prompt still counts as one line.
        prompt_h = float(std::max<size_t>(1, font->wrap(prompt, PROMPT_SIZE, w).size())) * font->line_height(PROMPT_SIZE);
        // The frame adds 12 pixels above and 12 below, so a line height of 36 gives a button of
        // 60.
        button_h = font->line_height(OPTION_SIZE) + 2.0f * BUTTON_MARGIN;
    }
    return HudChoiceLayout::fit(count, widest, prompt_h, screen, button_h);
}

void HudChoice::open_choice(const std::shared_ptr<Pending>& p) {
    // Whatever the slot shows is closed first; a question waiting there
    // answers with its cancelled value.
    _hud.modal.close();
    // A list too long for one column stands in several, and only when even
    // those run out of height does it scroll: every option stays reachable
    // at every window size.
    const HudChoiceLayout::Fit fit = fit_of(p->question, p->options, p->cancelable, _hud.screen_size());
    // A null column skips only the panel; the sound and the automatic answer below still follow.
    if (eng::Control* column = open_question(p, fit.width)) {
        column->add_child(UIStyle::vspace(4.0f));
        eng::Control* list = column;
        // A single column that fits puts its buttons straight into the panel's column, with no
        // grid between.
        if (fit.columns > 1 || fit.scrolls) {
            auto grid = std::make_unique<eng::GridContainer>(fit.columns, "choice_grid");
            grid->add_theme_constant_override("h_separation", int(HudChoiceLayout::GAP));
            grid->add_theme_constant_override("v_separation", int(HudChoiceLayout::GAP));
            grid->mouse_filter = eng::MouseFilter::Ignore;
            if (fit.scrolls) {
                auto* scroll = column->make_child<eng::ScrollContainer>("choice_scroll");
                // The height is fixed to what the fit allows for the buttons, so the rest of the
                // grid is reached by scrolling.
                scroll->set_custom_minimum_size({fit.width, fit.buttons_h});
                scroll->wheel_step = HudChoiceLayout::BUTTON_H + HudChoiceLayout::GAP;
                _scroll = eng::Weak<eng::ScrollContainer>(scroll);
                list = scroll->add_child(std::move(grid));
            } else {
                list = column->add_child(std::move(grid));
            }
        }
        _columns = fit.columns;
        // Zero sets no minimum width in the plain column; the grid needs the computed width of its
        // cells.
        const float button_w = fit.columns > 1 || fit.scrolls ? fit.column_w : 0.0f;
        auto add_button = [&](const std::string& text, eng::Color accent, bool disabled, int index) {
            eng::Button* b = list->add_child(UIStyle::button(text, OPTION_SIZE, accent));
            b->set_custom_minimum_size({button_w, HudChoiceLayout::BUTTON_H});
            b->set_disabled(disabled);
            b->pressed.connect(&_hud, [this, index] { close_modal_and_emit_choice(index); });
            // The raw pointer is fine here because the signal belongs to the button itself and
            // goes with it.
            b->gui_input.connect(&_hud, [this, b](const eng::InputEvent& ev) { drag_over(*b, ev); });
            // The order of this list is a rule: options first, in their own order, then the back
            // button. auto_answer turns positions in it into answers.
            _buttons.emplace_back(b);
        };
        for (size_t i = 0; i < p->options.size(); ++i) {
            const eng::Variant& o = p->options[i];
            if (o.is_dict()) {
                const eng::Dict& d = o.as_dict();
                // A disabled option is still added, so the positions after it keep matching the
                // options.
                add_button(d.get_text("text"), d.get_color("color", UIStyle::PAPER_DIM), d.get_bool("disabled"),
                           int(i));
            } else {
                add_button(o.as_text(), UIStyle::PAPER_DIM, false, int(i));
            }
        }
        // Back carries -1, the same answer as closing the panel.
        if (p->cancelable) add_button(BACK_TEXT, UIStyle::PAPER_DIM, false, -1);
        // The arrows, Enter and Space come to the panel before any control.
        if (eng::Control* holder = _holder.get()) holder->make_child<HudChoiceKeys>(*this);
    }
    blip();

    // A set index is used for one question only and cleared at once, so the next question is not
    // answered by it. It goes before dev_auto_any, which stays on.
    if (_hud.dev_auto_choice >= 0) {
        const int pick = _hud.dev_auto_choice;
        _hud.dev_auto_choice = -1;
        auto_answer(p->token, AUTO_CHOICE_DELAY, pick);
    } else if (_hud.dev_auto_any) {
        auto_answer(p->token, AUTO_ANY_DELAY, -2);
    }
}

// index -2: the first enabled button in panel order, options first.
void HudChoice::auto_answer(int token, double delay, int index) {
    eng::SceneTree* t = _hud.tree();
    if (!t) return;
    t->create_timer(delay, true)->timeout.connect(&_hud, [this, token, index] {
        // The timer can outlast its question. The token keeps it from answering whatever the slot
        // shows by then.
        if (!_hud.modal.holds(token)) return;
        if (index != -2) {
            close_modal_and_emit_choice(index);
            return;
        }
        // If every button is disabled the loop ends without an answer and the question stays open.
        const std::vector<eng::Button*> list = buttons();
        const std::shared_ptr<Pending> p = _pending;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->is_disabled()) continue;
            // Back is the last button when the question can be cancelled: with three options it
            // stands at position 3 of 4 and answers -1 instead of 3.
            const bool back = p && p->cancelable && i + 1 == list.size();
            close_modal_and_emit_choice(back ? -1 : int(i));
            return;
        }
    });
}

// Returns true when the key is used up here. Other keys, releases and keys pressed while no choice
// is open are passed on.
bool HudChoice::key_input(const eng::InputEvent& ev) {
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || !choice_open()) return false;
    int dx = 0, dy = 0;
    switch (ev.key) {
        case eng::Key::Up: dy = -1; break;
        case eng::Key::Down: dy = 1; break;
        case eng::Key::Left: dx = -1; break;
        case eng::Key::Right: dx = 1; break;
        case eng::Key::Enter:
        case eng::Key::KpEnter:
        case eng::Key::Space: {
            // A held key repeats; the repeats are swallowed, so one long press cannot choose again
            // and again.
            if (ev.echo) return true;
            const std::vector<eng::Button*> list = buttons();
            // Enter with nothing picked, or on a disabled button, is used up without an answer.
            if (_selected < 0 || _selected >= int(list.size()) || list[size_t(_selected)]->is_disabled()) return true;
            // Takes the same road as a click. It closes the panel, so the buttons in the list must
            // not be touched afterwards.
            list[size_t(_selected)]->pressed.emit();
            return true;
        }
        default: return false;
    }
    // Repeated arrow events do count, so holding an arrow keeps moving. Before the first arrow
    // _selected is -1, and select ignores a result outside the list.
    select(HudChoiceLayout::step(_selected, dx, dy, _columns, enabled_flags()));
    return true;
}

std::vector<bool> HudChoice::enabled_flags() const {
    std::vector<bool> out;
    for (eng::Button* b : buttons()) out.push_back(!b->is_disabled());
    return out;
}

void HudChoice::select(int index) {
    const std::vector<eng::Button*> list = buttons();
    if (index < 0 || index >= int(list.size())) return;
    // The one picked is framed in gold, as a hovered button looks, without
    // taking the keyboard from anything.
    if (_selected >= 0 && _selected < int(list.size()) && _selected_look) {
        // Gives the button picked before its own frame back.
        list[size_t(_selected)]->add_theme_stylebox_override("normal", _selected_look);
    }
    _selected = index;
    eng::Button* b = list[size_t(index)];
    // Read only after the old look was restored: picking the same button twice would otherwise
    // save the gold frame as its normal one.
    _selected_look = b->get_theme_stylebox("normal");
    b->add_theme_stylebox_override("normal", UIStyle::box(eng::Color(0.1f, 0.1f, 0.11f, 0.97f), UIStyle::GOLD, 3, 12));
    if (eng::ScrollContainer* scroll = _scroll.get()) scroll->ensure_control_visible(b);
}

int HudChoice::selected() const { return choice_open() ? _selected : -1; }

eng::ScrollContainer* HudChoice::scroll() const { return choice_open() ? _scroll.get() : nullptr; }

// A press on a button of a scrolling list that moves before it lets go
// drags the list: the button lets go of the press, so the release does not
// choose it.
void HudChoice::drag_over(eng::Button& b, const eng::InputEvent& ev) {
    eng::ScrollContainer* scroll = _scroll.get();
    // Only a scrolling list has a scroll handle; elsewhere the button handles its events alone.
    if (!scroll) return;
    using T = eng::InputEvent::Type;
    const bool mouse_press = ev.type == T::MouseButton && ev.button == eng::MouseButton::Left;
    if ((mouse_press || ev.type == T::TouchPress) && ev.pressed) {
        // The pointer that owns the press: -1 is the mouse, a touch goes by its index, and -2
        // means none. Motion from any other pointer is ignored below.
        _drag_pointer = mouse_press ? -1 : ev.index;
        _drag_moved = 0.0f;
        _dragging = false;
        return;
    }
    if ((mouse_press || ev.type == T::TouchPress) && !ev.pressed) {
        // Only the release that ends a drag is taken; after a plain tap it goes on to the button.
        if (_dragging) eng::Control::accept_event();
        _drag_pointer = -2;
        _dragging = false;
        return;
    }
    const bool moved = (ev.type == T::MouseMotion && _drag_pointer == -1) ||
                       (ev.type == T::TouchDrag && _drag_pointer == ev.index);
    if (!moved) return;
    // Distance adds up in both directions: 6 pixels down and 5 up make 11, which passes DRAG_START
    // though the finger is almost back where it began.
    _drag_moved += std::fabs(ev.relative.y);
    if (!_dragging && _drag_moved >= DRAG_START) {
        _dragging = true;
        // Let go of the press without choosing (a disabled button drops its hold).
        const bool was = b.is_disabled();
        // The former state is put back at once, so the button can be pressed again after the drag.
        b.set_disabled(true);
        b.set_disabled(was);
    }
    if (_dragging) {
        // The list follows the pointer: a relative.y of -8 adds 8 to the scroll position.
        scroll->set_scroll_vertical(scroll->scroll_vertical() - ev.relative.y);
        eng::Control::accept_event();
    }
}

void HudChoice::close_modal_and_emit_choice(int index) {
    // The question's own panel is closed with close_own, as its answer follows below; plain close
    // is the road that gives the cancel answer. Without a matching choice, whatever the slot holds
    // is closed.
    if (_pending && !_pending->is_prompt && _hud.modal.holds(_pending->token)) _hud.modal.close_own(_pending->token);
    else _hud.modal.close();
    // resolve runs from this signal and is what clears _pending, so until here _pending is still
    // set although the slot is already free.
    _hud.choice_made.emit(index);
}

// --- prompt -------------------------------------------------------------------------------

eng::Task<std::string> HudChoice::prompt(std::string text, std::string placeholder, int max_len, bool secret) {
    eng::Node* level = _hud.world.get();
    auto p = std::make_shared<Pending>();
    p->wait = std::make_shared<HudWait>(level);
    p->is_prompt = true;
    p->question = std::move(text);
    p->placeholder = std::move(placeholder);
    p->max_len = max_len;
    p->secret = secret;
    return _prompt(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), std::move(p));
}

eng::Task<std::string> HudChoice::_prompt(eng::Node*, eng::Weak<HUD> hud, std::shared_ptr<Pending> p) {
    const Guard guard{hud, p};
    HUD* h = hud.get();
    if (!h) co_return std::string();
    // Closed before the automatic branch too, so a question standing in the slot is cancelled even
    // when this prompt never shows.
    h->modal.close();
    // Automatic runs get an empty text at once, with no panel. A waiting dev_auto_choice is used
    // up by the prompt and does not reach the next choice.
    if (h->dev_auto_any || h->dev_auto_choice >= 0) {
        h->dev_auto_choice = -1;
        // Tells Guard that nothing is left to undo: no listener was connected and no slot was
        // taken.
        p->wait->answer();
        co_return std::string();
    }
    h->choice.open_prompt(p);
    while (!p->wait->released()) co_await p->wait->woke;
    co_return p->text;
}

void HudChoice::open_prompt(const std::shared_ptr<Pending>& p) {
    if (eng::Control* column = open_question(p, HudChoiceLayout::ONE_COLUMN_W)) {
        auto* field = column->make_child<eng::LineEdit>("prompt_field");
        field->placeholder_text = p->placeholder;
        // A negative limit is raised to 0.
        field->set_max_length(std::max(0, p->max_len));
        field->secret = p->secret;
        field->focus_mode = eng::FocusMode::All;
        field->set_custom_minimum_size({0.0f, 52.0f});
        field->add_theme_font_override("font", UIStyle::font());
        field->add_theme_font_size_override("font_size", 24);
        field->add_theme_color_override("font_color", UIStyle::PAPER);
        field->add_theme_color_override("font_placeholder_color", UIStyle::PAPER_DARK);
        field->add_theme_color_override("caret_color", UIStyle::GOLD);
        field->add_theme_stylebox_override("normal", UIStyle::box(UIStyle::INK_SOFT, UIStyle::PAPER_DARK, 2, 10));
        field->add_theme_stylebox_override("focus", UIStyle::box(eng::Color(0, 0, 0, 0), UIStyle::GOLD, 2, 10));
        // Exactly as typed: a password may begin or end with a blank.
        field->text_submitted.connect(&_hud, [this](const std::string& text) { finish_prompt(text); });
        _field = eng::Weak<eng::LineEdit>(field);

        auto* row = column->make_child<eng::HBoxContainer>("prompt_buttons");
        row->add_theme_constant_override("separation", 16);
        row->set_alignment(eng::BoxAlignment::Center);
        row->mouse_filter = eng::MouseFilter::Ignore;
        eng::Button* cancel = row->add_child(UIStyle::button(CANCEL_TEXT, 24, UIStyle::PAPER_DIM));
        cancel->set_custom_minimum_size({160.0f, 52.0f});
        // Cancel answers with an empty text, so the caller cannot tell it from an empty field that
        // was confirmed.
        cancel->pressed.connect(&_hud, [this] { finish_prompt(std::string()); });
        eng::Button* ok = row->add_child(UIStyle::button(CONFIRM_TEXT, 24, UIStyle::GOLD));
        ok->set_custom_minimum_size({160.0f, 52.0f});
        ok->pressed.connect(&_hud, [this] {
            // Read when pressed, so it takes the field's text as it stands then.
            eng::LineEdit* f = _field.get();
            finish_prompt(f ? f->text() : std::string());
        });
        _buttons.emplace_back(cancel);
        _buttons.emplace_back(ok);
        focus_next_frame(&_hud, _field);
    }
    blip();
}

void HudChoice::finish_prompt(const std::string& value) {
    // Enter and the buttons all come here. Once the slot no longer holds this prompt, a second
    // press does nothing.
    if (!_pending || !_pending->is_prompt || !_hud.modal.holds(_pending->token)) return;
    _hud.modal.close_own(_pending->token);
    _hud.modal_value.emit(value);
}

// --- answers -----------------------------------------------------------------------------------

void HudChoice::resolve(const std::shared_ptr<Pending>& p, int index, const std::string& text) {
    // The first answer wins; a later signal finds the wait answered and changes nothing.
    if (p->wait->answered()) return;
    if (p->is_prompt) _hud.modal_value.disconnect(p->listen);
    else _hud.choice_made.disconnect(p->listen);
    // The answer is stored before the wait is answered, because the coroutine reads it as soon as
    // it resumes.
    p->index = index;
    p->text = text;
    // Cleared before waking as well, so a coroutine that asks its next question straight away does
    // not have its new entry wiped.
    if (_pending == p) _pending.reset();
    // A detached question must not resume inside the close that ended it, while its level or the
    // slot is still changing.
    if (p->detached) HudWait::answer_detached(p->wait, _hud);
    else p->wait->answer();
}

void HudChoice::level_leaving() {
    // Only marks the question and answers nothing; whichever answer comes next takes the delayed
    // road in resolve.
    if (_pending) _pending->detached = true;
}

// Empty once the question is answered, even if the controls still exist. Destroyed buttons are
// left out.
std::vector<eng::Button*> HudChoice::buttons() const {
    std::vector<eng::Button*> out;
    if (!_pending) return out;
    for (const eng::Weak<eng::Button>& b : _buttons)
        if (eng::Button* p = b.get()) out.push_back(p);
    return out;
}

eng::LineEdit* HudChoice::field() const { return _pending ? _field.get() : nullptr; }
eng::Label* HudChoice::question() const { return _pending ? _question.get() : nullptr; }
// _pending alone is not enough: between the slot's closing and resolve it is still set, though the
// panel is no longer held.
bool HudChoice::choice_open() const { return _pending && !_pending->is_prompt && _hud.modal.holds(_pending->token); }
bool HudChoice::prompt_open() const { return _pending && _pending->is_prompt && _hud.modal.holds(_pending->token); }
