#pragma once
// Bringing files into the catalog from outside: which behaviour files may be
// imported under their names, how an imported behaviour is to be saved, and
// what a failed module import leaves behind.
#include "model/project/CatalogRules.h"

class CBehavior;

class CCatalogImport : public CCatalogRules {
public:
    using CCatalogRules::CCatalogRules;

    // The text between the last separator (either kind) and the last dot.
    static CString FileTitleOf(const CString& strPath);
    // Empty when a behaviour file may be imported under its title, else the
    // text to show (MB_OK).
    CString CheckBehaviorFile(const CString& strPath) const;
    // A behaviour read from another folder is saved into the project's folder
    // at the next save; one from the project's folder is as it was read.
    static void SettleImportedBehavior(CBehavior& behavior, const CString& strPath, const CString& strProjectDir);
    // A module file that failed to load leaves its half-read module, which must
    // not be offered for saving.
    void DropHalfReadModule();
};
