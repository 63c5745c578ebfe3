// The size the game's window opens at: fitted to the display's usable area
// with its shape kept, the size the player gave it kept for the next start
// (within the shapes the overlay is laid out for), and a file that does not
// hold a size leaves the standard one with a line in the log.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "app/WindowFit.h"
#include "engine/core/Log.h"
#include "engine/io/UserDir.h"
#include "tests/support/TreeFixture.h"

namespace {

class WindowFitTest : public TreeFixture {
protected:
    void SetUp() override { set_up_tree("windowfit"); }
};

constexpr glm::ivec2 LEAST{960, 540};

}  // namespace

TEST(WindowFit, FitsTheUsableAreaKeepingItsShape) {
    struct Case {
        glm::ivec2 wanted, usable, got;
        const char* why;
    };
    const Case cases[] = {
        {{1280, 720}, {1920, 1040}, {1280, 720}, "room to spare: as it is"},
        {{1280, 720}, {1280, 720}, {1280, 720}, "an exact fit (a screen with no panel) stays"},
        {{1280, 720}, {0, 0}, {1280, 720}, "no display known: as it is"},
        // A 960 × 720 screen with a 32 px panel: 16:9 within 944 × 640.
        {{1280, 720}, {960, 688}, {944, 531}, "a small screen: shrunk, 16:9, its frame inside"},
        {{1280, 720}, {1366, 705}, {1168, 657}, "a laptop's panel takes the height"},
        {{2560, 1080}, {1920, 1050}, {1904, 803}, "a wide size stays wide"},
    };
    for (const Case& c : cases) {
        const glm::ivec2 got = WindowFit::fit(c.wanted, c.usable);
        EXPECT_EQ(got.x, c.got.x) << c.why;
        EXPECT_EQ(got.y, c.got.y) << c.why;
        if (c.usable.x > 0) {
            EXPECT_LE(got.x, c.usable.x) << c.why;
            EXPECT_LE(got.y, c.usable.y) << c.why;
        }
    }
}

TEST(WindowFit, AChosenSizeKeepsToTheOverlaysShapes) {
    EXPECT_EQ(WindowFit::shaped({1600, 900}, LEAST), glm::ivec2(1600, 900));
    EXPECT_EQ(WindowFit::shaped({1000, 1000}, LEAST), glm::ivec2(1334, 1000)) << "square: widened to 4:3";
    EXPECT_EQ(WindowFit::shaped({3440, 1000}, LEAST), glm::ivec2(2333, 1000)) << "past 21:9: narrowed";
    EXPECT_EQ(WindowFit::shaped({300, 200}, LEAST), glm::ivec2(960, 540)) << "never below the smallest window";
}

TEST_F(WindowFitTest, TheSizeThePlayerGaveItIsKeptAndABadFileIsNot) {
    EXPECT_EQ(WindowFit::remembered(LEAST), WindowFit::STANDARD) << "first start";
    WindowFit::remember({1100, 640});
    EXPECT_EQ(WindowFit::remembered(LEAST), glm::ivec2(1100, 640));
    // The file keeps what else it holds when the size is written again.
    write(WindowFit::FILE_NAME, "[window]\nwidth=1100\nheight=640\n[other]\nkept=true\n");
    WindowFit::remember({1200, 700});
    EXPECT_NE(read(WindowFit::FILE_NAME).find("kept=true"), std::string::npos);
    EXPECT_EQ(WindowFit::remembered(LEAST), glm::ivec2(1200, 700));

    struct Bad {
        const char* text;
        const char* why;
    };
    const Bad bad[] = {
        {"[window]\nwidth=\"wide\"\nheight=700\n", "a width that is no number"},
        {"[window]\nwidth=-5\nheight=700\n", "a negative width"},
        {"[window]\nwidth=99999999\nheight=700\n", "a width no screen has"},
        {"[window\nwidth=1200\n", "a broken section line"},
    };
    for (const Bad& b : bad) {
        write(WindowFit::FILE_NAME, b.text);
        eng::LogCapture log;
        EXPECT_EQ(WindowFit::remembered(LEAST), WindowFit::STANDARD) << b.why;
        EXPECT_EQ(log.count_containing("window.cfg"), 1) << b.why;
        EXPECT_EQ(read(WindowFit::FILE_NAME), b.text) << "left as it was: " << b.why;
    }
}
