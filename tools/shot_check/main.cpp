// Checks the pixels of a developer shot as a player would look at it:
//   shot_check <shot> <png>      runs the checks of one shot (the names
//                                below), prints what it found, exits 1 when
//                                a check fails
//   shot_check zoom <png> x y w h <out.png>   saves a 3× crop, for looking closer
//   shot_check luma <png> x y w h             prints the box's mean and 90th-percentile luma
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/shot_check/Shots.h"

using shots::Image;

namespace {

// Ties the name typed on the command line to the function that checks that picture. main scans the
// rows from the top and stops at the first equal name, so a second row with the same name would
// never run. "zoom" and "luma" cannot serve as names here, because main handles those words before
// it looks at the table.
const shots::Shot SHOTS[] = {
    {"title", shots::check_title},
    {"second_copy", shots::check_second_copy},
    {"title_consent", shots::check_title_consent},
    {"title_agreement", shots::check_title_agreement},
    {"title_overlay", shots::check_title_overlay},
    {"title_menu", shots::check_title_menu},
    {"title_account", shots::check_title_account},
    {"title_settings", shots::check_title_settings},
    {"title_confirm", shots::check_title_confirm},
    {"title_checkin", shots::check_title_checkin},
    {"title_characters", shots::check_title_characters},
    {"title_picker", shots::check_title_picker},
    {"title_picker_endless", shots::check_title_picker_endless},
    {"title_storehouse", shots::check_title_storehouse},
    {"title_popup", shots::check_title_popup},
    {"menu_ready", shots::check_menu_ready},
    {"menu_settings", shots::check_menu_settings},
    {"menu_keylayout", shots::check_menu_keylayout},
    {"menu_account", shots::check_menu_account},
    {"menu_characters", shots::check_menu_characters},
    {"menu_cards", shots::check_menu_cards},
    {"menu_mode_endless", shots::check_menu_mode_endless},
    {"menu_storehouse", shots::check_menu_storehouse},
    {"carry_knife", shots::check_carry_knife},
    {"carry_rifle", shots::check_carry_rifle},
    {"tour_scene", shots::check_tour_scene},
    {"hud", shots::check_hud},
    {"world_3d", shots::check_world_3d},
    {"world_2d", shots::check_world_2d},
    {"world_2d_signs", shots::check_world_2d_signs},
    {"controls_3d", shots::check_controls_3d},
    {"controls_2d", shots::check_controls_2d},
    {"layout_editor", shots::check_layout_editor},
    {"dialogue", shots::check_dialogue},
    {"choice", shots::check_choice},
    {"rulecard", shots::check_rulecard},
    {"rulebook", shots::check_rulebook},
    {"pause", shots::check_pause},
    {"map", shots::check_map},
    {"map_flipped", shots::check_map_flipped},
    {"penalty", shots::check_penalty},
    {"mind_hub", shots::check_mind_hub},
    {"mind_hub_blood", shots::check_mind_hub_blood},
    {"deep_sea", shots::check_deep_sea},
    {"theater", shots::check_theater},
    {"theater_first", shots::check_theater_first},
    {"theater_last", shots::check_theater_last},
    {"mailboxes", shots::check_mailboxes},
    {"prologue", shots::check_prologue},
    {"prologue_2d", shots::check_prologue_2d},
    {"prologue_notice", shots::check_prologue_notice},
    {"prologue_plate", shots::check_prologue_plate},
    {"prologue_turned", shots::check_prologue_turned},
    {"prologue_turned_2d", shots::check_prologue_turned_2d},
    {"dormhall", shots::check_dormhall},
    {"dormhall_2d", shots::check_dormhall_2d},
    {"classroom", shots::check_classroom},
    {"classroom_2d", shots::check_classroom_2d},
    {"corridor", shots::check_corridor},
    {"corridor_4f", shots::check_corridor_4f},
    {"corridor_stairs", shots::check_corridor_stairs},
    {"dormnight", shots::check_dormnight},
    {"dormnight_2d", shots::check_dormnight_2d},
    {"library", shots::check_library},
    {"library_2d", shots::check_library_2d},
    {"werewolf_night", shots::check_werewolf_night},
    {"werewolf_day", shots::check_werewolf_day},
    {"werewolf_chat", shots::check_werewolf_chat},
    {"werewolf_restart", shots::check_werewolf_restart},
    {"werewolf_six", shots::check_werewolf_six},
    {"werewolf_hunter", shots::check_werewolf_hunter},
    {"werewolf_speaker10", shots::check_werewolf_speaker10},
    {"werewolf_speaker6", shots::check_werewolf_speaker6},
    {"werewolf_reply", shots::check_werewolf_reply},
    {"zombies", shots::check_zombies},
    {"arena_parking", shots::check_arena_parking},
    {"arena_frenzy", shots::check_arena_frenzy},
    {"arena_parking_2d", shots::check_arena_parking_2d},
    {"arena_yard", shots::check_arena_yard},
    {"arena_boss", shots::check_arena_boss},
    {"arena_contract", shots::check_arena_contract},
    {"monster", shots::check_monster},
    {"weapon_rifle", shots::check_weapon_rifle},
    {"weapon_fire", shots::check_weapon_fire},
    {"weapon_reload", shots::check_weapon_reload},
    {"weapon_knife", shots::check_weapon_knife},
    {"weapon_knife_blow", shots::check_weapon_knife_blow},
    {"weapon_fists", shots::check_weapon_fists},
    {"weapon_punch", shots::check_weapon_punch},
    {"weapon_drink", shots::check_weapon_drink},
    {"weapon_held", shots::check_weapon_held},
    {"weapon_rules", shots::check_weapon_rules},
    {"weapon_pickup", shots::check_weapon_pickup},
    {"highway", shots::check_highway},
    {"highway_2d", shots::check_highway_2d},
    {"decision", shots::check_decision},
    {"decision_2d", shots::check_decision_2d},
    {"playground", shots::check_playground},
    {"playground_2d", shots::check_playground_2d},
    {"gate", shots::check_gate},
    {"gate_2d", shots::check_gate_2d},
    {"start_prologue", shots::check_start_prologue},
    {"start_dormhall", shots::check_start_dormhall},
    {"start_classroom", shots::check_start_classroom},
    {"start_library", shots::check_start_library},
    {"start_highway", shots::check_start_highway},
    {"start_decision", shots::check_start_decision},
    {"start_playground", shots::check_start_playground},
    {"start_gate", shots::check_start_gate},
    {"start_corridor", shots::check_start_corridor},
    {"start_dormnight", shots::check_start_dormnight},
    {"ending_dark", shots::check_ending_dark},
    {"ending_sacrifice", shots::check_ending_sacrifice},
    {"ending_hidden", shots::check_ending_hidden},
    {"ending_bad", shots::check_ending_bad},
    {"lobby_closed", shots::check_lobby_closed},
    {"lobby_open", shots::check_lobby_open},
    {"room_open", shots::check_room_open},
    {"net_peers", shots::check_net_peers},
    {"room_tips", shots::check_room_tips},
    {"lobby_tips", shots::check_lobby_tips},
};

// Returns the exit code as well as printing, so a caller can write "return usage();". The 2 keeps
// a wrong command line apart from the 1 of a failed check or an unreadable picture.
int usage() {
    std::fprintf(stderr, "usage: shot_check <shot> <png>   (shots:");
    // The names come from the table itself, so a new row shows up in the help without a change
    // here.
    for (const shots::Shot& s : SHOTS) std::fprintf(stderr, " %s", s.name);
    std::fprintf(stderr, ")\n       shot_check zoom <png> x y w h <out.png>\n       shot_check luma <png> x y w h\n");
    return 2;
}

}  // namespace

