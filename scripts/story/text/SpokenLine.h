#pragma once
// One line a level speaks through the dialogue box: who speaks (SpeakerId),
// what is said, the portrait's mood and the name shown where it differs
// from the speaker's own ("" shows the overlay's name for the speaker; the
// narrator speaks as "unknown" under "旁白"). The chapters' texts are
// constant tables of these, one file per chapter in this folder; the story
// director plays them (StoryDirector::say_lines).
struct SpokenLine {
    const char* who = "unknown";
    const char* text = "";
    const char* mood = "normal";
    const char* name = "";
};
