#include "scenes/levels2d/werewolf/Werewolf.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scenes/levels2d/werewolf/WerewolfScreen.h"
#include "scenes/levels2d/werewolf/WerewolfTableView.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"

namespace {

const eng::Color NIGHT_INK{0.5f, 0.46f, 0.42f, 1.0f};

// Moves the story position on to (chapter, step), never back, so the table's
// rule card shows in the rule book and the next chapter starts where it should.
void reach_story(const std::string& chapter, int step) {
    if (StoryDirector* story = StoryDirector::get()) story->reach(chapter, step);
}

}  // namespace

Werewolf::Werewolf(uint64_t seed)
    : Level2D("Werewolf", PATH, CHAPTER), _rng(seed ? seed : (uint64_t(eng::randi()) << 1) | 1u) {
    game = make_child<WerewolfGame>(*this, *this, _rng);
    sync = make_child<WerewolfRoomSync>(*game);
    game->room = sync;
    screen = make_child<WerewolfScreen>();
}

Werewolf::~Werewolf() {
    // The room's waits work on the game, and the game reads the chance source
    // and the host while it goes: they go first, the room before the game.
    if (sync) remove_child(sync);
    if (game) remove_child(game);
}

// --- the level ---------------------------------------------------------------------------

void Werewolf::build_level() {
    game->begin();
    bg = eng::Color::hex("0a0304");
    if (HUD* hud = HUD::get()) {
        hud->set_actions(eng::Array());
        hud->set_timer_visible(false);
        hud->set_joystick_visible(false);
        hud->set_hint("");
    }
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_dimension(true);
        a->set_bloodmoon(true);
        a->set_tension(0.7);
        a->set_heart_bpm(88.0);
    }
    if (GameState* gs = GameState::get()) gs->set_checkpoint(PATH, "game");
    reach_story(CHAPTER, 0);

    screen->_build_ui();
    sync->_ww_wire_net();
    // Clicks and taps are for the table's controls, not for looking around.
    if (HUD* hud = HUD::get()) hud->set_look_layer_active(false);
    screen->chat_submitted.connect(this, [this](const std::string& typed) { _submit_chat(typed); });
    screen->restart_pressed.connect(this, [this] {
        _replies.clear();
        game->_restart();
    });
    call_deferred([this] { game->start(); });
}

void Werewolf::draw_world() {
    if (eng::Canvas* c = canvas()) WerewolfTableView::draw_world(*c, game->s, t, speaking_seat());
}

std::string Werewolf::speaking_seat() const {
    const HUD* hud = HUD::get();
    if (!hud || !hud->dialogue_active || !game->s.has_seat(_speaker)) return std::string();
    return _speaker;
}

void Werewolf::process(double dt) {
    Level2D::process(dt);
    screen->_refresh_ui(game->s);
    // A line (an answer to the chat among them) or an overlay panel takes the
    // chat box's corner and keys until it is gone.
    const HUD* hud = HUD::get();
    screen->set_chat_aside(hud && (hud->dialogue_active || hud->modal_open));
}

void Werewolf::exit_tree() {
    if (HUD* hud = HUD::get()) hud->set_look_layer_active(true);
    Level2D::exit_tree();
}

// --- developer hooks -----------------------------------------------------------------------

void Werewolf::story_autopilot() { game->story_autopilot(); }

std::string Werewolf::story_debug_state() const { return game->story_debug_state(); }

const std::map<std::string, std::string>& Werewolf::dev_roles() const { return game->s.roles; }
const std::map<std::string, std::string>& Werewolf::dev_names() const { return game->s.names; }
std::string Werewolf::dev_player_id() const { return game->s.player_id; }
std::string Werewolf::dev_player_role() const { return game->s.player_role; }
bool Werewolf::dev_restart_box_shown() const { return screen && screen->restart_box_visible(); }

std::string Werewolf::dev_press_restart() {
    if (!screen || !screen->restart_button || screen->restart_button->is_disabled()) return std::string();
    screen->restart_button->pressed.emit();
    return screen->restart_button->text();
}

void Werewolf::dev_deal_role(const std::string& role) { game->forced_role = role; }

std::vector<std::string> Werewolf::dev_events() const { return game->events; }

bool Werewolf::dev_chat_open() const { return screen && screen->chat_open(); }

void Werewolf::dev_chat(const std::string& text) {
    if (!screen || !screen->chat_open()) return;
    screen->entry->set_text(text);
    screen->_submit_chat();
}

void Werewolf::dev_close_chat() {
    if (screen) screen->close_chat();
}

// Deals as the table's own start does after the seat count is picked, so a
// room's members sit where a real game would seat them.
std::vector<std::string> Werewolf::dev_seat(int n_total) {
    if (!game || (n_total != 6 && n_total != 10)) return {};
    game->s.n_total = n_total;
    game->_assign_roles();
    std::vector<std::string> ids;
    for (const WerewolfSeat& seat : game->s.roster) ids.push_back(seat.id);
    return ids;
}

// --- lines, cards and pauses -------------------------------------------------------------------

eng::Task<> Werewolf::say(std::string who, std::string text, std::string mood, std::string shown) {
    co_await _while_chatting();
    co_await _line(std::move(who), std::move(text), std::move(mood), std::move(shown));
}

eng::Task<> Werewolf::_line(std::string who, std::string text, std::string mood, std::string shown) {
    if (HUD* hud = HUD::get()) co_await hud->say(std::move(who), std::move(text), std::move(mood), std::move(shown));
}

eng::Task<> Werewolf::_while_chatting() {
    while (screen && screen->chat_open() && present()) co_await screen->chat_closed;
}

eng::Task<> Werewolf::wait(double seconds) { co_await eng::wait(seconds); }

