#pragma once
// The one place every level and screen of the game is registered: a scene's
// facts are its row in scripts/flow/SceneTable, its factory is its line here.
void register_game_scenes();
// The developer scenes (the test yard, the monster, zombie and weapon yards,
// the story stage). Only a run started with a developer option registers
// them: the player's game never opens one, and a save that names one is
// continued in its chapter's scene like any save naming an unknown scene.
void register_developer_scenes();
