// The title's menu page and what it opens: the hero layout and its
// lightning, the live texts, the daily check-in, the avatar views, the
// character picker, the mode and map picker, the weapon storehouse and the
// single-game popup.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/scene3d/Node3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "scenes/screens/title/TitleCharacterPanel.h"
#include "scenes/screens/title/TitleConfirm.h"
#include "scenes/screens/title/TitleMaps.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleModeUI.h"
#include "scenes/screens/title/TitleWarehouse.h"
#include "scripts/kit3d/Build.h"
#include "scripts/online/Net.h"
#include "scripts/online/TapAvatar.h"
#include "scripts/ui/LayoutMarks.h"
#include "scripts/ui/PixelPortrait.h"
#include "scripts/ui/TitleWeather.h"
#include "scripts/ui/UIStyle.h"
#include "support/FakeHttpRequest.h"
#include "support/TitleRig.h"

namespace {
// Logs in before the title is built, so each test starts with the title already on its menu page
// and no login chain runs. The stage pointer is only borrowed from the title, so it can be taken
// no earlier than make_title() and is valid only as long as that title lives.
class TitleStageTest : public TitleRig {
protected:
    void SetUp() override {
        TitleRig::SetUp();
        logged_in();
        make_title();
        stage = title->_menu_stage;
    }
    TitleMenuStage* stage = nullptr;
};

// A null label reads as an empty string, so a text check on a label that was never built fails
// with a readable message instead of crashing the whole run.
std::string text_of(const eng::Label* l) { return l ? l->text() : std::string(); }

// Visits the node itself first, then its children depth first, hidden ones included, since
// visibility is never asked. The callback must not add or remove children, because the loop is
// standing on that list while it runs.
void walk(eng::Node* n, const std::function<void(eng::Node*)>& fn) {
    fn(n);
    for (const eng::NodePtr& c : n->children()) walk(c.get(), fn);
}
}  // namespace

// Checks the box as pure arithmetic, without a tree or a title. Whatever limits the size, the
// soles have to land at 88.5 % of the view height, 0.885 × 720 = 637.2, and the box has to stay
// centred, so the top edge is what gives way.
TEST(TitleHero, TheFigureStandsOnItsSolesWhateverTheClamps) {
    struct Case {
        glm::vec2 picture;
        const char* path;
        float x, y, w, h;
    };
    // First row: 720 × 0.78 / 0.775 = 724.6 wide, left edge (1280 − 724.6) / 2 = 277.7, and the
    // top goes negative because 637.2 − 724.6 × 699 / 720 = −66.3. Second row: the same zoom would
    // make the picture 1288 wide, so the width stops at 0.94 × 1280 = 1203.2, the height follows
    // at 9 / 16 of that, 676.8, and the top becomes 637.2 − 657.06 = −19.86.
    const Case cases[] = {
        // The student at 720 × 720: zoom 0.78 / 0.775.
        {{720, 720}, TitleMenuStage::HERO_PICTURE, 277.7f, -66.3f, 724.6f, 724.6f},
        // A wide picture meets the width clamp.
        {{1280, 720}, TitleMenuStage::HERO_PICTURE, 38.4f, -19.86f, 1203.2f, 676.8f},
    };
    for (const Case& c : cases) {
        const TitleMenuStage::HeroBox b = TitleMenuStage::hero_box({1280, 720}, c.picture, c.path);
        EXPECT_NEAR(b.position.x, c.x, 0.1f);
        EXPECT_NEAR(b.position.y, c.y, 0.1f);
        EXPECT_NEAR(b.size.x, c.w, 0.1f);
        EXPECT_NEAR(b.size.y, c.h, 0.1f);
        EXPECT_NEAR(b.position.y + b.size.y * (699.0f / 720.0f), 637.2f, 0.05f) << "soles at 88.5 %";
        EXPECT_NEAR(b.size.x / b.size.y, c.picture.x / c.picture.y, 1e-5f) << "the picture's own aspect";
    }
    // The figure from head top to soles is to fill 0.78 of the view height, and it takes up 0.971
    // − 0.196 = 0.775 of its picture, so the zoom is the quotient, about 1.006. The tight
    // tolerance holds the bounds to these rounded fractions: the exact 558 / 720 = 0.775 agrees,
    // but 0.97 in place of 0.971 would not.
    EXPECT_NEAR(TitleMenuStage::hero_box({1280, 720}, {720, 720}, TitleMenuStage::HERO_PICTURE).zoom, 0.78 / 0.775, 1e-9);
    // No picture: the default bounds and a square box.
    const TitleMenuStage::HeroBox none = TitleMenuStage::hero_box({1280, 720}, {0, 0}, "");
    // With a picture size of zero there is no aspect to divide by, so the box must come out square
    // rather than as a NaN or a zero width.
    EXPECT_FLOAT_EQ(none.size.x, none.size.y);
    EXPECT_NEAR(none.zoom, 0.78 / (0.971 - 0.196), 1e-9);

    struct Tint {
        double energy;
        eng::Color tint;
    };
    // A trace of energy such as 0.0005 still gives pure white, so a fading flash ends on the exact
    // resting colour. The upper end is clamped: an energy of 3 tints no more than an energy of 1.
    const Tint tints[] = {{0.0, {1, 1, 1, 1}}, {0.0005, {1, 1, 1, 1}}, {1.0, {1.55f, 1.62f, 1.85f, 1}},
                          {3.0, {1.55f, 1.62f, 1.85f, 1}}};
    for (const Tint& t : tints) EXPECT_EQ(TitleMenuStage::lightning_tint(t.energy), t.tint) << t.energy;
}

