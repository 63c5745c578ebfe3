// The title screen's shell: its start order and title state, the pages, the
// consent gate and the agreement, the store login chain with its texts,
// timings and the launch it replays, the launchers, the account and
// settings menus, clearing the save, the logo glitch and the keys.
#include <algorithm>

#include "engine/audio/AudioServer.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scenes/screens/title/TitleAccountMenu.h"
#include "scenes/screens/title/TitleAgreement.h"
#include "scenes/screens/title/TitleCharacterPanel.h"
#include "scenes/screens/title/TitleConfirm.h"
#include "scenes/screens/title/TitleConsentGate.h"
#include "scenes/screens/title/TitleLoginOverlay.h"
#include "scenes/screens/title/TitleLoginPage.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleSettingsMenu.h"
#include "scenes/screens/title/TitleWarehouse.h"
#include "scripts/online/Net.h"
#include "scripts/online/SimStoreBridge.h"
#include "scripts/state/Quality.h"
#include "scripts/ui/TitleWeather.h"
#include "support/TitleRig.h"

namespace {
// Adds no set-up of its own: when the login, the save and the title are made is part of what these
// tests check, so each one calls logged_in(), save_at() and make_title() in the order it needs.
class TitleTest : public TitleRig {};

// Gives an empty string for a null label, so a missing one fails the comparison instead of
// crashing.
std::string text_of(const eng::Label* l) { return l ? l->text() : std::string(); }
}  // namespace

TEST_F(TitleTest, OpensInTheTitleStateWithItsLayersInOrder) {
    // Leaves the state as a game in progress would: a chapter, a running doorplate, a paused timer
    // and the 2D mode. The title must clear each of them when it opens, so all of this has to come
    // before make_title().
    gs->chapter = "library";
    gs->begin_doorplate();
    gs->timer_paused = true;
    gs->set_mode(true);
    make_title();
    EXPECT_EQ(gs->chapter, "title");
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(gs->timer_paused);
    EXPECT_FALSE(gs->is_2d);
    EXPECT_GE(hud->gameplay_hidden, 1);
    EXPECT_EQ(title->_page, "login");
    EXPECT_FALSE(title->_agreed);

    // The eighteen layers, bottom to top.
    const std::vector<eng::Node*> layers = {title->_background,    nullptr /* scrim */,  title->_weather,
                                            title->_main_box,      title->_account_chip, title->_account_menu,
                                            title->_settings_menu, title->_login_version, title->_login_endings,
                                            title->_login_health,  title->_agreement,    title->_login_overlay,
                                            title->_confirm,       title->_consent_gate, title->_menu_stage,
                                            title->_mode_cards,    title->_warehouse,    title->_character_panel};
    // The size must match before the loop indexes the children by the list's positions; a missing
    // layer would otherwise read past the end.
    ASSERT_EQ(title->children().size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i]) continue;
        EXPECT_EQ(title->children()[i].get(), layers[i]) << "layer " << i + 1;
    }
    EXPECT_EQ(title->_login_endings->name(), "Endings");
    EXPECT_EQ(text_of(title->_login_endings), "结局解锁 0 / 4");
    EXPECT_TRUE(title->_main_box->is_visible());
    EXPECT_FALSE(title->_menu_stage->is_visible());
    EXPECT_FALSE(title->_account_chip->is_visible());
    // The casts give the list one element type, since the panels are all of different classes.
    for (eng::Control* panel : {(eng::Control*)title->_agreement, (eng::Control*)title->_login_overlay,
                                (eng::Control*)title->_confirm, (eng::Control*)title->_consent_gate,
                                (eng::Control*)title->_mode_cards, (eng::Control*)title->_warehouse,
                                (eng::Control*)title->_character_panel})
        EXPECT_FALSE(panel->is_visible()) << panel->name();
}

