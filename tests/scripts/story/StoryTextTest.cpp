// Structure of the story texts: the chapters play scripts by index range and
// show cards and cutscenes by id, so counts, speakers and the line syntax
// are a contract that a careless edit of a line would break silently.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "scripts/catalog/RuleCatalog.h"
#include "scripts/story/StoryCGData.h"
#include "scripts/story/StoryScript.h"

namespace {

namespace txt = eng::text;

// The line syntax as the director reads it: an effect in 【】, a spoken line
// whose full-width colon stands at code point 1..5, narration otherwise.
struct Parsed {
    // Narration is the default, so parse() sets a kind only for the two special forms.
    enum Kind { Effect, Spoken, Narration } kind = Narration;
    std::string name;     // spoken: the name before the colon or the parenthesis
    std::string display;  // spoken: the name in （）, if any
    std::string text;
    // Also kept for narration, where a test reads it to see how far past the limit the colon
    // stands. It stays -1 for effects and for lines without a full-width colon.
    int colon = -1;       // code-point index of the first full-width colon
};

// Repeats the line syntax locally, so the texts are checked without running the director. One
// difference matters for the counts below: a line starting with 旁白： is Spoken here, with 旁白 as its
// name, while the director turns it into narrator output.
Parsed parse(const std::string& line) {
    Parsed p;
    // Brackets are tested before the colon, so an effect text that contains a full-width colon is
    // still an effect.
    if (txt::starts_with(line, "【") && txt::ends_with(line, "】")) {
        p.kind = Parsed::Effect;
        // Starting at 1 and taking two fewer code points drops both brackets. For 【】 the length is
        // 2, which leaves an empty text.
        p.text = txt::substr(line, 1, txt::length(line) - 2);
        return p;
    }
    p.colon = txt::find(line, "：");
    // A colon at 0 leaves no name before it, and -1 means there is none. 一二三四五： has its colon at 5
    // and is spoken, while a sixth character pushes it to 6 and makes the line narration.
    if (p.colon >= 1 && p.colon <= 5) {
        p.kind = Parsed::Spoken;
        std::string name = txt::left(line, p.colon);
        p.text = txt::strip(txt::substr(line, p.colon + 1));
        int paren = txt::find(name, "（");
        if (paren >= 1) {
            // Takes what lies between the parentheses. For 纪元（广） the length is 5 and the
            // parenthesis is at 2, so one code point from index 3 is taken: 广. The name is cut to
            // 纪元 only afterwards, because this needs its full length.
            p.display = txt::substr(name, paren + 1, txt::length(name) - paren - 2);
            name = txt::left(name, paren);
        }
        p.name = name;
        return p;
    }
    // Narration keeps the whole line unstripped, including any name and colon that stood too far
    // in.
    p.text = line;
    return p;
}

int count_lines(const std::string& s) { return static_cast<int>(txt::split(s, "\n").size()); }

}  // namespace

// ---------------------------------------------------------------- scripts

struct ScriptShape {
    const char* id;
    // Chapters address lines by index, so adding or removing one line shifts the ranges behind it.
    // The exact total is what exposes such an edit.
    int lines;
    int effects;
    // A set of distinct names without counts. A new or misspelt name shows up as a difference, but
    // the number of lines per speaker is not checked here.
    std::set<std::string> speakers;  // names of spoken lines
    // Lines opening with 旁白： are not counted here, which is why ch8_final_gate lists 旁白 as a
    // speaker and has 0 narration.
    int narration;                   // lines that fall through to narration
};

