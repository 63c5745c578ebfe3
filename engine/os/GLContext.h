#pragma once
// Whether a GL context is current, and which one. The window records its
// context here; the renderer (engine/render) asks before touching GL, so
// everything can be built with no context and uploaded once one exists.
// GL objects made under an older context must never be deleted in a newer
// one, so each context gets its own generation number.
#include <cstdint>

namespace eng {

class GLContext {
public:
    static void created();
    static void destroyed();
    static bool live();
    static uint32_t generation();
};

}  // namespace eng
