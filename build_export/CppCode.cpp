// The C++ skeleton: a header with the ids and the interface class, an
// implementation file with the function specs, lookups, switches and stubs, and
// constants headers.
#include "build_export/CodeGen.h"

#include "build_export/SkeletonLanguage.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

// An inOut parameter counts as out, so it gets a reference in the declaration and, for text, a
// copy back after the call.
bool IsOutDirection(int nDirection) { return nDirection == CParam::out || nDirection == CParam::inOut; }

// Passed as the engine's generic parameter, without an accessor. A class has no
// type word of its own: as "AI_" and "()" the generated code would not compile.
bool IsGenericParam(const CCodeProject& project, int nType) {
    return nType == kTypeAny || nType == kTypeArray || nType == kTypeTable ||
           project.catalog.GetClassById(nType) != nullptr;
}

// An enumerated type is first replaced by its base type, integer or string, so the word is the one
// of the stored value. The first letter is then raised: a type named "integer" gives "Integer",
// which completes both "AI_Integer" and ".Integer()". Only a to z is raised, and an empty name
// stays empty.
CString TypeWord(const CCodeProject& project, int nType) {
    if (const CEnumType* pEnum = project.catalog.GetEnumTypeById(nType))
        nType = pEnum->m_bInteger ? kTypeInteger : kTypeString;
    std::string word = project.types.GetTypeName(nType).str();
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = char(word[0] - 'a' + 'A');
    return CString(word);
}

// The enumeration is looked up first because its id is its own and not kTypeString; a plain
// comparison would treat a string enumeration as no text at all.
bool IsStringType(const CCodeProject& project, int nType) {
    if (const CEnumType* pEnum = project.catalog.GetEnumTypeById(nType))
        return !pEnum->m_bInteger;
    return nType == kTypeString;
}

// Must give the same answer as the first test in GetCppDeclarationType: a parameter declared as
// std::string& can only be bound to a std::string variable, which WriteCppStubCall supplies for
// exactly these parameters.
bool IsStringOut(const CCodeProject& project, const CParam& param) {
    return IsStringType(project, param.GetType()) && IsOutDirection(param.GetDirection());
}

// The prefix of the generated macro names.
CString MacroPrefix(const CString& strModule) {
    // Works on a copy, as the caller's module name is also used elsewhere in its own case.
    CString s = strModule;
    s.MakeUpper();
    return CodeIdentifier(s, ECodeLanguage::cpp);
}

}  // namespace

// Tries three cases in order. Text that is handed back becomes std::string&, a generic type
// becomes AI_Param, and the rest becomes "AI_" plus the type word; the last two gain "&" for out
// and inOut. For a type named "integer", an in parameter is AI_Integer and an inOut one
// AI_Integer&. Text that only goes in keeps the AI_ form and is passed by value.
CString GetCppDeclarationType(const CCodeProject& project, int nType, int nDirection) {
    if (IsStringType(project, nType) && IsOutDirection(nDirection))
        return "std::string&";
    const CString strWord = IsGenericParam(project, nType) ? CString("Param") : TypeWord(project, nType);
    return "AI_" + strWord + (IsOutDirection(nDirection) ? "&" : "");
}

// Empty for a generic type, so the element of params is passed as it is. Otherwise the accessor is
// built from the same word as the declared type, which keeps the argument and the parameter in
// step.
CString GetCppParamAccessor(const CCodeProject& project, int nType) {
    if (IsGenericParam(project, nType))
        return CString();
    return "." + TypeWord(project, nType) + "()";
}