TEST(StoryScript, EveryScriptHasItsLineCountsSpeakersAndNarration) {
    // Spoken lines have no column because they are the remainder. For ch1_dorm_hall that is 84
    // lines less 12 effects and 1 narration, or 71.
    const std::vector<ScriptShape> shapes = {
        {"ch0_typhoon_606", 49, 9, {"小龙", "潘子", "曾亮"}, 0},
        {"ch1_dorm_hall", 84, 12, {"小龙", "潘子", "曾亮"}, 1},
        {"ch2_classroom_exam", 16, 3, {"小龙", "潘子", "曾亮"}, 0},
        {"ch4_zengliang_highway", 40, 10, {"曾亮", "潘子", "小龙", "曾亮B"}, 0},
        {"ch5_xiaolong_werewolf", 24, 5, {"小龙", "子涵"}, 0},
        {"ch6_panzi_choice_room", 15, 5, {"潘子"}, 0},
        {"ch7_playground_bloodmoon", 27, 5, {"纪元", "潘子", "小龙", "曾亮"}, 2},
        {"ch8_final_gate", 18, 4, {"潘子", "小龙", "纪元", "曾亮", "旁白"}, 0},
        {"ch9_epilogue", 10, 4, {"小龙", "曾亮", "新生"}, 0},
    };
    std::vector<std::string> expected_ids;
    for (const ScriptShape& s : shapes) expected_ids.push_back(s.id);
    // Compares the vectors whole, so the order of the scripts counts as well as their ids.
    EXPECT_EQ(StoryScript::ids(), expected_ids);

    for (const ScriptShape& s : shapes) {
        SCOPED_TRACE(s.id);
        const std::vector<std::string>* lines = StoryScript::find(s.id);
        // Has to be fatal, since the pointer is dereferenced on the next line.
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(static_cast<int>(lines->size()), s.lines);
        int effects = 0, narration = 0;
        std::set<std::string> speakers;
        for (size_t i = 0; i < lines->size(); ++i) {
            const std::string& line = (*lines)[i];
            SCOPED_TRACE(line);
            EXPECT_TRUE(txt::is_valid_utf8(line));
            // A leading blank would do more than look untidy: the line would no longer start with
            // 【 and an effect would be read as something else.
            EXPECT_EQ(txt::strip(line), line) << "stray blanks at " << i;
            const Parsed p = parse(line);
            if (p.kind == Parsed::Effect) {
                ++effects;
                EXPECT_FALSE(txt::strip(p.text).empty());
                // A second bracket pair would cut the effect short on screen.
                EXPECT_FALSE(txt::contains(p.text, "【") || txt::contains(p.text, "】"));
            } else if (p.kind == Parsed::Spoken) {
                // The name is stored without its parenthesised part, so a line from 纪元（广） would
                // count under 纪元.
                speakers.insert(p.name);
                // A line that ends right after its colon still parses as spoken, with empty text,
                // so emptiness needs its own check.
                EXPECT_FALSE(p.text.empty()) << "a spoken line with nothing to say at " << i;
            } else {
                ++narration;
            }
        }
        EXPECT_EQ(effects, s.effects);
        EXPECT_EQ(speakers, s.speakers);
        EXPECT_EQ(narration, s.narration);
    }
}

// An unknown id and an empty one both give a null pointer, so callers have to test the result
// before using it.
TEST(StoryScript, UnknownIdHasNoScript) {
    EXPECT_EQ(StoryScript::find("no_such_script"), nullptr);
    EXPECT_EQ(StoryScript::find(""), nullptr);
}

TEST(StoryScript, NamesOutsideTheCastSpeakTheirOwnCount) {
    // Dereferences the result of find() directly, so it may only be called with ids that exist.
    // Names are compared whole, which keeps the lines of 曾亮 out of the count for 曾亮B.
    auto count_name = [](const char* id, const std::string& name) {
        int n = 0;
        for (const std::string& line : *StoryScript::find(id)) {
            const Parsed p = parse(line);
            if (p.kind == Parsed::Spoken && p.name == name) ++n;
        }
        return n;
    };
    EXPECT_EQ(count_name("ch4_zengliang_highway", "曾亮B"), 5);
    EXPECT_EQ(count_name("ch9_epilogue", "新生"), 2);
}

TEST(StoryScript, GateClosesOnFourNarratorLines) {
    const std::vector<std::string>& lines = *StoryScript::find("ch8_final_gate");
    int narrator = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(lines[i]);
        const bool is_narrator = p.kind == Parsed::Spoken && p.name == "旁白";
        if (is_narrator) ++narrator;
        // Works in both directions: a narrator line before the last four fails, and so does
        // another speaker among them. With 18 lines the narrator holds indexes 14 to 17. The
        // subtraction is unsigned, so the script needs at least four lines.
        EXPECT_EQ(is_narrator, i >= lines.size() - 4) << lines[i];
    }
    EXPECT_EQ(narrator, 4);
}

