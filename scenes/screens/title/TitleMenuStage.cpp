/*
 * Builds the lobby behind the title's menu and keeps it fitted to the screen and the game state.
 * The constructor creates the layers from back to front: glow, hero figure, header, side rows,
 * right-hand cards and chat. Presses are mostly handed to the Title, which owns the panels and the
 * flow. `_refresh_menu` copies the game state into the labels, while `_layout_hero` and
 * `_layout_chat_box` run again on each resize. The avatar is either the drawn portrait or the
 * loaded picture, switched by the result of TapAvatar.
 */
#include "scenes/screens/title/TitleMenuStage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/io/Image.h"
#include "engine/render/Canvas.h"
#include "engine/render/CanvasMaterial.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/online/TapAvatar.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/LayoutMarks.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/PixelPortrait.h"
#include "scripts/ui/TitleWeather.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

// Head and foot lines of a picture as fractions of its height. Here they are about 0.196 and
// 0.971, so the figure fills 0.775 of the picture. A picture not listed uses the default fractions
// in `hero_box`, so its figure stands correctly only if it matches those.
const std::vector<TitleMenuStage::Bounds> TitleMenuStage::HERO_BOUNDS = {
    {"assets/ui/lobby_fit_student_new.png", 141.0 / 720.0, 699.0 / 720.0},
};

namespace {

// A dark-red glow, clear at its rim.
std::shared_ptr<eng::Texture> glow_texture() {
    // Painted pixel by pixel on the first call and kept, so later calls share one texture instead
    // of filling 512 by 512 pixels again.
    static std::shared_ptr<eng::Texture> tex = [] {
        eng::Image img(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                // The half pixel measures from pixel centres, which makes the glow symmetric:
                // columns 0 and 511 give about -0.998 and +0.998.
                const float dx = (float(x) + 0.5f - 256.0f) / 256.0f, dy = (float(y) + 0.5f - 256.0f) / 256.0f;
                // The corners lie farther out than 1; without the limit, the square below would
                // make them visible again.
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Squaring softens the fade towards the rim: halfway out, at r = 0.5, the factor
                // is 0.25 and the final alpha 0.1875.
                const float a = (1.0f - r) * (1.0f - r);
                img.set_pixel(x, y, Color(0.42f, 0.05f, 0.07f, 0.75f * a));
            }
        return std::make_shared<eng::Texture>(std::move(img));
    }();
    return tex;
}

// The coin chip's and the header's dark ground.
std::shared_ptr<eng::StyleBoxFlat> chip_box() {
    return UIStyle::box(Color(0.03f, 0.035f, 0.045f, 0.82f), UIStyle::GOLD.darkened(0.55f), 1, 10);
}

}  // namespace

