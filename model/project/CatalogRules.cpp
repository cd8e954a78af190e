/*
 * Resolves item descriptions to catalog objects and sets the modified flags of the files behind
 * them. The lookups go by the names in the description, so one made before a rename has to be
 * taken anew. The two marking methods differ in what picks the file: the item's place in the tree,
 * or the module that owns the function.
 */
#include "model/project/CatalogRules.h"

#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/TextHelpers.h"

CModule* CCatalogRules::ModuleOf(const CCatItemRef& item) const {
    return item.strModule.IsEmpty() ? nullptr : m_catalog.GetModules().FindModule(item.strModule);
}

CFunction* CCatalogRules::FunctionOf(const CCatItemRef& item) const {
    return m_catalog.FindByName(GetNameBeforeColon(item.strText));
}

CFunction* CCatalogRules::OwnerOf(const CCatItemRef& parameter) const {
    return m_catalog.FindByName(GetNameBeforeColon(parameter.strOwner));
}

bool CCatalogRules::MarkSectionModified(const CCatItemRef& item) const {
    switch (item.section) {
    case ECatSection::actions:
    case ECatSection::predicates:
        // An item of a user module takes the else branch too, so its section change marks the
        // project APD.
        if (item.bInCoreModule)
            m_catalog.SetBaseApdModified(true);
        else
            m_catalog.SetProjectApdModified(true);
        return false;
    case ECatSection::constants: m_catalog.SetProjectApdModified(true); return false;
    case ECatSection::types:
        if (item.bInCoreClasses)
            m_catalog.SetBaseTpdModified(true);
        else
            m_catalog.SetProjectTpdModified(true);
        return false;
    case ECatSection::behaviors:
    case ECatSection::globals: return true;
    case ECatSection::none: break;
    }
    return false;
}

void CCatalogRules::MarkFunctionModified(const CFunction& function) const {
    CModuleComposite& modules = m_catalog.GetModules();
    // Core is settled by the function's own flag; a function found in no module marks nothing.
    if (function.IsCore())
        m_catalog.SetBaseApdModified(true);
    else if (modules.GetProject().Contains(&function))
        m_catalog.SetProjectApdModified(true);
    else if (CModule* pModule = modules.FindModuleOf(&function))
        pModule->SetModified(true);
}
