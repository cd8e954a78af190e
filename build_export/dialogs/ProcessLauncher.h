#pragma once
// Starts programs with QProcess: the program and its argument list go straight
// to the system, never through a shell.
#include "build_export/QuickRun.h"

class CQtProcessLauncher : public CProcessLauncher {
public:
    bool StartDetached(const CString& strProgram, const std::vector<CString>& arguments,
                       const CString& strWorkingDirectory) override;
};

// The "&Quick-Run" command's start: true when the simulation executable runs;
// the frame then connects the debugger.
bool QuickRun(const CProjectSettings& settings);
