/*
 * Checks the game's tables and its title screen against fixed expectations and prints each
 * finding. wh_check runs straight through and returns its verdict, while sp_check is a coroutine
 * that opens the title scene, waits for it to settle and ends the run itself. The title check
 * rests on a walk over the node tree that judges a button by the caption a player would read,
 * gathered from the button's own text and the labels laid over it.
 */
#include "scripts/dev/DevChecks.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scripts/catalog/Characters.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/TitleAccess.h"
#include "scripts/hud/HUD.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"

namespace {

// The texts a button's labels draw over it (a card or a tab carries its
// caption in labels of its own, not as the button's text).
void label_texts(eng::Node* node, std::string& out) {
    // A nested button is skipped with all that hangs below it, since its labels caption that
    // button and not the outer one. Each text found is preceded by a space.
    for (const eng::NodePtr& c : node->children()) {
        if (dynamic_cast<eng::Button*>(c.get())) continue;
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) out += " " + l->text();
        else if (auto* r = dynamic_cast<eng::RichTextLabel*>(c.get())) out += " " + r->text();
        label_texts(c.get(), out);
    }
}

}  // namespace

std::string DevChecks::shown_caption(eng::Button& b) {
    std::string caption = b.text();
    label_texts(&b, caption);
    // A button with no text of its own but labels "A" and "B" gathers " A B", which becomes "A B".
    // A caption of nothing but spaces becomes empty.
    const size_t from = caption.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : caption.substr(from);
}

namespace {

// Both the name and the parent row must match, so a button of the same name elsewhere is still
// counted.
bool is_kept_tab(const eng::Button& b) {
    const eng::Node* row = b.parent();
    return b.name() == DevChecks::KEPT_ONLINE_TAB && row && row->name() == "Tabs";
}

void gather_online(eng::Node* node, bool keep_tab, std::vector<eng::Button*>& out) {
    for (const eng::NodePtr& c : node->children()) {
        if (auto* b = dynamic_cast<eng::Button*>(c.get());
            b && DevChecks::shown_caption(*b).find("联机") != std::string::npos && !(keep_tab && is_kept_tab(*b)))
            out.push_back(b);
        // Descends into buttons as well, counted or not, so a button inside another is judged by
        // its own caption.
        gather_online(c.get(), keep_tab, out);
    }
}

}  // namespace

std::vector<eng::Button*> DevChecks::online_buttons(eng::Node* title) {
    std::vector<eng::Button*> out;
    // While online play is off the picker's tab only opens the closed notice.
    if (title) gather_online(title, !Net::is_open(), out);
    return out;
}

// Looks for a node of this name in the title's tree; a null title counts as not having one.
bool DevChecks::has_multi_button(const eng::Node* title) {
    return title && title->find_child("_multi_btn", true) != nullptr;
}

std::string DevChecks::list(const std::vector<std::string>& items) {
    return "[" + eng::text::join(items, ", ") + "]";
}

bool DevChecks::wh_check() {
    // The checks are joined into ok one after another without an early return, so a failure still
    // leaves the full report.
    bool ok = true;
    std::vector<std::string> offered, all;
    for (const eng::Dict& row : WeaponDB::LIST) {
        all.push_back(row.get_text("id"));
        // A row that does not say otherwise is offered.
        if (row.get_bool("warehouse", true)) offered.push_back(row.get_text("id"));
    }
    DevReport::say("[WHQ] 仓库可选项=%s（应只有 m4a1）", list(offered));
    // Compares contents and order. The knife and fist rows set warehouse to false, which leaves
    // m4a1 alone; the full table printed next is not part of the verdict.
    ok = ok && offered == std::vector<std::string>{"m4a1"};
    DevReport::say("[WHQ] 武器表=%s（应 m4a1 / knife / fist）", list(all));
    const bool ak = WeaponDB::has_weapon("ak47");
    DevReport::say("[WHQ] has_weapon(ak47)=%s（应为 false） default=%s", std::string(ak ? "true" : "false"),
                   std::string(WeaponDB::DEFAULT_ID));
    ok = ok && !ak && std::string(WeaponDB::DEFAULT_ID) == "m4a1";
    DevReport::say("[WHQ] 角色可选项=%s 显示名=%s model=%s", list(Characters::MAIN),
                   Characters::display_name("student_new"), Characters::model_path("student_new"));
    ok = ok && Characters::MAIN == std::vector<std::string>{"student_new"};
    // Each former character id must still normalise to the current one.
    for (const std::string& old : OLD_CHARACTERS) {
        const std::string n = Characters::normalize(old);
        DevReport::say("[WHQ] normalize(%s)=%s（应为 student_new）", old, n);
        ok = ok && n == "student_new";
    }
    DevReport::say("[WHQ] 结论=%s", std::string(ok ? "OK" : "失败"));
    return ok;
}

eng::Task<> DevChecks::sp_check(DevHarness& h) {
    co_await eng::wait_always(1.0);
    // Set before the scene opens, so the title is built with the player already logged in.
    if (GameState* gs = GameState::get()) gs->login_done = true;
    eng::Node* title = co_await h.open_scene("scenes/Title");
    co_await eng::wait_always(3.0);
    if (!title) {
        DevReport::say("[验收] 标题页没打开");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    // The menu page, as a logged-in player sees it.
    if (auto* access = dynamic_cast<TitleAccess*>(title)) access->dev_show_page("menu");
    co_await eng::wait_always(0.8);
    // Every button of the title screen's tree, shown or hidden.
    const std::vector<eng::Button*> found = online_buttons(title);
    // The borrowed button pointers are followed here, before the next wait; after it only the
    // number found matters.
    for (eng::Button* b : found) {
        const eng::Rect2 r = b->global_rect();
        DevReport::say("[验收] 标题页还有联机按钮：%s (%.0f, %.0f, %.0f, %.0f)", shown_caption(*b), double(r.x),
                       double(r.y), double(r.w), double(r.h));
    }
    DevReport::say("[验收] 标题页含「联机」字样的按钮数=%d（要 0）", int(found.size()));
    const bool member = has_multi_button(title);
    DevReport::say("[验收] 变量还在吗=%s（要 false）", std::string(member ? "true" : "false"));
    // The picker's online tab stays on purpose and is let through by name
    // only while the switch is off; with it on, the tab counts above.
    const bool open = Net::is_open();
    DevReport::say("[验收] 联机开关=%s（这一版关着，联机页签只显示停服说明）", std::string(open ? "开" : "关"));
    co_await eng::process_frames(2);
    // The picture is taken whatever the checks found, and failing to take it fails the run.
    const bool shot = co_await h.shot("sp_title_nomulti");
    DevReport::say("[验收] ===== 完 =====");
    // The switch itself is part of the verdict: with online play open the run fails even if no
    // button was found.
    h.finish(found.empty() && !member && !open && shot ? DevHarness::PASSED : DevHarness::FAILED);
}
