#pragma once
// The declarations a run has already looked up by name, with their argument
// lists. One run (a compile's behaviours) resolves the same few action and
// predicate names many thousand times; the catalog's own search walks every
// module each time. The owner keeps the cache only while the catalog's tree
// neither changes nor is reordered, so a hit is what the search would return.
#include "model/decl/ExprLookup.h"

#include <string>
#include <unordered_map>
#include <vector>

class CCatalog;
class CFunction;

class CFunctionNameCache {
public:
    struct CEntry {
        CFunction* pFunction = nullptr;   // null: no declaration of that name
        std::vector<ArgumentSpec> params;
    };

    // What the catalog's search finds for the name, searched once.
    const CEntry& Find(CCatalog& catalog, const std::string& name);

private:
    std::unordered_map<std::string, CEntry> m_entries;
};
