// Optional portrait pictures: the extension order, imported assets before
// files, unreadable files skipped, the photo crop, and the fall back to the
// drawn face when a speaker has none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <webp/encode.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/io/Image.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/PixelPortrait.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a resource root of its own. SANDTIDE_RES_DIR and PictureSlot::importer are shared
// by the whole process, so SetUp puts both in a known state and TearDown undoes them before the
// next test.
class PictureSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        root = fs::temp_directory_path().string() + "/sandtide-slots-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was killed may have left pictures under the same name, and a test that
        // expects a miss would find them. Removing a folder that does not exist is no error.
        fs::remove_all(root);
        fs::create_directories(root + "/assets/art/portrait");
        const char* old = std::getenv("SANDTIDE_RES_DIR");
        had_old = old != nullptr;
        // The text is copied because setenv may invalidate the pointer from getenv. had_old tells
        // a variable that was unset from one set to an empty string, so TearDown can restore
        // either case.
        if (old) old_res = old;
        ::setenv("SANDTIDE_RES_DIR", root.c_str(), 1);
        PictureSlot::importer = nullptr;
    }
    void TearDown() override {
        // The importers set by the tests capture locals by reference, so none may outlive its test
        // body.
        PictureSlot::importer = nullptr;
        if (had_old)
            ::setenv("SANDTIDE_RES_DIR", old_res.c_str(), 1);
        else
            ::unsetenv("SANDTIDE_RES_DIR");
        fs::remove_all(root);
        eng::Log::set_quiet(false);
    }

    std::string path(const std::string& rel) const { return root + "/" + rel; }

    // Pictures told apart by their width.
    void write_png(const std::string& rel, int w, int h) const {
        // A failed ASSERT leaves just this helper; the calling test runs on with a failure
        // recorded.
        ASSERT_TRUE(eng::Image(w, h, eng::Color(0.8f, 0.2f, 0.2f, 1)).save_png(path(rel)));
    }
    void write_jpg(const std::string& rel, int w, int h) const {
        std::vector<unsigned char> px(size_t(w * h * 3), 128);
        ASSERT_TRUE(stbi_write_jpg(path(rel).c_str(), w, h, 3, px.data(), 90));
    }
    void write_webp(const std::string& rel, int w, int h) const {
        // Four bytes a pixel with no row padding, which is why the stride passed to the encoder is
        // w * 4.
        std::vector<uint8_t> px(size_t(w * h * 4), 200);
        uint8_t* out = nullptr;
        const size_t n = WebPEncodeLosslessRGBA(px.data(), w, h, w * 4, &out);
        ASSERT_GT(n, 0u);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so a
        // lookup right after sees the whole file.
        std::ofstream(path(rel), std::ios::binary).write(reinterpret_cast<const char*>(out), std::streamsize(n));
        // The encoder allocated this buffer, so it goes back through WebPFree, not delete or free.
        WebPFree(out);
    }
    // Opening for output truncates, so a valid picture of the same name is replaced by this text.
    void write_junk(const std::string& rel) const { std::ofstream(path(rel)) << "not a picture"; }

    // Draws one frame and then gives the width of the picture in use, with 0 standing for none.
    static int drawn_width(PixelPortrait& p) {
        eng::Canvas c;
        c.begin_frame({256, 256});
        p.draw(c);
        return p.picture() ? p.picture()->width() : 0;
    }

    std::string root, old_res;
    bool had_old = false;
};

}  // namespace

TEST_F(PictureSlotTest, ExtensionsAreTriedInOrderAndBrokenFilesSkipped) {
    const std::string base = "assets/art/portrait/panzi";
    std::string found;
    EXPECT_EQ(PictureSlot::find(base, &found), nullptr);
    EXPECT_EQ(found, "");

    // The files arrive in reverse order of preference, so each new one has to displace the last
    // winner: width 30, then 20, then 10. This also shows that find does not hold on to an earlier
    // answer for the same base.
    write_webp(base + ".webp", 30, 30);
    ASSERT_NE(PictureSlot::find(base, &found), nullptr);
    EXPECT_EQ(found, base + ".webp");

    write_jpg(base + ".jpg", 20, 20);
    EXPECT_EQ(PictureSlot::find(base, &found)->width(), 20);
    EXPECT_EQ(found, base + ".jpg");

    write_png(base + ".png", 10, 10);
    EXPECT_EQ(PictureSlot::find(base, &found)->width(), 10);
    EXPECT_EQ(found, base + ".png");

    // A .png that does not decode is no picture: the .jpg is next.
    write_junk(base + ".png");
    EXPECT_EQ(PictureSlot::find(base, &found)->width(), 20);
    EXPECT_EQ(found, base + ".jpg");
}

