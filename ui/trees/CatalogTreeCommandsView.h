#pragma once
// Glue between the catalog tree's Qt view (ui/TreeView.h) and its commands:
// context menus, double clicks, the Delete key, the engine's drag start and
// expansion notices, and drops onto the tree. The view itself stays generic;
// the main frame calls InstallCatalogTreeCommands once after making both.
#include "ui/trees/CatalogTreeCommands.h"

class CTreeView;
class QMimeData;
class QPoint;
struct NMTREEVIEW;

// Installs the glue. It takes the tree's notify handler; a frame that needs
// the notices too calls HandleCatalogTreeNotify from its own handler.
void InstallCatalogTreeCommands(CTreeView& view, CCatTreeCommands& commands);
void HandleCatalogTreeNotify(CTreeView& view, CCatTreeCommands& commands, const NMTREEVIEW& nm);

// A right click at a viewport point: the caret rules, then the menu.
void ShowCatalogTreeContextMenu(CTreeView& view, CCatTreeCommands& commands, const QPoint& viewportPoint);
// The same for an item already found (the caret, for the Menu key), the menu at the point.
void ShowCatalogTreeContextMenuFor(CTreeView& view, CCatTreeCommands& commands, HTREEITEM hItem,
                                   const QPoint& viewportPoint);
// F2: the item's Rename command when its menu offers it enabled.
void RenameCatalogItem(CCatTreeCommands& commands, HTREEITEM hItem);

// For the canvas view's drag events while a catalog drag runs: whether the
// payload is a catalog drag at all, whether the position is accepted, and what
// the drop does (the caller carries it out on the canvas).
bool IsCatalogDrag(const QMimeData* pData, CCatTreeCommands& commands);
bool AcceptCatalogCanvasDrag(CCatTreeCommands& commands, bool bOutsideTreeWindow,
                             const CCatTreeCommands::CCanvasState& canvas);
