#pragma once
// Where a line of mixed Chinese and Latin text may break. Chinese breaks
// between any two characters, Latin only at spaces; closing punctuation
// (，。、！？」） and the like) never starts a line and opening punctuation
// (「（《) never ends one.
namespace eng::linebreak {

enum class Class {
    Space,   // breaks after, hangs at the end of a line
    Ideo,    // CJK characters, kana, full-width forms: break on both sides
    Open,    // opening brackets and quotes: no break after
    Close,   // closing punctuation: no break before
    Word,    // Latin letters, digits and everything else: stays with its neighbours
    Newline, // forced break
};

Class classify(char32_t cp);

// May a line end between `before` and `after`?
bool can_break(char32_t before, char32_t after);
// A break between phrases: after a Chinese comma, full stop, colon and the
// like or a closing bracket, or before an opening one. A line that can end
// at one, near enough to full, reads better ending there than mid-phrase.
bool phrase_break(char32_t before, char32_t after);

}  // namespace eng::linebreak