// The committed figure pictures are drawn for the layout: on green ground
// the key removes, the student's head top at 141/720 and soles at 699/720.
TEST(TitleHero, TheLobbyPicturesMatchTheirBounds) {
    // Goes through the whole character table, not just the selectable ones, because a profile may
    // hold a figure that the picker does not offer and the lobby still has to draw it.
    for (const TitleCharacterPanel::CharacterRow& r : TitleCharacterPanel::CHARACTERS()) {
        for (const char* path : {r.hero, r.card}) {
            const eng::Image img = eng::Image::load(eng::res_path(path));
            ASSERT_FALSE(img.empty()) << path;
            // A pixel counts as ground when green leads the stronger of red and blue by more than
            // 0.18. Pure green leads by 1, while white or grey leads by 0 and so belongs to the
            // figure.
            auto ground = [](eng::Color c) { return c.g - std::max(c.r, c.b) > 0.18f; };
            EXPECT_TRUE(ground(img.get_pixel(0, 0)) && ground(img.get_pixel(img.width() - 1, 0))) << path;
            // Cards need only the green ground in their top corners. The head and sole bounds
            // below are the hero picture's alone, and the comparison is between pointers out of
            // the same table row.
            if (path != r.hero) continue;
            int top = -1, bottom = -1;
            // The inner break leaves just the current row, so the scan goes on to the last row:
            // top keeps the first row holding a figure pixel and bottom is overwritten until the
            // last one. Both are absolute pixels, so a figure redrawn at double size would fail
            // even with the right proportions.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (!ground(img.get_pixel(x, y))) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            EXPECT_NEAR(top, 141, 4) << path;
            EXPECT_NEAR(bottom, 699, 4) << path;
        }
    }
}

