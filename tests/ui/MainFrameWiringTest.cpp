// The main frame's commands reach the windows built apart from it: each modal
// dialog's entry point is replaced here, so nothing waits in exec().
#include "ui/frame/MainFrame.h"

#include "UiTestSupport.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Binding.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/canvas/Network.h"
#include "model/OutputWindow.h"
#include "model/canvas/ViewState.h"
#include "debugger/DebugSession.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include "model/decl/Catalog.h"
#include "model/canvas/BreakpointList.h"
#include "model/project/CatalogTree.h"
#include "model/project/ProjectBar.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/canvas/CanvasPrint.h"
#include "ui/canvas/GraphView.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/dialogs/FunctionDlg.h"
#include "ui/dialogs/VariableDlg.h"

#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"

#include <QAction>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>

namespace {

// The frame under test is a local of each test body, so it is destroyed before this fixture and
// may keep using m_profile until then.
class MainFrameWiringTest : public SavedProjectTest {
protected:
    // The check is EXPECT and not ASSERT because ASSERT needs a function that returns void. If
    // StartWith fails, the caller still gets its frame and the test goes on, with the failure
    // recorded.
    std::unique_ptr<CMainFrame> OpenFrame() {
        auto frame = CreateMainFrame(Program(), m_profile);
        EXPECT_TRUE(frame->StartWith(Project()));
        return frame;
    }
    // Handed to the frame on creation and also written by the tests while it runs: the tip test
    // changes its option between two commands.
    CMemoryProfile m_profile;
};

// Runs the event loop until everything already queued to run as soon as possible
// (posted events, zero-time timers such as a paint's follow-up) has run: a
// marker queued behind them has come round. False when it never did.
bool RunQueuedWork() {
    // Ties the marker to this call. If the wait below times out, destroying the context drops the
    // pending timer, which would otherwise write to a bReached that is gone.
    QObject context;
    bool bReached = false;
    QTimer::singleShot(0, &context, [&bReached] { bReached = true; });
    // Processes events while it waits and gives up after its default timeout, so a marker that
    // never comes makes the caller's check fail and does not hang the run.
    return QTest::qWaitFor([&bReached] { return bReached; });
}

// Cancels the first modal dialog that opens while it lives and keeps what it was.
class CModalCanceller {
public:
    // A modal dialog keeps the command that opened it from returning, but its own event loop still
    // serves timers. This timer therefore finds the dialog and closes it from within, so the
    // object has to exist before the command is run.
    CModalCanceller() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* pModal = QApplication::activeModalWidget()) {
                m_pSeen = pModal;
                // Called before close(), while the dialog is still whole, so the hook can look at
                // its type or contents.
                m_seen(pModal);
                pModal->close();
            }
        });
        m_timer.start(10);
    }
    // Starts as a function that does nothing, as calling an empty std::function would throw. A
    // test that wants to look at the dialog replaces it before running the command.
    std::function<void(QWidget*)> m_seen = [](QWidget*) {};
    // Good for a comparison with null afterwards. The dialog it points to may be destroyed by the
    // time the command returns, so anything else has to be examined in m_seen.
    QWidget* m_pSeen = nullptr;

private:
    // The handler captures this, so the timer must not outlive the object. As the last member it
    // is destroyed first, before m_seen and m_pSeen. It also makes the class impossible to copy,
    // which would leave the handler with the wrong object.
    QTimer m_timer;
};

TEST_F(MainFrameWiringTest, ProjectSettingsRunsTheDialogThenLaysTheShownCanvasOutAnew) {
    auto frame = OpenFrame();
    CNetwork* pNetwork = frame->GetCurrentNetwork();
    ASSERT_NE(pNetwork, nullptr);
    // Opening the project may leave the flag set. Cleared here, it can be true below only if the
    // command set it.
    pNetwork->Elements().SetNeedsLayout(false);

    for (const bool bAnswer : {true, false}) {
        SCOPED_TRACE(bAnswer ? "OK" : "Cancel");
        int nCalls = 0;
        // The stub captures this round's nCalls and bAnswer by reference, so it is good for one
        // round only. The next round installs its own before running the command.
        frame->GetDialogEntryPoints().runProjectSettings = [&](CProjectBar& bar, QWidget* pParent, bool bReadOnly) {
            ++nCalls;
            EXPECT_EQ(&bar, &frame->GetProjectBar());
            EXPECT_EQ(pParent, frame.get());
            EXPECT_FALSE(bReadOnly);
            // Set in both rounds. In the second one the option is already 1 and the answer is
            // Cancel, yet the canvas must still be marked for layout: the mark depends neither on
            // the answer nor on a change.
            bar.GetSettings().bFullBindings = 1;
            return bAnswer;
        };
        // Enabled and checked states are brought up to date here, before the action is read.
        frame->UpdateCommandUI();
        EXPECT_TRUE(frame->GetAction(ID_PROJECT_SETTINGS)->isEnabled());
        frame->ExecuteCommand(ID_PROJECT_SETTINGS);
        EXPECT_EQ(nCalls, 1);
        // Labels depend on the full-bindings option: every element is laid out again.
        EXPECT_TRUE(pNetwork->Elements().NeedsLayout());
        // Otherwise the Cancel round would find the mark left by the OK round and pass without the
        // command doing anything.
        pNetwork->Elements().SetNeedsLayout(false);
    }
}

