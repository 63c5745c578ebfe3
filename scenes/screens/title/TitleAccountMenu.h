#pragma once
// The account menu under the menu stage's profile header: the store account
// (name, id, real-name result, cloud save) or a line saying what logging in
// gives, then the agreement, "清空存档" (only with a save to continue) and
// "退出登录" (only while logged in).
#include "engine/ui/Control.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

class Title;

class TitleAccountMenu : public eng::Control {
public:
    static constexpr const char* LOGGED_OUT_TEXT = "已退出登录。";

    explicit TitleAccountMenu(Title& title);

    // The texts and buttons from the account and the save.
    void refresh(bool logged_in, bool continuable);
    void logout();

    eng::Label* _account_name = nullptr;
    eng::Label* _account_meta = nullptr;
    eng::Button* _agreement_btn = nullptr;
    eng::Button* _clear_btn = nullptr;
    eng::Button* _account_logout_btn = nullptr;

private:
    Title& _title;
};
