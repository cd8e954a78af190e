#include "build_export/ProjectCompile.h"

#include "model/ProjectBar.h"

namespace {

// Module items under the catalog's Actions item, in the order the tree shows them.
std::vector<CString> ModuleOrder(const CCatTreeCtrl& tree) {
    std::vector<CString> names;
    for (HTREEITEM h = tree.GetChildItem(tree.m_hActions); h; h = tree.GetNextSiblingItem(h)) {
        if (tree.IsModule(h))
            names.push_back(tree.GetItemText(h));
    }
    return names;
}

}  // namespace

CCompileResult CompileProject(CProjectBar& bar, const CString& strSimOverride) {
    CProjectSettings& settings = bar.GetSettings();
    CCompileProject project(bar.GetCatalog(), bar.GetTypeManager(), bar.GetDescriptorTree());
    project.moduleOrder = ModuleOrder(bar.GetCatalogTree());
    project.strSimSetting = strSimOverride.IsEmpty() ? settings.strSimPath : strSimOverride;
    project.strProjectPath = bar.GetProjectPath();
    project.nPackagingMode = settings.nPackagingMode;
    project.pPackageList = &settings.packages;
    project.options.bDisplayOnlyErrors = settings.bDisplayOnlyErrors != 0;
    project.options.bSuppressWarnings = settings.bSuppressWarnings != 0;
    project.options.bEnableModules = settings.bEnableModules != 0;
    project.options.bEnableClasses = settings.bEnableClasses != 0;
    return Compile(project);
}