// The canvas view lays labels out with its own frame's environment: once the
// project shows full bindings, a rectangle's label carries their expressions.
TEST_F(MainFrameWiringTest, TheShownCanvasLaysLabelsOutWithTheFramesSettings) {
    auto frame = OpenFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CNetwork* pNetwork = frame->GetCurrentNetwork();
    ASSERT_NE(pNetwork, nullptr);
    // The test relies on the first element of the opening canvas being a rectangle. The cast gives
    // null for another kind of element, which the next check catches.
    auto* pNode = dynamic_cast<CNode*>(pNetwork->Elements().GetElements().front());
    ASSERT_NE(pNode, nullptr);
    CVariable count;
    count.SetName("count");
    // The variable's name and the expression share the word count, so the checks search for "count
    // + 1" to find the expression and for "[count" to find the binding in either form.
    pNode->m_bindings.Add(std::make_unique<CBinding>(count, "", "count + 1"));
    pNode->SetExpression("Go()");
    CGraphView* pView = frame->GetActiveGraphView();
    // The order matters for the checks after the loop: the last round leaves full bindings on,
    // which is what the environment is then expected to show.
    for (const bool bFull : {false, true}) {
        SCOPED_TRACE(bFull ? "full bindings" : "short bindings");
        frame->GetProjectBar().GetSettings().bFullBindings = bFull ? 1 : 0;
        // The setting is written directly here and not through the settings command, so nothing
        // else marks the canvas for a new layout.
        pNetwork->Elements().SetNeedsLayout(true);
        // repaint() paints before it returns, where update() would only queue the paint. The label
        // can therefore be read on the next line.
        pView->viewport()->repaint();
        // Find gives a position or a negative number, so 0 or more means found. The comparison
        // with bFull checks both ways: the expression must be absent with short bindings and
        // present with full ones.
        EXPECT_EQ(pNode->m_strDisplay.Find("count + 1") >= 0, bFull) << pNode->m_strDisplay.str();
        EXPECT_GE(pNode->m_strDisplay.Find("[count"), 0);
    }
    // The environment is the frame's own, the one its session writes to.
    EXPECT_TRUE(frame->GetCanvasEnvironment().bFullBindings);
    EXPECT_FALSE(frame->GetCanvasEnvironment().bDebuggerConnected);
}

// Gives the first rectangle of a canvas a binding whose expression only full
// bindings show.
CNode* BindCount(CNetwork& network) {
    // Needs a canvas with at least one element, since front() on an empty list is undefined. A
    // first element of another kind gives null, and the callers stop the test on it.
    auto* pNode = dynamic_cast<CNode*>(network.Elements().GetElements().front());
    if (!pNode)
        return nullptr;
    CVariable count;
    count.SetName("count");
    pNode->m_bindings.Add(std::make_unique<CBinding>(count, "", "count + 1"));
    pNode->SetExpression("Go()");
    return pNode;
}

// Reads the text left by the last layout, not the current setting. A change of the option alone
// does not alter the answer; the canvas has to be laid out again first.
bool ShowsFullBindings(const CNode& node) { return node.m_strDisplay.Find("count + 1") >= 0; }

// The HTML export draws the pictures of canvases the frame never showed, as the
// frame would show them; a canvas opened afterwards shows labels in the setting
// in force then, whatever setting its picture was drawn in.
TEST_F(MainFrameWiringTest, ExportedPicturesAndCanvasesShownAfterThemFollowTheFramesSettings) {
    // Each round opens a frame of its own, so Patrol's canvas starts without a label from the
    // round before.
    for (const bool bFullAtExport : {true, false}) {
        SCOPED_TRACE(bFullAtExport ? "full bindings at the export" : "short bindings at the export");
        auto frame = OpenFrame();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        CBehavior* pPatrol = GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Patrol");
        ASSERT_NE(pPatrol, nullptr);
        // Patrol's canvas must not be the one on show. Otherwise the frame's own painting could
        // lay out the label and the check after the export would say nothing about the picture.
        ASSERT_NE(frame->GetCurrentNetwork(), pPatrol->GetPolymorphism(0));
        CNode* pNode = BindCount(*pPatrol->GetPolymorphism(0));
        ASSERT_NE(pNode, nullptr);

        frame->GetProjectBar().GetSettings().bFullBindings = bFullAtExport ? 1 : 0;
        // Answers in place of the file dialog, so the export runs through without waiting for a
        // choice.
        frame->SetExportPathChooser([&](const CString&, const CString&, const CString&) {
            return ProjectFile("Demo.html");
        });
        CMessageBoxRecorder messages;
        frame->ExecuteCommand(ID_EXPORT_HTML);
        EXPECT_TRUE(messages.Messages().empty());
        int nPictures = 0;
        // Both rounds look in the same folder and expect the same number, so the second export
        // must not add pictures under new names to those of the first.
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "project"))
            nPictures += entry.path().extension() == ".jpg" ? 1 : 0;
        EXPECT_EQ(nPictures, 2);   // Main's and Patrol's
        // The picture's drawing laid the label out as the frame shows labels.
        EXPECT_EQ(ShowsFullBindings(*pNode), bFullAtExport) << pNode->m_strDisplay.str();

        // Full bindings from now on; the canvas is opened after its picture.
        frame->GetProjectBar().GetSettings().bFullBindings = 1;
        frame->SetCurrentBehavior(pPatrol, true);
        ASSERT_EQ(frame->GetCurrentNetwork(), pPatrol->GetPolymorphism(0));
        frame->GetActiveGraphView()->viewport()->repaint();
        EXPECT_TRUE(ShowsFullBindings(*pNode)) << pNode->m_strDisplay.str();
    }
}

