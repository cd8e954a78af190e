/*
 * Gathers what a compile needs from the project bar into one CCompileProject and hands it to
 * Compile, whose result goes back unchanged. The module order comes from the catalog tree, the
 * paths and switches from the project settings, and an output override replaces only the copy held
 * for this run. The two query functions take the stored setting and the project path, and know
 * nothing of an override.
 */
#include "build_export/ProjectCompile.h"

#include "build_export/SimPaths.h"
#include "model/project/CatalogTree.h"
#include "model/project/ProjectBar.h"
#include "platform/TreeIterator.h"

CCompileResult CompileProject(CProjectBar& bar, COutputPage& page, const CString& strSimOverride,
                              CCompileProgress* pProgress) {
    CProjectSettings& settings = bar.GetSettings();
    CCompileProject project(bar.GetCatalog(), bar.GetTypeManager(), bar.GetDescriptors(), page);
    project.moduleOrder = GetModuleOrder(bar.GetCatalogTree());
    project.strSimSetting = strSimOverride.IsEmpty() ? settings.strSimPath : strSimOverride;
    project.strProjectPath = bar.GetProjectPath();
    project.nPackagingMode = settings.nPackagingMode;
    // A pointer into the live settings, not a copy: the package list must stay in place until
    // Compile returns.
    project.pPackageList = &settings.packages;
    project.options.bDisplayOnlyErrors = settings.bDisplayOnlyErrors != 0;
    project.options.bSuppressWarnings = settings.bSuppressWarnings != 0;
    project.options.bEnableModules = settings.bEnableModules != 0;
    project.options.bEnableClasses = settings.bEnableClasses != 0;
    project.pProgress = pProgress;
    settings.workingPackages.clear();   // a compile opens and ends a packaging edit
    return Compile(project);
}

std::vector<CString> GetModuleOrder(const CCatTreeCtrl& tree) {
    std::vector<CString> names;
    // Without an Actions item there is nothing to walk, and the order is empty.
    if (!tree.ItemExists(tree.m_hActions))
        return names;
    for (CTreeIterator it(tree, tree.m_hActions); !it.IsDone(); it.Next())
        if (tree.IsModule(it.GetItem()))
            names.push_back(tree.GetItemText(it.GetItem()));
    return names;
}

CString GetProjectSimPath(const CProjectBar& bar) {
    return MakeSimPaths(bar.GetSettings().strSimPath, bar.GetProjectPath()).strSimPath;
}

int GetProjectSimFileVersion(const CProjectBar& bar) {
    return GetSimFileVersion(bar.GetSettings().strSimPath, bar.GetProjectPath());
}
