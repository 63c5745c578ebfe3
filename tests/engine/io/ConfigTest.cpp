/*
 * Covers the ordinary paths of stored data: JSON text to Variant and back, config files saved and
 * loaded through a real folder, and the mapping of relative names into the user folder. Bad input
 * is reported through a return value or a status, and what could still be read stays available.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>

#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/UserDir.h"

#include "support/FreshDir.h"

using namespace eng;

TEST(Json, RoundTripKeepsOrderAndTypes) {
    Variant v;
    ASSERT_TRUE(Json::parse(R"({"z":1,"a":[true,2.5,"小龙"],"n":null})", v));
    const Dict& d = v.as_dict();
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "n"}));
    // The number 1 must stay an integer, or it might be written back in another form and break the
    // exact comparison below.
    EXPECT_TRUE(d.get("z").is_int());
    EXPECT_EQ(Json::stringify(v), R"({"z":1,"a":[true,2.5,"小龙"],"n":null})");
    EXPECT_EQ(Json::stringify(Variant(std::nan(""))), "null");
}

TEST(Json, RefusesGarbageAndDeepNesting) {
    Variant v;
    for (const std::string& bad : {std::string(""), std::string("{"), std::string("[1,]"), std::string("\x01\x02"),
                                  std::string(1000, '[') + std::string(1000, ']')}) {
        EXPECT_FALSE(Json::parse(bad, v)) << bad.substr(0, 10);
        EXPECT_TRUE(v.is_nil());
    }
    // Sixty levels pass where the 1000 above are refused, so the depth cap must lie between them.
    EXPECT_TRUE(Json::parse(std::string(60, '[') + std::string(60, ']'), v));
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(Json::parse("\"" + std::string(500, '[') + "\"", v));
}

TEST(ConfigFile, SaveLoadRoundTripIsAtomic) {
    std::string dir = fresh_dir("cfg");
    ConfigFile c;
    c.set_value("save", "hp", 1);
    c.set_value("save", "pos", Variant(glm::vec2(3, 4)));
    c.set_value("save", "flags", Dict{{"met_panzi", true}});
    c.set_value("other", "name", "刀姐");
    ASSERT_TRUE(c.save(dir + "/a.cfg"));
    EXPECT_FALSE(files::exists(dir + "/a.cfg.tmp"));
    ConfigFile r;
    ASSERT_EQ(r.load(dir + "/a.cfg"), ConfigFile::Status::Ok);
    EXPECT_EQ(r.get_value("save", "hp").as_int(), 1);
    EXPECT_EQ(r.get_value("save", "pos").as_vec2(), glm::vec2(3, 4));
    EXPECT_TRUE(r.get_value("save", "flags").as_dict().get_bool("met_panzi"));
    EXPECT_EQ(r.get_value("other", "name").as_text(), "刀姐");
    EXPECT_EQ(r.get_value("other", "missing", 9).as_int(), 9);
}

TEST(ConfigFile, BadFilesTable) {
    struct Case {
        const char* name;
        std::string text;
        ConfigFile::Status status;
        // The lookup below uses -1 as its fallback too, so a missing key and this marker compare
        // equal.
        int hp;  // -1: absent
    };
    // Partial means something was still understood: "no equals" yields no key, yet its header was
    // read. With the header itself broken, hp=4 must not land in another section, and nothing is
    // left, hence Corrupt.
    const Case cases[] = {
        {"empty", "", ConfigFile::Status::Ok, -1},
        {"truncated value", "[save]\nhp=5\nrules=[\"a\",", ConfigFile::Status::Partial, 5},
        {"binary", std::string("\x00\x01\xff\xfe", 4), ConfigFile::Status::Corrupt, -1},
        {"no equals", "[save]\nhello\n", ConfigFile::Status::Partial, -1},
        {"code is not data", "[save]\nhp=Object(Node)\n", ConfigFile::Status::Partial, -1},
        {"deep", "[save]\nhp=3\nx=" + std::string(1000, '[') + std::string(1000, ']'), ConfigFile::Status::Partial, 3},
        {"broken header hides its keys", "[save\nhp=4\n", ConfigFile::Status::Corrupt, -1},
    };
    for (const Case& c : cases) {
        ConfigFile f;
        EXPECT_EQ(f.parse(c.text), c.status) << c.name;
        EXPECT_EQ(f.get_value("save", "hp", -1).as_int(-1), c.hp) << c.name;
    }
}

TEST(UserDir, FollowsEnvironmentAndRefusesEscapes) {
    std::string dir = fresh_dir("user");
    setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
    EXPECT_EQ(UserDir::root(), dir);
    EXPECT_EQ(UserDir::path("save.cfg"), dir + "/save.cfg");
    EXPECT_EQ(UserDir::path("shots/a.png"), dir + "/shots/a.png");
    // An empty string is the refusal. The last case starts inside the folder, returns to it and
    // then climbs above it, so looking at the first component alone would not be enough.
    EXPECT_EQ(UserDir::path("../x"), "");
    EXPECT_EQ(UserDir::path("/etc/passwd"), "");
    EXPECT_EQ(UserDir::path("a/../../x"), "");
}
