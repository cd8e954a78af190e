/*
 * Ties each catalog command id to its menu text, its action and the rules that enable and check
 * it. The rules read a target made of the clicked item, its tree and the menu context, and change
 * nothing. CCatTreeCommands::Run finds a row by id and calls its action without asking the
 * enabling rule, so a rule here governs the menu entry and not the command itself.
 */
#include "ui/trees/CatalogTreeCommandTable.h"

#include <unordered_map>

namespace {

using Target = CCatCommandTarget;

bool Always(const Target&) { return true; }
bool NotDebugging(const Target& t) { return !t.context.bDebugMode; }

// New items, folders and imports may go into the item: not while debugging,
// never into the core module or Core Classes, never into Polymorphic, whose
// contents follow the descriptors.
bool CanInsertInto(const Target& t) {
    return !t.context.bDebugMode && !t.tree.IsInCoreActions(t.hItem) && !t.tree.IsInCorePredicates(t.hItem) &&
           !t.tree.IsInCoreClasses(t.hItem) && t.hItem != t.tree.m_hPolymorphic;
}
// Adds the project's class switch, so a project with classes turned off can still take enumerated
// types through CanInsertInto.
bool CanInsertClassesInto(const Target& t) { return CanInsertInto(t) && t.context.bEnableClasses; }

// The four skeleton modules, Core and Project under Actions and Predicates, stay.
bool CanChangeModule(const Target& t) {
    const CCatTreeCtrl& tree = t.tree;
    // The four are recognised by their handles, not by their names, so a module of the user's that
    // bears a similar name can still be renamed or deleted.
    const bool bSkeleton = t.hItem == tree.m_hCoreActions || t.hItem == tree.m_hProjectActions ||
                           t.hItem == tree.m_hCorePredicates || t.hItem == tree.m_hProjectPredicates;
    return !t.context.bDebugMode && !bSkeleton;
}

bool CanPackage(const Target& t) { return !t.context.bDebugMode && t.context.nPackagingMode == 2; }

// A parameter of a core function is fixed like its function.
bool IsLockedParameter(const Target& t) {
    // The parameter test comes first, so the parent is looked up for parameters alone; globals and
    // constants count as not locked.
    return t.tree.IsParameter(t.hItem) && t.tree.IsCore(t.tree.GetParentItem(t.hItem));
}
bool CanMoveParameter(const Target& t) { return !t.context.bDebugMode && !IsLockedParameter(t); }

// Polymorphic globals follow the descriptor hierarchies: neither edited nor deleted here.
bool CanEditVariable(const Target& t) { return !t.tree.IsPolymorphicGlobal(t.hItem); }
bool CanDeleteVariable(const Target& t) {
    return !t.context.bDebugMode && !t.tree.IsPolymorphicGlobal(t.hItem) && !IsLockedParameter(t);
}

bool CanDeleteType(const Target& t) {
    const CCatTreeCtrl& tree = t.tree;
    // Debugging and Core Classes refuse outright. After that an item that is no class passes,
    // while a class also needs classes enabled and a project type file that can be written.
    if (t.context.bDebugMode || tree.IsInCoreClasses(t.hItem))
        return false;
    // A class outside Core Classes lives in the project's type file.
    return !tree.IsClass(t.hItem) || (t.context.bEnableClasses && !tree.IsProjectTpdReadOnly());
}

// A context without the callback counts as having no breakpoint, which avoids calling an empty
// function.
bool HasBreakpoint(const Target& t) { return t.context.hasBreakpoint && t.context.hasBreakpoint(t.hItem); }
// This rule leaves the clicked item aside, since the answer concerns the whole selection, which
// the context's callback looks at.
bool CanDeleteSelection(const Target& t) { return t.context.canDeleteSelection && t.context.canDeleteSelection(); }

using C = CCatTreeCommands;
using H = HTREEITEM;

// The lambdas capture nothing, so they convert to the plain function pointers of a row; what an
// action needs has to come through its two arguments. Several ids lead to DeleteCatalogItem
// because the enabling rule differs with the kind of item.
const std::vector<CCatCommandRow> kRows = {
    // The run-time menu of a multi-selection.
    {kCatCmdDeleteSelection, "Delete", [](C& c, H) { c.DeleteSelection(); }, CanDeleteSelection},
    // Sections, modules and folders: what may go into them.
    {kCatCmdImportModule, "Import &Module...", [](C& c, H h) { c.ImportModule(h); }, NotDebugging},
    {kCatCmdNewModule, "&New Module", [](C& c, H h) {
         // NewModule takes a section, not the clicked item, and selects the new module below it. A
         // click anywhere under Predicates gives Predicates, and other clicks give Actions.
         c.NewModule(c.Tree().IsInPredicates(h) ? c.Tree().m_hPredicates : c.Tree().m_hActions);
     }, NotDebugging},
    {kCatCmdInsertAction, "&Insert Action...", [](C& c, H h) { c.InsertAction(h); }, CanInsertInto},
    {kCatCmdInsertPredicate, "&Insert Predicate...", [](C& c, H h) { c.InsertPredicate(h); }, CanInsertInto},
    {kCatCmdInsertBehavior, "&Insert Behavior...", [](C& c, H h) { c.InsertBehavior(h); }, CanInsertInto},
    {kCatCmdImportBehaviors, "I&mport...", [](C& c, H h) { c.ImportBehaviors(h); }, CanInsertInto},
    {kCatCmdInsertGlobal, "&Insert Global...", [](C& c, H h) { c.InsertGlobal(h); }, CanInsertInto},
    {kCatCmdInsertConstant, "&Insert Constant...", [](C& c, H h) { c.InsertConstant(h); }, CanInsertInto},
    {kCatCmdImportConstants, "Import Constants...", [](C& c, H h) { c.ImportConstants(h); }, CanInsertInto},
    {kCatCmdInsertEnumType, "Insert &Enum Type...", [](C& c, H h) { c.InsertEnumType(h); }, CanInsertInto},
    {kCatCmdInsertClass, "Insert &Class...", [](C& c, H h) { c.InsertClass(h); }, CanInsertClassesInto},
    {kCatCmdImportJavaClass, "Import &Java Class...", [](C& c, H h) { c.ImportClass(h, true); }, CanInsertClassesInto},
    {kCatCmdImportClassSpec, "Import Class &Spec...", [](C& c, H h) { c.ImportClass(h, false); }, CanInsertClassesInto},
    {kCatCmdPackaging, "&Packaging...", [](C& c, H) { c.Packaging(); }, CanPackage},
    {kCatCmdNewFolder, "&New Folder", [](C& c, H h) { c.NewFolder(h); }, CanInsertInto},
    {kCatCmdDeleteFolder, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); }, CanInsertInto},
    {kCatCmdRenameFolder, "&Rename", [](C& c, H h) { c.RenameFolder(h); }, CanInsertInto},
    {kCatCmdDeleteModule, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); }, CanChangeModule},
    {kCatCmdRenameModule, "&Rename", [](C& c, H h) { c.RenameModule(h); }, CanChangeModule},
    // Behaviours.
    {kCatCmdEditDeclaration, "&Declaration", [](C& c, H h) { c.EditBehaviorDeclaration(h); }, Always},
    {kCatCmdOnCanvas, "On &Canvas", [](C& c, H h) { c.ShowOnCanvas(h); }, Always},
    {kCatCmdDeleteBehavior, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); },
     [](const Target& t) { return !t.context.bDebugMode && !t.tree.IsMainBehavior(t.hItem); }},
    {kCatCmdDuplicate, "Duplicate", [](C& c, H h) { c.Duplicate(h); }, NotDebugging},
    {kCatCmdFindBehavior, "&Find...", [](C& c, H h) { c.Find(h); }, Always},
    // Actions and predicates.
    {kCatCmdEditFunction, "&Edit...", [](C& c, H h) { c.EditFunction(h); }, Always},
    {kCatCmdDeleteFunction, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); },
     [](const Target& t) { return !t.context.bDebugMode && !t.tree.IsCore(t.hItem); }},
    {kCatCmdFindFunction, "&Find...", [](C& c, H h) { c.Find(h); }, Always},
    // Parameters, globals and constants.
    {kCatCmdEditVariable, "&Edit...", [](C& c, H h) { c.EditVariable(h); }, CanEditVariable},
    {kCatCmdDeleteVariable, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); }, CanDeleteVariable},
    {kCatCmdMoveUp, "Move &Up", [](C& c, H h) { c.MoveParameter(h, true); },
     [](const Target& t) { return CanMoveParameter(t) && t.tree.GetPrevSiblingItem(t.hItem); }},
    {kCatCmdMoveDown, "Move Dow&n", [](C& c, H h) { c.MoveParameter(h, false); },
     [](const Target& t) { return CanMoveParameter(t) && t.tree.GetNextSiblingItem(t.hItem); }},
    {kCatCmdBreakpoint, "&Breakpoint", [](C& c, H h) { c.ToggleBreakpoint(h); }, Always, HasBreakpoint},
    {kCatCmdFindVariable, "&Find...", [](C& c, H h) { c.Find(h); }, Always},
    // Types.
    {kCatCmdEditType, "&Edit...", [](C& c, H h) { c.EditType(h); }, Always},
    {kCatCmdDeleteType, "&Delete", [](C& c, H h) { c.DeleteCatalogItem(h, true); }, CanDeleteType},
};

}  // namespace

const std::vector<CCatCommandRow>& GetCatalogCommandTable() { return kRows; }

const CCatCommandRow* FindCatalogCommand(UINT nId) {
    // Built at the first call and kept from then on. That first call has to come after kRows has
    // been filled during program start.
    static const std::unordered_map<UINT, const CCatCommandRow*> index = [] {
        std::unordered_map<UINT, const CCatCommandRow*> map;
        // emplace keeps the first row of an id, so a repeated id would leave its later row out of
        // reach. The pointers stay valid because kRows is const and does not grow.
        for (const CCatCommandRow& row : kRows)
            map.emplace(row.nId, &row);
        return map;
    }();
    const auto it = index.find(nId);
    return it == index.end() ? nullptr : it->second;
}