// Print Preview draws the page with the frame's environment: the label of a
// canvas laid out with short bindings before is printed with full ones.
TEST_F(MainFrameWiringTest, PrintPreviewDrawsWithTheFramesSettings) {
    auto frame = OpenFrame();
    CNetwork* pNetwork = frame->GetCurrentNetwork();
    ASSERT_NE(pNetwork, nullptr);
    CNode* pNode = BindCount(*pNetwork);
    ASSERT_NE(pNode, nullptr);
    frame->GetProjectBar().GetSettings().bFullBindings = 0;
    // Printing with short bindings gives the label a known starting state. The check below makes
    // sure of it, so that a full label at the end can come only from the preview.
    ASSERT_TRUE(PrintCanvasToPdf(*pNetwork, QString::fromStdString(ProjectFile("short.pdf").str()),
                                 &frame->CurrentCanvasEnvironment()));
    ASSERT_FALSE(ShowsFullBindings(*pNode));

    // Only the option changes; the canvas is not marked for layout. Drawing the preview has to lay
    // the label out again without being told.
    frame->GetProjectBar().GetSettings().bFullBindings = 1;
    // Has to be in place first, as the next line does not return until the preview is closed.
    CModalCanceller canceller;
    frame->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_NE(canceller.m_pSeen, nullptr);
    EXPECT_TRUE(ShowsFullBindings(*pNode)) << pNode->m_strDisplay.str();
}

TEST_F(MainFrameWiringTest, QuickRunStartsTheExecutableAndConnectsOnlyWhenItRuns) {
    auto frame = OpenFrame();
    int nCalls = 0;
    // Captured by reference, so changing it later changes the stub's answer without installing a
    // new one.
    bool bStarted = false;
    frame->GetDialogEntryPoints().quickRun = [&](const CProjectSettings& settings) {
        ++nCalls;
        EXPECT_EQ(settings.strExecutable, "/opt/sim/engine");
        return bStarted;
    };
    // Without a simulation executable the command is grey and does nothing.
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetAction(ID_QUICK_RUN)->isEnabled());
    // ExecuteCommand is called directly, past the grey menu entry. No call to the stub shows that
    // the command itself also refuses to run without an executable.
    frame->ExecuteCommand(ID_QUICK_RUN);
    EXPECT_EQ(nCalls, 0);

    frame->GetProjectBar().GetSettings().strExecutable = "/opt/sim/engine";
    frame->GetProjectBar().GetSettings().nTimeout = 0;
    // With no server to reach, the attempt to connect cannot succeed, and the test can end by
    // checking that debug mode was not entered.
    frame->GetDebugSession().SetPort(1);   // nothing listens there
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_QUICK_RUN)->isEnabled());

    CMessageBoxRecorder messages;
    frame->ExecuteCommand(ID_QUICK_RUN);   // the start failed: no connect
    EXPECT_EQ(nCalls, 1);
    // An attempt to connect announces itself on the debug page, as the second run shows, so an
    // empty page means that none was made.
    EXPECT_EQ(GetDebugPage().GetLineCount(), 0);

    bStarted = true;
    frame->ExecuteCommand(ID_QUICK_RUN);   // it runs: Connect follows
    EXPECT_EQ(nCalls, 2);
    ASSERT_GT(GetDebugPage().GetLineCount(), 0);
    EXPECT_EQ(GetDebugPage().GetLine(0).strText, "Attempting to contact the debugging server.");
    EXPECT_FALSE(IsDebugMode());
}

TEST_F(MainFrameWiringTest, ExportSkeletonCodeGetsTheDocumentsPath) {
    auto frame = OpenFrame();
    int nCalls = 0;
    frame->GetDialogEntryPoints().runSkeleton = [&](CProjectBar& bar, const CString& strPath, QWidget* pParent) {
        ++nCalls;
        EXPECT_EQ(&bar, &frame->GetProjectBar());
        // The path of the project opened at the start is passed on unchanged.
        EXPECT_EQ(strPath, Project());
        EXPECT_EQ(pParent, frame.get());
    };
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_EXPORT_SKELETON)->isEnabled());
    frame->ExecuteCommand(ID_EXPORT_SKELETON);
    EXPECT_EQ(nCalls, 1);
}

TEST_F(MainFrameWiringTest, NewCommandsOpenTheCatalogsDialogsOnTheCatalogTab) {
    auto frame = OpenFrame();
    // bVariableDialog picks the expected dialog type: the variable dialog for a new global, the
    // function dialog for an action or a behaviour.
    struct Case {
        UINT nId;
        bool bVariableDialog;
    };
    for (const Case& c : {Case{ID_NEW_GLOBAL, true}, Case{ID_NEW_ACTION, false}, Case{ID_NEW_BEHAVIOR, false}}) {
        SCOPED_TRACE(c.nId);
        // Starts on the other tab, so index 0 at the end proves that the command switched to the
        // catalog.
        frame->GetProjectTabs()->setCurrentIndex(1);
        const int nGlobals = frame->GetProjectBar().GetCatalog().GetGlobals().GetSize();
        bool bRightDialog = false;
        // Made anew in each round, so m_pSeen starts as null and a dialog from an earlier round
        // cannot satisfy the check. bRightDialog is declared before it because the hook writes
        // there.
        CModalCanceller canceller;
        canceller.m_seen = [&](QWidget* pDialog) {
            bRightDialog = c.bVariableDialog ? dynamic_cast<CVariableDlg*>(pDialog) != nullptr
                                             : dynamic_cast<CFunctionDlg*>(pDialog) != nullptr;
        };
        frame->UpdateCommandUI();
        EXPECT_TRUE(frame->GetAction(c.nId)->isEnabled());
        frame->ExecuteCommand(c.nId);
        EXPECT_NE(canceller.m_pSeen, nullptr);
        EXPECT_TRUE(bRightDialog);
        EXPECT_EQ(frame->GetProjectTabs()->currentIndex(), 0);
        // Cancelled: nothing was added.
        EXPECT_EQ(frame->GetProjectBar().GetCatalog().GetGlobals().GetSize(), nGlobals);
        EXPECT_FALSE(frame->GetProjectBar().IsModified());
    }
}

