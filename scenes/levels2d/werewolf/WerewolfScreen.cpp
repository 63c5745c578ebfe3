#include "scenes/levels2d/werewolf/WerewolfScreen.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
#include "engine/render/Font.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "scenes/levels2d/werewolf/WerewolfStatus.h"
#include "scripts/ui/UIStyle.h"

using namespace eng;

namespace {
// The status panel keeps a fixed width and small type, so it stays in the
// corner the seats leave free at both table sizes (left of 刀姐 at six, above
// the head of the fifth seat of ten); a long line wraps instead of widening it.
constexpr float STATUS_X = 8.0f, STATUS_Y = 8.0f;
constexpr int STATUS_MARGIN = 8;
constexpr int ROLE_SIZE = 18;
// The panel stays below the name and card line of the seat on the right (seat 9 of ten).
constexpr float CHAT_W = 560.0f, CHAT_H = 180.0f;
// The rows that fit the panel above its field (the newest of the log's shown
// rows), small enough that a full log keeps the panel at its height.
constexpr size_t ROWS_FIT = 4;
constexpr int ROW_SIZE = 16;
constexpr float SPEAK_W = 120.0f, SPEAK_H = 52.0f;
// The button keeps right of where the overlay's dialogue box ends (x 1140 on this
// canvas at every window shape), so a line never lies over it.
constexpr float MARGIN_R = 18.0f, MARGIN_B = 18.0f;
}  // namespace

WerewolfScreen::WerewolfScreen() : Node("WerewolfScreen") {}

void WerewolfScreen::ready() {
    if (!layer) _build_ui();
}

