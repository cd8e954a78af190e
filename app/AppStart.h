#pragma once

#include <memory>

class QApplication;
class QMainWindow;
class CVLCommandLineInfo;

namespace orvalent {

// Numbers in stored and compiled files are written with a '.', whatever the
// user's locale says; Qt sets the whole locale from the environment at start-up.
void UseClassicNumericLocale();

// The top-level window the editor runs in (a CMainFrame), with no project yet;
// it keeps its bar layout and recent files in the process-wide profile.
std::unique_ptr<QMainWindow> CreateMainWindow();

// Runs the editor on the command line's project (none: a new project): returns
// the process exit code. A project that cannot be opened ends the program after
// its message.
int RunEditor(QApplication& app, const CVLCommandLineInfo& info);

}  // namespace orvalent