TEST_F(MainFrameWiringTest, PackagingFromTheTreeRunsThePackagingDialogOnce) {
    auto frame = OpenFrame();
    // A reference to the bar's own settings, so the checks at the end read what the stub wrote
    // through its bar argument.
    CProjectSettings& settings = frame->GetProjectBar().GetSettings();
    settings.nPackagingMode = 2;
    settings.packages = {"Old.bim"};
    int nCalls = 0;
    // Like the dialog on OK: it commits its own edit and clears the working copy.
    frame->GetDialogEntryPoints().runPackaging = [&](CProjectBar& bar, QWidget* pParent) {
        ++nCalls;
        EXPECT_EQ(&bar, &frame->GetProjectBar());
        EXPECT_EQ(pParent, frame.get());
        // The final list must be exactly this one. If the command copied the working list back
        // after the dialog, the stub's clear() would leave the packages empty and the comparison
        // would fail.
        bar.GetSettings().packages = {"New.bim"};
        bar.GetSettings().workingPackages.clear();
        return true;
    };
    frame->GetCatalogCommands().Run(kCatCmdPackaging, frame->GetProjectBar().GetCatalogTree().m_hBehaviors);
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(settings.packages, (std::vector<CString>{"New.bim"}));
    EXPECT_TRUE(settings.workingPackages.empty());
}

TEST_F(MainFrameWiringTest, TipOfTheDayFromTheMenuAlwaysAndAtTheFirstPaintOnlyWhenItsOptionIsOn) {
    auto frame = OpenFrame();
    int nCalls = 0;
    frame->GetDialogEntryPoints().runTip = [&](CProfile& profile, const CString& strDir, QWidget* pParent) {
        ++nCalls;
        EXPECT_EQ(&profile, &m_profile);
        EXPECT_EQ(strDir, Program());
        EXPECT_EQ(pParent, frame.get());
    };
    // The option is off ("StartUp" 1): the menu command and command 104 still show it.
    m_profile.WriteProfileInt("Tip", "StartUp", 1);
    // The casts give both constants one type, which the braced list needs. Two commands with the
    // option off make two calls.
    for (const UINT nId : {UINT(ID_TIP_OF_THE_DAY), UINT(ID_TIP_OF_THE_DAY_STARTUP)})
        frame->ExecuteCommand(nId);
    EXPECT_EQ(nCalls, 2);
    // The argument true marks the start-up route, which obeys the option. It is off here, so the
    // count stays at 2.
    frame->OnTipOfTheDay(true);
    EXPECT_EQ(nCalls, 2);

    // Tests run offscreen, where the frame never shows it unasked.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->repaint();
    // The tip would come from work queued by the paint, so a check straight after repaint() would
    // pass too early. The count is read once that work has had its chance to run.
    ASSERT_TRUE(RunQueuedWork());
    EXPECT_EQ(nCalls, 2);
    frame->hide();

    // Asked for, with the option on: once, after the first paint.
    m_profile.WriteProfileInt("Tip", "StartUp", 0);
    // Overrides the offscreen rule for this frame. It is set while the frame is hidden, so that
    // the next show brings the paint that triggers the tip.
    frame->SetStartupTip(true);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->repaint();
    // Waits because the tip follows the paint and does not run inside it. The third call is the
    // first one that nobody asked for from the menu.
    EXPECT_TRUE(QTest::qWaitFor([&nCalls] { return nCalls == 3; }));
    EXPECT_EQ(nCalls, 3);
    // A further paint, with its queued work run to the end, must leave the count at 3: the tip is
    // shown once and not at every paint.
    frame->repaint();
    ASSERT_TRUE(RunQueuedWork());
    EXPECT_EQ(nCalls, 3);
    frame->hide();
}

