#pragma once
// New folders and renaming in the catalog tree: which file's write protection
// refuses, and which names a folder or module may take.
#include "model/project/CatalogRules.h"

#include <vector>

class CCatalogNames : public CCatalogRules {
public:
    using CCatalogRules::CCatalogRules;

    // A new folder below parent (a section item, module or folder). Nothing to
    // do where folders cannot stand (the Actions and Predicates items hold
    // modules only).
    CCatChange CheckNewFolder(const CCatItemRef& parent) const;
    CCatChange CheckRenameFolder(const CCatItemRef& folder) const;
    CCatChange CheckRenameModule(const CCatItemRef& module) const;

    // Empty when a folder may take the name, else the text to show (MB_ICONERROR).
    // siblingFolders: the names of the folders beside it, its own included, so
    // an unchanged name is refused as taken.
    static CString CheckFolderName(const CString& strName, const std::vector<CString>& siblingFolders);
    // Empty when a module may take the name, else the text to show (MB_ICONERROR).
    CString CheckModuleName(const CString& strName) const;
    // The module takes the name; its items are retexted by the caller.
    CCatChange RenameModule(CModule& module, const CString& strName);
};
