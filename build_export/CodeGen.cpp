/*
 * Turns an open project's declarations into what the C++ and Java skeleton generators share:
 * wrapped text, escaped literals, legal identifiers, output paths and ordered function lists.
 * MakeCodeProject takes what is needed from the project bar, and the export functions at the end
 * pass it to the language-specific writers. In a run over several modules, WriteModuleInterfaces
 * first works out the output paths, refuses shared or unwritable ones, and only then calls the
 * writer once per module found. The collected lists hold plain pointers into the catalog, so the
 * catalog's functions must stay alive and in place while a list is in use. Stored names and texts
 * pass through the escaping helpers on their way into code, because they may hold quotes, line
 * breaks or reserved words.
 */
#include "build_export/CodeGen.h"

#include "build_export/OutputFiles.h"
#include "build_export/ProjectCompile.h"
#include "build_export/TextOutput.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/FileNameText.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "platform/Utf8Text.h"

#include <filesystem>
#include <set>
#include <string>

int GetGeneratedSimVersion(const CCodeProject& project) {
    return project.nSimFileVersion == 0 ? 1 : project.nSimFileVersion;
}

// Needs both the caller's flag and a callback. MakeCodeProject leaves openFile empty, and calling
// an empty std::function would throw.
void ShowGeneratedFile(const CCodeProject& project, bool bOpenFiles, const CString& strPath) {
    if (bOpenFiles && project.openFile)
        project.openFile(strPath);
}

// The result refers to the bar's catalog and type manager, so it must not outlive them. Module
// order and file version are values taken at this moment, so later changes in the project do not
// reach them.
CCodeProject MakeCodeProject(CProjectBar& bar) {
    CCodeProject project(bar.GetCatalog(), bar.GetTypeManager());
    project.moduleOrder = GetModuleOrder(bar.GetCatalogTree());
    project.nSimFileVersion = GetProjectSimFileVersion(bar);
    return project;
}

namespace {

bool IsBlank(char c) { return c == ' '; }

// Cuts at the last blank among the first nWidth characters. With nWidth 8, "aaa bbb ccc" has that
// blank at index 7, giving "aaa bbb" and leaving "ccc", which is short enough to be the last line.
// Every pass removes at least one character, so the loop ends as long as nWidth is at least 1.
void AddWrapped(std::vector<CString>& lines, std::string rest, size_t nWidth) {
    while (rest.size() >= nWidth) {
        size_t nCut = rest.find_last_of(' ', nWidth - 1);
        std::string piece;
        // With no blank in reach the word is cut after nWidth characters. A blank at index 0
        // counts as none, since cutting there would only give an empty line.
        if (nCut == std::string::npos || nCut == 0) {
            piece = rest.substr(0, nWidth);
            nCut = nWidth;
        } else {
            piece = rest.substr(0, nCut);
            ++nCut;   // the blank goes
        }
        // In a run of blanks the cut falls on the last one, so the earlier ones are still at the
        // end of the piece.
        while (!piece.empty() && IsBlank(piece.back()))
            piece.pop_back();
        lines.emplace_back(piece);
        // Blanks after the cut are dropped too, so a continued line does not begin with them.
        size_t nNext = nCut;
        while (nNext < rest.size() && IsBlank(rest[nNext]))
            ++nNext;
        rest.erase(0, nNext);
        // Text that ends in blanks right after a cut leaves nothing here; without this return an
        // extra empty line would follow. A rest that is empty on entry skips the loop instead and
        // is added, which keeps blank lines of the source text.
        if (rest.empty())
            return;
    }
    lines.emplace_back(rest);
}

}  // namespace

std::vector<CString> WrapText(const CString& text, int nWidth) {
    std::vector<CString> lines;
    if (text.IsEmpty())
        return lines;
    // A width of 0 would cut nothing from a text without blanks and loop forever, and a negative
    // one would become a huge size_t and turn wrapping off.
    const size_t width = nWidth > 1 ? size_t(nWidth) : 1;
    const std::string s = text.str();
    size_t nStart = 0;
    while (true) {
        size_t nEnd = s.find_first_of("\r\n", nStart);
        AddWrapped(lines, s.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart), width);
        if (nEnd == std::string::npos)
            break;
        // CR LF is stepped over as one break. In "a\r\nb" the break is at index 1 and the next
        // line starts at 3; stepping by 1 would add an empty line between the two.
        nStart = nEnd + (s[nEnd] == '\r' && nEnd + 1 < s.size() && s[nEnd + 1] == '\n' ? 2 : 1);
        // A break at the very end opens no further line: "a\n" gives one line, while "a\n\nb"
        // gives three with an empty one in the middle.
        if (nStart >= s.size())
            break;
    }
    return lines;
}

