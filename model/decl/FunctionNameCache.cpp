/*
 * Answers lookups by name from two hash maps and runs the catalog's own search only when a name is
 * first asked for. A miss is stored too, as a null pointer, so it is not searched again. FillAll
 * loads both maps in one walk and sets m_bFull, after which lookups read the maps without
 * inserting. The entries point into the catalog, which keeps ownership of what they name.
 */
#include "model/decl/FunctionNameCache.h"

#include "model/decl/Catalog.h"
#include "model/decl/Function.h"

const CFunctionNameCache::CEntry& CFunctionNameCache::Find(CCatalog& catalog, const std::string& name) {
    if (m_bFull) {
        // One shared empty entry answers a miss, because a full map must not grow.
        static const CEntry s_none;
        const auto it = m_entries.find(name);
        return it == m_entries.end() ? s_none : it->second;
    }
    const auto [it, bAdded] = m_entries.try_emplace(name);
    if (bAdded) {
        CEntry& entry = it->second;
        entry.pFunction = catalog.FindByName(CString(name));
        if (entry.pFunction)
            entry.params = MakeArgumentSpecs(*entry.pFunction);
    }
    // Later insertions may rehash the map but leave this reference valid; the clear in FillAll
    // ends it.
    return it->second;
}

CGlobal* CFunctionNameCache::FindGlobal(CCatalog& catalog, const std::string& name) {
    if (m_bFull) {
        const auto it = m_globals.find(name);
        return it == m_globals.end() ? nullptr : it->second;
    }
    const auto [it, bAdded] = m_globals.try_emplace(name, nullptr);
    if (bAdded) {
        const CString strName(name);
        it->second = catalog.GetPolymorphicGlobals().FindByName(strName);
        if (!it->second)
            it->second = catalog.GetGlobals().FindByName(strName);
    }
    return it->second;
}

// The catalog's search takes the first declaration of the name in the tree's
// pre-order, and a composite is never found itself: the first entry made for a
// name is the one kept.
void CFunctionNameCache::FillDeclarations(CFunction& function) {
    if (auto* pComposite = dynamic_cast<CFunctionComposite*>(&function)) {
        for (const auto& pChild : pComposite->GetChildren())
            FillDeclarations(*pChild);
        return;
    }
    const auto [it, bAdded] = m_entries.try_emplace(function.GetName().str());
    if (bAdded) {
        it->second.pFunction = &function;
        it->second.params = MakeArgumentSpecs(function);
    }
}

void CFunctionNameCache::FillAll(CCatalog& catalog) {
    m_entries.clear();
    m_globals.clear();
    FillDeclarations(catalog);
    // The polymorphic list goes first because try_emplace keeps the earlier entry, which gives
    // FindGlobal's precedence.
    for (auto* pList : {&catalog.GetPolymorphicGlobals(), &catalog.GetGlobals()})
        for (const auto& pGlobal : *pList)
            m_globals.try_emplace(pGlobal->GetName().str(), pGlobal.get());
    m_bFull = true;
}
