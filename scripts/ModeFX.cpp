/*
 * Makes the most recently constructed node reachable through get() and remembers the requested 2D
 * target; pulse_tear and glitch do nothing here.
 */
#include "scripts/ModeFX.h"

ModeFX* ModeFX::_instance = nullptr;

ModeFX::ModeFX() : eng::Node("ModeFX") {
    _instance = this;
    set_process_mode(eng::ProcessMode::Always);
}

ModeFX::~ModeFX() {
    if (_instance == this) _instance = nullptr;
}

ModeFX* ModeFX::get() { return _instance; }

void ModeFX::set_2d(bool on) { _target_2d = on; }
void ModeFX::pulse_tear(double) {}
void ModeFX::glitch() {}