TitleMenuStage::TitleMenuStage(Title& title) : eng::Control("TitleMenuStage"), _title(title) {
    TitleKit::full_layer(this);
    // The figure's box follows the screen's shape when the window changes.
    resized.connect(this, [this] {
        _layout_hero();
        _layout_chat_box();
    });
    // The stage fills the screen but has no press of its own, so the areas between its controls
    // let the pointer pass.
    mouse_filter = eng::MouseFilter::Ignore;

    // 2. The glow behind the figure.
    auto* glow = make_child<eng::TextureRect>(glow_texture(), "Glow");
    glow->stretch_mode = eng::StretchMode::Scale;
    glow->set_anchors_preset(eng::LayoutPreset::Center);
    // A square of 760 px whose middle lies 20 px above the middle of the screen.
    glow->set_offsets(-380, -400, 380, 360);
    glow->modulate = Color(1, 1, 1, 0.92f);
    glow->mouse_filter = eng::MouseFilter::Ignore;

    // 3. The figure, keyed and laid out.
    _hero_tex = make_child<eng::TextureRect>(nullptr, "Hero");
    _hero_tex->stretch_mode = eng::StretchMode::Scale;
    _hero_tex->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _hero_tex->material = _chroma_material();
    _hero_tex->mouse_filter = eng::MouseFilter::Ignore;
    // Writes into `_hero_tex`, so it has to come after that control is made; the size follows at
    // the end of the constructor.
    set_hero_picture(HERO_PICTURE);
    // An empty control that marks where the figure's head is. `_layout_hero` moves it along with
    // the figure, and the meta flag tells layout code to keep that area clear.
    _hero_face = make_child<eng::Control>("HeroFace");
    _hero_face->mouse_filter = eng::MouseFilter::Ignore;
    _hero_face->set_meta(LayoutMarks::KEEP_CLEAR, true);

    _build_header();

    // 7. The side rows.
    auto* rows = make_child<eng::VBoxContainer>("SideMenu");
    _side_menu = rows;
    rows->set_position({24.0f, 136.0f});
    rows->add_theme_constant_override("separation", 10);
    rows->mouse_filter = eng::MouseFilter::Ignore;
    // The icon name is the fallback for a picture that doesn't load. This row and the check-in row
    // keep more than the button, because `_refresh_menu` rewrites their texts.
    Row warehouse = _menu_left_row(rows, "assets/ui/items/gun.png", "shard", "仓库", [this] { _title._on_warehouse_pressed(); });
    _warehouse_btn = warehouse.button;
    _warehouse_text = warehouse.text;
    _character_btn = _menu_left_row(rows, "", "shard", "角色", [this] { _title._on_character_pressed(); }).button;
    Row checkin = _menu_left_row(rows, "", "shard", "签到", [this] { _title._on_checkin_pressed(); });
    _checkin_btn = checkin.button;
    _checkin_text = checkin.text;
    _checkin_dot = checkin.dot;
    // These two rows have no page behind them; a press gives a click and a short message.
    _menu_left_row(rows, "", "book", "活动", [this] { _on_placeholder_activity(); });
    _menu_left_row(rows, "", "can", "商店", [this] { _on_placeholder_shop(); });

    _build_right_side();

    // 11. The advisory and credits at the bottom centre: made, never shown.
    eng::Label* advisory = TitleKit::text(this, "适度游戏益脑　沉迷游戏伤身　合理安排时间　享受健康生活", 14,
                                          Color(0.45f, 0.43f, 0.38f, 0.9f));
    advisory->set_name("Advisory");
    advisory->set_anchors_and_offsets_preset(eng::LayoutPreset::CenterBottom);
    advisory->hide();

    _build_chat_box();
    _layout_chat_box();

    _avatar = make_child<TapAvatar>();
    // Reports the end of a picture load. A failure brings back the drawn portrait, so the ring is
    // not left empty.
    _avatar->finished.connect(this, [this](const bool& ok) {
        if (ok) _show_remote_avatar();
        else _show_pixel_avatar();
    });
    // The first layout, made here because both the figure and its face marker exist by now; later
    // ones come from `resized`.
    _layout_hero();
}

