// The title layout check of the screenshot runs: the hero figure keeps its
// picture's shape, the squad-chat box and its input row stand where the
// stage puts them, and what the menu stage draws (its buttons and texts)
// lies on the screen without one button over another.
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/TitleAccess.h"

namespace {

std::string vec(glm::vec2 v) { return eng::format("(%.1f, %.1f)", double(v.x), double(v.y)); }

std::string box(const eng::Rect2& r) {
    return eng::format("(%.0f, %.0f, %.0f, %.0f)", double(r.x), double(r.y), double(r.w), double(r.h));
}

// `slack` is how far the inner box may stick out on each side: at the default 1, a button starting
// at x = -1 of a view from 0 still passes and one at -1.5 does not. At 0 it must fit exactly.
bool encloses(const eng::Rect2& outer, const eng::Rect2& inner, float slack = 1.0f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.end().x <= outer.end().x + slack &&
           inner.end().y <= outer.end().y + slack;
}

// Boxes must share more than `slack` pixels on both axes. With the default, a box ending at x =
// 100 and one starting at 99 count as neighbours, while a start at 98 is an overlap if the heights
// meet too.
bool overlaps(const eng::Rect2& a, const eng::Rect2& b, float slack = 1.0f) {
    return a.x + slack < b.end().x && b.x + slack < a.end().x && a.y + slack < b.end().y && b.y + slack < a.end().y;
}

// Depth first, a child before its own children; `node` itself is not tested. A node of that name
// that is no control is passed over, yet its children are still searched.
eng::Control* first_named(eng::Node* node, const std::string& name) {
    for (const eng::NodePtr& c : node->children()) {
        if (auto* ctl = dynamic_cast<eng::Control*>(c.get()); ctl && ctl->name() == name) return ctl;
        if (eng::Control* found = first_named(c.get(), name)) return found;
    }
    return nullptr;
}

// The row is known by its minimum height, 20 to 34, not by a name, so a restyled row outside that
// range is no longer found. Panels of other heights are searched inside.
eng::PanelContainer* input_row(eng::Node* node) {
    for (const eng::NodePtr& c : node->children()) {
        if (auto* p = dynamic_cast<eng::PanelContainer*>(c.get())) {
            const float h = p->combined_minimum_size().y;
            if (h >= 20.0f && h <= 34.0f) return p;
        }
        if (eng::PanelContainer* found = input_row(c.get())) return found;
    }
    return nullptr;
}

// What draws on the stage's canvas: shown buttons, and shown labels with
// text outside any button, in tree order.
void drawn(eng::Node* node, std::vector<eng::Control*>& buttons, std::vector<eng::Control*>& texts, bool in_button) {
    for (const eng::NodePtr& c : node->children()) {
        auto* ctl = dynamic_cast<eng::Control*>(c.get());
        // A hidden control drops its whole subtree. A node that is no control is still walked
        // through, since controls may hang below it.
        if (ctl && !ctl->is_visible_in_tree()) continue;
        bool here = in_button;
        if (auto* b = dynamic_cast<eng::Button*>(c.get())) {
            buttons.push_back(b);
            // Only this button's children get the raised flag, as `here` starts afresh for each
            // sibling. Their labels are then left out of `texts`, but a button nested inside is
            // still collected.
            here = true;
        } else if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && !in_button && !l->text().empty()) {
            texts.push_back(l);
        }
        drawn(c.get(), buttons, texts, here);
    }
}

}  // namespace

