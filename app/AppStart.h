#pragma once

#include <memory>

class QApplication;
class QMainWindow;

namespace orvalent {

// Numbers in stored and compiled files are written with a '.', whatever the
// user's locale says; Qt sets the whole locale from the environment at start-up.
void UseClassicNumericLocale();

// The top-level window the editor runs in.
std::unique_ptr<QMainWindow> CreateMainWindow();

// Runs the editor: returns the process exit code.
int RunEditor(QApplication& app);

}  // namespace orvalent