// Places everything by fixed positions inside a header of 360 by 96. The ring measures 84, and its
// children are positioned relative to it: the loaded picture of 76 sits 4 px in, the drawn face of
// 60 sits 12 px in.
void TitleMenuStage::_build_header() {
    // 4. The avatar in its gold ring, the name, the level and the room.
    auto* header = make_child<eng::Control>("Header");
    header->set_position({24.0f, 20.0f});
    header->set_size({360.0f, 96.0f});
    header->mouse_filter = eng::MouseFilter::Ignore;
    const float d = 84.0f;
    auto* ring = header->make_child<eng::Panel>("AvatarRing");
    ring->add_theme_stylebox_override("panel", UIStyle::circle(int(d), Color(0.02f, 0.025f, 0.035f, 1), UIStyle::GOLD, 2));
    ring->set_position({0.0f, 6.0f});
    ring->set_size({d, d});
    ring->mouse_filter = eng::MouseFilter::Ignore;
    const float inner = d - 8.0f;
    // The drawn face fits the ring with its corners inside it: the round
    // clip paints them in the ring's own dark ground.
    const float face = 60.0f;
    _avatar_portrait = ring->make_child<PixelPortrait>("xiaolong");
    _avatar_portrait->set_round_clip(true);
    _avatar_portrait->set_round_bg(Color(0.02f, 0.025f, 0.035f, 1));
    _avatar_portrait->set_position({(d - face) * 0.5f, (d - face) * 0.5f});
    _avatar_portrait->set_size({face, face});
    _avatar_remote = ring->make_child<eng::TextureRect>(nullptr, "AvatarRemote");
    _avatar_remote->stretch_mode = eng::StretchMode::KeepAspectCovered;
    _avatar_remote->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _avatar_remote->material = _avatar_circle_material();
    _avatar_remote->set_position({4.0f, 4.0f});
    _avatar_remote->set_size({inner, inner});
    _avatar_remote->mouse_filter = eng::MouseFilter::Ignore;
    // The portrait is what shows at first; `_show_remote_avatar` swaps the two once a picture is
    // held.
    _avatar_remote->hide();
    auto* badge = ring->make_child<eng::Panel>("Badge");
    badge->add_theme_stylebox_override("panel", UIStyle::circle(24, UIStyle::GOLD, UIStyle::GOLD.darkened(0.4f), 1));
    // Puts the 24 px badge at 62, so it reaches 2 px beyond the ring's lower right edge.
    badge->set_position({d - 22.0f, d - 22.0f});
    badge->set_size({24.0f, 24.0f});
    badge->mouse_filter = eng::MouseFilter::Ignore;
    auto* one_box = badge->make_child<eng::CenterContainer>("Center");
    one_box->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    one_box->mouse_filter = eng::MouseFilter::Ignore;
    TitleKit::text(one_box, "1", 14, Color(0.12f, 0.08f, 0.03f, 1));

    auto* info = header->make_child<eng::VBoxContainer>("Info");
    info->set_position({d + 16.0f, 8.0f});
    info->add_theme_constant_override("separation", 2);
    info->mouse_filter = eng::MouseFilter::Ignore;
    auto* name_row = info->make_child<eng::HBoxContainer>("NameRow");
    name_row->add_theme_constant_override("separation", 10);
    name_row->mouse_filter = eng::MouseFilter::Ignore;
    _menu_name_label = TitleKit::text(name_row, "小龙", 24, UIStyle::PAPER, false);
    _menu_name_label->add_theme_constant_override("outline_size", 2);
    _menu_name_label->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.9f));
    TitleKit::text(name_row, "Lv.1", 18, UIStyle::GOLD, false);
    TitleKit::text(info, "临海大学 · 7 号宿舍楼 302", 16, UIStyle::PAPER_DIM, false);
    auto* track = info->make_child<eng::ColorRect>(Color(0.12f, 0.12f, 0.14f, 0.95f), "LevelBar");
    track->set_custom_minimum_size({180.0f, 6.0f});
    track->mouse_filter = eng::MouseFilter::Ignore;
    auto* fill = track->make_child<eng::ColorRect>(UIStyle::GOLD, "Fill");
    // Anchored to 34 percent of the track, a fixed share that `_refresh_menu` doesn't change:
    // about 61 of 180 px.
    fill->set_anchors(0.0f, 0.0f, 0.34f, 1.0f);
    fill->set_offsets(0, 0, 0, 0);
    fill->mouse_filter = eng::MouseFilter::Ignore;

    // 5. One invisible button over the whole header, with its "▾".
    auto* open = header->make_child<eng::Button>("", "HeaderButton");
    open->flat = true;
    open->focus_mode = eng::FocusMode::None;
    open->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    open->pressed.connect(this, [this] { _title._on_account_pressed(); });
    eng::Label* arrow = TitleKit::text(open, "▾", 18, UIStyle::PAPER_DIM);
    arrow->set_anchors_and_offsets_preset(eng::LayoutPreset::CenterRight);
    arrow->set_position({300.0f, 24.0f});

    // 6. The coins, top right, left of the settings button.
    auto* coins = make_child<eng::PanelContainer>("CoinChip");
    coins->add_theme_stylebox_override("panel", chip_box());
    coins->set_anchors_and_offsets_preset(eng::LayoutPreset::TopRight);
    // The right edge stays where it is and the chip widens to the left, so a long coin count
    // doesn't run into the space on its right.
    coins->set_grow_horizontal(eng::GrowDirection::Begin);
    coins->set_offsets(-300, 22, -124, 62);
    coins->mouse_filter = eng::MouseFilter::Ignore;
    auto* coin_row = coins->make_child<eng::HBoxContainer>("Row");
    coin_row->add_theme_constant_override("separation", 8);
    coin_row->set_alignment(eng::BoxAlignment::Center);
    TitleKit::text(coin_row, "◉", 20, UIStyle::GOLD, false);
    _coin_chip = TitleKit::text(coin_row, "金币 0", 20, UIStyle::PAPER, false);
}

