/*
 * Turns the program's arguments into a project name and the options that choose between a batch
 * run and the editor. Each argument is classed as a switch or a plain token and handed, in order,
 * to the virtual ParseParam. The order matters: a plain token is filed under the latest switch,
 * which is remembered between calls. IsBatchRun is asked once parsing is done.
 */
#include "app/CommandLineInfo.h"

#include "platform/Path.h"

#include <filesystem>
#include <system_error>

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL /*bLast*/) {
    // An empty m_strFileName means no project has been named yet, so later plain tokens leave it
    // alone.
    if (!bFlag && m_strFileName.IsEmpty() && pszParam && *pszParam) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

bool IsCommandLineSwitch(const CString& strToken) {
    if (strToken.IsEmpty())
        return false;
    if (strToken[0] == '-')
        return true;
    // "/" also begins absolute paths: only a token without a further "/" is a switch.
    return strToken[0] == '/' && strToken.Find('/', 1) < 0;
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CString& token = arguments[i];
        const bool bFlag = IsCommandLineSwitch(token);
        const CString param = bFlag ? token.Mid(1) : token;
        info.ParseParam(param, bFlag ? TRUE : FALSE, i + 1 == arguments.size() ? TRUE : FALSE);
    }
}

void ParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv) {
    std::vector<CString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    ParseCommandLine(info, arguments);
}

CString GetProgramFileDirectory() {
    std::error_code ec;
    // The link names the running executable, so the result depends neither on the current folder
    // nor on how argv[0] was typed.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return CString();
    return CString(exe.parent_path().string());
}

void CVLCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    // The base sees the token first and keeps the project name as typed. One token can serve
    // twice: with "-c p.dqx" alone, p.dqx is the project and the log becomes p.txt in the
    // program's folder.
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    const CString param = pszParam ? pszParam : "";
    if (bFlag) {
        // Unknown names are recorded too, so a file after one is dropped instead of going to an
        // earlier switch.
        m_strLastFlag = param;
        if (param == "c") {
            m_bCompile = TRUE;
        } else if (param == "gc") {
            m_bCpp = TRUE;
        } else if (param == "gj") {
            m_bJava = TRUE;
        } else if (param == "eu" || param == "ue") {
            m_bConstants = TRUE;
            m_bUserConstants = TRUE;
        } else if (param == "e") {
            m_bConstants = TRUE;
        } else if (param == "u") {
            m_bUserConstants = TRUE;
        } else if (param == "pd") {
            m_bProjectInfo = TRUE;
        }
        // "o", "d", "x" and unknown switches wait for a file.
        return;
    }
    if (param.IsEmpty())
        return;   // an empty argument names no file

    CString file = param;
    const CString& flag = m_strLastFlag;
    if (flag == "c") {
        ResolveFileName(file, "txt");
        m_strLogFile = file;
    } else if (flag == "o") {
        ResolveFileName(file, "sim");
        // Set here and not at the switch, so "-o" without a file requests nothing.
        m_bSimFile = TRUE;
        m_strSimFile = file;
    } else if (flag == "d") {
        ResolveFileName(file, "html");
        m_bHtml = TRUE;
        m_strHtmlFile = file;
    } else if (flag == "gc") {
        ResolveFileName(file, "h");
        m_strCppFile = file;
    } else if (flag == "gj") {
        ResolveFileName(file, "java");
        m_strJavaFile = file;
    } else if (flag == "e" || flag == "eu") {
        // The language decides the extension only when its switch came first.
        if (m_bCpp)
            ResolveFileName(file, "h");
        else if (m_bJava)
            ResolveFileName(file, "java");
        // With no language switch so far the name is stored as typed: "-e consts" keeps "consts",
        // while "-gc -e consts" stores consts.h in the program's folder.
        m_strConstantsFile = file;
    } else if (flag == "x") {
        ResolveFileName(file, "xml");
        m_bXml = TRUE;
        m_strXmlFile = file;
    }
}

void CVLCommandLineInfo::ResolveFileName(CString& strFile, const CString& strExtension) {
    if (m_strProgramDir.IsEmpty())
        m_strProgramDir = GetProgramFileDirectory();
    CString file = PathToSlashes(strFile);
    if (!PathIsAbsolute(file))
        file = PathJoin(PathToSlashes(m_strProgramDir), file);
    // The dot is part of the comparison, so "mysim" does not pass for a name already ending in
    // ".sim".
    const CString dotExtension = "." + strExtension;
    // Only a dot after the last separator starts an extension, so a dotted folder
    // name is never cut.
    if (file.Right(dotExtension.GetLength()) != dotExtension)
        file = PathReplaceExtension(file, dotExtension);
    strFile = file;
}

BOOL CVLCommandLineInfo::IsBatchRun() const {
    if (m_strFileName.IsEmpty())
        return FALSE;
    // The two constants flags are left out because they only shape the skeleton code of "gc" and
    // "gj".
    return (m_bCompile || m_bSimFile || m_bHtml || m_bCpp || m_bJava || m_bXml || m_bProjectInfo) ? TRUE : FALSE;
}

// m_strFileName stays as well, but IsBatchRun returns FALSE afterwards because its operation flags
// are all down.
void CVLCommandLineInfo::Reset() {
    m_bCompile = FALSE;
    m_bSimFile = FALSE;
    m_bHtml = FALSE;
    m_bCpp = FALSE;
    m_bJava = FALSE;
    m_bConstants = FALSE;
    m_bUserConstants = FALSE;
    m_bXml = FALSE;
    m_bProjectInfo = FALSE;
    m_strLogFile.Empty();
    m_strSimFile.Empty();
    m_strHtmlFile.Empty();
    m_strCppFile.Empty();
    m_strJavaFile.Empty();
    m_strConstantsFile.Empty();
    m_strXmlFile.Empty();
}