TEST_F(TitleTest, TheSaveDecidesWhatThePlayButtonLaunches) {
    struct Case {
        const char* saved;  // nullptr: no save
        const char* mode;
    };
    // The mode is chosen when the title opens. A save in the library can be continued, while one
    // at the ending has nothing left to continue and counts as a new story, just like no save.
    const Case cases[] = {{nullptr, "story_new"}, {"library", "story_continue"}, {"ending", "story_new"}};
    for (const Case& c : cases) {
        gs->clear_save();
        if (c.saved) save_at(c.saved);
        make_title();
        EXPECT_EQ(title->_selected_mode, c.mode) << (c.saved ? c.saved : "none");
        // queue_free() only marks the title for deletion. The frame lets it go, so the next round
        // does not start with two titles in the tree.
        title->queue_free();
        frames(1);
    }
}

TEST_F(TitleTest, ARememberedLoginOpensTheMenuAtOnceWithoutFanfare) {
    // The account file is in place before the bridge and the title are made, so the login is known
    // when the title opens. The menu then comes at once, without overlay, toast or sound, which
    // belong to a login the player has just made.
    write(TapTap::ACCOUNT_FILE, "[account]\nlogged_in=true\nnickname=\"阿亮\"\nuser_id=\"u1\"\nsimulated=true\n");
    make_tap();
    make_title();
    EXPECT_EQ(title->_page, "menu");
    EXPECT_TRUE(title->_menu_stage->is_visible());
    EXPECT_TRUE(title->_account_chip->is_visible());
    EXPECT_FALSE(title->_main_box->is_visible());
    EXPECT_TRUE(hud->toasts.empty());
    EXPECT_EQ(sounded("fragment"), 0);
    EXPECT_EQ(text_of(title->_menu_stage->_menu_name_label), "阿亮");
}

// Consent: the tick, its text, the gate's three answers and the agreement's two.
TEST_F(TitleTest, TheConsentGateStandsBeforeEveryLogin) {
    make_title();
    TitleLoginPage* page = title->_main_box;
    // A launch is recorded by hand, to see that it survives a refusal: the player may still agree
    // afterwards and expects the story they asked for.
    title->_pending_action = "start";
    EXPECT_TRUE(click(page->_tap_btn));
    EXPECT_TRUE(title->_consent_gate->is_visible()) << "no consent: the gate";
    EXPECT_FALSE(title->login_running());
    EXPECT_EQ(title->children().back().get(), title->_consent_gate) << "raised above the others";
    click(title->_consent_gate->_refuse_btn);
    EXPECT_FALSE(title->_consent_gate->is_visible());
    EXPECT_EQ(title->status_text(), TitleConsentGate::REFUSED_TEXT);
    EXPECT_EQ(title->_pending_action, "start") << "a refusal keeps the launch";

    // Clicking the text ticks the box as the box does.
    click(page->_agree_label);
    EXPECT_TRUE(title->_agreed);
    EXPECT_TRUE(page->_tick_mark->is_visible());
    click(page->_check_tick);
    EXPECT_FALSE(title->_agreed);
    EXPECT_FALSE(page->_tick_mark->is_visible());

    // "先阅读协议" opens the agreement above everything; "不同意" leaves the tick empty.
    click(page->_tap_btn);
    click(title->_consent_gate->_read_btn);
    EXPECT_TRUE(title->_agreement->is_visible());
    EXPECT_EQ(title->children().back().get(), title->_agreement);
    click(title->_agreement->_decline_btn);
    EXPECT_FALSE(title->_agreement->is_visible());
    EXPECT_FALSE(title->_agreed);

    // The link opens it too; "同意并继续" gives consent and starts the login.
    page->_on_link_clicked("panel");
    EXPECT_TRUE(title->_agreement->is_visible());
    click(title->_agreement->_accept_btn);
    EXPECT_TRUE(title->_agreed);
    EXPECT_FALSE(title->_agreement->is_visible());
    EXPECT_TRUE(title->login_running());
    EXPECT_TRUE(title->_login_overlay->is_visible());
    // The caption shows the host and the path but leaves out the scheme.
    EXPECT_EQ(TitleAgreement::policy_caption("https://www.sandtide.example/game/qv/xy.php"),
              "打开完整隐私协议　www.sandtide.example/game/qv/xy.php");
    const std::string agreement = TitleAgreement::agreement_text();
    for (const char* part : {"一、", "二、", "三、", "四、", "五、", "《砂潮边境》", "同意并继续"})
        EXPECT_NE(agreement.find(part), std::string::npos) << part;
}

