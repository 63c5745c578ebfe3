/*
 * Builds a paper card once in the constructor and then fills its labels from a dictionary. setup
 * stores the record and resets the state, and render derives the body text, status, hint and
 * mirroring from is_back and is_unmirrored, so a change of either flag has to be followed by
 * render. flip runs a tween that changes the side at its narrowest point, and unmirror changes the
 * reading of the back without a turn. The labels and the frame are owned by the node tree; the
 * pointers kept here just refer to them.
 */
#include "scripts/hud/widgets/RuleCardView.h"

#include "engine/core/Format.h"
#include "engine/core/Tween.h"
#include "engine/os/OS.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

const Color CARD_EDGE(0.42f, 0.3f, 0.2f, 1.0f);
const Color CHIP_FILL(0.3f, 0.06f, 0.07f, 1.0f);
const Color CARD_INK(0.1f, 0.09f, 0.08f, 1.0f);

// A missing key and an empty value are treated alike, so a card with a blank title shows the
// fallback.
std::string text_or(const eng::Dict& d, const char* key, const char* fallback) {
    const std::string v = d.get_text(key);
    return v.empty() ? std::string(fallback) : v;
}

// Paper-card text carries no drop shadow.
eng::Label* plain(eng::Label* l) {
    l->add_theme_color_override("font_shadow_color", Color(0, 0, 0, 0));
    return l;
}

}  // namespace

RuleCardView::RuleCardView() : eng::PanelContainer("RuleCardView") {
    add_theme_stylebox_override("panel", UIStyle::box(CARD_PAPER, CARD_EDGE, 3, 18));
    auto* column = make_child<eng::VBoxContainer>("column");
    column->add_theme_constant_override("separation", 10);
    column->mouse_filter = eng::MouseFilter::Ignore;

    // 1. head row: the tag chip, and the mark at the other end.
    auto* head = column->make_child<eng::HBoxContainer>("head");
    head->mouse_filter = eng::MouseFilter::Ignore;
    eng::PanelContainer* chip = head->add_child(UIStyle::panel(CHIP_FILL, UIStyle::BLOOD, 6));
    chip->set_name("tag_chip");
    chip->mouse_filter = eng::MouseFilter::Ignore;
    _tag = plain(chip->add_child(UIStyle::label("规则", 18, UIStyle::PAPER)));
    auto* gap = head->make_child<eng::Control>("gap");
    gap->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    gap->mouse_filter = eng::MouseFilter::Ignore;
    eng::Label* mark = plain(head->add_child(UIStyle::label(MARK_TEXT, 16, UIStyle::PAPER_DARK)));
    mark->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);

    // 2. the title.
    _title = plain(column->add_child(UIStyle::label("", 28, CARD_INK)));
    _title->set_autowrap_mode(eng::AutowrapMode::Word);
    // 3.
    column->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));

    // 4. the body area with its turning frame.
    auto* area = column->make_child<eng::Control>("body_area");
    area->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    area->set_custom_minimum_size({0.0f, 160.0f});
    area->mouse_filter = eng::MouseFilter::Ignore;
    // Two nested controls carry two separate horizontal scales: the frame's is animated by the
    // turn, the body's is 1 or -1 for mirroring. On a single control the tween would overwrite the
    // mirroring.
    _frame = area->make_child<eng::Control>("turning_frame");
    _frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _frame->mouse_filter = eng::MouseFilter::Ignore;
    _body = plain(_frame->add_child(UIStyle::label("", 24, CARD_INK)));
    _body->set_name("body");
    _body->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _body->horizontal_alignment = eng::HAlign::Center;
    _body->vertical_alignment = eng::VAlign::Center;
    _body->set_autowrap_mode(eng::AutowrapMode::Word);

    // 5.
    column->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));
    // 6. the status and, at the other end, the stamp.
    auto* bottom = column->make_child<eng::HBoxContainer>("bottom");
    bottom->mouse_filter = eng::MouseFilter::Ignore;
    _status = plain(bottom->add_child(UIStyle::label("正面 · 明文", 18, UIStyle::PAPER_DARK)));
    _status->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _stamp = plain(bottom->add_child(UIStyle::label("拓·01", 18, UIStyle::PAPER_DARK)));
    // 7. the hint.
    _hint = plain(column->add_child(UIStyle::label("", 18, UIStyle::CYAN_DIM)));
    _hint->set_autowrap_mode(eng::AutowrapMode::Word);
}

// Writes the keys that setup and render read back, so a renamed key must be changed in both
// places. The id travels along for the holder of the record.
eng::Dict RuleCardView::record_of(const RuleCard& card) {
    eng::Dict d;
    d.set("id", card.id);
    d.set("tag", card.tag);
    d.set("title", card.title);
    d.set("front", card.front);
    d.set("back", card.back);
    d.set("hint", card.hint);
    return d;
}

