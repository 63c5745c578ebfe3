#pragma once
// The one place every level and screen of the game is registered: a scene's
// facts are its row in scripts/flow/SceneTable, its factory is its line here.
void register_game_scenes();
