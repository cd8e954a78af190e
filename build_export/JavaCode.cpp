// The Java skeleton: one class per module with the ids, the function specs,
// lookups, switches and stub methods; constants classes; and one class per
// user-defined class of the project.
#include "build_export/CodeGen.h"

#include "build_export/SkeletonLanguage.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

#include <charconv>
#include <set>
#include <string>

namespace {

// WriteJavaClasses names both the file and the class with this, and GetJavaFieldType uses it for
// references to the class, so all three spellings agree.
CString ClassName(const CString& name) { return CodeIdentifier(name, ECodeLanguage::java); }
// The Java type of an enumerated type's values, as its constants declare them.
const char* EnumValueType(const CEnumType& type) { return type.m_bInteger ? "int" : "String"; }

// What a generated method that returns a value returns until it is written.
const char* DefaultValue(const CString& strJavaType) {
    // The test is on the Java type text that GetJavaFieldType returns. A float needs its own
    // literal because Java does not narrow the double 0.0 to float by itself.
    if (strJavaType == "float")
        return "0.0f";
    if (strJavaType == "double")
        return "0.0";
    // The int literal 0 converts implicitly to each of these types in a return statement, so one
    // text serves them.
    if (strJavaType == "int" || strJavaType == "long" || strJavaType == "short" || strJavaType == "byte" ||
        strJavaType == "char")
        return "0";
    if (strJavaType == "boolean")
        return "false";
    // What remains is a reference type, such as String, OV_Vector, Vector, Object or a
    // user-defined class. "void" would land here too, so WriteClassMethods tests for it before
    // calling.
    return "null";
}

// Only the ASCII letters a to z change, whatever the locale: "health" gives "Health", while "_x"
// and an empty name come back as they were.
CString Capitalised(const CString& name) {
    std::string s = name.str();
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = char(s[0] - 'a' + 'A');
    return CString(s);
}

// Locale-free "%f".
std::string Fixed6(double value) {
    // The longest finite double has 309 digits before the point; with a sign, the point and six
    // decimals that makes 317 characters, so the conversion cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

}  // namespace

// Gives the type expression used in the function specs. A type that has an enum name becomes a
// member of OV_VarType; one without is written as its bare number.
CString GetJavaVarTypeExpr(int nType) {
    const CString strName = CTypeManager::GetTypeEnumName(nType);
    // GetTypeEnumName reports a missing name by this text, so the comparison must match it
    // exactly.
    if (strName == "kNoSuchName") {
        CString s;
        s.Format("%d", nType);
        return s;
    }
    return "OV_VarType." + strName;
}

// Maps a model type to the Java type of a declaration. Enumerated types and classes are looked up
// in the catalog first, and the built-in types follow in the switch. DefaultValue and
// WriteClassImports compare the returned texts literally, so a changed spelling here has to be
// changed there as well.
CString GetJavaFieldType(const CCodeProject& project, int nType) {
    // An enumerated type's values are the constants its interface holds; a
    // class's name is the identifier its own class file declares.
    if (const CEnumType* pEnum = project.catalog.GetEnumTypeById(nType))
        return EnumValueType(*pEnum);
    if (project.catalog.GetClassById(nType))
        return ClassName(project.types.GetTypeName(nType));
    switch (nType) {
    case kTypeVoid: return "void";
    case kTypeFloat: return "float";
    case kTypeString: return "String";
    // Entities are passed as long ids, the same type that doAction and doPredicate use for
    // entityId.
    case kTypeEntity: return "long";
    case kTypeVector: return "OV_Vector";
    case kTypeData:
    case kTypeAny: return "Object";
    case kTypeInteger: return "int";
    case kTypeBoolean: return "boolean";
    // This is java.util.Vector, for which WriteClassImports adds the import; the engine's vector
    // is OV_Vector.
    case kTypeArray:
    case kTypeTable: return "Vector";
    default: return project.types.GetTypeName(nType);
    }
}

// Writes the call to a stub from inside a switch case. For a predicate Near with two parameters
// the line is "return Near((OV_Param)params.get(0), (OV_Param)params.get(1));". The casts are
// needed because params is an ArrayList without an element type.
void WriteJavaStubCall(std::ostream& out, const CFunction& function) {
    out << "\t\t\t" << (function.IsAction() ? "" : "return ");
    PutText(out, function.GetName());
    out << '(';
    for (int i = 0; i < function.GetParams().GetSize(); ++i)
        out << (i > 0 ? ", " : "") << "(OV_Param)params.get(" << i << ')';
    out << ");\n";
    // Only an action needs the break. After a predicate's return it would be an unreachable
    // statement, which Java rejects.
    if (function.IsAction())
        out << "\t\t\tbreak;\n";
}

// Writes the method that WriteJavaStubCall calls, so name, parameter count and order must agree
// between the two. Each parameter is an OV_Param whatever its declared type, since that is what
// the call casts to.
void WriteJavaStub(std::ostream& out, const CCodeProject& project, const CFunction& function) {
    WriteStubComment(out, project, function, "\t");
    out << '\t' << (function.IsAction() ? "void " : "OV_Param ");
    PutText(out, function.GetName());
    out << '(';
    bool bFirst = true;
    for (const auto& pParam : function.GetParams()) {
        out << (bFirst ? "" : ", ") << "OV_Param ";
        PutText(out, pParam->GetName());
        bFirst = false;
    }
    out << ") throws OV_Exception\n\t{\n\t\t// your ";
    PutText(out, function.GetName());
    out << " implementation here\n";
    // Without a return statement a predicate's stub would not compile, so it hands back a fresh
    // OV_Param until the user fills in the body.
    if (!function.IsAction())
        out << "\t\treturn new OV_Param();\n";
    out << "\t}\n";
}

// Turns "[1, 2.5, -3]" into "new OV_Vector(1.000000f,2.500000f,-3.000000f)". It returns false when
// fewer than three numbers can be read, and strExpression is then left untouched. Text after the
// third number is ignored.
bool FormatJavaVector(const CString& strValue, CString& strExpression) {
    std::string text = strValue.str();
    // With brackets and commas blanked out, the loop below has only white space to skip between
    // numbers.
    for (char& c : text)
        if (c == '[' || c == ',' || c == ']')
            c = ' ';
    float values[3];
    const char* p = text.c_str();
    const char* pEnd = p + text.size();
    for (float& v : values) {
        // Unlike strtod, from_chars neither skips leading white space nor accepts a plus sign, so
        // both are stepped over by hand. In return it does not depend on the locale's decimal
        // point.
        while (p < pEnd && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
        if (p < pEnd && *p == '+')
            ++p;
        const auto result = std::from_chars(p, pEnd, v);
        // The error is set both when no number starts here and when the number does not fit a
        // float.
        if (result.ec != std::errc())
            return false;
        // The next number is searched for from where this one ended.
        p = result.ptr;
    }
    strExpression = CString("new OV_Vector(" + Fixed6(values[0]) + "f," + Fixed6(values[1]) + "f," +
                            Fixed6(values[2]) + "f)");
    return true;
}

namespace {

// The "None" entry assigns to fs and adds to actions, so it relies on the locals that
// WriteSpecListLocals declares and on a list of that name. doAction and doPredicate declare
// OV_Exception because the stubs, which throw it, are called with their params.
const CSkeletonTexts kJavaTexts = {
    "\t",
    "\t\t// None\n\t\tfs = new OV_FuncSpec(\"None\", -1, OV_VarType.kInvalid, null);\n\t\tactions.add(fs);\n\n",
    "return new OV_Param();",
    "};\n",
    {{"String", "getModuleName()"},
     {"ArrayList", "getModuleActions()"},
     {"ArrayList", "getModulePredicates()"},
     {"String", "getActionName(int actionId)"},
     {"String", "getPredicateName(int predId)"},
     {"void", "doAction(int actionId, long entityId, ArrayList params) throws OV_Exception"},
     {"OV_Param", "doPredicate(int predId, long entityId, ArrayList params) throws OV_Exception"}},
};

// Supplies the Java spelling of each piece of a skeleton. The shared writers, such as
// WriteInterfaceHead and WriteConstantsBody, receive it as the language and call back into it. It
// keeps no state of its own, so a temporary instance is enough for one export.
class CJavaSkeleton : public CSkeletonLanguage {
public:
    explicit CJavaSkeleton(const CCodeProject& project) : CSkeletonLanguage(project, ECodeLanguage::java, kJavaTexts) {}

    // The prefix keeps an action and a predicate of the same name apart: Patrol gives
    // ACTION_Patrol and PRED_Patrol, which can stand in one class.
    CString IdName(const CFunction& function, bool bAction) const override {
        return (bAction ? "ACTION_" : "PRED_") + function.GetName();
    }
    void WriteIntConstant(std::ostream& out, const CString& strName, int nValue) const override {
        out << "\tpublic static final int ";
        PutText(out, strName);
        out << " = " << nValue << ";\n";
    }
    void WriteConstant(std::ostream& out, const CConstant& constant) const override;
    void WriteEnumType(std::ostream& out, const CEnumType& type) const override;
    // The brace has no line break: the body's first line follows it.
    void WriteConstantsFileTop(std::ostream& out, const CString& strTitle) const override {
        // The title serves as the class name too, because Java wants a public class in a file of
        // the same name.
        out << "// ";
        PutText(out, strTitle);
        out << ".java : behavior editor generated constants\n"
               "package com. // your package here\n\n"
               "import com.kitewell.orvalent.api.OV_Vector;\n\n"
               "public class ";
        PutText(out, strTitle);
        out << "\n{";
    }
    void WriteMethodHead(std::ostream& out, ESkeletonMethod method) const override {
        // Ends after the signature's line break, without an opening brace.
        out << "\tpublic " << Method(method).pszReturn << ' ' << Method(method).pszSignature << '\n';
    }
    void WriteSpecListLocals(std::ostream& out, const char* pszList, size_t) const override {
        // The three locals are declared once per method, and the block of each function then
        // assigns them anew. The count argument is not needed, as an ArrayList grows by itself.
        out << "\t\tArrayList " << pszList
            << " = new ArrayList();\n\n\t\tOV_FuncSpec fs;\n\t\tOV_FuncParamSpec fps;\n\t\tArrayList params;\n\n";
    }
    void WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) const override;
    void WriteStubCall(std::ostream& out, const CFunction& function) const override {
        WriteJavaStubCall(out, function);
    }
    void WriteStub(std::ostream& out, const CFunction& function) const override {
        WriteJavaStub(out, Project(), function);
    }
};

// Picks the Java type and the value's spelling together, then writes a single declaration. The
// description goes out first as line comments, so it stands above the constant.
void CJavaSkeleton::WriteConstant(std::ostream& out, const CConstant& constant) const {
    WriteLineComments(out, "\t", constant.GetDescription());
    const int nType = constant.GetType();
    CString strValue = constant.GetInitialValue();
    CString strType;
    // Enumerated types are tried before the built-in ones, in the same order as in
    // GetJavaFieldType.
    if (const CEnumType* pEnum = Project().catalog.GetEnumTypeById(nType)) {
        strType = EnumValueType(*pEnum);
        // The enumerators live in the type's interface, not in the class.
        const int nIndex = FindEnumerator(*pEnum, strValue);
        // A known enumerator is qualified by its interface: value Red of type Colour becomes
        // "Colour.Red". A value that matches no enumerator is written as it stands.
        if (nIndex >= 0)
            strValue = Identifier(pEnum->GetName()) + "." + pEnum->m_names[nIndex];
    } else {
        switch (nType) {
        // Without the suffix Java reads 0.5 as a double and refuses to assign it to a float.
        case kTypeFloat: strType = "float"; strValue += "f"; break;
        case kTypeString:
            strType = "String";
            strValue = CodeConstantValue(strValue, ECodeLanguage::java);
            break;
        case kTypeInteger: strType = "int"; break;
        case kTypeBoolean: strType = "boolean"; break;
        case kTypeVector:
            strType = "OV_Vector";
            // On success strValue is replaced by the constructor expression. On failure only a
            // comment line is written and the declaration is left out, so the rest of the class
            // still compiles.
            if (!FormatJavaVector(constant.GetInitialValue(), strValue)) {
                out << "// parse error in vector constant\n";
                return;
            }
            break;
        default: break;
        }
    }
    out << "\tpublic static final ";
    PutText(out, strType);
    out << ' ';
    PutText(out, constant.GetName());
    out << " = ";
    PutText(out, strValue);
    out << ";\n";
}

// The constants sit in a nested interface so that they are reached as type name, dot, enumerator,
// which is how WriteConstant refers to them. Both take the type's name through Identifier and must
// go on doing so.
void CJavaSkeleton::WriteEnumType(std::ostream& out, const CEnumType& type) const {
    out << "\n\tinterface ";
    PutText(out, Identifier(type.GetName()));
    out << "\n\t{\n";
    // m_names and m_values run in parallel: entry i of one belongs to entry i of the other.
    for (int i = 0; i < type.m_names.GetSize(); ++i) {
        out << "\t\tpublic static final " << EnumValueType(type) << ' ';
        PutText(out, type.m_names[i]);
        out << " = ";
        if (type.m_bInteger) {
            // An integer type's value is written as a bare number, to match the int that
            // EnumValueType gives; otherwise it is a quoted String.
            out << LeadingInteger(type.m_values.GetAt(i));
        } else {
            out << '"';
            PutText(out, Literal(type.m_values.GetAt(i)));
            out << '"';
        }
        out << ";\n";
    }
    out << "\t}\n";
}

// Writes the statements that describe one function: its parameter specs are collected in params,
// then the function spec takes that list and is added to pszList. The order matters in the Java
// code, since params must exist before it is passed on.
void CJavaSkeleton::WriteSpecBlock(std::ostream& out, const CFunction& function, const char* pszList) const {
    out << "\t\t// ";
    PutText(out, function.GetDisplayName());
    // Each function gets a new list. Reusing one would leave earlier specs holding the parameters
    // of later functions.
    out << "\n\t\tparams = new ArrayList();\n";
    for (const auto& pParam : function.GetParams()) {
        out << "\t\tfps = new OV_FuncParamSpec(\"";
        PutText(out, Literal(pParam->GetName()));
        out << "\", OV_ParamDir.";
        PutText(out, GetParamDirName(pParam->GetDirection()));
        out << ", ";
        PutText(out, GetJavaVarTypeExpr(pParam->GetType()));
        out << ");\n\t\tparams.add(fps);\n";
    }
    out << "\t\tfs = new OV_FuncSpec(\"";
    PutText(out, Literal(function.GetName()));
    // The id goes in as a number, not as the ACTION_ or PRED_ constant.
    out << "\", " << function.GetId() << ", ";
    PutText(out, GetJavaVarTypeExpr(function.GetReturnType()));
    out << ", params);\n\t\t" << pszList << ".add(fs);\n\n";
}

}  // namespace

void WriteJavaConstants(std::ostream& out, const CCodeProject& project, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bWriteIds, bool bUserConstants) {
    WriteConstantsBody(out, CJavaSkeleton(project), actions, predicates, bWriteIds, bUserConstants);
}

// The path goes through JavaFilePath, as in WriteJavaInterface, so that the file is named after
// the class it holds.
bool WriteJavaConstantsFile(const CCodeProject& project, const CString& strPath, const CFunctionList* pActions,
                            const CFunctionList* pPredicates, bool bWriteIds, bool bUserConstants, bool bOpenFiles,
                            CString* pReason) {
    return WriteConstantsFileOf(CJavaSkeleton(project), JavaFilePath(strPath), GivenOrAllActions(project, pActions),
                                GivenOrAllPredicates(project, pPredicates), bWriteIds, bUserConstants, bOpenFiles,
                                pReason);
}

// Writes a module's class in a fixed order: head with constants, empty constructor, then the
// methods. The paths are derived just as GetInterfaceFiles derives them; a change to one needs the
// same change to the other, or the files checked would differ from the files written.
bool WriteJavaInterface(const CCodeProject& project, const CString& strPath, const CFunctionList& actions,
                        const CFunctionList& predicates, bool bSeparateConstants, bool bUserConstants,
                        bool bOpenFiles, const CString& strConstantsPath, CString* pReason) {
    const CString strFile = JavaFilePath(strPath);
    const CString strTitle = PathFileTitle(strFile);   // the class
    // The module name comes from the path as given, while the class name comes from the path after
    // JavaFilePath has adapted it.
    const CString strModule = GetModuleNameOfTitle(PathFileTitle(strPath));
    const CString strConstants =
        bSeparateConstants ? GetJavaConstantsPath(strConstantsPath, strFile, strModule) : CString();
    const CJavaSkeleton language(project);
    // The writer callback returns nothing, so the head's result is carried out through this
    // variable. The class is written to its end even when the head reports a failure.
    bool bOk = true;
    const bool bWritten = WriteGeneratedFile(
        strFile,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strTitle);
            out << ".java : behavior editor generated Java class\n"
                   "package com. // your package here\n\n"
                   "import com.kitewell.orvalent.api.*;\n"
                   "import java.util.ArrayList;\n\n"
                   "public class ";
            PutText(out, strTitle);
            out << " extends OV_Interface\n{\n";
            bOk = WriteInterfaceHead(out, language, actions, predicates, strConstants, bUserConstants, bOpenFiles,
                                     pReason);
            out << "\n\tpublic ";
            PutText(out, strTitle);
            out << "()\n\t{\n\t}\n\n";
            WriteInterfaceBody(out, language, strModule, actions, predicates);
            out << "};\n";
        },
        pReason);
    // The class file is shown once it is written, even if the head failed; the return value still
    // tells the caller about that failure.
    if (bWritten)
        ShowGeneratedFile(project, bOpenFiles, strFile);
    return bOk && bWritten;
}

