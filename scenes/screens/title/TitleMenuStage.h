#pragma once
// The title's page "menu", the main menu once the player is logged in: a
// dark-red glow behind a large cut-out figure of the lobby character (its
// green ground keyed away, lit blue-white by the weather's lightning), the
// profile header with the round avatar (the store picture, else the pixel
// portrait), the coin chip, five side rows (storehouse, character, check-in
// and two that announce what comes next), the weapon card, the mode card
// over the gold play button, and a squad-chat box that is decoration.
//
// The hero layout keeps the picture's aspect ratio exactly and stands the
// soles at 88.5 % of the view's height, whatever the zoom clamps did.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace eng {
class Button;
class CanvasMaterial;
class Label;
class TextureRect;
class Texture;
}  // namespace eng

class PixelPortrait;
class TapAvatar;
class Title;

class TitleMenuStage : public eng::Control {
public:
    static constexpr double HERO_HEAD_FRAC = 0.196;
    static constexpr double HERO_FOOT_FRAC = 0.971;
    static constexpr double HERO_BODY_ON_SCREEN = 0.78;
    static constexpr double HERO_ZOOM = 1.55;
    static constexpr double HERO_ZOOM_MIN = 0.5;
    static constexpr double HERO_FOOT_ON_SCREEN = 0.885;
    static constexpr const char* HERO_PICTURE = "assets/ui/lobby_fit_student_new.png";
    static constexpr const char* GREEN_KEY_SHADER = "green_key";     // shaders/green_key.glsl
    static constexpr const char* CIRCLE_MASK_SHADER = "circle_mask";  // shaders/circle_mask.glsl
    static constexpr const char* ACTIVITY_TEXT = "活动页正在做：下一版会放限时剧情和签到奖励。";
    static constexpr const char* SHOP_TEXT = "商店正在做：金币以后可以换涂装和武器。";

    // Head and sole heights of a figure picture, as fractions of its height.
    struct Bounds {
        const char* path;
        double head, foot;
    };
    static const std::vector<Bounds> HERO_BOUNDS;

    // Where the figure's box lands in a view of W × H for a picture of the
    // given size (0 × 0 when there is none) and path.
    struct HeroBox {
        glm::vec2 position, size;
        double zoom;
        double head = HERO_HEAD_FRAC, foot = HERO_FOOT_FRAC;  // the picture's own bounds
    };
    static HeroBox hero_box(glm::vec2 view, glm::vec2 picture, const std::string& path);
    // The figure's tint for a lightning energy.
    static eng::Color lightning_tint(double energy);

    explicit TitleMenuStage(Title& title);

    void _refresh_menu();
    void _load_tap_avatar();
    void _show_remote_avatar();
    void _show_pixel_avatar();
    void _layout_hero();
    void _layout_chat_box();
    // The squad chat's height, and its room above the bottom edge and below the side rows.
    static constexpr float CHAT_H = 152.0f, CHAT_BOTTOM = 24.0f, CHAT_GAP = 12.0f;
    void _tick_hero_lightning();
    // A new green-key material for each use (the figure, the picker's cards).
    static std::shared_ptr<eng::CanvasMaterial> _chroma_material();
    static std::shared_ptr<eng::CanvasMaterial> _avatar_circle_material();
    // One side row; hands back the row with its text and its dot.
    struct Row {
        eng::Button* button = nullptr;
        eng::Label* text = nullptr;
        eng::Control* dot = nullptr;
    };
    Row _menu_left_row(eng::Control* parent, const std::string& picture, const std::string& icon,
                       const std::string& text, std::function<void()> action, bool disabled = false);
    static void _apply_gold_button(eng::Button* b);
    void _on_placeholder_activity();
    void _on_placeholder_shop();
    // Sets the figure's picture (path kept for its bounds); null leaves it empty.
    void set_hero_picture(const std::string& path);
    const std::string& hero_path() const { return _hero_path; }

    eng::TextureRect* _hero_tex = nullptr;
    // Laid over the figure's head: the toasts keep off the face.
    eng::Control* _hero_face = nullptr;
    // Of the figure's height on screen, how much from the top is its head.
    static constexpr float HERO_HEAD_SHARE = 0.15f;
    PixelPortrait* _avatar_portrait = nullptr;
    eng::TextureRect* _avatar_remote = nullptr;
    TapAvatar* _avatar = nullptr;
    eng::Label* _menu_name_label = nullptr;
    eng::Label* _coin_chip = nullptr;
    eng::Button* _warehouse_btn = nullptr;
    eng::Label* _warehouse_text = nullptr;
    eng::Button* _character_btn = nullptr;
    eng::Button* _checkin_btn = nullptr;
    eng::Label* _checkin_text = nullptr;
    eng::Control* _checkin_dot = nullptr;
    eng::Control* _right_card = nullptr;
    eng::Label* _menu_weapon_label = nullptr;
    eng::Label* _menu_character_label = nullptr;
    eng::Label* _menu_endings = nullptr;
    eng::Button* _play_btn = nullptr;
    eng::Button* _mode_card = nullptr;
    eng::Label* _mode_card_title = nullptr;
    eng::Label* _mode_card_sub = nullptr;
    eng::Control* _chat_box = nullptr;
    eng::Control* _side_menu = nullptr;

private:
    void _build_header();
    void _build_right_side();
    void _build_chat_box();
    Title& _title;
    std::string _hero_path;
};
