#pragma once
// The screenshot checks, one for each developer shot, by the shot's name.
#include "tools/common/Pixels.h"

namespace shots {

using CheckFn = void (*)(const Image&, Checks&);

struct Shot {
    const char* name;
    CheckFn check;
};

// The title and the overlay's game-over panel.
void check_title(const Image& img, Checks& c);
// The second copy's notice window.
void check_second_copy(const Image& img, Checks& c);
// The title's pages and panels.
void check_title_consent(const Image& img, Checks& c);
void check_title_agreement(const Image& img, Checks& c);
void check_title_overlay(const Image& img, Checks& c);
void check_title_menu(const Image& img, Checks& c);
void check_title_account(const Image& img, Checks& c);
void check_title_settings(const Image& img, Checks& c);
void check_title_confirm(const Image& img, Checks& c);
void check_title_checkin(const Image& img, Checks& c);
void check_title_characters(const Image& img, Checks& c);
void check_title_picker(const Image& img, Checks& c);
void check_title_picker_endless(const Image& img, Checks& c);
void check_title_storehouse(const Image& img, Checks& c);
void check_title_popup(const Image& img, Checks& c);
// The harness's walk through the title's menus, and the carried knife in the arena.
void check_menu_ready(const Image& img, Checks& c);
void check_menu_settings(const Image& img, Checks& c);
void check_menu_keylayout(const Image& img, Checks& c);
void check_menu_account(const Image& img, Checks& c);
void check_menu_characters(const Image& img, Checks& c);
void check_menu_cards(const Image& img, Checks& c);
void check_menu_mode_endless(const Image& img, Checks& c);
void check_menu_storehouse(const Image& img, Checks& c);
void check_carry_knife(const Image& img, Checks& c);
void check_carry_rifle(const Image& img, Checks& c);
// Any stop of the developer tour.
void check_tour_scene(const Image& img, Checks& c);
void check_hud(const Image& img, Checks& c);
// The fixture level in each view.
void check_world_3d(const Image& img, Checks& c);
void check_world_2d(const Image& img, Checks& c);
void check_world_2d_signs(const Image& img, Checks& c);
// The on-screen controls on a 1280 × 720 window.
void check_controls_3d(const Image& img, Checks& c);
void check_controls_2d(const Image& img, Checks& c);
void check_layout_editor(const Image& img, Checks& c);
// The story panels.
void check_dialogue(const Image& img, Checks& c);
void check_choice(const Image& img, Checks& c);
void check_rulecard(const Image& img, Checks& c);
void check_rulebook(const Image& img, Checks& c);
void check_pause(const Image& img, Checks& c);
// The corridor's folded map, in its normal reading and turned over.
void check_map(const Image& img, Checks& c);
void check_map_flipped(const Image& img, Checks& c);
// The levels.
void check_penalty(const Image& img, Checks& c);
// The mind trials' hub and its trials.
void check_mind_hub(const Image& img, Checks& c);
void check_mind_hub_blood(const Image& img, Checks& c);
void check_deep_sea(const Image& img, Checks& c);
void check_theater(const Image& img, Checks& c);
void check_theater_first(const Image& img, Checks& c);
void check_theater_last(const Image& img, Checks& c);
void check_mailboxes(const Image& img, Checks& c);
void check_prologue(const Image& img, Checks& c);
void check_prologue_2d(const Image& img, Checks& c);
void check_prologue_notice(const Image& img, Checks& c);
void check_prologue_plate(const Image& img, Checks& c);
void check_prologue_turned(const Image& img, Checks& c);
void check_prologue_turned_2d(const Image& img, Checks& c);
void check_dormhall(const Image& img, Checks& c);
void check_dormhall_2d(const Image& img, Checks& c);
void check_classroom(const Image& img, Checks& c);
void check_classroom_2d(const Image& img, Checks& c);
void check_corridor(const Image& img, Checks& c);
void check_corridor_4f(const Image& img, Checks& c);
void check_corridor_stairs(const Image& img, Checks& c);
void check_dormnight(const Image& img, Checks& c);
void check_dormnight_2d(const Image& img, Checks& c);
void check_library(const Image& img, Checks& c);
void check_library_2d(const Image& img, Checks& c);
// The werewolf table at night, at the day's vote, with the chat box open and on the restart box.
void check_werewolf_night(const Image& img, Checks& c);
void check_werewolf_day(const Image& img, Checks& c);
void check_werewolf_chat(const Image& img, Checks& c);
void check_werewolf_restart(const Image& img, Checks& c);
// The table of six (also at 960 × 540), the hunter's choice at ten, a named
// speaker at ten and at six with the seat lit, the chat box with an answer.
void check_werewolf_six(const Image& img, Checks& c);
void check_werewolf_hunter(const Image& img, Checks& c);
void check_werewolf_speaker10(const Image& img, Checks& c);
void check_werewolf_speaker6(const Image& img, Checks& c);
void check_werewolf_reply(const Image& img, Checks& c);
// The last chapters of the road, each in 3D and in the flat view.
void check_highway(const Image& img, Checks& c);
void check_highway_2d(const Image& img, Checks& c);
void check_decision(const Image& img, Checks& c);
void check_decision_2d(const Image& img, Checks& c);
void check_playground(const Image& img, Checks& c);
void check_playground_2d(const Image& img, Checks& c);
void check_gate(const Image& img, Checks& c);
void check_gate_2d(const Image& img, Checks& c);
// The ground ahead of the player, between the stick and the thumb's buttons,
// is lit enough to run on (its mean and its upper tenth have a floor) and
// not washed out.
void ground_reads(const Image& img, Checks& c);
// Each 3D chapter as its player first sees it, on the lowest quality level:
// the ground ahead has a floor of light.
void check_start_prologue(const Image& img, Checks& c);
void check_start_dormhall(const Image& img, Checks& c);
void check_start_classroom(const Image& img, Checks& c);
void check_start_library(const Image& img, Checks& c);
void check_start_highway(const Image& img, Checks& c);
void check_start_decision(const Image& img, Checks& c);
void check_start_playground(const Image& img, Checks& c);
void check_start_gate(const Image& img, Checks& c);
void check_start_corridor(const Image& img, Checks& c);
void check_start_dormnight(const Image& img, Checks& c);
// The ending screen with each of the four endings.
void check_ending_dark(const Image& img, Checks& c);
void check_ending_sacrifice(const Image& img, Checks& c);
void check_ending_hidden(const Image& img, Checks& c);
void check_ending_bad(const Image& img, Checks& c);
// The enemies in their fixture levels.
void check_zombies(const Image& img, Checks& c);
// The arena: a wave on each of its three maps, the boss fight, the contract.
void check_arena_parking(const Image& img, Checks& c);
void check_arena_frenzy(const Image& img, Checks& c);
void check_arena_parking_2d(const Image& img, Checks& c);
void check_arena_yard(const Image& img, Checks& c);
void check_arena_boss(const Image& img, Checks& c);
void check_arena_contract(const Image& img, Checks& c);
void check_monster(const Image& img, Checks& c);

// The weapons and the free hands on the weapon range.
void check_weapon_rifle(const Image& img, Checks& c);
void check_weapon_fire(const Image& img, Checks& c);
void check_weapon_reload(const Image& img, Checks& c);
void check_weapon_knife(const Image& img, Checks& c);
void check_weapon_knife_blow(const Image& img, Checks& c);
void check_weapon_fists(const Image& img, Checks& c);
void check_weapon_punch(const Image& img, Checks& c);
void check_weapon_drink(const Image& img, Checks& c);
void check_weapon_held(const Image& img, Checks& c);
void check_weapon_rules(const Image& img, Checks& c);
void check_weapon_pickup(const Image& img, Checks& c);

// Online play: the closed lobby as shipped; the lobby, the room and another
// member in a level with online play opened for the shot.
void check_lobby_closed(const Image& img, Checks& c);
void check_lobby_open(const Image& img, Checks& c);
void check_room_open(const Image& img, Checks& c);
void check_net_peers(const Image& img, Checks& c);
// The same screens with the mouse resting on a control that has a hint.
void check_room_tips(const Image& img, Checks& c);
void check_lobby_tips(const Image& img, Checks& c);

}  // namespace shots
