#pragma once
// The catalog tree's context menus as QMenus, built from the menu tables of
// CatalogTreeCommands.h. The view calls ShowCatalogTreeMenu on a right click
// after the tree's own caret handling; the chosen command runs at once.
#include "ui/trees/CatalogTreeCommands.h"

#include <functional>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

// The menu is owned by pParent (or the caller when null); onCommand runs with
// the chosen entry's id.
QMenu* MakeCatalogTreeMenu(const std::vector<CCatMenuItem>& items, QWidget* pParent,
                           const std::function<void(UINT)>& onCommand);

// Shows hItem's menu (or the multi-selection menu) at globalPos and carries out
// the chosen command; nothing when the item has no menu. Returns the command id
// run, 0 when none.
UINT ShowCatalogTreeMenu(CCatTreeCommands& commands, HTREEITEM hItem, QWidget* pParent, const QPoint& globalPos);
