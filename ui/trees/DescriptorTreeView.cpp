#include "ui/trees/DescriptorTreeView.h"

#include "model/canvas/DebugMode.h"
#include "model/project/DescriptorTree.h"
#include "ui/trees/CatalogTreeCommandsMenu.h"
#include "ui/trees/DescriptorTreeCommands.h"
#include "ui/trees/TreeView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>

#include <memory>

namespace {

// The Delete key deletes the marked items where the tree allows it.
class CDescriptorKeyFilter : public QObject {
public:
    CDescriptorKeyFilter(CTreeView& view, CPolyTreeCtrl& tree) : QObject(&view), m_tree(tree) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
            if (m_tree.CanDelete())
                m_tree.DeleteSelection();
            return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CPolyTreeCtrl& m_tree;
};

}  // namespace

void ShowDescriptorTreeMenu(CTreeView& view, CPolyTreeCtrl& tree, HTREEITEM hItem, const QPoint& viewportPoint) {
    view.setFocus(Qt::MouseFocusReason);
    if (!hItem) {
        tree.SelectItem(nullptr);
        tree.ClearSelection();
        return;
    }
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
    view.installEventFilter(new CDescriptorKeyFilter(view, tree));
}
