/*
 * Writes the parts of a skeleton that C++ and Java share, and calls a CSkeletonLanguage for
 * whatever reads differently in each. An interface is built in two steps: WriteInterfaceHead
 * writes the revision, the ids and the constants, then WriteInterfaceBody writes the methods and
 * stubs. The same two function lists go through all the parts, so the id constants, case labels,
 * stub calls and stubs match one another. The constants go either into the interface itself or
 * into a file of their own.
 */
#include "build_export/SkeletonLanguage.h"

#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/UserType.h"
#include "platform/Path.h"

// Compares a trimmed copy with each name exactly and answers the first match. With the names RED
// and GREEN, " GREEN " gives 1, while "Color.GREEN" gives -1.
int CSkeletonLanguage::FindEnumerator(const CEnumType& type, const CString& strValue) {
    CString strName = strValue;
    strName.Trim();
    for (int i = 0; i < type.m_names.GetSize(); ++i)
        if (type.m_names[i] == strName)
            return i;
    return -1;
}

void WriteIdConstants(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                      const CFunctionList& predicates) {
    out << "// actions\n";
    // IdName supplies these names and the case labels of the switches alike, so both must ask for
    // it with the same action flag.
    for (const CFunction* p : actions)
        language.WriteIntConstant(out, language.IdName(*p, true), p->GetId());
    out << "\n// predicates\n";
    for (const CFunction* p : predicates)
        language.WriteIntConstant(out, language.IdName(*p, false), p->GetId());
}

void WriteConstantsBody(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bWriteIds, bool bUserConstants) {
    if (bWriteIds)
        WriteIdConstants(out, language, actions, predicates);
    if (!bUserConstants)
        return;
    out << "\n// constants\n";
    CCatalog& catalog = language.Project().catalog;
    CVariables<CConstant>& constants = catalog.GetConstants();
    // This reorders the catalog's own list, not a copy, so generating code changes the order other
    // users of the catalog see.
    constants.SortByName();   // the catalog's list stays sorted
    for (const auto& pConstant : constants)
        language.WriteConstant(out, *pConstant);
    // Enumerated types keep the catalog's order; types of other kinds are passed over here.
    for (const auto& pType : catalog.GetTypes())
        if (const auto* pEnum = dynamic_cast<const CEnumType*>(pType.get()))
            language.WriteEnumType(out, *pEnum);
}

bool WriteConstantsFileOf(const CSkeletonLanguage& language, const CString& strPath, const CFunctionList& actions,
                          const CFunctionList& predicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                          CString* pReason) {
    const CString strTitle = PathFileTitle(strPath);
    const bool bOk = WriteGeneratedFile(
        strPath,
        [&](std::ostream& out) {
            language.WriteConstantsFileTop(out, strTitle);
            WriteConstantsBody(out, language, actions, predicates, bWriteIds, bUserConstants);
            out << language.Texts().pszConstantsEnd;
        },
        pReason);
    // The file is shown only after it was written completely; bOpenFiles is passed along for that
    // step.
    if (bOk)
        ShowGeneratedFile(language.Project(), bOpenFiles, strPath);
    return bOk;
}

bool WriteInterfaceHead(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& actions,
                        const CFunctionList& predicates, const CString& strSeparateConstants, bool bUserConstants,
                        bool bOpenFiles, CString* pReason) {
    out << "// sim revision number\n";
    language.WriteIntConstant(out, "SIM_REV", GetGeneratedSimVersion(language.Project()));
    out << '\n';
    WriteIdConstants(out, language, actions, predicates);
    if (strSeparateConstants.IsEmpty()) {
        // The ids were written just above, so bWriteIds is false here; true would define each of
        // them twice.
        WriteConstantsBody(out, language, actions, predicates, false, bUserConstants);
        return true;
    }
    // The ids stay in the interface in this case too, and the separate file receives only the user
    // constants. Its result becomes the result of the head.
    return WriteConstantsFileOf(language, strSeparateConstants, actions, predicates, false, bUserConstants,
                                bOpenFiles, pReason);
}

