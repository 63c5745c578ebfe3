#pragma once
// One slot of the item bar: a square button that never takes keyboard
// focus, with the item's picture (or its drawn pixel icon in the item's
// colour), its caption below and its count in the upper right corner. The
// border is gold under the pointer, red while pressed; an empty slot is
// disabled and shows nothing.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/BaseButton.h"

namespace eng {
class Texture;
}

class ItemSlot : public eng::BaseButton {
public:
    explicit ItemSlot(int index);

    const int index;
    // What the slot shows ("" when empty) and the entry's count and rule card.
    std::string id;
    int count = 0;
    std::string rule;
    std::string caption;
    std::string count_text;
    std::string icon;  // the pixel icon's kind
    eng::Color icon_color{1, 1, 1, 1};
    std::shared_ptr<eng::Texture> picture;

    // Fills the slot with an entry of the bar (or empties it for an empty id).
    void fill(const std::string& id, const std::string& caption, const std::string& count_text, int count,
              const std::string& icon, eng::Color color, std::shared_ptr<eng::Texture> picture, const std::string& rule);
    void empty();

    eng::Color border_color() const;
    void draw(eng::Canvas& canvas) override;
};
