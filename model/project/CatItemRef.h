#pragma once
// The catalog tree's item kinds, and one item as the catalog operations see it.
// The operations (deleting, moving, naming) decide from a CCatItemRef alone, so
// they run and are tested without a tree; the tree describes its items with
// CCatTreeCtrl::DescribeItem.
#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

// The tree shows an item's kind as its image. The folder layouts store these
// numbers in the APD, TPD and DQX files, so the order is a file format: never
// renumber it.
enum ECatItemKind : int {
    kCatRoot = 0,
    kCatSection = 1,               // Actions, Predicates, Behaviors, Globals, Constants, Types
    kCatAction = 2,                // of a module other than Core
    kCatBehavior = 3,
    kCatPredicate = 4,             // of a module other than Core
    kCatParameter = 5,
    kCatGlobal = 6,
    kCatPolymorphicGlobal = 7,
    kCatLocal = 8,                 // the locals tree's items; never in this tree
    kCatConstant = 9,
    kCatCoreAction = 10,
    kCatCorePredicate = 11,
    kCatFolderClosed = 12,
    kCatFolderOpen = 13,
    kCatMainBehavior = 14,
    kCatModule = 15,               // also the skeleton's "Core" and "Project" items
    kCatEnumType = 16,
    kCatClass = 17,
    kCatKindCount = 18,
};

// The file that stores a section of the tree, and whose read-only state guards it.
enum class ECatFile {
    none,          // the root and the section items themselves
    baseApd,       // the Core module (base.dat)
    projectApd,    // the Project module and the constants
    moduleApd,     // an imported module's own file
    baseTpd,       // Core Classes (base.tpd)
    projectTpd,    // every other type
    dqx,           // behaviours and globals
};

// The six sections below the root.
enum class ECatSection { none, actions, predicates, behaviors, globals, constants, types };

inline bool IsActionKind(ECatItemKind k) { return k == kCatAction || k == kCatCoreAction; }
inline bool IsPredicateKind(ECatItemKind k) { return k == kCatPredicate || k == kCatCorePredicate; }
inline bool IsBehaviorKind(ECatItemKind k) { return k == kCatBehavior || k == kCatMainBehavior; }
inline bool IsFunctionKind(ECatItemKind k) { return IsActionKind(k) || IsPredicateKind(k) || IsBehaviorKind(k); }
inline bool IsCoreFunctionKind(ECatItemKind k) { return k == kCatCoreAction || k == kCatCorePredicate; }
inline bool IsGlobalKind(ECatItemKind k) { return k == kCatGlobal || k == kCatPolymorphicGlobal; }
inline bool IsTypeKind(ECatItemKind k) { return k == kCatEnumType || k == kCatClass; }
inline bool IsFolderKind(ECatItemKind k) { return k == kCatFolderClosed || k == kCatFolderOpen; }

struct CCatItemRef {
    ECatItemKind kind = kCatRoot;
    CString strText;
    ECatSection section = ECatSection::none;
    ECatFile file = ECatFile::none;   // the file that stores the item's section
    int nDepth = 0;                   // 0: the root, 1: a section item
    CString strModule;                // the module at or above the item (Actions, Predicates)
    bool bInCoreModule = false;       // in the Core module of either section
    bool bInProjectModule = false;    // in the Project module of either section
    bool bProjectModuleItem = false;  // one of the two Project module items themselves
    bool bInPolymorphic = false;      // the Polymorphic folder or below it
    bool bPolymorphicFolder = false;  // the Polymorphic folder itself
    bool bInCoreClasses = false;      // the Core Classes folder or below it
    bool bCoreClassesFolder = false;  // the Core Classes folder itself
    bool bHasChildren = false;        // for a module: either of its two items
    // A parameter's owner: the function item above it.
    ECatItemKind ownerKind = kCatRoot;
    CString strOwner;
    // A folder's subtree in pre-order (without their own contents).
    std::vector<CCatItemRef> contents;
};

// What an operation did, or why it did nothing.
struct CCatChange {
    CString strRefusal;                // not empty: refused, nothing changed
    UINT nRefusalType = 0;             // MB_OK or MB_ICONERROR
    std::vector<CString> questions;    // each answered Yes before the change runs
    bool bNothingToDo = false;         // nothing changes and nothing is said
    std::vector<CString> removedBehaviors;   // leave the frame's behaviour list
    bool bRelinkCanvas = false;        // the shown behaviour re-links its nodes and is repainted
    bool bRelabelTypes = false;        // items showing user types are relabelled
    bool bProjectModified = false;     // the project file must be written

    bool IsRefused() const { return !strRefusal.IsEmpty(); }
    bool Goes() const { return !IsRefused() && !bNothingToDo; }
    static CCatChange Refusal(const CString& strText, UINT nType = 0) {
        CCatChange change;
        change.strRefusal = strText;
        change.nRefusalType = nType;
        return change;
    }
};
