#include "scripts/GameState.h"

// The operations follow in the next commits; the fields, signals and
// constants above are what the overlay and the sound service bind to.

GameState* GameState::_instance = nullptr;

GameState::GameState() : eng::Node("GameState") {
    _instance = this;
    set_process_mode(eng::ProcessMode::Always);
}

GameState::~GameState() {
    if (_instance == this) _instance = nullptr;
}

GameState* GameState::get() { return _instance; }

void GameState::ready() {}
void GameState::process(double) {}
