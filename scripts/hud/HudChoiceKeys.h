#pragma once
// The keys of an open choice: a node in the choice panel's holder that sees
// every key before the controls do and hands the arrows, Enter and Space to
// the choice (HudChoice::key_input). Other keys, and keys typed into a text
// field, go on as before. Freed with the panel.
#include "engine/core/Node.h"

class HudChoice;

class HudChoiceKeys : public eng::Node {
public:
    explicit HudChoiceKeys(HudChoice& choice) : eng::Node("choice_keys"), _choice(choice) {}
    bool input(const eng::InputEvent& ev) override;

private:
    HudChoice& _choice;
};
