#pragma once
// Skeleton code for the simulation engine's host program, in C++ and in Java:
// per module of actions and predicates an interface class with the ids, the
// function specs (AI_FuncSpec), name lookups, dispatch switches and one empty stub
// per declaration; constants files with the ids, the user-defined constants and
// the enumerated types; and Java classes for the user-defined classes.
//
// The generated texts name the engine's programming interface (AI_Interface,
// OV_Interface, ...) as text only. Files are written with CR LF line ends through
// a temporary file. A file that cannot be written is reported in the reason and
// the others are still written.
#include "platform/String.h"

#include <functional>
#include <ostream>
#include <vector>

class CCatalog;
class CClass;
class CFunction;
class CModule;
class CProjectBar;
class CTypeManager;

// What the generators read of the open project.
struct CCodeProject {
    CCodeProject(CCatalog& c, const CTypeManager& t) : catalog(c), types(t) {}
    CCatalog& catalog;
    const CTypeManager& types;
    // The module items under the catalog tree's Actions item, in tree order.
    std::vector<CString> moduleOrder;
    // File-Version of the compiled file, 0 when there is none yet.
    int nSimFileVersion = 0;
    // Shows a generated file (the desktop's text editor); empty: nothing is shown.
    std::function<void(const CString&)> openFile;
};
CCodeProject MakeCodeProject(CProjectBar& bar);
// The compiled file's version the generated code names; 1 before the first compile.
int GetGeneratedSimVersion(const CCodeProject& project);
// Shows a written file in the desktop's editor when the caller asked for it.
void ShowGeneratedFile(const CCodeProject& project, bool bOpenFiles, const CString& strPath);

using CFunctionList = std::vector<CFunction*>;

// ---- shared helpers ----
// The text cut into lines of fewer than nWidth characters, at blanks where it can.
std::vector<CString> WrapText(const CString& text, int nWidth);
CString GetParamDirName(int nDirection);
// Title without a final "_Interface" (only past 10 characters), "-" and blanks as "_".
CString GetModuleNameOfTitle(const CString& strTitle);
// Every module but "Core", in module order, each in its own order.
void CollectAllActions(const CCodeProject& project, CFunctionList& list);
void CollectAllPredicates(const CCodeProject& project, CFunctionList& list);
// The constants files' lists: the given one, or all of them when it is null.
CFunctionList GivenOrAllActions(const CCodeProject& project, const CFunctionList* pActions);
CFunctionList GivenOrAllPredicates(const CCodeProject& project, const CFunctionList* pPredicates);
// The module's declarations after sorting its list by name (the sort stays).
void CollectModuleActions(CFunctionList& list, CModule& module);
void CollectModulePredicates(CFunctionList& list, CModule& module);
// The constants path an interface uses with a separate constants file: the given
// one unless it is empty or names the interface file itself (ignoring case), else
// <folder>/<module>_constants<extension>.
CString GetConstantsPath(const CString& strGiven, const CString& strInterfacePath, const CString& strModule,
                         const char* pszExtension);

// ---- C++ ----
CString GetCppDeclarationType(const CCodeProject& project, int nType, int nDirection);
CString GetCppParamAccessor(const CCodeProject& project, int nType);
void WriteCppStubCall(std::ostream& out, const CCodeProject& project, const CFunction& function);
void WriteCppStubSignature(std::ostream& out, const CCodeProject& project, const CFunction& function);
void WriteCppStub(std::ostream& out, const CCodeProject& project, const CString& strTitle, const CFunction& function);
void WriteCppConstants(std::ostream& out, const CCodeProject& project, const CString& strModule,
                       const CFunctionList& actions, const CFunctionList& predicates, bool bWriteIds,
                       bool bUserConstants);
// Null lists stand for all actions and all predicates.
bool WriteCppConstantsFile(const CCodeProject& project, const CString& strPath, const CFunctionList* pActions,
                           const CFunctionList* pPredicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                           const CString& strModule, CString* pReason = nullptr);
bool WriteCppInterface(const CCodeProject& project, const CString& strHeaderPath, const CFunctionList& actions,
                       const CFunctionList& predicates, bool bSeparateConstants, bool bUserConstants,
                       bool bOpenFiles, const CString& strConstantsPath, CString* pReason = nullptr);
bool ExportCppInterfaces(const CCodeProject& project, const CString& strPath, bool bSeparateConstants,
                         bool bUserConstants, bool bOpenFiles, const CString& strConstantsPath,
                         CString* pReason = nullptr);