TEST_F(PictureSlotTest, ImportedAssetComesBeforeTheFileOfTheSameName) {
    const std::string base = "assets/art/portrait/zihan";
    write_png(base + ".png", 10, 10);
    std::vector<std::string> asked;
    auto imported = std::make_shared<eng::Texture>(eng::Image(77, 77));
    // The importer is asked with the full relative path, extension included, and null means it has
    // no such asset. It accepts both .jpg and .png here, so a single recorded question proves that
    // the search stops at the first hit.
    PictureSlot::importer = [&](const std::string& p) -> std::shared_ptr<eng::Texture> {
        asked.push_back(p);
        return p == base + ".jpg" || p == base + ".png" ? imported : nullptr;
    };
    EXPECT_EQ(PictureSlot::find(base)->width(), 77);
    // ASSERT, because asked[0] below needs an element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], base + ".png");

    // An imported .jpg does not beat a .png file: extensions come first.
    PictureSlot::importer = [&](const std::string& p) -> std::shared_ptr<eng::Texture> {
        return p == base + ".jpg" ? imported : nullptr;
    };
    // The importer has no .png, so the 10-pixel .png file is taken before the imported .jpg of
    // width 77 gets its turn.
    EXPECT_EQ(PictureSlot::find(base)->width(), 10);
}

TEST_F(PictureSlotTest, PortraitSwitchesBetweenPictureAndFaceBySpeaker) {
    write_png("assets/art/portrait/panzi.png", 64, 96);
    PixelPortrait p("panzi");
    p.set_size({124, 124});
    // Neither the constructor nor set_size looks for a picture; that waits until the portrait is
    // drawn.
    EXPECT_FALSE(p.looked_up());
    EXPECT_EQ(drawn_width(p), 64);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Picture);

    // The next speaker has no picture: the drawn face, never panzi's picture.
    p.set_who("xiaolong");
    EXPECT_FALSE(p.looked_up());
    EXPECT_EQ(drawn_width(p), 0);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Face);

    p.set_who("panzi");
    EXPECT_EQ(drawn_width(p), 64);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Picture);

    // The lookup is remembered: a picture added later shows only after a change of speaker.
    p.set_mood("fear");
    write_png("assets/art/portrait/xiaolong.png", 50, 50);
    drawn_width(p);
    EXPECT_EQ(p.picture()->width(), 64);
    p.set_who("xiaolong");
    // This speaker had no picture the first time, and that miss does not survive the changes of
    // speaker in between.
    EXPECT_EQ(drawn_width(p), 50);
}

TEST_F(PictureSlotTest, BossPhotoWhenNoSlotPicture) {
    PixelPortrait p("jiyuan_boss");
    p.set_size({124, 124});
    drawn_width(p);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Face);  // neither picture nor photo

    write_jpg("assets/art/boss_reference.jpg", 100, 200);
    // The first draw remembered that there was nothing to show. Going to another speaker and back
    // drops that, so the new photo can be found.
    p.set_who("xiaolong");
    p.set_who("jiyuan_boss");
    p.set_mood("smile");
    eng::Canvas c;
    c.begin_frame({256, 256});
    p.draw(c);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Photo);
    // The crop (0.06, 0, 0.78, 0.78) of a 100 × 200 photo, tinted for a non-normal mood.
    std::vector<eng::Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    c.collect(v, idx);
    bool saw_crop = false;
    // Texture coordinates are in pixels here: the crop starts at 0.06 × 100 = 6 across and 0 down.
    // The flag matters because a loop that matched no vertex would otherwise pass.
    for (const auto& vert : v)
        if (vert.slot > 0 && std::abs(vert.uv.x - 6.0f) < 0.01f && std::abs(vert.uv.y) < 0.01f) {
            saw_crop = true;
            EXPECT_NEAR(vert.color.r, 0.86f, 1e-4f);
            EXPECT_NEAR(vert.color.g, 0.72f, 1e-4f);
        }
    EXPECT_TRUE(saw_crop);

    // A slot picture wins over the photo.
    write_png("assets/art/portrait/jiyuan_boss.png", 33, 33);
    // The same detour again, since the photo is now the remembered result. The photo file stays in
    // place, so both sources are on offer.
    p.set_who("jiyuan");
    p.set_who("jiyuan_boss");
    EXPECT_EQ(drawn_width(p), 33);
    EXPECT_EQ(p.source(), PixelPortrait::Source::Picture);
}