// Stacks three blocks of equal width along the right edge, 24 px from it: the weapon card at the
// top, the mode card and the play button at the bottom. All of them use offsets from -344 to -24,
// so a change of width has to be made in all three.
void TitleMenuStage::_build_right_side() {
    // 8. The weapon card under the coins.
    eng::PanelContainer* card = add_child(UIStyle::panel(Color(0.03f, 0.035f, 0.045f, 0.86f), UIStyle::GOLD.darkened(0.5f), 16));
    card->set_name("RightCard");
    card->set_anchors_and_offsets_preset(eng::LayoutPreset::TopRight);
    card->set_grow_horizontal(eng::GrowDirection::Begin);
    // Top and bottom offsets are both 86: the card has no height of its own and takes what its
    // content needs, downwards from there.
    card->set_offsets(-344, 86, -24, 86);
    card->mouse_filter = eng::MouseFilter::Stop;
    _right_card = card;
    auto* col = card->make_child<eng::VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 6);
    TitleKit::text(col, "行动档案", 16, UIStyle::GOLD, false);
    _menu_weapon_label = TitleKit::text(col, "", 26, UIStyle::PAPER, false);
    _menu_character_label = TitleKit::text(col, "角色：大学生", 17, UIStyle::PAPER_DIM, false);
    _menu_endings = TitleKit::text(col, "", 16, UIStyle::PAPER_DIM, false, true);
    eng::Button* change = TitleKit::button(col, "更换武器", 18, UIStyle::CYAN, [this] { _title._on_warehouse_pressed(); }, this);
    change->set_custom_minimum_size({0.0f, 42.0f});

    // 9. The play button at the bottom right.
    _play_btn = make_child<eng::Button>("开始游戏", "PlayButton");
    _play_btn->focus_mode = eng::FocusMode::None;
    _play_btn->add_theme_font_size_override("font_size", 36);
    _apply_gold_button(_play_btn);
    _play_btn->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomRight);
    // 88 px high, ending 24 px above the screen's lower edge.
    _play_btn->set_offsets(-344, -112, -24, -24);
    _play_btn->pressed.connect(this, [this] { _title._on_start_pressed(); });

    // 10. The mode card just above it.
    _mode_card = make_child<eng::Button>("", "ModeCard");
    _mode_card->focus_mode = eng::FocusMode::None;
    TitleKit::frames(_mode_card, Color(0.035f, 0.03f, 0.03f, 0.92f), Color(0.45f, 0.34f, 0.16f, 1), UIStyle::GOLD,
                     UIStyle::BLOOD, 2, 12);
    _mode_card->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomRight);
    // Also 88 px high; its lower edge at -124 leaves a gap of 12 px above the play button's top at
    // -112.
    _mode_card->set_offsets(-344, -212, -24, -124);
    _mode_card->pressed.connect(this, [this] { _title._open_mode_cards(); });
    auto* mode_col = _mode_card->make_child<eng::VBoxContainer>("Column");
    mode_col->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The wider inset of 40 on the right keeps the texts clear of the arrow, which occupies -34 to
    // -12.
    mode_col->set_offsets(16, 8, -40, -8);
    mode_col->add_theme_constant_override("separation", 0);
    mode_col->mouse_filter = eng::MouseFilter::Ignore;
    TitleKit::text(mode_col, "当前模式", 14, UIStyle::PAPER_DARK, false);
    _mode_card_title = TitleKit::text(mode_col, "剧情模式", 24, UIStyle::PAPER, false);
    _mode_card_sub = TitleKit::text(mode_col, "新游戏 · 从序章开始", 16, UIStyle::BLOOD, false);
    eng::Label* arrow = TitleKit::text(_mode_card, "▾", 22, UIStyle::GOLD);
    arrow->set_anchors_and_offsets_preset(eng::LayoutPreset::CenterRight);
    arrow->set_offsets(-34, -16, -12, 16);
}