TEST_F(MainFrameWiringTest, DebuggerBarsShowWhileDebuggingAndTheirCommandsToggleThem) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetEntityBar(), nullptr);
    ASSERT_NE(frame->GetVariablesBar(), nullptr);
    ASSERT_NE(frame->GetExecStackBar(), nullptr);
    struct Case {
        UINT nId;
        QDockWidget* pBar;
    };
    const Case cases[] = {{ID_ENTITIES_BAR, frame->GetEntityBar()},
                          {ID_VARIABLES_BAR, frame->GetVariablesBar()},
                          {ID_EXEC_STACK_BAR, frame->GetExecStackBar()}};
    // isVisibleTo asks whether the bar would show if the frame did. This frame is never shown, so
    // isVisible() would be false throughout and prove nothing.
    for (const Case& c : cases)
        EXPECT_FALSE(c.pBar->isVisibleTo(frame.get()));

    frame->ShowDebugBars(true);
    frame->UpdateCommandUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        EXPECT_TRUE(c.pBar->isVisibleTo(frame.get()));
        EXPECT_TRUE(frame->GetAction(c.nId)->isChecked());
        frame->ExecuteCommand(c.nId);
        EXPECT_FALSE(c.pBar->isVisibleTo(frame.get()));
        // Read without a call to UpdateCommandUI in between: running the command must itself leave
        // the check mark up to date.
        EXPECT_FALSE(frame->GetAction(c.nId)->isChecked());
    }
    // The project dock gives way to the debugger bars and comes back when they are hidden, as the
    // last check confirms.
    EXPECT_FALSE(frame->GetProjectDock()->isVisibleTo(frame.get()));

    // The session's reports reach the bars.
    CDebugFrame& debugFrame = *frame;
    debugFrame.ShowCurrentCanvasVariables();
    EXPECT_EQ(frame->GetVariablesBar()->GetCanvas(), frame->GetCurrentNetwork());
    // This and the next two reports are made outside a debugging session and have no check of
    // their own; they only have to run through.
    debugFrame.OnEntitiesChanged(nullptr);
    debugFrame.OnStackChanged();
    debugFrame.OnVariablesChanged();

    frame->ShowDebugBars(false);
    for (const Case& c : cases)
        EXPECT_FALSE(c.pBar->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->GetProjectDock()->isVisibleTo(frame.get()));
}

TEST_F(MainFrameWiringTest, BreakpointListCommandShowsAndHidesItsWindow) {
    auto frame = OpenFrame();
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    ASSERT_NE(pWindow, nullptr);
    // isVisible() needs windows that are really on show, so this test shows the frame, unlike the
    // one for the docked bars.
    frame->show();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_BREAKPOINT_LIST)->isEnabled());
    EXPECT_FALSE(pWindow->isVisible());
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_TRUE(frame->GetAction(ID_BREAKPOINT_LIST)->isChecked());
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    EXPECT_FALSE(pWindow->isVisible());
    EXPECT_FALSE(frame->GetAction(ID_BREAKPOINT_LIST)->isChecked());
    // Leaving debug mode closes it.
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    // The command above opened the window again. Without that it would already be hidden and the
    // check below could not fail.
    frame->ShowDebugBars(false);
    EXPECT_FALSE(pWindow->isVisible());
    frame->hide();
}

TEST_F(MainFrameWiringTest, LocalsCommandShowsTheShownCanvasesLocalsAndFollowsTheBehaviour) {
    auto frame = OpenFrame();
    CLocalsPanelWindow* pPanel = frame->GetLocalsPanel();
    ASSERT_NE(pPanel, nullptr);
    frame->show();
    EXPECT_FALSE(pPanel->isVisible());
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_LOCALS)->isEnabled());
    frame->ExecuteCommand(ID_LOCALS);
    EXPECT_TRUE(pPanel->isVisible());
    EXPECT_EQ(pPanel->GetBar().GetNetwork(), frame->GetCurrentNetwork());

    // Another behaviour: the panel shows its canvas without being asked.
    CBehavior* pPatrol = GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Patrol");
    ASSERT_NE(pPatrol, nullptr);
    // The panel stays open across the change, so its new canvas must come from the frame's own
    // notification and not from the Locals command.
    frame->SetCurrentBehavior(pPatrol, true);
    EXPECT_EQ(pPanel->GetBar().GetNetwork(), pPatrol->GetPolymorphism(0));
    pPanel->hide();
    frame->hide();
}

TEST_F(MainFrameWiringTest, TheCatalogsBreakpointCommandTogglesAGlobalsBreakpoint) {
    auto frame = OpenFrame();
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    CGlobal* pSpeed = frame->GetProjectBar().GetCatalog().GetGlobals().GetAt(0);
    ASSERT_NE(pSpeed, nullptr);
    // Looks the item up by the global it stands for, so the test does not depend on the order of
    // the tree. The walk ends at the match or at null after the last sibling, and the ASSERT below
    // stops the test on null.
    HTREEITEM hSpeed = tree.GetChildItem(tree.m_hGlobals);
    while (hSpeed && tree.GetGlobalOfItem(hSpeed) != pSpeed)
        hSpeed = tree.GetNextSiblingItem(hSpeed);
    ASSERT_NE(hSpeed, nullptr);
    CCatalogFrame& catalogFrame = *frame;
    EXPECT_FALSE(catalogFrame.HasBreakpoint(*pSpeed));
    frame->GetCatalogCommands().Run(kCatCmdBreakpoint, hSpeed);
    EXPECT_TRUE(catalogFrame.HasBreakpoint(*pSpeed));
    EXPECT_EQ(frame->GetBreakpoints().GetCount(), 1);
    // The same command on the same item takes the breakpoint away again, so the count goes from 0
    // to 1 and back to 0.
    frame->GetCatalogCommands().Run(kCatCmdBreakpoint, hSpeed);
    EXPECT_FALSE(catalogFrame.HasBreakpoint(*pSpeed));
    EXPECT_EQ(frame->GetBreakpoints().GetCount(), 0);
}

