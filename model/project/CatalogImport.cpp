/*
 * Judges a behaviour file by its title before it is read, sets the behaviour's save state after it
 * is read, and clears up after a failed module load.
 */
#include "model/project/CatalogImport.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/TextHelpers.h"

#include <filesystem>
#include <system_error>

CString CCatalogImport::FileTitleOf(const CString& strPath) {
    std::string path = strPath.GetString();
    const size_t nSlash = path.find_last_of("/\\");
    if (nSlash != std::string::npos)
        path.erase(0, nSlash + 1);
    const size_t nDot = path.find_last_of('.');
    // The folder part is already gone, so its dots do not count. "a.b.btn" gives "a.b", while
    // ".btn" stays whole because its only dot is at position 0.
    if (nDot != std::string::npos && nDot > 0)
        path.erase(nDot);
    return CString(path.c_str());
}

CString CCatalogImport::CheckBehaviorFile(const CString& strPath) const {
    const CString strName = FileTitleOf(strPath);
    if (!IsValidIdentifier(strName, false))
        return "'" + strName + "' is an invalid name.     ";
    if (GetBehaviorComposite(m_catalog).FindBehavior(strName))
        return "Behavior '" + strName + "' already exists.     ";
    // The catalog's lookups take a function, so a bare one carries the name to them.
    CFunction probe;
    probe.SetName(strName);
    if (m_catalog.IsActionDefined(probe))
        return "The name '" + strName + "' is already in use by an action.     ";
    if (m_catalog.IsPredicateDefined(probe))
        return "The name '" + strName + "' is already in use by a predicate.     ";
    return CString();
}

void CCatalogImport::SettleImportedBehavior(CBehavior& behavior, const CString& strPath,
                                            const CString& strProjectDir) {
    // Compared as files, not as strings: links and "." parts name one folder.
    std::error_code error;
    const std::filesystem::path fileDir = std::filesystem::path(strPath.GetString()).parent_path();
    const std::filesystem::path projectDir(strProjectDir.GetString());
    // An empty project folder, or a comparison that fails, counts as a different folder, so the
    // behaviour is marked for saving. The error_code overload reports failure without throwing.
    const bool bSameDir = !projectDir.empty() && std::filesystem::equivalent(fileDir, projectDir, error) && !error;
    if (!bSameDir) {
        behavior.SetFileTime(0);
        behavior.SetReadOnly(false);
        behavior.SetModified(true);
    } else {
        behavior.SetModified(false);
    }
}

void CCatalogImport::DropHalfReadModule() {
    CModuleComposite& modules = m_catalog.GetModules();
    // The half-read module is looked up under this name; if there is none, nothing happens.
    if (CModule* pHalf = modules.FindModule("*NEW*"))
        modules.RemoveModule(pHalf);
}