// The whole simulated chain: the overlay's texts in turn, the 0.9 s result,
// the menu with its fanfare, and the recorded launch replayed 0.35 s later.
TEST_F(TitleTest, ASimulatedLoginRunsItsChainAndReplaysTheLaunch) {
    make_title();
    title->_agreed = true;
    std::vector<std::string> shown;
    // Connected before the login starts, because the first status text is sent as soon as it does.
    // The list is compared in order further down.
    tap->status.connect([&](const std::string& s) { shown.push_back(s); });
    // Not logged in yet, so pressing start launches nothing: it records the action, says a login
    // is needed and, with the consent already given, goes straight into the chain.
    title->_on_start_pressed();
    EXPECT_EQ(title->_pending_action, "start");
    EXPECT_EQ(title->status_text(), Title::LOGIN_FIRST);
    ASSERT_TRUE(title->_login_overlay->is_visible());
    EXPECT_EQ(text_of(title->_login_overlay->_login_sub), "登录后将进行实名认证与防沉迷校验");
    EXPECT_EQ(sounded("blip"), 1);
    // Brackets the moment of success between 3.3 and 3.4 seconds. Simulated time moves in frames,
    // so an exact instant would be fragile.
    seconds(3.3);
    EXPECT_FALSE(tap->logged_in);
    seconds(0.1);
    ASSERT_TRUE(tap->logged_in);
    const std::vector<std::string> expect = {"正在加载 TapTap SDK…", "TapTap SDK 已加载（本地模拟）", "正在唤起 TapTap 授权…",
                                             "正在验证防沉迷…", "登录成功"};
    // A match at the very beginning means that the five texts came first, in this order and with
    // nothing between them. Texts after them are allowed.
    EXPECT_TRUE(std::search(shown.begin(), shown.end(), expect.begin(), expect.end()) == shown.begin());
    EXPECT_EQ(text_of(title->_login_overlay->_login_status), "实名认证通过 · 防沉迷校验完成");
    EXPECT_EQ(text_of(title->_login_overlay->_login_sub), "桌面端为本地模拟登录；Android 正式包由 TapTap SDK 校验。");
    EXPECT_EQ(title->_page, "login") << "the result shows for 0.9 s first";
    // Success fell up to 0.1 s before the last check, so this looks 0.7 to 0.8 s after it, with
    // the overlay still up. The next step looks at 0.9 to 1.0 s, when it must be gone.
    seconds(0.7);
    EXPECT_TRUE(title->_login_overlay->is_visible());
    seconds(0.2);
    EXPECT_FALSE(title->_login_overlay->is_visible());
    EXPECT_EQ(title->_page, "menu");
    EXPECT_TRUE(toasted("TapTap 登录成功 · 防沉迷验证通过"));
    EXPECT_EQ(sounded("fragment"), 1);
    EXPECT_TRUE(title->status_text().empty());
    EXPECT_TRUE(requests.empty()) << "the replay waits 0.35 s";
    // The replay comes 0.35 s after the menu, so 0.4 s is enough to see it. The pending action has
    // to be empty afterwards, or the next login would launch the story again.
    seconds(0.4);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Prologue");
    EXPECT_EQ(requests[0].second.get_text("loading"), "剧情模式 · 新游戏");
    EXPECT_TRUE(title->_pending_action.empty());
}

