#pragma once
// The character picker: a full-screen panel of character cards (the card
// picture keyed like the hero figure, the name, the tag). Choosing a card
// that may be chosen makes it the lobby character, stores the profile and
// closes the panel; the character changes only how the lobby shows the
// player, and the panel says so. Only "×" or a card closes it.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Control.h"

namespace eng {
class Button;
class GridContainer;
class Label;
}  // namespace eng

class Title;

class TitleCharacterPanel : public eng::Control {
public:
    struct CharacterRow {
        const char* id;
        const char* name;
        const char* tag;
        const char* hero;
        const char* card;
    };
    static const std::vector<CharacterRow>& CHARACTERS();
    // Selectable ids, from the character catalogue.
    static const std::vector<std::string>& MAIN_CHARACTERS();
    static bool is_main_character(const std::string& id);
    // The rows whose id is selectable, in the selectable order, each id once.
    static std::vector<CharacterRow> selectable_characters();
    // The row with that id, or null.
    static const CharacterRow* _character_by_id(const std::string& id);

    explicit TitleCharacterPanel(Title& title);

    void _on_character_pressed();
    void _on_character_chosen(const std::string& id);
    void _refresh_character_cards();

    eng::GridContainer* _character_grid = nullptr;
    std::map<std::string, eng::Button*> _character_cards;
    eng::Label* _character_count = nullptr;

private:
    Title& _title;
};
