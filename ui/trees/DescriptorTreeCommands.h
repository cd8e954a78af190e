#pragma once
// The descriptor tree's context menus and the commands they run, without a
// display: the root's menu, every other item's menu, and the Delete menu of a
// multi-selection. The commands are the descriptor tree's own (they refuse
// while the project APD file is read-only).
#include "model/project/DescriptorTree.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <vector>

enum EPolyCommand : UINT {
    kPolyCmdDeleteSelection = 1,
    kPolyCmdInsertCategory = 32846,
    kPolyCmdInsertDescriptor = 32847,
    kPolyCmdMoveUp = 32848,
    kPolyCmdMoveDown = 32849,
    kPolyCmdDelete = 32850,
    kPolyCmdRename = 32851,
    kPolyCmdSelect = 32852,
};

// The menu a right click on hItem shows once the click's selection rules ran:
// the multi-selection menu when two or more items are marked, else the item's.
std::vector<CCatMenuItem> DescriptorMenuFor(const CPolyTreeCtrl& tree, HTREEITEM hItem, bool bDebugMode);
// Carries out a menu command on the clicked item.
void RunDescriptorCommand(CPolyTreeCtrl& tree, UINT nId, HTREEITEM hItem);