CString GetParamDirName(int nDirection) {
    switch (nDirection) {
    case 0: return "kIn";
    case 1: return "kOut";
    case 2: return "kInOut";
    default: return "kNone";
    }
}

CString GetModuleNameOfTitle(const CString& strTitle) {
    std::string module = strTitle.str();
    const std::string suffix = "_Interface";
    // The suffix is 10 characters long, so the size test keeps the subtraction from going below
    // zero and leaves a title that is nothing but the suffix unchanged. "My-Mod_Interface" loses
    // its ending here and becomes "My_Mod" below.
    if (module.size() > 10 && module.compare(module.size() - suffix.size(), suffix.size(), suffix) == 0)
        module.erase(module.size() - suffix.size());
    for (char& c : module)
        if (c == '-' || c == ' ')
            c = '_';
    return CString(module);
}

namespace {

// Adds to the list without clearing it. The pointers do not own the functions; they are valid only
// while the composite keeps those children.
void AppendChildren(CFunctionList& list, const CFunctionComposite& functions) {
    for (const auto& pChild : functions.GetChildren())
        list.push_back(pChild.get());
}

// Names in the module order that the catalog does not know are skipped. Nothing is sorted here, so
// functions come in whatever order each module's list has at the time.
void CollectAll(const CCodeProject& project, CFunctionList& list, bool bActions) {
    for (const CString& strName : project.moduleOrder) {
        if (strName == "Core")
            continue;
        if (CModule* pModule = project.catalog.GetModules().FindModule(strName))
            AppendChildren(list, bActions ? pModule->GetActions() : pModule->GetPredicates());
    }
}

}  // namespace

void CollectAllActions(const CCodeProject& project, CFunctionList& list) { CollectAll(project, list, true); }
void CollectAllPredicates(const CCodeProject& project, CFunctionList& list) { CollectAll(project, list, false); }

// Null and empty differ: null asks for all actions, while a given empty list stays empty.
CFunctionList GivenOrAllActions(const CCodeProject& project, const CFunctionList* pActions) {
    CFunctionList list;
    if (pActions)
        list = *pActions;
    else
        CollectAllActions(project, list);
    return list;
}

CFunctionList GivenOrAllPredicates(const CCodeProject& project, const CFunctionList* pPredicates) {
    CFunctionList list;
    if (pPredicates)
        list = *pPredicates;
    else
        CollectAllPredicates(project, list);
    return list;
}

// The sort changes the module's own list, not a copy, so a later CollectAllActions on the same
// catalog sees the sorted order as well.
void CollectModuleActions(CFunctionList& list, CModule& module) {
    module.GetActions().SortByName();
    AppendChildren(list, module.GetActions());
}

void CollectModulePredicates(CFunctionList& list, CModule& module) {
    module.GetPredicates().SortByName();
    AppendChildren(list, module.GetPredicates());
}

CString GetConstantsPath(const CString& strGiven, const CString& strInterfacePath, const CString& strModule,
                         const char* pszExtension) {
    // A constants file with the interface's own path would overwrite it, so that case takes the
    // default name as an empty path does. For "out/Game.h" with module "Project" and ".h" this is
    // "out/Project_constants.h".
    if (!strGiven.IsEmpty() && strGiven.CompareNoCase(strInterfacePath) != 0)
        return strGiven;
    return PathJoin(PathDirectory(strInterfacePath), strModule + "_constants" + pszExtension);
}

bool WriteGeneratedFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason) {
    CString strWhy;
    const bool bOk = WriteUtf8TextFile(strPath, write, &strWhy);
    // Reasons are added on a line of their own, so a caller that passes the same string to several
    // writes gets all the failures. On success the string is left as it was.
    if (!bOk && pReason) {
        if (!pReason->IsEmpty())
            *pReason += "\n";
        *pReason += "Cannot write '" + FileNameText(strPath) + "': " + strWhy;
    }
    return bOk;
}

CString CommentSafe(const CString& text) {
    CString s = text;
    s.Replace("*/", "* /");
    return s;
}

