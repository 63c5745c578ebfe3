// Hostile and unusual input for JSON, config files and file writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

using namespace eng;

namespace {
std::string temp_dir(const char* name) {
    std::string d = std::filesystem::temp_directory_path().string() + "/sandtide-edge-" + name + "-" +
                    std::to_string(::getpid());
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}
}  // namespace

TEST(JsonEdge, NumbersLiteralsAndStrings) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"NaN literal", "NaN", false},
        {"Infinity literal", "[Infinity]", false},
        {"-Infinity literal", "-Infinity", false},
        {"overflowing real", "1e400", false},
        {"invalid utf-8 in a string", "\"a\xff\"", false},
        {"lone surrogate escape", "\"\\ud800\"", false},
        {"overlong utf-8", "\"\xc0\xaf\"", false},
        {"int64 max", "9223372036854775807", true},
        {"past uint64", "18446744073709551616", true},
        {"duplicate keys", R"({"a":1,"a":2})", true},
        {"deep after an escaped backslash", "[\"\\\\\"," + std::string(70, '[') + std::string(71, ']'), false},
        {"brackets after an escaped quote stay in the string", "\"\\\"" + std::string(200, '[') + "\"", true},
    };
    for (const Case& c : cases) {
        Variant v;
        EXPECT_EQ(Json::parse(c.text, v), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(v.is_nil()) << c.name;
        }
    }
    Variant v;
    ASSERT_TRUE(Json::parse("18446744073709551616", v));
    EXPECT_EQ(v.as_int(5), 5);  // does not fit: the fallback
    ASSERT_TRUE(Json::parse(R"({"a":1,"a":2})", v));
    EXPECT_EQ(v.as_dict().size(), 1);
    ASSERT_TRUE(Json::parse("-9223372036854775808", v));
    EXPECT_EQ(v.as_int(), std::numeric_limits<int64_t>::min());
}

TEST(JsonEdge, WritingBadTextOrNumbersStillGivesValidJson) {
    Dict d;
    d.set("name\xff", "bad \xe4\xbd tail");
    d.set("inf", std::numeric_limits<double>::infinity());
    d.set("big", 1e300);
    const std::string out = Json::stringify(d);
    Variant back;
    ASSERT_TRUE(Json::parse(out, back)) << out;
    EXPECT_TRUE(back.as_dict().get("inf").is_nil());
    EXPECT_DOUBLE_EQ(back.as_dict().get_real("big"), 1e300);
}

TEST(ConfigEdge, EveryValueTypeRoundTrips) {
    const std::string dir = temp_dir("types");
    const Dict nested{{"list", Array{1, "二", Array{}, Dict{}}}, {"flag", false}};
    struct Case {
        const char* key;
        Variant value;
    };
    const Case cases[] = {
        {"nil", Variant()},
        {"yes", true},
        {"int_max", std::numeric_limits<int64_t>::max()},
        {"int_min", std::numeric_limits<int64_t>::min()},
        {"real", 0.1},
        {"tiny", 5e-324},
        {"negative_zero", -0.0},
        {"text_eq", "a=b=c"},
        {"text_lines", "line one\nline two\r\n[section]\nkey=value"},
        {"text_quotes", "say \"hi\" \\ and ' too"},
        {"text_unicode", "砂潮边境 · 拓 \u3000 🐺"},
        {"text_nul", std::string("a\0b", 3)},
        {"text_empty", ""},
        {"text_brackets", "[not a header]"},
        {"vec2", glm::vec2(0.1f, -3.5f)},
        {"vec3", glm::vec3(1e-7f, 2.0f, -0.3f)},
        {"color", Color(0.2f, 0.4f, 0.6f, 0.8f)},
        {"array", Array{1, 2.5, "x", Array{true}}},
        {"dict", nested},
    };
    ConfigFile c;
    for (const Case& k : cases) c.set_value("all", k.key, k.value);
    ASSERT_TRUE(c.save(dir + "/t.cfg"));
    ConfigFile r;
    ASSERT_EQ(r.load(dir + "/t.cfg"), ConfigFile::Status::Ok);
    for (const Case& k : cases) {
        ASSERT_TRUE(r.has_section_key("all", k.key)) << k.key;
        const Variant got = r.get_value("all", k.key);
        switch (k.value.type()) {
            case Variant::Type::Vec2: EXPECT_EQ(got.as_vec2(), k.value.as_vec2()) << k.key; break;
            case Variant::Type::Vec3: EXPECT_EQ(got.as_vec3(), k.value.as_vec3()) << k.key; break;
            case Variant::Type::Color: EXPECT_EQ(got.as_color(), k.value.as_color()) << k.key; break;
            default: EXPECT_EQ(got, k.value) << k.key << " -> " << got.describe(); break;
        }
    }
    EXPECT_EQ(r.section_keys("all").size(), std::size(cases));
}