TEST_F(MainFrameWiringTest, ImportClassSpecReadsTheChosenFileIntoTheTypes) {
    auto frame = OpenFrame();
    const CString strSpec = ProjectFile("spec.txt");
    {
        // The stream lives in a block of its own so that it is closed, and the text is on disk,
        // before the import opens the file.
        std::ofstream out(strSpec.GetString());
        out << "class geo.Clock var int ticks endclass\n";
    }
    CString strTitle;
    frame->GetDialogEntryPoints().chooseOpenFile = [&](const CString& title, const CString&) {
        strTitle = title;
        return strSpec;
    };
    frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    frame->GetCatalogCommands().Run(kCatCmdImportClassSpec, tree.m_hTypes);
    EXPECT_EQ(strTitle, "Import Class Specification");
    EXPECT_NE(frame->GetProjectBar().GetCatalog().FindClass("geo.Clock", nullptr, true), nullptr);
    // The import has to leave two marks: this one on the catalog and the document's own below.
    EXPECT_TRUE(frame->GetProjectBar().GetCatalog().m_bProjectTpdModified);
    EXPECT_TRUE(frame->GetDocument().IsModified());
}

}  // namespace

namespace {

// Commands on an object work on CanvasViewState(), which is shared by the whole process. Tests
// here set its pCurrent to an element of the frame's canvas, and TearDown clears it again.
class MainFrameCanvasDialogsTest : public MainFrameWiringTest {
protected:
    // The shown canvas's rectangle as the view's current object.
    CDrawable* SelectRectangle(CMainFrame& frame) {
        // Gives null without a canvas, so callers have to check the result before using it.
        CNetwork* pNetwork = frame.GetCurrentNetwork();
        CDrawable* pNode = pNetwork ? pNetwork->Elements().GetChild(0) : nullptr;
        if (pNode) {
            // Two separate things are set: the object's own selected flag and the view state's
            // current object, which the commands look at.
            pNode->Select(true);
            CanvasViewState().pCurrent = pNode;
        }
        return pNode;
    }
    // Edit > Undo as the user reaches it: the window active, the canvas focused.
    void UndoFromTheEditMenu(CMainFrame& frame) {
        frame.show();
        frame.activateWindow();
        // Focus takes effect only in an active window, so the wait comes before setFocus. A failed
        // ASSERT here leaves this helper alone, and the calling test goes on to its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        frame.GetActiveGraphView()->setFocus();
        frame.UpdateCommandUI();
        // trigger() does nothing on a disabled action, so a grey Undo is reported here and not as
        // a puzzling failure in the caller.
        ASSERT_TRUE(frame.GetAction(ID_EDIT_UNDO)->isEnabled());
        frame.GetAction(ID_EDIT_UNDO)->trigger();
    }
    void TearDown() override {
        // Runs after the test body, when the frame and its canvases are gone and pCurrent would
        // point to a destroyed element. Resetting the state keeps the next test from meeting it.
        CanvasViewState() = CCanvasViewState();
        MainFrameWiringTest::TearDown();
    }
};

TEST_F(MainFrameCanvasDialogsTest, FindSearchesWithTheDialogsTextAndOptionsOnlyOnOk) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    int nSearches = 0;
    CString strSearched;
    // This and the two flags below start with values that differ from the expected ones, so the
    // checks cannot pass unless the search was called with the right arguments.
    int nMode = -1;
    bool bAll = false;
    bool bReplace = true;
    frame->GetDialogEntryPoints().search = [&](const CString& strText, int nMod, bool bAllBehaviors, bool bRep) {
        ++nSearches;
        strSearched = strText;
        nMode = nMod;
        bAll = bAllBehaviors;
        bReplace = bRep;
        return 1;
    };
    bool bAnswer = false;
    // Fills in the request whatever the answer, so the first run shows that the answer alone
    // decides whether to search: a complete request with Cancel leads to none.
    frame->GetDialogEntryPoints().runFind = [&](CDialogEntryPoints::CFindRequest& request, QWidget*) {
        request.strFind = "Speed";
        request.nMode = 3;
        request.bAllBehaviors = true;
        return bAnswer;
    };
    frame->ExecuteCommand(ID_EDIT_FIND);
    EXPECT_EQ(nSearches, 0);
    bAnswer = true;
    frame->ExecuteCommand(ID_EDIT_FIND);
    EXPECT_EQ(nSearches, 1);
    EXPECT_EQ(strSearched, CString("Speed"));
    EXPECT_EQ(nMode, 3);
    EXPECT_TRUE(bAll);
    EXPECT_FALSE(bReplace);
}

TEST_F(MainFrameCanvasDialogsTest, ReplaceHandsTheFramesSearchToItsDialog) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    int nSearches = 0;
    frame->GetDialogEntryPoints().search = [&](const CString&, int, bool, bool) { return ++nSearches; };
    int nRuns = 0;
    frame->GetDialogEntryPoints().runReplace = [&](const CFindSearch& search, QWidget* pParent) {
        ++nRuns;
        EXPECT_EQ(pParent, frame.get());
        // An empty function would throw when called. The ASSERT leaves only this stub, and the
        // counts checked after the command then fail as well.
        ASSERT_TRUE(search);
        search("x", 0, false, true);
    };
    frame->ExecuteCommand(ID_EDIT_REPLACE);
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(nSearches, 1);
}

