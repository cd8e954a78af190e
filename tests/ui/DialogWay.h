#pragma once
// The way a user reaches a dialog in the started frame: the command that opens
// the first one, then what they do in each dialog to open the next one inside
// it. Following a way shows each dialog to the test, then cancels them all.
#include "ModalDriver.h"
#include "model/project/CatalogTree.h"
#include "ui/frame/MainFrame.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QString>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

struct CDialogWay {
    const char* pszWhat;
    std::function<void(CMainFrame&)> open;
    std::vector<std::function<void(QDialog&)>> steps;
};

// The button of that object name, else of that text.
inline QAbstractButton* ButtonOf(QDialog& dialog, const char* pszButton) {
    if (auto* pButton = dialog.findChild<QAbstractButton*>(pszButton))
        return pButton;
    for (QAbstractButton* pButton : dialog.findChildren<QAbstractButton*>())
        if (pButton->text().remove('&') == QString::fromLatin1(pszButton))
            return pButton;
    return nullptr;
}

// Shows the tab page that holds the widget, as the user picks its tab.
inline void ShowPageOf(QWidget* pWidget) {
    for (QWidget* p = pWidget; p && p->parentWidget(); p = p->parentWidget())
        if (auto* pTabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
            if (pTabs->indexOf(p) >= 0)
                pTabs->setCurrentWidget(p);
}

// A step: a click on the button (a missing one fails and closes the dialog).
inline std::function<void(QDialog&)> Click(const char* pszButton) {
    return [pszButton](QDialog& dialog) {
        if (QAbstractButton* pButton = ButtonOf(dialog, pszButton)) {
            ShowPageOf(pButton);
            return QTest::mouseClick(pButton, Qt::LeftButton);
        }
        ADD_FAILURE() << "no button " << pszButton << " in " << dialog.windowTitle().toStdString();
        dialog.reject();
    };
}

// The frame's command, as its menu item or toolbar button runs it.
inline std::function<void(CMainFrame&)> Command(UINT nId) {
    return [nId](CMainFrame& frame) {
        frame.UpdateCommandUI();
        QAction* pAction = frame.GetAction(nId);
        ASSERT_TRUE(pAction && pAction->isEnabled()) << nId;
        pAction->trigger();
    };
}

// A command of the catalog tree's menu on one of its sections.
inline std::function<void(CMainFrame&)> CatalogCommand(int nId, HTREEITEM CCatTreeCtrl::*phItem) {
    return [nId, phItem](CMainFrame& frame) {
        CCatTreeCtrl& tree = frame.GetProjectBar().GetCatalogTree();
        frame.GetCatalogCommands().Run(nId, tree.*phItem);
    };
}

// Opens the way's dialogs one inside the other, then cancels them from the
// innermost out. look sees each dialog as it comes up, and again once the one
// inside it has closed (the step may have shown more of it). Returns how many
// dialogs came up.
inline int FollowWay(CMainFrame& frame, const CDialogWay& way, const std::function<void(QDialog&)>& look) {
    std::set<QWidget*> seen;
    size_t nStep = 0;
    CModalDriver driver([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QDialog*>(pModal);
        if (!pDialog)
            return;
        look(*pDialog);
        if (seen.insert(pDialog).second && nStep < way.steps.size())
            CModalDriver::QueueAfter(pDialog, [pDialog, step = way.steps[nStep++]] { step(*pDialog); });
        else
            CModalDriver::QueueAfter(pDialog, [pDialog] { pDialog->reject(); });
    });
    way.open(frame);
    return int(seen.size());
}
