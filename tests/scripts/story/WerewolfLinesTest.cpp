// The werewolf table's lines: each pattern holds exactly the names and
// counts the game fills in (a wrong count is undefined behaviour in the
// formatter), the ten characters each speak their own way with enough
// variants for a day, and a name sits in a sentence without spaces.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/story/text/WerewolfLines.h"
#include "scripts/story/text/WerewolfTableText.h"

namespace {

// The conversions in a pattern, in order ("s", "d"), "%%" skipped.
std::string conversions(const char* pattern) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        out += *p ? *p : '?';
        if (!*p) break;
    }
    return out;
}

// A blank right beside a "%s" that stands for a name: Chinese runs the
// name into the sentence ("我验的 曾亮" reads broken).
bool spaced_name(const char* pattern) {
    const std::string p = pattern;
    return p.find(" %s") != std::string::npos || p.find("%s ") != std::string::npos;
}

struct Field {
    const char* name;
    WerewolfVariants WerewolfVoice::*member;
    std::string conversions;  // what the game's call fills in
    size_t variants;          // at least this many: said this often in one day
};

const std::vector<Field> FIELDS = {
    {"voice", &WerewolfVoice::voice, "", 1},
    {"defend", &WerewolfVoice::defend, "", 3},
    {"campaign", &WerewolfVoice::campaign, "", 1},
    {"seer_kill", &WerewolfVoice::seer_kill, "s", 1},
    {"seer_good", &WerewolfVoice::seer_good, "", 1},
    {"fake_seer", &WerewolfVoice::fake_seer, "s", 1},
    {"seer_rival", &WerewolfVoice::seer_rival, "ss", 1},
    {"wolf_vs_seer", &WerewolfVoice::wolf_vs_seer, "ss", 1},
    {"wolf_dislike", &WerewolfVoice::wolf_dislike, "s", 1},
    {"wolf_silent", &WerewolfVoice::wolf_silent, "s", 1},
    {"wolf_hold", &WerewolfVoice::wolf_hold, "", 1},
    {"witch_ask", &WerewolfVoice::witch_ask, "s", 1},
    {"vote_reason", &WerewolfVoice::vote_reason, "ss", 1},
    {"for_others", &WerewolfVoice::for_others, "s", 1},
    {"set_aside", &WerewolfVoice::set_aside, "s", 1},
    {"trust", &WerewolfVoice::trust, "s", 1},
    {"interject", &WerewolfVoice::interject, "s", 3},
    {"wolf_interject", &WerewolfVoice::wolf_interject, "s", 2},
    {"idle_wolf", &WerewolfVoice::idle_wolf, "*", 3},
    {"idle_good", &WerewolfVoice::idle_good, "*", 4},
    {"doubt", &WerewolfVoice::doubt, "", 2},
    {"believe", &WerewolfVoice::believe, "", 2},
    {"vote_for", &WerewolfVoice::vote_for, "s", 2},
    {"abstain", &WerewolfVoice::abstain, "", 2},
    {"pk", &WerewolfVoice::pk, "", 1},
    {"pk_wolf", &WerewolfVoice::pk_wolf, "", 1},
    {"last_words", &WerewolfVoice::last_words, "", 1},
    {"last_wolf", &WerewolfVoice::last_wolf, "", 1},
    {"self_bolt", &WerewolfVoice::self_bolt, "", 1},
    {"reply_seer", &WerewolfVoice::reply_seer, "s", 1},
    {"reply_no_seer", &WerewolfVoice::reply_no_seer, "", 1},
    {"reply_wolf", &WerewolfVoice::reply_wolf, "", 1},
    {"reply_knife", &WerewolfVoice::reply_knife, "", 1},
    {"reply_any", &WerewolfVoice::reply_any, "", 2},
};

TEST(WerewolfLines, EveryCharacterLineFitsItsCallAndHasItsVariants) {
    std::vector<const WerewolfVoice*> rows;
    for (const WerewolfVoice& v : WerewolfLines::VOICES) rows.push_back(&v);
    rows.push_back(&WerewolfLines::DEFAULT_VOICE);
    for (const WerewolfVoice* v : rows)
        for (const Field& f : FIELDS) {
            const WerewolfVariants& lines = v->*(f.member);
            // The room member's plain voice has no gesture to vary.
            if (v != &WerewolfLines::DEFAULT_VOICE || std::string(f.name) != "voice")
                EXPECT_GE(lines.size(), f.variants) << v->id << " " << f.name;
            std::set<std::string> seen;
            for (const char* text : lines) {
                ASSERT_NE(text, nullptr) << v->id << " " << f.name;
                const std::string c = conversions(text);
                // The idle remarks may name the seat they turn to, or nobody.
                if (f.conversions == "*") EXPECT_LE(c.size(), 1u) << v->id << " " << f.name << ": " << text;
                else EXPECT_EQ(c, f.conversions) << v->id << " " << f.name << ": " << text;
                EXPECT_FALSE(spaced_name(text)) << v->id << " " << f.name << ": " << text;
                if (std::string(f.name) != "voice") EXPECT_STRNE(text, "") << v->id << " " << f.name;
                EXPECT_TRUE(seen.insert(text).second) << v->id << " " << f.name << " repeats " << text;
            }
        }
}

