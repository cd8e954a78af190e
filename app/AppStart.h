#pragma once

#include <memory>
#include <string>

class QApplication;
class QMainWindow;
class CVLCommandLineInfo;

namespace orvalent {

// Numbers in stored and compiled files are written with a '.', whatever the
// user's locale says; Qt sets the whole locale from the environment at start-up.
void UseClassicNumericLocale();

// Empty when a window system may be there to start the editor on; otherwise
// the one line that tells the user how to start it (under a display, or with a
// batch switch). qpa, display, wayland: the environment's QT_QPA_PLATFORM,
// DISPLAY and WAYLAND_DISPLAY (null when unset).
std::string NoDisplayMessage(const char* qpa, const char* display, const char* wayland);
// The line for a window system that was named but cannot be reached.
std::string UnreachableDisplayMessage(const char* display);

// Creates the application for the editor's windows. Where no window system can
// be reached it prints one line on standard error and ends the process with
// status 1, rather than Qt's abort.
std::unique_ptr<QApplication> CreateEditorApplication(int& argc, char** argv);

// The top-level window the editor runs in (a CMainFrame), with no project yet;
// it keeps its bar layout and recent files in the process-wide profile.
std::unique_ptr<QMainWindow> CreateMainWindow();

// Runs the editor on the command line's project (none: a new project): returns
// the process exit code. A project that cannot be opened ends the program after
// its message.
int RunEditor(QApplication& app, const CVLCommandLineInfo& info);

}  // namespace orvalent
