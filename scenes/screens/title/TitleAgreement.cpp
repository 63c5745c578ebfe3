/*
 * Builds the agreement layer once and fills it from static text, so opening and closing only
 * change its order and visibility. Declining ends here with a plain hide, while accepting hands
 * control to the title's `_on_agree`. The policy button goes to the store object directly and
 * leaves the panel open.
 */
#include "scenes/screens/title/TitleAgreement.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scripts/online/TapTap.h"
#include "scripts/ui/UIStyle.h"

// The dim cover is added before the column so that the panel and its buttons lie on top of it.
TitleAgreement::TitleAgreement(Title& title) : eng::Control("Agreement"), _title(title) {
    TitleKit::full_layer(this);
    TitleKit::cover(this, TitleKit::COVER.with_alpha(0.86f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 24, 760.0f, 10);
    TitleKit::headline(col, "TapTap 用户协议与隐私政策", 32, UIStyle::PAPER);
    TitleKit::text(col, "登录前请阅读并同意以下内容", 18, UIStyle::PAPER_DARK);
    auto* scroll = col->make_child<eng::ScrollContainer>("Scroll");
    scroll->set_custom_minimum_size({0.0f, 330.0f});
    scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    // With sideways scrolling off, the text has to wrap to the panel's width. It grows to its full
    // content height, and the part beyond the 330 minimum is reached by scrolling down.
    scroll->horizontal_scroll_mode = eng::ScrollMode::Disabled;
    _text = scroll->make_child<eng::RichTextLabel>("Text");
    // The section headings carry colour tags, which would show up as literal text if this were
    // off.
    _text->set_bbcode_enabled(true);
    _text->set_fit_content(true);
    _text->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _text->add_theme_font_size_override("normal_font_size", 19);
    _text->add_theme_color_override("default_color", UIStyle::PAPER_DIM);
    _text->set_text(agreement_text());

    // The caption is worked out once, here, from the static address. A later change of
    // `privacy_url` would not reach the button by itself.
    _policy_btn = TitleKit::button(col, policy_caption(TapTap::privacy_url), 20, UIStyle::CYAN,
                                   [] {
                                       if (TapTap* tap = TapTap::get()) tap->open_privacy_page();
                                   },
                                   this);
    auto* row = col->make_child<eng::HBoxContainer>("Answers");
    row->set_alignment(eng::BoxAlignment::End);
    row->add_theme_constant_override("separation", 14);
    _decline_btn = TitleKit::button(row, DECLINE_TEXT, 22, UIStyle::PAPER_DIM, [this] { close(); }, this);
    // Nothing in this handler hides the panel, unlike the decline button. What follows an
    // acceptance is up to the title.
    _accept_btn = TitleKit::button(row, ACCEPT_TEXT, 22, UIStyle::BLOOD, [this] { _title._on_agree(); }, this);
    for (eng::Button* b : {_decline_btn, _accept_btn}) b->set_custom_minimum_size({150.0f, 50.0f});
}

// Raising works only while this panel is a direct child of the title, since `_bring_to_front`
// ignores other controls.
void TitleAgreement::open() {
    _title._bring_to_front(this);
    show();
}

std::string TitleAgreement::policy_caption(const std::string& url) {
    const size_t at = url.find("://");
    return std::string("打开完整隐私协议　") + (at == std::string::npos ? url : url.substr(at + 3));
}

std::string TitleAgreement::agreement_text() {
    // Each heading ends its own line, and the section bodies end with a blank line to set off the
    // next heading.
    auto heading = [](const char* t) { return std::string("[color=#e7dcc2]") + t + "[/color]\n"; };
    std::string s;
    s += heading("一、账号与登录");
    s += "《砂潮边境》使用 TapTap 账号登录。点下「TapTap 登录」后，TapTap SDK 会打开它自己的授权页面，由你在那里确认。"
         "游戏不会向你索取，也不会收集你的 TapTap 密码。\n\n";
    s += heading("二、实名认证与防沉迷");
    s += "按照国家关于防止未成年人沉迷网络游戏的规定，本游戏接入实名认证与未成年人防沉迷系统。认证结果由 TapTap 合规服务返回，"
         "只用来判断你可以游玩的时段与时长，不会写进本地存档。\n\n";
    s += heading("三、我们保存的信息");
    s += "游戏只在这台设备上保存章节进度、收集到的规则卡、碎片与信任值，以及结局解锁记录。我们不上传通讯录、照片或位置信息。"
         "卸载游戏，本地存档随之删除。\n\n";
    s += heading("四、健康游戏忠告");
    s += "抵制不良游戏　拒绝盗版游戏　注意自我保护　谨防受骗上当\n";
    s += "适度游戏益脑　沉迷游戏伤身　合理安排时间　享受健康生活\n";
    s += "本作含有心理恐怖内容、闪烁画面与突发声响，建议 16 岁及以上玩家游玩；光敏性癫痫患者请谨慎体验。\n\n";
    s += heading("五、原型说明");
    s += "当前版本是本地原型。桌面端用模拟登录演示完整流程；Android 正式包通过 TapTap SDK 完成授权、实名认证与防沉迷校验，"
         "接口约定见《砂潮边境 TapTap 接入说明》。\n\n";
    // This sentence quotes the accept button's label, so it must be changed together with
    // `ACCEPT_TEXT`.
    s += "点下「同意并继续」，即表示你已阅读并接受以上内容，并授权 TapTap SDK 为你完成登录与合规校验。";
    return s;
}
