#pragma once
// What the developers' werewolf player may read of the werewolf table: the
// hidden roles (to vote knowingly), the seats' names, the player's seat and
// role, and the lost-match panel with its restart button.
#include <map>
#include <string>
#include <vector>

class WerewolfAccess {
public:
    virtual ~WerewolfAccess() = default;
    virtual const std::map<std::string, std::string>& dev_roles() const = 0;
    virtual const std::map<std::string, std::string>& dev_names() const = 0;
    virtual std::string dev_player_id() const = 0;
    virtual std::string dev_player_role() const = 0;
    virtual bool dev_restart_box_shown() const = 0;
    // Presses the panel's first enabled button; its text, "" when none.
    virtual std::string dev_press_restart() = 0;
    // Deals a table of `n_total` seats anew and returns the seated ids in
    // seat order; empty when the table cannot be dealt from outside.
    virtual std::vector<std::string> dev_seat(int n_total) {
        (void)n_total;
        return {};
    }
    // Every later deal gives the player this role (a role id; "" for the
    // shuffle's own), the rest of the deck dealt as usual.
    virtual void dev_deal_role(const std::string& role) { (void)role; }
    // What has come up at the table since the level started, in order: the
    // player's own night menus ("night:guard", "night:wolf", "night:witch_save",
    // "night:witch_poison", "night:seer"), the hunter's shot ("hunter"), an
    // idiot's card shown ("idiot") and a wolf laying its cards down ("bolt").
    virtual std::vector<std::string> dev_events() const { return {}; }
    // The chat box: open, a line typed and sent as Enter sends it, closed;
    // busy while a typed line still waits for its answer.
    virtual bool dev_chat_open() const { return false; }
    virtual void dev_chat(const std::string& text) { (void)text; }
    virtual void dev_close_chat() {}
    virtual bool dev_chat_busy() const { return false; }
};