TEST(ConfigEdge, NamesThatCannotRoundTripAreRefused) {
    LogCapture log;
    ConfigFile c;
    for (const char* key : {"", "a=b", "line\nbreak", "[looks_like_header", ";comment", "#comment", " padded",
                            "padded ", "tail\u3000"})
        c.set_value("s", key, 1);
    for (const char* section : {"a]b", "a[b", "line\nbreak"}) c.set_value(section, "k", 1);
    EXPECT_EQ(log.count_containing("Config key refused"), 12);
    EXPECT_TRUE(c.sections().empty());
    // Names that are unusual but safe are kept and come back.
    c.set_value("s", "key]with[brackets", 1);
    c.set_value("s", "中文键", 2);
    c.set_value(" spaced section ", "k", 3);
    c.set_value(";section", "k", 4);
    ConfigFile r;
    ASSERT_EQ(r.parse(c.to_text()), ConfigFile::Status::Ok);
    EXPECT_EQ(r.get_value("s", "key]with[brackets").as_int(), 1);
    EXPECT_EQ(r.get_value("s", "中文键").as_int(), 2);
    EXPECT_EQ(r.get_value(" spaced section ", "k").as_int(), 3);
    EXPECT_EQ(r.get_value(";section", "k").as_int(), 4);
}

TEST(ConfigEdge, KeysOutsideAnySectionStayThereWhateverTheOrder) {
    ConfigFile c;
    c.set_value("video", "quality", 2);
    c.set_value("", "version", 3);
    ConfigFile r;
    ASSERT_EQ(r.parse(c.to_text()), ConfigFile::Status::Ok);
    EXPECT_EQ(r.get_value("", "version", -1).as_int(-1), 3);
    EXPECT_FALSE(r.has_section_key("video", "version"));
    EXPECT_EQ(r.get_value("video", "quality").as_int(), 2);
}

TEST(ConfigEdge, ABadLineLosesOnlyThatLine) {
    struct Case {
        const char* name;
        std::string bad_line;
    };
    const Case cases[] = {
        {"latin-1 bytes", "name=\"caf\xe9\""},
        {"latin-1 comment", "; caf\xe9"},
        {"nul bytes", std::string("junk=\0\0", 7)},
        {"torn utf-8", "nick=\"\xe7\xa0\""},
    };
    for (const Case& c : cases) {
        ConfigFile f;
        const std::string text = "[save]\nhp=5\n" + c.bad_line + "\nrules=[\"a\"]\n";
        EXPECT_EQ(f.parse(text), ConfigFile::Status::Partial) << c.name;
        EXPECT_EQ(f.get_value("save", "hp", -1).as_int(-1), 5) << c.name;
        EXPECT_EQ(f.get_value("save", "rules").as_array().size(), 1u) << c.name;
        EXPECT_EQ(f.skipped_lines(), 1) << c.name;
    }
}

TEST(FilesEdge, FailedWritesKeepTheOldFileAndSaySo) {
    const std::string dir = temp_dir("write");
    const std::string path = dir + "/save.cfg";
    ASSERT_TRUE(files::write_atomic(path, "old"));
    LogCapture log;
    std::string text;

    // The temporary cannot be created.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(files::write_atomic(path, "new"));
    std::filesystem::remove(path + ".tmp");

    // Writing fails (a full disk).
    std::filesystem::create_symlink("/dev/full", path + ".tmp");
    EXPECT_FALSE(files::write_atomic(path, "new"));
    EXPECT_FALSE(std::filesystem::is_symlink(path + ".tmp"));

    // The data cannot be flushed: the old file must not be replaced.
    std::filesystem::create_symlink("/dev/null", path + ".tmp");
    EXPECT_FALSE(files::write_atomic(path, "new"));
    std::filesystem::remove(path + ".tmp");

    // The target is a folder.
    EXPECT_FALSE(files::write_atomic(dir, "new"));

    ASSERT_TRUE(files::read_text(path, text));
    EXPECT_EQ(text, "old");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_GE(log.count(), 4);
}

TEST(FilesEdge, ReadErrorsAreNotAnEmptyFile) {
    const std::string dir = temp_dir("read");
    std::string text = "x";
    EXPECT_FALSE(files::read_text(dir, text));  // a folder where a file was expected
    EXPECT_TRUE(text.empty());
    ConfigFile c;
    std::filesystem::create_directory(dir + "/settings.cfg");
    EXPECT_EQ(c.load(dir + "/settings.cfg"), ConfigFile::Status::Corrupt);
}

// Read whole in one go by its size, and the size limit still holds for files
// of every length around the read buffer's, and for what has no size (a pipe).
TEST(FilesEdge, ReadsWholeFilesAndKeepsTheLimit) {
    const std::string dir = temp_dir("whole");
    for (size_t n : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300000)}) {
        std::string content(n, '\0');
        for (size_t i = 0; i < n; ++i) content[i] = char(i * 31 + i / 7);
        const std::string path = dir + "/f" + std::to_string(n);
        ASSERT_TRUE(files::write_atomic(path, content));
        std::vector<uint8_t> bytes{1, 2, 3};
        ASSERT_TRUE(files::read_bytes(path, bytes)) << n;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << n;
        if (n == 0) continue;
        LogCapture log;
        EXPECT_FALSE(files::read_bytes(path, bytes, int64_t(n) - 1)) << n;
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(log.count(), 1);
        EXPECT_TRUE(files::read_bytes(path, bytes, int64_t(n)));
    }
    // A pipe tells no size: read to its end, and refused past the limit.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files::read_bytes("/proc/self/status", bytes));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Name:"), std::string::npos);
    LogCapture log;
    EXPECT_FALSE(files::read_bytes("/proc/self/status", bytes, 10));
    EXPECT_TRUE(bytes.empty());
}
