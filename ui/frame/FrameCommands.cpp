/*
 * Turns the rows of the command table into actions that the menus, the shortcuts and the toolbar
 * toggle list share, so a state set once shows wherever the action appears. CreateActions has to
 * run before CreateMenus, because the menus are put together from actions looked up by id. A
 * triggered action goes to Execute, which tests the row against a fresh GetState, runs it and ends
 * in UpdateUI. UpdateUI takes one such snapshot and applies it to the whole action map.
 */
#include "ui/frame/FrameCommands.h"

#include "debugger/DebugSession.h"
#include "model/OutputWindow.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/project/ProjectBar.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/CommandIcons.h"
#include "ui/frame/FrameBars.h"
#include "ui/frame/FrameCanvas.h"
#include "ui/frame/FrameDebugMode.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/RecentFileMenu.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

void CFrameCommands::CreateActions() {
    for (const CCommandInfo& command : GetCommandTable()) {
        auto* pAction = new QAction(QString::fromLatin1(command.pszText), &m_frame);
        pAction->setData(command.nId);
        QList<QKeySequence> keys;
        for (const char* pszKey : command.keys)
            keys.push_back(QKeySequence(QString::fromLatin1(pszKey)));
        pAction->setShortcuts(keys);
        pAction->setToolTip(QString::fromStdString(TooltipText(command)));
        pAction->setStatusTip(QString::fromLatin1(command.pszPrompt));
        pAction->setIcon(CommandIcon(command.nId));
        pAction->setCheckable(command.check != ECommandCheck::none);
        // The id is copied so that the lambda holds a plain value and not a reference to the table
        // row. With m_frame as the context object, Qt drops the connection when the frame is
        // destroyed.
        const UINT nId = command.nId;
        QObject::connect(pAction, &QAction::triggered, &m_frame, [this, nId] { Execute(nId); });
        m_frame.addAction(pAction);   // accelerators work without a menu or toolbar
        m_actions[nId] = pAction;
    }
}

