/*
 * Keeps one process-wide flag and a counter that rises with each created context and is not reset
 * by destroyed.
 */
#include "engine/os/GLContext.h"

namespace eng {

namespace {
bool g_live = false;
uint32_t g_generation = 0;
}  // namespace

void GLContext::created() {
    g_live = true;
    ++g_generation;
}

void GLContext::destroyed() { g_live = false; }

bool GLContext::live() { return g_live; }

uint32_t GLContext::generation() { return g_generation; }

}  // namespace eng
