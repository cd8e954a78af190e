// The hierarchy and declaration sections of the compiled file.
#include "build_export/SimSections.h"

#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/project/StreamHelpers.h"
#include "platform/TreeIterator.h"

#include <algorithm>

namespace {

// The plain declarations below a composite, in its order (sorted first, so the
// compiled file is the same however the list was edited).
void CollectDeclarations(CFunctionComposite& composite, std::vector<CFunction*>& out) {
    // This reorders the composite itself, not a copy, so the catalog's own list stays sorted
    // afterwards. Nested composites are sorted as the recursion reaches them, and their
    // declarations land at the composite's place.
    composite.SortByName();
    for (const auto& child : composite.GetChildren()) {
        if (auto* pComposite = dynamic_cast<CFunctionComposite*>(child.get()))
            CollectDeclarations(*pComposite, out);
        else
            out.push_back(child.get());
    }
}

// Modules named in the order come first, the rest follow in catalog order, and "Core" is left out
// even when the order names it. With modules A, B, C and the order B, X, B the result is B, A, C:
// X matches nothing and the second B is already in.
std::vector<CModule*> ModulesInOrder(const CCatalog& catalog, const std::vector<CString>& order) {
    CModuleComposite& modules = catalog.GetModules();
    std::vector<CModule*> all;
    for (int i = 0; i < modules.GetModuleCount(); ++i)
        if (CModule* pModule = modules.GetModule(i); pModule && pModule->GetName() != "Core")
            all.push_back(pModule);
    std::vector<CModule*> result;
    for (const CString& name : order)
        for (CModule* pModule : all)
            if (pModule->GetName() == name && std::find(result.begin(), result.end(), pModule) == result.end())
                result.push_back(pModule);
    for (CModule* pModule : all)
        if (std::find(result.begin(), result.end(), pModule) == result.end())
            result.push_back(pModule);
    return result;
}

// Takes the item's own name and those of all its descendants; a name found at several depths is
// kept once.
void CollectNames(const CDescriptorItem& item, std::set<CString>& names) {
    names.insert(item.GetName());
    for (int i = 0; i < item.GetChildCount(); ++i)
        CollectNames(*item.GetChild(i), names);
}

}  // namespace

CHierarchyIndex::CHierarchyIndex(const CDescriptorHierarchies& hierarchies) {
    for (int i = 0; i < hierarchies.GetHierarchyCount(); ++i) {
        std::set<CString>& names = m_descriptors.emplace_back();
        // The hierarchy's own name is a value too: its default (a new project's
        // canvas has "Empty" in the hierarchy "Empty").
        CollectNames(*hierarchies.GetHierarchy(i), names);
    }
}

// Position matters: index i is looked up only in the names of hierarchy i, so a name known to
// another hierarchy does not count. An empty array matches only when there are no hierarchies.
bool CHierarchyIndex::Matches(const CStringArray& indices) const {
    if (indices.GetSize() != int(m_descriptors.size()))
        return false;
    for (int i = 0; i < indices.GetSize(); ++i)
        if (!m_descriptors[size_t(i)].count(indices[i]))
            return false;
    return true;
}

void WriteSimActionsPredicates(std::ostream& out, const CCompileContext& context,
                               const std::vector<CString>& moduleOrder, int& nErrors, int&) {
    // Both lists are gathered before anything is written, because each section starts with its
    // number of declarations.
    std::vector<CFunction*> actions;
    std::vector<CFunction*> predicates;
    for (CModule* pModule : ModulesInOrder(context.Catalog(), moduleOrder)) {
        CollectDeclarations(pModule->GetActions(), actions);
        CollectDeclarations(pModule->GetPredicates(), predicates);
    }
    const CCheckEnvironment env = context.Checks();
    // With modules enabled nothing goes to the stream, but the return types are still checked, so
    // their errors reach nErrors.
    if (context.Options().bEnableModules) {
        for (CFunction* p : actions)
            p->CheckSimReturnType(env, nErrors);
        for (CFunction* p : predicates)
            p->CheckSimReturnType(env, nErrors);
        return;
    }
    out << "Actions " << actions.size() << '\n';
    for (CFunction* p : actions) {
        // An error found here does not stop the loop; the declaration is still passed on for
        // writing.
        p->CheckSimReturnType(env, nErrors);
        p->WriteSimDeclaration(out, env, nErrors);
    }
    out << "Predicates " << predicates.size() << '\n';
    for (CFunction* p : predicates) {
        p->CheckSimReturnType(env, nErrors);
        p->WriteSimDeclaration(out, env, nErrors);
    }
}

