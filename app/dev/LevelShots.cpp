#include "app/dev/LevelShots.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "app/dev/ChapterShotSteps.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/os/InputEvent.h"
#include "scenes/Main.h"
#include "scenes/chapters/Classroom/Classroom.h"
#include "scenes/chapters/Corridor/Corridor.h"
#include "scenes/chapters/DormHall/DormHall.h"
#include "scenes/chapters/DormNight/DormNight.h"
#include "scenes/chapters/Library/Library.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scenes/levels2d/DeepSea.h"
#include "scenes/levels2d/Mailboxes.h"
#include "scenes/levels2d/MindHub.h"
#include "scenes/levels2d/Penalty.h"
#include "scenes/levels2d/Theater.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"

namespace {

void stage_penalty(HUD& hud, Penalty* run, int frame, int capture_frame) {
    if (!run) return;
    // The narrator's opening line is read to its end, then the run is moved on.
    if (frame == capture_frame - 44 && hud.dialogue_active) hud._advance_dialogue();
    if (frame == capture_frame - 42 && hud.dialogue_active) hud._advance_dialogue();
    // Staged once, as soon as the run is on (within the last 36 frames).
    static bool staged = false;
    if (!staged && frame >= capture_frame - 36 && run->started) {
        staged = true;
        run->progress = 8.6;
        run->flame_x = 150.0f;
        run->hits = 2;
        run->spawn_t = 9.0;
        run->obstacles = {Penalty::make_obstacle("desk"), Penalty::make_obstacle("locker"),
                          Penalty::make_obstacle("chair")};
        run->obstacles[0].x = 560.0f;
        run->obstacles[1].x = 860.0f;
        run->obstacles[2].x = 1140.0f;
    }
    if (frame == capture_frame - 14) run->jump();
}

void stage_hub(eng::SceneTree& tree, bool blood, int frame) {
    GameState* gs = GameState::get();
    MindHub* hub = tree.root()->find_child_of_type<MindHub>();
    if (!gs || !hub) return;
    gs->fragments.set("courage", true);
    if (blood) {
        gs->fragments.set("patience", true);
        gs->fragments.set("time", true);
    }
    hub->all_done = blood;
    if (frame > 0) hub->_glow = 1.2;
}

void stage_deep_sea(eng::SceneTree& tree, int frame, int capture_frame) {
    DeepSea* sea = tree.root()->find_child_of_type<DeepSea>();
    if (!sea || frame < capture_frame - 20) return;
    sea->started = sea->running = true;
    sea->_intro_running = false;
    // Held in place for the last frames: the torch on the beast, mid-stare.
    sea->player_pos = {470.0f, 430.0f};
    sea->beast_pos = {930.0f, 360.0f};
    sea->flash_on = true;
    sea->flash_dir = glm::vec2(0.99f, -0.15f);
    sea->facing = true;
    sea->face_progress = 1.7;
    sea->oxygen = 26.4;
    sea->exits[1].taken = true;
    sea->attack_cd = 3.0;
    if (HUD* hud = HUD::get()) hud->set_flashlight_state(true);
}

// The theatre in one of its acts (0..2); the second is the one with whispers.
void stage_theater(eng::SceneTree& tree, int frame, int capture_frame, int act) {
    Theater* th = tree.root()->find_child_of_type<Theater>();
    if (!th || frame < capture_frame - 20) return;
    th->started = th->running = true;
    th->act = act;
    th->progress = 5.4;
    th->whisper_t = 9.0;
    if (frame == capture_frame - 20 && act == 1)
        th->whispers = {{"潘子要死了", 300.0f, 220.0f, 0.9}, {"回头", 820.0f, 300.0f, 0.7}, {"别看了", 560.0f, 390.0f, 0.45}};
}

void stage_mailboxes(eng::SceneTree& tree, int frame, int capture_frame) {
    Mailboxes* m = tree.root()->find_child_of_type<Mailboxes>();
    if (!m || frame < capture_frame - 20) return;
    m->started = m->running = true;
    if (frame == capture_frame - 20) {
        m->npcs[0].done = true;
        m->npcs[1].done = true;
        m->selfish_count = 1;
        m->cracks = {{330.0f, 560.0f}};
    }
    m->road_half = m->display_half = 98.0f;
    m->player = {860.0f, 440.0f};
    m->_shake = 0.0;
}

// The corridor: 3F down the main leg with the lantern coming, 4F in the
// west wing before the plate door with the lantern behind, and the
// stairwell from the 3F landing over the flood.
void stage_corridor(Corridor& c, const std::string& name) {
    ChaseMonster* m = c.monster();
    if (name == "corridor") {
        ChapterShotSteps::place(&c, {0.3f, 0.0f, -1.0f}, 0.0);
        if (m) m->reset_to({-0.4f, 0.0f, -8.5f}, false);
    } else if (name == "corridor_4f") {
        ChapterShotSteps::place(&c, {-3.4f, Corridor::FLOOR_H, -24.2f}, 1.5708);
        if (m) m->reset_to({-12.5f, Corridor::FLOOR_H, -24.0f}, false);
    } else {
        ChapterShotSteps::place(&c, {-0.9f, 0.0f, 6.2f}, 3.14159, -0.5);
        if (m) m->reset_to({2.2f, 1.45f, 11.2f}, false);
    }
    if (m) {
        m->active = false;
        if (c.player) {
            const glm::vec3 d = c.player->global_position() - m->global_position();
            m->set_rotation({0.0f, std::atan2(d.x, d.z), 0.0f});
        }
    }
}

// The library from its entry, looking down the hall to the nearest book
// with the lantern monster standing beyond it, turned toward the player.
void stage_library(Library* lib) {
    if (!lib || !lib->player || !lib->_monster || lib->_book_places.empty()) return;
    const glm::vec3 book = lib->_book_places[0];
    const glm::vec3 at = lib->_find_spot(book + glm::vec3(0.0f, 0.0f, 6.5f), 0.0f, 3.0f, 0.9f);
    const glm::vec3 d = book - at;
    ChapterShotSteps::place(lib, at, std::atan2(-d.x, -d.z));
    const glm::vec3 dir = glm::normalize(glm::vec3(d.x, 0.0f, d.z));
    const glm::vec3 side(-dir.z, 0.0f, dir.x);
    const glm::vec3 mon = lib->_find_spot(book + dir * 2.5f + side * 1.6f, 0.0f, 2.0f, 0.35f);
    lib->_monster->active = false;
    lib->_monster->reset_to(mon);
    lib->_monster->set_yaw(std::atan2(-dir.x, -dir.z));
    // The intro is hurried past; its doorplate runs as it would in play.
    if (GameState* gs = GameState::get(); gs && !gs->doorplate_active) gs->begin_doorplate(300.0);
}

}  // namespace

