// Character and weapon lookups.
#include <gtest/gtest.h>

#include "scripts/catalog/Characters.h"
#include "scripts/catalog/WeaponDB.h"

// Unknown ids are not refused: they fall back to student_new's card, model, height and name.
// is_main does not normalise first, so it is false for them, even for the same id in capitals.
TEST(Characters, EveryIdNormalisesToThePlayableOne) {
    for (const char* id : {"rodezaza", "zombie", "", "STUDENT_NEW"}) {
        EXPECT_EQ(Characters::normalize(id), "student_new") << id;
        EXPECT_FALSE(Characters::is_main(id)) << id;
        EXPECT_EQ(Characters::card_path(id), "assets/ui/lobby_card_student_new.png") << id;
        EXPECT_EQ(Characters::model_path(id), "assets/models/people/student_new/scene.gltf") << id;
        EXPECT_DOUBLE_EQ(Characters::height(id), 1.72);
        EXPECT_EQ(Characters::display_name(id), "大学生");
    }
    EXPECT_TRUE(Characters::is_main("student_new"));
}

TEST(WeaponDB, LookupsAreExact) {
    ASSERT_EQ(WeaponDB::LIST.size(), 3u);
    // The order matters as well as the content, since default_weapon returns the first row.
    EXPECT_EQ(WeaponDB::LIST[0].get_text("id"), "m4a1");
    EXPECT_EQ(WeaponDB::LIST[1].get_text("id"), "knife");
    EXPECT_EQ(WeaponDB::LIST[2].get_text("id"), "fist");

    EXPECT_EQ(WeaponDB::get_weapon("m4a1").get_text("name"), "M4A1-S");
    EXPECT_EQ(&WeaponDB::get_weapon("m4a1"), &WeaponDB::LIST[0]) << "rows are shared, not copied";
    EXPECT_EQ(&WeaponDB::default_weapon(), &WeaponDB::LIST[0]);
    // Wrong case, an empty id, a leading space and an unknown name all miss. A miss gives an empty
    // row, so callers must check for that before reading fields.
    for (const char* id : {"M4A1", "", " m4a1", "rifle"}) {
        EXPECT_TRUE(WeaponDB::get_weapon(id).empty()) << id;
        EXPECT_FALSE(WeaponDB::has_weapon(id)) << id;
    }
    EXPECT_TRUE(WeaponDB::has_weapon("fist"));
}

TEST(WeaponDB, RowsCarryWhatTheirReadersNeed) {
    const eng::Dict& m4 = WeaponDB::get_weapon("m4a1");
    const eng::Dict& knife = WeaponDB::get_weapon("knife");
    const eng::Dict& fist = WeaponDB::get_weapon("fist");
    // The storehouse shows the rifle and hides the melee weapons; saves refuse melee.
    EXPECT_FALSE(m4.has("melee"));
    // The rifle leaves both keys out, so readers depend on the default they pass.
    EXPECT_FALSE(m4.has("warehouse"));
    EXPECT_TRUE(knife.get_bool("melee"));
    // The fallback is true, so a false result proves the key is really stored.
    EXPECT_FALSE(knife.get_bool("warehouse", true));
    EXPECT_TRUE(fist.get_bool("melee"));
    EXPECT_EQ(m4.get_int("mag"), 30);
    // The fallback of -1 tells a stored magazine of 0 from a missing one.
    EXPECT_EQ(fist.get_int("mag", -1), 0);
    // Four captioned bars, in order.
    EXPECT_EQ(m4.get_dict("stat").keys(), (std::vector<std::string>{"伤害", "射速", "稳定", "弹匣"}));
    EXPECT_EQ(knife.get_dict("stat").keys(), (std::vector<std::string>{"伤害", "射速", "稳定", "射程"}));
    // The knife's draw is seconds 1..9 of its one clip in 0.75 s; its attack 24.5..29.
    EXPECT_EQ(knife.get_text("draw_clip"), knife.get_text("hold_clip"));
    EXPECT_DOUBLE_EQ(knife.get_real("draw_start"), 1.0);
    EXPECT_DOUBLE_EQ(knife.get_real("draw_end"), 9.0);
    EXPECT_DOUBLE_EQ(knife.get_real("draw_time"), 0.75);
    EXPECT_DOUBLE_EQ(knife.get_real("attack_start"), 24.5);
    EXPECT_DOUBLE_EQ(knife.get_real("attack_end"), 29.0);
    EXPECT_EQ(knife.get_vec3("aim"), glm::vec3(0, -0.05f, -1.0f));
    const eng::Array jabs = fist.get_array("attack_clips");
    ASSERT_EQ(jabs.size(), 2u);
    EXPECT_EQ(jabs[0].as_text(), "ArmsRig|jab_R");
    EXPECT_EQ(jabs[1].as_text(), "ArmsRig|jab_L");
    EXPECT_EQ(fist.get_vec3("psx_offset"), glm::vec3(0, -0.68f, -0.22f));
    EXPECT_EQ(m4.get_array("hide_contains").size(), 2u);
    // The key must exist and hold an empty list; checking only for emptiness could not tell that
    // from a missing key.
    EXPECT_TRUE(knife.has("hide_contains"));
    EXPECT_TRUE(knife.get_array("hide_contains").empty());
}
