#pragma once
// The game's named actions and the keys that trigger them. Installed at
// start-up, over whatever the map held: the player cannot rebind keys yet,
// so every run starts from these.
class InputActions {
public:
    static void install();
};
