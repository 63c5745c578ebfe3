#pragma once
// What covers the title while the store login runs: a dim cover that takes
// every press and a panel with a turning spinner, the heading, the status
// line (every status text of the store account replaces it, shown or not)
// and a sub line. The title's login chain shows and hides it and writes its
// first and last texts.
#include <string>

#include "engine/ui/Control.h"

namespace eng {
class Label;
}

class TitleLoginOverlay : public eng::Control {
public:
    // Eight steps a second, a full turn every 0.5 s.
    static constexpr const char* SPINNER[4] = {"▘", "▝", "▗", "▖"};

    TitleLoginOverlay();

    void ready() override;
    void set_texts(const std::string& status, const std::string& sub);
    // The spinner's glyph for the title's time since it started.
    static const char* spinner_glyph(double time);
    void spin(double time);

    eng::Label* _spinner = nullptr;
    eng::Label* _login_status = nullptr;
    eng::Label* _login_sub = nullptr;
};
