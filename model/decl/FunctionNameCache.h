#pragma once
// The declarations a run has already looked up by name, with their argument
// lists, and the globals. One run (a compile's behaviours) resolves the same few
// action, predicate and global names many thousand times; the catalog's own
// searches walk every module or every global each time. The owner keeps the
// cache only while the catalog's tree neither changes nor is reordered, so a hit
// is what the search would return.
//
// A cache fills itself name by name as they are asked for, or all at once
// (FillAll); a full cache no longer changes, so threads may look names up in it
// side by side.
#include "model/decl/ExprLookup.h"

#include <string>
#include <unordered_map>
#include <vector>

class CCatalog;
class CFunction;
class CGlobal;

class CFunctionNameCache {
public:
    struct CEntry {
        CFunction* pFunction = nullptr;   // null: no declaration of that name
        std::vector<ArgumentSpec> params;
    };

    // What the catalog's search finds for the name, searched once.
    const CEntry& Find(CCatalog& catalog, const std::string& name);
    // The polymorphic global of that name, else the global, else null.
    CGlobal* FindGlobal(CCatalog& catalog, const std::string& name);
    // Looks up every declaration and global of the catalog now, each under the
    // name the searches would find it by; a name missing then stays missing.
    void FillAll(CCatalog& catalog);

private:
    void FillDeclarations(CFunction& function);

    bool m_bFull = false;
    std::unordered_map<std::string, CEntry> m_entries;
    std::unordered_map<std::string, CGlobal*> m_globals;
};