// The endless start without a login: the login first, then the picker again
// on its endless tab with the stored map picked; nothing starts by itself.
TEST_F(TitleTest, AnEndlessStartWaitsForTheLoginAndReopensThePicker) {
    // Set before the title is made and unlike the default map, so the picker can show hl_frenzy at
    // the end only if it took the stored one.
    gs->selected_map = "hl_frenzy";
    make_title();
    title->_agreed = true;
    title->_launch_endless();
    EXPECT_EQ(title->_pending_action, "free");
    EXPECT_EQ(title->status_text(), Title::LOGIN_FIRST);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(gs->free_mode);
    // Covers the whole chain with a little to spare: about 3.4 s of login, 0.9 s of result and
    // 0.35 s until the replay, 4.65 s together.
    seconds(5.0);
    ASSERT_TRUE(tap->logged_in);
    ASSERT_EQ(title->_page, "menu");
    EXPECT_TRUE(requests.empty()) << "the replay opens the picker, it starts nothing";
    EXPECT_FALSE(gs->free_mode);
    EXPECT_TRUE(title->_pending_action.empty());
    EXPECT_EQ(title->_selected_mode, "endless");
    ASSERT_TRUE(title->_mode_cards->is_visible());
    EXPECT_EQ(title->_mode_cards->_mode_tab, "endless");
    EXPECT_EQ(title->_mode_cards->_mode_map_pick, "hl_frenzy");
}

TEST_F(TitleTest, AFailedLoginShowsWhyAndDropsTheLaunch) {
    SimStoreBridge bridge;
    // The bridge is told its answer before it is installed and before the title exists, so the
    // very first login already fails.
    bridge.login_answer = SimStoreBridge::LoginAnswer::Fail;
    StoreBridge::install(&bridge);
    make_title();
    title->_agreed = true;
    title->_pending_action = "continue";
    title->_on_tap_pressed();
    seconds(0.2);
    EXPECT_EQ(text_of(title->_login_overlay->_login_status), "登录未完成");
    EXPECT_EQ(text_of(title->_login_overlay->_login_sub), "请检查网络后重试。桌面端会使用本地模拟登录。");
    // The recorded launch goes at the moment of failure, not when the overlay closes. A later
    // login for another reason must not start a story asked for long ago.
    EXPECT_TRUE(title->_pending_action.empty());
    // The failure came within the first 0.2 s. The overlay is still there 2.3 s later and gone
    // after 0.2 s more, which leaves time to read why, far longer than the 0.9 s of a success.
    seconds(2.3);
    EXPECT_TRUE(title->_login_overlay->is_visible());
    seconds(0.2);
    EXPECT_FALSE(title->_login_overlay->is_visible());
    EXPECT_EQ(title->_page, "login");
    EXPECT_FALSE(title->login_running());
}

// The store says the login is gone while the menu shows: back to the login page.
TEST_F(TitleTest, ALostLoginReturnsToTheLoginPage) {
    logged_in();
    make_title();
    ASSERT_EQ(title->_page, "menu");
    // The signal alone does not throw the player out: with logged_in still true a failed answer
    // changes nothing. That is why the flag is cleared by hand before the second emit.
    tap->login_finished.emit(false, "", "");
    EXPECT_EQ(title->_page, "menu") << "still logged in: nothing changes";
    tap->logged_in = false;
    tap->login_finished.emit(false, "", "今日游戏时长已达上限");
    EXPECT_EQ(title->_page, "login");
    EXPECT_EQ(title->status_text(), "今日游戏时长已达上限");
    // An empty message on the login page must not wipe out the reason already standing there.
    tap->login_finished.emit(false, "", "");
    EXPECT_EQ(title->status_text(), "今日游戏时长已达上限") << "on the login page a failure changes nothing";
}

