#pragma once
// Importing class specifications: a text of "class ... endclass" blocks with
// "var" and "method" entries, written by hand or by the Java class-specification
// generator. The imported classes join the catalog and the type registry; any
// error takes back everything the import did and the catalog stays as it was.
#include "platform/String.h"
#include "platform/TreeCtrl.h"

#include <functional>
#include <memory>
#include <vector>

class CCatalog;
class CCatTreeCtrl;
class CClass;
class CMemberVariable;
class CMethod;
class CParam;
class CTypeManager;


// The checks shared with the class dialogs, handed in by the caller because they
// live with the dialogs. Each returns true when everything passes, else false
// with the message of the first failure. A check left empty passes.
struct CClassSpecChecks {
    // A fully qualified Java name for a new class, offering to overwrite an
    // existing class of that Java name.
    std::function<bool(const CString& javaName, CString& message)> validateJavaName;
    std::function<bool(const std::vector<const CMemberVariable*>&, CString& message, int& nIndex)> validateMemberVariables;
    std::function<bool(const std::vector<const CMethod*>&, CString& message, int& nIndex)> validateMethods;
    std::function<bool(const std::vector<const CParam*>&, CString& message, int& nIndex)> validateParams;
};

class CClassSpecImport {
public:
    // bCore: the classes become core types (the Core Classes section).
    CClassSpecImport(CCatalog& catalog, CTypeManager& types, bool bCore, CClassSpecChecks checks = {});
    ~CClassSpecImport();
    CClassSpecImport(const CClassSpecImport&) = delete;
    CClassSpecImport& operator=(const CClassSpecImport&) = delete;

    // Reads every class block of the text. On any error everything this import
    // changed is taken back and CLoadException carries the message (without the
    // blanks the message box adds). strSource names the text in format errors.
    void ParseClassSpec(const CString& text, const CString& strSource);

    // Every class created by the last successful parse, placeholders included,
    // in creation order.
    const std::vector<CClass*>& GetCreatedClasses() const { return m_created; }

private:
    struct CExistingSnapshot;

    void ParseClass();   // after its "class" keyword
    void CheckNewJavaName(const CString& javaName);
    CString ReadSpecToken(CString& strDescription);
    void ParseClassMembers(CClass& cls);
    void ParseMemberVariable(CClass& cls, const CString& strDescription);
    void ParseStaticAndType(bool& bStatic, int& nType);
    int ResolveSpecType(const CString& text);
    CString MakeUniqueClassName(const CString& javaName) const;
    void ParseMethod(CClass& cls, const CString& strDescription);
    void ParseMethodParameters(CMethod& method, const CString& strCall);
    void ParseMethodParameter(CMethod& method, const CString& text);
    CClass* CreateClass(const CString& javaName);
    void RememberExisting(CClass* pClass);
    void Rollback();

    // Reading the text: tokens, rest-of-line and single characters.
    CString ReadToken();
    bool ReadLine(CString& line);
    bool ReadChar(char& ch);
    [[noreturn]] void FormatError() const;

    CCatalog& m_catalog;
    CTypeManager& m_types;
    bool m_bCore;
    CClassSpecChecks m_checks;

    CString m_strText;
    CString m_strSource;
    size_t m_nPos = 0;
    CString m_strPendingDescription;   // the comment before "class"

    std::vector<CClass*> m_created;
    std::vector<bool> m_createdRevived;    // the id was a deleted class's before
    std::vector<std::unique_ptr<CExistingSnapshot>> m_existing;
};

// Empty when an import into the section may start (bCore: Core Classes), else
// the refusal to show. Both import commands add types, so both ask.
CString ClassImportRefusal(bool bCore, bool bBaseTpdReadOnly, bool bProjectTpdReadOnly);
// The open-file dialog of "Import Class Spec": its title and filter
// ("Text File (*.txt)|*.txt||"), default extension "txt".
extern const char* const kImportClassSpecTitle;
CString ClassSpecFileFilter();

// Reads a class-specification file into the catalog and shows the classes below
// hTarget in the catalog tree. Errors are shown in a message box. pErrorFile:
// when the file cannot be opened, the first line of this file (the generator's
// explanation) is shown instead of "Cannot open ". True when classes were read.
bool ReadClassSpecFile(const CString& strPath, CCatalog& catalog, CTypeManager& types, CCatTreeCtrl* pTree,
                       HTREEITEM hTarget, bool bCore, const CClassSpecChecks& checks,
                       const CString* pErrorFile = nullptr);

// Starts an external program with an argument list (never through a shell) in
// the given working folder and waits until it ends, at most nTimeoutMs. False
// when it could not be started.
class CClassToolLauncher {
public:
    virtual ~CClassToolLauncher() = default;
    virtual bool Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
                     int nTimeoutMs) = 0;
    // The user stopped the last run before it ended: nothing is imported and
    // nothing reported.
    virtual bool WasCancelled() const { return false; }
};

// The real launcher: posix_spawnp on the PATH, then waiting for the exit. The
// program leads a process group of its own, which is ended afterwards, so that
// nothing it started outlives it; past the time-out it is killed.
class CSpawnLauncher : public CClassToolLauncher {
public:
    bool Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
             int nTimeoutMs) override;
};

// The generator's files, in a temporary folder of the run (the program's
// folder may not be written); the folder is removed afterwards.
extern const char* const kClassSpecOutputFile;    // "auto_class_spec.txt"
extern const char* const kClassSpecErrorFile;     // "auto_error.txt"
// How long the generator may run.
constexpr int kJavaGeneratorTimeoutMs = 60000;

// The generator's command line: java, then these arguments; it writes into
// strOutputDir, where it also runs.
std::vector<CString> JavaGeneratorArguments(const CString& strProgramDir, const CString& strOutputDir,
                                            const CString& strClassPath, const CString& strClassNames);

// Runs the Java class-specification generator for the class names (blank
// separated) on the class path and imports what it wrote. True when classes
// were read.
bool ImportJavaClass(const CString& strProgramDir, const CString& strClassPath, const CString& strClassNames,
                     CClassToolLauncher& launcher, CCatalog& catalog, CTypeManager& types, CCatTreeCtrl* pTree,
                     HTREEITEM hTarget, bool bCore, const CClassSpecChecks& checks);
