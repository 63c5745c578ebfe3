// Hostile and unusual input for JSON, config files and file writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <climits>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/ReadLimits.h"

#include "support/FreshDir.h"

using namespace eng;

TEST(JsonEdge, NumbersLiteralsAndStrings) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The bracket cases pin where a string ends. After an escaped backslash the quote closes the
    // string, so 71 levels really open and the text is refused; after an escaped quote the 200
    // brackets are still text. Cases with a raw NUL pass an explicit length, because a string
    // built from the bare literal would end at the NUL.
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
        // The parser would stop at a NUL and never see what follows it.
        {"text after a NUL", std::string("{\"a\":1}\0GARBAGE", 15), false},
        {"a NUL alone", std::string("\0", 1), false},
        {"a NUL after white space", std::string("[1] \0", 5), false},
        {"an escaped NUL is text", "\"a\\u0000b\"", true},
    };
    for (const Case& c : cases) {
        Variant v;
        EXPECT_EQ(Json::parse(c.text, v), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(v.is_nil()) << c.name;
        }
    }
    Variant v;
    // This is 2^64, one past the largest uint64. The text is valid JSON, so parsing accepts it,
    // and only the integer read falls back, rather than wrapping to 0.
    ASSERT_TRUE(Json::parse("18446744073709551616", v));
    EXPECT_EQ(v.as_int(5), 5);  // does not fit: the fallback
    ASSERT_TRUE(Json::parse(R"({"a":1,"a":2})", v));
    EXPECT_EQ(v.as_dict().size(), 1);
    // The lowest int64 has no positive counterpart, so reading the digits first and negating
    // afterwards would overflow.
    ASSERT_TRUE(Json::parse("-9223372036854775808", v));
    EXPECT_EQ(v.as_int(), std::numeric_limits<int64_t>::min());
}

TEST(JsonEdge, WritingBadTextOrNumbersStillGivesValidJson) {
    Dict d;
    d.set("name\xff", "bad \xe4\xbd tail");
    d.set("inf", std::numeric_limits<double>::infinity());
    d.set("big", 1e300);
    // Parsing refuses invalid UTF-8, so stringify has to repair both the key and the value for its
    // output to be readable again. Infinity has no JSON spelling and comes back as nil, while
    // 1e300 is finite and must survive.
    const std::string out = Json::stringify(d);
    Variant back;
    ASSERT_TRUE(Json::parse(out, back)) << out;
    EXPECT_TRUE(back.as_dict().get("inf").is_nil());
    EXPECT_DOUBLE_EQ(back.as_dict().get_real("big"), 1e300);
}

TEST(ConfigEdge, EveryValueTypeRoundTrips) {
    const std::string dir = fresh_dir("types");
    const Dict nested{{"list", Array{1, "二", Array{}, Dict{}}}, {"flag", false}};
    struct Case {
        const char* key;
        Variant value;
    };
    // The values are chosen to collide with the file format. text_lines contains what looks like a
    // header and a key line, so its line breaks must not reach the file as real ones, and text_nul
    // needs its explicit length to keep the byte after the NUL.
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
        // All comparisons are exact, so floats must be written with enough digits: 0.1f has to
        // come back as the same float, not as a near one.
        switch (k.value.type()) {
            case Variant::Type::Vec2: EXPECT_EQ(got.as_vec2(), k.value.as_vec2()) << k.key; break;
            case Variant::Type::Vec3: EXPECT_EQ(got.as_vec3(), k.value.as_vec3()) << k.key; break;
            case Variant::Type::Color: EXPECT_EQ(got.as_color(), k.value.as_color()) << k.key; break;
            default: EXPECT_EQ(got, k.value) << k.key << " -> " << got.describe(); break;
        }
    }
    // The count catches extra keys, such as a "key" that leaked out of the text_lines value.
    EXPECT_EQ(r.section_keys("all").size(), std::size(cases));
}

