/*
 * Pins the small value helpers: text counted in code points, typed reads from a Dict that fall
 * back instead of converting, and a seeded random generator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "engine/core/Variant.h"

using namespace eng;

TEST(Text, CountsAndCutsInCodePoints) {
    const std::string s = "纪元（元）：你好";
    EXPECT_EQ(text::length(s), 8);
    // Five code points come before the colon, so the index is 5; counted in bytes it would be 15,
    // as each takes three.
    EXPECT_EQ(text::find(s, "："), 5);
    EXPECT_EQ(text::left(s, 2), "纪元");
    EXPECT_EQ(text::substr(s, 6), "你好");
    EXPECT_EQ(text::strip("\u3000 hi \n"), "hi");
    EXPECT_EQ(text::length(std::string("\xff\xfe" "a")), 3);  // malformed bytes count one each
    EXPECT_FALSE(text::is_valid_utf8("\xe4\xbd"));
    EXPECT_EQ(text::escape_markup("[b]x[/b]"), "[lb]b[rb]x[lb]/b[rb]");
    EXPECT_EQ(format("拓·%02d", 3), "拓·03");
    EXPECT_EQ(format("%s 加入了房间", std::string("阿明")), "阿明 加入了房间");
}

TEST(Variant, TypedReadsWithFallbacks) {
    // Neither NaN nor 1e300 has an int64 value, so get_int must return the fallback for both.
    Dict d{{"hp", 40}, {"rate", 1.5}, {"name", "小龙"}, {"nan", std::nan("")}, {"big", 1e300}, {"p", Array{3, 4.5}}};
    EXPECT_EQ(d.get_int("hp", 100), 40);
    EXPECT_EQ(d.get_int("name", 100), 100);
    EXPECT_EQ(d.get_int("nan", 7), 7);
    EXPECT_EQ(d.get_int("big", 7), 7);
    EXPECT_DOUBLE_EQ(d.get_real("nan", 2.0), 2.0);
    EXPECT_EQ(d.get_text("hp", "x"), "x");
    EXPECT_EQ(d.get_vec2("p"), glm::vec2(3.0f, 4.5f));
    EXPECT_FALSE(d.get_bool("hp", false));
    d.set("hp", 12);
    EXPECT_EQ(d.keys().front(), "hp");  // replaced in place, order kept
    Dict copy = d;
    copy["hp"] = 1;
    EXPECT_EQ(d.get_int("hp"), 12);  // deep copy
}

TEST(Rng, SeededIsRepeatableAndRangesHold) {
    Rng a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next_u32(), b.next_u32());
    for (int i = 0; i < 1000; ++i) {
        // Both ends belong to the range, so -2 and 3 are legal results.
        int v = a.randi_range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        double f = a.randf_range(-1.0, 1.0);
        EXPECT_GE(f, -1.0);
        EXPECT_LE(f, 1.0);
    }
}