// The title was already built in SetUp, so the changed endings, coins and check-in date reach the
// labels only through the explicit _refresh_menu(). Two endings set out of four give the 2 / 4,
// and an empty check-in date counts as not yet checked in today, which shows the dot.
TEST_F(TitleStageTest, TheStageShowsTheRunAsItStands) {
    gs->endings.set("dark", true);
    gs->endings.set("bad", true);
    gs->coins = 120;
    gs->last_checkin.clear();
    title->_refresh_menu();
    EXPECT_EQ(text_of(stage->_menu_endings), "结局解锁 2 / 4　·　当前武器已保留");
    EXPECT_EQ(text_of(stage->_menu_weapon_label), "M4A1-S");
    EXPECT_EQ(text_of(stage->_menu_character_label), "角色：大学生");
    EXPECT_EQ(text_of(stage->_coin_chip), "金币 120");
    EXPECT_TRUE(stage->_checkin_dot->is_visible());
    EXPECT_EQ(text_of(stage->_mode_card_title), "剧情模式");
    EXPECT_EQ(text_of(stage->_mode_card_sub), "新游戏 · 从序章开始");

    // The check-in: the day's coins once, then the reminder.
    click(stage->_checkin_btn);
    EXPECT_TRUE(toasted("签到成功 · 金币 +20"));
    EXPECT_EQ(text_of(stage->_coin_chip), "金币 140");
    EXPECT_EQ(text_of(stage->_checkin_text), "已签到");
    EXPECT_FALSE(stage->_checkin_dot->is_visible());
    // The second click on the same day must give only the reminder. The balance stays at 120 + 20
    // = 140, which proves the coins are tied to the date and not to the click.
    click(stage->_checkin_btn);
    EXPECT_TRUE(toasted("今天已经签到过了，明天再来。"));
    EXPECT_EQ(gs->coins, 140);

    // The rows that announce what comes next.
    stage->_on_placeholder_activity();
    stage->_on_placeholder_shop();
    EXPECT_TRUE(toasted(TitleMenuStage::ACTIVITY_TEXT));
    EXPECT_TRUE(toasted(TitleMenuStage::SHOP_TEXT));

    // The chat box is found by its name below the stage, never at a fixed path.
    EXPECT_EQ(title->find_child("MenuStage/ChatBox", false), nullptr);
    ASSERT_TRUE(stage->_chat_box);
    EXPECT_EQ(stage->_chat_box->name(), "ChatBox");
    int inputs = 0;
    // Counts the buttons anywhere inside the chat box, at whatever depth, and expects none: the
    // box only displays.
    walk(stage->_chat_box, [&](eng::Node* n) { inputs += dynamic_cast<eng::BaseButton*>(n) ? 1 : 0; });
    EXPECT_EQ(inputs, 0);
}

// The face area is a control of its own, marked with metadata, so toasts can keep off it without
// knowing the hero layout. It has to follow the figure's rectangle, so both are compared in global
// coordinates.
TEST_F(TitleStageTest, TheFiguresFaceIsMarkedForTheToastsToLeaveInView) {
    ASSERT_TRUE(stage->_hero_face && stage->_hero_tex);
    EXPECT_TRUE(stage->_hero_face->has_meta(LayoutMarks::KEEP_CLEAR));
    const eng::Rect2 face = stage->_hero_face->global_rect(), figure = stage->_hero_tex->global_rect();
    // Where the picture's head starts, centred on the figure, about a head high.
    EXPECT_NEAR(face.y, figure.y + figure.h * TitleMenuStage::HERO_HEAD_FRAC, 1.0f);
    EXPECT_NEAR(face.center().x, figure.center().x, 1.0f);
    EXPECT_GT(face.h, 60.0f);
    EXPECT_LT(face.h, figure.h * 0.25f);
}

