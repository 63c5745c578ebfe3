/*
 * Keeps one program-wide bridge pointer; install() swaps it, deleting nothing.
 */
#include "scripts/online/StoreBridge.h"

namespace {
StoreBridge* g_bridge = nullptr;
}

StoreBridge* StoreBridge::find() { return g_bridge; }

void StoreBridge::install(StoreBridge* bridge) { g_bridge = bridge; }