TEST(WerewolfLines, TheTenCharactersSpeakTheirOwnWay) {
    ASSERT_EQ(WerewolfLines::VOICES.size(), WerewolfRules::CHARACTERS.size());
    for (size_t i = 0; i < WerewolfLines::VOICES.size(); ++i)
        EXPECT_STREQ(WerewolfLines::VOICES[i].id, WerewolfRules::CHARACTERS[i].id);
    // No two characters share a line in the same situation.
    for (const Field& f : FIELDS) {
        std::set<std::string> seen;
        for (const WerewolfVoice& v : WerewolfLines::VOICES)
            for (const char* text : v.*(f.member))
                EXPECT_TRUE(seen.insert(text).second) << f.name << ": " << text << " repeated by " << v.id;
    }
    // The tone reasons belong to tones the table has.
    for (const WerewolfToneReason& r : WerewolfLines::TONE_REASONS) {
        bool found = false;
        for (const auto& c : WerewolfRules::CHARACTERS) found = found || std::string(c.tone) == r.tone;
        EXPECT_TRUE(found) << r.tone;
    }
}

TEST(WerewolfLines, SharedAndNarrationPatternsFitTheirCalls) {
    using L = WerewolfLines;
    using T = WerewolfTableText;
    std::vector<std::pair<const char*, std::string>> cases = {
        {L::SEER_SAY_WOLF, "s"},  {L::SEER_SAY_GOOD, ""},    {L::SEER_NAME_WOLF, "s"},    {L::SEER_LISTEN, ""},
        {L::PK_SEER, ""},         {L::LAST_SEER_KILL, "s"},  {L::LAST_SEER_NONE, ""},     {T::ROOM, "d"},
        {T::OPEN_CANDLES, "d"},   {T::NIGHT_FALLS, "d"},     {T::EYES_CLOSED, "d"},       {T::DEATH_DAY1, "ss"},
        {T::DEATHS, "s"},         {T::EXILED, "ss"},         {T::HUNTER_SHOOTS, "ss"},    {T::MATES, "s"},
        {T::GUARD_LINE, "s"},     {T::WOLF_FIXED, "s"},      {T::WOLF_FIXED_ALONE, "s"},  {T::WITCH_SAVE, "s"},
        {T::WITCH_POISON, "s"},   {T::SEER_WOLF, "s"},       {T::SEER_GOOD, "s"},         {T::BADGE_CANDIDATES, "s"},
        {T::BADGE_WON, "s"},      {T::YOU_SEER_KILL, "s"},   {T::YOU_FAKE_SEER, "s"},     {T::ORDER, "s"},
        {T::YOU_QUESTION, "s"},   {T::YOU_QUESTION_CHAT, "s"}, {T::YOU_CLAIM_SEER_WOLF, "s"}, {T::YOU_CLAIM_WITCH, "s"},
        {T::YOU_VOTE, "s"},       {T::IDIOT_ABSTAINS, "s"},  {T::TIE, "s"},               {T::IDIOT_SHOWN, "s"},
        {T::YOU_SHOOT, "s"},      {T::YOU_LAST_SEER, "s"},   {T::RULES_SUMMARY, ""},      {T::REVIEW, ""},
    };
    for (const char* c : L::COUNTER_SEER) cases.push_back({c, "s"});
    for (const char* c : L::COUNTER_WITCH) cases.push_back({c, ""});
    for (const char* c : T::PEACEFUL) cases.push_back({c, "d"});
    for (const auto& list : {T::DAYBREAK, T::WOLF_NPC, T::SEER_NPC})
        for (const char* c : list) cases.push_back({c, ""});
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(conversions(text), want) << text;
        EXPECT_FALSE(spaced_name(text)) << text;
    }
    for (const WerewolfToneReason& r : L::TONE_REASONS) EXPECT_EQ(conversions(r.reason), "") << r.reason;
    for (const char* r : L::GENERAL_REASONS) EXPECT_EQ(conversions(r), "") << r;
    EXPECT_EQ(T::ROLES.size(), WerewolfRules::ROLE_IDS.size());
    // The nightly narration changes from one night to the next.
    for (const auto& list : {T::DAYBREAK, T::PEACEFUL, T::WOLF_NPC, T::SEER_NPC}) EXPECT_GE(list.size(), 3u);
}

}  // namespace
