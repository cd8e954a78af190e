#pragma once
// The process-wide debug flag: on while a debugging session runs. The canvas, the
// trees, the locals and the model dialogs refuse or grey every edit while it is
// set; the debugger session sets and clears it through the main frame, which
// swaps its menus and bars with it.
bool IsDebugMode();
void SetDebugModeFlag(bool bOn);