// Writes the call of one stub inside its switch case. Without text to hand back, an action gives
// "Name(params[0].Integer());" and "break;", and a predicate gives "return Name(...);". With such
// text the call is wrapped in a block that copies each text into a std::string, makes the call and
// copies the texts back into params.
void WriteCppStubCall(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    const auto& params = function.GetParams();
    // Holds positions, not names: position 1 gives the local param1, filled from params[1] and
    // written back to params[1].
    std::vector<int> stringOuts;
    for (int i = 0; i < params.GetSize(); ++i)
        if (IsStringOut(project, *params.GetAt(i)))
            stringOuts.push_back(i);
    const bool s = !stringOuts.empty();
    const bool bPredicate = !function.IsAction();
    // The locals need a block of their own. C++ does not let a switch jump to a later case past an
    // initialised variable, and two cases may both declare param0.
    if (s) {
        out << "\t\t{\n";
        for (int i : stringOuts)
            out << "\t\t\tstd::string param" << i << "( params[" << i << "].String() );\n";
    }
    out << "\t\t" << (s ? "\t" : "");
    // When texts are copied back, the predicate's value has to wait in retVal, since a direct
    // return would leave before the SetString lines run.
    if (bPredicate)
        out << (s ? "AI_Param retVal = " : "return ");
    PutText(out, function.GetName());
    out << '(';
    for (int i = 0; i < params.GetSize(); ++i) {
        if (i > 0)
            out << ", ";
        // The local is passed by its bare name so that the stub's reference binds to it; the other
        // arguments are read straight from params through their accessor.
        if (IsStringOut(project, *params.GetAt(i))) {
            out << "param" << i;
        } else {
            out << "params[" << i << ']';
            PutText(out, GetCppParamAccessor(project, params.GetAt(i)->GetType()));
        }
    }
    out << ");\n";
    // Comes after the call, as the stub fills the locals while it runs. An inOut text the stub
    // leaves alone is written back with the value it came in with.
    for (int i : stringOuts)
        out << "\t\t\tparams[" << i << "].SetString( param" << i << ".c_str() );\n";
    if (bPredicate && s)
        out << "\t\t\treturn retVal;\n";
    if (s)
        out << "\t\t}\n";
    // Only an action needs the break, because a predicate has already left through its return. It
    // stands after the closing brace of the block, when there is one.
    if (!bPredicate)
        out << "\t\tbreak;\n";
}

namespace {

// Serves both the declaration in the header and the definition in the implementation, so the two
// lists cannot drift apart. A function without parameters writes nothing between the brackets.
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

// The return type follows the same rule as in WriteCppStub: void for an action, AI_Param for a
// predicate. If one of them changes alone, the generated definition no longer matches its class.
void WriteCppStubSignature(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    out << '\t' << (function.IsAction() ? "void " : "AI_Param ");
    PutText(out, function.GetName());
    out << '(';
    WriteParamList(out, project, function);
    out << ");\n";
}

// strTitle is the class the definition is qualified with; CCppSkeleton passes its interface class.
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
    // A predicate's stub returns a default AI_Param, so the body has a return value before the
    // user fills it in.
    if (!function.IsAction())
        out << "\treturn AI_Param(); // TODO: your return value here\n";
    out << "}\n";
}


namespace {

// Each pair is a return type and a signature, used for the class declaration and for the method
// heads alike, so a change here reaches both. The parameter name "params" must stay, as the calls
// from WriteCppStubCall index it. The "None" block likewise relies on locals called fs and
// actions, which WriteSpecListLocals declares when it is given that list name.
const CSkeletonTexts kCppTexts = {
    "",
    "\n\t// None\n\tfs = new AI_FuncSpec();\n\tfs->name = \"None\";\n\tfs->id = -1;\n"
    "\tfs->type = kNoSuchName;\n\tactions->push_back(fs);\n\n",
    "return AI_Param();",
    "",
    {{"AI_String", "GetModuleName()"},
     {"FuncSpecVec*", "GetModuleActions()"},
     {"FuncSpecVec*", "GetModulePredicates()"},
     {"AI_String", "GetActionName(int actionId)"},
     {"AI_String", "GetPredicateName(int predId)"},
     {"void", "DoAction(AI_ProcId actionId, AI_Entity entityId, AI_ParamVec& params)"},
     {"AI_Param", "DoPredicate(AI_ProcId predId, AI_Entity entityId, AI_ParamVec& params)"}},
};

// Supplies the C++ wording for the shared skeleton writers, which call back through the overrides;
// only the header top and the class declaration are called directly from here. The class name is
// used by the method heads, the stubs and the class declaration, so the constants writers pass it
// empty.
class CCppSkeleton : public CSkeletonLanguage {
public:
    // strClass: the interface class the methods belong to; strModule: the
    // module whose upper-case name prefixes the macros.
    CCppSkeleton(const CCodeProject& project, const CString& strClass, const CString& strModule)
        : CSkeletonLanguage(project, ECodeLanguage::cpp, kCppTexts), m_strClass(strClass),
          m_strPrefix(MacroPrefix(strModule)) {}