TEST(StoryScript, PlaygroundNamedLinesFallThroughToNarration) {
    // Jiyuan over the loudspeaker and Pan Bowen's recording carry their name
    // in the text: the colon stands at code point 6 and 7, past the speaker
    // limit, so the whole line, name included, is shown as narration.
    const std::vector<std::string>& lines = *StoryScript::find("ch7_playground_bloodmoon");
    // Keyed by colon position, so two narration lines with the same position would share one
    // entry. A narration line without a colon would add an entry under -1 and break the size check
    // below.
    std::map<int, std::string> named;  // colon position -> name part
    for (const std::string& line : lines) {
        const Parsed p = parse(line);
        if (p.kind != Parsed::Narration) continue;
        named[p.colon] = txt::left(line, p.colon);
    }
    // These three checks are fatal because operator[] on a map inserts an empty string for a
    // missing key, and the later checks would then run on that.
    ASSERT_EQ(named.size(), 2u);
    ASSERT_TRUE(named.count(6));
    ASSERT_TRUE(named.count(7));
    EXPECT_TRUE(txt::starts_with(named[6], "纪元（")) << named[6];
    EXPECT_TRUE(txt::starts_with(named[7], "潘博文（")) << named[7];
    EXPECT_TRUE(txt::ends_with(named[6], "）"));
    EXPECT_TRUE(txt::ends_with(named[7], "）"));
    // Byte offsets would put these colons far beyond 7; the count is in code points.
    EXPECT_GT(named[6].size(), 7u);
}

TEST(StoryScript, PlaygroundBroadcastStartsWithTheLoudspeaker) {
    // Lines 0..5 end on the loudspeaker effect; line 6 is the broadcast.
    const std::vector<std::string>& lines = *StoryScript::find("ch7_playground_bloodmoon");
    // Fixes the border between indexes 5 and 6. A line inserted or removed earlier in the script
    // would move the broadcast and fail here, even if the totals were adjusted to match.
    EXPECT_EQ(parse(lines[5]).kind, Parsed::Effect);
    EXPECT_TRUE(txt::starts_with(lines[6], "纪元（广播）："));
}

// ---------------------------------------------------------------- rule cards

TEST(RuleCatalog, RowsKeepTheirOrderTitlesTagsChaptersAndSteps) {
    struct Expect {
        const char *id, *title, *tag, *chapter;
        int step;
    };
    const Expect table[] = {
        {"typhoon_notice", "台风红色预警", "通告", "prologue", 0},
        {"prologue_notice", "宿舍层 · 走廊规则", "规则", "dormhall", 2},
        {"shadow_rule", "虚影 · 观察记录", "记录", "dormhall", 4},
        {"room_rule", "门上的刻字", "刻字", "dormhall", 5},
        {"classroom_rule", "黑板上没擦干净的考核须知", "考核", "classroom", 2},
        {"corridor_map", "被折过的地图", "地图", "corridor", 2},
        {"doorplate_main", "606 的房卡", "房卡", "corridor", 3},
        {"library_rule", "往届考生的笔记（第一页）", "笔记", "library", 2},
        {"rodezaza_note", "潘博文的便条", "便条", "library", 3},
        {"doorplate_real", "真房卡", "房卡", "library", 4},
        {"highway_rule", "试炼须知 · 漫长公路", "须知", "highway", 3},
        {"werewolf_rule", "生命盒 · 使用说明", "说明", "werewolf", 2},
        {"decision_rule", "抉择之房 · 门牌", "门牌", "decision", 1},
        {"bloodmoon_notice", "血月通告", "通告", "playground", 3},
        {"gate_rule", "出口 · 底层规则", "规则", "gate", 2},
        {"contract", "纪元契约", "契约", "finale", 1},
    };
    const std::vector<RuleRow>& rows = RuleCatalog::rows();
    // Fatal because the loop uses one index for both the catalogue and the table, and a shorter
    // table would be read past its end.
    ASSERT_EQ(rows.size(), std::size(table));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(rows[i].id, table[i].id);
        EXPECT_EQ(rows[i].title, table[i].title);
        EXPECT_EQ(rows[i].tag, table[i].tag);
        EXPECT_EQ(rows[i].chapter, table[i].chapter);
        EXPECT_EQ(rows[i].step, table[i].step);
        // Step 0 is a real position, as in typhoon_notice, so the number alone cannot say whether
        // a row has a step.
        EXPECT_TRUE(rows[i].has_step);
        // Compares two booleans, so it demands the secret mark on rodezaza_note and forbids it on
        // the other rows.
        EXPECT_EQ(rows[i].secret, rows[i].id == "rodezaza_note");
        // Compares addresses, so find() must return the row inside the table and not a copy. It
        // also catches a duplicated id, since one lookup cannot return two different rows.
        EXPECT_EQ(RuleCatalog::find(table[i].id), &rows[i]);
    }
}

