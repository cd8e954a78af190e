// The started editor under the keyboard alone: the menus opened with Alt and a
// letter reach the window that had the focus, F6 walks the panes, the View
// commands hand the focus to the bar they show, Tab leaves a dialog's text box,
// Esc closes a floating window, and the Navigate combo's arrows only move.
#include "KeyboardProjectTest.h"
#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "debugger/bars/XListCtrl.h"
#include "model/canvas/DebugMode.h"
#include "model/project/CatalogTree.h"
#include "ui/dialogs/FunctionDlg.h"
#include "ui/frame/Commands.h"
#include "ui/frame/OutputView.h"
#include "ui/trees/TreeView.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Key {
    int nKey;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class KeyboardWalkTest : public KeyboardProjectTest {
protected:
    QWidget* Canvas() { return &View(); }
    QWidget* Catalog() { return m_frame->GetCatalogView(); }
    QWidget* BuildPage() { return m_frame->GetOutputBar()->GetPageView(EOutputPage::build); }
    static bool Holds(const QWidget* pArea, const QWidget* pWidget) {
        return pArea && pWidget && (pArea == pWidget || pArea->isAncestorOf(pWidget));
    }
    void Keys(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            Press(key.nKey, key.modifiers);
            QCoreApplication::processEvents();
        }
    }
    static void Focus(QWidget* pWidget) {
        pWidget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Holds(pWidget, QApplication::focusWidget()))
            << pWidget->metaObject()->className() << " visible " << pWidget->isVisible() << ", focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
};

}  // namespace

// Each row starts with the focus on a widget, presses keys as a user does, and
// says where the focus is then or what the keys did.
TEST_F(KeyboardWalkTest, KeysReachEveryPaneAndTheirCommands) {
    struct Row {
        const char* pszWhat;
        std::function<void()> start;
        std::vector<Key> keys;
        std::function<QWidget*()> focus;    // null: no focus to check
        std::function<bool()> done;         // null: nothing more to check
    };
    const Row rows[] = {
        {"F6 from the canvas to the catalog tree", [this] { Focus(Canvas()); }, {{Qt::Key_F6}},
         [this] { return Catalog(); }, nullptr},
        {"F6 from the catalog tree to the Output window", [this] { Focus(Catalog()); }, {{Qt::Key_F6}},
         [this] { return m_frame->GetOutputBar()->GetTabs()->currentWidget(); }, nullptr},
        {"F6 from the Output window round to the canvas", [this] { Focus(BuildPage()); }, {{Qt::Key_F6}},
         [this]() -> QWidget* { return &View(); }, nullptr},
        {"Shift+F6 from the canvas back to the Output window", [this] { Focus(Canvas()); },
         {{Qt::Key_F6, Qt::ShiftModifier}}, [this] { return BuildPage(); }, nullptr},
        {"F6 from a toolbar field starts at the canvas", [this] { Focus(m_frame->GetExpressionEdit()); },
         {{Qt::Key_F6}}, [this]() -> QWidget* { return &View(); }, nullptr},
        {"F6, then Down moves in the catalog tree",
         [this] {
             Focus(Canvas());
             CCatTreeCtrl& tree = m_frame->GetProjectBar().GetCatalogTree();
             tree.SelectItem(tree.GetRootItem());
         },
         {{Qt::Key_F6}, {Qt::Key_Down}}, [this] { return Catalog(); },
         [this] {
             CCatTreeCtrl& tree = m_frame->GetProjectBar().GetCatalogTree();
             return tree.GetSelectedItem() && tree.GetSelectedItem() != tree.GetRootItem();
         }},
        {"Alt+V, P hides the Project bar and the focus goes back to the canvas",
         [this] { Focus(Catalog()); }, {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_P}},
         [this]() -> QWidget* { return &View(); },
         [this] { return !m_frame->GetProjectDock()->isVisible(); }},
        {"Alt+V, P shows the Project bar with the focus in its tree", [this] { Focus(Canvas()); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_P}}, [this] { return Catalog(); },
         [this] { return m_frame->GetProjectDock()->isVisible(); }},
        {"Alt+V, O hides the Output window", [this] { Focus(Canvas()); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_O}}, nullptr,
         [this] { return !m_frame->GetOutputBar()->isVisible(); }},
        {"Alt+V, O shows the Output window with the focus on its page", [this] { Focus(Canvas()); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_O}}, [this] { return BuildPage(); }, nullptr},
        {"Alt+E, D deletes the selected rectangle", [this] { ClickRectangle(); },
         {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_D}}, [this] { return Canvas(); },
         [this] { return View().GetNetwork()->Elements().GetElements().empty(); }},
        {"Ctrl+Z brings it back", [this] { Focus(Canvas()); }, {{Qt::Key_Z, Qt::ControlModifier}}, nullptr,
         [this] { return View().GetNetwork()->Elements().GetElements().size() == 1; }},
        {"Alt+E, T cuts the selected text of the expression field",
         [this] {
             ClickRectangle();
             QLineEdit* pEdit = m_frame->GetExpressionEdit();
             Focus(pEdit);
             QTest::keyClicks(pEdit, "Wait()");
             Focus(Canvas());   // the rectangle takes the field's text
             Focus(pEdit);
             pEdit->selectAll();
         },
         {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_T}}, [this] { return m_frame->GetExpressionEdit(); },
         [this] { return m_frame->GetExpressionEdit()->text().isEmpty(); }},
        {"Alt+E, P pastes it back into the field", nullptr, {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_P}},
         [this] { return m_frame->GetExpressionEdit(); },
         [this] {
             return m_frame->GetExpressionEdit()->text() == "Wait()" &&
                    View().GetNetwork()->Elements().GetElements().size() == 1;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszWhat);
        if (row.start)
            row.start();
        Keys(row.keys);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        if (row.focus) {
            EXPECT_TRUE(Holds(row.focus(), QApplication::focusWidget()))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        }
        if (row.done) {
            EXPECT_TRUE(row.done());
        }
    }
}