TEST_F(TitleStageTest, TheAvatarIsThePixelPortraitUntilAPictureArrives) {
    // The record of requests and the request factory are static and outlive a single test, so they
    // are reset first. Otherwise the count of one download further down could include somebody
    // else's.
    FakeHttpRequest::asked.clear();
    TapAvatar::reset_backoff();
    TapAvatar::make_request = [] { return std::make_unique<FakeHttpRequest>(); };
    frames(1);
    EXPECT_TRUE(stage->_avatar_portrait->is_visible()) << "a simulated login has no avatar";
    EXPECT_FALSE(stage->_avatar_remote->is_visible());
    EXPECT_TRUE(FakeHttpRequest::asked.empty());
    tap->avatar_url = "https://img.example/me.png";
    // Both refreshes fall before the next frame and see the same address. The second must
    // recognise the download already under way instead of starting another.
    title->_refresh_state();
    title->_refresh_state();
    frames(1);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 1u) << "two refreshes in a frame start one download";
    const std::string path = dir + "/me.png";
    // Makes a real PNG and feeds its bytes back as the answer, so the decoding path runs too. The
    // remote picture may replace the portrait only once it has decoded.
    ASSERT_TRUE(eng::Image(32, 32, eng::Color(0.2f, 0.5f, 0.8f, 1)).save_png(path));
    std::string bytes;
    ASSERT_TRUE(eng::files::read_text(path, bytes, 1 << 20));
    // The cast holds because the factory set above builds nothing but FakeHttpRequest. It has to
    // be done while the request is still the avatar's current one.
    static_cast<FakeHttpRequest*>(stage->_avatar->request())->answer_ok(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(stage->_avatar_remote->is_visible());
    EXPECT_FALSE(stage->_avatar_portrait->is_visible());
    EXPECT_TRUE(stage->_avatar_remote->material) << "drawn through the round mask";
    // Losing the address must bring the portrait back, so a picture from an earlier account does
    // not stay on the stage.
    tap->avatar_url.clear();
    title->_refresh_state();
    frames(1);
    EXPECT_TRUE(stage->_avatar_portrait->is_visible());
    // Takes the fake factory away again, since it is shared by everything that runs after this
    // test.
    TapAvatar::make_request = nullptr;
}

TEST_F(TitleStageTest, TheCharacterPickerOffersTheSelectableOnes) {
    click(stage->_character_btn);
    TitleCharacterPanel* p = title->_character_panel;
    ASSERT_TRUE(p->is_visible());
    EXPECT_EQ(p->_character_cards.size(), 1u);
    EXPECT_EQ(text_of(p->_character_count), "共 1 位 · 点击卡片立即切换");
    ASSERT_EQ(TitleCharacterPanel::selectable_characters().size(), 1u);
    EXPECT_STREQ(TitleCharacterPanel::selectable_characters()[0].name, "大学生");
    EXPECT_STREQ(TitleCharacterPanel::selectable_characters()[0].tag, "主角");

    // One id is a known figure that is not offered, the other is in no table. Both must be turned
    // down without a trace: the selection stays, the picker stays open and no toast appears.
    for (const char* id : {"zombie", "nobody"}) {
        title->_on_character_chosen(id);
        EXPECT_EQ(gs->selected_character, "student_new") << id;
        EXPECT_TRUE(p->is_visible()) << id;
    }
    EXPECT_TRUE(hud->toasts.empty());
    click(p->_character_cards["student_new"]);
    EXPECT_FALSE(p->is_visible());
    EXPECT_TRUE(toasted("大厅角色已切换：大学生")) << "choosing the current one saves and says so again";

    // A profile holding another figure shows it, and the picker marks none.
    gs->selected_character = "zombie";
    title->_apply_character(false);
    EXPECT_EQ(text_of(stage->_menu_character_label), "角色：丧尸");
    EXPECT_EQ(stage->hero_path(), "assets/ui/lobby_fit_zombie.png");
    gs->selected_character = "old_hero";
    title->_apply_character(false);
    EXPECT_EQ(gs->selected_character, "student_new");
    EXPECT_EQ(text_of(stage->_menu_character_label), "角色：大学生");
}