namespace {

// A method's opening brace and a switch over the id named pszId.
void OpenSwitch(std::ostream& out, const char* I, const char* pszId) {
    // Leaves two braces open, the method's and the switch's. CloseSwitch has to follow after the
    // cases to close both.
    out << I << "{\n" << I << "\tswitch (" << pszId << ")\n" << I << "\t{\n";
}

void CloseSwitch(std::ostream& out, const char* I, bool bActions, const char* pszLast) {
    // The default case comes even when the list is empty, so a module without predicates still
    // gets a complete switch. pszLast is the statement run for an unknown id.
    out << I << "\tdefault:\n"
        << I << (bActions ? "\t\t// unknown action\n" : "\t\t// unknown predicate\n")
        << I << "\t\t" << pszLast << '\n'
        << I << "\t}\n"
        << I << "}\n\n";
}

void WriteSpecList(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& list, bool bActions,
                   bool bCore) {
    const char* I = language.Texts().pszIndent;
    const char* pszList = bActions ? "actions" : "preds";
    language.WriteMethodHead(out, bActions ? ESkeletonMethod::actionSpecs : ESkeletonMethod::predicateSpecs);
    out << I << "{\n";
    // The count is passed before any block is written, for a language that has to give its list a
    // size up front.
    language.WriteSpecListLocals(out, pszList, list.size());
    for (const CFunction* p : list)
        language.WriteSpecBlock(out, *p, pszList);
    // The extra entry follows the last action and belongs to Core alone; the predicate list never
    // gets it.
    if (bActions && bCore)
        out << language.Texts().pszNoneSpec;
    out << I << "\treturn " << pszList << ";\n" << I << "}\n\n";
}

void WriteNameLookup(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& list,
                     bool bActions) {
    const char* I = language.Texts().pszIndent;
    language.WriteMethodHead(out, bActions ? ESkeletonMethod::actionName : ESkeletonMethod::predicateName);
    OpenSwitch(out, I, bActions ? "actionId" : "predId");
    for (const CFunction* p : list) {
        out << I << "\tcase ";
        PutText(out, language.IdName(*p, bActions));
        out << ":\n" << I << "\t\treturn \"";
        // The name goes through the language's quoting because it lands inside a string literal of
        // the generated code.
        PutText(out, language.Literal(p->GetName()));
        out << "\";\n";
    }
    CloseSwitch(out, I, bActions, "return \"\";");
}

void WriteDispatch(std::ostream& out, const CSkeletonLanguage& language, const CFunctionList& list, bool bActions) {
    const char* I = language.Texts().pszIndent;
    language.WriteMethodHead(out, bActions ? ESkeletonMethod::doAction : ESkeletonMethod::doPredicate);
    OpenSwitch(out, I, bActions ? "actionId" : "predId");
    for (const CFunction* p : list) {
        out << I << "\tcase ";
        PutText(out, language.IdName(*p, bActions));
        out << ":\n";
        language.WriteStubCall(out, *p);
    }
    // An unknown action just leaves the switch, whereas a predicate must still return something,
    // and that text depends on the language.
    CloseSwitch(out, I, bActions, bActions ? "break;" : language.Texts().pszNoResult);
}

}  // namespace

void WriteInterfaceBody(std::ostream& out, const CSkeletonLanguage& language, const CString& strModule,
                        const CFunctionList& actions, const CFunctionList& predicates) {
    const char* I = language.Texts().pszIndent;
    language.WriteMethodHead(out, ESkeletonMethod::moduleName);
    out << I << "{\n" << I << "\treturn \"";
    PutText(out, language.Literal(strModule));
    out << "\";\n" << I << "}\n\n";

    // The order of these calls is that of ESkeletonMethod, and the stubs come last. Each stub
    // called by a dispatch switch is written below from the same list.
    WriteSpecList(out, language, actions, true, strModule == "Core");
    WriteSpecList(out, language, predicates, false, false);
    WriteNameLookup(out, language, actions, true);
    WriteNameLookup(out, language, predicates, false);
    WriteDispatch(out, language, actions, true);
    WriteDispatch(out, language, predicates, false);

    out << I << "// ---- Action Implementations\n";
    for (const CFunction* p : actions) {
        out << '\n';
        language.WriteStub(out, *p);
    }
    out << '\n' << I << "// ---- Predicate Implementations\n";
    for (const CFunction* p : predicates) {
        out << '\n';
        language.WriteStub(out, *p);
    }
}