// The menu opened by keyboard shows the canvas's edit commands as the mouse
// would: the menu bar taking the focus does not grey them.
TEST_F(KeyboardWalkTest, TheEditMenuByAltEEnablesTheCanvasCommands) {
    ClickRectangle();
    Press(Qt::Key_E, Qt::AltModifier);
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(pMenu, nullptr);
    // As the menu stays open: the updates the focus change asks for have run.
    QTest::qWait(20);
    for (UINT nId : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE})
        EXPECT_TRUE(m_frame->GetAction(nId)->isEnabled()) << nId;
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Tab from the canvas reaches the trees and the Output window in the window's
// own tab order.
TEST_F(KeyboardWalkTest, TabFromTheCanvasReachesTheTreesAndTheOutputWindow) {
    Focus(Canvas());
    bool bCatalog = false;
    bool bOutput = false;
    for (int i = 0; i < 60 && !(bCatalog && bOutput); ++i) {
        Press(Qt::Key_Tab);
        bCatalog = bCatalog || Holds(Catalog(), QApplication::focusWidget());
        bOutput = bOutput || Holds(m_frame->GetOutputBar(), QApplication::focusWidget());
    }
    EXPECT_TRUE(bCatalog);
    EXPECT_TRUE(bOutput);
}

// Tab in a dialog's Description box moves on instead of typing a tab.
TEST_F(KeyboardWalkTest, TabLeavesADialogsDescription) {
    CFunction action;
    CFunctionDlg dialog(&action, &m_frame->GetProjectBar().GetCatalog(), 0, m_frame.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* pDescription = dialog.findChild<QPlainTextEdit*>();
    ASSERT_NE(pDescription, nullptr);
    Focus(pDescription);
    QTest::keyClick(pDescription, Qt::Key_Tab);
    EXPECT_FALSE(pDescription->hasFocus());
    EXPECT_EQ(pDescription->toPlainText().indexOf('\t'), -1);
    dialog.reject();
}

// Esc in the floating Breakpoint List closes the list and leaves the Output bar.
TEST_F(KeyboardWalkTest, EscClosesTheFloatingBreakpointList) {
    ASSERT_TRUE(m_frame->GetOutputBar()->isVisible());
    SetDebugModeFlag(true);
    m_frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    CBreakpointsBar* pList = m_frame->GetBreakpointsWindow();
    ASSERT_TRUE(pList && pList->isVisible());
    pList->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pList));
    Focus(pList->GetList());
    QTest::keyClick(pList->GetList(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pList->isVisible());
    EXPECT_TRUE(m_frame->GetOutputBar()->isVisible());
    SetDebugModeFlag(false);
}

// Down in the Navigate combo shows the next name; the canvas stays until Enter.
TEST_F(KeyboardWalkTest, TheNavigateCombosArrowsMoveWithoutChoosing) {
    QComboBox* pCombo = m_frame->GetBehaviorCombo();
    Focus(pCombo);
    CBehavior* pMain = m_frame->GetCurrentBehavior();
    ASSERT_EQ(pMain->GetName(), CString("Main"));
    Press(Qt::Key_Down);
    EXPECT_EQ(pCombo->currentText(), QString("Patrol"));
    EXPECT_EQ(m_frame->GetCurrentBehavior(), pMain);
    Press(Qt::Key_Up);
    Press(Qt::Key_Down);
    EXPECT_EQ(m_frame->GetCurrentBehavior(), pMain);
    Press(Qt::Key_Return);
    EXPECT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Patrol"));

    // Browsing, then leaving the field, chooses nothing.
    Focus(pCombo);
    Press(Qt::Key_Up);
    EXPECT_EQ(pCombo->currentText(), QString("Main"));
    Focus(Canvas());
    EXPECT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Patrol"));
    EXPECT_EQ(pCombo->currentText(), QString("Patrol"));
}

// While debugging, F6 also visits the debugger's open bars, then comes back round.
TEST_F(KeyboardWalkTest, F6VisitsTheOpenDebuggerBars) {
    SetDebugModeFlag(true);
    m_frame->ShowDebugBars(true);
    QCoreApplication::processEvents();
    std::vector<QWidget*> bars = {m_frame->GetEntityBar()->GetList(), m_frame->GetVariablesBar()->GetList(),
                                  m_frame->GetExecStackBar()->GetList()};
    Focus(Canvas());
    std::vector<QWidget*> reached;
    for (int i = 0; i < 8; ++i) {
        Press(Qt::Key_F6);
        reached.push_back(QApplication::focusWidget());
    }
    for (QWidget* pBar : bars)
        EXPECT_NE(std::find(reached.begin(), reached.end(), pBar), reached.end())
            << pBar->window()->windowTitle().toStdString();
    EXPECT_NE(std::find(reached.begin(), reached.end(), &View()), reached.end());
    m_frame->ShowDebugBars(false);
    SetDebugModeFlag(false);
}
