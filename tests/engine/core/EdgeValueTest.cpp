// Malformed text, extreme ranges and odd colour strings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Text.h"
#include "engine/core/Variant.h"

using namespace eng;

// Drives the text, random, colour, Variant and log helpers with input at or past the edge of what
// they accept, and pins down what comes back. Text and colour cases are table rows run through one
// shared loop, so a new row gets the full set of checks and is named on failure. The other cases
// call the helpers directly. Bad input has to give a defined result: one character per bad byte,
// the caller's fallback, or an output left as it was.
TEST(TextEdge, MalformedUtf8DecodesOneBadByteAtATime) {
    struct Case {
        const char* name;
        std::string s;
        // Each byte that cannot be decoded counts as one character: an a followed by the two bytes
        // of a cut-off sequence makes 3.
        int length;
        // A U+FFFD written out in the input is valid, so validity cannot be judged by looking for
        // that character in the decoded text.
        bool valid;
    };
    // Two rows sit on either side of the upper limit: f4 8f bf bf is U+10FFFF and passes as one
    // character, while f4 90 80 80 would be 0x110000 and falls apart into four bad bytes.
    const Case cases[] = {
        {"plain", "a砂🐺", 3, true},
        {"literal U+FFFD", "\xef\xbf\xbd", 1, true},
        {"lone continuation", "\x80", 1, false},
        {"truncated at the end", "a\xe7\xa0", 3, false},
        {"truncated before ascii", "\xe7\xa0z", 3, false},
        {"overlong slash", "\xc0\xaf", 2, false},
        {"overlong nul", "\xe0\x80\x80", 3, false},
        {"overlong three-byte", "\xf0\x82\x82\xac", 4, false},
        {"surrogate", "\xed\xa0\x80", 3, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 4, false},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", 5, false},
        {"0xff", "\xff", 1, false},
        {"highest code point", "\xf4\x8f\xbf\xbf", 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::length(c.s), c.length) << c.name;
        EXPECT_EQ(text::is_valid_utf8(c.s), c.valid) << c.name;
        // Cutting never runs past the end, whatever the bytes.
        EXPECT_LE(text::left(c.s, 100).size(), c.s.size()) << c.name;
        // A start beyond the last character gives empty text, where std::string::substr would
        // throw.
        EXPECT_EQ(text::substr(c.s, c.length + 3), "") << c.name;
        EXPECT_EQ(text::find(c.s, "q", 50), -1) << c.name;
    }
    // What the helpers write is always valid, even from bad code points.
    std::string out;
    // The surrogate and the value one past the last code point must each still add one valid
    // character, which is why the length below is 3 and not 1.
    text::append(out, 0xD800);
    text::append(out, 0x110000);
    text::append(out, 0x10FFFF);
    EXPECT_TRUE(text::is_valid_utf8(out));
    EXPECT_EQ(text::length(out), 3);
    EXPECT_TRUE(text::is_valid_utf8(text::from_u32(text::to_u32("\xc0\xaf\xed\xa0\x80ok"))));
}

TEST(TextEdge, Pad2AtTheExtremes) {
    EXPECT_EQ(text::pad2(0), "00");
    // The sign does not count towards the two digits, so the zero goes after the minus.
    EXPECT_EQ(text::pad2(-5), "-05");
    EXPECT_EQ(text::pad2(INT_MAX), "2147483647");
    // INT_MIN has no positive int counterpart; negating it as an int to get at its digits would
    // overflow.
    EXPECT_EQ(text::pad2(INT_MIN), "-2147483648");
}

