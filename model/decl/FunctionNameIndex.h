#pragma once
// The declarations below a composite by name, found as its FindByName finds
// them (the first in the composite's order wins), for walks that look many
// names up: FindByName reads every declaration each time. Valid while the
// composite is not changed, but for what Insert adds.
#include "model/decl/Function.h"
#include "platform/String.h"

#include <unordered_map>

class CFunctionNameIndex {
public:
    explicit CFunctionNameIndex(const CFunctionComposite& root) { AddBelow(root); }

    CFunction* Find(const CString& strName) const {
        const auto it = m_byName.find(strName);
        return it == m_byName.end() ? nullptr : it->second;
    }
    // A declaration added to the composite after the index was made (as the
    // composite's last child).
    void Insert(CFunction& function) { m_byName.emplace(function.GetName(), &function); }

private:
    void AddBelow(const CFunctionComposite& composite) {
        for (const auto& pChild : composite.GetChildren()) {
            if (pChild->IsComposite())
                AddBelow(static_cast<const CFunctionComposite&>(*pChild));
            else
                Insert(*pChild);
        }
    }

    std::unordered_map<CString, CFunction*> m_byName;
};
