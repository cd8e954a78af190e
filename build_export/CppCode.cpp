// The C++ skeleton: a header with the ids and the interface class, an
// implementation file with the function specs, lookups, switches and stubs, and
// constants headers.
#include "build_export/CodeGen.h"

#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

bool IsOutDirection(int nDirection) { return nDirection == CParam::out || nDirection == CParam::inOut; }

// Passed as the engine's generic parameter, without an accessor. A class has no
// type word of its own: as "AI_" and "()" the generated code would not compile.
bool IsGenericParam(const CCodeProject& project, int nType) {
    return nType == kTypeAny || nType == kTypeArray || nType == kTypeTable ||
           project.catalog.GetClassById(nType) != nullptr;
}

CString TypeWord(const CCodeProject& project, int nType) {
    if (const CEnumType* pEnum = project.catalog.GetEnumTypeById(nType))
        nType = pEnum->m_bInteger ? kTypeInteger : kTypeString;
    std::string word = project.types.GetTypeName(nType).str();
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = char(word[0] - 'a' + 'A');
    return CString(word);
}

bool IsStringType(const CCodeProject& project, int nType) {
    if (const CEnumType* pEnum = project.catalog.GetEnumTypeById(nType))
        return !pEnum->m_bInteger;
    return nType == kTypeString;
}

bool IsStringOut(const CCodeProject& project, const CParam& param) {
    return IsStringType(project, param.GetType()) && IsOutDirection(param.GetDirection());
}

void Define(std::ostream& out, const CString& strModule, const char* pszKind, const CFunction& function) {
    out << "#define ";
    PutText(out, strModule);
    out << pszKind;
    PutText(out, function.GetName());
    out << ' ' << function.GetId() << '\n';
}

void WriteIdDefines(std::ostream& out, const CString& strModule, const CFunctionList& actions,
                    const CFunctionList& predicates) {
    out << "// actions\n";
    for (const CFunction* p : actions)
        Define(out, strModule, "_ACTION_", *p);
    out << "\n// predicates\n";
    for (const CFunction* p : predicates)
        Define(out, strModule, "_PRED_", *p);
}

// The prefix of the generated macro names.
CString MacroPrefix(const CString& strModule) {
    CString s = strModule;
    s.MakeUpper();
    return CodeIdentifier(s, ECodeLanguage::cpp);
}

CString Literal(const CString& text) { return QuoteLiteral(text, ECodeLanguage::cpp); }

void WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) {
    out << "\t// ";
    PutText(out, function.GetDisplayName());
    out << "\n\tfs = new AI_FuncSpec();\n\tfs->name = \"";
    PutText(out, Literal(function.GetName()));
    out << "\";\n\tfs->id = " << function.GetId() << ";\n\tfs->type = ";
    PutText(out, CTypeManager::GetTypeEnumName(function.GetReturnType()));
    out << ";\n\tfs->params.reserve(" << function.GetParams().GetSize() << ");\n";
    for (const auto& pParam : function.GetParams()) {
        out << "\tfps = new FuncParamSpec(\"";
        PutText(out, Literal(pParam->GetName()));
        out << "\", ";
        PutText(out, GetParamDirName(pParam->GetDirection()));
        out << ", ";
        PutText(out, CTypeManager::GetTypeEnumName(pParam->GetType()));
        out << ");\n\t(fs->params).push_back(fps);\n";
    }
    out << '\t' << pszList << "->push_back(fs);\n\n";
}

void WriteNameSwitch(std::ostream& out, const CString& strTitle, const CString& strModule,
                     const CFunctionList& list, bool bActions) {
    out << "AI_String ";
    PutText(out, strTitle);
    out << (bActions ? "::GetActionName(int actionId)\n{\n\tswitch (actionId)\n\t{\n"
                     : "::GetPredicateName(int predId)\n{\n\tswitch (predId)\n\t{\n");
    for (const CFunction* p : list) {
        out << "\tcase ";
        PutText(out, strModule);
        out << (bActions ? "_ACTION_" : "_PRED_");
        PutText(out, p->GetName());
        out << ":\n\t\treturn \"";
        PutText(out, Literal(p->GetName()));
        out << "\";\n";
    }
    out << "\tdefault:\n" << (bActions ? "\t\t// unknown action\n" : "\t\t// unknown predicate\n")
        << "\t\treturn \"\";\n\t}\n}\n\n";
}

}  // namespace

