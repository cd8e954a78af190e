#pragma once
// How the canvases' descriptor values follow a change of the hierarchies' shape:
// items dropped into another hierarchy, a hierarchy that became a descriptor or
// a descriptor that became one, a deletion. Every polymorphism of every writable
// behaviour is mapped in one operation, planned first so that a change which
// would leave a behaviour with two polymorphisms of the same values (a compile
// error, and two canvases the program could no longer tell apart) is refused
// before anything changes.
#include "platform/String.h"
#include "platform/StringArray.h"

#include <map>
#include <vector>

class CBehavior;
class CBehaviorComposite;
class CDescriptorHierarchies;
struct CHierarchyEdit;

// Where every name stands: the hierarchies in order and, per item below the
// root, the index of the hierarchy that holds it.
struct CDescriptorShape {
    std::vector<CString> hierarchies;
    std::map<CString, int> homes;
};
CDescriptorShape GetDescriptorShape(const CDescriptorHierarchies& hierarchies);

// The values of one canvas once the shape changed from before to after. A value
// goes with its item to the hierarchy that holds it now, in place of that
// hierarchy's default; a value that stayed in its hierarchy keeps its place
// over one that arrived there. A deleted value, the default of a hierarchy that
// is gone, and a value that found its place taken give way to the default.
// False when the values do not fit before (not one per hierarchy): such a
// canvas is left as it is.
bool MapDescriptorValues(const CStringArray& values, const CDescriptorShape& before, const CDescriptorShape& after,
                         CStringArray& result);

// One canvas whose values change.
struct CDescriptorValueChange {
    CString strBehavior;
    int nPolymorphism = 0;
    CStringArray oldValues;
    CStringArray newValues;
};

struct CDescriptorFollowPlan {
    std::vector<CDescriptorValueChange> changes;
    // A behaviour two of whose polymorphisms would end with the same values; the
    // plan must not be applied then.
    CString strClash;
    // A read-only behaviour whose values the change would alter (its file cannot
    // follow); the change must be refused then.
    const CBehavior* pReadOnly = nullptr;
};

// The changes for every behaviour; read-only behaviours keep their values.
CDescriptorFollowPlan PlanDescriptorFollow(const CBehaviorComposite& behaviors, const CDescriptorShape& before,
                                           const CDescriptorShape& after);
// Applies a plan without a clash; the behaviours changed are marked modified.
void ApplyDescriptorFollow(CBehaviorComposite& behaviors, const CDescriptorFollowPlan& plan);

// The first read-only behaviour that the edit would change: a canvas whose
// values follow it, or, when the edit renames a hierarchy's global (strGlobal,
// its name before), an expression naming that global. Null when none.
const CBehavior* FindReadOnlyFollower(const CBehaviorComposite& behaviors, const CHierarchyEdit& edit,
                                      const CString& strGlobal);
