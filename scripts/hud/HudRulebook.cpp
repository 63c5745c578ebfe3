/*
 * Runs the two rule-card panels as coroutines that take the HUD's modal slot, fill it with widgets
 * and sleep until the slot lets go of them. open_panel returns an Open record: its token tells
 * whether this panel still holds the slot, and its wait is answered by the slot's closing
 * callback. build_frame and build_buttons then make the view, whose handlers reach the card
 * through weak references that both panels share. After a suspension the coroutines fetch the HUD
 * again, since it may be gone, and on the way out they let the game timer run unless another modal
 * is open.
 */
#include "scripts/hud/HudRulebook.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/os/InputMap.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWait.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"

// State of one opening of a panel, shared by the waiting coroutine and the slot's closing
// callback. It outlives the widgets, so the coroutine can still read the wait after the view is
// gone.
struct HudRulebook::Open {
    std::shared_ptr<HudWait> wait;
    int token = 0;
    bool detached = false;  // its level is leaving: resume at the end of the frame
};

namespace {

const eng::Color PANEL_FILL(0.045f, 0.05f, 0.065f, 0.97f);

// Without a game state this counts as 3D, so cards cannot be turned then.
bool in_2d() {
    const GameState* gs = GameState::get();
    return gs && gs->is_2d;
}

std::string caption_of(const RuleCard& c) {
    return eng::format("%s · %s", c.tag.empty() ? std::string("规则") : c.tag,
                       c.title.empty() ? std::string("无题") : c.title);
}

// Ends the wait on the panel and takes the panel out, for a routine that
// is destroyed with its level while the panel is still up.
struct PanelGuard {
    // Weak, because the guard may run while the HUD itself is being torn down.
    eng::Weak<HUD> hud;
    std::shared_ptr<HudWait> wait;
    // Points into the Open record. The coroutine keeps that record in a parameter, which outlives
    // its locals, so the pointer is still good when the guard is destroyed.
    int* token;
    ~PanelGuard() {
        // On a normal end the wait has been answered by the closing callback, and the guard does
        // nothing.
        if (!wait || wait->answered()) return;
        wait->answer();
        HUD* h = hud.get();
        // Closes only if the token still holds the slot; a panel that has taken it over in the
        // meantime stays up.
        if (h && h->modal.holds(*token)) h->modal.close();
    }
};

}  // namespace

HudRulebook::HudRulebook(HUD& hud) : _hud(hud) {}
HudRulebook::~HudRulebook() = default;

// A task with nothing to do, so that callers can await a refused or empty request just like a
// shown one.
eng::Task<> HudRulebook::done_now() { co_return; }

RuleCardView* HudRulebook::active_card() const { return _active_card.get(); }

// Both parts are needed: _open alone says that a panel was opened, the token that the slot is
// still its own.
bool HudRulebook::panel_open() const { return _open && _hud.modal.holds(_open->token); }

// Buttons destroyed with their view are skipped, so the result can be shorter than _list.
std::vector<eng::Button*> HudRulebook::list_buttons() const {
    std::vector<eng::Button*> out;
    for (const eng::Weak<eng::Button>& b : _list)
        if (eng::Button* p = b.get()) out.push_back(p);
    return out;
}

// Takes the modal slot for a new panel, pauses the timer and forgets the widgets of the panel
// before. The caller has to keep the returned record for as long as it waits.
std::shared_ptr<HudRulebook::Open> HudRulebook::open_panel(const char* kind) {
    auto o = std::make_shared<Open>();
    o->wait = std::make_shared<HudWait>(_hud.world.get());
    // The callback holds the record weakly, so the slot does not keep it alive after the coroutine
    // and _open have dropped it.
    std::weak_ptr<Open> weak = o;
    // Closed, replaced by another panel or taken out on unbinding: the
    // waiting call goes on. Replaced, it goes on at the end of the frame:
    // were it to go on inside the opening of the panel replacing it and ask
    // for its next panel there, that panel would be overwritten by the one
    // being opened, its wait never ending and its view left behind.
    o->token = _hud.modal.open(kind, [this, weak] {
        std::shared_ptr<Open> self = weak.lock();
        if (!self) return;
        if (_open == self) _open.reset();
        if (self->detached || _hud.modal.replacing()) HudWait::answer_detached(self->wait, _hud);
        else self->wait->answer();
    });
    // Set after modal.open, because opening over another panel runs that panel's callback, which
    // clears _open while it still names the old record. The timer is paused here for the same
    // reason of order.
    _open = o;
    if (GameState* gs = GameState::get()) gs->timer_paused = true;
    _flip.reset();
    _mirror.reset();
    _close.reset();
    _list.clear();
    _empty.reset();
    _book_line.reset();
    return o;
}

