#include "scenes/levels2d/werewolf/WerewolfScreen.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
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
// The panel stays below the names of the seats on the right (seat 9 of ten).
constexpr float CHAT_W = 560.0f, CHAT_H = 188.0f;
// The rows that fit the panel above its field (the newest of the log's shown rows).
constexpr size_t ROWS_FIT = 4;
constexpr float SPEAK_W = 120.0f, SPEAK_H = 52.0f;
constexpr float MARGIN_R = 28.0f, MARGIN_B = 18.0f;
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

    // The status panel: the day line the largest, the extra line the smallest and wrapped.
    PanelContainer* status = root->add_child(UIStyle::panel(UIStyle::PANEL.with_alpha(0.78f), UIStyle::PAPER_DARK, 10));
    // Narrow enough to leave the name of the seat beside it (seat 5 of ten) readable.
    status->set_position({12, 12});
    status->set_custom_minimum_size({288, 128});
    status->mouse_filter = MouseFilter::Ignore;
    status_panel = status;
    VBoxContainer* col = status->make_child<VBoxContainer>();
    col->mouse_filter = MouseFilter::Ignore;
    day_line = col->add_child(UIStyle::label("第 1 天 · 开局", 26, UIStyle::GOLD, 2));
    role_line = col->add_child(UIStyle::label("", 20, UIStyle::PAPER, 1));
    alive_line = col->add_child(UIStyle::label("", 20, UIStyle::PAPER_DIM, 1));
    extra_line = col->add_child(UIStyle::label("", 16, UIStyle::CYAN, 1));
    extra_line->set_autowrap_mode(AutowrapMode::Word);
    extra_line->set_custom_minimum_size({268, 0});
    for (Label* l : {day_line, role_line, alive_line, extra_line}) l->mouse_filter = MouseFilter::Ignore;

    // The speak button at the bottom right, as the day's lines say.
    speak_button = root->add_child(UIStyle::button("发言", 26, UIStyle::GOLD));
    speak_button->set_position({CanvasLayer::VIRTUAL_W - MARGIN_R - SPEAK_W, CanvasLayer::VIRTUAL_H - MARGIN_B - SPEAK_H});
    speak_button->set_size({SPEAK_W, SPEAK_H});
    speak_button->focus_mode = FocusMode::None;
    speak_button->pressed.connect(this, [this] { open_chat(); });

    // The chat panel above the button: rows stacked from the bottom up, then the field.
    chat_panel = root->add_child(UIStyle::panel(UIStyle::PANEL.with_alpha(0.9f), UIStyle::PAPER_DARK, 8));
    chat_panel->set_position({CanvasLayer::VIRTUAL_W - MARGIN_R - CHAT_W,
                              CanvasLayer::VIRTUAL_H - MARGIN_B - SPEAK_H - 10.0f - CHAT_H});
    chat_panel->set_custom_minimum_size({CHAT_W, CHAT_H});
    VBoxContainer* chat_col = chat_panel->make_child<VBoxContainer>();
    chat_rows = chat_col->make_child<VBoxContainer>();
    chat_rows->set_size_flags_vertical(size_flags::EXPAND_FILL);
    chat_rows->set_alignment(BoxAlignment::End);
    entry = chat_col->make_child<LineEdit>();
    entry->placeholder_text = "说一句…（回车发送）";
    entry->set_max_length(ENTRY_MAX);
    entry->focus_mode = FocusMode::All;
    entry->text_submitted.connect(this, [this](const std::string&) { _submit_chat(); });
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
}

void WerewolfScreen::_refresh_ui(const WerewolfState& s) {
    if (!layer) return;
    const WerewolfStatus st = WerewolfStatus::of(s);
    day_line->set_text(st.day);
    role_line->set_text(st.role);
    alive_line->set_text(st.alive);
    extra_line->set_text(st.extra);
    // An empty extra line takes no room: the panel stays clear of the head
    // of the seat below it.
    if (extra_line->is_visible() != !st.extra.empty()) {
        extra_line->set_visible(!st.extra.empty());
        status_panel->set_size({0, 0});
    }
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
        row->add_theme_font_size_override("normal_font_size", 18);
        row->set_text(markup);
    }
}

void WerewolfScreen::open_chat() {
    if (!chat_panel) return;
    chat_panel->show();
    entry->grab_focus();
    entry->set_caret_column(text::length(entry->text()));
}

void WerewolfScreen::close_chat() {
    if (!chat_panel) return;
    chat_panel->hide();
    entry->set_text("");
    entry->release_focus();
}

bool WerewolfScreen::chat_open() const { return chat_panel && chat_panel->is_visible(); }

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
    if (ev.type == InputEvent::Type::Key && ev.pressed && !ev.echo && ev.key == Key::Escape && chat_open()) {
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
