#pragma once
// The rule cards of the story, as constant rows. This world's one law is
// that the true half of every rule is written on the back, mirrored: the
// front is what the rule tells those outside, the back (readable in the 2D
// view) is what it really means. GameState builds its rule table from these
// rows and hands out deep copies as collected cards.
#include <string>
#include <vector>

struct RuleRow {
    std::string id, title, tag, front, back, hint, chapter;
    int step = 0;
    bool has_step = false;
    bool secret = false;
};

class RuleCatalog {
public:
    // Every row, in table order.
    static const std::vector<RuleRow>& rows();

    // The row with this id, or nullptr.
    static const RuleRow* find(const std::string& id);
};