TEST_F(MainFrameCanvasDialogsTest, CanvasSizeShowsTheSizeAndResizesOnOkAsOneUndoableStep) {
    auto frame = OpenFrame();
    CNetwork* pNetwork = frame->GetCurrentNetwork();
    ASSERT_NE(pNetwork, nullptr);
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    const int nOldWidth = pNetwork->m_nWidth;
    const int nOldHeight = pNetwork->m_nHeight;
    bool bAnswer = false;
    int nShownWidth = -1;
    int nShownHeight = -1;
    // Width and height go both ways: the stub first notes what it was given, then writes larger
    // values even when it answers Cancel. The canvas must keep its old size in that case.
    frame->GetDialogEntryPoints().runCanvasSize = [&](int& nWidth, int& nHeight, CSize, QWidget*) {
        nShownWidth = nWidth;
        nShownHeight = nHeight;
        nWidth = nOldWidth + 100;
        nHeight = nOldHeight + 50;
        return bAnswer;
    };
    frame->ExecuteCommand(ID_CANVAS_SIZE);
    EXPECT_EQ(nShownWidth, nOldWidth);
    EXPECT_EQ(nShownHeight, nOldHeight);
    EXPECT_EQ(pNetwork->m_nWidth, nOldWidth);
    EXPECT_FALSE(frame->GetDocument().IsModified());

    bAnswer = true;
    frame->ExecuteCommand(ID_CANVAS_SIZE);
    EXPECT_EQ(pNetwork->m_nWidth, nOldWidth + 100);
    EXPECT_EQ(pNetwork->m_nHeight, nOldHeight + 50);
    EXPECT_TRUE(frame->GetDocument().IsModified());
    // The first run was cancelled and the second is the only change made here, so there is a step
    // to undo because of the resize.
    EXPECT_TRUE(pNetwork->CanUndo());
}

TEST_F(MainFrameCanvasDialogsTest, CommentAndReminderEditTheCurrentObjectsTexts) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    CDrawable* pNode = SelectRectangle(*frame);
    ASSERT_NE(pNode, nullptr);
    ASSERT_NE(pNode->GetComment(), nullptr);
    struct Case {
        const char* pszName;
        UINT nId;
        bool bReminder;
    };
    for (const Case& c : {Case{"comment", ID_COMMENT, false}, Case{"reminder", ID_REMINDER, true}}) {
        SCOPED_TRACE(c.pszName);
        // Starts as the opposite of what is expected, as bSeenReadOnly does. For the comment it is
        // true and has to become false, so a stub that never runs makes the check fail.
        bool bSeenReminder = !c.bReminder;
        bool bSeenReadOnly = true;
        frame->GetDialogEntryPoints().runTooltip = [&](CString& strText, bool bReminder, bool bReadOnly, QWidget*) {
            bSeenReminder = bReminder;
            bSeenReadOnly = bReadOnly;
            // Holds in the second round too, although the comment has just been set: the reminder
            // is a text of its own and must not start with the comment's.
            EXPECT_TRUE(strText.IsEmpty());
            strText = c.pszName;
            return true;
        };
        frame->ExecuteCommand(c.nId);
        EXPECT_EQ(bSeenReminder, c.bReminder);
        EXPECT_FALSE(bSeenReadOnly);
        const CString* pText = c.bReminder ? pNode->GetReminder() : pNode->GetComment();
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(*pText, CString(c.pszName));
    }
    EXPECT_TRUE(frame->GetDocument().IsModified());

    // Cancel leaves the text as it was.
    frame->GetDialogEntryPoints().runTooltip = [](CString& strText, bool, bool, QWidget*) {
        strText = "dropped";
        return false;
    };
    // The stub wrote another text before answering Cancel, so the old comment survives only if the
    // command ignores the text on Cancel.
    frame->ExecuteCommand(ID_COMMENT);
    EXPECT_EQ(*pNode->GetComment(), CString("comment"));
}

TEST_F(MainFrameCanvasDialogsTest, EditBindingsAppliesTheDialogsChangedListAsOneUndoableStep) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    CDrawable* pNode = SelectRectangle(*frame);
    ASSERT_NE(pNode, nullptr);
    ASSERT_NE(pNode->GetBindings(), nullptr);
    ASSERT_TRUE(pNode->GetBindings()->IsEmpty());
    bool bAnswer = false;
    int nRuns = 0;
    // Adds a binding on both runs, whatever it answers. The object's list must be empty after
    // Cancel and hold one binding, not two, after OK, so nothing from the cancelled run may be
    // left over.
    frame->GetDialogEntryPoints().runBindings = [&](CBindings& bindings, int& nSel, bool bReadOnly,
                                                     CCanvasContext* pCanvas, QWidget*) {
        ++nRuns;
        EXPECT_FALSE(bReadOnly);
        EXPECT_EQ(pCanvas, frame->GetCurrentNetwork());
        CBinding binding;
        binding.SetExpression("1");
        bindings.Add(binding);
        // The list was empty before, so the new binding has index 0.
        nSel = 0;
        return bAnswer;
    };
    frame->ExecuteCommand(ID_BINDINGS);
    EXPECT_EQ(nRuns, 1);
    EXPECT_TRUE(pNode->GetBindings()->IsEmpty());
    EXPECT_FALSE(frame->GetDocument().IsModified());

    bAnswer = true;
    frame->ExecuteCommand(ID_BINDINGS);
    EXPECT_EQ(nRuns, 2);
    // An ASSERT, because the next line reads the first binding.
    ASSERT_EQ(pNode->GetBindings()->GetSize(), 1);
    EXPECT_EQ(pNode->GetBindings()->GetAt(0)->GetExpression(), CString("1"));
    EXPECT_TRUE(frame->GetDocument().IsModified());
    EXPECT_TRUE(frame->GetCurrentNetwork()->CanUndo());
    // The toolbar must follow the edit without the object being selected again.
    EXPECT_EQ(frame->GetBindingText(), CString("1"));

    // Undo takes the list back, and the Bindings toolbar shows it.
    UndoFromTheEditMenu(*frame);
    // The object pointer is still used after the undo, so undoing has to restore the list on the
    // same object and not put another in its place.
    EXPECT_TRUE(pNode->GetBindings()->IsEmpty());
    EXPECT_EQ(frame->GetBindingsCombo()->itemText(0), QString("(no bindings)"));
    EXPECT_TRUE(frame->GetBindingText().IsEmpty());
    frame->GetDocument().SetModifiedFlag(false);
}

