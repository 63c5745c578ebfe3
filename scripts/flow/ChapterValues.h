#pragma once
// The values the 3D chapter frame (scripts/world/Chapter) reads for one
// chapter: how its build sets the game up, how its start flow plays the
// intro and how its exit leaves. They are columns of the chapter's row in
// the one scene table, so every fact of a chapter stands in one place.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

// What a chapter's build does with the doorplate.
enum class DoorplateAtBuild {
    Leave,  // left as it is: off, unless a return from the punishment run restarted it
    Stop,   // stopped
    Own,    // the chapter runs it itself (its own lengths and moments)
};

// The order of a chapter's exit after its closing lines.
enum class ExitOrder {
    Common,     // sound, fade, done flag, checkpoint, chapter, save, request
    DoneFirst,  // done flag and own "done" checkpoint before the fade; then chapter, save, request
    FadeFirst,  // fade, done flag, own "done" checkpoint, chapter, save, request
    Held,       // no done flag; after the fade the online story may hold the exit
    Own,        // the chapter leaves by its own sequence
};

struct ChapterValues {
    bool defined = false;

    // --- build ------------------------------------------------------------------------
    const char* build_stage = "start";  // the checkpoint stage set at build
    DoorplateAtBuild doorplate = DoorplateAtBuild::Stop;
    bool penalty = false;  // GameState::penalty_enabled
    std::vector<std::string> actions{};
    glm::vec3 spawn{0.0f};
    float spawn_yaw = 0.0f;
    float spawn_pitch = 0.0f;
    double tension = 0.0;
    double heart_bpm = 60.0;
    double rain = -1.0;  // below 0: the rain is left alone

    // --- start flow -------------------------------------------------------------------------
    // The payload keys that make a start a resumed one (the intro is skipped).
    std::vector<std::string> resumed_by{};
    double intro_wait = 0.0;
    const char* card_title = "";
    const char* card_subtitle = "";
    const char* cutscene = "";
    const char* script = "";  // the intro's dialogue range
    int lines_from = 0;
    int lines_to = -1;  // -1: to the end of the script
    const char* rule = "";  // the intro's rule card
    // A second range after the rule card (-1: none).
    int after_rule_from = -1;
    int after_rule_to = -1;

    // --- exit ---------------------------------------------------------------------------------
    ExitOrder exit = ExitOrder::Common;
    const char* done_flag = "";
    const char* exit_sfx = "";
    double exit_sfx_db = 0.0;
    bool sfx_at_start = false;  // the cue opens the sequence rather than preceding the fade
    double fade = 0.9;
    const char* next_chapter = "";
    const char* next_scene = "";
    bool next_transition = true;  // with the loading screen
};
