// The whole start-up with odd or hostile files in the user folder: huge
// files, a FIFO, a folder, links planted where a save is written, a
// byte-order mark and deep flags. The game starts, says what it could not
// read in one line, and leaves every such file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "tests/support/TreeFixture.h"

namespace fs = std::filesystem;

namespace {

class StartUpFilesTest : public TreeFixture {
protected:
    void SetUp() override { set_up_tree("startup"); }
};

// None of the keys is one the game's checks look at, so the size of the file is the only odd thing
// about it.
std::string many_keys(int n) {
    std::string s = "[profile]\n";
    for (int i = 0; i < n; ++i) s += "k" + std::to_string(i) + "=1\n";
    return s;
}

// The endings record comes after all the sections, so a reader that got through the whole text
// would fill the endings; the case expects them empty.
std::string many_sections(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "[s" + std::to_string(i) + "]\n";
    return s + "[meta]\nendings={\"dark\":true}\n";
}

// Grows two bytes at a time until it reaches `bytes`, then closes the list, so the result is
// slightly longer: for 8388608 it stops at 8388609 and ends up at 8388612.
std::string long_list(size_t bytes) {
    std::string s = "[video]\nquality=[";
    while (s.size() < bytes) s += "0,";
    return s + "0]\n";
}

// A flags record nested `depth` levels deep, counting the record itself.
std::string deep_flags(int depth) {
    // The innermost record is the empty one, so depth 1 gives {} and depth 3 gives {"a":{"a":{}}}.
    std::string s;
    for (int i = 1; i < depth; ++i) s += "{\"a\":";
    s += "{}";
    for (int i = 1; i < depth; ++i) s += "}";
    return s;
}

}  // namespace

TEST_F(StartUpFilesTest, OddFilesTable) {
    struct Case {
        const char* name;
        const char* file;  // the odd file, named in the one warning
        std::function<void()> make;
        int warnings;
        // After start-up (and a save where the row says so).
        std::function<void()> check;
    };
    // The texts stand outside the table because its lambdas capture them by reference, both to
    // write the file and to compare it afterwards.
    const std::string keys = many_keys(80000);
    const std::string sections = many_sections(80000);
    const std::string list = long_list(8u << 20);
    // The last hex escape ends at the bracket only because that is no hex digit; a letter from a
    // to f there would be read as part of it.
    const std::string bom_profile = "\xEF\xBB\xBF[profile]\ncoins=777\n";
    const std::string flags64 = "[game]\nchapter=\"library\"\nflags=" + deep_flags(64) + "\n";
    const Case cases[] = {
        {"80k keys", "profile.cfg", [&] { write("profile.cfg", keys); }, 1,
         [&] {
             // The file names no coins, so 120 is the starting amount. The unchanged text below
             // shows that start-up did not write a fresh profile over it.
             EXPECT_EQ(GameState::get()->coins, 120);
             EXPECT_EQ(read("profile.cfg"), keys);
         }},
        {"80k sections", "endings.cfg", [&] { write("endings.cfg", sections); }, 1,
         [&] {
             EXPECT_TRUE(GameState::get()->endings.empty());
             EXPECT_EQ(read("endings.cfg"), sections);
         }},
        {"8 MB list", "quality.cfg", [&] { write("quality.cfg", list); }, 1,
         [&] {
             EXPECT_EQ(Quality::get()->level, Quality::DEFAULT_LEVEL);
             EXPECT_EQ(read("quality.cfg"), list);
         }},
        {"FIFO", "profile.cfg", [&] { ASSERT_EQ(::mkfifo(file("profile.cfg").c_str(), 0644), 0); }, 1,
         [&] {
             // Nothing holds the other end of the pipe, and an ordinary blocking open for reading
             // would wait for a writer, so merely getting here shows that start-up did not hang.
             EXPECT_TRUE(fs::is_fifo(file("profile.cfg")));
             EXPECT_EQ(GameState::get()->coins, 120);
         }},
        {"folder", "account.cfg", [&] { fs::create_directory(file("account.cfg")); }, 1,
         [&] {
             EXPECT_TRUE(fs::is_directory(file("account.cfg")));
             EXPECT_FALSE(TapTap::get()->logged_in);
         }},
        {"links where the save is written", "save.cfg",
         [&] {
             write("victim.txt", "precious");
             // Whatever opened save.cfg.tmp for writing and followed the link would overwrite
             // victim.txt.
             fs::create_symlink(file("victim.txt"), file("save.cfg.tmp"));
         },
         0,
         [&] {
             GameState::get()->save_game("library");
             EXPECT_EQ(read("victim.txt"), "precious");
             // symlink_status does not follow links, so a save.cfg that had itself become a link
             // would fail here even if it led to a regular file.
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("save.cfg"))));
             EXPECT_TRUE(GameState::get()->load_game());
             EXPECT_EQ(GameState::get()->chapter, "library");
         }},
        {"byte-order mark", "profile.cfg", [&] { write("profile.cfg", bom_profile); }, 0,
         [&] {
             EXPECT_EQ(GameState::get()->coins, 777);
             EXPECT_EQ(read("profile.cfg"), bom_profile);
         }},
        {"byte-order mark on the login", "account.cfg",
         [&] {
             write("account.cfg",
                   "\xEF\xBB\xBF[account]\nlogged_in=true\nnickname=\"阿拓\"\nuser_id=\"u1\"\nsimulated=true\n");
         },
         0, [&] { EXPECT_EQ(TapTap::get()->nickname, "阿拓"); }},
        {"64-deep flags", "save.cfg", [&] { write("save.cfg", flags64); }, 0,
         [&] {
             GameState* gs = GameState::get();
             // A failed ASSERT leaves only this lambda; the loop below still counts the warnings
             // and goes on to the next case.
             ASSERT_TRUE(gs->load_game());
             const eng::Dict flags = gs->flags;
             ASSERT_FALSE(flags.empty());
             const std::string cloud = gs->to_save_json();
             // The flags are emptied before each way back, first through the cloud text and then
             // through the file, so that equal flags can only have come from what was read.
             gs->flags.clear();
             ASSERT_TRUE(gs->apply_save_json(cloud)) << "the game's own cloud copy was refused";
             EXPECT_EQ(gs->flags, flags);
             gs->_write_save();
             gs->flags.clear();
             ASSERT_TRUE(gs->load_game());
             EXPECT_EQ(gs->flags, flags);
             EXPECT_NE(read("save.cfg"), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the previous tree goes before its folder is emptied, and the odd file
        // is planted before Boot::start, which has to meet it.
        tree.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        // Opened after the file is planted and kept through the check, so a warning from a save or
        // load made there counts as well.
        eng::LogCapture log;
        tree = std::make_unique<eng::SceneTree>();
        Boot::start(*tree);
        frames(3);
        c.check();
        int warnings = 0;
        for (const auto& l : log.lines)
            if (l.level != eng::LogLevel::Info) {
                ++warnings;
                // The count alone would accept a complaint about something else, so each line
                // above Info must also name the odd file.
                EXPECT_NE(l.text.find(c.file), std::string::npos) << l.text;
            }
        EXPECT_EQ(warnings, c.warnings);
    }
}
