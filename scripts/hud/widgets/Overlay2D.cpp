/*
 * Requests a redraw per frame and paints nothing while no painter is set.
 */
#include "scripts/hud/widgets/Overlay2D.h"

Overlay2D::Overlay2D() : eng::Control("Overlay2D") { mouse_filter = eng::MouseFilter::Ignore; }

void Overlay2D::process(double) {
    if (repaint) queue_redraw();
}

void Overlay2D::draw(eng::Canvas& canvas) {
    if (painter) painter(*this, canvas);
}
