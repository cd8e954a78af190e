/*
 * Builds a QMenu tree from a CCanvasMenu description. Fill walks the items in order and calls
 * itself for popups, asking stateOf for a command's state while the menu is being built, so later
 * changes do not show in an existing menu. A triggered action passes its id to onCommand.
 */
#include "ui/canvas/EditCommandMenu.h"

#include "platform/qt/QtText.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

void Fill(QMenu& target, const std::vector<CCanvasMenuItem>& items, const std::function<void(UINT)>& onCommand,
          const std::function<CCanvasCommandState(UINT)>& stateOf) {
    // The radio group being filled. A separator or popup ends it, so two radio items, a separator
    // and a third radio item give two independent groups.
    QActionGroup* pRadio = nullptr;
    for (const CCanvasMenuItem& item : items) {
        if (item.IsSeparator()) {
            target.addSeparator();
            pRadio = nullptr;
            continue;
        }
        if (item.IsPopup()) {
            QMenu* pSub = target.addMenu(ToDisplay(item.strText));
            Fill(*pSub, item.submenu, onCommand, stateOf);
            pRadio = nullptr;
            continue;
        }
        QAction* pAction = target.addAction(ToDisplay(item.strText));
        const UINT nId = item.nId;
        bool bChecked = item.bChecked;
        bool bEnabled = true;
        // The rule's answer replaces the item's own check mark as well as the enabled state.
        if (stateOf) {
            const CCanvasCommandState state = stateOf(nId);
            bEnabled = state.bEnabled;
            bChecked = state.bChecked;
        }
        pAction->setData(nId);
        pAction->setEnabled(bEnabled);
        if (item.bRadio) {
            if (!pRadio)
                pRadio = new QActionGroup(&target);
            pAction->setActionGroup(pRadio);
        }
        // Radio items stay checkable even when unchecked, so the group can treat them as
        // exclusive; other items become checkable only to show a mark.
        if (item.bRadio || bChecked) {
            pAction->setCheckable(true);
            pAction->setChecked(bChecked);
        }
        // The lambda holds its own copies of onCommand and nId, because it runs long after this
        // loop has ended.
        QObject::connect(pAction, &QAction::triggered, &target, [onCommand, nId] {
            if (onCommand)
                onCommand(nId);
        });
    }
}

}  // namespace

QMenu* MakeCanvasContextMenu(const CCanvasMenu& menu, QWidget* pParent, const std::function<void(UINT)>& onCommand,
                             const std::function<CCanvasCommandState(UINT)>& stateOf) {
    auto* pMenu = new QMenu(pParent);
    Fill(*pMenu, menu.items, onCommand, stateOf);
    return pMenu;
}
