// The catalog tree's context menus: which commands each item kind gets, in
// which order. Texts and states come from the rows of the command table.
#include "ui/trees/CatalogTreeCommands.h"

#include "ui/trees/CatalogTreeCommandTable.h"

#include <initializer_list>

namespace {

// Marks a gap in the id lists below. Append turns it into a default-built item without asking the
// command table.
constexpr UINT kSeparator = 0;

// The entry of a command for the target; pszText replaces the row's text where
// one menu words a command its own way.
CCatMenuItem Entry(UINT nId, const CCatCommandTarget& target, const char* pszText = nullptr) {
    CCatMenuItem item;
    const CCatCommandRow* pRow = FindCatalogCommand(nId);
    // An id without a row yields a default-built item, the same thing Append adds for a separator.
    if (!pRow)
        return item;
    item.nId = nId;
    item.strText = pszText ? pszText : pRow->pszText;
    // Every row must supply an enabled function, while checked may be null, which leaves the entry
    // unchecked.
    item.bEnabled = pRow->enabled(target);
    item.bChecked = pRow->checked && pRow->checked(target);
    return item;
}

void Append(std::vector<CCatMenuItem>& menu, std::initializer_list<UINT> ids, const CCatCommandTarget& target) {
    for (UINT nId : ids)
        menu.push_back(nId == kSeparator ? CCatMenuItem() : Entry(nId, target));
}

std::vector<CCatMenuItem> Menu(std::initializer_list<UINT> ids, const CCatCommandTarget& target) {
    std::vector<CCatMenuItem> menu;
    Append(menu, ids, target);
    return menu;
}

// The entries a folder's menu starts with, by the section it lies in.
void AddFolderHead(const CCatCommandTarget& t, std::vector<CCatMenuItem>& menu) {
    // The first matching section decides, and a folder in none of them gets no head. The Behaviors
    // and Types lists end in a separator to set them off from the New Folder entry that FolderMenu
    // adds next; the one-entry lists run straight on into it.
    const CCatTreeCtrl& tree = t.tree;
    if (tree.IsInActions(t.hItem))
        Append(menu, {kCatCmdInsertAction}, t);
    else if (tree.IsInPredicates(t.hItem))
        Append(menu, {kCatCmdInsertPredicate}, t);
    else if (tree.IsInBehaviors(t.hItem))
        Append(menu, {kCatCmdInsertBehavior, kCatCmdImportBehaviors, kSeparator}, t);
    else if (tree.IsInGlobals(t.hItem))
        Append(menu, {kCatCmdInsertGlobal}, t);
    else if (tree.IsInConstants(t.hItem))
        Append(menu, {kCatCmdInsertConstant}, t);
    else if (tree.IsInTypes(t.hItem))
        Append(menu, {kCatCmdInsertEnumType, kCatCmdInsertClass, kSeparator, kCatCmdImportJavaClass,
                      kCatCmdImportClassSpec, kSeparator}, t);
}

// The section items' menus: what may be inserted or imported there.
std::vector<CCatMenuItem> SectionMenu(const CCatCommandTarget& t) {
    // Sections are recognised by their handles, not by their texts.
    const CCatTreeCtrl& tree = t.tree;
    if (t.hItem == tree.m_hActions || t.hItem == tree.m_hPredicates)
        return Menu({kCatCmdImportModule, kCatCmdNewModule}, t);
    if (t.hItem == tree.m_hBehaviors)
        return Menu({kCatCmdInsertBehavior, kCatCmdImportBehaviors, kSeparator, kCatCmdNewFolder, kSeparator,
                     kCatCmdPackaging}, t);
    if (t.hItem == tree.m_hGlobals)
        return Menu({kCatCmdInsertGlobal, kCatCmdNewFolder}, t);
    if (t.hItem == tree.m_hConstants) {
        // The entry gets its own wording here, but its id and its enabled and checked states still
        // come from the command's row.
        std::vector<CCatMenuItem> menu{Entry(kCatCmdInsertConstant, t, "Insert Constant...")};
        Append(menu, {kSeparator, kCatCmdImportConstants, kSeparator, kCatCmdNewFolder}, t);
        return menu;
    }
    if (t.hItem == tree.m_hTypes) {
        // Built in three steps because only the Java import is worded differently from its row,
        // and Append has no way to pass a text.
        std::vector<CCatMenuItem> menu = Menu({kCatCmdInsertEnumType, kCatCmdInsertClass, kSeparator}, t);
        menu.push_back(Entry(kCatCmdImportJavaClass, t, "Import &Java Class"));
        Append(menu, {kCatCmdImportClassSpec, kSeparator, kCatCmdNewFolder}, t);
        return menu;
    }
    // A section not handled above gets an empty list, for which ShowCatalogTreeMenu opens nothing
    // and returns 0.
    return {};
}

std::vector<CCatMenuItem> BehaviorMenu(const CCatCommandTarget& t) {
    // Edit is not a command and has no row in the table, so it is filled by hand with a text and a
    // submenu that holds the two real commands.
    CCatMenuItem edit;
    edit.strText = "&Edit";
    edit.submenu = Menu({kCatCmdEditDeclaration, kCatCmdOnCanvas}, t);
    std::vector<CCatMenuItem> menu{edit};
    Append(menu, {kCatCmdDeleteBehavior, kSeparator, kCatCmdDuplicate, kSeparator, kCatCmdFindBehavior}, t);
    return menu;
}

// A behaviour's parameters have a breakpoint and uses to find; an action's or
// predicate's do not.
std::vector<CCatMenuItem> ParameterMenu(const CCatCommandTarget& t) {
    std::vector<CCatMenuItem> menu =
        Menu({kCatCmdEditVariable, kCatCmdDeleteVariable, kSeparator, kCatCmdMoveUp, kCatCmdMoveDown}, t);
    // The parent item tells whose parameter this is, as the parameter's own kind is the same in
    // each case.
    if (t.tree.IsBehavior(t.tree.GetParentItem(t.hItem)))
        Append(menu, {kSeparator, kCatCmdBreakpoint, kSeparator, kCatCmdFindVariable}, t);
    return menu;
}

// A module under Actions offers no predicate, under Predicates no action.
std::vector<CCatMenuItem> ModuleMenu(const CCatCommandTarget& t) {
    std::vector<CCatMenuItem> menu;
    // Both tests are negative: under Predicates the first fails and the second holds, so only
    // Insert Predicate is added. A module in neither section would be offered both.
    if (!t.tree.IsInPredicates(t.hItem))
        Append(menu, {kCatCmdInsertAction}, t);
    if (!t.tree.IsInActions(t.hItem))
        Append(menu, {kCatCmdInsertPredicate}, t);
    Append(menu, {kCatCmdNewFolder, kSeparator, kCatCmdDeleteModule, kCatCmdRenameModule}, t);
    return menu;
}

std::vector<CCatMenuItem> FolderMenu(const CCatCommandTarget& t) {
    // A folder under Constants, for example, gets Insert Constant, New Folder, a separator, Delete
    // Folder and Rename Folder.
    std::vector<CCatMenuItem> menu;
    AddFolderHead(t, menu);
    Append(menu, {kCatCmdNewFolder, kSeparator, kCatCmdDeleteFolder, kCatCmdRenameFolder}, t);
    return menu;
}

}  // namespace

