#pragma once
// What the ten characters at the werewolf table say, each in its own way of
// speaking, and the few lines every seat shares. Data only: the game's
// character rules pick the row and the situation. "%s" stands for a seat's
// table name (in the order each field's comment gives).
#include <vector>

// One character's own lines.
struct WerewolfVoice {
    const char* id;
    const char* voice;         // the gesture put in front of an answer
    const char* defend;        // the answer when the player questions it
    const char* campaign;      // runs for sheriff without a role
    const char* seer_kill;     // the seer's campaign: its first check %s is a wolf
    const char* seer_good;     // the seer's campaign with a good check
    const char* fake_seer;     // a wolf's false seer claim against %s
    const char* seer_rival;    // the seer against the false claim of %s; then its result (%s)
    const char* wolf_vs_seer;  // a wolf: %s claimed steadily, the problem is %s
    const char* wolf_dislike;  // a wolf against %s
    const char* wolf_silent;   // a wolf: %s has said nothing
    const char* wolf_hold;     // a wolf that names nobody
    const char* witch_ask;     // the witch asks %s to speak first
    const char* vote_reason;   // votes %s, the reason follows (%s)
    const char* for_others;    // %s keeps speaking up for others
    const char* set_aside;     // cannot read the table, sets %s aside
    const char* trust;         // trusts %s, waits for a claim
    const char* pk;            // on the tie stand: no skill, but no wolf
    const char* last_words;    // never held the knife
    const char* vote_for;      // its exile vote for %s
    const char* abstain;       // its abstention
    const char* interject;     // asks %s to say it again
};

struct WerewolfToneReason {
    const char* tone;
    const char* reason;
};

struct WerewolfLines {
    // The ten characters, in seat order.
    static const std::vector<WerewolfVoice> VOICES;
    // A seat without a character row (a room member).
    static const WerewolfVoice DEFAULT_VOICE;

    // The seer's result inside its speech: the wolf %s, or a good check.
    static const char* const SEER_SAY_WOLF;
    static const char* const SEER_SAY_GOOD;
    // The seer names the wolf %s outright / holds a good check and listens.
    static const char* const SEER_NAME_WOLF;
    static const char* const SEER_LISTEN;
    // The tie stand of a seer and of a wolf.
    static const char* const PK_SEER;
    static const char* const PK_WOLF;
    // Last words: the seer with its kill-check %s, without one; a wolf's.
    static const char* const LAST_SEER_KILL;
    static const char* const LAST_SEER_NONE;
    static const char* const LAST_WOLF;
    // A wolf cuts in on the speaker %s.
    static const char* const INTERJECT_WOLF;
    // A wolf character lays its cards down.
    static const char* const SELF_BOLT;
    // Idle remarks; "%s" is a seat picked at random.
    static const std::vector<const char*> IDLE_WOLF;
    static const std::vector<const char*> IDLE_GOOD;
    // Why a villager votes, by the speaker's tone, and the general reasons.
    static const std::vector<WerewolfToneReason> TONE_REASONS;
    static const std::vector<const char*> GENERAL_REASONS;
    // Reactions to the player's defence: a wolf's doubt, anyone else's trust.
    static const char* const DEFEND_DOUBT;
    static const char* const DEFEND_BELIEVE;
    // The true seer and the true witch counter the player's claim.
    static const char* const COUNTER_SEER;
    static const char* const COUNTER_WITCH;
    // Replies to a typed line without a name: seer talk, wolf talk, the knife, anything else.
    static const char* const REPLY_SEER;
    static const char* const REPLY_WOLF;
    static const char* const REPLY_KNIFE;
    static const char* const REPLY_ANY;
};
