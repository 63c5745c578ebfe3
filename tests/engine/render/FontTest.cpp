#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/Font.h"

using namespace eng;

namespace {
// Every symbol and full-width form the interface prints, besides plain
// Chinese and ASCII: the spinner quadrants, the dialogue's "more" marker,
// ticks, dots, arrows, circled numbers, brackets.
const char* HUD_SYMBOLS = "°·×—…Ⅱ←↑→−①②③▖▗▘▝▸▼▾◉●✓　、。《》「」【】！（）＋，／：；？｜";
const char* HUD_TEXT = "砂潮边境门牌未激活击杀成年黑暗纪元正在读取场景与模型你被留在了轻点继续翻页过场规则册已收录";

// One shared font for the file: building the chain costs fontconfig's start-up.
Font& font() {
    static std::shared_ptr<Font> f = Font::create_default("");
    return *f;
}

std::vector<std::string> lines_of(Font& f, const std::string& s, int size, float width) {
    std::vector<std::string> out;
    for (const Font::Line& l : f.wrap(s, size, width)) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
}
}  // namespace

TEST(Font, DefaultChainStartsWithThePixelFaceAndCoversEveryHudGlyph) {
    Font& f = font();
    ASSERT_GE(f.face_count(), 1);
    EXPECT_NE(f.face_name(0).find("Unifont"), std::string::npos) << f.face_name(0);
    EXPECT_TRUE(f.is_pixel());
    const std::u32string all = text::to_u32(std::string(HUD_SYMBOLS) + HUD_TEXT + "ABCxyz0123456789%:/[]");
    for (char32_t cp : all) {
        EXPECT_GE(f.face_for(cp), 0) << "U+" << std::hex << unsigned(cp);
        if (cp == 0x3000) continue;  // the full-width space has nothing to draw
        const Font::Glyph* g = f.glyph(cp, 26);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->visible) << "U+" << std::hex << unsigned(cp);
        EXPECT_GT(f.advance(cp, 26), 0.0f);
    }
}

TEST(Font, PixelFaceServesOnlyTheSizesItDrawsCleanly) {
    Font& f = font();
    ASSERT_GE(f.face_count(), 2);
    // Unifont's 16-pixel grid scaled by 23/16 draws some cells one pixel
    // wider than the rest: at such sizes the CJK outline face draws.
    for (int size : {16, 32, 48, 64, 72, 104}) EXPECT_EQ(f.face_for(U'门', size), 0) << size;
    for (int size : {14, 18, 20, 22, 23, 24, 26, 28, 30, 36}) {
        const int i = f.face_for(U'门', size);
        EXPECT_GT(i, 0) << size;
        EXPECT_FALSE(f.face_name(i).find("Unifont") != std::string::npos) << size;
        const Font::Glyph* g = f.glyph(U'门', size);
        ASSERT_TRUE(g && g->visible);
    }
    // A character only the pixel face has is still drawn by it, at any size.
    EXPECT_EQ(f.face_for(U'\u0F40', 23), 0);
    EXPECT_TRUE(f.glyph(U'\u0F40', 23)->visible);
    // Measuring follows the face that draws.
    EXPECT_EQ(f.advance(U'门', 23), 23.0f);
}

TEST(Font, ChainHasACjkOutlineFaceBehindThePixelFace) {
    bool cjk = false;
    for (int i = 0; i < font().face_count(); ++i)
        if (font().face_name(i).find("CJK") != std::string::npos) cjk = true;
    EXPECT_TRUE(cjk);
}

TEST(Font, MissingOrBrokenPixelFontFileFallsBackToTheSystemFaces) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/sandtide-font-" +
                            std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string broken = dir + "/broken.ttf";
    std::ofstream(broken) << "not a font";
    for (const std::string& path : {dir + "/none.ttf", broken}) {
        LogCapture log;
        auto f = Font::create_default(path);
        ASSERT_GE(f->face_count(), 1);
        EXPECT_NE(f->face_name(0).find("Unifont"), std::string::npos);
        EXPECT_GE(f->face_for(U'潮'), 0);
        if (path == broken) {
            EXPECT_TRUE(log.contains("cannot open font"));
        }
    }
}