TEST_F(MainFrameCanvasDialogsTest, EditExpressionRecordsTheDialogsExpressionAndShowsItInTheBar) {
    auto frame = OpenFrame();
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    // The helper returns the general drawable type, while the expression belongs to CElement. The
    // cast gives null for an object without one.
    auto* pNode = dynamic_cast<CElement*>(SelectRectangle(*frame));
    ASSERT_NE(pNode, nullptr);
    bool bAnswer = false;
    frame->GetDialogEntryPoints().runExpression = [&](CString& strExpression, bool bIsCondition, bool,
                                                      bool bReadOnly, CCanvasContext* pCanvas, QWidget*) {
        EXPECT_FALSE(bIsCondition);
        EXPECT_EQ(pCanvas, frame->GetCurrentNetwork());
        EXPECT_FALSE(bReadOnly);
        // Written before either answer, so the empty expression after the first run shows that
        // Cancel discards it.
        strExpression = "Speed";
        return bAnswer;
    };
    frame->ExecuteCommand(ID_EXPRESSION);
    EXPECT_TRUE(pNode->GetExpression().IsEmpty());
    EXPECT_FALSE(frame->GetDocument().IsModified());

    bAnswer = true;
    frame->ExecuteCommand(ID_EXPRESSION);
    EXPECT_EQ(pNode->GetExpression(), CString("Speed"));
    EXPECT_EQ(frame->GetExpressionText(), CString("Speed"));
    EXPECT_TRUE(frame->GetDocument().IsModified());
    EXPECT_TRUE(frame->GetCurrentNetwork()->CanUndo());

    // Undo takes the expression back, and the Expression toolbar shows it.
    UndoFromTheEditMenu(*frame);
    // Both the object and the toolbar are checked, as the toolbar holds a text of its own that
    // could otherwise still show the undone expression.
    EXPECT_TRUE(pNode->GetExpression().IsEmpty());
    EXPECT_TRUE(frame->GetExpressionText().IsEmpty());
    frame->GetDocument().SetModifiedFlag(false);
}

TEST_F(MainFrameCanvasDialogsTest, EditCompoundActionRecordsChangedEntriesOrOpensTheCalledBehaviour) {
    auto frame = OpenFrame();
    CNetwork* pNetwork = frame->GetCurrentNetwork();
    ASSERT_NE(pNetwork, nullptr);
    ASSERT_NE(frame->GetActiveGraphView(), nullptr);
    auto multi = std::make_unique<CMultiNode>();
    // Taken before the move, since the canvas owns the node afterwards and multi is empty. The
    // pointer stays good as long as the node stays on the canvas.
    CMultiNode* pMulti = multi.get();
    pNetwork->AddElement(std::move(multi));
    pMulti->Select(true);
    // Set by hand because SelectRectangle takes the first element, and this node was added to a
    // canvas that already has some.
    CanvasViewState().pCurrent = pMulti;
    int nRuns = 0;
    // OK with changed entries records them on the compound action.
    frame->GetDialogEntryPoints().runMultiNode = [&](CMultiEntries& entries, bool bReadOnly, CString&, CCanvasContext*,
                                                     QWidget*) {
        ++nRuns;
        EXPECT_FALSE(bReadOnly);
        entries.Add(std::make_unique<CMultiEntry>(CString("Wait()")));
        return true;
    };
    // The command is the same one that edits a plain expression. The kind of the current object
    // decides which dialog runs, here the one for compound actions.
    frame->ExecuteCommand(ID_EXPRESSION);
    ASSERT_EQ(pMulti->m_entries.GetSize(), 1);
    EXPECT_EQ(pMulti->m_entries.GetAt(0)->m_strName, CString("Wait()"));
    EXPECT_TRUE(pNetwork->CanUndo());

    frame->GetDialogEntryPoints().runMultiNode = [&](CMultiEntries&, bool, CString& strOpen, CCanvasContext*,
                                                     QWidget*) {
        ++nRuns;
        // Asks for a behaviour to be opened while answering false, so this request must be
        // honoured without an OK. The text is a call with an argument; the behaviour opened must
        // be the one named before the bracket, Patrol.
        strOpen = "Patrol(1)";
        return false;
    };
    frame->ExecuteCommand(ID_EXPRESSION);
    EXPECT_EQ(nRuns, 2);
    // An ASSERT, because the next line reads the behaviour's name.
    ASSERT_NE(frame->GetCurrentBehavior(), nullptr);
    EXPECT_EQ(frame->GetCurrentBehavior()->GetName(), CString("Patrol"));
}

}  // namespace