// Uses find, not the index operator, so asking for an unknown id gives null and adds no empty
// entry to the map that UpdateUI walks.
QAction* CFrameCommands::GetAction(UINT nId) const {
    const auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

// Calls itself for nested popups. Each submenu gets the menu above it as parent, so Qt deletes the
// whole tree with its top menu.
QMenu* CFrameCommands::BuildMenu(const CMenuDesc& desc, QWidget* pParent) {
    auto* pMenu = new QMenu(ToDisplay(desc.pszText), pParent);
    // States can change without a command having run, so they are worked out again just before a
    // menu opens.
    QObject::connect(pMenu, &QMenu::aboutToShow, &m_frame, [this] { UpdateUI(); });
    for (const CMenuDesc& item : desc.items) {
        if (item.IsSeparator()) {
            pMenu->addSeparator();
        } else if (item.IsPopup()) {
            pMenu->addMenu(BuildMenu(item, pMenu));
        } else if (item.nId == ID_FILE_MRU_FILE1) {
            // The greyed entry marks the place of the recent file list. It is handed over together
            // with its menu, so that the list knows where it belongs.
            QAction* pPlaceholder = pMenu->addAction(ToDisplay(item.pszText));
            pPlaceholder->setEnabled(false);
            m_frame.RecentFiles().Attach(pMenu, pPlaceholder);
        } else if (QAction* pAction = GetAction(item.nId)) {
            // The menu shares the action and doesn't own it. An item whose id has no action is
            // left out without a message.
            pMenu->addAction(pAction);
        }
    }
    return pMenu;
}

void CFrameCommands::CreateMenus() {
    for (const CMenuDesc& popup : GetMainMenu()) {
        QMenu* pMenu = BuildMenu(popup, &m_frame);
        if (popup.pszText == ::GetBuildMenu().pszText) {
            // Both are kept: the menu bar entry is what the debug switch takes out, and the popup
            // is what it puts back later.
            m_pBuildMenu = pMenu;
            m_pBuildPosition = m_frame.menuBar()->addMenu(pMenu);
        } else {
            m_frame.menuBar()->addMenu(pMenu);
        }
    }
    // Built with the frame as parent but not added to the menu bar. SetDebugMode puts it there.
    m_pDebugMenu = BuildMenu(::GetDebugMenu(), &m_frame);
}

QMenu* CFrameCommands::GetBuildPositionMenu() const { return m_pBuildPosition ? m_pBuildPosition->menu() : nullptr; }

// Reads the menu table, not the built menus, and adds the very same actions, so a check mark is
// right in both places.
void CFrameCommands::AddToolbarToggles(QMenu& menu) const {
    for (const CMenuDesc& popup : GetMainMenu())
        for (const CMenuDesc& item : popup.items)
            if (item.IsPopup() && std::string(item.pszText) == "&Toolbars")
                for (const CMenuDesc& entry : item.items)
                    if (QAction* pAction = GetAction(entry.nId))
                        menu.addAction(pAction);
}

void CFrameCommands::Execute(UINT nId) {
    const CCommandInfo* pCommand = FindCommand(nId);
    // The state is computed anew, because an action may still look enabled from an earlier
    // UpdateUI. A row without a run function is passed over too.
    if (!pCommand || !pCommand->run || !IsCommandEnabled(*pCommand, GetState()))
        return;
    // Comes after the enable test, so a command that is refused leaves an open edit alone, and
    // before run, so the command meets the canvas with its edits ended.
    if (EndsOpenEdits(*pCommand))
        m_frame.Canvas().EndOpenEdits();
    // The id is passed along so that one function can serve several rows.
    pCommand->run(m_frame, nId);
    UpdateUI();
}

// The plain flags are copies, but the function members keep pointers to the keyboard, the session
// and the debug mode object. Use the result at once and don't store it beyond their lifetime.
CFrameCommandState CFrameCommands::GetState() const {
    CFrameCommandState state;
    CMainFrame& frame = m_frame;
    CFrameCanvas& canvasPart = frame.Canvas();
    const CBehavior* pCurrent = frame.GetCurrentBehavior();
    state.bDebugMode = IsDebugMode();
    // A text being typed on the canvas is a change once the save ends its edit.
    state.bDocumentModified = frame.GetDocument().IsModified() || CGraphView::TextEditHasChanges();
    // Changed breakpoints count as unsaved only for a document that has a path; in a new document
    // the flag stays false however many are set.
    state.bBreakpointsUnsaved = frame.GetDocument().HasPath() && frame.GetBreakpoints().IsDirty();
    state.bHasBack = frame.GetHistory().HasBack();
    state.bHasForward = frame.GetHistory().HasForward();
    state.bHasPrevError = GetBuildPage().HasPrevError();
    state.bHasNextError = GetBuildPage().HasNextError();
    state.bCurrentBehaviorReadOnly = pCurrent && pCurrent->IsReadOnly();
    state.bConnectorMode = canvasPart.IsConnectorMode();
    state.bTextMode = canvasPart.IsTextMode();
    // Whether the bar would show with the window: the frame may not be on screen yet.
    QDockWidget* pProjectDock = frame.Bars().GetProjectDock();
    QDockWidget* pOutputBar = frame.Bars().GetOutputBar();
    state.bProjectBarVisible = pProjectDock && pProjectDock->isVisibleTo(&frame);
    state.bOutputBarVisible = pOutputBar && pOutputBar->isVisibleTo(&frame);
    state.bStatusBarVisible = frame.statusBar()->isVisibleTo(&frame);
    const CCanvasCommandContext canvas = canvasPart.MakeContext();
    state.bCanvasShown = canvas.pNetwork != nullptr;
    state.bRunCommandSet = !frame.GetProjectBar().GetSettings().strExecutable.IsEmpty();
    const CFrameKeyboard* pKeyboard = &frame.Keyboard();
    state.isCanvasCommandEnabled = [canvas, pKeyboard](UINT nId) {
        // The keyboard's answer wins when it has one. The argument of value_or is evaluated either
        // way, so the canvas is asked on every call.
        return pKeyboard->OffCanvasState(nId).value_or(GetCanvasCommandState(nId, canvas).bEnabled);
    };
    state.isCanvasCommandChecked = [canvas](UINT nId) { return GetCanvasCommandState(nId, canvas).bChecked; };
    const CDebugSession* pSession = frame.FindDebugSession();
    // Without a session every debugger command is grey.
    state.isDebuggerCommandEnabled = [pSession](UINT nId) { return pSession && pSession->IsCommandEnabled(int(nId)); };
    const CFrameDebugMode* pDebugMode = &frame.DebugMode();
    state.isDebugBarVisible = [pDebugMode](UINT nId) { return pDebugMode->IsDebugBarVisible(nId); };
    return state;
}

void CFrameCommands::UpdateUI() {
    const CFrameCommandState state = GetState();
    for (const auto& [nId, pAction] : m_actions) {
        const CCommandInfo* pCommand = FindCommand(nId);
        if (!pCommand)
            continue;
        pAction->setEnabled(IsCommandEnabled(*pCommand, state));
        if (pAction->isCheckable()) {
            const QToolBar* pBar = m_frame.Bars().ToolbarOfToggle(nId);
            const bool bToolbarVisible = pBar && pBar->isVisibleTo(&m_frame);
            // Setting the check emits toggled but not triggered, so this doesn't run the command
            // again. It also corrects the mark that Qt flipped by itself when the user clicked.
            pAction->setChecked(IsCommandChecked(*pCommand, state, bToolbarVisible));
        }
    }
    m_frame.RecentFiles().SetEnabled(IsRecentFileEnabled(state));
}
