/*
 * Holds one plain bool that starts false, reached through two functions.
 */
#include "model/canvas/DebugMode.h"

namespace {
bool g_bDebugMode = false;
}

bool IsDebugMode() { return g_bDebugMode; }
void SetDebugModeFlag(bool bOn) { g_bDebugMode = bOn; }