// Builds the centred, themed panel and hands its holder to the slot under the token. Returns null
// when the HUD has no view to build in; the callers then skip the contents but still wait for the
// slot to close.
eng::Control* HudRulebook::build_frame(int token, const char* name) {
    HudView* view = _hud.view();
    if (!view || !view->modal_center()) return nullptr;
    auto* holder = view->modal_center()->make_child<eng::CenterContainer>("card_holder");
    holder->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    holder->mouse_filter = eng::MouseFilter::Ignore;
    holder->set_theme(UIStyle::theme());
    eng::PanelContainer* panel = holder->add_child(UIStyle::panel(PANEL_FILL, UIStyle::PAPER_DARK, 20));
    panel->set_name(name);
    _hud.modal.set_view(token, holder);
    return panel;
}

// Makes the flip, mirror and close row for either panel. Handlers look the card up at each press
// instead of keeping a pointer, as the book shows different cards in one view.
void HudRulebook::build_buttons(eng::Control* parent, bool book) {
    auto* row = parent->make_child<eng::HBoxContainer>("card_buttons");
    row->add_theme_constant_override("separation", 14);
    row->set_alignment(eng::BoxAlignment::Center);
    row->mouse_filter = eng::MouseFilter::Ignore;
    eng::Button* flip = row->add_child(UIStyle::button(FLIP_TEXT, 22, UIStyle::PAPER_DIM));
    eng::Button* mirror = row->add_child(UIStyle::button(MIRROR_TEXT, 22, UIStyle::CYAN));
    eng::Button* close = row->add_child(UIStyle::button(CLOSE_TEXT, 22, UIStyle::PAPER_DIM));
    for (eng::Button* b : {flip, mirror, close}) b->set_custom_minimum_size({0.0f, 50.0f});
    flip->set_name("flip");
    mirror->set_name("mirror");
    close->set_name("close");
    // Hidden until a turn ends on the back, when after_turn shows it.
    mirror->hide();
    _flip = eng::Weak<eng::Button>(flip);
    _mirror = eng::Weak<eng::Button>(mirror);
    _close = eng::Weak<eng::Button>(close);
    reset_flip(book);

    flip->pressed.connect(&_hud, [this, book] {
        // The single card's button sounds on its own as well; a press during
        // a turn is heard and turns nothing.
        if (!book) AudioDirector::sfx("flip");
        if (RuleCardView* card = active_card()) card->flip();
    });
    mirror->pressed.connect(&_hud, [this, book] {
        RuleCardView* card = active_card();
        // Checked before the time is spent, so a press with no mirrored back showing costs
        // nothing.
        if (!card || !card->shows_mirrored_back()) return;
        card->unmirror();
        if (GameState* gs = GameState::get()) gs->consume_time(MIRROR_COST);
        if (eng::Button* m = _mirror.get()) m->hide();
        // The rest, the flip caption and the sound, is for the single card only.
        if (book) return;
        if (eng::Button* f = _flip.get()) f->set_text(FLIP_TEXT);
        AudioDirector::sfx("pickup", -2.0);
    });
    close->pressed.connect(&_hud, [this] { _hud.modal.close(); });
}

// Puts the flip button in its starting state for the current view: in 2D it is enabled with the
// plain caption, in 3D it is disabled and its caption says why, in a shorter form for the book.
void HudRulebook::reset_flip(bool book) {
    eng::Button* flip = _flip.get();
    if (!flip) return;
    const bool flat = in_2d();
    flip->set_text(flat ? FLIP_TEXT : (book ? FLIP_3D_BOOK_TEXT : FLIP_3D_CARD_TEXT));
    flip->set_disabled(!flat);
}

// Runs when a turn has finished, so the buttons follow the side that is now up: on the back the
// mirror is offered and the flip button offers the front.
void HudRulebook::after_turn(bool) {
    RuleCardView* card = active_card();
    if (!card) return;
    if (eng::Button* m = _mirror.get()) m->set_visible(card->is_back);
    if (eng::Button* f = _flip.get()) f->set_text(card->is_back ? FLIP_BACK_TEXT : FLIP_TEXT);
}

// --- the single card -------------------------------------------------------------------

eng::Task<> HudRulebook::show_rule(const RuleCard& card, bool auto_back) {
    if (card.empty()) return done_now();
    return show_rule(RuleCardView::record_of(card), auto_back);
}

eng::Task<> HudRulebook::show_rule_id(const std::string& id, bool auto_back) {
    const GameState* gs = GameState::get();
    if (!gs) return done_now();
    // An id without a record ends in the empty-record check of the overload below.
    return show_rule(gs->get_rule(id), auto_back);
}

