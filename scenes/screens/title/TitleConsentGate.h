#pragma once
// The gate that stops a login until the player agrees: a dim cover over the
// whole title and a panel that says why, with "拒绝" (the status line says
// consent is needed), "同意" (consent given, the login starts) and "先阅读协议"
// (the agreement panel opens).
#include "engine/ui/Control.h"

namespace eng {
class Button;
}

class Title;

class TitleConsentGate : public eng::Control {
public:
    static constexpr const char* REFUSED_TEXT = "需要先同意协议才能登录。";

    explicit TitleConsentGate(Title& title);

    void open();
    void refuse();
    void agree();
    void read_first();

    eng::Button* _refuse_btn = nullptr;
    eng::Button* _agree_btn = nullptr;
    eng::Button* _read_btn = nullptr;

private:
    Title& _title;
};
