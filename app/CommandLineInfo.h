#pragma once
// The command line: the project file and the batch switches. Display-free, so
// batch runs and tests parse exactly what the editor parses.
//
//   orvalent project.dqx -c build -o out      compile, log to build.txt, write out.sim
//
// A token starting with "-" is a switch; one starting with "/" is a switch only
// when no further "/" follows ("/c" is a switch, "/home/a/p.dqx" a file). Switch
// names are case-sensitive. The first plain token is the project file; every plain
// token also goes to the most recent switch, and the last one wins.
#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

// What the command line asks the shell for, and the project file.
class CCommandLineInfo {
public:
    enum EShellCommand { FileNew, FileOpen };

    virtual ~CCommandLineInfo() = default;
    // One token, a switch already stripped of its "-" or "/".
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    CString m_strFileName;                 // the first plain token
    EShellCommand m_nShellCommand = FileNew;
};

// True when the token is a switch (see above).
bool IsCommandLineSwitch(const CString& strToken);
// Feeds every argument after the program name to ParseParam.
void ParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv);
void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments);

// The folder of the running program's file; empty when it cannot be found.
CString GetProgramFileDirectory();

class CVLCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
    // Makes a switch's file absolute (relative names are taken from the program's
    // folder, not the current one) and forces its extension (given without the dot).
    void ResolveFileName(CString& strFile, const CString& strExtension);
    // A project file and at least one operation; "e" and "u" alone start none.
    BOOL IsBatchRun() const;
    // Forgets the operations after a batch run; the program folder and the last
    // switch stay.
    void Reset();

    CString GetLogFile() const { return m_strLogFile; }
    CString GetSimFile() const { return m_strSimFile; }
    CString GetHtmlFile() const { return m_strHtmlFile; }
    CString GetCppFile() const { return m_strCppFile; }
    CString GetJavaFile() const { return m_strJavaFile; }
    CString GetConstantsFile() const { return m_strConstantsFile; }
    CString GetXmlFile() const { return m_strXmlFile; }
    BOOL GetConstantsFlag() const { return m_bConstants; }
    BOOL GetUserConstantsFlag() const { return m_bUserConstants; }

    CString m_strProgramDir;     // filled on first use; tests may set it first
    CString m_strLastFlag;       // the most recent switch; never cleared while parsing
    BOOL m_bCompile = FALSE;     // "c"
    CString m_strLogFile;        // after "c": copy of the Build page (.txt)
    BOOL m_bSimFile = FALSE;     // a file followed "o"
    CString m_strSimFile;        // .sim to write instead of the project's setting
    BOOL m_bHtml = FALSE;        // a file followed "d"
    CString m_strHtmlFile;       // HTML documentation (.html)
    BOOL m_bCpp = FALSE;         // "gc": C++ skeleton code
    CString m_strCppFile;        // (.h)
    BOOL m_bJava = FALSE;        // "gj": Java skeleton code
    CString m_strJavaFile;       // (.java)
    BOOL m_bConstants = FALSE;   // "e", "eu", "ue": constants in a file of their own
    CString m_strConstantsFile;  // after "e" or "eu" (.h after gc, .java after gj)
    BOOL m_bUserConstants = FALSE;   // "u", "eu", "ue": with the user-defined constants
    BOOL m_bXml = FALSE;         // a file followed "x"
    CString m_strXmlFile;        // XML export (.xml)
    BOOL m_bProjectInfo = FALSE; // "pd": project_info.txt
};
