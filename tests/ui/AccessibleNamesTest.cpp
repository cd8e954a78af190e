// What a screen reader hears: every widget that takes the focus in the started
// editor, in build and in debug mode, and in every dialog the program opens
// (also the ones opened from other dialogs), has a name that says something.
#include "ui/frame/MainFrame.h"

#include "DialogWay.h"
#include "ScriptedEngine.h"
#include "StartedFrameTest.h"
#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BreakpointsBar.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "platform/MessageBox.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"
#include "ui/trees/LocalsPanelWindow.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Describe(const QWidget* pWidget) {
    std::string text = pWidget->metaObject()->className();
    if (!pWidget->objectName().isEmpty())
        text += " '" + pWidget->objectName().toStdString() + "'";
    for (const QWidget* p = pWidget->parentWidget(); p && p != pWidget->window(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += " in " + p->objectName().toStdString();
            break;
        }
    return text;
}

// A name of dots or signs ("...") tells a listener nothing.
bool SaysSomething(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A combo's name here is the entry it shows, a value: what it is for comes from
// its label (the buddy a screen reader finds as its label) or a name of its own.
bool HasOwnName(QWidget* pWidget, QAccessibleInterface& accessible) {
    if (!qobject_cast<QComboBox*>(pWidget))
        return SaysSomething(accessible.text(QAccessible::Name));
    return SaysSomething(pWidget->accessibleName()) || !accessible.relations(QAccessible::Label).isEmpty();
}

// The edit inside a combo or a spin box is read with its owner.
bool IsPartOfOwner(const QWidget* pWidget) {
    return qobject_cast<const QLineEdit*>(pWidget) &&
           (qobject_cast<const QComboBox*>(pWidget->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(pWidget->parentWidget()));
}

// The widgets of the window that take the focus and that a screen reader finds
// no name for, each with the window's title: those shown, and those on the
// other pages of its tabs.
std::vector<std::string> UnnamedWidgets(QWidget* pRoot) {
    std::vector<std::string> unnamed;
    std::set<QWidget*> found;
    const auto collect = [&] {
        for (QWidget* pWidget : pRoot->findChildren<QWidget*>()) {
            if (pWidget->window() != pRoot->window() || !pWidget->isVisibleTo(pRoot) ||
                pWidget->focusPolicy() == Qt::NoFocus || pWidget->focusProxy() || IsPartOfOwner(pWidget) ||
                found.count(pWidget))
                continue;
            QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pWidget);
            if (!pAccessible || !HasOwnName(pWidget, *pAccessible)) {
                found.insert(pWidget);
                unnamed.push_back(pRoot->windowTitle().toStdString() + ": " + Describe(pWidget));
            }
        }
    };
    collect();
    for (QTabWidget* pTabs : pRoot->findChildren<QTabWidget*>()) {
        if (pTabs->window() != pRoot->window() || !pTabs->isVisibleTo(pRoot))
            continue;
        const int nShown = pTabs->currentIndex();
        for (int i = 0; i < pTabs->count(); ++i) {
            pTabs->setCurrentIndex(i);
            collect();
        }
        pTabs->setCurrentIndex(nShown);
    }
    return unnamed;
}

void AddNew(std::vector<std::string>& list, const std::vector<std::string>& more) {
    for (const std::string& item : more)
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
}

// Chooses the type in the variable dialog, then clicks the button it shows.
std::function<void(QDialog&)> WithType(const char* pszType, const char* pszButton) {
    return [pszType, pszButton](QDialog& dialog) {
        auto* pType = dialog.findChild<QComboBox*>("type");
        if (!pType)
            return Click("type")(dialog);   // reports and closes
        pType->setCurrentIndex(pType->findText(pszType));
        Click(pszButton)(dialog);
    };
}

// The unnamed widgets of the way's dialogs, and how many dialogs came up.
std::vector<std::string> WalkWay(CMainFrame& frame, const CDialogWay& way, int& nShown) {
    std::vector<std::string> unnamed;
    nShown = FollowWay(frame, way, [&](QDialog& dialog) { AddNew(unnamed, UnnamedWidgets(&dialog)); });
    return unnamed;
}

class AccessibleNamesTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        SetDebugModeFlag(false);
        StartFrame(true);
    }
    void SelectFirstElement() {
        CGraphView* pView = m_frame->GetActiveGraphView();
        pView->ShowObject(pView->GetNetwork()->Elements().GetChild(0), true, false);
        pView->setFocus();
    }
};

TEST_F(AccessibleNamesTest, TheStartedFrameAndItsLocalsWindowNameEveryWidget) {
    std::vector<std::string> unnamed = UnnamedWidgets(m_frame.get());
    m_frame->ExecuteCommand(ID_LOCALS);
    QWidget* pLocals = m_frame->GetLocalsPanel();
    ASSERT_TRUE(pLocals && QTest::qWaitForWindowExposed(pLocals));
    AddNew(unnamed, UnnamedWidgets(pLocals));
    EXPECT_EQ(unnamed, std::vector<std::string>{});
}

