#pragma once
// The harness's probes, each started by its option: which optional
// pictures exist (--artslots), where a save made after a return to the
// title points (--saveprobe), and the dorm hall's shadow behind the player
// (--hallprobe). Each ends the program through the harness.
#include <string>

#include "engine/core/Task.h"

class DevHarness;

class DevProbes {
public:
    inline static const char* const ART_PORTRAIT_IDS[] = {"xiaolong", "panzi",  "zengliang", "zengliang_old",
                                                         "zihan",    "jiyuan", "rodezaza",  "daoge"};
    static constexpr const char* BACKUP_SUFFIX = ".probe_backup";
    // The cutscene whose first frame the art probe plays to see how it draws.
    static constexpr const char* FIRST_CUTSCENE = "ch0_typhoon_606";

    static eng::Task<> art_slots(DevHarness& h);
    static eng::Task<> save_probe(DevHarness& h);
    static eng::Task<> hall_probe(DevHarness& h);

    // The first picture `base` + one of the cutscene extensions that is a
    // plain file, described ("path（WxH，带透明）"); "" when none exists.
    static std::string art_probe(const std::string& base);
    // A value of the save's "game" section as text ("" when absent).
    static std::string peek(const std::string& key);
};
