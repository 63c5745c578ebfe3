#pragma once
// The logo block of the title's page "login": the eyebrow line, the game's
// name with its dark-red ghost (the glitch moves both), the English title
// and the tagline, then the login page (the large login button and the
// consent row with its link to the agreement) and the status line. The
// consent itself is the title's `_agreed`; this block shows it.
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace eng {
class Button;
class Label;
class RichTextLabel;
}  // namespace eng

class Title;

class TitleLoginPage : public eng::Control {
public:
    static constexpr const char* LOGIN_TEXT = "TapTap 登录";
    static constexpr const char* ENTER_TEXT = "进入游戏";
    static constexpr const char* AGREE_TEXT = "我已阅读并同意";
    static constexpr const char* LINK_TEXT = "《用户协议与隐私政策》";
    static constexpr float LOGO_HEIGHT = 140.0f;
    // The logo's dark-red ghost; its opacity changes with each glitch.
    static constexpr eng::Color GHOST{0.55f, 0.08f, 0.10f, 0.5f};

    explicit TitleLoginPage(Title& title);

    // Flips the consent, with a click; shows it.
    void _toggle_consent();
    void _refresh_consent();
    void _on_link_clicked(const std::string& meta);
    // Both logo labels moved by their offsets inside their holder.
    void place_logo(glm::vec2 main_off, glm::vec2 ghost_off);

    eng::Control* _logo = nullptr;
    eng::Label* _title_main = nullptr;
    eng::Label* _title_ghost = nullptr;
    eng::Control* _login_page = nullptr;
    eng::Button* _tap_btn = nullptr;
    eng::Button* _check_tick = nullptr;
    eng::Label* _tick_mark = nullptr;
    eng::Label* _agree_label = nullptr;
    eng::RichTextLabel* _privacy_link = nullptr;
    eng::Label* _status = nullptr;

private:
    Title& _title;
};
