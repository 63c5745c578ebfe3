#pragma once
// The dialogue scripts the story director plays through play_array. Each
// script is a list of lines in story order; a chapter plays index ranges of
// it between its own actions, so the line numbers are part of the contract
// with the chapters (docs/story-bible.md maps every range to its moment).
//
// Line forms, as the director parses them:
//   "【...】"          an effect line (stinger, a flash picked by its words, a glitch)
//   "名字：台词"        a spoken line, the full-width colon within the first six characters
//   anything else      narration, shown under 旁白
#include <string>
#include <vector>

class StoryScript {
public:
    // The lines of one script, or nullptr for an id we do not hold.
    static const std::vector<std::string>* find(const std::string& id);

    // Every script id, in table order.
    static const std::vector<std::string>& ids();
};