TEST(RuleCatalog, EveryCardHasTwoFacesAndAHintTowardTheBack) {
    for (const RuleRow& r : RuleCatalog::rows()) {
        SCOPED_TRACE(r.id);
        // Lines are counted by splitting at the newline, so a text with one line break counts as
        // 2.
        const int front = count_lines(r.front), back = count_lines(r.back);
        EXPECT_GE(front, 2);
        EXPECT_LE(front, 3);
        EXPECT_GE(back, 1);
        EXPECT_LE(back, 3);
        // Joins the two faces with a newline so that one loop covers both. The join adds no empty
        // line by itself, so an empty part comes from the card text.
        for (const std::string& l : txt::split(r.front + "\n" + r.back, "\n")) {
            EXPECT_FALSE(txt::strip(l).empty()) << "empty card line";
        }
        // One sentence, pointing at the back or the 2D view.
        EXPECT_FALSE(txt::contains(r.hint, "\n"));
        EXPECT_TRUE(txt::ends_with(r.hint, "。"));
        // The first full stop must also be the last character, which rules out a second sentence.
        // In a hint of 10 code points it has to stand at index 9.
        EXPECT_EQ(txt::find(r.hint, "。"), txt::length(r.hint) - 1);
        EXPECT_TRUE(txt::contains(r.hint, "背面") || txt::contains(r.hint, "2D"));
    }
}

TEST(RuleCatalog, CardsAgreeWithWhatTheLevelsShow) {
    // The classroom board shows these notices on its front and the tasks
    // only in 2D; the card is a copy of the board.
    const RuleRow* classroom = RuleCatalog::find("classroom_rule");
    ASSERT_NE(classroom, nullptr);
    // The whole front is compared, line breaks included, so a change to the board's notices has to
    // be made here and on the card together.
    EXPECT_EQ(classroom->front, "一、所有东西都与现实相反。\n二、看清了再动手。\n三、答案不在这一面。");
    for (const char* task : {"钟，拨回正着走", "讲台，搬回门口", "课桌，面朝黑板"}) {
        EXPECT_TRUE(txt::contains(classroom->back, task)) << task;
    }
    // The gate's plate reads "向 死 而 生" once flipped, the first line of the back.
    const RuleRow* gate = RuleCatalog::find("gate_rule");
    ASSERT_NE(gate, nullptr);
    // The blanks between the characters are part of the expected text, and a version without them
    // would not match.
    EXPECT_EQ(txt::split(gate->back, "\n")[0], "向 死 而 生");
    // Xiaolong reads the room rule off the door in the dorm hall.
    const RuleRow* room = RuleCatalog::find("room_rule");
    ASSERT_NE(room, nullptr);
    // Only the first line of the front is searched for, and it may sit anywhere inside a spoken
    // line. Rewording either the card or the script on its own breaks the match.
    const std::string first = txt::split(room->front, "\n")[0];
    bool quoted = false;
    for (const std::string& line : *StoryScript::find("ch1_dorm_hall")) {
        if (txt::contains(line, first)) quoted = true;
    }
    EXPECT_TRUE(quoted) << first;
}

TEST(RuleCatalog, TheItemBarsAndChaptersCardsExistAndUnknownIdsFindNothing) {
    // The room-card slots open these; the corridor and the finale add them.
    for (const char* id : {"doorplate_main", "doorplate_real", "corridor_map", "contract"}) {
        const RuleRow* r = RuleCatalog::find(id);
        ASSERT_NE(r, nullptr) << id;
        // A card with any of its four texts missing fails here, although find() would still return
        // it.
        EXPECT_FALSE(r->title.empty() || r->front.empty() || r->back.empty() || r->hint.empty()) << id;
    }
    // The corridor's card is the rubbing; the library's is the real one.
    EXPECT_TRUE(txt::contains(RuleCatalog::find("doorplate_main")->back, "图书馆"));
    // The empty string is tried beside an unknown id, because both must come back as null rather
    // than as some default row.
    for (const char* id : {"no_such_card", ""}) EXPECT_EQ(RuleCatalog::find(id), nullptr) << id;
}