eng::Task<bool> DevHarness::_title_layout_check(eng::Node* title, std::string who) {
    co_await eng::next_frame();
    // Both casts give null for a null `title` as well, so that case ends in the same report and a
    // false result.
    auto* access = dynamic_cast<TitleAccess*>(title);
    auto* screen = dynamic_cast<eng::Control*>(title);
    if (!access || !screen) {
        DevReport::say("[TITLE] 当前场景不是标题页");
        co_return false;
    }
    // Later parts only ever lower this, and none returns early, so one run reports every finding.
    bool ok = true;
    const std::string named = who.empty() ? std::string() : " " + who;

    // The figure: drawn stretched to its frame, so the frame keeps the picture's shape.
    eng::TextureRect* hero = access->dev_hero();
    if (hero && hero->texture()) {
        const std::shared_ptr<eng::Texture>& tex = hero->texture();
        // The floor of 1 keeps a zero height from dividing. A 600x1200 picture gives 0.500; a
        // 300x600 frame matches it, while a 310x600 frame gives 0.517 and fails by 0.017.
        const double pic = double(tex->width()) / std::max(double(tex->height()), 1.0);
        const glm::vec2 s = hero->size();
        const double frame = double(s.x) / std::max(double(s.y), 1.0);
        const double off = std::fabs(pic - frame);
        DevReport::say("[TITLE] 角色图%s 图比=%.3f 框比=%.3f 偏差=%.3f 框尺寸=%s（偏差应 < 0.01）", named, pic, frame, off,
                       vec(s));
        if (off >= 0.01) ok = false;
        // The figure stands in the middle of the screen, whatever its shape.
        const eng::Rect2 hb = hero->global_rect();
        const double width = std::max(double(screen->size().x), 1.0);
        // Measured as a share of the screen's width, so the limit holds at any resolution. On a
        // 1280 wide screen a figure at x = 400, 500 wide, has its middle at 650: 10 off, or 0.008,
        // which passes; 30 off is 0.023 and fails.
        const double drift = std::fabs(double(hb.x + hb.w / 2.0f) - width / 2.0) / width;
        DevReport::say("[TITLE] 角色图%s 居中偏移=%.3f（应 < 0.02）", named, drift);
        if (drift >= 0.02) ok = false;
    } else {
        DevReport::say("[TITLE] 角色图：没找到 _hero_tex");
        ok = false;
    }

    // The squad-chat box and its input row.
    eng::Control* chat = dynamic_cast<eng::Control*>(title->get_node("MenuStage/ChatBox"));
    // The fixed path is tried first; the search by name still finds the box if it hangs elsewhere
    // under the title.
    if (!chat) chat = first_named(title, "ChatBox");
    if (!chat) {
        DevReport::say("[TITLE] 聊天框：没找到");
        ok = false;
    } else if (eng::PanelContainer* row = input_row(chat)) {
        const eng::Rect2 cb = chat->global_rect(), ib = row->global_rect();
        // Positive while the row ends above the box's bottom edge: a box ending at 700 and a row
        // ending at 690 give 10. A row pushed out through the top or a side also has a positive
        // gap, which is why `inside` is tested too, without slack.
        const double gap = double(cb.end().y - ib.end().y);
        const bool inside = encloses(cb, ib, 0.0f);
        DevReport::say("[TITLE] 聊天框 面板=%s 输入框=%s 离底=%.1fpx（应接近面板内边距，不该是负数或被顶飞） 在面板内=%s",
                       vec(cb.size()), vec(ib.size()), gap, std::string(inside ? "true" : "false"));
        if (gap < 0.0 || !inside) ok = false;
    } else {
        DevReport::say("[TITLE] 聊天框：没找到输入框");
    }

    // What the stage draws lies on the screen, and no button sits on another.
    if (eng::Control* stage = access->dev_menu_stage(); stage && stage->is_visible_in_tree()) {
        const eng::Rect2 view(glm::vec2(0.0f), screen->size());
        std::vector<eng::Control*> buttons, texts;
        drawn(stage, buttons, texts, false);
        int off_screen = 0, stacked = 0;
        for (eng::Control* c : buttons)
            if (!encloses(view, c->global_rect())) {
                DevReport::say("[TITLE] 出界：按钮 %s %s", c->name(), box(c->global_rect()));
                ++off_screen;
            }
        for (eng::Control* c : texts)
            if (!encloses(view, c->global_rect())) {
                // The cast holds because `drawn` puts nothing but labels into `texts`.
                DevReport::say("[TITLE] 出界：文字 %s %s", static_cast<eng::Label*>(c)->text(), box(c->global_rect()));
                ++off_screen;
            }
        // Each pair is compared once, so three buttons on one spot count as three. `drawn` lists a
        // button before those inside it, so asking whether the earlier one is the ancestor is
        // enough to let nested buttons pass.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                if (!buttons[i]->is_ancestor_of(buttons[j]) && overlaps(buttons[i]->global_rect(), buttons[j]->global_rect())) {
                    DevReport::say("[TITLE] 重叠：%s %s 压着 %s %s", buttons[i]->name(), box(buttons[i]->global_rect()),
                                   buttons[j]->name(), box(buttons[j]->global_rect()));
                    ++stacked;
                }
        DevReport::say("[TITLE] 画面%s 按钮=%d 文字=%d 出界=%d 重叠=%d（都应为 0） 画面=%s", named, int(buttons.size()),
                       int(texts.size()), off_screen, stacked, vec(view.size()));
        if (off_screen || stacked) ok = false;
    }
    co_return ok;
}
