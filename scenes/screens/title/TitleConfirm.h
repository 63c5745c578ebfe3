#pragma once
// The title's yes-or-no question: a dim cover and a panel with the question
// over "取消" and "确定". The action of the latest question runs on "确定".
#include <functional>
#include <string>

#include "engine/ui/Control.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

class Title;

class TitleConfirm : public eng::Control {
public:
    explicit TitleConfirm(Title& title);

    void ask(const std::string& text, std::function<void()> action);
    void cancel();
    void confirm();

    eng::Label* _confirm_label = nullptr;
    eng::Button* _cancel_btn = nullptr;
    eng::Button* _ok_btn = nullptr;
    std::function<void()> _confirm_cb;

private:
    Title& _title;
};