// ---- Java ----
CString GetJavaVarTypeExpr(int nType);
CString GetJavaFieldType(const CCodeProject& project, int nType);
void WriteJavaStubCall(std::ostream& out, const CFunction& function);
void WriteJavaStub(std::ostream& out, const CCodeProject& project, const CFunction& function);
void WriteJavaConstants(std::ostream& out, const CCodeProject& project, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bWriteIds, bool bUserConstants);
bool WriteJavaConstantsFile(const CCodeProject& project, const CString& strPath, const CFunctionList* pActions,
                            const CFunctionList* pPredicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                            CString* pReason = nullptr);
bool WriteJavaInterface(const CCodeProject& project, const CString& strPath, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bSeparateConstants, bool bUserConstants,
                        bool bOpenFiles, const CString& strConstantsPath, CString* pReason = nullptr);
bool ExportJavaInterfaces(const CCodeProject& project, const CString& strPath, bool bSeparateConstants,
                          bool bUserConstants, bool bOpenFiles, const CString& strConstantsPath,
                          CString* pReason = nullptr);
bool WriteJavaClasses(const CCodeProject& project, const CString& strDirectory, const CClass& userClass,
                      bool bOpenFiles, CString* pReason = nullptr);
// The vector constant's initialiser, or false when its text holds fewer than three numbers.
bool FormatJavaVector(const CString& strValue, CString& strExpression);

// ---- internal to the generators ----
// Writes strPath as a CR LF text file; a failure is added to *pReason.
bool WriteGeneratedFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason);
// Comment text that cannot end the comment it sits in.
CString CommentSafe(const CString& text);

enum class ECodeLanguage { cpp, java };
// A stored text inside a double-quoted literal: quotes, backslashes, CR, LF and
// tab escaped, other control bytes and every byte outside ASCII as an escape
// (C++: the byte in octal, so the engine gets the stored byte; Java: the
// character's \u escape).
CString QuoteLiteral(const CString& text, ECodeLanguage language);
// A module or class name as an identifier of the language: every character
// that cannot stand in one as "_", a leading digit after a "_", a reserved word
// with a "_" after it.
CString CodeIdentifier(const CString& name, ECodeLanguage language);
// Where a Java file goes: the path's folder and, as javac requires, the name of
// the public class it holds (the path's title as an identifier) + ".java".
CString JavaFilePath(const CString& strPath);
// The Java constants file of an interface written to strInterfaceFile (a
// JavaFilePath), as GetConstantsPath chooses it, named after its class.
CString GetJavaConstantsPath(const CString& strGiven, const CString& strInterfaceFile, const CString& strModule);
// A constant's value in the generated code. A string constant (its text a
// quoted string of the expression language) is read as the compile reads it (a
// line break is one blank) and written as a literal of the language; any other
// value is its text with each line break as one blank.
CString CodeConstantValue(const CString& value, ECodeLanguage language);
// "%d" of the text's leading integer (0 when there is none).
int LeadingInteger(const CString& text);
void PutText(std::ostream& out, const CString& text);
// The doc comment above a generated stub, each line after pszIndent: the
// description wrapped, an "@param" line per parameter, "@return" for a predicate.
void WriteStubComment(std::ostream& out, const CCodeProject& project, const CFunction& function,
                      const char* pszIndent);
// A "//" line per line of the text (none for an empty text): a line end inside
// it must not carry the rest into the code.
void WriteLineComments(std::ostream& out, const char* pszIndent, const CString& text);
// Writes one interface per module but "Core", in module order, each with its
// declarations sorted: "Project" at strPath with the caller's constants options,
// every other module beside it as <module>_Interface<extension> with no constants.
using CInterfaceWriter =
    std::function<bool(const CString& strPath, const CFunctionList& actions, const CFunctionList& predicates,
                       bool bSeparateConstants, bool bUserConstants, const CString& strConstantsPath)>;
bool WriteModuleInterfaces(const CCodeProject& project, const CString& strPath, const char* pszExtension,
                           bool bSeparateConstants, bool bUserConstants, const CString& strConstantsPath,
                           const CInterfaceWriter& writeInterface, CString* pReason = nullptr);

// The batch run's skeleton code (bCpp: C++, else Java): with an interface file,
// one interface per module; without one but with a constants file and the
// constants option, only the constants file (ids and, with bUserConstants, the
// user-defined constants). Nothing is shown afterwards.
bool ExportSkeletonCodeForBatch(CProjectBar& bar, bool bCpp, const CString& strInterfaceFile, bool bConstants,
                                bool bUserConstants, const CString& strConstantsFile, CString* pReason = nullptr);

// The File menu's constants export: the name the save dialog proposes (the
// project's title, or "Untitled", with ".h" or ".java"), and the file it writes
// (every action and predicate id and the user-defined constants).
CString GetDefaultConstantsFileName(const CString& strProjectPath, bool bCpp);
bool ExportConstantsFile(CProjectBar& bar, const CString& strPath, bool bCpp, CString* pReason = nullptr);