// ---------------------------------------------------------------- cutscenes

TEST(StoryCGData, ElevenCutscenesTwentyFourFramesFiftyFourLines) {
    // Lines per frame, cutscene by cutscene, in table order.
    const std::vector<std::pair<std::string, std::vector<int>>> shape = {
        {"ch0_typhoon_606", {2, 3, 1, 2}},
        {"ch0_invert", {2, 3, 1}},
        {"ch1_dorm_hall", {2, 2, 2}},
        {"ch2_classroom", {2, 2, 2}},
        {"ch3_classroom", {2, 3}},
        {"ch4_zengliang_highway", {2, 2, 3}},
        {"ch5_xiaolong_werewolf", {3, 1}},
        {"ch6_panzi_choice_room", {3}},
        {"ch7_playground_bloodmoon", {3}},
        {"ch8_final_gate", {3}},
        {"end_loop", {3}},
    };
    const std::vector<StoryCutscene>& scenes = StoryCGData::scenes();
    // Fatal because the loop indexes shape with the scene number.
    ASSERT_EQ(scenes.size(), shape.size());
    int frames = 0, lines = 0;
    for (size_t c = 0; c < scenes.size(); ++c) {
        SCOPED_TRACE(shape[c].first);
        EXPECT_EQ(scenes[c].id, shape[c].first);
        EXPECT_EQ(StoryCGData::ids()[c], shape[c].first);
        // As with the cards, the address is compared, so find() must hand out the frames stored in
        // the table itself.
        EXPECT_EQ(StoryCGData::find(shape[c].first), &scenes[c].frames);
        // The inner loop reads the expected line counts by frame index, so a different number of
        // frames must stop the test first.
        ASSERT_EQ(scenes[c].frames.size(), shape[c].second.size());
        for (size_t f = 0; f < scenes[c].frames.size(); ++f) {
            EXPECT_EQ(static_cast<int>(scenes[c].frames[f].lines.size()), shape[c].second[f]) << "frame " << f;
            lines += static_cast<int>(scenes[c].frames[f].lines.size());
        }
        frames += static_cast<int>(scenes[c].frames.size());
    }
    // The totals follow from the shape table: the frames are 4+3+3+3+2+3+2+1+1+1+1 = 24. Changing
    // a row means updating these sums and the test name as well.
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(lines, 54);
    EXPECT_EQ(StoryCGData::find("no_such_cut"), nullptr);
}

TEST(StoryCGData, FramesUseKnownKindsTonesAndCastAndShortLines) {
    // A background, tone or cast id outside these three sets fails below, so a new one has to be
    // added here together with the frame that uses it.
    const std::set<std::string> kinds = {"rain", "window", "room", "flip", "hall", "paper", "road", "mirrors",
                                         "boxes", "wolf", "doors", "bloodmoon", "classroom", "moon", "gate"};
    const std::set<std::string> tones = {"cold", "dark", "flip", "green", "orange", "paper", "red", "sepia", "warm"};
    const std::set<std::string> cast = {"xiaolong", "panzi", "zengliang", "zengliang_old", "zihan",
                                        "ghost", "wolf", "jiyuan", "newkid"};
    for (const StoryCutscene& c : StoryCGData::scenes()) {
        for (const StoryFrame& f : c.frames) {
            SCOPED_TRACE(c.id + " / " + f.title);
            EXPECT_TRUE(kinds.count(f.bg)) << f.bg;
            EXPECT_TRUE(tones.count(f.tone)) << f.tone;
            EXPECT_FALSE(f.title.empty());
            EXPECT_FALSE(f.sub.empty());
            // A frame may have no cast at all, as the lantern frames do, and the loop then checks
            // nothing.
            for (const std::string& id : f.cast) EXPECT_TRUE(cast.count(id)) << id;
            for (const std::string& line : f.lines) {
                // The limit is 25 code points, not bytes. A line of 25 Chinese characters takes 75
                // bytes and still passes.
                EXPECT_LE(txt::length(line), 25) << line;
                EXPECT_FALSE(txt::strip(line).empty());
            }
        }
    }
}

