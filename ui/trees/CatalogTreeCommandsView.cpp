/*
 * Connects a tree view to the catalog commands through the view's callbacks, the model's label
 * edit hooks, the tree's notify handler and an event filter. A right click first settles the
 * selection and then opens the menu, while the filter takes the Delete key and drops before the
 * view sees them. Drag starts and expansions arrive as notifications. The installed functions hold
 * references, so the view and the commands must stay alive as long as these can be called.
 */
#include "ui/trees/CatalogTreeCommandsView.h"

#include "ui/trees/CatalogTreeCommandsMenu.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/TreeDragTarget.h"
#include "ui/trees/TreeView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace {

// Delete key and drops: the view's own handlers know nothing of the catalog.
class CCatalogTreeFilter : public QObject {
public:
    // The view is the parent and so deletes the filter. The four functions give the drag helper
    // its catalog side: whether the payload belongs here, which item is the target, what a drop
    // does, and whether a drag is running.
    CCatalogTreeFilter(CTreeView& view, CCatTreeCommands& commands)
        : QObject(&view), m_view(view), m_pViewport(view.viewport()), m_commands(commands),
          m_drag(view, {[&commands](const QMimeData* pData) { return IsCatalogDrag(pData, commands); },
                        [&commands](HTREEITEM hHit) { return commands.UpdateDragTarget(hHit); },
                        [&commands](HTREEITEM hHit) { commands.MoveDraggedItems(hHit); },
                        [&commands] { return commands.Tree().m_bDragging != FALSE; }}) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // When the selection may not be deleted, the key is not consumed and goes on to the view's
        // normal handling.
        if (pEvent->type() == QEvent::KeyPress && pWatched == &m_view &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete && m_commands.CanDeleteSelection()) {
            m_commands.DeleteSelection();
            return true;
        }
        if (pWatched == m_pViewport && m_drag.Handle(pEvent))
            return true;
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CTreeView& m_view;
    // Kept, not asked for: the filter still sees events while the view is being
    // torn down, when the view is no longer a scroll area.
    QWidget* const m_pViewport;
    CCatTreeCommands& m_commands;
    CTreeDragTarget m_drag;
};

}  // namespace

bool IsCatalogDrag(const QMimeData* pData, CCatTreeCommands& commands) {
    std::vector<HTREEITEM> items;
    // The flag is tested first, so the payload is read only while a catalog drag runs. The items
    // read are dropped; only the success of the reading counts.
    return commands.Tree().m_bDragging && ReadTreeDragData(pData, commands.Tree(), items);
}

bool AcceptCatalogCanvasDrag(CCatTreeCommands& commands, bool bOutsideTreeWindow,
                             const CCatTreeCommands::CCanvasState& canvas) {
    // The canvas state is examined only once canvas mode is confirmed for this position.
    return commands.IsCanvasMode(true, bOutsideTreeWindow) && commands.AcceptCanvasDrop(canvas);
}

void ShowCatalogTreeContextMenu(CTreeView& view, CCatTreeCommands& commands, const QPoint& viewportPoint) {
    ShowCatalogTreeContextMenuFor(view, commands, view.HitTest(viewportPoint), viewportPoint);
}

void ShowCatalogTreeContextMenuFor(CTreeView& view, CCatTreeCommands& commands, HTREEITEM hHit,
                                   const QPoint& viewportPoint) {
    CCatTreeCtrl& tree = commands.Tree();
    view.setFocus(Qt::MouseFocusReason);
    // A click on empty space drops both the caret and the selection and opens no menu.
    if (!hHit) {
        tree.SelectItem(nullptr);
        tree.ClearSelection();
        return;
    }
    // With A, B and C selected, a right click on B keeps all three for the menu, while one on D
    // leaves only D selected.
    if (!tree.IsSelected(hHit)) {
        tree.ClearSelection();
        tree.SelectItem(hHit);
    }
    // The point is relative to the viewport, so the viewport has to map it; the view's own origin
    // can differ by its frame.
    ShowCatalogTreeMenu(commands, hHit, &view, view.viewport()->mapToGlobal(viewportPoint));
    view.setFocus(Qt::OtherFocusReason);
}

void HandleCatalogTreeNotify(CTreeView& view, CCatTreeCommands& commands, const NMTREEVIEW& nm) {
    if (nm.code == TVN_BEGINDRAG)
        RunCatalogTreeDrag(commands, nm.itemNew.hItem, &view);
    else if (nm.code == TVN_ITEMEXPANDED)
        commands.OnItemExpanded(nm.itemNew.hItem, (nm.action & TVE_EXPAND) != 0);
}

void RenameCatalogItem(CCatTreeCommands& commands, HTREEITEM hItem) {
    // The Rename entry of the item's own menu, with the menu's greying and the
    // command's refusals.
    for (const CCatMenuItem& entry : commands.MenuFor(hItem)) {
        // An item has one of the two rename commands at most, so the search ends at the first
        // enabled one. With none, the key does nothing.
        if ((entry.nId == kCatCmdRenameFolder || entry.nId == kCatCmdRenameModule) && entry.bEnabled) {
            commands.Run(entry.nId, hItem);
            return;
        }
    }
}

void InstallCatalogTreeCommands(CTreeView& view, CCatTreeCommands& commands) {
    view.onContextMenu = [&view, &commands](HTREEITEM hItem, const QPoint& point) {
        ShowCatalogTreeContextMenuFor(view, commands, hItem, point);
    };
    view.onRenameKey = [&commands](HTREEITEM hItem) { RenameCatalogItem(commands, hItem); };
    view.GetModel()->beginLabelEdit = [&commands](HTREEITEM hItem) { return commands.CanEditLabel(hItem); };
    view.GetModel()->endLabelEdit = [&commands](HTREEITEM hItem, const CString* pText) {
        return commands.EndLabelEdit(hItem, pText);
    };
    view.onDoubleClick = [&commands](HTREEITEM hItem) { return commands.OnDoubleClick(hItem); };
    commands.Tree().SetNotifyHandler(
        [&view, &commands](const NMTREEVIEW& nm) { HandleCatalogTreeNotify(view, commands, nm); });
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    // One filter watches both widgets, because key presses arrive at the view while drag and drop
    // events arrive at its viewport. eventFilter tells them apart by the watched object.
    auto* pFilter = new CCatalogTreeFilter(view, commands);
    view.installEventFilter(pFilter);
    view.viewport()->installEventFilter(pFilter);
}