bool ExportJavaInterfaces(const CCodeProject& project, const CString& strPath, bool bSeparateConstants,
                          bool bUserConstants, bool bOpenFiles, const CString& strConstantsPath, CString* pReason) {
    // WriteModuleInterfaces supplies the path and function lists of each interface, and the lambda
    // adds what it does not pass on: the project, bOpenFiles and pReason.
    return WriteModuleInterfaces(
        project, strPath, ".java", bSeparateConstants, bUserConstants, strConstantsPath,
        [&](const CString& strInterfacePath, const CFunctionList& actions, const CFunctionList& predicates,
            bool bSeparate, bool bUser, const CString& strConstants) {
            return WriteJavaInterface(project, strInterfacePath, actions, predicates, bSeparate, bUser, bOpenFiles,
                                      strConstants, pReason);
        },
        pReason);
}

namespace {

// The imports a user-defined class needs for the engine's vector and for arrays
// and tables, so that the class compiles as it is written.
void WriteClassImports(std::ostream& out, const CCodeProject& project, const CClass& userClass) {
    // Gathers the Java types of members, return values and parameters. The set is then asked for
    // the two names that need an import, so a class using neither gets no import lines.
    std::set<std::string> types;
    for (const auto& pMember : userClass.GetMembers())
        types.insert(GetJavaFieldType(project, pMember->GetType()).str());
    for (const auto& pChild : userClass.GetMethods().GetChildren()) {
        // The method tree can hold children that are not methods; the cast gives null for those
        // and they are passed over.
        const auto* pMethod = dynamic_cast<const CMethod*>(pChild.get());
        if (!pMethod)
            continue;
        types.insert(GetJavaFieldType(project, pMethod->GetReturnType()).str());
        for (const auto& pParam : pMethod->GetParams())
            types.insert(GetJavaFieldType(project, pParam->GetType()).str());
    }
    const bool bVector = types.count("OV_Vector") != 0;
    const bool bList = types.count("Vector") != 0;
    if (bVector)
        out << "import com.kitewell.orvalent.api.OV_Vector;\n";
    if (bList)
        out << "import java.util.Vector;\n";
    // The blank line belongs to the imports and is left out along with them.
    if (bVector || bList)
        out << '\n';
}

}  // namespace

