/*
 * Returns four segments around c, ordered -x, +x, -y, +y, each spanning the distances ARM_FROM to
 * ARM_TO.
 */
#include "scripts/Crosshair.h"

std::array<Crosshair::Segment, 4> Crosshair::arms(glm::vec2 c) {
    return {{
        {c + glm::vec2(-ARM_FROM, 0), c + glm::vec2(-ARM_TO, 0)},
        {c + glm::vec2(ARM_FROM, 0), c + glm::vec2(ARM_TO, 0)},
        {c + glm::vec2(0, -ARM_FROM), c + glm::vec2(0, -ARM_TO)},
        {c + glm::vec2(0, ARM_FROM), c + glm::vec2(0, ARM_TO)},
    }};
}
