/*
 * Builds the context menu for a descriptor tree item and maps the chosen id to a call on the tree.
 * The two halves share only the command ids and the clicked handle, so the menu holds no state
 * between them.
 */
#include "ui/trees/DescriptorTreeCommands.h"

namespace {

CCatMenuItem Item(UINT nId, const char* pszText, bool bEnabled) {
    CCatMenuItem item;
    item.nId = nId;
    item.strText = pszText;
    item.bEnabled = bEnabled;
    return item;
}

CCatMenuItem Separator() { return CCatMenuItem(); }

}  // namespace

std::vector<CCatMenuItem> DescriptorMenuFor(const CPolyTreeCtrl& tree, HTREEITEM hItem, bool bDebugMode) {
    if (!tree.ItemExists(hItem))
        return {};
    // Tested before the root, so with two items marked even a click on the root gives the
    // selection menu.
    if (tree.GetSelectedCount() >= 2)
        return CatalogMenuForSelection(tree.CanDelete() != FALSE);
    if (hItem == tree.GetRootItem())
        return {Item(kPolyCmdInsertCategory, "&Insert Descriptor Category", !bDebugMode)};
    const bool bEdit = !bDebugMode;
    // The last hierarchy cannot go: the tree would hold the root alone.
    const bool bOnlyItem = tree.GetCount() <= 2;
    // GetCount includes the root: at 2 Delete is grey, at 3 it is enabled outside debug mode. A
    // null sibling handle greys the move entry at either end.
    return {Item(kPolyCmdInsertDescriptor, "&Insert Descriptor", bEdit),
            Separator(),
            Item(kPolyCmdMoveUp, "Move &Up", bEdit && tree.GetPrevSiblingItem(hItem)),
            Item(kPolyCmdMoveDown, "Move &Down", bEdit && tree.GetNextSiblingItem(hItem)),
            Separator(),
            Item(kPolyCmdDelete, "&Delete", bEdit && !bOnlyItem),
            Item(kPolyCmdRename, "&Rename", bEdit),
            Separator(),
            Item(kPolyCmdSelect, "&Select Descriptor", bEdit && !tree.IsCurrentBehaviorReadOnly())};
}

void RunDescriptorCommand(CPolyTreeCtrl& tree, UINT nId, HTREEITEM hItem) {
    switch (nId) {
    case kPolyCmdDeleteSelection:
        // Asked again here; the other commands are handed to the tree without a check in this
        // function.
        if (tree.CanDelete())
            tree.DeleteSelection();
        break;
    case kPolyCmdInsertCategory: tree.InsertDescriptorCategory(); break;
    case kPolyCmdInsertDescriptor: tree.InsertDescriptor(hItem); break;
    case kPolyCmdMoveUp: tree.MoveDescriptor(hItem, TRUE); break;
    case kPolyCmdMoveDown: tree.MoveDescriptor(hItem, FALSE); break;
    case kPolyCmdDelete: tree.DeleteDescriptor(hItem, TRUE); break;
    case kPolyCmdRename: tree.RenameDescriptor(hItem); break;
    case kPolyCmdSelect: tree.SelectDescriptorCommand(hItem); break;
    default: break;
    }
}