TEST_F(TitleTest, LaunchersAskForWhatTheyNeed) {
    logged_in();
    make_title();
    // Continue with a save that does not load.
    write(GameState::SAVE_FILE, "\x01garbage");
    title->_on_continue_pressed();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(toasted("存档读取失败。")) << "the menu page shows it, not a hidden line";

    // Continue a good save: its checkpoint, marked as a continue.
    save_at("library");
    title->_on_continue_pressed();
    ASSERT_EQ(requests.size(), 1u);
    // The scene comes from the save's checkpoint, and the continue flag in the payload tells this
    // launch from a new game. Free mode must be off, or the story would run under the endless
    // rules.
    EXPECT_EQ(requests[0].first, "scenes/Library");
    EXPECT_TRUE(requests[0].second.get_bool("continue"));
    EXPECT_EQ(requests[0].second.get_text("loading"), "剧情模式 · 继续游戏");
    EXPECT_FALSE(gs->free_mode);

    // The endless mode: the arena in free mode.
    requests.clear();
    // The same call that only recorded an action without a login now starts at once, because the
    // player is logged in.
    title->_launch_endless();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Finale");
    EXPECT_EQ(requests[0].second.get_text("loading"), "无尽模式");
    EXPECT_TRUE(gs->free_mode);

    // Online play is closed in this edition, logged in or not.
    requests.clear();
    // The login is taken away to show that online play refuses before it ever looks at it.
    // Otherwise the consent gate would open and an action would be left pending.
    tap->logged_in = false;
    title->_on_multi_pressed();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(toasted(Net::CLOSED_TEXT));
    EXPECT_EQ(title->status_text(), Net::CLOSED_TEXT);
    EXPECT_TRUE(title->_pending_action.empty()) << "no login asked for";
    EXPECT_FALSE(title->_consent_gate->is_visible());
}

TEST_F(TitleTest, NewGamesAskBeforeOverwritingAContinuableSave) {
    logged_in();
    save_at("library");
    gs->fragments.set("courage", true);
    make_title();
    // With this save the title opens on continuing, so the mode is switched by hand. Otherwise the
    // play button would load the save and never ask.
    title->_selected_mode = "story_new";
    click(title->_menu_stage->_play_btn);
    ASSERT_TRUE(title->_confirm->is_visible());
    EXPECT_EQ(text_of(title->_confirm->_confirm_label), TitleModeCards::OVERWRITE_TEXT);
    click(title->_confirm->_cancel_btn);
    EXPECT_TRUE(requests.empty());
    // Nothing may be deleted before the answer. Cancelling leaves the file as it was, and the same
    // button asks again.
    EXPECT_TRUE(gs->has_save());
    click(title->_menu_stage->_play_btn);
    click(title->_confirm->_ok_btn);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Prologue");
    // The old save and its progress, such as the courage fragment, are gone as soon as the launch
    // is made, while the checkpoint already points at the prologue.
    EXPECT_FALSE(gs->has_save());
    EXPECT_FALSE(gs->fragments.get_bool("courage"));
    EXPECT_EQ(gs->chapter, "prologue");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Prologue");

    // Without the prologue in the game no developer yard stands in: the
    // launch names the prologue, which the scene switcher then reports.
    SceneRegistry::remove("scenes/Prologue");
    requests.clear();
    title->_do_new_game();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, "scenes/Prologue");
}

TEST_F(TitleTest, SettingsAndAccountMenusTakeTurns) {
    logged_in();
    make_title();
    // The chip opens the settings menu, whatever its name says. Opening either menu closes the
    // other, so they never lie on top of each other.
    click(title->_account_chip);
    EXPECT_TRUE(title->_settings_menu->is_visible());
    title->_on_account_pressed();
    EXPECT_TRUE(title->_account_menu->is_visible());
    EXPECT_FALSE(title->_settings_menu->is_visible());
    title->_on_settings_pressed();
    EXPECT_FALSE(title->_account_menu->is_visible());
    title->_on_settings_pressed();
    EXPECT_FALSE(title->_settings_menu->is_visible()) << "a second press closes it";

    // Quality cycles and is named; the sound switch mutes, is stored, and
    // its click is heard only when it switched the sound back on.
    Quality* q = tree->root()->make_child<Quality>();
    title->_on_settings_pressed();
    TitleSettingsMenu* s = title->_settings_menu;
    std::vector<std::string> names;
    // Three clicks go once round the cycle. The last name, 标准, is therefore also the one it
    // started from.
    for (int i = 0; i < 3; ++i) {
        click(s->_quality_btn);
        names.push_back(s->_quality_btn->text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"画质：高清", "画质：流畅", "画质：标准"}));
    EXPECT_EQ(s->_sound_btn->text(), "音效：开");
    click(s->_sound_btn);
    EXPECT_EQ(s->_sound_btn->text(), "音效：关");
    // Checked in both places: the mute acts on the audio server at once, while sound_on is the
    // choice that is kept. Changing one without the other would bring the sound back or lose it at
    // the next start.
    EXPECT_TRUE(eng::AudioServer::master_mute());
    EXPECT_FALSE(gs->sound_on);
    click(s->_sound_btn);
    EXPECT_EQ(s->_sound_btn->text(), "音效：开");
    EXPECT_FALSE(eng::AudioServer::master_mute());
    EXPECT_TRUE(gs->sound_on);
    click(s->_close_btn);
    EXPECT_FALSE(s->is_visible());
    (void)q;

    // The layout editor hides the stage and the button until it closes.
    title->_on_key_layout_pressed();
    EXPECT_FALSE(title->_menu_stage->is_visible());
    EXPECT_FALSE(title->_account_chip->is_visible());
    // The title does not poll the editor but waits for this signal. Without it the stage and the
    // chip would stay hidden. The settings menu that led there stays shut.
    hud->layout_editor_closed.emit();
    EXPECT_TRUE(title->_menu_stage->is_visible());
    EXPECT_TRUE(title->_account_chip->is_visible());
    EXPECT_FALSE(title->_settings_menu->is_visible());
}

