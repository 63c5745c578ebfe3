// The type rule over the overlay's own controls: with its panels open, every
// label and button reads in the smooth face, and only headlines use the
// pixel face, each at a size on its grid.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

namespace {

// Every label and button under `n`, with its font and size.
void each_text(eng::Node* n, const std::function<void(eng::Control&, const char*)>& f) {
    if (auto* l = dynamic_cast<eng::Label*>(n)) f(*l, "label");
    if (auto* b = dynamic_cast<eng::Button*>(n)) f(*b, "button");
    for (const eng::NodePtr& c : n->children()) each_text(c.get(), f);
}

}  // namespace

TEST(TypeRule, OverlayTextIsSmoothAndOnlyHeadlinesArePixel) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->toggle_pause();
    rig.hud->show_game_over("门牌走完了。");
    rig.run(0.1);
    int reading = 0, display = 0;
    each_text(rig.hud, [&](eng::Control& c, const char* kind) {
        const auto font = c.get_theme_font();
        const int size = c.get_theme_font_size();
        if (font == UIStyle::display_font()) {
            ++display;
            EXPECT_EQ(UIStyle::display_size(size), size) << kind << " " << c.name();
        } else {
            ++reading;
            EXPECT_EQ(font, UIStyle::font()) << kind << " " << c.name();
        }
    });
    EXPECT_GT(reading, 10);
    EXPECT_EQ(display, 2);  // "暂 停" and the game-over headline
}