CString GetCppDeclarationType(const CCodeProject& project, int nType, int nDirection) {
    if (IsStringType(project, nType) && IsOutDirection(nDirection))
        return "std::string&";
    const CString strWord = IsGenericParam(project, nType) ? CString("Param") : TypeWord(project, nType);
    return "AI_" + strWord + (IsOutDirection(nDirection) ? "&" : "");
}

CString GetCppParamAccessor(const CCodeProject& project, int nType) {
    if (IsGenericParam(project, nType))
        return CString();
    return "." + TypeWord(project, nType) + "()";
}

void WriteCppStubCall(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    const auto& params = function.GetParams();
    std::vector<int> stringOuts;
    for (int i = 0; i < params.GetSize(); ++i)
        if (IsStringOut(project, *params.GetAt(i)))
            stringOuts.push_back(i);
    const bool s = !stringOuts.empty();
    const bool bPredicate = !function.IsAction();
    if (s) {
        out << "\t\t{\n";
        for (int i : stringOuts)
            out << "\t\t\tstd::string param" << i << "( params[" << i << "].String() );\n";
    }
    out << "\t\t" << (s ? "\t" : "");
    if (bPredicate)
        out << (s ? "AI_Param retVal = " : "return ");
    PutText(out, function.GetName());
    out << '(';
    for (int i = 0; i < params.GetSize(); ++i) {
        if (i > 0)
            out << ", ";
        if (IsStringOut(project, *params.GetAt(i))) {
            out << "param" << i;
        } else {
            out << "params[" << i << ']';
            PutText(out, GetCppParamAccessor(project, params.GetAt(i)->GetType()));
        }
    }
    out << ");\n";
    for (int i : stringOuts)
        out << "\t\t\tparams[" << i << "].SetString( param" << i << ".c_str() );\n";
    if (bPredicate && s)
        out << "\t\t\treturn retVal;\n";
    if (s)
        out << "\t\t}\n";
    if (!bPredicate)
        out << "\t\tbreak;\n";
}

namespace {

void WriteParamList(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    bool bFirst = true;
    for (const auto& pParam : function.GetParams()) {
        if (!bFirst)
            out << ", ";
        bFirst = false;
        PutText(out, GetCppDeclarationType(project, pParam->GetType(), pParam->GetDirection()));
        out << ' ';
        PutText(out, pParam->GetName());
    }
}

}  // namespace

void WriteCppStubSignature(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    out << '\t' << (function.IsAction() ? "void " : "AI_Param ");
    PutText(out, function.GetName());
    out << '(';
    WriteParamList(out, project, function);
    out << ");\n";
}

void WriteCppStub(std::ostream& out, const CCodeProject& project, const CString& strTitle, const CFunction& function) {
    WriteStubComment(out, project, function, "");
    out << (function.IsAction() ? "void " : "AI_Param ");
    PutText(out, strTitle);
    out << "::";
    PutText(out, function.GetName());
    out << '(';
    WriteParamList(out, project, function);
    out << ")\n{\n\t// your ";
    PutText(out, function.GetName());
    out << " implementation here\n";
    if (!function.IsAction())
        out << "\treturn AI_Param(); // TODO: your return value here\n";
    out << "}\n";
}

