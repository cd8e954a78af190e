/*
 * Turns lists of menu entries into Qt menus and runs the command chosen for a tree item. Submenus
 * are filled recursively, and each action reports its id through a callback. For a popup that
 * callback merely records the id, and the command is run once the menu's exec call has returned.
 * An id of 0 stands for no choice.
 */
#include "ui/trees/CatalogTreeCommandsMenu.h"

#include "platform/qt/QtText.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include <memory>

namespace {

void Fill(QMenu& target, const std::vector<CCatMenuItem>& items, const std::function<void(UINT)>& onCommand) {
    for (const CCatMenuItem& item : items) {
        if (item.IsSeparator()) {
            target.addSeparator();
            continue;
        }
        // An entry with a submenu becomes a plain holder: its own id, enabled state and check mark
        // are not used.
        if (!item.submenu.empty()) {
            QMenu* pSub = target.addMenu(ToDisplay(item.strText));
            Fill(*pSub, item.submenu, onCommand);
            continue;
        }
        QAction* pAction = target.addAction(ToDisplay(item.strText));
        // The id is copied because the lambda runs long after the loop has left this item.
        const UINT nId = item.nId;
        pAction->setData(nId);
        pAction->setEnabled(item.bEnabled);
        if (item.bChecked) {
            pAction->setCheckable(true);
            pAction->setChecked(true);
        }
        QObject::connect(pAction, &QAction::triggered, &target, [onCommand, nId] {
            if (onCommand)
                onCommand(nId);
        });
    }
}

}  // namespace

QMenu* MakeCatalogTreeMenu(const std::vector<CCatMenuItem>& items, QWidget* pParent,
                           const std::function<void(UINT)>& onCommand) {
    auto* pMenu = new QMenu(pParent);
    Fill(*pMenu, items, onCommand);
    return pMenu;
}

UINT ShowCatalogTreeMenu(CCatTreeCommands& commands, HTREEITEM hItem, QWidget* pParent, const QPoint& globalPos) {
    const std::vector<CCatMenuItem> items = commands.MenuFor(hItem);
    if (items.empty())
        return 0;
    // The command runs after the menu has closed, so a dialog it opens is not
    // stacked on a dying popup.
    UINT nChosen = 0;
    std::unique_ptr<QMenu> pMenu(MakeCatalogTreeMenu(items, nullptr, [&nChosen](UINT nId) { nChosen = nId; }));
    (void)pParent;
    pMenu->exec(globalPos);
    if (nChosen)
        commands.Run(nChosen, hItem);
    return nChosen;
}
