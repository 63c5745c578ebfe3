/*
 * Decides from the two characters around a position whether a line may end there. classify() sorts
 * each into a class, can_break() applies the hard rules to the pair, and phrase_break() narrows
 * its answer to places beside Chinese punctuation. Nothing is remembered between calls.
 */
#include "engine/render/LineBreak.h"

namespace eng::linebreak {

namespace {
// Also holds marks that close nothing, such as the ellipsis, the dash, the long-vowel mark and the
// repeat mark, so they stay with the text they follow.
bool is_close(char32_t c) {
    switch (c) {
        case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U']': case U'}':
        case U'%':
        case U'，': case U'。': case U'、': case U'！': case U'？': case U'；': case U'：': case U'）':
        case U'」': case U'』': case U'》': case U'〉': case U'】': case U'〕': case U'〗': case U'］': case U'｝':
        case U'”': case U'’': case U'…': case U'—': case U'·': case U'～': case U'％': case U'．': case U'ー':
        case U'々': case U'〃': case U'｜':
            return true;
        default:
            return false;
    }
}

bool is_open(char32_t c) {
    switch (c) {
        case U'(': case U'[': case U'{':
        case U'（': case U'「': case U'『': case U'《': case U'〈': case U'【': case U'〔': case U'〖': case U'［':
        case U'｛': case U'“': case U'‘':
            return true;
        default:
            return false;
    }
}

bool is_ideo(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||   // radicals
           (c >= 0x3000 && c <= 0x303F) ||   // CJK symbols (the punctuation among them is sorted above)
           (c >= 0x3040 && c <= 0x30FF) ||   // kana
           (c >= 0x3100 && c <= 0x31FF) ||   // bopomofo, kana extensions
           (c >= 0x3200 && c <= 0x4DBF) ||   // enclosed, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFF60) ||   // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}
}  // namespace

// The order matters: U+3000 and 。 (U+3002) also lie in the ranges of is_ideo(), so spaces and
// punctuation must be sorted out first.
Class classify(char32_t cp) {
    if (cp == U'\n') return Class::Newline;
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return Class::Space;
    if (is_close(cp)) return Class::Close;
    if (is_open(cp)) return Class::Open;
    if (is_ideo(cp)) return Class::Ideo;
    return Class::Word;
}

// "，" before "好" is a phrase break, but "，" before "」" is not, since can_break() refuses it first.
bool phrase_break(char32_t before, char32_t after) {
    if (!can_break(before, after)) return false;
    switch (before) {
        case U'，': case U'。': case U'、': case U'！': case U'？': case U'；': case U'：': case U'）':
        case U'」': case U'』': case U'》': case U'】':
            return true;
        default:
            break;
    }
    switch (after) {
        case U'（': case U'「': case U'『': case U'《': case U'【':
            return true;
        default:
            return false;
    }
}

bool can_break(char32_t before, char32_t after) {
    const Class a = classify(before), b = classify(after);
    // Tested first, so a space followed by "。" gives no break. A run of spaces stays whole, and
    // the break falls after its last one.
    if (b == Class::Space || b == Class::Close || b == Class::Newline) return false;
    if (a == Class::Open) return false;
    if (a == Class::Space || a == Class::Newline) return true;
    // An opening bracket on the left has already been refused, so "「你" holds together, while ","
    // before "好" breaks here.
    if (b == Class::Ideo || b == Class::Open) return true;
    if (a == Class::Ideo) return true;
    // After closing punctuation a new word may start a line ("好，OK"), but
    // not inside Latin ("3.5", "don't").
    if (a == Class::Close) return before > 0x7F;
    return false;
}

}  // namespace eng::linebreak