namespace {

// Each member as a private field, "_" before its name.
void WriteClassFields(std::ostream& out, const CCodeProject& project, const CVariables<CMemberVariable>& members) {
    for (const auto& pMember : members) {
        out << '\t' << (pMember->IsStatic() ? "static " : "") << "private ";
        PutText(out, GetJavaFieldType(project, pMember->GetType()));
        out << " _";
        PutText(out, pMember->GetName());
        out << ";\n";
    }
    if (!members.IsEmpty())
        out << '\n';
}

// A get and a set method per member.
void WriteClassAccessors(std::ostream& out, const CCodeProject& project,
                         const CVariables<CMemberVariable>& members) {
    bool bFirst = true;
    for (const auto& pMember : members) {
        if (!bFirst)
            out << '\n';
        bFirst = false;
        // A static member gets static accessors, so that it can be used without an object, like
        // its field.
        const char* pszStatic = pMember->IsStatic() ? "static " : "";
        const CString strType = GetJavaFieldType(project, pMember->GetType());
        // A float member health gives "getHealth() { return _health; }" and "setHealth(float
        // health) { _health = health; }". The underscore keeps the field distinct from the
        // parameter, so the assignment needs no "this.".
        const CString strCap = Capitalised(pMember->GetName());
        out << '\t' << pszStatic << "public ";
        PutText(out, strType);
        out << " get";
        PutText(out, strCap);
        out << "() { return _";
        PutText(out, pMember->GetName());
        out << "; }\n\t" << pszStatic << "public void set";
        PutText(out, strCap);
        out << '(';
        PutText(out, strType);
        out << ' ';
        PutText(out, pMember->GetName());
        out << ") { _";
        PutText(out, pMember->GetName());
        out << " = ";
        PutText(out, pMember->GetName());
        out << "; }\n";
    }
    if (!members.IsEmpty())
        out << '\n';
}

// An empty body per method, returning its type's default.
void WriteClassMethods(std::ostream& out, const CCodeProject& project, const CClass& userClass) {
    // Blank lines go between methods only. A flag is used instead of an index because children
    // that are not methods are skipped.
    bool bFirst = true;
    for (const auto& pChild : userClass.GetMethods().GetChildren()) {
        const auto* pMethod = dynamic_cast<const CMethod*>(pChild.get());
        if (!pMethod)
            continue;
        if (!bFirst)
            out << '\n';
        bFirst = false;
        out << '\t' << (pMethod->IsStatic() ? "static " : "") << "public ";
        const CString strReturnType = GetJavaFieldType(project, pMethod->GetReturnType());
        PutText(out, strReturnType);
        out << ' ';
        PutText(out, pMethod->GetName());
        out << '(';
        bool bFirstParam = true;
        for (const auto& pParam : pMethod->GetParams()) {
            out << (bFirstParam ? "" : ", ");
            bFirstParam = false;
            PutText(out, GetJavaFieldType(project, pParam->GetType()));
            out << ' ';
            PutText(out, pParam->GetName());
        }
        out << ")\n\t{\n\t\t// your ";
        PutText(out, pMethod->GetName());
        out << " implementation here\n";
        // A void method must not return a value; for other types Java demands a return before the
        // class compiles.
        if (strReturnType != "void")
            out << "\t\treturn " << DefaultValue(strReturnType) << ";\n";
        out << "\t}\n";
    }
}

}  // namespace

// Writes one class to a file of its own in strDirectory: imports, fields, accessors, then method
// bodies. The file is shown only after it was written, and a failure is returned to the caller.
bool WriteJavaClasses(const CCodeProject& project, const CString& strDirectory, const CClass& userClass,
                      bool bOpenFiles, CString* pReason) {
    const CString strName = ClassName(userClass.GetName());
    const CString strPath = PathJoin(strDirectory, strName + ".java");
    const bool bOk = WriteGeneratedFile(
        strPath,
        [&](std::ostream& out) {
            out << "// ";
            PutText(out, strName);
            out << ".java : behavior editor generated Java user-defined class\n"
                   "package com. // your package here\n\n";
            // Java accepts imports only between the package line and the class, so this call has
            // to stay here.
            WriteClassImports(out, project, userClass);
            out << "public class ";
            PutText(out, strName);
            out << "\n{\n";
            WriteClassFields(out, project, userClass.GetMembers());
            WriteClassAccessors(out, project, userClass.GetMembers());
            WriteClassMethods(out, project, userClass);
            out << "}\n";
        },
        pReason);
    if (bOk)
        ShowGeneratedFile(project, bOpenFiles, strPath);
    return bOk;
}