void WerewolfScreen::_build_ui() {
    if (layer) return;
    layer = make_child<CanvasLayer>("WerewolfLayer", LAYER, LayerSpace::Virtual);
    Control* root = layer->make_child<Control>("WerewolfUI");
    root->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    root->set_size({CanvasLayer::VIRTUAL_W, CanvasLayer::VIRTUAL_H});
    root->mouse_filter = MouseFilter::Ignore;
    root->set_theme(UIStyle::theme());

    // The status panel: the day line the largest, the extra line the smallest;
    // the role and extra lines wrap within the panel's width.
    PanelContainer* status =
        root->add_child(UIStyle::panel(UIStyle::PANEL.with_alpha(0.78f), UIStyle::PAPER_DARK, STATUS_MARGIN));
    status->set_name("status_panel");
    status->set_position({STATUS_X, STATUS_Y});
    status->set_custom_minimum_size({STATUS_W, 0});
    status->mouse_filter = MouseFilter::Ignore;
    status_panel = status;
    VBoxContainer* col = status->make_child<VBoxContainer>();
    col->add_theme_constant_override("separation", 2);
    col->mouse_filter = MouseFilter::Ignore;
    day_line = col->add_child(UIStyle::label("第 1 天 · 开局", 24, UIStyle::GOLD, 2));
    role_line = col->add_child(UIStyle::label("", ROLE_SIZE, UIStyle::PAPER, 1));
    alive_line = col->add_child(UIStyle::label("", 18, UIStyle::PAPER_DIM, 1));
    extra_line = col->add_child(UIStyle::label("", 14, UIStyle::CYAN, 1));
    const float inner = STATUS_W - 2.0f * STATUS_MARGIN;
    for (Label* l : {day_line, role_line, alive_line, extra_line}) {
        l->mouse_filter = MouseFilter::Ignore;
        l->set_autowrap_mode(AutowrapMode::Word);
        l->set_custom_minimum_size({inner, 0});
    }

    // The speak button at the bottom right, as the day's lines say.
    speak_button = root->add_child(UIStyle::button("发言", 26, UIStyle::GOLD));
    speak_button->set_position({CanvasLayer::VIRTUAL_W - MARGIN_R - SPEAK_W, CanvasLayer::VIRTUAL_H - MARGIN_B - SPEAK_H});
    speak_button->set_size({SPEAK_W, SPEAK_H});
    speak_button->focus_mode = FocusMode::None;
    speak_button->pressed.connect(this, [this] { open_chat(); });

    // The chat panel above the button: rows stacked from the bottom up, then the field.
    chat_panel = root->add_child(UIStyle::panel(UIStyle::PANEL.with_alpha(0.9f), UIStyle::PAPER_DARK, 8));
    // Its bottom edge stays above the speak button, whatever its rows need.
    chat_panel->set_anchors(1.0f, 1.0f, 1.0f, 1.0f);
    chat_panel->set_grow_vertical(GrowDirection::Begin);
    const float chat_bottom = -(MARGIN_B + SPEAK_H + 10.0f);
    chat_panel->set_offsets(-MARGIN_R - CHAT_W, chat_bottom - CHAT_H, -MARGIN_R, chat_bottom);
    chat_panel->set_custom_minimum_size({CHAT_W, CHAT_H});
    VBoxContainer* chat_col = chat_panel->make_child<VBoxContainer>();
    chat_rows = chat_col->make_child<VBoxContainer>();
    chat_rows->set_size_flags_vertical(size_flags::EXPAND_FILL);
    chat_rows->set_alignment(BoxAlignment::End);
    // The field, and beside it the way back to the table.
    HBoxContainer* field_row = chat_col->make_child<HBoxContainer>();
    field_row->add_theme_constant_override("separation", 8);
    entry = field_row->make_child<LineEdit>();
    entry->placeholder_text = "说一句…（回车发送）";
    entry->set_max_length(ENTRY_MAX);
    entry->focus_mode = FocusMode::All;
    entry->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    entry->add_theme_font_size_override("font_size", 20);
    entry->text_submitted.connect(this, [this](const std::string&) { _submit_chat(); });
    close_button = field_row->add_child(UIStyle::button(CLOSE_TEXT, 20, UIStyle::PAPER_DIM));
    close_button->set_name("chat_close");
    close_button->set_custom_minimum_size({84, 0});
    close_button->focus_mode = FocusMode::None;
    close_button->pressed.connect(this, [this] { close_chat(); });
    chat_panel->hide();

    // The restart box, centred on the canvas.
    _restart_box = root->add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::BLOOD_DIM, 18));
    _restart_box->set_name("_restart_box");
    _restart_box->set_custom_minimum_size({BOX_W, BOX_H});
    VBoxContainer* box = _restart_box->make_child<VBoxContainer>();
    box->add_theme_constant_override("separation", 12);
    box_title = box->add_child(UIStyle::label("这一局输了", 34, UIStyle::BLOOD, 3));
    box_title->horizontal_alignment = HAlign::Center;
    box_text = box->add_child(UIStyle::label("", 20, UIStyle::PAPER_DIM));
    box_text->horizontal_alignment = HAlign::Center;
    restart_button = box->add_child(UIStyle::button("重新开始这一局", 24, UIStyle::GOLD));
    restart_button->pressed.connect(this, [this] { restart_pressed.emit(); });
    _restart_box->hide();
    _center_restart_box();
    // The chat box opened over a lost game's box stands above its lower edge,
    // so the log's top row is not cut by it (the box's words and button end higher).
    root->move_child(chat_panel, -1);
}

void WerewolfScreen::_refresh_ui(const WerewolfState& s) {
    if (!layer) return;
    WerewolfStatus st = WerewolfStatus::of(s);
    // The mates go to a line of their own rather than break in the middle of the names.
    const std::shared_ptr<Font> font = UIStyle::font();
    const size_t mates = st.role.find(" · 同伙 ");
    if (font && mates != std::string::npos && font->measure(st.role, ROLE_SIZE) > STATUS_W - 2.0f * STATUS_MARGIN)
        st.role = st.role.substr(0, mates) + "\n同伙 " + st.role.substr(mates + std::string(" · 同伙 ").size());
    const bool changed = day_line->text() != st.day || role_line->text() != st.role ||
                         alive_line->text() != st.alive || extra_line->text() != st.extra;
    if (!changed) return;
    day_line->set_text(st.day);
    role_line->set_text(st.role);
    alive_line->set_text(st.alive);
    extra_line->set_text(st.extra);
    // An empty extra line takes no room, and a line that wraps no longer
    // gives its room back: the panel fits its text again, clear of the seats.
    extra_line->set_visible(!st.extra.empty());
    status_panel->set_size({0, 0});
}

