#pragma once
// The face of every round action button: an engraved metal compass ring
// around a sunken dial with a compass rose. Painted in near-neutral greys so
// the button's state tint (gold, orange, dim) colours it; clear outside the
// circle with an antialiased edge.
#include <cstdint>

#include "tools/make_art/Canvas.h"

namespace art {

Canvas paint_compass_face(int size, uint32_t seed);

}  // namespace art
