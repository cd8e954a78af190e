/*
 * Connects the descriptor tree's Qt view to CPolyTreeCtrl through view callbacks, an event filter
 * and a notify handler. A begin-drag notification starts RunDescriptorTreeDrag, and while its exec
 * call blocks, the filter receives the drag events and passes the hit items to the tree's drop
 * methods. The callbacks hold the view and the tree by reference, so both must stay alive as long
 * as the handlers can be called.
 */
#include "ui/trees/DescriptorTreeView.h"

#include "model/canvas/DebugMode.h"
#include "model/project/DescriptorTree.h"
#include "platform/qt/QtText.h"
#include "ui/trees/CatalogTreeCommandsMenu.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/DescriptorTreeCommands.h"
#include "ui/trees/TreeDragTarget.h"
#include "ui/trees/TreeView.h"

#include <QDrag>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QObject>

#include <memory>

namespace {

// The Delete key deletes the marked items where the tree allows it; drags of
// the tree's own items land on the item under the pointer.
class CDescriptorViewFilter : public QObject {
public:
    // The view is the QObject parent and deletes the filter with itself.
    CDescriptorViewFilter(CTreeView& view, CPolyTreeCtrl& tree)
        : QObject(&view), m_view(view), m_pViewport(view.viewport()), m_tree(tree),
          m_drag(view, {[this](const QMimeData* pData) { return IsOwnDrag(pData); },
                        [&tree](HTREEITEM hHit) {
                            // An empty hit is passed on too, so the tree learns that the pointer
                            // left its items; the drop is acceptable only over an item.
                            tree.UpdateDropTarget(hHit);
                            return hHit != HTREEITEM();
                        },
                        [&tree](HTREEITEM hHit) {
                            // The drop target is reset before DropOn changes the tree, and also
                            // when the drop hits no item.
                            tree.UpdateDropTarget(HTREEITEM());
                            if (hHit)
                                tree.DropOn(hHit);
                        },
                        [&tree] { return tree.m_bDragging != FALSE; }}) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // The key is consumed even when the tree does not allow deleting, so the view never acts
        // on it itself.
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
            if (m_tree.CanDelete())
                m_tree.DeleteSelection();
            return true;
        }
        if (pWatched == m_pViewport && m_drag.Handle(pEvent))
            return true;
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    bool IsOwnDrag(const QMimeData* pData) const {
        std::vector<HTREEITEM> items;
        // Reading the payload checks the tree's address and needs at least one handle that still
        // exists, which keeps out drags begun in another tree.
        return m_tree.m_bDragging && ReadTreeDragData(pData, m_tree, items);
    }

    CTreeView& m_view;
    // Kept, not asked for: the filter still sees events while the view is being
    // torn down, when the view is no longer a scroll area.
    QWidget* const m_pViewport;
    CPolyTreeCtrl& m_tree;
    CTreeDragTarget m_drag;
};

}  // namespace

void ShowDescriptorTreeMenu(CTreeView& view, CPolyTreeCtrl& tree, HTREEITEM hItem, const QPoint& viewportPoint) {
    view.setFocus(Qt::MouseFocusReason);
    if (!hItem) {
        tree.SelectItem(nullptr);
        tree.ClearSelection();
        return;
    }
    // A click on a marked item keeps all marks, so the menu can apply to the whole selection. A
    // click on an unmarked one replaces them.
    if (!tree.IsSelected(hItem)) {
        tree.ClearSelection();
        tree.SelectItem(hItem);
    }
    const std::vector<CCatMenuItem> items = DescriptorMenuFor(tree, hItem, IsDebugMode());
    if (items.empty())
        return;
    // The command runs once the menu has closed.
    UINT nChosen = 0;
    std::unique_ptr<QMenu> pMenu(MakeCatalogTreeMenu(items, nullptr, [&nChosen](UINT nId) { nChosen = nId; }));
    pMenu->exec(view.viewport()->mapToGlobal(viewportPoint));
    // Still 0 when the menu was dismissed; the command ids start at 1.
    if (nChosen)
        RunDescriptorCommand(tree, nChosen, hItem);
    view.setFocus(Qt::OtherFocusReason);
}

void InstallDescriptorTreeCommands(CTreeView& view, CPolyTreeCtrl& tree) {
    view.onContextMenu = [&view, &tree](HTREEITEM hItem, const QPoint& point) {
        ShowDescriptorTreeMenu(view, tree, hItem, point);
    };
    // F2 is Rename, as greyed and refused as the menu's.
    view.onRenameKey = [&tree](HTREEITEM hItem) {
        if (hItem != tree.GetRootItem() && !IsDebugMode())
            tree.RenameDescriptor(hItem);
    };
    view.GetModel()->beginLabelEdit = [&tree](HTREEITEM hItem) { return tree.OnBeginLabelEdit(hItem) != FALSE; };
    view.GetModel()->endLabelEdit = [&tree](HTREEITEM hItem, const CString* pText) {
        return tree.OnEndLabelEdit(hItem, pText) != FALSE;
    };
    view.onIconPress = [&tree](HTREEITEM hItem) { return tree.OnIconClick(hItem) != FALSE; };
    auto* pFilter = new CDescriptorViewFilter(view, tree);
    view.installEventFilter(pFilter);
    // The same filter watches both widgets: the Delete key is handled from either, drag events
    // only from the viewport.
    view.viewport()->installEventFilter(pFilter);
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    tree.SetNotifyHandler([&view, &tree](const NMTREEVIEW& nm) {
        if (nm.code == TVN_BEGINDRAG)
            RunDescriptorTreeDrag(view, tree, nm.itemNew.hItem);
    });
}

bool RunDescriptorTreeDrag(CTreeView& view, CPolyTreeCtrl& tree, HTREEITEM hPress) {
    if (!tree.BeginDrag(hPress))
        return false;
    const int nItems = int(tree.m_draggedItems.size());
    auto* pDrag = new QDrag(&view);
    pDrag->setMimeData(MakeTreeDragData(tree, tree.m_draggedItems));
    pDrag->setPixmap(MakeTreeDragPixmap(ToDisplay(tree.GetItemText(hPress)), nItems));
    pDrag->setHotSpot(TreeDragHotSpot(nItems));
    // Blocks until the drop or a cancel, so EndDrag runs after the filter has handled the drop,
    // and in both cases.
    pDrag->exec(Qt::MoveAction, Qt::MoveAction);
    tree.EndDrag();
    return true;
}
