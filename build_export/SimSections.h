#pragma once
// The hierarchies and the actions and predicates of the compiled file (the
// globals are the catalog's own records). Each writer checks what it writes and
// reports on the Build page, counting into the run's counters.
#include "build_export/CompileContext.h"
#include "model/project/DescriptorHierarchies.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <ostream>
#include <set>
#include <vector>

// The Hierarchies section is the hierarchies' own writer
// (CDescriptorHierarchies::WriteSimHierarchies).

// The descriptors of each hierarchy, for the check of a polymorphism's indices.
class CHierarchyIndex {
public:
    CHierarchyIndex() = default;
    explicit CHierarchyIndex(const CDescriptorHierarchies& hierarchies);
    // One index per hierarchy, each naming its hierarchy or an item below it.
    bool Matches(const CStringArray& indices) const;
    int GetHierarchyCount() const { return int(m_descriptors.size()); }

private:
    std::vector<std::set<CString>> m_descriptors;
};

// "Actions " and "Predicates " with their records, the modules other than "Core"
// in the given order (the module items under the catalog tree's Actions item;
// modules the order misses follow in catalog order). With modules enabled only
// the predicates' result types are checked and nothing is written.
void WriteSimActionsPredicates(std::ostream& out, const CCompileContext& context,
                               const std::vector<CString>& moduleOrder, int& nErrors, int& nWarnings);