    // The middle part keeps an action and a predicate of the same name apart: with the prefix
    // GUARD, a function Fire gives GUARD_ACTION_Fire or GUARD_PRED_Fire. The function name keeps
    // its case.
    CString IdName(const CFunction& function, bool bAction) const override {
        return m_strPrefix + (bAction ? "_ACTION_" : "_PRED_") + function.GetName();
    }
    // The name is written as given, so it must already carry its prefix, unlike in WriteConstant,
    // which adds the prefix itself.
    void WriteIntConstant(std::ostream& out, const CString& strName, int nValue) const override {
        out << "#define ";
        PutText(out, strName);
        out << ' ' << nValue << '\n';
    }
    void WriteConstant(std::ostream& out, const CConstant& constant) const override;
    void WriteEnumType(std::ostream& out, const CEnumType& type) const override;
    void WriteConstantsFileTop(std::ostream& out, const CString& strTitle) const override {
        out << "// ";
        PutText(out, strTitle);
        out << ".h : behavior editor generated constants\n";
    }
    // Writes no semicolon and no brace, since the body follows. The return type and signature are
    // the ones WriteClassDeclaration puts into the header.
    void WriteMethodHead(std::ostream& out, ESkeletonMethod method) const override {
        out << Method(method).pszReturn << ' ';
        PutText(out, m_strClass);
        out << "::" << Method(method).pszSignature << '\n';
    }
    // The pointers fs and fps are declared once here and reused by every WriteSpecBlock after it,
    // so this has to come first in the method and name the same list. The count only reserves
    // room; more entries than that may follow.
    void WriteSpecListLocals(std::ostream& out, const char* pszList, size_t nCount) const override {
        out << "\tFuncSpecVec* " << pszList << " = new FuncSpecVec();\n\t" << pszList << "->reserve(" << nCount
            << ");\n\n\tAI_FuncSpec *fs;\n\tFuncParamSpec *fps;\n";
    }
    void WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) const override;
    void WriteStubCall(std::ostream& out, const CFunction& function) const override {
        WriteCppStubCall(out, Project(), function);
    }
    void WriteStub(std::ostream& out, const CFunction& function) const override {
        WriteCppStub(out, Project(), m_strClass, function);
    }

    // The header's top: its comment and includes.
    void WriteHeaderTop(std::ostream& out, const CString& strFileTitle, const CString& strConstants) const;
    // The class the header declares, with a stub signature per declaration.
    void WriteClassDeclaration(std::ostream& out, const CFunctionList& actions, const CFunctionList& predicates) const;

private:
    // What a constant's macro stands for.
    CString ConstantValue(const CConstant& constant) const;

    // Empty when only constants are written.
    CString m_strClass;
    // Kept without the trailing underscore; IdName and WriteConstant add their own.
    CString m_strPrefix;
};

void CCppSkeleton::WriteConstant(std::ostream& out, const CConstant& constant) const {
    // A vector constant gets no macro. The test stands before the description is written, so no
    // comment is left behind without its define.
    if (constant.GetType() == kTypeVector)
        return;
    WriteLineComments(out, "", constant.GetDescription());
    out << "#define ";
    // With the prefix GUARD, a constant Range becomes GUARD_Range; the name keeps its case.
    PutText(out, m_strPrefix);
    out << '_';
    PutText(out, constant.GetName());
    out << ' ';
    PutText(out, ConstantValue(constant));
    out << '\n';
}