void WerewolfScreen::_append_chat(const std::string& who, const std::string& text, Color color) {
    log.append(who, text, color);
    _rebuild_chat_box();
}

void WerewolfScreen::clear_chat() {
    log.clear();
    _rebuild_chat_box();
}

void WerewolfScreen::_rebuild_chat_box() {
    if (!chat_rows) return;
    while (!chat_rows->children().empty()) chat_rows->remove_child(chat_rows->children().back().get());
    const std::vector<std::string> rows = log.rows();
    for (size_t i = rows.size() > ROWS_FIT ? rows.size() - ROWS_FIT : 0; i < rows.size(); ++i) {
        const std::string& markup = rows[i];
        RichTextLabel* row = chat_rows->make_child<RichTextLabel>();
        row->set_bbcode_enabled(true);
        row->set_fit_content(true);
        row->set_custom_minimum_size({360, 0});
        row->add_theme_font_size_override("normal_font_size", ROW_SIZE);
        row->set_text(markup);
    }
}

void WerewolfScreen::open_chat() {
    if (!chat_panel) return;
    _chat_open = true;
    _show_chat_panel();
}

void WerewolfScreen::close_chat() {
    if (!chat_panel) return;
    const bool was_open = _chat_open;
    _chat_open = false;
    chat_panel->hide();
    entry->set_text("");
    entry->release_focus();
    if (was_open) chat_closed.emit();
}

bool WerewolfScreen::chat_open() const { return _chat_open; }

bool WerewolfScreen::chat_shown() const { return chat_panel && chat_panel->is_visible(); }

void WerewolfScreen::set_chat_aside(bool aside) {
    if (!chat_panel || aside == _chat_aside) return;
    _chat_aside = aside;
    if (!_chat_open) return;
    if (aside) {
        // The line's own keys (Enter, Space, a click) go to the line, not to the field.
        chat_panel->hide();
        entry->release_focus();
    } else {
        _show_chat_panel();
    }
}

void WerewolfScreen::_show_chat_panel() {
    if (_chat_aside) return;
    chat_panel->show();
    entry->grab_focus();
    entry->set_caret_column(text::length(entry->text()));
}

void WerewolfScreen::_submit_chat() {
    if (!entry) return;
    const std::string typed = text::strip(entry->text());
    entry->set_text("");
    if (typed.empty()) {
        close_chat();
        return;
    }
    chat_submitted.emit(typed);
}

bool WerewolfScreen::unhandled_input(const InputEvent& ev) {
    if (ev.type == InputEvent::Type::Key && ev.pressed && !ev.echo && ev.key == Key::Escape && chat_shown()) {
        close_chat();
        return true;
    }
    return false;
}

void WerewolfScreen::_show_restart_box(bool won) {
    if (!_restart_box) return;
    if (won) {
        box_title->set_text("这一局赢了");
        box_text->set_text("血月往后退了一步，可桌子还在。\n想再坐一局，身份会重新洗。");
    } else {
        box_title->set_text("这一局输了");
        box_text->set_text("血月不让人带着答案回去。\n身份、发言、票，全都重新洗一遍。");
    }
    _restart_box->show();
    _center_restart_box();
}

void WerewolfScreen::hide_restart_box() {
    if (_restart_box) _restart_box->hide();
}

bool WerewolfScreen::restart_box_visible() const { return _restart_box && _restart_box->is_visible(); }

void WerewolfScreen::_center_restart_box() {
    if (!_restart_box) return;
    _restart_box->set_size({BOX_W, BOX_H});
    _restart_box->set_position({(CanvasLayer::VIRTUAL_W - BOX_W) * 0.5f, (CanvasLayer::VIRTUAL_H - BOX_H) * 0.5f});
}