TEST(Font, PixelFaceDrawsHardEdgedGlyphs) {
    Font& f = font();
    const Font::Glyph* g = f.glyph(U'潮', 16);
    ASSERT_TRUE(g && g->visible);
    const Image& atlas = f.atlas().texture().image();
    int lit = 0;
    for (int y = g->y; y < g->y + g->h; ++y)
        for (int x = g->x; x < g->x + g->w; ++x) {
            const uint8_t a = atlas.data()[(size_t(y) * atlas.width() + x) * 4 + 3];
            EXPECT_TRUE(a == 0 || a == 255) << int(a);
            lit += a == 255;
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(f.atlas().texture().filter(), Texture::Filter::Nearest);
}

TEST(Font, MeasuresFullAndHalfWidthCharacters) {
    Font& f = font();
    // Unifont: Chinese is one em wide, ASCII half an em.
    EXPECT_EQ(f.advance(U'门', 16), 16.0f);
    EXPECT_EQ(f.advance(U'0', 16), 8.0f);
    EXPECT_EQ(f.measure("门牌 05:00", 16), 2 * 16 + 6 * 8);
    EXPECT_EQ(f.measure("短\n长一点的行", 16), 5 * 16);
    EXPECT_EQ(f.measure("", 16), 0.0f);
    EXPECT_GT(f.ascent(16), 0.0f);
    EXPECT_EQ(f.line_height(16), f.ascent(16) + f.descent(16));
    // A size is a size: twice the size, twice the width.
    EXPECT_EQ(f.measure("砂潮边境", 32), 2 * f.measure("砂潮边境", 16));
    EXPECT_EQ(f.fit("一二三四五", 16, 50), 3u * 3u);  // three characters of three bytes each
    EXPECT_EQ(f.fit("一二三", 16, 1000), std::string("一二三").size());
}

TEST(Font, WrapsChineseBetweenCharactersAndKeepsPunctuationRules) {
    Font& f = font();
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"一二三四五六七八九十", 64, {"一二三四", "五六七八", "九十"}},
        // A closing mark never starts a line: the character before it comes along.
        {"一二三。四", 48, {"一二", "三。四"}},
        {"一二三」。四", 48, {"一二", "三」。", "四"}},
        // An opening bracket never ends a line.
        {"一二「三", 48, {"一二", "「三"}},
        // Latin words stay whole and the space they break at is dropped; the
        // last line does not keep one character alone.
        {"hello world 你好", 64, {"hello", "world", "你好"}},
        // A line ends between phrases when that still fills three fifths of it.
        {"一二三，四五六七八", 96, {"一二三，", "四五六七八"}},
        {"一，二三四五六七八", 96, {"一，二三四五", "六七八"}},
        // The last line takes a character from the one before rather than stand alone.
        {"一二三四五六七八九", 64, {"一二三四", "五六七", "八九"}},
        {"一二三四五六七八九。", 64, {"一二三四", "五六七", "八九。"}},
        // A word longer than the line is cut between letters.
        {"abcdefghij", 32, {"abcd", "efgh", "ij"}},
        // Newlines always break and keep the indentation after them.
        {"一\n  二", 0, {"一", "  二"}},
        {"", 100, {""}},
        // The middle dot stays with what comes before it.
        {"门牌 · 未激活", 48, {"门牌 ·", "未激活"}},
        {"门牌 ·· 未激活", 48, {"门", "牌 ··", "未激活"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(f, c.text, 16, c.width), c.lines) << c.text;
    for (const Font::Line& l : f.wrap("一二三四五六七八九十", 16, 64)) EXPECT_LE(l.width, 64.0f);
}

TEST(Font, OutlinedGlyphsAreGrownByTheOutline) {
    Font& f = font();
    const Font::Glyph plain = *f.glyph(U'境', 20);
    const Font::Glyph* outlined = f.glyph(U'境', 20, 2);
    ASSERT_TRUE(outlined && outlined->visible);
    EXPECT_EQ(outlined->w, plain.w + 4);
    EXPECT_EQ(outlined->h, plain.h + 4);
    EXPECT_EQ(outlined->left, plain.left - 2);
    EXPECT_EQ(outlined->top, plain.top + 2);
    // Cached: asking again rasterises nothing.
    const int before = f.rasterised_count();
    f.glyph(U'境', 20, 2);
    f.glyph(U'境', 20);
    EXPECT_EQ(f.rasterised_count(), before);
}

TEST(Font, AtlasGrowsAndKeepsWhatItHeld) {
    Font f;
    ASSERT_TRUE(f.add_family("Unifont", true));
    const Font::Glyph first = *f.glyph(U'砂', 64);
    const Image before = f.atlas().texture().image().cropped(first.x, first.y, first.w, first.h);
    const int w0 = f.atlas().width(), h0 = f.atlas().height();
    // A few hundred large glyphs cannot fit in the first 512 × 512 atlas.
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 300; ++cp) ASSERT_TRUE(f.glyph(cp, 64)->visible);
    EXPECT_GT(f.atlas().width() * f.atlas().height(), w0 * h0);
    const Font::Glyph again = *f.glyph(U'砂', 64);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_TRUE(f.atlas().texture().image().cropped(first.x, first.y, first.w, first.h) == before);
}

TEST(Font, ACharacterNoFaceHasStillMeasuresAndDrawsABox) {
    Font f;
    EXPECT_EQ(f.face_count(), 0);
    const char32_t nowhere = 0x10FFFD;  // private use: no system font draws it
    EXPECT_EQ(f.face_for(nowhere), -1);
    EXPECT_GT(f.advance(nowhere, 20), 0.0f);
    const Font::Glyph* g = f.glyph(nowhere, 20);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->visible);
    EXPECT_GT(f.line_height(20), 0.0f);
    EXPECT_EQ(f.advance(U'\n', 20), 0.0f);
}
