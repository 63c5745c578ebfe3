#pragma once
// The icon's source artwork, painted in code: a dusk-purple disc on a white
// ground with a blood moon over dark dunes and the pale eye of the tide
// inside it. The white ground is what the icon maker clears.
#include "engine/io/Image.h"

class IconArt {
public:
    static eng::Image paint(int size);
};
