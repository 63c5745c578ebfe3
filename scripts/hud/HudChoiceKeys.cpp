/*
 * Offers key events to the choice and returns its answer; other events, and keys during text
 * entry, are declined.
 */
#include "scripts/hud/HudChoiceKeys.h"

#include "engine/core/SceneTree.h"
#include "engine/os/InputEvent.h"
#include "engine/ui/Gui.h"
#include "scripts/hud/HudChoice.h"

bool HudChoiceKeys::input(const eng::InputEvent& ev) {
    if (ev.type != eng::InputEvent::Type::Key) return false;
    if (const eng::Gui* gui = eng::Gui::of(tree()); gui && gui->text_entry_active()) return false;
    return _choice.key_input(ev);
}