// The lines are fixed texts, built once. The box ignores the pointer and cuts off what doesn't
// fit, since it has a set place between the side rows and the lower edge.
void TitleMenuStage::_build_chat_box() {
    eng::PanelContainer* box = add_child(UIStyle::panel(Color(0.02f, 0.025f, 0.035f, 0.78f), UIStyle::CYAN_DIM.darkened(0.3f), 12));
    box->set_name("ChatBox");
    box->mouse_filter = eng::MouseFilter::Ignore;
    box->set_clip_contents(true);
    box->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomLeft);
    box->set_grow_vertical(eng::GrowDirection::Begin);
    // 380 px wide and CHAT_H high, standing CHAT_BOTTOM above the lower edge. `_layout_chat_box`
    // uses the same two constants to decide whether it fits.
    box->set_offsets(24, -CHAT_H - CHAT_BOTTOM, 404, -CHAT_BOTTOM);
    _chat_box = box;
    auto* col = box->make_child<eng::VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 4);
    col->mouse_filter = eng::MouseFilter::Ignore;
    auto* head = col->make_child<eng::HBoxContainer>("Head");
    head->mouse_filter = eng::MouseFilter::Ignore;
    eng::Label* title = TitleKit::text(head, "小队通讯", 17, UIStyle::GOLD, false);
    title->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    TitleKit::text(head, "● 3", 16, UIStyle::GREEN, false);
    struct Line {
        const char* who;
        Color color;
        const char* text;
    };
    const Line lines[] = {{"林晓", UIStyle::CYAN, "图书馆的灯……又亮了。"},
                          {"你", UIStyle::PAPER, "别回头，先把规则看完。"},
                          {"苏芮", UIStyle::BLOOD, "302 的门，是谁开的？"}};
    for (const Line& l : lines) {
        auto* row = col->make_child<eng::HBoxContainer>("Line");
        row->add_theme_constant_override("separation", 0);
        row->mouse_filter = eng::MouseFilter::Ignore;
        TitleKit::text(row, std::string(l.who) + "：", 17, l.color, false);
        eng::Label* said = TitleKit::text(row, l.text, 17, UIStyle::PAPER_DIM, false, true);
        // Takes the rest of the line after the speaker's name, which gives the wrapped text a
        // width to break at.
        said->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    }
}