namespace {

// Three digits are written even for small values, because an octal escape ends after three at
// most. Byte 7 followed by the character 1 becomes \0071 and still reads as two characters; a
// shorter \71 would read as one. Byte 0xE9 gives 3, 5 and 1, so \351.
void AppendOctal(std::string& out, unsigned char b) {
    out += '\\';
    out += char('0' + (b >> 6));
    out += char('0' + ((b >> 3) & 7));
    out += char('0' + (b & 7));
}

void AppendUnicodeEscape(std::string& out, char32_t u) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(u >> shift) & 0xF];
}

// Both sets are built once, on first use, and handed out by reference. They also hold words such
// as true, false and null, which are literals but cannot serve as names, and Java words such as
// record and var, which cannot name a class. Lookup is case-sensitive, as both languages are.
const std::set<std::string>& ReservedWords(ECodeLanguage language) {
    static const std::set<std::string> cpp = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
        "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default",
        "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false",
        "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "xor_eq"};
    static const std::set<std::string> java = {
        "abstract", "assert", "boolean", "break", "byte", "case", "catch", "char", "class", "const", "continue",
        "default", "do", "double", "else", "enum", "extends", "false", "final", "finally", "float", "for", "goto",
        "if", "implements", "import", "instanceof", "int", "interface", "long", "native", "new", "null",
        "package", "permits", "private", "protected", "public", "record", "return", "sealed", "short", "static",
        "strictfp", "super", "switch", "synchronized", "this", "throw", "throws", "transient", "true", "try",
        "var", "void", "volatile", "while", "yield", "_"};
    return language == ECodeLanguage::cpp ? cpp : java;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Each CR LF, CR or LF as one blank, as the compile writes expressions.
std::string LineBreaksAsBlanks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            out += text[i];
            continue;
        }
        // Skips the LF of a CR LF pair so that the pair gives one blank. Two separate breaks, as
        // in "a\n\nb", still give two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += ' ';
    }
    return out;
}

// The characters of a string constant as the expression language reads them:
// \" \\ \n \t are escapes, any other backslash stands for itself. False
// when the text is not one quoted string.
bool ReadStringConstant(const std::string& text, std::string& chars) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    chars.clear();
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return false;   // a second string or an operator after the first
        if (c == '\\' && i + 2 < text.size()) {
            const char next = text[i + 1];
            if (next == '"' || next == '\\' || next == 'n' || next == 't') {
                c = next == 'n' ? '\n' : next == 't' ? '\t' : next;
                ++i;
            }
        }
        chars += c;
    }
    return true;
}

}  // namespace

// Returns only the inside of the literal; the caller adds the surrounding quotes. Each continue in
// the switch moves on to the next character of the text, so only characters without a short escape
// reach the tests below.
CString QuoteLiteral(const CString& text, ECodeLanguage language) {
    std::string out;
    for (const char c : text.str()) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the range tests
        // below.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\r': out += "\\r"; continue;
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (b >= 0x20 && b < 0x7F)
            out += c;
        else if (b >= 0x80 && language == ECodeLanguage::java)
            AppendUnicodeEscape(out, Cp1252ToUnicode(b) != 0 ? Cp1252ToUnicode(b) : char32_t(b));
        else
            AppendOctal(out, b);
    }
    return CString(std::move(out));
}

CString CodeIdentifier(const CString& name, ECodeLanguage language) {
    std::string id = name.str();
    for (char& c : id) {
        const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!bLetter && !(c >= '0' && c <= '9'))
            c = '_';
    }
    // This must come before the reserved word test. An empty name becomes "_", which is itself
    // reserved in Java and so ends as "__", while C++ keeps "_". "3d-map" becomes "_3d_map", and
    // "class" becomes "class_".
    if (id.empty() || (id[0] >= '0' && id[0] <= '9'))
        id = '_' + id;
    if (ReservedWords(language).count(id))
        id += '_';
    return CString(std::move(id));
}

CString JavaFilePath(const CString& strPath) {
    return PathJoin(PathDirectory(strPath), CodeIdentifier(PathFileTitle(strPath), ECodeLanguage::java) + ".java");
}

