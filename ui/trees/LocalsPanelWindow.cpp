/*
 * Puts a tree store in a tool window and turns view gestures into calls on that store. The bar
 * member owns the tree and the visible flag; the show and hide events copy the window's state into
 * it, and Refresh copies the bar's decision back to the window. Double clicks, context menus and
 * drag notices arrive through callbacks set in the constructor. A drag started here carries one
 * item, which DroppedLocalName later turns back into a name.
 */
#include "ui/trees/LocalsPanelWindow.h"

#include "ui/trees/CatalogTreeCommandsMenu.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/TreeView.h"
#include "platform/qt/QtText.h"

#include <QDrag>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <memory>

namespace {

// Installed on the view, so it runs before the view's keyPressEvent; returning the base result,
// false, lets the key continue there.
class CLocalsKeyFilter : public QObject {
public:
    CLocalsKeyFilter(QObject* pParent, CLocalsTreeCtrl& tree) : QObject(pParent), m_tree(tree) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // Delete removes the selection, then the view's own key handling goes on.
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete)
            m_tree.OnDeleteKey();
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CLocalsTreeCtrl& m_tree;
};

}  // namespace

CLocalsPanelWindow::CLocalsPanelWindow(CCatalogDialogs& dialogs, CCatalogFrame& frame, QWidget* pParent)
    : QDialog(pParent, Qt::Tool), m_bar(dialogs, frame) {
    setWindowTitle(ToDisplay(m_bar.GetCaption()));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(5, 7, 5, 5);
    m_pView = new CTreeView(GetTree(), this);
    m_pView->setAccessibleName(ToDisplay(m_bar.GetCaption()));
    pLayout->addWidget(m_pView);
    m_pView->onDoubleClick = [this](HTREEITEM hItem) { return GetTree().OnDoubleClick(hItem); };
    m_pView->onContextMenu = [this](HTREEITEM hItem, const QPoint& point) { ShowContextMenu(hItem, point); };
    m_pView->installEventFilter(new CLocalsKeyFilter(this, GetTree()));
    GetTree().SetNotifyHandler([this](const NMTREEVIEW& nm) {
        if (nm.code == TVN_BEGINDRAG)
            StartDrag(nm.itemNew.hItem);
    });
}

// The handler captures this window, so it is removed before the members are destroyed. The view, a
// child widget, is deleted only after m_bar and its tree.
CLocalsPanelWindow::~CLocalsPanelWindow() { GetTree().SetNotifyHandler({}); }

void CLocalsPanelWindow::Refresh(CNetwork* pNetwork, bool bShow, bool bFocus) {
    // The bar must know the real window state before it decides whether to show itself or take the
    // focus.
    m_bar.SetVisible(isVisible());
    const bool bTakeFocus = m_bar.Refresh(pNetwork, bShow, bFocus);
    setWindowTitle(ToDisplay(m_bar.GetCaption()));
    m_pView->SyncExpansion();
    if (m_bar.IsVisible() && !isVisible())
        show();
    if (bTakeFocus)
        m_pView->setFocus(Qt::OtherFocusReason);
}

void CLocalsPanelWindow::showEvent(QShowEvent* pEvent) {
    // The first time: near the main window's top right corner.
    if (!m_bPlaced && parentWidget()) {
        // Set only when a parent exists, so later shows keep the user's position. With a parent
        // frame whose right is 1919 and top 0, the window starts at x 1655, y 120.
        m_bPlaced = true;
        const QRect frame = parentWidget()->frameGeometry();
        setGeometry(frame.right() - 264, frame.top() + 120, 209, 264);
    }
    m_bar.SetVisible(true);
    QDialog::showEvent(pEvent);
}

void CLocalsPanelWindow::hideEvent(QHideEvent* pEvent) {
    m_bar.SetVisible(false);
    QDialog::hideEvent(pEvent);
}

void CLocalsPanelWindow::ShowContextMenu(HTREEITEM hHit, const QPoint& point) {
    CLocalsTreeCtrl& tree = GetTree();
    m_pView->setFocus(Qt::MouseFocusReason);
    if (!hHit) {
        tree.SelectItem(nullptr);
        tree.ClearSelection();
        return;
    }
    // A click inside a multiple selection keeps it; one outside makes the hit item the sole
    // selection.
    if (!tree.IsSelected(hHit)) {
        tree.ClearSelection();
        tree.SelectItem(hHit);
    }
    const std::vector<CCatMenuItem> items = tree.MenuFor(hHit);
    if (items.empty())
        return;
    // Zero means the menu was dismissed. exec blocks, so the callback's reference to this local
    // stays valid.
    UINT nChosen = 0;
    std::unique_ptr<QMenu> pMenu(MakeCatalogTreeMenu(items, nullptr, [&nChosen](UINT nId) { nChosen = nId; }));
    pMenu->exec(m_pView->viewport()->mapToGlobal(point));
    if (nChosen)
        tree.Run(nChosen, hHit);
}

void CLocalsPanelWindow::StartDrag(HTREEITEM hItem) {
    CLocalsTreeCtrl& tree = GetTree();
    // Selected before the check, so a refused drag still moves the caret.
    tree.SelectItem(hItem);
    if (!tree.CanDragLocal(hItem))
        return;
    auto* pDrag = new QDrag(m_pView);
    pDrag->setMimeData(MakeTreeDragData(tree, {hItem}));
    pDrag->setPixmap(MakeTreeDragPixmap(ToDisplay(tree.GetItemText(hItem)), 1));
    pDrag->setHotSpot(TreeDragHotSpot(1));
    pDrag->exec(Qt::CopyAction, Qt::CopyAction);
}

CString CLocalsPanelWindow::DroppedLocalName(const QMimeData* pData) const {
    std::vector<HTREEITEM> items;
    CLocalsTreeCtrl& tree = const_cast<CLocalsPanelWindow*>(this)->GetTree();
    // A payload with several items is refused, matching the single item StartDrag sends.
    if (!ReadTreeDragData(pData, tree, items) || items.size() != 1)
        return CString();
    return tree.DropName(items.front());
}