TEST(ConfigEdge, NamesThatCannotRoundTripAreRefused) {
    LogCapture log;
    ConfigFile c;
    // Each of these names would read back as something else: "a=b" could split at its own equals
    // sign, a leading bracket looks like a header, a leading ; or # like a comment, and padding
    // would be trimmed, including the wide space U+3000.
    for (const char* key : {"", "a=b", "line\nbreak", "[looks_like_header", ";comment", "#comment", " padded",
                            "padded ", "tail\u3000", "\uFEFFmarked"})
        c.set_value("s", key, 1);
    for (const char* section : {"a]b", "a[b", "line\nbreak"}) c.set_value(section, "k", 1);
    // Written first in a file, a key opening with U+FEFF would read back as
    // the file's byte order mark: a key changed, or one that makes a header.
    for (const char* key : {"\uFEFF", "\uFEFF[profile]", "\uFEFFcoins"}) c.set_value("", key, 1);
    // Ten keys, three section names and three keys outside any section make 16 refusals, one log
    // line each.
    EXPECT_EQ(log.count_containing("Config key refused"), 16);
    // A refused key must not leave an empty section behind as a side effect.
    EXPECT_TRUE(c.sections().empty());
    // Names that are unusual but safe are kept and come back.
    c.set_value("s", "key]with[brackets", 1);
    c.set_value("s", "中文键", 2);
    // Brackets mark both ends of a section name, so its padding survives, and the line for
    // ";section" starts with a bracket rather than a comment sign. The same names would be refused
    // as keys.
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
    // Set last, yet it must be written ahead of [video]: a key line belongs to the header above
    // it, so writing in insertion order would move version into video.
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
    // A comment with invalid bytes counts as a lost line too. In the torn case the lead byte
    // announces three bytes and only two are there; the closing quote must not be taken for the
    // third.
    const Case cases[] = {
        {"latin-1 bytes", "name=\"caf\xe9\""},
        {"latin-1 comment", "; caf\xe9"},
        {"nul bytes", std::string("junk=\0\0", 7)},
        {"torn utf-8", "nick=\"\xe7\xa0\""},
    };
    for (const Case& c : cases) {
        ConfigFile f;
        // Good lines on both sides of the bad one show that reading picks up again at the next
        // line break.
        const std::string text = "[save]\nhp=5\n" + c.bad_line + "\nrules=[\"a\"]\n";
        EXPECT_EQ(f.parse(text), ConfigFile::Status::Partial) << c.name;
        EXPECT_EQ(f.get_value("save", "hp", -1).as_int(-1), 5) << c.name;
        EXPECT_EQ(f.get_value("save", "rules").as_array().size(), 1u) << c.name;
        EXPECT_EQ(f.skipped_lines(), 1) << c.name;
    }
}

TEST(FilesEdge, WritesNeverFollowLinksAndFailuresKeepTheOldFile) {
    namespace fs = std::filesystem;
    const std::string dir = fresh_dir("write");
    const std::string path = dir + "/save.cfg";
    const std::string victim = dir + "/victim.txt";
    ASSERT_TRUE(files::write_atomic(path, "old"));
    ASSERT_TRUE(files::write_atomic(victim, "precious"));
    std::string text;

    // A link planted at a name a writer might use for its temporary.
    fs::create_symlink(victim, path + ".tmp");
    EXPECT_TRUE(files::write_atomic(path, "new"));
    // A link in place of the file itself is replaced, its target left alone.
    fs::remove(path);
    fs::create_symlink(victim, path);
    EXPECT_TRUE(files::write_atomic(path, "newer"));
    // symlink_status looks at the entry itself. A plain status call would follow a link and report
    // a regular file even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    ASSERT_TRUE(files::read_text(victim, text));
    EXPECT_EQ(text, "precious");

    LogCapture log;
    // The target is a folder.
    EXPECT_FALSE(files::write_atomic(dir, "new"));
    // Writing fails part way (a full disk, a file size limit).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit tiny = old_limit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back without privileges.
    tiny.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    // The result is kept and checked after the limit is restored, since other file output in
    // between, such as a test report, would hit the two-byte limit as well.
    const bool wrote = files::write_atomic(path, "a much longer text");
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_FALSE(wrote);
    // The two failures are the folder as target and the size limit; the capture starts after the
    // successful writes.
    EXPECT_EQ(log.count(), 2) << "one line per failed write";

    ASSERT_TRUE(files::read_text(path, text));
    EXPECT_EQ(text, "newer");
    for (const std::string& name : files::list_dir(dir)) EXPECT_FALSE(files::is_temp_name(name)) << name;
}

