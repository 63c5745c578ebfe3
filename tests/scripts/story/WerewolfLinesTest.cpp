// The werewolf table's lines: each pattern holds exactly the names and
// counts the game fills in (a wrong count is undefined behaviour in the
// formatter), and the ten characters each speak their own way.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

struct Field {
    const char* name;
    const char* WerewolfVoice::*member;
    std::set<std::string> allowed;  // the conversion strings the game's call fits
};

const std::vector<Field> FIELDS = {
    {"voice", &WerewolfVoice::voice, {""}},
    {"defend", &WerewolfVoice::defend, {""}},
    {"campaign", &WerewolfVoice::campaign, {""}},
    {"seer_kill", &WerewolfVoice::seer_kill, {"s"}},
    {"seer_good", &WerewolfVoice::seer_good, {""}},
    {"fake_seer", &WerewolfVoice::fake_seer, {"s"}},
    {"seer_rival", &WerewolfVoice::seer_rival, {"ss"}},
    {"wolf_vs_seer", &WerewolfVoice::wolf_vs_seer, {"ss"}},
    {"wolf_dislike", &WerewolfVoice::wolf_dislike, {"s", "ss"}},  // given the target twice
    {"wolf_silent", &WerewolfVoice::wolf_silent, {"s"}},
    {"wolf_hold", &WerewolfVoice::wolf_hold, {""}},
    {"witch_ask", &WerewolfVoice::witch_ask, {"s"}},
    {"vote_reason", &WerewolfVoice::vote_reason, {"ss"}},
    {"for_others", &WerewolfVoice::for_others, {"s"}},
    {"set_aside", &WerewolfVoice::set_aside, {"s"}},
    {"trust", &WerewolfVoice::trust, {"s"}},
    {"pk", &WerewolfVoice::pk, {""}},
    {"last_words", &WerewolfVoice::last_words, {""}},
    {"vote_for", &WerewolfVoice::vote_for, {"s"}},
    {"abstain", &WerewolfVoice::abstain, {""}},
    {"interject", &WerewolfVoice::interject, {"s"}},
};

TEST(WerewolfLines, EveryCharacterLineFitsItsCall) {
    std::vector<const WerewolfVoice*> rows;
    for (const WerewolfVoice& v : WerewolfLines::VOICES) rows.push_back(&v);
    rows.push_back(&WerewolfLines::DEFAULT_VOICE);
    for (const WerewolfVoice* v : rows)
        for (const Field& f : FIELDS) {
            const char* text = v->*(f.member);
            ASSERT_NE(text, nullptr) << v->id << " " << f.name;
            EXPECT_TRUE(f.allowed.count(conversions(text))) << v->id << " " << f.name << ": " << text;
            if (std::string(f.name) != "voice") {
                EXPECT_STRNE(text, "") << v->id << " " << f.name;
            }
        }
}

TEST(WerewolfLines, TheTenCharactersSpeakTheirOwnWay) {
    ASSERT_EQ(WerewolfLines::VOICES.size(), WerewolfRules::CHARACTERS.size());
    for (size_t i = 0; i < WerewolfLines::VOICES.size(); ++i)
        EXPECT_STREQ(WerewolfLines::VOICES[i].id, WerewolfRules::CHARACTERS[i].id);
    for (const Field& f : FIELDS) {
        std::set<std::string> seen;
        for (const WerewolfVoice& v : WerewolfLines::VOICES)
            EXPECT_TRUE(seen.insert(v.*(f.member)).second) << f.name << " repeated by " << v.id;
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
    const std::vector<std::pair<const char*, std::string>> cases = {
        {L::SEER_SAY_WOLF, "s"}, {L::SEER_SAY_GOOD, ""},   {L::SEER_NAME_WOLF, "s"}, {L::SEER_LISTEN, ""},
        {L::PK_SEER, ""},        {L::PK_WOLF, ""},         {L::LAST_SEER_KILL, "s"}, {L::LAST_SEER_NONE, ""},
        {L::LAST_WOLF, ""},      {L::INTERJECT_WOLF, "s"}, {L::COUNTER_SEER, "s"},   {L::COUNTER_WITCH, ""},
        {T::ROOM, "d"},          {T::OPEN_CANDLES, "d"},   {T::NIGHT_FALLS, "d"},    {T::EYES_CLOSED, "d"},
        {T::PEACEFUL, "d"},      {T::DEATH_DAY1, "ss"},    {T::DEATHS, "s"},         {T::EXILED, "ss"},
        {T::HUNTER_SHOOTS, "ss"}, {T::MATES, "s"},         {T::GUARD_LINE, "s"},     {T::WOLF_FIXED, "s"},
        {T::WITCH_SAVE, "s"},    {T::WITCH_POISON, "s"},   {T::SEER_WOLF, "s"},      {T::SEER_GOOD, "s"},
        {T::BADGE_CANDIDATES, "s"}, {T::BADGE_WON, "s"},   {T::YOU_SEER_KILL, "s"},  {T::YOU_FAKE_SEER, "s"},
        {T::ORDER, "s"},         {T::YOU_QUESTION, "s"},   {T::YOU_QUESTION_CHAT, "s"}, {T::YOU_CLAIM_SEER_WOLF, "s"},
        {T::YOU_CLAIM_WITCH, "s"}, {T::YOU_VOTE, "s"},     {T::IDIOT_ABSTAINS, "s"}, {T::TIE, "s"},
        {T::IDIOT_SHOWN, "s"},   {T::YOU_SHOOT, "s"},      {T::YOU_LAST_SEER, "s"},  {T::RULES_SUMMARY, ""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(conversions(text), want) << text;
    for (const char* idle : L::IDLE_WOLF) EXPECT_LE(conversions(idle).size(), 1u) << idle;
    for (const char* idle : L::IDLE_GOOD) EXPECT_LE(conversions(idle).size(), 1u) << idle;
    EXPECT_EQ(T::ROLES.size(), WerewolfRules::ROLE_IDS.size());
}

}  // namespace
