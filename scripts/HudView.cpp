/*
 * Gives the view's build and per-frame update steps empty bodies.
 */
#include "scripts/HudView.h"

#include "scripts/HUD.h"

void HudView::build() {}
void HudView::update(double) {}
void HudView::toast_added() {}
