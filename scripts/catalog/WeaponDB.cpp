/*
 * Builds three constant keyed records once, while this file's statics are initialised, and answers
 * lookups by scanning them for an id. The lookups all pass through get_weapon, which hands out a
 * reference into the shared list or to one empty record, so a caller tells a miss by emptiness and
 * never by null. The order in which different files build their statics is not fixed, so lookups
 * belong after start-up, not in another file's static initialiser.
 */
#include "scripts/catalog/WeaponDB.h"

#include <glm/vec3.hpp>

namespace {

using eng::Array;
using eng::Dict;
using eng::Variant;

Variant v3(float x, float y, float z) { return Variant(glm::vec3(x, y, z)); }

// The rows do not share one key set: only the rifle has bone and ads keys, only the knife has
// start and end marks within a clip, and only the fist has psx keys and a list of attack clips.
// The rifle has no warehouse key, which DevChecks::wh_check reads as true, so it alone is offered
// there.
std::vector<Dict> build_list() {
    Dict m4a1{
        {"id", "m4a1"},
        {"name", "M4A1-S"},
        {"short", "M4A1"},
        {"kind", "突击步枪"},
        {"desc", "消音突击步枪。后坐低、弹道稳，适合点射。"},
        {"stat", Dict{{"伤害", 0.42}, {"射速", 0.78}, {"稳定", 0.86}, {"弹匣", 0.75}}},
        {"model", "assets/models/props/m4a1_cs2/scene.gltf"},
        {"mag", 30},
        {"reserve", 120},
        {"damage", 12},
        {"range", 32.0},
        {"scale", 1.0},
        {"target", v3(0, 0, 0)},
        {"aim", v3(0, 0, 0)},
        {"receiver_bone", "v_weapon_m4a1"},
        {"tip_bone", "v_weapon_silencer"},
        {"up_bone", "v_weapon_m4a1_bolt"},
        {"muzzle_bone", "v_weapon_silencer_2"},
        {"head_align", true},
        {"view_offset", v3(0, 0, 0.08f)},
        {"view_roll", 0.0},
        {"ads_offset", v3(-0.06f, 0, 0.12f)},
        {"ads_fov", 58.0},
        {"hide_contains", Array{"Background", "Object_128"}},
        {"preview_hide", Array{"Background", "Object_128"}},
        {"preview_scale", 2.2},
        {"hold_clip", "Shots"},
        {"draw_clip", "Equip"},
        {"reload_clip", "Reload"},
        {"holster_clip", "Unequip"},
        {"hold_ratio", 0.0},
        {"draw_ratio", 0.25},
        {"draw_time", 0.55},
        {"reload_time", 1.25},
        {"holster_time", 0.5},
    };
    Dict knife{
        {"id", "knife"},
        {"name", "蝴蝶刀"},
        {"short", "蝴蝶刀"},
        {"kind", "近战"},
        {"desc", "从台风里捡来的蝴蝶刀。近身一划，比子弹安静。"},
        {"stat", Dict{{"伤害", 0.82}, {"射速", 0.55}, {"稳定", 0.7}, {"射程", 0.2}}},
        {"model", "assets/models/props/butterfly_knife/scene.gltf"},
        {"mag", 0},
        {"reserve", 0},
        {"damage", 55},
        {"range", 2.6},
        {"melee", true},
        {"warehouse", false},
        {"scale", 1.0},
        {"target", v3(0, -0.05f, -0.18f)},
        {"aim", v3(0, -0.05f, -1.0f)},
        {"direct_view", true},
        {"hide_contains", Array{}},
        {"hold_clip", "Scene"},
        {"draw_clip", "Scene"},
        {"reload_clip", ""},
        {"holster_clip", ""},
        {"hold_ratio", 0.92},
        {"draw_ratio", 0.08},
        // One clip holds everything: the draw and the attack are stretches of it.
        {"draw_start", 1.0},
        {"draw_end", 9.0},
        {"attack_start", 24.5},
        {"attack_end", 29.0},
        {"draw_time", 0.75},
        {"reload_time", 0.1},
        {"holster_time", 0.4},
        {"attack_time", 0.35},
        {"loop_hold", true},
        {"loop_speed", 1.0},
    };
    // The stat shares are separate from the working numbers: 伤害 is 0.42 both here, beside a damage
    // of 24, and in the m4a1 row, beside 12. Changing one does not move the other.
    Dict fist{
        {"id", "fist"},
        {"name", "空手"},
        {"short", "空手"},
        {"kind", "空手"},
        {"desc", "空手。左键左右出拳。"},
        {"stat", Dict{{"伤害", 0.42}, {"射速", 0.8}, {"稳定", 0.6}, {"射程", 0.12}}},
        {"model", "assets/models/props/psx_arms/scene.gltf"},
        {"mag", 0},
        {"reserve", 0},
        {"damage", 24},
        {"range", 1.8},
        {"melee", true},
        {"warehouse", false},
        {"scale", 1.0},
        {"target", v3(0, 0, 0)},
        {"aim", v3(0, 0, 0)},
        {"psx_arms", true},
        {"psx_scale", 0.22},
        {"psx_offset", v3(0, -0.68f, -0.22f)},
        {"hide_contains", Array{}},
        {"hold_clip", "ArmsRig|guard_idle"},
        {"draw_clip", "ArmsRig|guard_draw"},
        {"reload_clip", ""},
        {"holster_clip", ""},
        // Successive punches alternate: right jab, then left.
        {"attack_clips", Array{"ArmsRig|jab_R", "ArmsRig|jab_L"}},
        {"hold_ratio", 0.0},
        {"draw_ratio", 1.0},
        {"draw_time", 0.4},
        {"reload_time", 0.1},
        {"holster_time", 0.35},
        {"loop_hold", true},
        {"loop_speed", 1.0},
    };
    return {m4a1, knife, fist};
}

}  // namespace

const std::vector<eng::Dict> WeaponDB::LIST = build_list();

// The match minds case, so "M4A1" finds nothing. Should two rows share an id, the first wins. The
// empty record is static so that the returned reference outlives the call.
const eng::Dict& WeaponDB::get_weapon(const std::string& id) {
    static const eng::Dict empty;
    for (const eng::Dict& row : LIST)
        if (row.get_text("id") == id) return row;
    return empty;
}

const eng::Dict& WeaponDB::default_weapon() { return get_weapon(DEFAULT_ID); }

// Every row holds at least its id, so an empty record can only mean a miss.
bool WeaponDB::has_weapon(const std::string& id) { return !get_weapon(id).empty(); }