TEST_F(TitleTest, LoggingOutReturnsToTheLoginPage) {
    logged_in();
    make_title();
    TitleAccountMenu* m = title->_account_menu;
    EXPECT_EQ(text_of(m->_account_name), "TapTap｜砂潮旅人XL");
    EXPECT_EQ(text_of(m->_account_meta), "UID tap_1024_713\n实名认证：成年 · 防沉迷通过\n云存档：自动同步");
    EXPECT_TRUE(m->_clear_btn->is_disabled()) << "no save to clear";
    // The logout button lies in the account menu, so the menu is opened first. Logging out has to
    // update everything that shows the account: the page, the name, the details, the logout button
    // itself and the caption of the login button.
    title->_on_account_pressed();
    click(m->_account_logout_btn);
    EXPECT_EQ(title->_page, "login");
    EXPECT_EQ(title->status_text(), TitleAccountMenu::LOGGED_OUT_TEXT);
    EXPECT_FALSE(tap->logged_in);
    EXPECT_EQ(text_of(m->_account_name), "未登录");
    EXPECT_EQ(text_of(m->_account_meta), "登录后可云存档、实名认证。");
    EXPECT_TRUE(m->_account_logout_btn->is_disabled());
    EXPECT_EQ(title->_main_box->_tap_btn->text(), TitleLoginPage::LOGIN_TEXT);
}

// A cleared save stays cleared: the file, the endings, the stand-in cloud copy
// a login would pull back; the continue offer falls back to a new game.
TEST_F(TitleTest, ClearingTheSaveLeavesNothingToBringItBack) {
    logged_in();
    save_at("library");
    gs->endings.set("dark", true);
    gs->save_endings();
    gs->add_rule("prologue_notice");
    tap->cloud_save_now(true);
    ASSERT_TRUE(eng::files::exists(eng::UserDir::path(TapTap::CLOUD_MIRROR_FILE)));
    make_title();
    ASSERT_EQ(title->_selected_mode, "story_continue");
    ASSERT_FALSE(title->_account_menu->_clear_btn->is_disabled());
    title->_on_account_pressed();
    click(title->_account_menu->_clear_btn);
    ASSERT_TRUE(title->_confirm->is_visible());
    // Clearing happens only after the confirmation. It then has to reach the memory, the save file
    // and the cloud copy together, and the menu must be refreshed so that it no longer offers to
    // continue.
    click(title->_confirm->_ok_btn);
    EXPECT_FALSE(gs->has_save());
    EXPECT_TRUE(gs->endings.empty());
    EXPECT_TRUE(gs->rules.empty());
    EXPECT_FALSE(eng::files::exists(eng::UserDir::path(TapTap::CLOUD_MIRROR_FILE)));
    EXPECT_TRUE(title->_account_menu->_clear_btn->is_disabled());
    EXPECT_EQ(title->_selected_mode, "story_new");
    EXPECT_TRUE(toasted("存档已清空。"));
    EXPECT_EQ(text_of(title->_menu_stage->_menu_endings), "结局解锁 0 / 4　·　当前武器已保留");
    // Loading the endings again stands for a restart: had only the memory been emptied, the saved
    // dark ending would be back here.
    gs->load_endings();
    EXPECT_TRUE(gs->endings.empty()) << "and after a restart";
    tap->pull_cloud_save();
    EXPECT_FALSE(gs->has_save()) << "the next login pulls nothing back";
}