// Makes one row of the side menu and returns its button, text and dot, so the caller can keep
// those it must update later. All the content lies inside the button and ignores the pointer, so
// the whole row reacts as one.
TitleMenuStage::Row TitleMenuStage::_menu_left_row(eng::Control* parent, const std::string& picture,
                                                   const std::string& icon, const std::string& text,
                                                   std::function<void()> action, bool disabled) {
    Row row;
    row.button = parent->make_child<eng::Button>("", text);
    row.button->focus_mode = eng::FocusMode::None;
    row.button->set_custom_minimum_size({236.0f, 54.0f});
    TitleKit::frames(row.button, Color(0.03f, 0.035f, 0.045f, 0.82f), Color(0.16f, 0.17f, 0.2f, 1), UIStyle::CYAN_DIM,
                     UIStyle::BLOOD, 2, 8);
    row.button->set_disabled(disabled);
    // An empty action leaves the row without a handler. The connection belongs to the stage, whose
    // `this` the actions capture.
    if (action) row.button->pressed.connect(this, std::move(action));
    auto* line = row.button->make_child<eng::HBoxContainer>("Line");
    line->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    line->set_offsets(12, 0, -12, 0);
    line->add_theme_constant_override("separation", 12);
    line->mouse_filter = eng::MouseFilter::Ignore;
    // The icon cell: the picture when it loads, else the pixel icon.
    auto* cell = line->make_child<eng::Control>("Icon");
    cell->set_custom_minimum_size({30.0f, 30.0f});
    cell->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);
    cell->mouse_filter = eng::MouseFilter::Ignore;
    // An empty path skips the loading; a failed load gives null as well, and both end in the pixel
    // icon below.
    std::shared_ptr<eng::Texture> pic = picture.empty() ? nullptr : PictureSlot::load(picture);
    if (pic) {
        auto* tr = cell->make_child<eng::TextureRect>(pic, "Picture");
        tr->stretch_mode = eng::StretchMode::KeepAspectCentered;
        tr->set_expand_mode(eng::ExpandMode::IgnoreSize);
        tr->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        tr->mouse_filter = eng::MouseFilter::Ignore;
    } else {
        auto* pi = cell->make_child<PixelIcon>(icon.empty() ? std::string("shard") : icon,
                                               disabled ? UIStyle::PAPER_DARK : UIStyle::CYAN);
        pi->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        pi->set_pixel(0);
    }
    row.text = TitleKit::text(line, text, 21, disabled ? UIStyle::PAPER_DARK : UIStyle::PAPER, false);
    row.text->vertical_alignment = eng::VAlign::Center;
    row.text->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);
    // An empty control that takes up the spare width and so pushes the dot to the right end.
    auto* gap = line->make_child<eng::Control>("Gap");
    gap->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    gap->mouse_filter = eng::MouseFilter::Ignore;
    auto* dot = line->make_child<eng::Panel>("Dot");
    dot->add_theme_stylebox_override("panel", UIStyle::circle(10, UIStyle::BLOOD, UIStyle::BLOOD, 0));
    dot->set_custom_minimum_size({10.0f, 10.0f});
    dot->set_size_flags_vertical(eng::size_flags::SHRINK_CENTER);
    dot->mouse_filter = eng::MouseFilter::Ignore;
    // Hidden until someone shows it; `_refresh_menu` does so for the check-in row.
    dot->hide();
    row.dot = dot;
    return row;
}

// Sets the boxes directly and not through `TitleKit::frames`, because here the border changes its
// shade with each state and the disabled state has grey colours of its own. The text keeps the
// same dark ink at rest, on hover and when pressed.
void TitleMenuStage::_apply_gold_button(eng::Button* b) {
    const Color dark_gold(0.55f, 0.38f, 0.12f, 1);
    b->add_theme_stylebox_override("normal", UIStyle::box(UIStyle::GOLD, dark_gold, 3, 12));
    b->add_theme_stylebox_override("hover", UIStyle::box(UIStyle::GOLD.lightened(0.12f), dark_gold.lightened(0.1f), 3, 12));
    b->add_theme_stylebox_override("pressed", UIStyle::box(UIStyle::GOLD.darkened(0.18f), dark_gold.darkened(0.2f), 3, 12));
    b->add_theme_stylebox_override("disabled", UIStyle::box(Color(0.3f, 0.28f, 0.24f, 0.9f), Color(0.24f, 0.22f, 0.2f, 1), 2, 12));
    const Color ink(0.16f, 0.09f, 0.03f, 1);
    b->add_theme_color_override("font_color", ink);
    b->add_theme_color_override("font_hover_color", ink);
    b->add_theme_color_override("font_pressed_color", ink);
    b->add_theme_color_override("font_disabled_color", Color(0.5f, 0.48f, 0.44f, 1));
    b->add_theme_constant_override("outline_size", 0);
}

void TitleMenuStage::_on_placeholder_activity() {
    AudioDirector::sfx("click", -12.0);
    Title::toast(ACTIVITY_TEXT, UIStyle::PAPER_DIM);
}

void TitleMenuStage::_on_placeholder_shop() {
    AudioDirector::sfx("click", -12.0);
    Title::toast(SHOP_TEXT, UIStyle::PAPER_DIM);
}

// --- refresh and the avatar --------------------------------------------------------------