TEST_F(TitleStageTest, ThePickerOpensOnTheSelectedModeWithTheStoredMap) {
    TitleModeCards* m = title->_mode_cards;
    // The stored map differs on purpose from the story's own map. If the picker carried it over to
    // the story tab or to a later switch to endless, the picks below would read hl_frenzy instead
    // of school.
    gs->selected_map = "hl_frenzy";
    title->_selected_mode = "story_new";
    click(stage->_mode_card);
    ASSERT_TRUE(m->is_visible());
    EXPECT_EQ(m->_mode_tab, "story_new");
    EXPECT_EQ(m->_mode_map_pick, "school");
    // While the picker is open the stage's cards give way and the play button is disabled. Escape
    // has to undo all of it, which is checked after the close.
    EXPECT_FALSE(stage->_mode_card->is_visible());
    EXPECT_FALSE(stage->_right_card->is_visible());
    EXPECT_TRUE(stage->_play_btn->is_disabled());
    EXPECT_TRUE(m->_mode_continue_btn->is_disabled()) << "no save";
    click(m->_mode_tabs["endless"]);
    EXPECT_EQ(m->_mode_map_pick, "school") << "not the stored map";
    EXPECT_EQ(m->_mode_map_cards.size(), 3u);
    // Earlier clicks have sounded as well, so the count is taken here and compared, not expected
    // to be a fixed number.
    const int clicks = sounded("click");
    click(m->_mode_tabs["endless"]);
    EXPECT_EQ(sounded("click"), clicks) << "the open tab again: no sound, nothing rebuilt";
    click(m->_mode_map_cards["industrial_yard"]);
    EXPECT_EQ(m->_mode_map_pick, "industrial_yard");
    EXPECT_EQ(text_of(m->_hint), "废弃厂区 · 丧尸一波比一波多，看你能撑到第几波。");
    // Closing stores nothing.
    key(eng::Key::Escape);
    EXPECT_FALSE(m->is_visible());
    EXPECT_EQ(gs->selected_map, "hl_frenzy");
    EXPECT_TRUE(stage->_mode_card->is_visible());
    EXPECT_FALSE(stage->_play_btn->is_disabled());

    // Opened on the endless mode, the stored map is picked; starting stores it.
    title->_selected_mode = "endless";
    title->_refresh_menu();
    EXPECT_EQ(text_of(stage->_mode_card_sub), "血腥竞技场 · 越刷越多");
    click(stage->_play_btn);
    ASSERT_TRUE(m->is_visible()) << "the play button opens the picker for the endless mode";
    EXPECT_EQ(m->_mode_tab, "endless");
    EXPECT_EQ(m->_mode_map_pick, "hl_frenzy");
    m->step_pick(1);
    EXPECT_EQ(m->_mode_map_pick, "industrial_yard");
    SceneRegistry::add("scenes/Finale", [] { return std::make_unique<eng::Node>(); });
    click(m->_mode_confirm);
    EXPECT_FALSE(m->is_visible());
    EXPECT_EQ(gs->selected_map, "industrial_yard");
    // Overwrites the value in memory before loading the profile, so that industrial_yard can only
    // have come from the disk.
    gs->selected_map = "school";
    gs->load_profile();
    EXPECT_EQ(gs->selected_map, "industrial_yard") << "in the profile";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Finale");
}

