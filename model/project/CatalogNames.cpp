/*
 * Guards the creation and renaming of folders and modules in two stages: first whether the file
 * behind the item may be written, then whether the new name is acceptable. The section and place
 * of an item determine its file. Permission checks return a CCatChange, name checks a text that is
 * empty when the name will do. RenameModule applies the name without testing it, so both stages
 * must come before it.
 */
#include "model/project/CatalogNames.h"

#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/TextHelpers.h"
#include "platform/BETreeCtrl.h"

#include <algorithm>

namespace {

bool InDeclarationFile(const CCatItemRef& item) {
    return item.section == ECatSection::actions || item.section == ECatSection::predicates ||
           item.section == ECatSection::constants;
}

bool InProjectFile(const CCatItemRef& item) {
    return item.section == ECatSection::behaviors || item.section == ECatSection::globals;
}

}  // namespace

// Three outcomes are possible: a refusal, bNothingToDo where no folder can be put, and an empty
// result when the folder may be created.
CCatChange CCatalogNames::CheckNewFolder(const CCatItemRef& parent) const {
    CCatChange nothing;
    nothing.bNothingToDo = true;
    if (InProjectFile(parent)) {
        if (m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot insert new folder.   ");
    } else if (InDeclarationFile(parent)) {
        // The branch is needed although it does nothing: it keeps a core parent away from the
        // project and module tests below.
        if (parent.bInCoreModule) {
            // core layout: base.dat is written only where the program may write
        } else if (parent.bInProjectModule || parent.section == ECatSection::constants) {
            if (m_flags.IsProjectApdReadOnly())
                return CCatChange::Refusal("Project APD file is read-only.  Cannot insert new folder.   ");
        } else if (const CModule* pModule = ModuleOf(parent)) {
            if (pModule->IsReadOnly())
                return CCatChange::Refusal("Module '" + pModule->GetName() +
                                           "' is read-only.  Cannot insert new folder.   ");
        } else {
            // An action or predicate parent outside every module has no file to hold the folder.
            return nothing;
        }
    } else if (parent.section == ECatSection::types) {
        if (!parent.bInCoreClasses && m_flags.IsProjectTpdReadOnly())
            return CCatChange::Refusal("TPD file is read-only.  Cannot insert new folder.   ");
        if (parent.bInCoreClasses && m_flags.IsBaseTpdReadOnly())
            return CCatChange::Refusal("Base.tpd is read-only.  Cannot insert new folder.   ");
    } else {
        return nothing;
    }
    return CCatChange();
}

CCatChange CCatalogNames::CheckRenameFolder(const CCatItemRef& folder) const {
    if (InDeclarationFile(folder)) {
        const CModule* pModule = ModuleOf(folder);
        if (pModule && pModule->IsReadOnly())
            return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot rename folder.   ");
        // A folder without a module, such as one among the constants, is taken to lie in the
        // project APD file.
        if (!pModule && m_flags.IsProjectApdReadOnly())
            return CCatChange::Refusal("Project APD file is read-only.  Cannot rename folder.   ");
    } else if (InProjectFile(folder)) {
        if (m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot rename folder.   ");
    } else if (folder.section == ECatSection::types && m_flags.IsProjectTpdReadOnly()) {
        return CCatChange::Refusal("TPD file is read-only.  Cannot rename folder.   ");
    }
    return CCatChange();
}

CCatChange CCatalogNames::CheckRenameModule(const CCatItemRef& module) const {
    const CModule* pModule = m_catalog.GetModules().FindModule(module.strText);
    // A module that is no longer in the catalog makes the rename a silent no-op instead of a
    // refusal.
    if (!pModule) {
        CCatChange nothing;
        nothing.bNothingToDo = true;
        return nothing;
    }
    if (pModule->IsReadOnly())
        return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot rename module.   ");
    return CCatChange();
}

CString CCatalogNames::CheckFolderName(const CString& strName, const std::vector<CString>& siblingFolders) {
    // Duplicates are looked for first, so an empty name gets its own message only if no sibling is
    // unnamed. When a folder is renamed, its present name counts as taken if the caller leaves it
    // in the list.
    if (std::find(siblingFolders.begin(), siblingFolders.end(), strName) != siblingFolders.end())
        return "Folder name already exists.     ";
    if (strName.IsEmpty())
        return "Please specify a folder name.     ";
    return CString();
}

CString CCatalogNames::CheckModuleName(const CString& strName) const {
    // The form is tested before the catalog is searched, so a malformed name is reported as
    // invalid, never as a duplicate.
    if (!IsValidIdentifier(strName, false))
        return "'" + strName + "' is an invalid module name.     ";
    if (m_catalog.GetModules().FindModule(strName))
        return "Module name already exists.     ";
    return CString();
}

CCatChange CCatalogNames::RenameModule(CModule& module, const CString& strName) {
    module.SetName(strName);
    // Two things need saving: the module, marked here, and the project, which the caller marks
    // from the returned flag.
    module.SetModified(true);
    CCatChange change;
    change.bProjectModified = true;
    return change;
}