eng::Task<> HudRulebook::show_rule(eng::Dict record, bool auto_back) {
    if (record.empty()) return done_now();
    eng::Node* level = _hud.world.get();
    return _show(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), nullptr, std::move(record), auto_back);
}

// Static and given a weak HUD, so that nothing in the frame relies on the HUD still being there
// after an await. The record parameter o starts as null and is filled in the body, which makes it
// live as long as the frame.
eng::Task<> HudRulebook::_show(eng::Node*, eng::Weak<HUD> hud, std::shared_ptr<Open> o, eng::Dict record,
                               bool auto_back) {
    HUD* h = hud.get();
    if (!h) co_return;
    HudRulebook& self = h->rulebook;
    o = self.open_panel("rule_card");
    PanelGuard guard{hud, o->wait, &o->token};

    if (eng::Control* panel = self.build_frame(o->token, "rule_card_panel")) {
        auto* column = panel->make_child<eng::VBoxContainer>("column");
        column->add_theme_constant_override("separation", 16);
        column->mouse_filter = eng::MouseFilter::Ignore;
        RuleCardView* card = column->make_child<RuleCardView>();
        // At most 500 wide, with 80 kept free on narrow screens: a screen 480 wide gives min(500,
        // 400) = 400.
        card->set_custom_minimum_size({std::min(500.0f, h->screen_size().x - 80.0f), 440.0f});
        card->setup(record, true);
        self._active_card = eng::Weak<RuleCardView>(card);
        self.build_buttons(column, false);
        card->flip_finished.connect(&self._hud, [&self] { self.after_turn(false); });
    }

    // Opens on its mirrored back: the turn starts once the panel stands.
    if (auto_back && in_2d()) {
        co_await eng::next_frame();
        // During that frame the HUD may have gone or the panel may have been closed or replaced,
        // so both are checked before the card is turned.
        h = hud.get();
        if (h && h->modal.holds(o->token))
            if (RuleCardView* card = h->rulebook.active_card()) card->flip();
    }
    h = hud.get();
    // With the developer switch on, the panel closes itself after AUTO_CLOSE instead of waiting
    // for a press, unless it has lost the slot by then.
    if (h && h->dev_auto_any) {
        co_await eng::wait_always(AUTO_CLOSE);
        h = hud.get();
        if (h && h->modal.holds(o->token)) h->modal.close();
    } else {
        while (!o->wait->released()) co_await o->wait->woke;
    }
    // The slot's close lets the timer run; a panel that replaced this one
    // keeps its own pause.
    h = hud.get();
    GameState* gs = GameState::get();
    // If the HUD is gone no panel can be holding the timer, so it is released in that case too.
    if (gs && !(h && h->modal_open)) gs->timer_paused = false;
}

// --- the rule book ------------------------------------------------------------------------

eng::Task<> HudRulebook::open_rulebook() {
    if (_hud.modal_open || _hud.dialogue_active) return done_now();
    // The level may refuse the book through its hooks; with no hooks there is nobody to ask and it
    // opens.
    if (HudWorld* w = _hud.world_hooks(); w && w->refuse_rulebook()) return done_now();
    eng::Node* level = _hud.world.get();
    return _book(HudWait::owner_for(level, &_hud), eng::Weak<HUD>(&_hud), nullptr);
}

