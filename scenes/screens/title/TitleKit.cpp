/*
 * Assembles the common pieces of the title's layers from UIStyle's widgets and sets their pointer
 * behaviour. A panel usually calls `full_layer` on itself, then `cover`, then `centered_column`,
 * and fills the returned column with texts, rows and buttons. The order matters, because later
 * children lie over earlier ones and the cover must stay under the panel. Layout containers let
 * the pointer pass, while cover and panel stop it.
 */
#include "scenes/screens/title/TitleKit.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scripts/ui/UIStyle.h"

void TitleKit::full_layer(eng::Control* c) {
    c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    c->hide();
}

eng::ColorRect* TitleKit::cover(eng::Control* parent, eng::Color color) {
    auto* r = parent->make_child<eng::ColorRect>(color, "Cover");
    r->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    r->mouse_filter = eng::MouseFilter::Stop;
    return r;
}

// Builds center container, panel and column, nested in that order, and returns the innermost. A
// caller that needs the panel itself reaches it as the column's parent. Only the width has a
// minimum; the height of 0 lets the content decide.
eng::VBoxContainer* TitleKit::centered_column(eng::Control* parent, eng::Color fill, eng::Color frame, int margin,
                                              float min_w, int separation) {
    auto* center = parent->make_child<eng::CenterContainer>("Center");
    center->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    center->mouse_filter = eng::MouseFilter::Ignore;
    eng::PanelContainer* panel = center->add_child(UIStyle::panel(fill, frame, margin));
    panel->set_name("Panel");
    // Stops presses on the panel's empty areas, while the full-screen container around it ignores
    // them and leaves them to the cover.
    panel->mouse_filter = eng::MouseFilter::Stop;
    auto* column = panel->make_child<eng::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", separation);
    column->set_custom_minimum_size({min_w, 0.0f});
    column->mouse_filter = eng::MouseFilter::Ignore;
    return column;
}

eng::Label* TitleKit::text(eng::Control* parent, const std::string& t, int size, eng::Color color, bool centered,
                           bool wrap) {
    eng::Label* l = parent->add_child(UIStyle::label(t, size, color));
    l->horizontal_alignment = centered ? eng::HAlign::Center : eng::HAlign::Left;
    if (wrap) l->set_autowrap_mode(eng::AutowrapMode::Word);
    l->mouse_filter = eng::MouseFilter::Ignore;
    return l;
}

eng::Label* TitleKit::headline(eng::Control* parent, const std::string& t, int size, eng::Color color) {
    eng::Label* l = parent->add_child(UIStyle::display_label(t, size, color));
    l->horizontal_alignment = eng::HAlign::Center;
    l->mouse_filter = eng::MouseFilter::Ignore;
    return l;
}

// The connection is made in the name of `owner`, normally the panel whose `this` the action
// captures. The button's text also becomes its node name, so callers that need a fixed name set it
// afterwards. An empty `act` leaves the button unconnected.
eng::Button* TitleKit::button(eng::Control* parent, const std::string& t, int size, eng::Color accent,
                              std::function<void()> act, eng::Control* owner) {
    eng::Button* b = parent->add_child(UIStyle::button(t, size, accent));
    b->set_name(t);
    b->focus_mode = eng::FocusMode::None;
    if (act) b->pressed.connect(owner, std::move(act));
    return b;
}

eng::HBoxContainer* TitleKit::centered_row(eng::Control* parent, int separation) {
    auto* row = parent->make_child<eng::HBoxContainer>("Row");
    row->set_alignment(eng::BoxAlignment::Center);
    row->add_theme_constant_override("separation", separation);
    row->mouse_filter = eng::MouseFilter::Ignore;
    return row;
}

std::shared_ptr<eng::StyleBoxFlat> TitleKit::frame(eng::Color fill, eng::Color border, int width, int margin) {
    return UIStyle::box(fill, border, width, margin);
}

// The fill is derived per state from one colour: a little lighter on hover, darker when pressed,
// darkest when disabled. Calling it again replaces the boxes, which is how a card switches between
// its chosen and plain looks.
void TitleKit::frames(eng::Button* b, eng::Color fill, eng::Color rest, eng::Color hover, eng::Color pressed, int width,
                      int margin) {
    b->add_theme_stylebox_override("normal", frame(fill, rest, width, margin));
    b->add_theme_stylebox_override("hover", frame(fill.lightened(0.06f), hover, width, margin));
    b->add_theme_stylebox_override("pressed", frame(fill.darkened(0.2f), pressed, width, margin));
    // Uses the pressed look here too, so the button doesn't change while it is held under the
    // pointer.
    b->add_theme_stylebox_override("hover_pressed", frame(fill.darkened(0.2f), pressed, width, margin));
    b->add_theme_stylebox_override("disabled", frame(fill.darkened(0.4f), rest.darkened(0.5f), width, margin));
}