CString CCppSkeleton::ConstantValue(const CConstant& constant) const {
    // The strings of an enumerated type are members of its class; its
    // integers are enumerators in scope as they are.
    const CEnumType* pEnum = Project().catalog.GetEnumTypeById(constant.GetType());
    // The enumerator is looked up only for a string enumeration. An integer one, a plain type and
    // a value that matches no enumerator all end with -1 and are written as an ordinary constant
    // value.
    const int nIndex = pEnum && !pEnum->m_bInteger ? FindEnumerator(*pEnum, constant.GetInitialValue()) : -1;
    // The members are not static, so the macro makes a temporary object: an enumerator Red of the
    // type Color gives Color().Red. The pointer read from it stays valid after the temporary is
    // gone, because it points to a string literal.
    if (nIndex >= 0)
        return Identifier(pEnum->GetName()) + "()." + pEnum->m_names[nIndex];
    return CodeConstantValue(constant.GetInitialValue(), ECodeLanguage::cpp);
}

// Writes the statements that build one spec and append it to the list named by pszList; fs, fps
// and the list must already be declared in the generated method. Parameters are pushed in
// declaration order, the same order in which WriteCppStubCall indexes params, so the two have to
// change together.
void CCppSkeleton::WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) const {
    out << "\t// ";
    PutText(out, function.GetDisplayName());
    out << "\n\tfs = new AI_FuncSpec();\n\tfs->name = \"";
    // Goes through Literal because it lands between quotes in the generated code; the display name
    // above stands in a comment and does not.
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

// An integer enumeration becomes a plain enum, whose names can be used without a qualifier. A
// string one becomes a class with a public const char* member for each enumerator, the form
// ConstantValue builds its text for.
void CCppSkeleton::WriteEnumType(std::ostream& out, const CEnumType& type) const {
    const int n = type.m_names.GetSize();
    out << (type.m_bInteger ? "\nenum " : "\nclass ");
    PutText(out, Identifier(type.GetName()));
    out << (type.m_bInteger ? "\n{\n" : "\n{\npublic:\n");
    for (int i = 0; i < n; ++i) {
        if (type.m_bInteger) {
            out << '\t';
            PutText(out, type.m_names[i]);
            // The value is held as text, so its leading number is taken. The comma stands between
            // enumerators only: with three of them, the first two lines get one. Names and values
            // are parallel lists, so there must be a value for each name.
            out << " = " << LeadingInteger(type.m_values.GetAt(i)) << (i + 1 < n ? "," : "") << '\n';
        } else {
            out << "\tconst char* ";
            PutText(out, type.m_names[i]);
            out << " = \"";
            PutText(out, Literal(type.m_values.GetAt(i)));
            out << "\";\n";
        }
    }
    out << "};\n";
}

void CCppSkeleton::WriteHeaderTop(std::ostream& out, const CString& strFileTitle, const CString& strConstants) const {
    out << "// ";
    PutText(out, strFileTitle);
    out << ".h : behavior editor generated header file\n\n";
    // An empty path means there is no separate constants file to include. Otherwise only the
    // file's title is written, with no folder, so the compiler must find that file beside the
    // header or on its include path.
    if (!strConstants.IsEmpty()) {
        out << "#include \"";
        PutText(out, PathFileTitle(strConstants));
        out << ".h\"\n";
    }
    out << "#include <Interface\\AI_Interface.h>\n\n";
}

void CCppSkeleton::WriteClassDeclaration(std::ostream& out, const CFunctionList& actions,
                                         const CFunctionList& predicates) const {
    out << "\nclass ";
    PutText(out, m_strClass);
    out << " : public AI_Interface\n{\npublic:\n";
    // Declares the fixed interface methods in this order, with a blank line after the two name
    // lookups and another before the stubs.
    for (const ESkeletonMethod method : {ESkeletonMethod::moduleName, ESkeletonMethod::actionSpecs,
                                         ESkeletonMethod::predicateSpecs, ESkeletonMethod::actionName,
                                         ESkeletonMethod::predicateName, ESkeletonMethod::doAction,
                                         ESkeletonMethod::doPredicate}) {
        out << '\t' << Method(method).pszReturn << ' ' << Method(method).pszSignature << ";\n";
        if (method == ESkeletonMethod::predicateName || method == ESkeletonMethod::doPredicate)
            out << '\n';
    }
    out << "\t// actions\n";
    // Each stub declared here needs a definition with the same parameter list; both come from the
    // same function lists in WriteCppInterface.
    for (const CFunction* p : actions)
        WriteCppStubSignature(out, Project(), *p);
    out << "\n\t// predicates\n";
    for (const CFunction* p : predicates)
        WriteCppStubSignature(out, Project(), *p);
    out << "};\n";
}

}  // namespace

