#pragma once
// The werewolf table (scene `scenes/Werewolf`, root `Werewolf`), the story's
// chapter "werewolf" between the highway and the decision room. The game
// itself is WerewolfGame; this scene is its host and its player's voice:
// its lines, cards, fades and choices go through the overlay, its flags,
// trust, checkpoint and save through the game state, and its log, status
// and restart box through the table screen (WerewolfScreen) over the
// painted table (WerewolfTableView).
//
// While the table shows, the overlay's full-screen look layer lets pointer
// input through, so clicks and taps reach the table's own controls; the
// scene gives it back when it leaves. While the chat box is open the table
// waits for the player: the game's next line or choice comes once the box is
// closed, so no menu stands over the box and every answer shows in the
// dialogue box; while a line shows, the box (which sits where the dialogue
// box does) steps aside with its text and gives the line the keys, and comes
// back with the focus once the line is read. Lines the player types get their answers one after another
// from a short queue: a line typed while the queue is full is posted but
// gets no answer. The seat whose line the dialogue box shows is lit.
//
// In an online room (switched off in this edition) the table is the room's:
// WerewolfRoomSync seats its members and keeps their games together, and
// the lines the player types go to the room chat as well.
//
// The first good win sets the decision room as the place to continue, saves
// and asks for it; a game continued from that save goes on from there.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Task.h"
#include "scenes/levels2d/werewolf/WerewolfDecider.h"
#include "scenes/levels2d/werewolf/WerewolfHost.h"
#include "scenes/levels2d/werewolf/WerewolfSeededRandom.h"
#include "scripts/dev/WerewolfAccess.h"
#include "scripts/world2d/Level2D.h"

class WerewolfGame;
class WerewolfRoomSync;
class WerewolfScreen;

class Werewolf : public Level2D, public WerewolfHost, public WerewolfDecider, public WerewolfAccess {
public:
    static constexpr const char* PATH = "scenes/Werewolf";
    static constexpr const char* CHAPTER = "werewolf";
    static constexpr const char* NEXT_SCENE = "scenes/DecisionRoom";
    static constexpr const char* NEXT_CHAPTER = "decision";
    // Typed lines waiting for an answer at most (the one being answered not counted).
    static constexpr int REPLY_QUEUE_MAX = 3;
    static constexpr const char* NOBODY_ANSWERS = "血月里没有人会回答你。";

    // `seed` replays one deal and one table's chances (0: a new game every time).
    explicit Werewolf(uint64_t seed = 0);
    ~Werewolf() override;

    // --- the level ---------------------------------------------------------------
    void build_level() override;
    void draw_world() override;
    // The frame's step, then the status panel follows the game.
    void process(double dt) override;
    // The look layer is given back before the frame hands the overlay back.
    void exit_tree() override;

    // --- developer hooks ----------------------------------------------------------
    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    bool offers_story_debug_state() const override { return true; }
    std::string story_debug_state() const override;
    const std::map<std::string, std::string>& dev_roles() const override;
    const std::map<std::string, std::string>& dev_names() const override;
    // A staged moment replays the same chances every time it is taken.
    void reseed(uint64_t seed) { _rng.set_seed(seed); }
    std::string dev_player_id() const override;
    std::string dev_player_role() const override;
    bool dev_restart_box_shown() const override;
    std::string dev_press_restart() override;
    std::vector<std::string> dev_seat(int n_total) override;
    void dev_deal_role(const std::string& role) override;
    std::vector<std::string> dev_events() const override;
    bool dev_chat_open() const override;
    void dev_chat(const std::string& text) override;
    void dev_close_chat() override;
    bool dev_chat_busy() const override { return _answering || !_replies.empty(); }

    // --- the overlay's hooks -------------------------------------------------------
    bool offers_turn_speaker() const override { return true; }
    // A line takes the dialogue box: its seat (if it is one) is lit while it shows.
    void turn_speaker(const std::string& who) override { _speaker = who; }
    // The seat lit now, "" while no seat's line shows.
    std::string speaking_seat() const;

    // --- the host: lines, cards and pauses ---------------------------------------
    eng::Task<> say(std::string who, std::string text, std::string mood, std::string shown) override;
    eng::Task<> wait(double seconds) override;
    eng::Task<> chapter_card(std::string title, std::string subtitle) override;
    eng::Dict take_rule_card(const std::string& id) override;
    eng::Task<> show_card(eng::Dict card) override;
    eng::Task<> fade_out(double seconds) override;

    // --- the host: the table's log and effects ---------------------------------------
    void chat(const std::string& who, const std::string& text, eng::Color color) override;
    void clear_chat() override;
    void open_chat() override;
    void hide_chat() override;
    void notify(const std::string& text, eng::Color color) override;
    void flash(eng::Color color, double alpha) override;
    void sfx(const std::string& name, double db) override;
    void log(const std::string& line) override;

    // --- the host: the story ------------------------------------------------------------
    void set_flag(const std::string& key, eng::Variant value) override;
    eng::Variant get_flag(const std::string& key, const eng::Variant& fallback) const override;
    void adjust_trust(const std::string& who, int delta) override;
    void leave_for_next_chapter() override;

    // --- the host: the screen -------------------------------------------------------------
    void set_running(bool on) override { running = on; }
    void show_restart_box(bool won) override;
    void hide_restart_box() override;
    void state_changed() override;
    bool present() const override;

    // --- the player's answers ---------------------------------------------------------------
    eng::Task<int> decide(WerewolfQuestion question) override;

    // --- the chat box -------------------------------------------------------------------------
    // A line the player typed (trimmed, not empty).
    void _submit_chat(const std::string& typed);
    // Queues the table's answer to a typed line.
    void _reply_to_chat(const std::string& text);
    // The name the player's typed lines carry.
    std::string _ww_display() const;
    int replies_waiting() const { return static_cast<int>(_replies.size()); }

    WerewolfGame* game = nullptr;
    WerewolfScreen* screen = nullptr;
    WerewolfRoomSync* sync = nullptr;

private:
    struct PendingReply {
        std::string text;
        int deal = 0;  // the game the line was typed in
    };
    eng::Task<> _answer_replies();
    // The game's turn waits while the player is typing at the table.
    eng::Task<> _while_chatting();
    eng::Task<> _line(std::string who, std::string text, std::string mood, std::string shown);

    WerewolfSeededRandom _rng;
    std::deque<PendingReply> _replies;
    bool _answering = false;
    std::string _speaker;
};
