/*
 * Moves the frame between editing and debugging, and passes what the session reports on to the
 * debugger's bars. PrepareBars comes first: it stores the session and makes the bar source, the
 * wait dialog and the timer, while EnsureBars builds the bars at the first need. SetDebugMode
 * changes the mode flag, the menu bar and the command states; ShowDebugBars changes which docks
 * are on screen. The bar pointers are null before EnsureBars and after DestroyBars, and the report
 * methods rely on that to do nothing then. DestroyBars has to run while the session still exists,
 * because it takes the wait dialog back from it.
 */
#include "ui/frame/FrameDebugMode.h"

#include "debugger/DebugSession.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "debugger/bars/WaitDialog.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/Network.h"
#include "model/decl/Variable.h"
#include "model/OutputPage.h"
#include "ui/trees/LocalsPanel.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/trees/TreeView.h"
#include "model/canvas/DebugMode.h"
#include "ui/frame/FrameBars.h"
#include "ui/frame/FrameCommands.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/MainFrame.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <utility>

CFrameDebugMode::CFrameDebugMode(CMainFrame& frame) : m_frame(frame) {}

// Defined here because the unique_ptr members need the complete types of the bar source and the
// wait dialog to delete them.
CFrameDebugMode::~CFrameDebugMode() = default;

void CFrameDebugMode::PrepareBars(CDebugSession& session) {
    m_pBarSource = std::make_unique<CSessionBarSource>(session);
    m_pSession = &session;
    m_pWaiter = std::make_unique<CWaitDialog>(&m_frame);
    session.SetWaiter(m_pWaiter.get());
    m_pTimer = new QTimer(&m_frame);
    // The lambda keeps a reference to the session, so the timer must not fire after the session is
    // gone; DestroyBars stops it first. The timer isn't started here.
    QObject::connect(m_pTimer, &QTimer::timeout, &m_frame, [this, &session] {
        session.OnTimer();
        m_frame.RequestCommandUpdate();   // the engine's messages change what can be done
    });
}

void CFrameDebugMode::EnsureBars() {
    // The Entities bar stands for the whole set, since the bars are made and cleared together.
    // Without a session nothing is built, which covers calls before PrepareBars and after
    // DestroyBars.
    if (m_pEntityBar || !m_pSession)
        return;
    m_pEntityBar = new CEntityBar(*m_pBarSource, &m_frame);
    // Made before the Variables bar, which takes it in its constructor.
    m_pArrayBar = new CArrayBar(&m_frame);
    m_pVarBar = new CVarDebugBar(*m_pBarSource, m_pArrayBar, &m_frame);
    m_pExecStackBar = new CExecStackBar(*m_pBarSource, m_frame.Canvas(), &m_frame);
    const std::pair<QDockWidget*, Qt::DockWidgetArea> docks[] = {{m_pEntityBar, Qt::RightDockWidgetArea},
                                                                  {m_pVarBar, Qt::BottomDockWidgetArea},
                                                                  {m_pExecStackBar, Qt::BottomDockWidgetArea},
                                                                  {m_pArrayBar, Qt::RightDockWidgetArea}};
    for (const auto& [pBar, area] : docks) {
        // The saved layout was read before the bar was built: it keeps the bar's
        // place, and whether it was shown, until the bar comes.
        if (m_frame.restoreDockWidget(pBar))
            continue;
        // No saved place was found: the bar goes to its default area and stays hidden until
        // debugging or a command shows it.
        m_frame.addDockWidget(area, pBar);
        pBar->hide();
    }
    // Left out of the table above because it is a window of its own and has no dock area.
    m_pBreakpointsBar = new CBreakpointsBar(m_pSession->GetBreakpoints(), m_frame.Canvas(), &m_frame);
    m_pBreakpointsBar->SetShowVariable([this](CBreakpoint& breakpoint) { return ShowVariableTarget(breakpoint); });
    m_pBreakpointsBar->hide();
}

// Needs an earlier PrepareBars, which makes the timer. The order matters: first the ticks stop,
// then the session lets go of the wait dialog, and only then is the dialog deleted.
void CFrameDebugMode::DestroyBars() {
    m_pTimer->stop();
    if (m_pSession)
        m_pSession->SetWaiter(nullptr);
    // With no session, a late EnsureBars, for example through one of the getters, can't build the
    // bars again.
    m_pSession = nullptr;
    m_pWaiter.reset();
    // The bars go while m_pBarSource still lives, as three of them were built on a reference to
    // it. The Variables bar also goes before the Array bar it was given.
    delete m_pEntityBar;
    delete m_pVarBar;
    delete m_pExecStackBar;
    delete m_pArrayBar;
    delete m_pBreakpointsBar;
    m_pEntityBar = nullptr;
    m_pVarBar = nullptr;
    m_pExecStackBar = nullptr;
    m_pArrayBar = nullptr;
    m_pBreakpointsBar = nullptr;
}