// The class name is left empty, as constants and ids use only the macro prefix made from
// strModule.
void WriteCppConstants(std::ostream& out, const CCodeProject& project, const CString& strModule,
                       const CFunctionList& actions, const CFunctionList& predicates, bool bWriteIds,
                       bool bUserConstants) {
    WriteConstantsBody(out, CCppSkeleton(project, CString(), strModule), actions, predicates, bWriteIds,
                       bUserConstants);
}

bool WriteCppConstantsFile(const CCodeProject& project, const CString& strPath, const CFunctionList* pActions,
                           const CFunctionList* pPredicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                           const CString& strModule, CString* pReason) {
    // Without a module name the file's own title makes the prefix: a file Guard.h gives macros
    // that start with GUARD_.
    const CCppSkeleton language(project, CString(), strModule.IsEmpty() ? PathFileTitle(strPath) : strModule);
    return WriteConstantsFileOf(language, strPath, GivenOrAllActions(project, pActions),
                                GivenOrAllPredicates(project, pPredicates), bWriteIds, bUserConstants, bOpenFiles,
                                pReason);
}

// Writes a header and an implementation file beside it. From Guard.h come the class name Guard and
// the file Guard.cpp in the same folder, which the generated include relies on. The macro prefix
// comes from the module name derived from the title, not from the title itself.
bool WriteCppInterface(const CCodeProject& project, const CString& strHeaderPath, const CFunctionList& actions,
                       const CFunctionList& predicates, bool bSeparateConstants, bool bUserConstants,
                       bool bOpenFiles, const CString& strConstantsPath, CString* pReason) {
    const CString strFileTitle = PathFileTitle(strHeaderPath);
    const CString strModule = GetModuleNameOfTitle(strFileTitle);
    const CString strImplPath = PathJoin(PathDirectory(strHeaderPath), strFileTitle + ".cpp");
    // Stays empty when the constants are not to be separate; WriteHeaderTop and WriteInterfaceHead
    // both go by that.
    const CString strConstants =
        bSeparateConstants ? GetConstantsPath(strConstantsPath, strHeaderPath, strModule, ".h") : CString();
    const CCppSkeleton language(project, CodeIdentifier(strFileTitle, ECodeLanguage::cpp), strModule);
    // The writer passed to WriteGeneratedFile returns nothing, so a failure of WriteInterfaceHead
    // is carried out of it here. It can be false although the header itself was written.
    bool bOk = true;

    const bool bHeader = WriteGeneratedFile(
        strHeaderPath,
        [&](std::ostream& out) {
            language.WriteHeaderTop(out, strFileTitle, strConstants);
            bOk = WriteInterfaceHead(out, language, actions, predicates, strConstants, bUserConstants, bOpenFiles,
                                     pReason);
            language.WriteClassDeclaration(out, actions, predicates);
        },
        pReason);

    // Attempted even when the header failed, so one call may leave only one of the two files
    // written; the result is then false.
    const bool bImpl = WriteGeneratedFile(
        strImplPath,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strFileTitle);
            out << ".cpp : behavior editor generated implementation file\n\n#include \"";
            PutText(out, strFileTitle);
            out << ".h\"\n\n";
            WriteInterfaceBody(out, language, strModule, actions, predicates);
        },
        pReason);

    // Files are shown only after both have been written, and each only if its own write succeeded.
    if (bHeader)
        ShowGeneratedFile(project, bOpenFiles, strHeaderPath);
    if (bImpl)
        ShowGeneratedFile(project, bOpenFiles, strImplPath);
    return bOk && bHeader && bImpl;
}

// WriteModuleInterfaces works out the header path and the function lists and calls back for each
// interface. The callback uses the flags and the constants path it is handed, not the outer ones,
// which may differ; only the project, bOpenFiles and pReason are taken from outside.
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
