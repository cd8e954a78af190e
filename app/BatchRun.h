#pragma once
// The batch run: the project named on the command line is opened without a
// window, the requested operations run in their fixed order, and the program
// ends. Every Build-page line is echoed to standard output.
#include "platform/String.h"

class CVLCommandLineInfo;

enum EBatchExit {
    kBatchOk = 0,            // every operation ran without errors
    kBatchFailed = 1,        // the project did not open, or an operation reported errors
};

// Runs the batch operations of info on info.m_strFileName. strProgramDir is the
// folder of base.dat and base.tpd.
int RunBatch(CVLCommandLineInfo& info, const CString& strProgramDir);