// The given path is turned into its Java form first so that the comparison in GetConstantsPath
// sees both names in the same form: "My-Mod.java" then matches an interface file "My_Mod.java". An
// empty path is passed on as it is, because JavaFilePath would make a real name of it and the
// default would not be chosen. The outer call makes the default name a legal class name too.
CString GetJavaConstantsPath(const CString& strGiven, const CString& strInterfaceFile, const CString& strModule) {
    return JavaFilePath(GetConstantsPath(strGiven.IsEmpty() ? strGiven : JavaFilePath(strGiven), strInterfaceFile,
                                         strModule, ".java"));
}

// A string is decoded and then escaped again because the escape rules differ: "C:\dir" holds a
// plain backslash in the expression language and must become "C:\\dir" in the code. Line breaks
// are replaced first, so a real break inside a string becomes a blank, while a written \n stays a
// newline. An expression such as "a" + "b" is not one string and passes through as text.
CString CodeConstantValue(const CString& value, ECodeLanguage language) {
    const std::string text = LineBreaksAsBlanks(value.str());
    std::string chars;
    if (!ReadStringConstant(text, chars))
        return CString(text);
    return "\"" + QuoteLiteral(CString(std::move(chars)), language) + "\"";
}

int LeadingInteger(const CString& text) {
    int n = 0;
    return CEnumType::ParseInteger(text, n) ? n : 0;
}