// The temporary's longer name never fails a write that the file's own name
// allows: a name at the system's limit, a path just inside PATH_MAX. What the
// file could not be opened by is refused, and every failure says its kind.
TEST(FilesEdge, TemporariesFitWhereTheFileFitsAndFailuresSayTheirKind) {
    namespace fs = std::filesystem;
    const std::string dir = fresh_dir("limits");
    std::string text;
    // Starts as a failure kind, so None after the first write proves that success sets it too.
    files::WriteFailure why = files::WriteFailure::Other;

    // The name is exactly NAME_MAX bytes long, so adding anything to it for the temporary would
    // pass the limit unless the name is shortened.
    const std::string long_name = dir + "/" + std::string(NAME_MAX - 4, 'n') + ".cfg";
    ASSERT_TRUE(files::write_atomic(long_name, "at the name limit", &why));
    EXPECT_EQ(why, files::WriteFailure::None);
    ASSERT_TRUE(files::read_text(long_name, text));
    EXPECT_EQ(text, "at the name limit");
    // Cut at a character: a name of three-byte characters keeps whole ones.
    std::string wide_name = "a";
    // One byte plus 84 times three is 253. The temporary's form, as in .save.cfg.tmp-a1B2c3, adds
    // 12 bytes, which leaves 243 of 255 for the name: the "a", 80 whole characters and two bytes
    // of the next. A cut by bytes would split that character.
    for (int i = 0; i < 84; ++i) wide_name += "名";
    const std::string wide = files::temp_name_for(wide_name, "abcdef");
    EXPECT_LE(wide.size(), size_t(NAME_MAX));
    EXPECT_TRUE(text::is_valid_utf8(wide));
    EXPECT_TRUE(files::is_temp_name(wide));
    EXPECT_TRUE(files::is_temp_name(files::temp_name_for(std::string(NAME_MAX, 'z'), "Zz09aa")));

    // Folders nested until the file's path is one byte inside PATH_MAX.
    std::string deep = dir;
    while (deep.size() + 200 < size_t(PATH_MAX) - 20) deep += "/" + std::string(199, 'd');
    const std::string name = "save.cfg";
    // Fills the path up to PATH_MAX - 1, the longest that still has room for the closing NUL. The
    // loop stops early enough that this last folder name is between 10 and 209 characters, so it
    // is neither empty nor over NAME_MAX.
    deep += "/" + std::string(size_t(PATH_MAX) - 1 - deep.size() - 1 - name.size() - 1, 'e');
    const std::string at_limit = deep + "/" + name;
    ASSERT_EQ(at_limit.size(), size_t(PATH_MAX) - 1);
    // None of the nested folders exists yet, so the write has to create them. The temporary's full
    // path would be longer than PATH_MAX, so it cannot simply be opened by that path.
    ASSERT_TRUE(files::write_atomic(at_limit, "deep", &why));
    ASSERT_TRUE(files::read_text(at_limit, text));
    EXPECT_EQ(text, "deep");

    LogCapture log;
    // One more character makes the path PATH_MAX long, with no room for the closing NUL. The next
    // case fails on a single component instead, one byte over NAME_MAX.
    EXPECT_FALSE(files::write_atomic(deep + "/" + name + "x", "too long", &why));
    EXPECT_EQ(why, files::WriteFailure::NameTooLong);
    EXPECT_FALSE(files::write_atomic(dir + "/" + std::string(NAME_MAX + 1, 'n'), "too long", &why));
    EXPECT_EQ(why, files::WriteFailure::NameTooLong);
    fs::create_directory(dir + "/taken");
    EXPECT_FALSE(files::write_atomic(dir + "/taken", "a folder is there", &why));
    EXPECT_EQ(why, files::WriteFailure::Other);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const bool wrote = files::write_atomic(dir + "/full.cfg", "more than the limit", &why);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_FALSE(wrote);
    // A file size limit is reported as the same kind as a full disk.
    EXPECT_EQ(why, files::WriteFailure::NoSpace);
    // Two names too long, one folder in the way and one size limit: four failures, one line each.
    EXPECT_EQ(log.count(), 4);
    for (const std::string& n : files::list_dir(dir)) EXPECT_FALSE(files::is_temp_name(n)) << n;
    fs::remove_all(dir);
}

