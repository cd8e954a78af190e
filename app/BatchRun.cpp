#include "app/BatchRun.h"

#include "app/CommandLineInfo.h"
#include "build_export/ProjectCompile.h"
#include "model/OutputWindow.h"
#include "model/ProjectBar.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

namespace {

// No one is there to answer: every message goes to standard error and takes the
// answer that changes nothing (No to "save changes?", Cancel or OK elsewhere).
int AnswerUnattended(const CString& strText, const CString& /*caption*/, UINT nType) {
    std::fprintf(stderr, "%s\n", strText.GetString());
    switch (nType & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

// The Compile command: the Build page is cleared, "Compiling..." and the driver's
// lines follow. The log file, when asked for, copies the page while it runs.
bool RunCompile(CProjectBar& bar, const CVLCommandLineInfo& info) {
    COutputPage& build = GetBuildPage();
    const CString strLog = info.GetLogFile();
    if (!strLog.IsEmpty()) {
        build.SetLogFileName(strLog);
        build.SetLogging(true);
    }
    build.Clear();
    build.SetTextColor(0);
    build.AddLine("Compiling...");
    // The override is handed to this compile only: the project's setting stays.
    const CCompileResult result = CompileProject(bar, info.m_bSimFile ? info.GetSimFile() : CString());
    bool bOk = result.nErrors == 0 && !result.bAborted;
    if (!strLog.IsEmpty()) {
        CString strReason;
        if (!build.SetLogging(false, &strReason)) {
            std::fprintf(stderr, "Cannot write the log file %s: %s\n", strLog.GetString(), strReason.GetString());
            bOk = false;
        }
    }
    return bOk;
}

bool ReportUnavailable(const char* pszOperation) {
    std::fprintf(stderr, "%s is not available in this version.\n", pszOperation);
    return false;
}

}  // namespace

int RunBatch(CVLCommandLineInfo& info, const CString& strProgramDir) {
    SetMessageBoxHandler(AnswerUnattended);
    GetBuildPage().SetEcho([](const CString& strLine) { std::printf("%s\n", strLine.GetString()); });

    CProjectBar bar(strProgramDir);
    if (!bar.OpenProject(info.m_strFileName))
        return kBatchFailed;

    int nExit = kBatchOk;
    auto fail = [&nExit](int nCode) { nExit = std::max(nExit, nCode); };
    if (info.m_bCompile) {
        if (!RunCompile(bar, info))
            fail(kBatchFailed);
    }
    if (info.m_bHtml && !ReportUnavailable("HTML documentation"))
        fail(kBatchUnavailable);
    if (!(info.m_bCpp && info.m_bJava)) {
        if (info.m_bCpp && !ReportUnavailable("C++ skeleton code"))
            fail(kBatchUnavailable);
        if (info.m_bJava && !ReportUnavailable("Java skeleton code"))
            fail(kBatchUnavailable);
    }
    if (info.m_bXml && !ReportUnavailable("XML export"))
        fail(kBatchUnavailable);
    if (info.m_bProjectInfo && !ReportUnavailable("The project information file"))
        fail(kBatchUnavailable);

    info.Reset();
    std::fflush(stdout);
    return nExit;
}