// Asks for the item's kind step by step, and the first match returns its menu. An empty list means
// that the item has no menu, which is also the answer for an item that no longer exists.
std::vector<CCatMenuItem> CatalogMenuForItem(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    if (!tree.ItemExists(hItem))
        return {};
    const CCatCommandTarget t{tree, hItem, context};
    if (tree.GetItemKind(hItem) == kCatSection)
        return SectionMenu(t);
    if (tree.IsBehavior(hItem))
        return BehaviorMenu(t);
    // Actions and predicates share one menu, since the same function commands serve both.
    if (tree.IsAction(hItem) || tree.IsPredicate(hItem))
        return Menu({kCatCmdEditFunction, kCatCmdDeleteFunction, kSeparator, kCatCmdFindFunction}, t);
    if (tree.IsParameter(hItem))
        return ParameterMenu(t);
    if (tree.IsGlobal(hItem))
        return Menu({kCatCmdEditVariable, kCatCmdDeleteVariable, kSeparator, kCatCmdBreakpoint, kSeparator,
                     kCatCmdFindVariable}, t);
    if (tree.IsConstant(hItem))
        return Menu({kCatCmdEditVariable, kCatCmdDeleteVariable, kSeparator, kCatCmdFindVariable}, t);
    if (tree.IsType(hItem))
        return Menu({kCatCmdEditType, kCatCmdDeleteType}, t);
    if (tree.IsModule(hItem))
        return ModuleMenu(t);
    if (tree.IsFolderItem(hItem))
        return FolderMenu(t);
    return {};
}

// A multi-selection offers deletion only, whatever kinds it holds. The enabled state comes from
// the command's row, judged by the context passed in.
std::vector<CCatMenuItem> CatalogMenuForSelection(const CCatTreeCtrl& tree, HTREEITEM hItem,
                                                  const CCatMenuContext& context) {
    return {Entry(kCatCmdDeleteSelection, CCatCommandTarget{tree, hItem, context})};
}

// For callers without a tree: the row's enabled function needs a target, so the caller supplies
// the state and only the text is read from the table, which must hold a row for this command.
std::vector<CCatMenuItem> CatalogMenuForSelection(bool bCanDelete) {
    CCatMenuItem item;
    item.nId = kCatCmdDeleteSelection;
    item.strText = FindCatalogCommand(kCatCmdDeleteSelection)->pszText;
    item.bEnabled = bCanDelete;
    return {item};
}
