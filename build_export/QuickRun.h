#pragma once
// Quick-Run: starts the simulation executable of the project settings with its
// command-line arguments. The arguments are split into a list here and handed to
// the program directly, never to a shell, so no text in a project can run
// another command.
#include "platform/String.h"

#include <vector>

struct CProjectSettings;

// The argument text as a list. Blanks and tabs separate arguments; double quotes
// group (a quoted part keeps its blanks, the quotes go); \" is a quote that
// neither opens nor closes; "" on its own is an empty argument.
std::vector<CString> SplitCommandLine(const CString& strArguments);

// Starts a program without waiting for it; the front end uses QProcess, tests a
// recorder.
class CProcessLauncher {
public:
    virtual ~CProcessLauncher() = default;
    // False when the program could not be started.
    virtual bool StartDetached(const CString& strProgram, const std::vector<CString>& arguments,
                               const CString& strWorkingDirectory) = 0;
};

// The program Quick-Run would start: the setting with "/" separators, made absolute
// against the current folder. Empty when no such file exists (a name without a
// folder is also looked up on PATH).
CString FindSimulationExecutable(const CString& strExecutable);

// Makes the executable's folder the current folder (it stays current, so later
// relative paths resolve there), then starts it. A missing file gives "Cannot
// find " + the path + five blanks, a failed start "Cannot run " + the path + five
// blanks, each in a message box; the result is false then.
bool RunSimulation(const CProjectSettings& settings, CProcessLauncher& launcher);