TEST_F(AccessibleNamesTest, EveryDialogNamesEveryWidget) {
    using T = CCatTreeCtrl;
    const CDialogWay ways[] = {
        {"New Action", Command(ID_NEW_ACTION), {}},
        {"New Predicate", Command(ID_NEW_PREDICATE), {}},
        {"New Behavior, its parameter", Command(ID_NEW_BEHAVIOR), {Click("Insert")}},
        {"New Global, its initial values", Command(ID_NEW_GLOBAL), {WithType("array", "Set Initial Values")}},
        {"New Global, its string", Command(ID_NEW_GLOBAL), {WithType("string", "...")}},
        {"New Local", Command(ID_NEW_LOCAL), {}},
        {"New Constant", CatalogCommand(kCatCmdInsertConstant, &T::m_hConstants), {}},
        {"New Enumeration", CatalogCommand(kCatCmdInsertEnumType, &T::m_hTypes), {}},
        {"New Class, its method's parameters",
         CatalogCommand(kCatCmdInsertClass, &T::m_hTypes),
         {[](QDialog& dialog) {
              QTest::keyClicks(dialog.findChild<QLineEdit*>("javaName"), "geo.Point");
              QTest::keyClicks(dialog.findChild<QLineEdit*>("name"), "Point");
              Click("OK")(dialog);
          },
          [](QDialog& dialog) {
              Click("insertMethod")(dialog);
              Click("editMethod")(dialog);
          }}},
        {"New Class, its member's description",
         CatalogCommand(kCatCmdInsertClass, &T::m_hTypes),
         {[](QDialog& dialog) {
              QTest::keyClicks(dialog.findChild<QLineEdit*>("javaName"), "geo.Line");
              QTest::keyClicks(dialog.findChild<QLineEdit*>("name"), "Line");
              Click("OK")(dialog);
          },
          [](QDialog& dialog) {
              Click("insertMember")(dialog);
              Click("editMember")(dialog);
          }}},
        {"Import Java Class", CatalogCommand(kCatCmdImportJavaClass, &T::m_hTypes), {}},
        {"Project Settings, packaging, its package list",
         Command(ID_PROJECT_SETTINGS),
         {[](QDialog& dialog) {
              auto* pMode = dialog.findChild<QComboBox*>("packagingMode");
              if (!pMode)
                  return Click("packagingMode")(dialog);   // reports and closes
              pMode->setCurrentIndex(2);                    // "User-specified behavior packaging"
              Click("Packaging...")(dialog);
          },
          Click("Package List...")}},
        {"Export Skeleton Code", Command(ID_EXPORT_SKELETON), {}},
        {"Find", Command(ID_EDIT_FIND), {}},
        {"Replace", Command(ID_EDIT_REPLACE), {}},
        {"Canvas Size", Command(ID_CANVAS_SIZE), {}},
        {"Tip of the Day", Command(ID_TIP_OF_THE_DAY), {}},
        {"About", Command(ID_APP_ABOUT), {}},
        {"Expression", Command(ID_EXPRESSION), {}},
        {"Comment", Command(ID_COMMENT), {}},
        {"Reminder", Command(ID_REMINDER), {}},
        {"Bindings, a new binding", Command(ID_BINDINGS), {Click("Insert")}},
        {"Quick-Zoom", Command(ID_QUICK_ZOOM), {}},
        {"Compound Action, a new action",
         [](CMainFrame& frame) {
             Command(ID_NEW_COMPOUND)(frame);
             Command(ID_EXPRESSION)(frame);
         },
         {Click("New Action")}},
    };
    m_frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    for (const CDialogWay& way : ways) {
        SCOPED_TRACE(way.pszWhat);
        SelectFirstElement();
        int nShown = 0;
        const std::vector<std::string> unnamed = WalkWay(*m_frame, way, nShown);
        EXPECT_EQ(nShown, int(way.steps.size()) + 1);
        EXPECT_EQ(unnamed, std::vector<std::string>{});
    }
}

// The debugging frame against the scripted engine: its bars, the Breakpoint
// List and the window shown while the engine is waited for.
class AccessibleNamesInDebugTest : public AccessibleNamesTest {
protected:
    void SetUp() override {
        AccessibleNamesTest::SetUp();
        QX_DebugMessage::InitSchema();
        m_frame->GetDebugSession().SetPort(m_engine.Port());
    }
    void TearDown() override {
        if (IsDebugMode()) {
            m_frame->ExecuteCommand(ID_STOP);
            EXPECT_TRUE(QTest::qWaitFor([] { return !IsDebugMode(); }));
        }
        AccessibleNamesTest::TearDown();
    }
    ScriptedEngine m_engine;
};

TEST_F(AccessibleNamesInDebugTest, TheDebuggingFrameAndItsWindowsNameEveryWidget) {
    QX_DebugMessage ok(QX_DM::eng_init_ok);
    ok.SetString("engineVersion", "test");
    m_engine.Answer(QX_DM::gui_init, {&ok});
    m_frame->ExecuteCommand(ID_CONNECT);
    ASSERT_TRUE(IsDebugMode());
    m_frame->GetArrayBar()->show();   // as for an array variable of the Variables bar
    std::vector<std::string> unnamed = UnnamedWidgets(m_frame.get());
    m_frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    QWidget* pList = m_frame->GetBreakpointsWindow();
    ASSERT_TRUE(pList && QTest::qWaitForWindowExposed(pList));
    AddNew(unnamed, UnnamedWidgets(pList));
    EXPECT_EQ(unnamed, std::vector<std::string>{});
}

TEST_F(AccessibleNamesInDebugTest, TheWaitWindowNamesEveryWidget) {
    // The engine never answers the handshake: the wait window shows until Cancel.
    std::vector<std::string> unnamed;
    bool bShown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDialog = m_frame->findChild<QProgressDialog*>("DebugWaitDialog");
        if (bShown || !pDialog || !pDialog->isVisible())
            return;
        bShown = true;
        unnamed = UnnamedWidgets(pDialog);
        if (auto* pCancel = pDialog->findChild<QPushButton*>())
            QTest::mouseClick(pCancel, Qt::LeftButton);
    });
    timer.start(20);
    CMessageBoxRecorder messages;
    m_frame->ExecuteCommand(ID_CONNECT);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(unnamed, std::vector<std::string>{});
}

}  // namespace