bool LevelShots::known(const std::string& name) {
    for (const char* n : {"penalty", "prologue", "prologue_2d", "prologue_turned", "prologue_turned_2d",
                          "prologue_notice", "prologue_plate", "dormhall",
                          "dormhall_2d", "classroom", "classroom_2d", "library", "library_2d", "mind_hub", "mind_hub_blood",
                          "deep_sea", "theater", "theater_first", "theater_last", "mailboxes", "corridor", "corridor_4f",
                          "corridor_stairs", "dormnight", "dormnight_2d"})
        if (name == n) return true;
    return false;
}

void LevelShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    HUD* hud = HUD::get();
    if (!hud) return;
    if (name == "penalty") {
        stage_penalty(*hud, tree.root()->find_child_of_type<Penalty>(), frame, capture_frame);
        return;
    }
    if (name == "mind_hub" || name == "mind_hub_blood" || name == "deep_sea" || eng::text::starts_with(name, "theater") ||
        name == "mailboxes") {
        // The flat levels open on their card: it is taken off the screen (the
        // intro itself waits on behind it) and the level is put into play.
        if (frame < capture_frame - 24) ChapterShotSteps::fast_forward(*hud, frame);
        if (name == "mind_hub" || name == "mind_hub_blood") stage_hub(tree, name == "mind_hub_blood", frame);
        if (name == "deep_sea") stage_deep_sea(tree, frame, capture_frame);
        if (name == "theater") stage_theater(tree, frame, capture_frame, 1);
        if (name == "theater_first") stage_theater(tree, frame, capture_frame, 0);
        if (name == "theater_last") stage_theater(tree, frame, capture_frame, 2);
        if (name == "mailboxes") stage_mailboxes(tree, frame, capture_frame);
        return;
    }
    Main* main = Main::get();
    auto* level = main ? dynamic_cast<Chapter*>(main->current_scene()) : nullptr;
    if (!level) return;
    const bool flat = eng::text::ends_with(name, "_2d");
    const int settle = capture_frame - 45;  // the moment is set here
    if (frame < settle) {
        ChapterShotSteps::fast_forward(*hud, frame);
        return;
    }
    if (frame == settle) {
        hud->set_hint("");
        if (auto* p = dynamic_cast<Prologue*>(level)) {
            if (eng::text::starts_with(name, "prologue_turned")) p->_settle_inverted();
            // A metre from the notice on the west wall, and from the door's plate.
            else if (name == "prologue_notice")
                ChapterShotSteps::place(p, {-Prologue::ROOM_X + 1.15f, 0.0f, 0.4f}, 1.5707963, 0.15);
            else if (name == "prologue_plate")
                ChapterShotSteps::place(p, {0.6f, 0.0f, Prologue::ROOM_Z - 1.1f}, 3.14159265, 0.09);
            else ChapterShotSteps::place(p, {0.6f, 0.0f, 2.6f}, 0.15);
        } else if (dynamic_cast<DormHall*>(level)) {
            ChapterShotSteps::place(level, {0.0f, 0.0f, -3.2f}, 0.0);
        } else if (auto* lib = dynamic_cast<Library*>(level)) {
            stage_library(lib);
        } else if (dynamic_cast<Classroom*>(level)) {
            ChapterShotSteps::place(level, {0.0f, 0.1f, flat ? -1.0f : 2.2f}, 0.0);
        } else if (auto* c = dynamic_cast<Corridor*>(level)) {
            stage_corridor(*c, name);
        } else if (dynamic_cast<DormNight*>(level)) {
            // Room 302 toward the blood moon in its window, the companions about.
            ChapterShotSteps::place(level, {0.4f, 0.0f, flat ? 0.4f : 3.2f}, 0.12, 0.02);
        }
    }
    if (frame == settle + 5 && flat) level->try_toggle_mode();
    // Whatever a beat or a toast opens from here stays out of the picture.
    if (frame > settle && (hud->modal_open || hud->dialogue_active)) ChapterShotSteps::fast_forward(*hud, frame);
}