// Writes by length, so a zero byte does not cut the text short and the stream's field width has no
// effect.
void PutText(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

void WriteStubComment(std::ostream& out, const CCodeProject& project, const CFunction& function,
                      const char* pszIndent) {
    out << pszIndent << "/**\n";
    // Making each line harmless after wrapping is enough. If a cut falls between "*" and "/", the
    // prefix of the next line ends in a blank, so the two cannot join and close the comment.
    for (const CString& line : WrapText(function.GetDescription(), 65)) {
        out << pszIndent << " * ";
        PutText(out, CommentSafe(line));
        out << '\n';
    }
    for (const auto& pParam : function.GetParams()) {
        out << pszIndent << " * @param ";
        PutText(out, CommentSafe(pParam->GetDisplayText()));
        if (!pParam->GetDescription().IsEmpty()) {
            out << " - ";
            PutText(out, CommentSafe(pParam->GetDescription()));
        }
        out << '\n';
    }
    if (!function.IsAction()) {
        out << pszIndent << " * @return ";
        PutText(out, project.types.GetTypeName(function.GetReturnType()));
        out << '\n';
    }
    out << pszIndent << " */\n";
}

void WriteLineComments(std::ostream& out, const char* pszIndent, const CString& text) {
    if (text.IsEmpty())
        return;
    for (const CString& line : SplitLines(text)) {
        out << pszIndent << "// ";
        PutText(out, line);
        out << '\n';
    }
}

namespace {

// The interface file of every module the batch writes: the given path for the
// Project module, <folder>/<module>_Interface<extension> for the others.
CString ModuleInterfacePath(const CString& strPath, const CString& strModule, const char* pszExtension) {
    return strModule == "Project" ? strPath
                                  : PathJoin(PathDirectory(strPath), strModule + "_Interface" + pszExtension);
}

// Every file the batch would write: per module but "Core" the files of its
// interface; the Project module may add its constants file.
std::vector<CString> GetModuleInterfaceFiles(const CCodeProject& project, const CString& strPath,
                                             const char* pszExtension, bool bSeparateConstants,
                                             const CString& strConstantsPath) {
    std::vector<CString> files;
    // Wrapping the extension in CString compares the characters; comparing two const char pointers
    // would compare addresses.
    const bool bCpp = CString(pszExtension) == ".h";
    for (const CString& strName : project.moduleOrder) {
        // Passes over the same modules as the writing loop in WriteModuleInterfaces. The two must
        // change together, or the checks made before writing would not cover the files written.
        if (strName == "Core" || !project.catalog.GetModules().FindModule(strName))
            continue;
        const bool bProject = strName == "Project";
        for (const CString& strFile : GetInterfaceFiles(ModuleInterfacePath(strPath, strName, pszExtension), bCpp,
                                                        bProject && bSeparateConstants,
                                                        bProject ? strConstantsPath : CString()))
            files.push_back(strFile);
    }
    return files;
}

// Empty when every file is a file of its own, else the first path named twice.
CString FindSharedOutputPath(const std::vector<CString>& files) {
    // Paths are compared in normalised form without touching the disk, so "out/./A.h" and
    // "out/A.h" count as one file. Letter case still makes a difference. The path returned is the
    // second one, spelled as the list has it.
    std::set<std::string> paths;
    for (const CString& strFile : files)
        if (!paths.insert(std::filesystem::path(strFile.str()).lexically_normal().string()).second)
            return strFile;
    return CString();
}

}  // namespace

bool WriteModuleInterfaces(const CCodeProject& project, const CString& strPath, const char* pszExtension,
                           bool bSeparateConstants, bool bUserConstants, const CString& strConstantsPath,
                           const CInterfaceWriter& writeInterface, CString* pReason) {
    // One module's output never overwrites another's, and a file that cannot be
    // written stops the run before any is: such a run writes nothing.
    const std::vector<CString> files =
        GetModuleInterfaceFiles(project, strPath, pszExtension, bSeparateConstants, strConstantsPath);
    // This happens when the given path is also another module's derived name: with
    // "out/AI_Interface.h" and a module "AI", the Project module and "AI" would both write that
    // file.
    if (const CString strShared = FindSharedOutputPath(files); !strShared.IsEmpty()) {
        if (pReason)
            *pReason = strShared + " would be written more than once; choose another file name.";
        return false;
    }
    if (const CString strRefusal = CheckOutputFiles(files); !strRefusal.IsEmpty()) {
        if (pReason)
            *pReason = strRefusal;
        return false;
    }
    bool bOk = true;
    for (const CString& strName : project.moduleOrder) {
        if (strName == "Core")
            continue;
        CModule* pModule = project.catalog.GetModules().FindModule(strName);
        if (!pModule)
            continue;
        // Fresh lists for each module, since the collectors only append and would otherwise carry
        // one module's functions into the next interface.
        CFunctionList actions;
        CFunctionList predicates;
        CollectModuleActions(actions, *pModule);
        CollectModulePredicates(predicates, *pModule);
        const bool bWritten =
            strName == "Project"
                ? writeInterface(strPath, actions, predicates, bSeparateConstants, bUserConstants, strConstantsPath)
                : writeInterface(ModuleInterfacePath(strPath, strName, pszExtension), actions, predicates, false,
                                 false, CString());
        // A failed module makes the result false but does not stop the loop, so the remaining
        // modules are still written.
        bOk = bWritten && bOk;
    }
    return bOk;
}

bool ExportSkeletonCodeForBatch(CProjectBar& bar, bool bCpp, const CString& strInterfaceFile, bool bConstants,
                                bool bUserConstants, const CString& strConstantsFile, CString* pReason) {
    const CCodeProject project = MakeCodeProject(bar);
    if (!strInterfaceFile.IsEmpty())
        return bCpp ? ExportCppInterfaces(project, strInterfaceFile, bConstants, bUserConstants, false,
                                          strConstantsFile, pReason)
                    : ExportJavaInterfaces(project, strInterfaceFile, bConstants, bUserConstants, false,
                                           strConstantsFile, pReason);
    // Being asked for nothing counts as success. A constants file given without the constants
    // option is ignored here.
    if (!bConstants || strConstantsFile.IsEmpty())
        return true;
    return bCpp ? WriteCppConstantsFile(project, strConstantsFile, nullptr, nullptr, true, bUserConstants, false,
                                        CString(), pReason)
                : WriteJavaConstantsFile(project, strConstantsFile, nullptr, nullptr, true, bUserConstants, false,
                                         pReason);
}

CString GetDefaultConstantsFileName(const CString& strProjectPath, bool bCpp) {
    const CString strTitle = PathFileTitle(strProjectPath);
    // Only the title of the project path is used, so "maps/Demo.dqx" proposes "Demo.h" or
    // "Demo.java" without a folder.
    return (strTitle.IsEmpty() ? CString("Untitled") : strTitle) + (bCpp ? ".h" : ".java");
}

bool ExportConstantsFile(CProjectBar& bar, const CString& strPath, bool bCpp, CString* pReason) {
    const CCodeProject project = MakeCodeProject(bar);
    // The three flags are, in order, the ids, the user-defined constants and showing the file
    // afterwards. The C++ writer also takes a module name, which is left empty because the file
    // covers the whole project.
    return bCpp ? WriteCppConstantsFile(project, strPath, nullptr, nullptr, true, true, false, CString(), pReason)
                : WriteJavaConstantsFile(project, strPath, nullptr, nullptr, true, true, false, pReason);
}