TEST_F(TitleStageTest, TabsWithoutMapsOfferNoLaunch) {
    TitleModeCards* m = title->_mode_cards;
    title->_open_mode_cards();
    // The footer stands where it stood on the story tab: the empty tab keeps the maps' room.
    const float footer_y = m->_hint->global_rect().y;
    // Online, team and more have no maps to pick. The map list is hidden, yet the hint must stay
    // within a pixel of its place, so the footer does not jump as the player goes through the
    // tabs.
    click(m->_mode_tabs["online"]);
    EXPECT_FALSE(m->_map_scroll->is_visible());
    EXPECT_NEAR(m->_hint->global_rect().y, footer_y, 1.0f);
    EXPECT_EQ(text_of(m->_map_caption), Net::CLOSED_TEXT);
    EXPECT_EQ(text_of(m->_hint), "该模式暂未开放");
    EXPECT_TRUE(m->_mode_online_btn->is_visible());
    EXPECT_EQ(m->_mode_online_btn->text(), "暂未开放");
    for (const char* id : {"team", "more"}) {
        click(m->_mode_tabs[id]);
        EXPECT_FALSE(m->_map_scroll->is_visible()) << id;
        for (eng::Button* b : {m->_mode_continue_btn, m->_mode_new_btn, m->_mode_confirm, m->_mode_online_btn})
            EXPECT_FALSE(b->is_visible()) << id;
    }
    click(m->_mode_tabs["online"]);
    click(m->_mode_online_btn);
    EXPECT_FALSE(m->is_visible());
    EXPECT_TRUE(toasted(Net::CLOSED_TEXT));
    EXPECT_TRUE(requests.empty());

    // No button anywhere on the title, shown or hidden, names online play.
    title->_show_page("menu");
    // The walk passes through hidden panels too, so a button on a page that is closed at the
    // moment is checked just the same.
    walk(title, [&](eng::Node* n) {
        if (auto* b = dynamic_cast<eng::Button*>(n)) {
            EXPECT_EQ(b->text().find("联机"), std::string::npos) << b->text();
        }
    });
    // Card sizes, whatever the view.
    for (float w : {640.0f, 1280.0f, 1920.0f, 4000.0f}) {
        // The card width is kept between 200 and 520 from a 640 view up to a 4000 one. The margin
        // checked below is 9 % of the view: 0.09 × 1280 = 115.2.
        const float cw = TitleModeCards::card_width(w, TitleModeCards::side_margin(w));
        EXPECT_GE(cw, 200.0f) << w;
        EXPECT_LE(cw, 520.0f) << w;
    }
    EXPECT_FLOAT_EQ(TitleModeCards::side_margin(1280.0f), 115.2f);
    EXPECT_EQ(TitleModeCards::_mode_accent("PAPER"), UIStyle::PAPER_DARK);
    // An unknown mode id gives a definition without maps, so callers can loop over it without a
    // check of their own.
    EXPECT_TRUE(TitleModeCards::_mode_def("nope").maps.empty());
}

TEST_F(TitleStageTest, ThePickerNewGameStartsAtOnceWhenTheSaveIsAnEnding) {
    // A save at the ending exists but cannot be continued. It is therefore treated like no save at
    // all: nothing worth asking about would be overwritten.
    save_at("ending");
    TitleModeCards* m = title->_mode_cards;
    title->_open_mode_cards();
    EXPECT_TRUE(m->_mode_continue_btn->is_disabled());
    EXPECT_EQ(text_of(m->_hint), "学校 · 从台风夜的 302 开始，读完每一条规则。");
    click(m->_mode_new_btn);
    EXPECT_FALSE(title->_confirm->is_visible());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Prologue");

    // With a save to continue the picker says so and asks first; cancelling returns to it.
    requests.clear();
    save_at("library");
    title->_open_mode_cards();
    EXPECT_EQ(text_of(m->_hint), TitleModeCards::SAVE_HINT);
    EXPECT_FALSE(m->_mode_continue_btn->is_disabled());
    click(m->_mode_new_btn);
    ASSERT_TRUE(title->_confirm->is_visible());
    click(title->_confirm->_cancel_btn);
    EXPECT_TRUE(m->is_visible());
    EXPECT_TRUE(requests.empty());
}

