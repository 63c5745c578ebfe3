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
};
