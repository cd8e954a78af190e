#pragma once
// The one walk of the skeleton code generators. The C++ and the Java skeleton
// have the same parts in the same order: the revision and id constants, the
// constants body, the module's name, the function specs, the name lookups, the
// dispatch switches and the stubs. The walk writes what both share; a
// language writer says how each part reads in its language.
#include "build_export/CodeGen.h"
#include "platform/String.h"

#include <ostream>

class CConstant;
class CEnumType;

// The generated methods every interface class has, in the order they are written.
enum class ESkeletonMethod { moduleName, actionSpecs, predicateSpecs, actionName, predicateName, doAction, doPredicate };

// A method's return type and the rest of its signature.
struct CSkeletonMethodText {
    const char* pszReturn;
    const char* pszSignature;
};

// The texts of a language that are tables rather than code.
struct CSkeletonTexts {
    const char* pszIndent;      // before each line of a method: "" (C++) or "\t" (Java, inside the class)
    const char* pszNoneSpec;    // the "None" entry that ends the Core module's action specs
    const char* pszNoResult;    // what the dispatch returns for an id none of the predicates has
    const char* pszConstantsEnd;   // the last line of a constants file
    CSkeletonMethodText methods[7];   // by ESkeletonMethod
};

class CSkeletonLanguage {
public:
    CSkeletonLanguage(const CCodeProject& project, ECodeLanguage language, const CSkeletonTexts& texts)
        : m_project(project), m_language(language), m_texts(texts) {}
    virtual ~CSkeletonLanguage() = default;

    const CCodeProject& Project() const { return m_project; }
    const CSkeletonTexts& Texts() const { return m_texts; }
    const CSkeletonMethodText& Method(ESkeletonMethod method) const { return m_texts.methods[int(method)]; }
    // The language's one rule for the names of modules, classes and types.
    CString Identifier(const CString& name) const { return CodeIdentifier(name, m_language); }
    CString Literal(const CString& text) const { return QuoteLiteral(text, m_language); }
    // The enumerator of the type that a constant's value names by its bare
    // name, or -1: any other value is written as it is.
    static int FindEnumerator(const CEnumType& type, const CString& strValue);

    // The name an action's (bAction) or a predicate's id constant and case label have.
    virtual CString IdName(const CFunction& function, bool bAction) const = 0;
    // One integer constant (an id, the revision) at the file's top level.
    virtual void WriteIntConstant(std::ostream& out, const CString& strName, int nValue) const = 0;
    // A user-defined constant with its description; an enumerated type, after a blank line.
    virtual void WriteConstant(std::ostream& out, const CConstant& constant) const = 0;
    virtual void WriteEnumType(std::ostream& out, const CEnumType& type) const = 0;
    // A constants file's lines before its body; strTitle is its file title.
    virtual void WriteConstantsFileTop(std::ostream& out, const CString& strTitle) const = 0;

    // The line that opens a generated method's definition.
    virtual void WriteMethodHead(std::ostream& out, ESkeletonMethod method) const = 0;
    // The locals of a spec list method, after its opening brace.
    virtual void WriteSpecListLocals(std::ostream& out, const char* pszList, size_t nCount) const = 0;
    virtual void WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) const = 0;
    virtual void WriteStubCall(std::ostream& out, const CFunction& function) const = 0;
    virtual void WriteStub(std::ostream& out, const CFunction& function) const = 0;

private:
    const CCodeProject& m_project;
    ECodeLanguage m_language;
    const CSkeletonTexts& m_texts;
};

// "// actions" and an id constant per action, "// predicates" and one per predicate.
void WriteIdConstants(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                      const CFunctionList& predicates);
// The ids (with bWriteIds), then with bUserConstants the catalog's constants,
// sorted by name, and its enumerated types.
void WriteConstantsBody(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bWriteIds, bool bUserConstants);
// A constants file at strPath: its top, the constants body and its end.
bool WriteConstantsFileOf(const CSkeletonLanguage& language, const CString& strPath, const CFunctionList& actions,
                          const CFunctionList& predicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                          CString* pReason);
// The top of an interface after its file's prologue: the revision, the ids and
// the constants, here or (with a constants path) in their own file. False when
// that file could not be written.
bool WriteInterfaceHead(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                        const CFunctionList& predicates, const CString& strSeparateConstants, bool bUserConstants,
                        bool bOpenFiles, CString* pReason);
// The methods of an interface: the module's name, the function specs, the name
// lookups, the dispatch switches and, after them, the stubs.
void WriteInterfaceBody(std::ostream& out, const CSkeletonLanguage& language, const CString& strModule,
                        const CFunctionList& actions, const CFunctionList& predicates);
