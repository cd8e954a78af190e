#include "model/decl/FunctionNameCache.h"

#include "model/decl/Catalog.h"
#include "model/decl/Function.h"

const CFunctionNameCache::CEntry& CFunctionNameCache::Find(CCatalog& catalog, const std::string& name) {
    const auto [it, bAdded] = m_entries.try_emplace(name);
    if (bAdded) {
        CEntry& entry = it->second;
        entry.pFunction = catalog.FindByName(CString(name));
        if (entry.pFunction)
            entry.params = MakeArgumentSpecs(*entry.pFunction);
    }
    return it->second;
}

CGlobal* CFunctionNameCache::FindGlobal(CCatalog& catalog, const std::string& name) {
    const auto [it, bAdded] = m_globals.try_emplace(name, nullptr);
    if (bAdded) {
        const CString strName(name);
        it->second = catalog.GetPolymorphicGlobals().FindByName(strName);
        if (!it->second)
            it->second = catalog.GetGlobals().FindByName(strName);
    }
    return it->second;
}
