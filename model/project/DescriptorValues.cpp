/*
 * Carries the values chosen on each canvas over from one shape of the descriptor hierarchies to
 * another. Shapes are taken before and after a change; planning maps each canvas's values from the
 * first to the second and records the differences without touching a canvas, and applying writes
 * the recorded values back. A separate check looks for a read-only behaviour that an edit would
 * reach.
 */
#include "model/project/DescriptorValues.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/ExpressionWords.h"
#include "model/canvas/Network.h"
#include "model/project/DescriptorHierarchies.h"

#include <algorithm>
#include <set>

namespace {

// Records the root's own name as well as its descendants, so a hierarchy's default is found in
// homes too. A name met twice keeps the later hierarchy.
void CollectHomes(const CDescriptorItem& item, int nHierarchy, std::map<CString, int>& homes) {
    homes[item.GetName()] = nHierarchy;
    for (int i = 0; i < item.GetChildCount(); ++i)
        CollectHomes(*item.GetChild(i), nHierarchy, homes);
}

int IndexOf(const std::vector<CString>& names, const CString& strName) {
    const auto it = std::find(names.begin(), names.end(), strName);
    return it == names.end() ? -1 : int(it - names.begin());
}

// The values of a canvas, as a key the clash test compares.
std::vector<CString> Key(const CStringArray& values) { return std::vector<CString>(values.begin(), values.end()); }

}  // namespace

CDescriptorShape GetDescriptorShape(const CDescriptorHierarchies& hierarchies) {
    CDescriptorShape shape;
    for (int i = 0; i < hierarchies.GetHierarchyCount(); ++i) {
        const CDescriptorItem& hierarchy = *hierarchies.GetHierarchy(i);
        shape.hierarchies.push_back(hierarchy.GetName());
        CollectHomes(hierarchy, i, shape.homes);
    }
    return shape;
}

bool MapDescriptorValues(const CStringArray& values, const CDescriptorShape& before, const CDescriptorShape& after,
                         CStringArray& result) {
    if (values.GetSize() != int(before.hierarchies.size()))
        return false;
    result.RemoveAll();
    for (const CString& strHierarchy : after.hierarchies)
        result.Add(strHierarchy);
    // Marks the places held by a mapped value; an unmarked place still shows the default and can
    // be filled.
    std::vector<bool> taken(after.hierarchies.size(), false);
    std::vector<std::pair<int, CString>> arrivals;
    for (int i = 0; i < values.GetSize(); ++i) {
        const CString& strValue = values[i];
        const CString& strOldHierarchy = before.hierarchies[size_t(i)];
        if (strValue == strOldHierarchy)
            continue;   // the default: the new shape's default, or gone with its hierarchy
        int nNew = -1;
        bool bStays = false;
        // With hierarchies A and B and values {x, B}, moving x from A to B gives nNew = 1;
        // hierarchy 1 is not A, so x arrives and the result is {A, x}. Names are compared, not
        // positions, so a value also stays when its hierarchy merely changes its index.
        if (const auto it = after.homes.find(strValue); it != after.homes.end()) {
            nNew = it->second;
            bStays = after.hierarchies[size_t(nNew)] == strOldHierarchy;
        } else if (before.homes.count(strValue) == 0) {
            // A value the tree never held keeps its place while its hierarchy lasts.
            nNew = IndexOf(after.hierarchies, strOldHierarchy);
            bStays = true;
        }
        if (nNew < 0)
            continue;   // deleted
        if (bStays) {
            result[nNew] = strValue;
            taken[size_t(nNew)] = true;
        } else {
            // Held back until the staying values are placed, since one of them may come later in
            // the loop and has precedence; among arrivals for one place the first wins.
            arrivals.emplace_back(nNew, strValue);
        }
    }
    for (const auto& [nNew, strValue] : arrivals) {
        if (taken[size_t(nNew)])
            continue;
        result[nNew] = strValue;
        taken[size_t(nNew)] = true;
    }
    return true;
}

CDescriptorFollowPlan PlanDescriptorFollow(const CBehaviorComposite& behaviors, const CDescriptorShape& before,
                                           const CDescriptorShape& after) {
    CDescriptorFollowPlan plan;
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b) {
        const CBehavior& behavior = *behaviors.GetBehavior(b);
        if (behavior.IsReadOnly()) {
            for (int p = 0; p < behavior.GetPolymorphismCount() && !plan.pReadOnly; ++p) {
                const CStringArray& values = behavior.GetPolymorphism(p)->GetIndices();
                CStringArray mapped;
                if (MapDescriptorValues(values, before, after, mapped) && mapped != values)
                    plan.pReadOnly = &behavior;
            }
            continue;
        }
        std::set<std::vector<CString>> oldKeys, newKeys;
        bool bClash = false;
        for (int p = 0; p < behavior.GetPolymorphismCount(); ++p) {
            const CStringArray& values = behavior.GetPolymorphism(p)->GetIndices();
            CStringArray mapped;
            // Values of the wrong count stay as they are but still enter the clash test.
            if (!MapDescriptorValues(values, before, after, mapped))
                mapped = values;
            // Canvases that were already alike (a damaged file) are not this change's doing.
            const bool bWasNew = oldKeys.insert(Key(values)).second;
            // If x is deleted from A, canvases {x, B} and {A, B} both map to {A, B}: the second
            // insert fails although its old key was new, which is a clash.
            if (!newKeys.insert(Key(mapped)).second && bWasNew)
                bClash = true;
            if (mapped != values)
                plan.changes.push_back({behavior.GetName(), p, values, mapped});
        }
        if (bClash && plan.strClash.IsEmpty())
            plan.strClash = behavior.GetName();
    }
    return plan;
}

void ApplyDescriptorFollow(CBehaviorComposite& behaviors, const CDescriptorFollowPlan& plan) {
    for (const CDescriptorValueChange& change : plan.changes) {
        // Each canvas is found by behaviour name and index, so names and polymorphism order must
        // still be those the plan saw. One that cannot be found is skipped.
        CBehavior* pBehavior = behaviors.FindBehavior(change.strBehavior);
        CNetwork* pNetwork = pBehavior ? pBehavior->GetPolymorphism(change.nPolymorphism) : nullptr;
        if (pNetwork && pNetwork->SetIndices(change.newValues))
            pBehavior->SetModified(true);
    }
}

const CBehavior* FindReadOnlyFollower(const CBehaviorComposite& behaviors, const CHierarchyEdit& edit,
                                      const CString& strGlobal) {
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b) {
        const CBehavior& behavior = *behaviors.GetBehavior(b);
        if (!behavior.IsReadOnly())
            continue;
        for (int p = 0; p < behavior.GetPolymorphismCount(); ++p)
            if (behavior.GetPolymorphism(p)->WouldFollowHierarchyEdit(edit))
                return &behavior;
        // An empty strGlobal means no global is renamed, so expressions are left out of the
        // search.
        if (!strGlobal.IsEmpty() && UsesWordInExpressions(behavior, strGlobal))
            return &behavior;
    }
    return nullptr;
}