void CFrameDebugMode::SetDebugMode(bool bOn) {
    // Set before UpdateUI at the end, because GetState reads this flag to decide what is grey.
    SetDebugModeFlag(bOn);
    // The Debug popup stands where the Build popup was, and back.
    CFrameCommands& commands = m_frame.Commands();
    QMenu* pWanted = bOn ? commands.GetDebugMenu() : commands.GetBuildMenu();
    // A reference to the pointer kept in the commands object, so the assignment below also updates
    // what GetBuildPositionMenu sees.
    QAction*& pPosition = commands.BuildPosition();
    QMenuBar* pMenuBar = m_frame.menuBar();
    if (pPosition && pPosition->menu() != pWanted) {
        const QList<QAction*> entries = pMenuBar->actions();
        const qsizetype nAt = entries.indexOf(pPosition);
        // The entry after the current one serves as anchor, and is looked up before the removal.
        // With the popup at index 2 of 5, the new one goes in before the old index 3; at index 4
        // nothing follows, so it is appended.
        QAction* pBefore = nAt >= 0 && nAt + 1 < entries.size() ? entries[nAt + 1] : nullptr;
        // Takes only the entry out of the bar. The popup belongs to the frame and survives for the
        // next switch.
        pMenuBar->removeAction(pPosition);
        pPosition = pBefore ? pMenuBar->insertMenu(pBefore, pWanted) : pMenuBar->addMenu(pWanted);
    }
    m_frame.Bars().ShowDebugToolbar(bOn);
    if (bOn)
        EnsureBars();
    commands.UpdateUI();
}

void CFrameDebugMode::ShowDebugBars(bool bDebug) {
    m_frame.Bars().GetProjectDock()->setVisible(!bDebug);
    m_frame.Bars().ShowDebugToolbar(bDebug);
    if (bDebug)
        EnsureBars();
    if (!m_pEntityBar)   // the frame is going, or the bars were never needed
        return;
    // The default sizes are applied on the first entry into debug mode only. The flag is kept in a
    // local because the split comes before the bars are shown and the resizing after, when they
    // take up room in the layout.
    const bool bFirstTime = bDebug && !m_bBarsPlaced;
    if (bFirstTime) {
        // The first time the stack stands beside the Variables bar.
        m_bBarsPlaced = true;
        m_frame.splitDockWidget(m_pVarBar, m_pExecStackBar, Qt::Horizontal);
    }
    m_pEntityBar->setVisible(bDebug);
    m_pVarBar->setVisible(bDebug);
    m_pExecStackBar->setVisible(bDebug);
    if (bFirstTime) {
        // Wide enough that every column shows whole; the Output bar and the
        // canvas give way.
        m_frame.resizeDocks({m_pEntityBar}, {m_pEntityBar->GetWidthForColumns()}, Qt::Horizontal);
        const int nVariables = m_pVarBar->GetWidthForColumns();
        const int nStack = m_pExecStackBar->GetWidthForColumns();
        QDockWidget* pOutput = m_frame.Bars().GetOutputBar();
        // The three bars share a row only if Output is docked in the same area as Variables.
        // Output gets what is left, but at least 200: with a frame width of 1400 and columns
        // needing 400 and 300 it gets 700, and with a width of 800 it gets 200, not 100.
        if (pOutput && pOutput->isVisible() && m_frame.dockWidgetArea(pOutput) == m_frame.dockWidgetArea(m_pVarBar))
            m_frame.resizeDocks({pOutput, m_pVarBar, m_pExecStackBar},
                                {std::max(200, m_frame.width() - nVariables - nStack), nVariables, nStack},
                                Qt::Horizontal);
        else
            m_frame.resizeDocks({m_pVarBar, m_pExecStackBar}, {nVariables, nStack}, Qt::Horizontal);
        // High enough to show a few rows; later the user's sizes stay.
        m_frame.resizeDocks({m_pVarBar}, {std::max(180, m_frame.height() / 3)}, Qt::Vertical);
    }
    // These two are hidden on leaving but not shown on entering, so SaveEditingState has to
    // remember them itself.
    if (!bDebug) {
        m_pArrayBar->hide();
        m_pBreakpointsBar->hide();
    }
}

QByteArray CFrameDebugMode::SaveEditingState() {
    if (!IsDebugMode())
        return m_frame.saveState();
    const bool bArray = m_pArrayBar && m_pArrayBar->isVisibleTo(&m_frame);
    const bool bBreakpoints = m_pBreakpointsBar && m_pBreakpointsBar->isVisible();
    // Switches the bars to the editing layout just long enough for saveState to record it. The
    // mode flag stays on throughout.
    ShowDebugBars(false);
    const QByteArray state = m_frame.saveState();
    ShowDebugBars(true);
    if (bArray)
        m_pArrayBar->show();
    if (bBreakpoints)
        m_pBreakpointsBar->show();
    return state;
}

// Null for an id outside these four, and also for a known id while the bars aren't built.
QWidget* CFrameDebugMode::DebugBarOf(UINT nId) const {
    switch (nId) {
    case ID_BREAKPOINT_LIST: return m_pBreakpointsBar;
    case ID_ENTITIES_BAR: return m_pEntityBar;
    case ID_EXEC_STACK_BAR: return m_pExecStackBar;
    case ID_VARIABLES_BAR: return m_pVarBar;
    default: return nullptr;
    }
}