TEST(StoryCGData, FixedCaptionsOfTheFramesStandAsWritten) {
    struct Expect {
        const char* id;
        // Counted from 0, so frame 2 of ch0_typhoon_606 is the third of its four.
        int frame;
        const char *bg, *tone, *title, *sub;
        std::vector<std::string> cast;
    };
    const std::vector<Expect> table = {
        {"ch0_typhoon_606", 0, "rain", "cold", "2019 · 台风夜", "临海大学 7 号楼 606", {"xiaolong", "panzi", "zengliang"}},
        {"ch0_typhoon_606", 2, "window", "orange", "灯笼", "窗外浮起一只巨大的灯笼", {}},
        {"ch0_invert", 0, "window", "orange", "灯笼", "它转过来的时候，屋里所有的影子都倒了过来", {}},
        {"ch0_invert", 2, "moon", "red", "砂潮边境", "窗外只剩一只暗红色的月亮", {"xiaolong"}},
        {"ch1_dorm_hall", 0, "hall", "green", "砂潮边境", "和现实一模一样，只是颠倒的", {"xiaolong", "panzi", "zengliang"}},
        {"ch1_dorm_hall", 2, "hall", "dark", "没有脸的影子", "它没有眼睛", {"ghost"}},
        {"ch3_classroom", 1, "paper", "paper", "题面", "翻到 2D 才看得见", {}},
        {"ch4_zengliang_highway", 1, "road", "sepia", "衰老", "每跑一段，衣服就松一点", {"zengliang_old"}},
        {"ch4_zengliang_highway", 2, "mirrors", "cold", "镜像", "路边站着一个又一个曾亮",
         {"zengliang", "zengliang_old", "zengliang_old", "zengliang_old"}},
        {"ch5_xiaolong_werewolf", 1, "wolf", "red", "异变", "挑一个", {"wolf"}},
        {"ch7_playground_bloodmoon", 0, "bloodmoon", "red", "血月", "第七关 · 操场", {"xiaolong", "panzi", "zengliang", "jiyuan"}},
        {"end_loop", 0, "room", "cold", "606", "永远空着，永远等下一组考生", {"newkid"}},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(std::string(e.id) + " " + std::to_string(e.frame));
        const std::vector<StoryFrame>* frames = StoryCGData::find(e.id);
        ASSERT_NE(frames, nullptr);
        // Guards the index on the next line. The frame number is cast because size() is unsigned.
        ASSERT_LT(static_cast<size_t>(e.frame), frames->size());
        const StoryFrame& f = (*frames)[e.frame];
        EXPECT_EQ(f.bg, e.bg);
        EXPECT_EQ(f.tone, e.tone);
        EXPECT_EQ(f.title, e.title);
        EXPECT_EQ(f.sub, e.sub);
        // Order and repeats both count here. The mirror frame lists zengliang_old three times
        // after zengliang, and a set would have hidden that.
        EXPECT_EQ(f.cast, e.cast);
    }
}

TEST(StoryCGData, PictureSlotsColoursAndFixedTexts) {
    // The path has no extension, and the frame index is padded to two digits, so frame 1 ends in
    // 01 and frame 0 in 00.
    EXPECT_EQ(StoryCGData::art_base("ch0_invert", 1), "assets/art/cg/ch0_invert/01");
    EXPECT_EQ(StoryCGData::art_base("end_loop", 0), "assets/art/cg/end_loop/00");
    // The order is part of the check, so moving .webp to the front would fail even with the same
    // three entries.
    EXPECT_EQ(StoryCGData::art_exts(), (std::vector<std::string>{".png", ".jpg", ".webp"}));
    EXPECT_EQ(StoryCGData::cast_color("ghost").to_hex(), eng::Color::hex("7fd8c0").to_hex());
    // An id without a colour of its own falls back to the grey 888888 instead of failing.
    EXPECT_EQ(StoryCGData::cast_color("stranger").to_hex(), eng::Color::hex("888888").to_hex());
    // EXPECT_STREQ compares the characters of these C strings, where EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(StoryCGData::HINT_MORE, "轻点继续 ·");
    EXPECT_STREQ(StoryCGData::HINT_PAGE, "轻点翻页 ▸");
    // The pattern takes two integers in this order. A changed conversion would no longer fit a
    // call that passes two ints, so the format is pinned exactly.
    EXPECT_STREQ(StoryCGData::COUNTER, "2D 过场 · %d / %d");
    EXPECT_EQ(StoryCGData::speaker_prefixes().size(), 6u);
}