// Negative times count as 0. For example 5000 ms gives 5000 / 997 = 5 and the text 拓·05, and at
// 98703 ms the quotient 99 wraps to 00.
std::string RuleCardView::stamp_text(int64_t ms) {
    const int64_t n = (ms < 0 ? 0 : ms / 997) % 99;
    return eng::format("拓·%02d", int(n));
}

void RuleCardView::setup(const eng::Dict& r, bool can_flip) {
    // A turn still running belongs to the card shown before: it must not
    // turn the new one over at its midpoint, nor report its end.
    if (_turn) _turn->kill();
    _turn.reset();
    // The killed turn no longer reaches the callback that clears this flag, and flip would refuse
    // every later turn if it stayed set.
    _animating = false;
    rule = r;
    allow_flip = can_flip;
    is_back = false;
    is_unmirrored = false;
    _tag->set_text(text_or(r, "tag", "规则"));
    _title->set_text(text_or(r, "title", "无题"));
    _stamp->set_text(stamp_text(eng::OS::ticks_msec()));
    render();
    // A turn killed midway leaves the frame narrow, so its full width is put back by hand.
    _frame->scale.x = 1.0f;
}

// Picks one of three looks: the front, the back in mirror writing, or the back once read. An empty
// record returns early and leaves the labels as they were. The status colour is set in each case
// because the read back uses another one.
void RuleCardView::render() {
    if (rule.empty()) return;
    if (!is_back) {
        _body->set_text(text_or(rule, "front", "……"));
        _status->set_text("正面 · 明文");
        _status->add_theme_color_override("font_color", UIStyle::PAPER_DARK);
        _hint->set_text(rule.get_text("hint"));
        _body->scale.x = 1.0f;
    } else if (!is_unmirrored) {
        _body->set_text(text_or(rule, "back", "……"));
        _status->set_text("背面 · 镜像字");
        _status->add_theme_color_override("font_color", UIStyle::PAPER_DARK);
        _hint->set_text("倒着的字。需要切到 2D 再翻转，或者借一面镜子。");
        _body->scale.x = -1.0f;
    } else {
        _body->set_text(text_or(rule, "back", "……"));
        _status->set_text("背面 · 已解读");
        // The 2D view's cyan, in an ink deep enough to read on the card's paper.
        _status->add_theme_color_override("font_color", UIStyle::ink_on(UIStyle::CYAN, CARD_PAPER));
        _hint->set_text("已借镜子读出。意思对不对，还得自己判断。");
        _body->scale.x = 1.0f;
    }
    keep_pivots();
}

// Squeezing and mirroring happen about the middle of the body.
void RuleCardView::keep_pivots() {
    // The pivots depend on sizes that layout can change at a later time, so process takes them
    // again every frame; a stale pivot would make the squeeze drift to one side.
    _frame->pivot_offset = _frame->size() * 0.5f;
    _body->pivot_offset = _body->size() * 0.5f;
}

void RuleCardView::process(double) { keep_pivots(); }

void RuleCardView::flip() {
    // A blank card (the empty rule book's) has no back to show: turning it
    // would only offer the mirror, and its 8 s, for nothing.
    if (_animating || !allow_flip || rule.empty()) return;
    _animating = true;
    AudioDirector::sfx("flip");
    // The callbacks hold a weak reference and check it, so a card removed in mid-turn is not
    // touched afterwards.
    eng::Weak<RuleCardView> self(this);
    std::shared_ptr<eng::Tween> t = create_tween();
    _turn = t;
    t->set_process_always();
    t->tween_property(&_frame->scale.x, 1.0f, SQUEEZE, HALF_TURN, _frame);
    t->tween_callback([self] {
        RuleCardView* v = self.get();
        if (!v) return;
        // This runs at 4 % width, where the exchange of the text is hardly seen.
        v->is_back = !v->is_back;
        if (!v->is_back) v->is_unmirrored = false;
        v->render();
    });
    t->tween_property(&_frame->scale.x, SQUEEZE, 1.0f, HALF_TURN, _frame);
    t->tween_callback([self] {
        RuleCardView* v = self.get();
        if (!v) return;
        v->_animating = false;
        // The state is cleared before the signal goes out: a listener that calls flip again is
        // accepted, and the new turn it stores in _turn is not dropped by this reset.
        v->_turn.reset();
        v->flip_finished.emit();
    });
}

// Does nothing on the front or on a back already read, so effect and sound play once per reading.
// The side stays as it is; render just sets the body's scale from -1 to 1.
void RuleCardView::unmirror() {
    if (!shows_mirrored_back()) return;
    is_unmirrored = true;
    render();
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    AudioDirector::sfx("pickup", -4.0);
}
