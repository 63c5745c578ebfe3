#pragma once
// The narration of the werewolf table and the player's own words at it:
// the intro, the rules summary, the role cards, the night, the dawn, the
// day's election, speeches, votes and deaths, and the game's end. Data
// only; "%s" is a seat's table name, "%d" a count, in the order each
// comment gives. The narration that comes every night or every dawn has a
// few variants, taken in turn. Every line fits the dialogue box's width as
// it is broken here (the rules summary is read one block to a line).
#include <vector>

struct WerewolfRoleText {
    const char* role;
    const char* blurb;
    const char* skill;
};

struct WerewolfTableText {
    // --- intro ---------------------------------------------------------------
    static const char* const ROOM;          // %d chairs
    static const char* const SIT_DOWN;      // 潘博文
    static const char* const RULES_SUMMARY;
    static const char* const OPEN_DAOGE;
    static const char* const OPEN_PANZI;
    static const char* const OPEN_CANDLES;  // %d candles
    // --- the role card -----------------------------------------------------------
    static const std::vector<WerewolfRoleText> ROLES;
    static const char* const CARD_BACK;
    static const char* const CARD_HINT;
    static const char* const MATES;         // %s mates
    // --- night ------------------------------------------------------------------------
    static const char* const NIGHT_FALLS;   // %d night
    static const char* const EYES_CLOSED;
    static const char* const GUARD_LINE;    // %s guarded
    static const char* const WOLF_FIXED;    // %s victim (a mate lives)
    static const char* const WOLF_FIXED_ALONE;  // %s victim (no mate lives)
    static const char* const WOLF_NONE;
    static const std::vector<const char*> WOLF_NPC;
    static const char* const WITCH_SAVE;    // %s saved
    static const char* const WITCH_NO_SELF;
    static const char* const WITCH_POISON;  // %s poisoned
    static const char* const SEER_WOLF;     // %s checked
    static const char* const SEER_GOOD;     // %s checked
    static const std::vector<const char*> SEER_NPC;
    // --- dawn -------------------------------------------------------------------------------
    static const std::vector<const char*> DAYBREAK;
    static const std::vector<const char*> PEACEFUL;  // %d seats
    static const char* const DEATH_DAY1;    // %s name, %s role
    static const char* const DEATHS;        // %s names
    // --- election --------------------------------------------------------------------------
    static const char* const BADGE_OPEN;
    static const char* const BADGE_NOBODY;
    static const char* const BADGE_CANDIDATES;  // %s names
    static const char* const BADGE_EMPTY;
    static const char* const BADGE_TIE;
    static const char* const BADGE_WON;         // %s name
    static const char* const YOU_WITHDRAW;
    static const char* const YOU_SEER_KILL;     // %s wolf
    static const char* const YOU_SEER_GOOD;
    static const char* const YOU_FAKE_SEER;     // %s accused
    static const char* const YOU_CAMPAIGN;
    // --- discussion ---------------------------------------------------------------------------
    static const char* const ORDER;             // %s order
    static const char* const YOU_QUESTION;      // %s target
    static const char* const YOU_QUESTION_CHAT; // %s target
    static const char* const YOU_CLAIM_SEER_WOLF;  // %s wolf
    static const char* const YOU_CLAIM_SEER_NONE;
    static const char* const YOU_CLAIM_WITCH;      // %s potions
    static const char* const YOU_CLAIM_WITCH_NONE;
    static const char* const YOU_CLAIM_GUARD;
    static const char* const YOU_CLAIM_VILLAGER;
    static const char* const YOU_CLAIM_NONE;
    static const char* const YOU_BOLT;
    static const char* const BOLT_DAY_ENDS;
    // --- votes and deaths -----------------------------------------------------------------------
    static const char* const ONLY_TWO;
    static const char* const YOU_ABSTAIN;
    static const char* const YOU_VOTE;          // %s target
    static const char* const IDIOT_ABSTAINS;    // %s idiot
    static const char* const ALL_ABSTAIN;
    static const char* const TIE;               // %s names
    static const char* const PK_TIE;
    static const char* const IDIOT_SHOWN;       // %s idiot
    static const char* const VOTE_SPENT;
    static const char* const EXILED;            // %s name, %s role
    static const char* const YOU_SHOOT;         // %s shot
    static const char* const HUNTER_SHOOTS;     // %s hunter, %s shot
    static const char* const YOU_LAST_SEER;     // %s wolf
    static const char* const YOU_LAST_SEER_NONE;
    // --- the end --------------------------------------------------------------------------------
    static const char* const GOOD_END;
    static const char* const GOOD_RODEZAZA;
    static const char* const GOOD_CANDLES;
    static const char* const EVIL_END;
    static const char* const EVIL_RODEZAZA;
    static const char* const OTHER_END;
    static const char* const OTHER_RODEZAZA;
    // The end-of-game review in the log: what the table kept back.
    static const char* const REVIEW;
};
