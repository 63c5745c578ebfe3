#pragma once
// The settings menu over the blurred, darkened copy of the screen beneath
// it: the graphics quality (cycled and stored by the quality service), the
// sound switch (kept in the profile, applied at once), the touch-control
// layout editor and "关闭". Everything is stored the moment it changes.
#include <memory>
#include <string>

#include "engine/ui/Control.h"

namespace eng {
class Button;
class CanvasMaterial;
}  // namespace eng

class Title;

class TitleSettingsMenu : public eng::Control {
public:
    static constexpr const char* BLUR_SHADER = "title_blur";  // shaders/title_blur.glsl

    explicit TitleSettingsMenu(Title& title);

    void refresh_captions();
    void cycle_quality();
    void toggle_sound();
    static std::string quality_caption();
    static std::string sound_caption();

    eng::Control* _backdrop = nullptr;
    eng::Button* _quality_btn = nullptr;
    eng::Button* _sound_btn = nullptr;
    eng::Button* _layout_btn = nullptr;
    eng::Button* _close_btn = nullptr;

private:
    Title& _title;
};
