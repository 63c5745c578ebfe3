#pragma once
// The pause menu of the overlay. Pausing stops the scene tree (levels,
// players, enemies, physics), stops the game timer and glides the rain,
// music, chiptune, heartbeat and drone to silence; resuming brings back the
// timer as it was found and the rain (and the chiptune in 2D). The overlay
// and the other services keep running, so the menu's buttons, the sound
// fade and the quality switch work during the pause.
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {
class Button;
class Control;
}  // namespace eng

class HUD;

class HudPause {
public:
    static constexpr double FADE_OUT = 0.4;
    static constexpr const char* HEADLINE = "暂 停";
    static constexpr const char* MOTTO = "门牌的沙，不会等人。";
    static constexpr const char* RESUME_TEXT = "继续游戏";
    static constexpr const char* LAYOUT_TEXT = "键位设置";
    static constexpr const char* LEADERBOARD_TEXT = "TapTap 排行榜";
    static constexpr const char* TITLE_TEXT = "回到标题";
    static constexpr const char* QUIT_TEXT = "退出游戏";

    explicit HudPause(HUD& hud);

    // Builds the hidden panel under the overlay's pause slot.
    void build(eng::Control* slot);
    // The pause key, the "Ⅱ" button and "继续游戏".
    void toggle();
    // "回到标题": resumes first, then asks for the title.
    void to_title();
    void quit();
    void cycle_quality();
    void open_leaderboard();
    void open_layout_editor();

    // "画质：%s" with the current level's name.
    static std::string quality_text();
    void refresh_quality();

    // The entries in panel order ("继续游戏" .. "退出游戏").
    eng::Button* entry(const std::string& text) const;
    eng::Control* panel() const { return _panel; }

private:
    HUD& _hud;
    eng::Control* _panel = nullptr;
    eng::Button* _quality = nullptr;
    bool _quality_hooked = false;
};