void TitleMenuStage::_refresh_menu() {
    const GameState* gs = GameState::get();
    // Without a game state the labels keep the texts they have.
    if (!gs) return;
    _menu_name_label->set_text(gs->player_name);
    _menu_weapon_label->set_text(gs->weapon_name());
    _menu_endings->set_text(eng::format("结局解锁 %d / 4　·　当前武器已保留", int(gs->endings.size())));
    _warehouse_text->set_text("仓库");
    // The row's text and its dot come from the same answer: the dot shows exactly while a check-in
    // is still possible.
    const bool checked = !gs->can_check_in();
    _checkin_text->set_text(checked ? "已签到" : "签到");
    _checkin_dot->set_visible(!checked);
    _coin_chip->set_text(eng::format("金币 %d", gs->coins));
    _play_btn->set_disabled(false);
    // The mode cards may not exist yet. Their summary is renewed even while they are closed, since
    // the stage's mode card shows the selection too; their buttons only when they are open.
    if (_title._mode_cards) {
        _title._mode_cards->_refresh_selected_mode_card();
        if (_title._mode_cards->is_visible()) _title._mode_cards->_refresh_mode_buttons();
    }
}

// Starts with the store account's picture address, or an empty one without an account object. The
// answer says what to show right now; a picture that has to be fetched first reports later through
// `finished`. `Unchanged` leaves the face that is up.
void TitleMenuStage::_load_tap_avatar() {
    if (!_avatar || !_avatar_remote || !_avatar_portrait) return;
    const TapTap* tap = TapTap::get();
    switch (_avatar->load(tap ? tap->avatar_url : std::string())) {
        case TapAvatar::Show::Pixel: _show_pixel_avatar(); break;
        case TapAvatar::Show::Remote: _show_remote_avatar(); break;
        case TapAvatar::Show::Unchanged: break;
    }
}

// Checks again that a picture is really held. If not, the portrait is shown and the texture
// cleared, so exactly one of the two is visible either way.
void TitleMenuStage::_show_remote_avatar() {
    const bool held = _avatar && _avatar->picture;
    _avatar_remote->set_texture(held ? _avatar->picture : nullptr);
    _avatar_remote->set_visible(held);
    _avatar_portrait->set_visible(!held);
}

void TitleMenuStage::_show_pixel_avatar() {
    _avatar_remote->hide();
    _avatar_portrait->show();
}

// --- the hero figure -------------------------------------------------------------------------

std::shared_ptr<eng::CanvasMaterial> TitleMenuStage::_chroma_material() {
    // A new material on every call, so the hero and each character card have their own and a
    // change to one doesn't reach the others.
    return std::make_shared<eng::CanvasMaterial>(GREEN_KEY_SHADER);
}

std::shared_ptr<eng::CanvasMaterial> TitleMenuStage::_avatar_circle_material() {
    return std::make_shared<eng::CanvasMaterial>(CIRCLE_MASK_SHADER);
}

// Swaps path and texture but not the box. The box depends on the picture's shape and on the bounds
// listed for its path, so `_layout_hero` must run afterwards. The path is kept even if loading
// fails.
void TitleMenuStage::set_hero_picture(const std::string& path) {
    _hero_path = path;
    std::shared_ptr<eng::Texture> pic = PictureSlot::load(path);
    if (pic) pic->set_filter(eng::Texture::Filter::Mipmapped);
    _hero_tex->set_texture(pic);
}