TEST_F(TitleStageTest, TheStorehouseEquipsOnlyWhatItHolds) {
    TitleWarehouse* w = title->_warehouse;
    EXPECT_EQ(w->_warehouse_rows.size(), 1u);
    EXPECT_TRUE(w->_warehouse_rows.count("m4a1"));
    // Back from a game with the knife in hand.
    gs->selected_weapon = "knife";
    click(stage->_warehouse_btn);
    ASSERT_TRUE(w->is_visible());
    EXPECT_EQ(w->_warehouse_pending, "knife");
    EXPECT_EQ(w->_warehouse_equip->text(), "已装备");
    EXPECT_TRUE(w->_warehouse_equip->is_disabled());
    click(w->_warehouse_rows["m4a1"]);
    EXPECT_EQ(w->_warehouse_equip->text(), "装备 M4A1-S");
    EXPECT_EQ(text_of(w->_warehouse_kind), "突击步枪 · 弹匣 30 / 备弹 120");
    click(w->_warehouse_equip);
    EXPECT_EQ(gs->selected_weapon, "m4a1");
    // Equipping a rifle writes two fields, the weapon in hand and the rifle kept. Writing just one
    // of them would leave the two disagreeing.
    EXPECT_EQ(gs->rifle_id, "m4a1");
    EXPECT_TRUE(toasted("已装备 M4A1-S。"));
    EXPECT_EQ(w->_warehouse_equip->text(), "已装备");
    hud->toasts.clear();
    // The button now reads as equipped, so the repeat calls the method directly. The toasts are
    // cleared first, so the one found must be new.
    w->_warehouse_equip_selected();
    EXPECT_TRUE(toasted("已装备 M4A1-S。")) << "equipping again succeeds all the same";
    w->_warehouse_select("awp");
    EXPECT_EQ(w->_warehouse_pending, "m4a1") << "an id outside the catalogue is ignored";
    // The backdrop does not close it.
    tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, {20.0f, 20.0f}));
    tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, {20.0f, 20.0f}));
    EXPECT_TRUE(w->is_visible());
    struct Bar {
        double v;
        eng::Color c;
    };
    // Gold starts strictly above 0.6, hence the pair 0.61 and 0.6. From there down the colour goes
    // from cyan to blood by 1 − v: 0.4 of the way at 0.6, all the way at 0, and a negative value
    // is clamped to the same end.
    const Bar bars[] = {{0.78, UIStyle::GOLD}, {0.61, UIStyle::GOLD}, {0.6, UIStyle::CYAN.lerp(UIStyle::BLOOD, 0.4f)},
                        {0.0, UIStyle::BLOOD}, {-1.0, UIStyle::BLOOD}};
    for (const Bar& b : bars) {
        const eng::Color got = TitleWarehouse::stat_color(b.v);
        EXPECT_NEAR(got.r, b.c.r, 1e-5f) << b.v;
        EXPECT_NEAR(got.g, b.c.g, 1e-5f) << b.v;
        EXPECT_NEAR(got.b, b.c.b, 1e-5f) << b.v;
    }
    w->sway(1.0);
    EXPECT_NEAR(w->_wp_t, 1.0, 1e-9);
}

