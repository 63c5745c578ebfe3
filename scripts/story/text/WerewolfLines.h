#pragma once
// What the ten characters at the werewolf table say, each in its own way of
// speaking, and the few lines every seat shares. Data only: the game's
// character rules pick the row, the situation and one of its variants (a
// variant said once is not said again the same day while another is left).
// "%s" stands for a seat's table name (in the order each field's comment
// gives); a name stands in the sentence without spaces around it.
#include <vector>

// The variants of one situation.
using WerewolfVariants = std::vector<const char*>;

// One character's own lines.
struct WerewolfVoice {
    const char* id;
    // --- questioned, and its answers -------------------------------------------------
    WerewolfVariants voice;         // the gesture put in front of an answer
    WerewolfVariants defend;        // the answer when the player questions it
    // --- the election ------------------------------------------------------------------
    WerewolfVariants campaign;      // runs for sheriff without a role
    WerewolfVariants seer_kill;     // the seer's campaign: its first check %s is a wolf
    WerewolfVariants seer_good;     // the seer's campaign with a good check
    WerewolfVariants fake_seer;     // a wolf's false seer claim against %s
    // --- the discussion --------------------------------------------------------------------
    WerewolfVariants seer_rival;    // the seer against the false claim of %s; then its result (%s)
    WerewolfVariants wolf_vs_seer;  // a wolf: %s claimed steadily, the problem is %s
    WerewolfVariants wolf_dislike;  // a wolf against %s
    WerewolfVariants wolf_silent;   // a wolf: %s has said nothing
    WerewolfVariants wolf_hold;     // a wolf that names nobody
    WerewolfVariants witch_ask;     // the witch asks %s to speak first
    WerewolfVariants vote_reason;   // votes %s, the reason follows (%s)
    WerewolfVariants for_others;    // %s keeps speaking up for others
    WerewolfVariants set_aside;     // cannot read the table, sets %s aside
    WerewolfVariants trust;         // trusts %s, waits for a claim
    WerewolfVariants interject;     // asks %s to say it again
    WerewolfVariants wolf_interject;  // a wolf asks %s to state its vote, not its story
    WerewolfVariants idle_wolf;     // a wolf's aside: the light dims / did %s guard a wolf / no hurry
    WerewolfVariants idle_good;     // anyone else's: sick / the candle / whom does %s trust / who slept last
    WerewolfVariants doubt;         // a wolf doubts the player's defence: not in bed last night
    WerewolfVariants believe;       // anyone else believes the player this once
    // --- votes, the tie stand, the end of a seat ----------------------------------------------
    WerewolfVariants vote_for;      // its exile vote for %s
    WerewolfVariants abstain;       // its abstention
    WerewolfVariants pk;            // on the tie stand: no skill, but no wolf
    WerewolfVariants pk_wolf;       // a wolf on the tie stand: dragged up, the real wolf watches
    WerewolfVariants last_words;    // never held the knife
    WerewolfVariants last_wolf;     // a wolf's last words: the table will regret it
    WerewolfVariants self_bolt;     // a wolf lays its cards down
    // --- answers to a line the player typed -----------------------------------------------------
    WerewolfVariants reply_seer;     // seer talk: %s is the one living seer claim, whom does the player believe
    WerewolfVariants reply_no_seer;  // seer talk while no living seat claims the seer
    WerewolfVariants reply_wolf;     // wolf talk: name the wolf first, it will follow
    WerewolfVariants reply_knife;    // knife or death: the blood moon hears and raises the stakes
    WerewolfVariants reply_any;      // anything else: it will remember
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
    // The seer on the tie stand.
    static const char* const PK_SEER;
    // The seer's last words with its kill-check %s, and without one.
    static const char* const LAST_SEER_KILL;
    static const char* const LAST_SEER_NONE;
    // Why a villager votes, by the speaker's tone, and the general reasons.
    static const std::vector<WerewolfToneReason> TONE_REASONS;
    static const std::vector<const char*> GENERAL_REASONS;
    // The true seer and the true witch counter the player's claim (the
    // seer's with the player's name %s).
    static const WerewolfVariants COUNTER_SEER;
    static const WerewolfVariants COUNTER_WITCH;
};
