#pragma once
// The table's chat log: every line said or done at the table, at most 60
// kept, of which the panel shows the last 24 as rich-text rows. Names and
// typed text reach the rows as plain text (markup escaped).
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Color.h"

class WerewolfChatLog {
public:
    static constexpr int KEEP = 60;
    static constexpr int SHOWN = 24;

    struct Record {
        std::string who;
        std::string text;
        eng::Color color;
    };

    void append(const std::string& who, const std::string& text, eng::Color color);
    void clear() { _records.clear(); }
    const std::deque<Record>& records() const { return _records; }
    // The markup of the rows shown, oldest first.
    std::vector<std::string> rows() const;
    // One record's row: a name in its colour and a space, then the text in
    // the common parchment colour; the fixed tags show no name.
    static std::string row(const Record& r);
    // Who speaks as a name, not as one of the table's fixed tags.
    static bool is_name(const std::string& who);

private:
    std::deque<Record> _records;
};