bool CFrameDebugMode::IsDebugBarVisible(UINT nId) const {
    // Asks without building anything, so refreshing the check marks doesn't create the bars.
    const QWidget* pBar = DebugBarOf(nId);
    // The Breakpoint List is a window of its own.
    return pBar && (pBar->isWindow() ? pBar->isVisible() : pBar->isVisibleTo(&m_frame));
}

void CFrameDebugMode::ToggleDebugBar(UINT nId) {
    // Must come first: before the bars exist DebugBarOf gives null and the first toggle would do
    // nothing.
    EnsureBars();
    if (QWidget* pBar = DebugBarOf(nId))
        pBar->setVisible(!pBar->isVisibleTo(&m_frame));
}

bool CFrameDebugMode::CloseAfterWait() {
    if (!m_pWaiter || !m_pWaiter->IsWaiting())
        return false;
    // The callback calls close on the frame again, so closing runs through its usual path from the
    // start.
    m_pWaiter->CloseAfterWaits([this] { m_frame.close(); });
    return true;
}

// Starting a timer that already runs restarts it with the new interval.
void CFrameDebugMode::StartTimer(int nMilliseconds) { m_pTimer->start(nMilliseconds); }

void CFrameDebugMode::StopTimer() { m_pTimer->stop(); }

// Like the other report methods, this tests the pointer and doesn't call EnsureBars, so news from
// the session doesn't create a bar.
void CFrameDebugMode::OnEntitiesChanged(CEntity* pEntity) {
    if (m_pEntityBar)
        m_pEntityBar->RefreshEntity(pEntity);
}

void CFrameDebugMode::OnStackChanged() {
    if (m_pExecStackBar)
        m_pExecStackBar->Refresh();
}

void CFrameDebugMode::ShowVariables(CNetwork* pCanvas) {
    if (m_pVarBar)
        m_pVarBar->ShowVariables(pCanvas);
}

void CFrameDebugMode::OnVariablesChanged() {
    if (m_pVarBar)
        m_pVarBar->ShowValues();
}

void CFrameDebugMode::ShowBreakpointTarget(CBreakpoint& breakpoint) {
    if (m_pBreakpointsBar)
        m_pBreakpointsBar->ShowTarget(breakpoint);
}

void CFrameDebugMode::RedrawVariable(CVariable* pVariable) {
    if (m_pVarBar)
        m_pVarBar->RedrawEntry(pVariable);
}

QWidget* CFrameDebugMode::ShowVariableTarget(CBreakpoint& breakpoint) {
    CVariable* pVariable = breakpoint.GetVariable();
    if (!pVariable)
        return nullptr;
    // Done whichever tree is used below; the row in the Variables bar has no influence on the
    // returned widget.
    if (m_pVarBar)
        m_pVarBar->SelectEntry(pVariable);
    const bool bDebugging = IsDebugMode();
    // Globals and parameters are looked up in the catalog tree, other variables in the locals
    // panel.
    if (pVariable->IsGlobal() || pVariable->IsParam()) {
        // The Project bar is hidden while debugging: then the tree stays as it is.
        QDockWidget* pProjectDock = m_frame.Bars().GetProjectDock();
        if (!bDebugging)
            pProjectDock->show();
        // While editing the dock has just been shown. While debugging it is usually hidden, and
        // null then tells the caller that no tree can take the focus.
        if (!pProjectDock->isVisibleTo(&m_frame))
            return nullptr;
        bool bSelected = false;
        if (pVariable->IsGlobal()) {
            bSelected = m_frame.SelectGlobal(pVariable->GetName());
        } else {
            COutputNetworkRef network;
            // A parameter is found by its behavior together with its name, while a global needs
            // only the name.
            network.strBehavior = breakpoint.GetBehaviorName();
            bSelected = m_frame.SelectParameter(network, pVariable->GetName());
        }
        return bSelected ? m_frame.GetCatalogView() : nullptr;
    }
    CLocalsPanelWindow* pPanel = m_frame.GetLocalsPanel();
    if (!pPanel)
        return nullptr;
    // While editing, the panel is first pointed at the breakpoint's canvas, so that the variable
    // can be among its rows. While debugging its content is left alone.
    if (!bDebugging)
        pPanel->Refresh(breakpoint.GetCanvas(), false, false);
    if (!pPanel->isVisible())
        return nullptr;
    pPanel->GetTree().SelectLocal(pVariable->GetDisplayText(), FALSE);
    return &pPanel->GetView();
}

void CFrameDebugMode::ForgetProject() {
    // No row of the project that goes stays in the Variables bar.
    if (m_pVarBar)
        m_pVarBar->ShowVariables(nullptr);
    // Cleared separately because the Array bar holds a variable of its own, apart from the rows of
    // the Variables bar.
    if (m_pArrayBar)
        m_pArrayBar->ShowVariable(nullptr);
}