TEST(FilesEdge, OnlyOurOwnStaleTemporariesAreRemoved) {
    namespace fs = std::filesystem;
    const std::string dir = fresh_dir("stale");
    // Only the first two names have the whole form: a leading dot, a name, ".tmp-" and six letters
    // or digits. The others miss one part: five characters at the end, no leading dot and suffix,
    // or no name before ".tmp-".
    for (const char* name : {".save.cfg.tmp-a1B2c3", ".profile.cfg.tmp-zzzzzz", ".save.cfg.tmp-a1B2c", "save.cfg.tmp",
                             "notes.txt", ".tmp-abcdef"})
        ASSERT_TRUE(files::write_atomic(dir + "/" + name, "x"));
    // This name has the right form but belongs to a folder, so it must stay.
    fs::create_directory(dir + "/.folder.tmp-abcdef");
    EXPECT_EQ(files::remove_stale_temps(dir), 2);
    EXPECT_EQ(files::list_dir(dir), (std::vector<std::string>{".folder.tmp-abcdef", ".save.cfg.tmp-a1B2c",
                                                               ".tmp-abcdef", "notes.txt", "save.cfg.tmp"}));
}

TEST(FilesEdge, ReadErrorsAreNotAnEmptyFile) {
    const std::string dir = fresh_dir("read");
    // Starts filled, so the check below shows that a failed read clears the output.
    std::string text = "x";
    EXPECT_FALSE(files::read_text(dir, text));  // a folder where a file was expected
    EXPECT_TRUE(text.empty());
    ConfigFile c;
    std::filesystem::create_directory(dir + "/settings.cfg");
    // An empty file loads as Ok, so Corrupt is what lets a caller tell an unreadable file from one
    // without settings.
    EXPECT_EQ(c.load(dir + "/settings.cfg"), ConfigFile::Status::Corrupt);
}