void WriteCppConstants(std::ostream& out, const CCodeProject& project, const CString& strModule,
                       const CFunctionList& actions, const CFunctionList& predicates, bool bWriteIds,
                       bool bUserConstants) {
    const CString strMODULE = MacroPrefix(strModule);
    if (bWriteIds)
        WriteIdDefines(out, strMODULE, actions, predicates);
    if (!bUserConstants)
        return;
    out << "\n// constants\n";
    CVariables<CConstant>& constants = project.catalog.GetConstants();
    constants.SortByName();
    for (const auto& pConstant : constants) {
        if (pConstant->GetType() == kTypeVector)
            continue;
        WriteLineComments(out, "", pConstant->GetDescription());
        out << "#define ";
        PutText(out, strMODULE);
        out << '_';
        PutText(out, pConstant->GetName());
        out << ' ';
        PutText(out, CodeConstantValue(pConstant->GetInitialValue(), ECodeLanguage::cpp));
        out << '\n';
    }
    for (const auto& pType : project.catalog.GetTypes()) {
        const auto* pEnum = dynamic_cast<const CEnumType*>(pType.get());
        if (!pEnum)
            continue;
        out << '\n';
        const int n = pEnum->m_names.GetSize();
        if (pEnum->m_bInteger) {
            out << "enum ";
            PutText(out, CodeIdentifier(pEnum->GetName(), ECodeLanguage::cpp));
            out << "\n{\n";
            for (int i = 0; i < n; ++i) {
                out << '\t';
                PutText(out, pEnum->m_names[i]);
                out << " = " << LeadingInteger(pEnum->m_values.GetAt(i)) << (i + 1 < n ? "," : "") << '\n';
            }
            out << "};\n";
        } else {
            out << "class ";
            PutText(out, CodeIdentifier(pEnum->GetName(), ECodeLanguage::cpp));
            out << "\n{\npublic:\n";
            for (int i = 0; i < n; ++i) {
                out << "\tconst char* ";
                PutText(out, pEnum->m_names[i]);
                out << " = \"";
                PutText(out, Literal(pEnum->m_values.GetAt(i)));
                out << "\";\n";
            }
            out << "};\n";
        }
    }
}

bool WriteCppConstantsFile(const CCodeProject& project, const CString& strPath, const CFunctionList* pActions,
                           const CFunctionList* pPredicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                           const CString& strModule, CString* pReason) {
    const CFunctionList actions = GivenOrAllActions(project, pActions);
    const CFunctionList predicates = GivenOrAllPredicates(project, pPredicates);
    const CString strTitle = PathFileTitle(strPath);
    const bool bOk = WriteGeneratedFile(
        strPath,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strTitle);
            out << ".h : behavior editor generated constants\n";
            WriteCppConstants(out, project, strModule.IsEmpty() ? strTitle : strModule, actions, predicates,
                              bWriteIds, bUserConstants);
        },
        pReason);
    if (bOk)
        ShowGeneratedFile(project, bOpenFiles, strPath);
    return bOk;
}

