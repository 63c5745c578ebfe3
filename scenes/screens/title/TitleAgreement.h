#pragma once
// The user agreement and privacy policy over the title: a dim cover that
// takes every press, and a panel with the heading, a scrolling text of five
// sections in the game's voice, the button that opens the full policy in the
// system's browser, "不同意" (closes, nothing else changes) and "同意并继续"
// (consent given and the login started, through the title).
#include <string>

#include "engine/ui/Control.h"

namespace eng {
class Button;
class RichTextLabel;
}  // namespace eng

class Title;

class TitleAgreement : public eng::Control {
public:
    static constexpr const char* DECLINE_TEXT = "不同意";
    static constexpr const char* ACCEPT_TEXT = "同意并继续";

    explicit TitleAgreement(Title& title);

    // Raised above every other layer of the title and shown.
    void open();
    void close() { hide(); }
    // The agreement as rich text.
    static std::string agreement_text();
    // The full policy button's caption: the address without its scheme.
    static std::string policy_caption(const std::string& url);

    eng::RichTextLabel* _text = nullptr;
    eng::Button* _policy_btn = nullptr;
    eng::Button* _decline_btn = nullptr;
    eng::Button* _accept_btn = nullptr;

private:
    Title& _title;
};