eng::Task<> Werewolf::chapter_card(std::string title, std::string subtitle) {
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(std::move(title), std::move(subtitle));
}

eng::Dict Werewolf::take_rule_card(const std::string& id) {
    GameState* gs = GameState::get();
    if (!gs) return eng::Dict();
    const RuleCard card = gs->add_rule(id);
    if (card.empty()) return eng::Dict();
    reach_story(card.chapter, card.step);
    return RuleCardView::record_of(card);
}

eng::Task<> Werewolf::show_card(eng::Dict card) {
    if (HUD* hud = HUD::get()) co_await hud->show_rule(std::move(card));
}

eng::Task<> Werewolf::fade_out(double seconds) {
    if (HUD* hud = HUD::get()) co_await hud->fade_to_black(seconds);
}

// --- the table's log and effects ------------------------------------------------------------------

void Werewolf::chat(const std::string& who, const std::string& text, eng::Color color) {
    screen->_append_chat(who, text, color);
}

void Werewolf::clear_chat() { screen->clear_chat(); }

void Werewolf::open_chat() { screen->open_chat(); }

void Werewolf::hide_chat() { screen->close_chat(); }

void Werewolf::notify(const std::string& text, eng::Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

void Werewolf::flash(eng::Color color, double alpha) { flash_screen(color, alpha); }

void Werewolf::sfx(const std::string& name, double db) { AudioDirector::sfx(name, db); }

void Werewolf::log(const std::string& line) { eng::log_info("%s", line); }

// --- the story ----------------------------------------------------------------------------------------

void Werewolf::set_flag(const std::string& key, eng::Variant value) {
    if (GameState* gs = GameState::get()) gs->set_flag(key, std::move(value));
}

eng::Variant Werewolf::get_flag(const std::string& key, const eng::Variant& fallback) const {
    const GameState* gs = GameState::get();
    return gs ? gs->get_flag(key, fallback) : fallback;
}

void Werewolf::adjust_trust(const std::string& who, int delta) {
    if (GameState* gs = GameState::get()) gs->adjust_trust(who, delta);
}

void Werewolf::leave_for_next_chapter() {
    GameState* gs = GameState::get();
    if (!gs) return;
    eng::log_info("[WW] 好人第一次赢了，去 %s", std::string(NEXT_SCENE));
    gs->chapter = NEXT_CHAPTER;
    reach_story(NEXT_CHAPTER, 0);
    // The decision room is the place to continue before the save is written:
    // a game continued from this save must not sit down at the table again,
    // where a second win only ends on the restart box.
    gs->set_checkpoint(NEXT_SCENE, "start");
    gs->save_game(NEXT_CHAPTER);
    gs->request_scene(NEXT_SCENE, ScenePayload(), true);
}

// --- the screen ----------------------------------------------------------------------------------------

void Werewolf::show_restart_box(bool won) {
    // A choice still open belongs to the game that just ended.
    if (HUD* hud = HUD::get()) hud->force_close_modal();
    screen->_show_restart_box(won);
    call_deferred([this] { screen->_center_restart_box(); });
}

void Werewolf::hide_restart_box() { screen->hide_restart_box(); }

void Werewolf::state_changed() { screen->_refresh_ui(game->s); }

bool Werewolf::present() const { return is_inside_tree() && !is_queued_for_deletion(); }

// --- the player's answers ----------------------------------------------------------------------------------

eng::Task<int> Werewolf::decide(WerewolfQuestion question) {
    // A menu opened over the chat box would take the clicks meant for it.
    co_await _while_chatting();
    HUD* hud = HUD::get();
    if (!hud || !present()) co_return -1;
    eng::Array options;
    for (const WerewolfOption& o : question.options) {
        eng::Dict d;
        d.set("text", o.text);
        if (o.has_color) d.set("color", o.color);
        options.push_back(d);
    }
    const int picked = co_await hud->choose(question.prompt, options, false);
    co_return picked;
}

// --- the chat box -------------------------------------------------------------------------------------------

void Werewolf::_submit_chat(const std::string& typed) {
    if (!game->s.player_alive()) {
        screen->_append_chat("旁白", NOBODY_ANSWERS, NIGHT_INK);
        screen->close_chat();
        return;
    }
    screen->_append_chat(_ww_display(), typed, UIStyle::GOLD);
    if (sync->_ww_mp())
        if (Net* net = Net::get()) net->send_chat("[血月] " + typed);
    _reply_to_chat(typed);
}

std::string Werewolf::_ww_display() const {
    if (const Net* net = Net::get()) {
        const std::string nick = eng::text::strip(net->nickname);
        if (!nick.empty()) return nick;
    }
    const std::string name = game->s.name_of(game->s.player_id);
    return name.empty() ? game->s.player_id : name;
}

void Werewolf::_reply_to_chat(const std::string& text) {
    if (static_cast<int>(_replies.size()) >= REPLY_QUEUE_MAX) return;
    _replies.push_back({text, game->games_dealt});
    if (!_answering) _answer_replies();
}

eng::Task<> Werewolf::_answer_replies() {
    _answering = true;
    while (!_replies.empty()) {
        const PendingReply r = _replies.front();
        _replies.pop_front();
        // A line typed in a game that has since been dealt anew goes unanswered.
        if (r.deal != game->games_dealt) continue;
        const WerewolfLine line = game->chars._chat_reply(r.text);
        if (line.empty()) continue;
        // The answer takes the dialogue box at once, open box or not.
        co_await _line(WerewolfRules::portrait(line.who), line.text, "normal", game->s.name_of(line.who));
        screen->_append_chat(game->s.name_of(line.who), line.text, UIStyle::PAPER);
    }
    _answering = false;
}
