#pragma once
// What the catalog operations share: the catalog, the type registry, the files'
// read-only flags, and the lookups from an item description to its objects.
#include "model/project/CatItemRef.h"

class CCatalog;
class CFunction;
class CModule;
class CReadOnlyFlagsSource;
class CTypeManager;

class CCatalogRules {
public:
    CCatalogRules(CCatalog& catalog, CTypeManager& types, const CReadOnlyFlagsSource& flags)
        : m_catalog(catalog), m_types(types), m_flags(flags) {}

    // The catalog module of the module item at or above the item; null for none.
    CModule* ModuleOf(const CCatItemRef& item) const;
    // The function an action, predicate or behaviour item names (its text up to
    // the " : " of a predicate).
    CFunction* FunctionOf(const CCatItemRef& item) const;
    // A parameter's owning function.
    CFunction* OwnerOf(const CCatItemRef& parameter) const;
    // The file that stores the item's section changes (folders, moves).
    // True when that is the project file, whose flag the project bar keeps.
    bool MarkSectionModified(const CCatItemRef& item) const;
    // The file that stores a function changes: base.dat for a core function,
    // the project APD for the Project module's, else the module's own file.
    void MarkFunctionModified(const CFunction& function) const;

protected:
    CCatalog& m_catalog;
    CTypeManager& m_types;
    const CReadOnlyFlagsSource& m_flags;
};
