#pragma once
// Check copies for the eye, never shipped: the backdrop cropped to cover
// other screen shapes and darkened as the title and loading screens darken
// it, and the button face in each of its state tints at on-screen sizes.
#include <string>

#include "tools/make_art/Canvas.h"

namespace art {

bool write_previews(const Canvas& backdrop, const Canvas& button, const std::string& dir);

}  // namespace art
