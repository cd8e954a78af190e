#include "app/BatchRun.h"

#include "app/CommandLineInfo.h"
#include "build_export/CodeGen.h"
#include "build_export/ProjectCompile.h"
#include "build_export/XmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "model/OutputWindow.h"
#include "model/canvas/ViewState.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdio>

namespace {

// No one is there to answer: every message goes to standard error and takes the
// answer that changes nothing (No to "save changes?", Cancel or OK elsewhere).
int AnswerUnattended(const CString& strText, const CString& /*caption*/, UINT nType) {
    std::fprintf(stderr, "%s\n", strText.GetString());
    switch (nType & MB_TYPEMASK) {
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

// The Build page goes to standard output line by line; its error and warning
// lines go to standard error as well, the moment they are written, however
// many lines the page itself keeps.
void EchoBuildLine(const CString& strLine) {
    std::printf("%s\n", strLine.GetString());
    if (strLine.Left(7) == "ERROR: " || strLine.Left(9) == "WARNING: ") {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", strLine.GetString());
    }
}

// A failed compile closes its report on standard error with its summary, the
// page's last line (its error lines went there as they came).
void ReportCompileSummary(const COutputPage& build, int nFirstLine) {
    for (int i = build.GetLineCount() - 1; i >= std::max(nFirstLine, 0); --i) {
        const CString& strLine = build.GetLine(i).strText;
        if (strLine.IsEmpty())
            continue;
        if (strLine.Left(7) != "ERROR: ")
            std::fprintf(stderr, "%s\n", strLine.GetString());
        break;
    }
    std::fflush(stderr);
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
    const int nFirstLine = build.GetLineCount();
    const CCompileResult result = CompileProject(bar, build, info.m_bSimFile ? info.GetSimFile() : CString());
    bool bOk = result.nErrors == 0 && !result.bAborted;
    if (!bOk)
        ReportCompileSummary(build, nFirstLine);
    if (!strLog.IsEmpty()) {
        CString strReason;
        if (!build.SetLogging(false, &strReason)) {
            std::fprintf(stderr, "Cannot write the log file %s: %s\n", strLog.GetString(), strReason.GetString());
            bOk = false;
        }
    }
    return bOk;
}

// A failed export says so on standard error; the run goes on with the next one.
bool ReportFailure(bool bOk, const char* pszWhat, const CString& strReason) {
    if (!bOk)
        std::fprintf(stderr, "%s failed: %s\n", pszWhat, strReason.GetString());
    return bOk;
}

bool RunSkeletonCode(CProjectBar& bar, const CVLCommandLineInfo& info, bool bCpp) {
    const CString strFile = bCpp ? info.GetCppFile() : info.GetJavaFile();
    if (strFile.IsEmpty() && (info.GetConstantsFlag() == FALSE || info.GetConstantsFile().IsEmpty())) {
        // Nothing would be written, and the run must not pass for a success.
        std::fprintf(stderr, "%s skeleton code: no file name after -%s, and no constants file after -e\n",
                     bCpp ? "C++" : "Java", bCpp ? "gc" : "gj");
        return false;
    }
    CString strReason;
    const bool bOk = ExportSkeletonCodeForBatch(bar, bCpp, strFile,
                                                info.GetConstantsFlag() != FALSE,
                                                info.GetUserConstantsFlag() != FALSE, info.GetConstantsFile(),
                                                &strReason);
    return ReportFailure(bOk, bCpp ? "C++ skeleton code" : "Java skeleton code", strReason);
}

}  // namespace

int RunBatch(CVLCommandLineInfo& info, const CString& strProgramDir) {
    SetMessageBoxHandler(AnswerUnattended);
    GetBuildPage().SetEcho(EchoBuildLine);

    CProjectBar bar(strProgramDir);
    if (!bar.OpenProject(info.m_strFileName))
        return kBatchFailed;

    int nExit = kBatchOk;
    CString strReason;
    auto fail = [&nExit](int nCode) { nExit = std::max(nExit, nCode); };
    if (info.m_bCompile) {
        if (!RunCompile(bar, info))
            fail(kBatchFailed);
    }
    if (info.m_bHtml) {
        // No window: the pictures show labels as the project's settings ask.
        CCanvasEnvironment environment;
        environment.bFullBindings = bar.GetSettings().bFullBindings != 0;
        const CHtmlExportResult html =
            ExportHtmlWithPictures(bar, info.GetHtmlFile(), PathFileTitle(info.m_strFileName), environment);
        for (const CString& strError : html.errors)
            std::fprintf(stderr, "%s\n", strError.GetString());
        if (!html.IsOk())
            fail(kBatchFailed);
    }
    // With both languages asked for, neither is written.
    if (!(info.m_bCpp && info.m_bJava)) {
        if (info.m_bCpp && !RunSkeletonCode(bar, info, true))
            fail(kBatchFailed);
        if (info.m_bJava && !RunSkeletonCode(bar, info, false))
            fail(kBatchFailed);
    }
    if (info.m_bXml && !ReportFailure(ExportXml(bar, info.GetXmlFile(), &strReason), "XML export", strReason))
        fail(kBatchFailed);
    // project_info.txt goes to the current folder.
    if (info.m_bProjectInfo &&
        !ReportFailure(WriteProjectInfo(bar, CString(), &strReason), "project_info.txt", strReason))
        fail(kBatchFailed);

    info.Reset();
    std::fflush(stdout);
    return nExit;
}