bool WriteCppInterface(const CCodeProject& project, const CString& strHeaderPath, const CFunctionList& actions,
                       const CFunctionList& predicates, bool bSeparateConstants, bool bUserConstants,
                       bool bOpenFiles, const CString& strConstantsPath, CString* pReason) {
    const CString strFileTitle = PathFileTitle(strHeaderPath);
    const CString strTitle = CodeIdentifier(strFileTitle, ECodeLanguage::cpp);   // the class
    const CString strModule = GetModuleNameOfTitle(strFileTitle);
    const CString strMODULE = MacroPrefix(strModule);
    const CString strImplPath = PathJoin(PathDirectory(strHeaderPath), strFileTitle + ".cpp");
    const int nVersion = GetGeneratedSimVersion(project);
    const CString strConstants =
        bSeparateConstants ? GetConstantsPath(strConstantsPath, strHeaderPath, strModule, ".h") : CString();
    bool bOk = true;

    const bool bHeader = WriteGeneratedFile(
        strHeaderPath,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strFileTitle);
            out << ".h : behavior editor generated header file\n\n";
            if (bSeparateConstants) {
                out << "#include \"";
                PutText(out, PathFileTitle(strConstants));
                out << ".h\"\n";
            }
            out << "#include <Interface\\AI_Interface.h>\n\n";
            out << "// sim revision number\n#define SIM_REV " << nVersion << "\n\n";
            WriteIdDefines(out, strMODULE, actions, predicates);
            if (bSeparateConstants) {
                if (!WriteCppConstantsFile(project, strConstants, &actions, &predicates, false, bUserConstants,
                                           bOpenFiles, strModule, pReason))
                    bOk = false;
            } else {
                WriteCppConstants(out, project, strModule, actions, predicates, false, bUserConstants);
            }
            out << "\nclass ";
            PutText(out, strTitle);
            out << " : public AI_Interface\n{\npublic:\n"
                   "\tAI_String GetModuleName();\n"
                   "\tFuncSpecVec* GetModuleActions();\n"
                   "\tFuncSpecVec* GetModulePredicates();\n"
                   "\tAI_String GetActionName(int actionId);\n"
                   "\tAI_String GetPredicateName(int predId);\n\n"
                   "\tvoid DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params);\n"
                   "\tAI_Param DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params);\n\n";
            out << "\t// actions\n";
            for (const CFunction* p : actions)
                WriteCppStubSignature(out, project, *p);
            out << "\n\t// predicates\n";
            for (const CFunction* p : predicates)
                WriteCppStubSignature(out, project, *p);
            out << "};\n";
        },
        pReason);

    const bool bImpl = WriteGeneratedFile(
        strImplPath,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strFileTitle);
            out << ".cpp : behavior editor generated implementation file\n\n#include \"";
            PutText(out, strFileTitle);
            out << ".h\"\n\nAI_String ";
            PutText(out, strTitle);
            out << "::GetModuleName()\n{\n\treturn \"";
            PutText(out, Literal(strModule));
            out << "\";\n}\n\n";

            out << "FuncSpecVec* ";
            PutText(out, strTitle);
            out << "::GetModuleActions()\n{\n\tFuncSpecVec* actions = new FuncSpecVec();\n\tactions->reserve("
                << actions.size() << ");\n\n\tAI_FuncSpec *fs;\n\tFuncParamSpec *fps;\n";
            for (const CFunction* p : actions)
                WriteSpecBlock(out, *p, "actions");
            if (strModule == "Core")
                out << "\n\t// None\n\tfs = new AI_FuncSpec();\n\tfs->name = \"None\";\n\tfs->id = -1;\n"
                       "\tfs->type = kNoSuchName;\n\tactions->push_back(fs);\n\n";
            out << "\treturn actions;\n}\n\n";

            out << "FuncSpecVec* ";
            PutText(out, strTitle);
            out << "::GetModulePredicates()\n{\n\tFuncSpecVec* preds = new FuncSpecVec();\n\tpreds->reserve("
                << predicates.size() << ");\n\n\tAI_FuncSpec *fs;\n\tFuncParamSpec *fps;\n";
            for (const CFunction* p : predicates)
                WriteSpecBlock(out, *p, "preds");
            out << "\treturn preds;\n}\n\n";

            WriteNameSwitch(out, strTitle, strMODULE, actions, true);
            WriteNameSwitch(out, strTitle, strMODULE, predicates, false);

            out << "void ";
            PutText(out, strTitle);
            out << "::DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params)\n{\n"
                   "\tswitch (actionId)\n\t{\n";
            for (const CFunction* p : actions) {
                out << "\tcase ";
                PutText(out, strMODULE);
                out << "_ACTION_";
                PutText(out, p->GetName());
                out << ":\n";
                WriteCppStubCall(out, project, *p);
            }
            out << "\tdefault:\n\t\t// unknown action\n\t\tbreak;\n\t}\n}\n\n";

            out << "AI_Param ";
            PutText(out, strTitle);
            out << "::DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params)\n{\n"
                   "\tswitch (predId)\n\t{\n";
            for (const CFunction* p : predicates) {
                out << "\tcase ";
                PutText(out, strMODULE);
                out << "_PRED_";
                PutText(out, p->GetName());
                out << ":\n";
                WriteCppStubCall(out, project, *p);
            }
            out << "\tdefault:\n\t\t// unknown predicate\n\t\treturn AI_Param();\n\t}\n}\n\n";

            out << "// ---- Action Implementations\n";
            for (const CFunction* p : actions) {
                out << '\n';
                WriteCppStub(out, project, strTitle, *p);
            }
            out << "\n// ---- Predicate Implementations\n";
            for (const CFunction* p : predicates) {
                out << '\n';
                WriteCppStub(out, project, strTitle, *p);
            }
        },
        pReason);

    if (bHeader)
        ShowGeneratedFile(project, bOpenFiles, strHeaderPath);
    if (bImpl)
        ShowGeneratedFile(project, bOpenFiles, strImplPath);
    return bOk && bHeader && bImpl;
}

bool ExportCppInterfaces(const CCodeProject& project, const CString& strPath, bool bSeparateConstants,
                         bool bUserConstants, bool bOpenFiles, const CString& strConstantsPath, CString* pReason) {
    return WriteModuleInterfaces(
        project, strPath, ".h", bSeparateConstants, bUserConstants, strConstantsPath,
        [&](const CString& strHeaderPath, const CFunctionList& actions, const CFunctionList& predicates,
            bool bSeparate, bool bUser, const CString& strConstants) {
            return WriteCppInterface(project, strHeaderPath, actions, predicates, bSeparate, bUser, bOpenFiles,
                                     strConstants, pReason);
        },
        pReason);
}