TEST_F(TitleTest, TheLogoGlitchesAfterThreeSecondsAndReturnsAtOnce) {
    make_title();
    eng::Label* main = title->_main_box->_title_main;
    EXPECT_EQ(main->offset(eng::Side::Left), 4.0f);
    EXPECT_EQ(main->offset(eng::Side::Top), 0.0f);
    // The countdown is set to less than a frame, so the next one sets off the glitch without
    // waiting three seconds.
    title->_glitch_t = 1.0 / 120.0;  // the next frame
    const int clicks = sounded("click");
    frames(1);
    EXPECT_EQ(sounded("click"), clicks + 1);
    // The countdown has been wound up again to at least 2.6 s. The 0.02 allows for a frame's worth
    // already taken off.
    EXPECT_GE(title->_glitch_t, 2.6 - 0.02);
    seconds(0.15);
    EXPECT_EQ(main->offset(eng::Side::Top), 0.0f) << "back at rest 0.12 s later";
    EXPECT_EQ(title->_main_box->_title_ghost->offset(eng::Side::Left), 8.0f);
    EXPECT_STREQ(TitleLoginOverlay::spinner_glyph(0.0), "▘");
    // A quarter of the 0.5 s turn is 0.125 s, so 0.13 s is just into the second glyph. At 0.5 s
    // the sequence is back at the first.
    EXPECT_STREQ(TitleLoginOverlay::spinner_glyph(0.13), "▝");
    EXPECT_STREQ(TitleLoginOverlay::spinner_glyph(0.5), "▘") << "a full turn every 0.5 s";
}

// Enter presses the main button of what lies on top, Escape closes it.
TEST_F(TitleTest, KeysReachTheTopLayer) {
    make_title();
    EXPECT_TRUE(key(eng::Key::Enter));
    EXPECT_TRUE(title->_consent_gate->is_visible()) << "Enter on the login page is the login button";
    // Escape on the gate counts as refusing, not merely closing, so the refusal text must appear
    // as if the button had been pressed.
    EXPECT_TRUE(key(eng::Key::Escape));
    EXPECT_FALSE(title->_consent_gate->is_visible());
    EXPECT_EQ(title->status_text(), TitleConsentGate::REFUSED_TEXT);
    // This title opened without a login, so the account is filled in and the success handler is
    // called by hand. That leads to the menu page without running the timed chain.
    logged_in();
    title->_on_login_success(true);
    title->_selected_mode = "story_new";
    EXPECT_TRUE(key(eng::Key::M));
    EXPECT_TRUE(title->_mode_cards->is_visible());
    EXPECT_TRUE(key(eng::Key::Escape));
    EXPECT_FALSE(title->_mode_cards->is_visible());
    // No save exists, so Enter starts the new story at once, with no question in between. Exactly
    // one request also shows that the earlier keys launched nothing.
    EXPECT_TRUE(key(eng::Key::Enter));
    ASSERT_EQ(requests.size(), 1u) << "Enter on the menu page is the play button";
    // While the loading screen covers the title the keys rest.
    requests.clear();
    hud->show_loading("返回大厅");
    // False means that the key was not taken at all. A title that still answered under the loading
    // screen could ask for a second scene while the first is on its way.
    EXPECT_FALSE(key(eng::Key::Enter));
    EXPECT_TRUE(requests.empty());
}