// Loads the picture first, since all modes need it, then tries the two tool modes and last the
// table of shots. Each branch returns its own exit code, so none falls through into the next.
int main(int argc, char** argv) {
    // Guards the reads of argv[1] and argv[2] below. The exact count differs by mode and is tested
    // in each branch.
    if (argc < 3) return usage();
    // Held as a std::string so that the == tests below compare the text and not the pointers.
    const std::string what = argv[1];
    const Image img = Image::load(argv[2]);
    // Every shot is taken on a 1280 × 720 window; anything smaller was not
    // read or is not one of ours.
    if (img.width() < 640 || img.height() < 360) {
        // One short side is enough to end here: 1280 × 300 is refused, while 640 × 360, half the
        // usual size each way, still passes.
        std::fprintf(stderr, "shot_check: cannot read %s\n", argv[2]);
        return 1;
    }
    if (what == "zoom") {
        // Eight counts the program name, the mode, the picture, four numbers and the output path.
        if (argc != 8) return usage();
        // atoi gives 0 for text that does not begin with a number.
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
        // Nearest repeats pixels instead of blending them, so the enlarged crop shows the very
        // colours the checks test. A 100 × 40 box is saved as 300 × 120, and the exit code tells
        // whether the saving worked.
        return img.cropped(x, y, w, h).resized(w * 3, h * 3, Image::Filter::Nearest).save_png(argv[7]) ? 0 : 1;
    }
    if (what == "luma") {
        // One fewer than zoom, as there is no output path.
        if (argc != 7) return usage();
        const shots::LumaStats l =
            shots::luma_stats(img, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        std::printf("mean %.3f p90 %.3f\n", l.mean, l.p90);
        // Luma only measures and has no limit to fail, so it ends in 0 whatever the numbers are.
        return 0;
    }
    // The strict count has to stand after zoom and luma, which take more arguments; placed above
    // them it would turn both away.
    if (argc != 3) return usage();
    for (const shots::Shot& s : SHOTS)
        if (what == s.name) {
            // Starts empty for the one shot of this run, so the failures counted below belong to
            // that shot alone.
            shots::Checks checks;
            s.check(img, checks);
            // The count is folded into 0 or 1. Returned as it is, two failures would look like the
            // 2 of a usage error.
            return checks.failures() == 0 ? 0 : 1;
        }
    // Reached only when no row matched. The comparison is exact, so "HUD" does not find "hud"; the
    // usage text that follows lists the valid names.
    std::fprintf(stderr, "shot_check: unknown shot %s\n", what.c_str());
    return usage();
}
