/*
 * Keeps the table's lines in a bounded queue and turns the newest of them into markup rows for the
 * panel; append() drops the oldest records, and rows() passes each shown record through row().
 */
#include "scenes/levels2d/werewolf/WerewolfChatLog.h"

#include "engine/core/Text.h"

namespace {
const char* const TEXT_INK = "#e7dcc2";
const char* const TAG_INK = "#8a7f68";
}  // namespace

void WerewolfChatLog::append(const std::string& who, const std::string& text, eng::Color color) {
    _records.push_back({who, text, color});
    while (static_cast<int>(_records.size()) > KEEP) _records.pop_front();
}

bool WerewolfChatLog::is_name(const std::string& who) { return who != "（你）" && who != "旁白" && who != "记录"; }

std::string WerewolfChatLog::row(const Record& r) {
    std::string out;
    if (is_name(r.who)) {
        out = "[color=#" + r.color.to_hex() + "]" + eng::text::escape_markup(r.who) + "[/color] ";
    } else if (r.who == "（你）") {
        out = std::string("[color=") + TAG_INK + "]（你）[/color]";
    }
    return out + "[color=" + TEXT_INK + "]" + eng::text::escape_markup(r.text) + "[/color]";
}

std::vector<std::string> WerewolfChatLog::rows() const {
    std::vector<std::string> out;
    const size_t n = _records.size();
    // With 60 records the loop starts at index 36; with 24 or fewer it starts at 0, since the
    // unsigned subtraction could wrap.
    for (size_t i = n > size_t(SHOWN) ? n - SHOWN : 0; i < n; ++i) out.push_back(row(_records[i]));
    return out;
}