TEST(RngEdge, IntegerRangesAtTheLimits) {
    Rng r(7);
    const std::pair<int, int> ranges[] = {
        {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 1, INT_MAX},
        {INT_MIN, INT_MIN + 1}, {-1, 0}};
    for (auto [a, b] : ranges) {
        // The bounds may come in either order, as in {INT_MAX, INT_MIN}, so they are sorted before
        // the draws are checked.
        const int lo = std::min(a, b), hi = std::max(a, b);
        bool saw_lo = false, saw_hi = false;
        for (int i = 0; i < 400; ++i) {
            int v = r.randi_range(a, b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            saw_lo |= v == lo;
            saw_hi |= v == hi;
        }
        // Widened first, since INT_MAX - INT_MIN is 4294967295 and overflows int. Only ranges of
        // one or two values are sure enough to show both ends in 400 draws; this catches an end
        // that is left out by mistake.
        if (static_cast<long long>(hi) - lo <= 1) {
            EXPECT_TRUE(saw_lo && saw_hi) << a << ".." << b;
        }
    }
    EXPECT_DOUBLE_EQ(r.randf_range(2.5, 2.5), 2.5);
    for (int i = 0; i < 1000; ++i) {
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        ASSERT_TRUE(std::isfinite(r.randfn()));
    }
}

TEST(ColorEdge, ParsingTable) {
    struct Case {
        const char* text;
        bool ok;
        // Red is the lowest byte and alpha the highest, so 8a1c1c becomes 0xff1c1c8a. Shorthand
        // doubles each digit: #abc is aa bb cc, hence 0xffccbbaa. Text without alpha gets ff.
        uint32_t rgba;  // when ok
    };
    const Case cases[] = {
        {"8a1c1c", true, 0xff1c1c8a},  {"#8A1C1C", true, 0xff1c1c8a}, {"#8a1c1c80", true, 0x801c1c8a},
        {"#abc", true, 0xffccbbaa},    {"", false, 0},               {"#", false, 0},
        {"##abcdef", false, 0},        {"#abcd", false, 0},          {"#12345", false, 0},
        {"#1234567", false, 0},        {"gg0000", false, 0},         {" #ffffff", false, 0},
        {"#ffffff ", false, 0},        {"0xffffff", false, 0},       {"#ffffffffff", false, 0},
        {"-fffff", false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no accepted row produces, so a failed parse that wrote even one
        // channel would show.
        Color out(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(Color::parse_hex(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.to_rgba8(), c.rgba) << c.text;
        } else {
            EXPECT_EQ(out, Color(0.5f, 0.5f, 0.5f, 0.5f)) << c.text;  // untouched
        }
    }
    EXPECT_EQ(Color::hex("#abc"), Color());  // shorthand is for markup only: white
    EXPECT_EQ(Color::hex("junk"), Color());
    // Channels are clamped: 2.0 gives ff, -1.0 gives 00. NaN fails every ordered comparison, so it
    // needs care to end up as 00 too.
    EXPECT_EQ(Color(2.0f, -1.0f, std::nanf(""), 1.0f).to_hex(), "ff0000ff");
}

TEST(VariantEdge, NumbersThatDoNotFitReadAsTheFallback) {
    // 2^40 fits int64_t but not int, and 9.3e18 lies just above the int64_t limit of about
    // 9.22e18, so each is refused by one getter or the other.
    Dict d{{"big", int64_t(1) << 40}, {"min", INT_MIN}, {"real_big", 9.3e18}, {"real_ok", -3.9}, {"inf", HUGE_VALF}};
    EXPECT_EQ(d.get_int("big", 7), 7);
    EXPECT_EQ(d.get_int64("big"), int64_t(1) << 40);
    EXPECT_EQ(d.get_int("min", 7), INT_MIN);
    EXPECT_EQ(d.get_int64("real_big", 7), 7);
    // Reals are cut towards zero; rounding down would give -4.
    EXPECT_EQ(d.get_int("real_ok"), -3);
    EXPECT_EQ(d.get_int("inf", 7), 7);
    // One unusable element rejects the whole list: the result is the full fallback, not a mix of 1
    // and 9.
    EXPECT_EQ(Variant(Array{1, HUGE_VALF}).as_vec2(glm::vec2(9.0f)), glm::vec2(9.0f));
    EXPECT_EQ(Variant(Array{1, 2, 3, 4, 5}).as_color(Color(0, 0, 0)), Color(0, 0, 0));
}

TEST(VariantEdge, AssigningAValueFromInsideItself) {
    // Unwrapping a one-element list or a record's only field into the value
    // that holds it: the source lives inside what is being replaced.
    Variant list(Array{Variant(Array{1, "深"})});
    // The assignment must take the inner value out before it releases the outer array, or it would
    // read storage it has just freed.
    list = std::move((*list.array_ptr())[0]);
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.as_array().size(), 2u);
    Variant rec(Dict{{"inner", Dict{{"hp", 3}}}});
    rec = std::move((*rec.dict_ptr())["inner"]);
    EXPECT_EQ(rec.as_dict().get_int("hp"), 3);
    Variant copy_src(Array{Variant("x")});
    copy_src = copy_src.as_array()[0];
    EXPECT_EQ(copy_src.as_text(), "x");
}

// A library's error that quotes a whole file: the line is cut at a character,
// and says how much was left out; short lines pass as they are.
TEST(LogEdge, OverlongLinesAreCutAtACharacter) {
    LogCapture log;
    std::string raw;
    while (raw.size() < 117104) raw += "砂x\x01";
    log_warn("[Model] a.gltf cannot be read as a model: %s", raw);
    log_info("[Main] short");
    ASSERT_EQ(log.count(), 2);
    const std::string& cut = log.lines[0].text;
    EXPECT_LE(cut.size(), Log::MAX_LINE + 40);
    // The part before the note must be whole characters; a cut inside the three bytes of 砂 would
    // fail here.
    EXPECT_TRUE(text::is_valid_utf8(cut.substr(0, cut.find(" [... "))));
    EXPECT_NE(cut.find(" more bytes]"), std::string::npos);
    EXPECT_EQ(cut.rfind("[Model] a.gltf", 0), 0u);
    EXPECT_EQ(log.lines[1].text, "[Main] short");
}