// The preview's model hangs before the eye, scaled so its longest side is
// 0.62 m, turned to show its side, its middle (not its origin, which a model may put
// anywhere) right of and below the eye; a path that loads nothing leaves it
// empty.
TEST_F(TitleStageTest, ThePreviewHoldsTheWeaponBeforeTheEye) {
    Build::set_model_loader([](const std::string&) -> eng::NodePtr {
        auto gun = std::make_unique<eng::Node3D>("Gun");
        // Its origin well behind and above the mesh, as a view model's is.
        Build::box_mesh(gun.get(), glm::vec3(2.0f, 0.5f, 0.2f), glm::vec3(0.3f, -0.6f, 1.1f), nullptr);
        // Ownership goes over into the NodePtr handed back, so the local pointer has to let go of
        // the node or it would be deleted twice.
        return eng::NodePtr(gun.release());
    });
    TitleWarehouse* w = title->_warehouse;
    EXPECT_EQ(w->_wp_model, nullptr) << "nothing is loaded while the storehouse is shut";
    w->show();
    w->_warehouse_select("m4a1");
    auto* model = dynamic_cast<eng::Node3D*>(w->_wp_model);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->parent(), w->_wp_pivot);
    // The 2 × 0.5 × 0.2 box turned about the vertical: its widest side in the eye's frame.
    const double a = glm::radians(180.0 - TitleWarehouse::WP_TURN);
    const double span = std::max(2.0 * std::cos(a) + 0.2 * std::sin(a), 2.0 * std::sin(a) + 0.2 * std::cos(a));
    EXPECT_NEAR(model->scale().x, 0.62 / span, 2e-3) << "the turned box is " << span << " m across";
    // Measured in the pivot's space, after scale and turn. The offset of the mesh from its origin
    // must be cancelled there, or the gun would hang beside its hold point.
    const eng::Aabb held = TitleWarehouse::_mesh_box_in(model, w->_wp_pivot);
    const glm::vec3 middle = (held.min + held.max) * 0.5f;
    EXPECT_NEAR(middle.x, TitleWarehouse::WP_HOLD.x, 1e-4f);
    EXPECT_NEAR(middle.y, TitleWarehouse::WP_HOLD.y, 1e-4f);
    EXPECT_NEAR(middle.z, TitleWarehouse::WP_HOLD.z, 1e-4f);
    EXPECT_NEAR(model->rotation_degrees().y, float(TitleWarehouse::WP_TURN), 1e-3f)
        << "less than a half turn: the barrel points away, the side shows";
    // Without a loader the same id is selected again: the old model must go even though the id has
    // not changed, and the texts must still be filled in.
    Build::set_model_loader(nullptr);
    w->_warehouse_select("m4a1");
    EXPECT_EQ(w->_wp_model, nullptr) << "no model: the texts alone";
    EXPECT_EQ(text_of(w->_warehouse_title), "M4A1-S");
}

TEST(TitlePopup, OpensOnAKnownModeAndEmitsOnlyOnStart) {
    // The popup needs no title and no game state, so it gets a bare tree. Its only way out is the
    // start_single signal, recorded here as mode/map.
    eng::SceneTree tree;
    TitleModeUI* ui = tree.root()->make_child<TitleModeUI>();
    std::vector<std::string> started;
    ui->start_single.connect([&](const std::string& mode, const std::string& map) { started.push_back(mode + "/" + map); });
    // A mode the popup does not know falls back to the new story, and the map passed along with it
    // is dropped for the story's own.
    ui->open("team", "hl_frenzy");
    EXPECT_EQ(ui->_mode, "story_new");
    EXPECT_EQ(ui->_map_pick, "school");
    ui->open("endless", "industrial_yard");
    EXPECT_EQ(ui->_map_pick, "industrial_yard");
    EXPECT_TRUE(ui->_map_btns["industrial_yard"]->is_pressed());
    EXPECT_EQ(ui->_map_btns.size(), 3u);
    // Going to the story resets the pick to school, and coming back to endless does not restore
    // the earlier map. Picking the open mode once more must leave its toggle pressed, not flip it
    // off.
    ui->_pick_mode("story_continue");
    EXPECT_EQ(ui->_map_pick, "school");
    ui->_pick_mode("endless");
    EXPECT_EQ(ui->_map_pick, "school");
    ui->_pick_mode("endless");
    EXPECT_TRUE(ui->_mode_btns["endless"]->is_pressed());
    ui->close();
    EXPECT_TRUE(started.empty());
    ui->open("endless", "hl_frenzy");
    ui->_on_go();
    EXPECT_FALSE(ui->is_visible());
    EXPECT_EQ(started, std::vector<std::string>{"endless/hl_frenzy"});
    EXPECT_EQ(TitleModeUI::_accent("PAPER"), UIStyle::PAPER);
    // An unknown map id is given the name of the school, the default map, so a label never ends up
    // empty.
    EXPECT_EQ(TitleMaps::name_of("moon"), "学校");
}
