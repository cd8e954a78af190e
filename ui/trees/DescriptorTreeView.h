#pragma once
// Glue between the descriptor tree's Qt view and its commands: context menus,
// F2 and label editing, the Delete key, drags within the tree, and a click on
// an item's icon, which makes the descriptor the value of the canvas shown. The frame calls
// InstallDescriptorTreeCommands once after making the view.
class CPolyTreeCtrl;
class CTreeView;
class QPoint;
class HTREEITEM;

void InstallDescriptorTreeCommands(CTreeView& view, CPolyTreeCtrl& tree);
// A right click (or the Menu key) on hItem (null: on no item) at a viewport
// point: the selection rules, then the menu, then the chosen command.
// A drag of the marked items from the press item, dropped within the tree;
// false when the tree refuses to start it. The drag state is reset at the end.
bool RunDescriptorTreeDrag(CTreeView& view, CPolyTreeCtrl& tree, HTREEITEM hPress);
void ShowDescriptorTreeMenu(CTreeView& view, CPolyTreeCtrl& tree, HTREEITEM hItem, const QPoint& viewportPoint);