eng::Task<> HudRulebook::_book(eng::Node*, eng::Weak<HUD> hud, std::shared_ptr<Open> o) {
    HUD* h = hud.get();
    if (!h) co_return;
    HudRulebook& self = h->rulebook;
    o = self.open_panel("rulebook");
    PanelGuard guard{hud, o->wait, &o->token};

    // Copies of the cards, in the order of the game state's list, so the book keeps showing what
    // it opened with even if that list changes while it is up.
    std::vector<RuleCard> visible;
    if (const GameState* gs = GameState::get())
        for (const RuleCard& c : gs->rules)
            if (gs->rule_visible(c)) visible.push_back(c);

    if (eng::Control* panel = self.build_frame(o->token, "rulebook_panel")) {
        auto* columns = panel->make_child<eng::HBoxContainer>("columns");
        columns->add_theme_constant_override("separation", 24);
        columns->mouse_filter = eng::MouseFilter::Ignore;

        auto* left = columns->make_child<eng::VBoxContainer>("left");
        left->add_theme_constant_override("separation", 10);
        left->set_custom_minimum_size({340.0f, 0.0f});
        left->mouse_filter = eng::MouseFilter::Ignore;
        left->add_child(UIStyle::label("规则卡册", 30, UIStyle::PAPER));
        const ChapterInfo* at = StoryDirector::chapter_info(StoryDirector::chapter);
        eng::Label* line = left->add_child(
            UIStyle::label(eng::format("倒着的字，才是真的。（%s · %s）", at ? at->num : std::string(),
                                       at ? at->title : std::string()),
                           18, UIStyle::PAPER_DARK));
        line->set_autowrap_mode(eng::AutowrapMode::Word);
        self._book_line = eng::Weak<eng::Label>(line);
        left->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));
        auto* scroll = left->make_child<eng::ScrollContainer>("list_scroll");
        scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
        scroll->set_custom_minimum_size({0.0f, 360.0f});
        auto* list = scroll->make_child<eng::VBoxContainer>("list");
        list->add_theme_constant_override("separation", 8);
        list->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        list->mouse_filter = eng::MouseFilter::Ignore;

        auto* right = columns->make_child<eng::VBoxContainer>("right");
        right->add_theme_constant_override("separation", 16);
        right->mouse_filter = eng::MouseFilter::Ignore;
        RuleCardView* card = right->make_child<RuleCardView>();
        card->set_custom_minimum_size({440.0f, 440.0f});
        self._active_card = eng::Weak<RuleCardView>(card);
        self.build_buttons(right, true);
        card->flip_finished.connect(&self._hud, [&self] { self.after_turn(true); });

        // One card view serves the whole list, so choosing a card must also undo what the last one
        // left on the buttons: the mirror is hidden and the flip button returns to its starting
        // caption.
        auto show_card = [&self](const RuleCard& c) {
            RuleCardView* v = self.active_card();
            if (!v) return;
            v->setup(RuleCardView::record_of(c), true);
            if (eng::Button* m = self._mirror.get()) m->hide();
            self.reset_flip(true);
        };
        if (visible.empty()) {
            eng::Label* empty = list->add_child(UIStyle::label(EMPTY_TEXT, 20, UIStyle::PAPER_DARK));
            empty->set_autowrap_mode(eng::AutowrapMode::Word);
            empty->set_custom_minimum_size({320.0f, 0.0f});
            self._empty = eng::Weak<eng::Label>(empty);
        } else {
            for (const RuleCard& c : visible) {
                eng::Button* b = list->add_child(UIStyle::button(caption_of(c), 20, UIStyle::PAPER_DIM));
                b->alignment = eng::HAlign::Left;
                b->set_clip_text(true);
                b->set_custom_minimum_size({320.0f, 46.0f});
                // The card is captured by value because the vector belongs to the coroutine, not
                // to the button.
                b->pressed.connect(&self._hud, [show_card, c] { show_card(c); });
                self._list.emplace_back(b);
            }
            // The book opens on the first card. This has to follow build_buttons, since show_card
            // works on the mirror and flip buttons made there.
            show_card(visible.front());
        }
    }

    while (!o->wait->released()) co_await o->wait->woke;
    // As for the single card: a modal that is open now keeps the timer paused.
    h = hud.get();
    GameState* gs = GameState::get();
    if (gs && !(h && h->modal_open)) gs->timer_paused = false;
}

// --- developer hooks and the flip key ---------------------------------------------------------

void HudRulebook::debug_flip_active_card() {
    if (!panel_open()) return;
    if (RuleCardView* card = active_card()) card->flip();
}

void HudRulebook::debug_unmirror_active_card() {
    if (!panel_open()) return;
    RuleCardView* card = active_card();
    // Same condition and same cost as the mirror button, but without its sound or its changes to
    // the buttons.
    if (!card || !card->shows_mirrored_back()) return;
    card->unmirror();
    if (GameState* gs = GameState::get()) gs->consume_time(MIRROR_COST);
}

bool HudRulebook::flip_key(const eng::InputEvent& ev) {
    // Key repeats are left out, so holding the key turns the card once.
    if (ev.type != eng::InputEvent::Type::Key || !ev.pressed || ev.echo) return false;
    if (!panel_open() || !eng::InputMap::get().is_action_pressed(ev, "flip")) return false;
    eng::Button* flip = _flip.get();
    // Goes through the button's own signal, so the key does just what a press does. In 3D the
    // button is disabled and nothing turns, yet the key still counts as taken while a panel is
    // open.
    if (flip && flip->is_visible() && !flip->is_disabled()) flip->pressed.emit();
    return true;
}

void HudRulebook::level_leaving() {
    // Only marks the record; the closing callback reads the mark and picks the deferred answer
    // over the immediate one.
    if (_open) _open->detached = true;
}
