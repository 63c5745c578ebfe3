#pragma once
// Screenshot runs on the title screen and in the endless arena, each under
// "--shots": the title's menus walked through their own handlers with a
// shot at each stop (--menu), the storehouse's rows and the weapons it
// refuses (--whquick), and switching between the carried knife and the
// rifle in the arena (--carryquick). Each prints its findings and ends the
// program with 0 only when every expectation held.
#include <string>
#include <vector>

#include "engine/core/Task.h"

class DevHarness;

class MenuRuns {
public:
    static eng::Task<> menu(DevHarness& h);
    static eng::Task<> whquick(DevHarness& h);
    static eng::Task<> carryquick(DevHarness& h);
    // The store login taken as done, without the store: the account and the game state say so.
    static void fake_login();
};
