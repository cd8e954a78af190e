#pragma once
// The process-wide debug flag: on while a debugging session runs. Commands and
// edits grey or refuse while it is set; the debugger session sets and clears it
// through the main frame, which swaps its menus and bars with it.
bool IsDebugMode();
void SetDebugModeFlag(bool bOn);