// Caps on what one text may hold: every value and every key counts one, and
// a text over a cap is refused whole before it costs more.
TEST(JsonEdge, CapsRefuseWhatWouldCostTooMuch) {
    // The limits are 64 bytes, 5 values and a depth of 3. {"a":[1,2]} costs exactly 5: the object,
    // the key, the array and two numbers. Three pairs cost 7, as each key counts beside its value.
    const ReadLimits small{64, 5, 3};
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        int values;
    };
    const Case cases[] = {
        {"at the value cap", R"({"a":[1,2]})", true, 5},
        {"one value over", R"({"a":[1,2,3]})", false, 0},
        {"keys count", R"({"a":1,"b":2,"c":3})", false, 0},
        {"at the depth cap", "[[[]]]", true, 3},
        {"one level deeper", "[[[[]]]]", false, 0},
        {"at the byte cap", "\"" + std::string(62, 'a') + "\"", true, 1},
        {"over the byte cap", "\"" + std::string(63, 'a') + "\"", false, 0},
    };
    for (const Case& c : cases) {
        // Starts as 7, so a refusal has to reset it to nil and not merely leave it alone.
        Variant v = 7;
        int values = -1;
        std::string error;
        EXPECT_EQ(Json::parse(c.text, v, small, &error, &values), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(values, c.values) << c.name;
        } else {
            EXPECT_TRUE(v.is_nil()) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    // A peer message gets the message caps when it names none.
    std::string big = "{";
    // The object plus a key and a number for each of 80000 entries makes 160001 values. The text
    // is well formed once the last comma becomes the closing brace, so only a default cap can
    // refuse it.
    for (int i = 0; i < 80000; ++i) big += "\"k" + std::to_string(i) + "\":0,";
    big.back() = '}';
    Variant v;
    EXPECT_FALSE(Json::parse(big, v));
}

// Large texts within the caps read whole, in order, every key found.
TEST(JsonEdge, LargeRecordsKeepOrderAndFindEveryKey) {
    // Allows 64 MiB and about four million values, far above what these texts need, so no cap gets
    // in the way of the order and lookup checks.
    const ReadLimits lifted{64ll << 20, 1 << 22, 64};
    std::string json = "{", cfg = "[profile]\n";
    for (int i = 0; i < 80000; ++i) {
        json += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        cfg += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    json += "\"k0\":-1}";  // a repeated key replaces the first in place
    Variant v;
    ASSERT_TRUE(Json::parse(json, v, lifted));
    const Dict& d = v.as_dict();
    // The text holds 80001 pairs, but the repeated k0 takes over the first entry: the size stays
    // 80000, and k0 keeps its place at the front with the later value, -1.
    ASSERT_EQ(d.size(), 80000);
    EXPECT_EQ(d.get_int("k0"), -1);
    EXPECT_EQ(d.get_int("k41234"), 41234);
    EXPECT_EQ(d.keys().front(), "k0");
    EXPECT_EQ(d.keys().back(), "k79999");
    ConfigFile c;
    ASSERT_EQ(c.parse(cfg, lifted), ConfigFile::Status::Ok);
    EXPECT_EQ(c.get_value("profile", "k79999").as_int(), 79999);
    Variant back;
    ASSERT_TRUE(Json::parse(Json::stringify(v), back, lifted));
    EXPECT_EQ(back, v);
}

TEST(ConfigEdge, ALeadingByteOrderMarkIsSkipped) {
    ConfigFile c;
    // Left in place, the mark would stand before the bracket, the line would not be seen as a
    // header, and coins would not end up in profile.
    ASSERT_EQ(c.parse("\xEF\xBB\xBF[profile]\ncoins=777\n"), ConfigFile::Status::Ok);
    EXPECT_EQ(c.get_value("profile", "coins").as_int(), 777);
    EXPECT_EQ(c.sections(), std::vector<std::string>{"profile"});
}

// Files that read as nothing at all: the caller gets the reason for its own
// one line, and the reader itself says nothing.
TEST(ConfigEdge, OddAndOversizedFilesReadAsNothingWithAReason) {
    namespace fs = std::filesystem;
    const std::string dir = fresh_dir("odd");
    const ReadLimits small{256, 5, 64};
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    auto put = [](const std::string& text) {
        // The text is captured by copy because the returned function runs later, when the
        // temporary string passed to put is gone.
        return [text](const std::string& p) { ASSERT_TRUE(files::write_atomic(p, text)); };
    };
    // Sections count as values, so six empty ones pass the cap of 5. Opening a FIFO to read can
    // wait forever for a writer, and /dev/zero never ends, so load has to find out what the path
    // is before it reads from it.
    const Case cases[] = {
        {"too many bytes", put("[s]\nk=\"" + std::string(300, 'x') + "\"\n"), "larger than"},
        {"too many values", put("[s]\na=[1,2,3,4,5,6]\n"), "values"},
        {"too many sections", put("[a]\n[b]\n[c]\n[d]\n[e]\n[f]\n"), "values"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string p = dir + "/f" + std::to_string(n++) + ".cfg";
        c.make(p);
        // Capturing starts after the file is made, so the count of zero speaks for load alone.
        LogCapture log;
        ConfigFile f;
        EXPECT_EQ(f.load(p, small), ConfigFile::Status::Corrupt) << c.name;
        EXPECT_NE(f.problem().find(c.reason), std::string::npos) << c.name << ": " << f.problem();
        EXPECT_EQ(log.count(), 0) << c.name;
        EXPECT_TRUE(f.sections().empty()) << c.name;
    }
}

// Read whole in one go by its size, and the size limit still holds for files
// of every length around the read buffer's, and for what has no size (a pipe).
TEST(FilesEdge, ReadsWholeFilesAndKeepsTheLimit) {
    const std::string dir = fresh_dir("whole");
    for (size_t n : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300000)}) {
        std::string content(n, '\0');
        // The i / 7 term matters: i * 31 alone repeats every 256 bytes, so 64 KiB blocks would
        // look alike and a repeated or swapped block would go unnoticed.
        for (size_t i = 0; i < n; ++i) content[i] = char(i * 31 + i / 7);
        const std::string path = dir + "/f" + std::to_string(n);
        ASSERT_TRUE(files::write_atomic(path, content));
        // Holds old bytes, which must be replaced and not appended to; for the empty file the
        // result must be empty.
        std::vector<uint8_t> bytes{1, 2, 3};
        ASSERT_TRUE(files::read_bytes(path, bytes)) << n;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << n;
        // An empty file has no smaller limit to test, as n - 1 would be -1.
        if (n == 0) continue;
        LogCapture log;
        // One byte under the size is refused with the output cleared, while a limit equal to the
        // size still passes, so the limit is inclusive.
        EXPECT_FALSE(files::read_bytes(path, bytes, int64_t(n) - 1)) << n;
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(log.count(), 1);
        EXPECT_TRUE(files::read_bytes(path, bytes, int64_t(n)));
    }
    // A pipe tells no size: read to its end, and refused past the limit.
    std::vector<uint8_t> bytes;
    // Files under /proc report a size of 0 although they have content, so a reader that relied on
    // the size would return nothing.
    ASSERT_TRUE(files::read_bytes("/proc/self/status", bytes));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Name:"), std::string::npos);
    LogCapture log;
    // With no useful size to check beforehand, the limit has to be enforced while the bytes come
    // in.
    EXPECT_FALSE(files::read_bytes("/proc/self/status", bytes, 10));
    EXPECT_TRUE(bytes.empty());
}
