#include "build_export/CodeGen.h"

#include "build_export/ProjectCompile.h"
#include "build_export/TextOutput.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

#include <filesystem>
#include <set>
#include <string>

int GetGeneratedSimVersion(const CCodeProject& project) {
    return project.nSimFileVersion == 0 ? 1 : project.nSimFileVersion;
}

void ShowGeneratedFile(const CCodeProject& project, bool bOpenFiles, const CString& strPath) {
    if (bOpenFiles && project.openFile)
        project.openFile(strPath);
}

CCodeProject MakeCodeProject(CProjectBar& bar) {
    CCodeProject project(bar.GetCatalog(), bar.GetTypeManager());
    project.moduleOrder = GetModuleOrder(bar.GetCatalogTree());
    project.nSimFileVersion = GetProjectSimFileVersion(bar);
    return project;
}

namespace {

bool IsBlank(char c) { return c == ' '; }

void AddWrapped(std::vector<CString>& lines, std::string rest, size_t nWidth) {
    while (rest.size() >= nWidth) {
        size_t nCut = rest.find_last_of(' ', nWidth - 1);
        std::string piece;
        if (nCut == std::string::npos || nCut == 0) {
            piece = rest.substr(0, nWidth);
            nCut = nWidth;
        } else {
            piece = rest.substr(0, nCut);
            ++nCut;   // the blank goes
        }
        while (!piece.empty() && IsBlank(piece.back()))
            piece.pop_back();
        lines.emplace_back(piece);
        size_t nNext = nCut;
        while (nNext < rest.size() && IsBlank(rest[nNext]))
            ++nNext;
        rest.erase(0, nNext);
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
    const size_t width = nWidth > 1 ? size_t(nWidth) : 1;
    const std::string s = text.str();
    size_t nStart = 0;
    while (true) {
        size_t nEnd = s.find_first_of("\r\n", nStart);
        AddWrapped(lines, s.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart), width);
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + (s[nEnd] == '\r' && nEnd + 1 < s.size() && s[nEnd + 1] == '\n' ? 2 : 1);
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
    if (module.size() > 10 && module.compare(module.size() - suffix.size(), suffix.size(), suffix) == 0)
        module.erase(module.size() - suffix.size());
    for (char& c : module)
        if (c == '-' || c == ' ')
            c = '_';
    return CString(module);
}

namespace {

void AppendChildren(CFunctionList& list, const CFunctionComposite& functions) {
    for (const auto& pChild : functions.GetChildren())
        list.push_back(pChild.get());
}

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
    if (!strGiven.IsEmpty() && strGiven.CompareNoCase(strInterfacePath) != 0)
        return strGiven;
    return PathJoin(PathDirectory(strInterfacePath), strModule + "_constants" + pszExtension);
}

bool WriteGeneratedFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason) {
    CString strWhy;
    const bool bOk = WriteCrLfTextFile(strPath, write, &strWhy);
    if (!bOk && pReason) {
        if (!pReason->IsEmpty())
            *pReason += "\n";
        *pReason += "Cannot write '" + strPath + "': " + strWhy;
    }
    return bOk;
}

CString CommentSafe(const CString& text) {
    CString s = text;
    s.Replace("*/", "* /");
    return s;
}

CString QuoteLiteral(const CString& text) {
    CString s = text;
    s.Replace("\\", "\\\\");
    s.Replace("\"", "\\\"");
    return s;
}

int LeadingInteger(const CString& text) {
    int n = 0;
    return CEnumType::ParseInteger(text, n) ? n : 0;
}

void PutText(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

void WriteStubComment(std::ostream& out, const CCodeProject& project, const CFunction& function,
                      const char* pszIndent) {
    out << pszIndent << "/**\n";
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

// Empty when every file the batch would write is a file of its own, else the
// first path named twice. A C++ interface is a header and the implementation
// beside it; the Project module may add its constants file.
CString FindSharedOutputPath(const CCodeProject& project, const CString& strPath, const char* pszExtension,
                             bool bSeparateConstants, const CString& strConstantsPath) {
    std::set<std::string> paths;
    CString strShared;
    auto add = [&](const CString& strFile) {
        const std::string key = std::filesystem::path(strFile.str()).lexically_normal().string();
        if (!paths.insert(key).second && strShared.IsEmpty())
            strShared = strFile;
    };
    const bool bCpp = CString(pszExtension) == ".h";
    for (const CString& strName : project.moduleOrder) {
        if (strName == "Core" || !project.catalog.GetModules().FindModule(strName))
            continue;
        const CString strFile = ModuleInterfacePath(strPath, strName, pszExtension);
        add(strFile);
        if (bCpp)
            add(PathJoin(PathDirectory(strFile), PathFileTitle(strFile) + ".cpp"));
        if (strName == "Project" && bSeparateConstants)
            add(GetConstantsPath(strConstantsPath, strFile, GetModuleNameOfTitle(PathFileTitle(strFile)),
                                 pszExtension));
    }
    return strShared;
}

}  // namespace

bool WriteModuleInterfaces(const CCodeProject& project, const CString& strPath, const char* pszExtension,
                           bool bSeparateConstants, bool bUserConstants, const CString& strConstantsPath,
                           const CInterfaceWriter& writeInterface, CString* pReason) {
    // One module's output never overwrites another's: such a run writes nothing.
    if (const CString strShared =
            FindSharedOutputPath(project, strPath, pszExtension, bSeparateConstants, strConstantsPath);
        !strShared.IsEmpty()) {
        if (pReason)
            *pReason = strShared + " would be written more than once; choose another file name.";
        return false;
    }
    bool bOk = true;
    for (const CString& strName : project.moduleOrder) {
        if (strName == "Core")
            continue;
        CModule* pModule = project.catalog.GetModules().FindModule(strName);
        if (!pModule)
            continue;
        CFunctionList actions;
        CFunctionList predicates;
        CollectModuleActions(actions, *pModule);
        CollectModulePredicates(predicates, *pModule);
        const bool bWritten =
            strName == "Project"
                ? writeInterface(strPath, actions, predicates, bSeparateConstants, bUserConstants, strConstantsPath)
                : writeInterface(ModuleInterfacePath(strPath, strName, pszExtension), actions, predicates, false,
                                 false, CString());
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
    if (!bConstants || strConstantsFile.IsEmpty())
        return true;
    return bCpp ? WriteCppConstantsFile(project, strConstantsFile, nullptr, nullptr, true, bUserConstants, false,
                                        CString(), pReason)
                : WriteJavaConstantsFile(project, strConstantsFile, nullptr, nullptr, true, bUserConstants, false,
                                         pReason);
}

CString GetDefaultConstantsFileName(const CString& strProjectPath, bool bCpp) {
    const CString strTitle = PathFileTitle(strProjectPath);
    return (strTitle.IsEmpty() ? CString("Untitled") : strTitle) + (bCpp ? ".h" : ".java");
}

bool ExportConstantsFile(CProjectBar& bar, const CString& strPath, bool bCpp, CString* pReason) {
    const CCodeProject project = MakeCodeProject(bar);
    return bCpp ? WriteCppConstantsFile(project, strPath, nullptr, nullptr, true, true, false, CString(), pReason)
                : WriteJavaConstantsFile(project, strPath, nullptr, nullptr, true, true, false, pReason);
}