// Works out the figure's rectangle from its arguments and constants alone, without touching a
// control. The picture is scaled so that the body from head to foot, not the whole image, fills a
// set share of the screen's height; pictures with different empty borders thus show figures of
// like size. The zoom is limited at both ends, then the width is checked and the foot line placed.
TitleMenuStage::HeroBox TitleMenuStage::hero_box(glm::vec2 view, glm::vec2 picture, const std::string& path) {
    double head = HERO_HEAD_FRAC, foot = HERO_FOOT_FRAC;
    for (const Bounds& b : HERO_BOUNDS)
        if (path == b.path) {
            head = b.head;
            foot = b.foot;
        }
    // The smaller the body's part of the picture, the larger the zoom. For the listed picture the
    // divisor is 0.775; the limits keep extreme fractions from giving an absurd size.
    const double zoom = std::clamp(HERO_BODY_ON_SCREEN / (foot - head), HERO_ZOOM_MIN, HERO_ZOOM);
    double h = double(view.y) * zoom;
    // Without a texture the height arrives as 0; the box then becomes a square and there is no
    // division by zero.
    double w = picture.y > 1.0f ? h * double(picture.x) / double(picture.y) : h;
    // On a narrow screen the width decides: at a view width of 1000 the limit is 940, so a width
    // of 1175 gives k = 0.8. Both sides shrink alike to keep the picture's proportions, while the
    // returned `zoom` stays at its value before this step.
    if (w > 0.94 * double(view.x)) {
        const double k = 0.94 * double(view.x) / w;
        w *= k;
        h *= k;
    }
    const double cx = double(view.x) / 2.0;
    // Sets the centre so that the foot line lands at HERO_FOOT_ON_SCREEN of the height: the top
    // edge becomes that line minus h * foot. Because h is already final here, the feet stay on the
    // line even after the width limit.
    const double cy = HERO_FOOT_ON_SCREEN * double(view.y) - h * foot + h / 2.0;
    return {glm::vec2(float(cx - w / 2.0), float(cy - h / 2.0)), glm::vec2(float(w), float(h)), zoom, head, foot};
}

// The squad chat stands at the bottom left, under the side rows; a screen
// too short to hold it below their last row leaves it out.
void TitleMenuStage::_layout_chat_box() {
    if (!_chat_box || !_side_menu) return;
    const float h = layer_size().y;
    // Uses the rows' minimum size, which doesn't depend on the container having been laid out
    // already. Five rows of 54 with four gaps of 10 take 310, so from 136 they end at 446 unless a
    // row needs more height.
    const float rows_end = _side_menu->position().y + _side_menu->combined_minimum_size().y;
    // Compares the top edge the chat box would have with the end of the rows plus a gap. The check
    // runs on each resize, so the box returns when the window grows again.
    _chat_box->set_visible(h - CHAT_H - CHAT_BOTTOM >= rows_end + CHAT_GAP);
}

void TitleMenuStage::_layout_hero() {
    if (!_hero_tex) return;
    const std::shared_ptr<eng::Texture>& tex = _hero_tex->texture();
    const glm::vec2 picture = tex ? glm::vec2(float(tex->width()), float(tex->height())) : glm::vec2(0.0f);
    const HeroBox box = hero_box(layer_size(), picture, _hero_path);
    // With both anchors at the top left corner, the offsets below are plain pixel positions on the
    // stage.
    _hero_tex->set_anchors_preset(eng::LayoutPreset::TopLeft);
    _hero_tex->set_offsets(box.position.x, box.position.y, box.position.x + box.size.x, box.position.y + box.size.y);
    if (!_hero_face) return;
    // The face marker is a square that starts at the head line and is centred on the picture. Its
    // side is a share of the body's height, not of the whole picture, so it scales with the
    // figure.
    const float top = box.position.y + box.size.y * float(box.head);
    const float side = box.size.y * float(box.foot - box.head) * HERO_HEAD_SHARE;
    const float cx = box.position.x + box.size.x * 0.5f;
    _hero_face->set_anchors_preset(eng::LayoutPreset::TopLeft);
    _hero_face->set_offsets(cx - side * 0.5f, top, cx + side * 0.5f, top + side);
}

// Factors above 1 brighten the picture, blue most of all, which gives a cold flash. An energy of
// 0.5 gives 1.275, 1.31 and 1.425; anything above 1 counts as 1, and almost nothing gives plain
// white, which leaves the figure unchanged.
eng::Color TitleMenuStage::lightning_tint(double energy) {
    const float k = float(std::clamp(energy, 0.0, 1.0));
    if (k <= 0.001f) return Color(1, 1, 1, 1);
    return Color(1.0f + 0.55f * k, 1.0f + 0.62f * k, 1.0f + 0.85f * k, 1.0f);
}

void TitleMenuStage::_tick_hero_lightning() {
    if (!_hero_tex || !_title._weather) return;
    // Set anew from the current bolt energy on each call, so the tint fades with the bolt and
    // needs no reset, as long as the calls go on.
    _hero_tex->self_modulate = lightning_tint(_title._weather->bolt_energy);
}
