/*
 * Builds the toolbars, the Project dock and the Output dock around the main frame, and shows,
 * hides, saves and restores them. Toolbars come from a table of descriptions and are kept by bar
 * id, with a second map from toggle command to bar id, so menu commands and debug mode reach the
 * same widgets. The Project dock puts views on two trees that belong to the project bar, which is
 * why its teardown cuts the notifications before it deletes the views. Qt's saved state identifies
 * bars by object name, so a layout can be restored once the bars exist.
 */
#include "ui/frame/FrameBars.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/project/ProjectBar.h"
#include "platform/Profile.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/CommandIcons.h"
#include "ui/frame/Commands.h"
#include "ui/frame/FrameCommands.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/frame/ToolbarLayout.h"
#include "ui/frame/TabFrameStyle.h"
#include "ui/frame/ToolbarStyle.h"
#include "ui/trees/CatalogTreeCommandsView.h"
#include "ui/trees/DescriptorTreeView.h"
#include "ui/trees/TreeView.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Where the bar layout is kept in the profile.
const char* const kBarStateSection = "BarState";
const char* const kBarStateEntry = "Layout";

const UINT kDebugBarId = 0xE80D;

}  // namespace

// Walks the button ids in table order: 0 makes a separator, four ids bring in controls owned by
// the navigator or the toolbar edits, and the rest become actions. An id without an action is
// skipped, so the bar is built without it.
QToolBar* CFrameBars::MakeToolbar(const CToolbarDesc& desc, bool bWideScreen) {
    auto* pBar = new QToolBar(QString::fromLatin1(desc.pszCaption), &m_frame);
    // QMainWindow matches saved positions by object name, so changing a caption makes that bar
    // lose its stored place. The slash is dropped: "Initial/Final" gives "InitialFinalBar".
    pBar->setObjectName(QString::fromLatin1(desc.pszCaption).remove('/') + "Bar");
    pBar->setIconSize(QSize(16, 16));
    // One bar shows text beside its icons, and just on a primary screen wider than 800 pixels; at
    // exactly 800 it follows the style like the others.
    pBar->setToolButtonStyle(desc.nBarId == 0xE809 && bWideScreen ? Qt::ToolButtonTextBesideIcon
                                                                  : Qt::ToolButtonFollowStyle);
    for (UINT nId : desc.buttons) {
        if (nId == 0) {
            pBar->addSeparator();
        } else if (nId == IDC_BEHAVIOR_COMBO) {
            pBar->addWidget(m_frame.Navigator().CreateCombo(pBar));
        } else if (nId == IDC_EXPRESSION_EDIT || nId == IDC_BINDING_EDIT || nId == IDC_BINDINGS_COMBO) {
            pBar->addWidget(m_frame.Edits().CreateControl(nId, pBar));
        } else if (QAction* pAction = m_frame.Commands().GetAction(nId)) {
            pBar->addAction(pAction);
            if (nId == ID_BACK || nId == ID_FORWARD) {
                // Back and Forward drop down their history.
                if (auto* pButton = qobject_cast<QToolButton*>(pBar->widgetForAction(pAction)))
                    m_frame.Navigator().AttachHistoryMenu(*pButton, nId == ID_BACK);
            }
        }
    }
    UseCompactToolbarStyle(*pBar);
    return pBar;
}

void CFrameBars::CreateToolbars() {
    const bool bWideScreen =
        QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->geometry().width() > 800;
    for (const CToolbarDesc& desc : GetToolbars()) {
        m_toolbars[desc.nBarId] = MakeToolbar(desc, bWideScreen);
        if (desc.nToggleId)
            m_toggleToBar[desc.nToggleId] = desc.nBarId;
    }
    GetToolbar(kDebugBarId)->hide();   // Debug: only while debugging
    // Toolbar, Navigate, Initial/Final, Variables and Build share the first row;
    // Expression, Bindings and Connector the next; Debug has a row of its own. A
    // bar that does not fit goes down a row rather than hide its buttons.
    std::vector<CToolbarLayout::Bar> order;
    // The third value starts a new row. It is true for 0xE80A and the Debug bar, so the first five
    // bars share a row, the next three another, and Debug stands alone.
    for (UINT nBarId : {0xE800u, 0xE806u, 0xE807u, 0xE809u, 0xE80Cu, 0xE80Au, 0xE80Bu, 0xE808u, kDebugBarId})
        order.push_back({nBarId, GetToolbar(nBarId), nBarId == 0xE80Au || nBarId == kDebugBarId});
    new CToolbarLayout(m_frame, std::move(order));   // the frame owns it
}

QToolBar* CFrameBars::GetToolbar(UINT nBarId) const {
    const auto it = m_toolbars.find(nBarId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

QToolBar* CFrameBars::ToolbarOfToggle(UINT nToggleId) const {
    const auto it = m_toggleToBar.find(nToggleId);
    return it == m_toggleToBar.end() ? nullptr : GetToolbar(it->second);
}

void CFrameBars::ToggleToolbar(UINT nToggleId) {
    // isVisibleTo asks whether the bar would show if the frame did. The toggle therefore works
    // while the frame itself is hidden, when isVisible would be false for each bar.
    if (QToolBar* pBar = ToolbarOfToggle(nToggleId))
        pBar->setVisible(!pBar->isVisibleTo(&m_frame));
}

void CFrameBars::ToggleDock(QDockWidget* pDock) { pDock->setVisible(!pDock->isVisibleTo(&m_frame)); }

void CFrameBars::ShowDebugToolbar(bool bShow) { GetToolbar(kDebugBarId)->setVisible(bShow); }

void CFrameBars::CreateProjectBar() {
    CProjectBar& bar = m_frame.GetProjectBar();
    m_pProjectDock = new QDockWidget("Project", &m_frame);
    m_pProjectDock->setObjectName("ProjectBar");
    m_pProjectTabs = new QTabWidget(m_pProjectDock);
    m_pProjectTabs->setTabPosition(QTabWidget::South);
    UseTabFrameStyle(*m_pProjectTabs);
    m_pCatalogView = new CTreeView(bar.GetCatalogTree(), m_pProjectTabs);
    m_pCatalogView->setObjectName("CatalogTree");
    m_pCatalogView->setAccessibleName("Catalog");
    m_pCatalogView->GetModel()->SetIconProvider(CatalogItemIcon);
    CCatTreeCommands& commands = m_frame.GetCatalogCommands();
    InstallCatalogTreeCommands(*m_pCatalogView, commands);
    // Showing another behaviour from the tree goes into the navigation history;
    // everything else a double click does is the tree's.
    m_pCatalogView->onDoubleClick = [this, &bar, &commands](HTREEITEM hItem) {
        // Returning true here ends the double click. An item that is no behaviour, a behaviour
        // that cannot be found and the one already shown fall through to the tree's own command.
        CCatTreeCtrl& tree = bar.GetCatalogTree();
        if (tree.IsBehavior(hItem)) {
            const CFunction* pFunction = tree.GetObjectOfItem(hItem);
            CBehaviorNavigator& navigator = m_frame.Navigator();
            CBehavior* pBehavior = pFunction ? navigator.FindBehavior(pFunction->GetName()) : nullptr;
            if (pBehavior && pBehavior != navigator.GetCurrent()) {
                navigator.SetCurrent(pBehavior, true);
                // Switching the canvas can move the focus, so it is put back on the tree where the
                // user clicked.
                m_pCatalogView->setFocus();
                return true;
            }
        }
        return commands.OnDoubleClick(hItem);
    };
    m_pDescriptorView = new CTreeView(bar.GetDescriptorTree(), m_pProjectTabs);
    m_pDescriptorView->setObjectName("DescriptorTree");
    m_pDescriptorView->setAccessibleName("Descriptors");
    m_pDescriptorView->GetModel()->SetIconProvider(DescriptorItemIcon);
    InstallDescriptorTreeCommands(*m_pDescriptorView, bar.GetDescriptorTree());
    m_pProjectTabs->addTab(m_pCatalogView, "Catalog ");
    m_pProjectTabs->addTab(m_pDescriptorView, "Descriptors ");
    m_pProjectDock->setWidget(m_pProjectTabs);
    m_pProjectDock->resize(260, 260);
    m_frame.addDockWidget(Qt::LeftDockWidgetArea, m_pProjectDock);
}

void CFrameBars::CreateOutputBar() {
    m_pOutputBar = new COutputBar(&m_frame);
    m_frame.addDockWidget(Qt::BottomDockWidgetArea, m_pOutputBar);
}

void CFrameBars::DestroyProjectBar() {
    // The catalog tree stops reporting to its view first.
    m_frame.GetProjectBar().GetCatalogTree().SetNotifyHandler({});
    // Both trees outlive their views, so a notification after the delete below would reach a
    // destroyed widget.
    m_frame.GetProjectBar().GetDescriptorTree().SetNotifyHandler({});
    // The tabs and both views are descendants of the dock and are deleted with it; their pointers
    // just need clearing.
    delete m_pProjectDock;
    m_pProjectDock = nullptr;
    m_pProjectTabs = nullptr;
    m_pCatalogView = nullptr;
    m_pDescriptorView = nullptr;
}

void CFrameBars::DestroyOutputBar() {
    delete m_pOutputBar;
    m_pOutputBar = nullptr;
}

void CFrameBars::ShowCatalogTab() {
    // The dock may be hidden, and selecting a tab does not show it, so both steps are needed.
    m_pProjectDock->show();
    m_pProjectTabs->setCurrentWidget(m_pCatalogView);
}

void CFrameBars::ShowDescriptorsTab() {
    m_pProjectDock->show();
    m_pProjectTabs->setCurrentWidget(m_pDescriptorView);
}

// The check marks and the Breakpoints state are taken while the menu is built, so a menu kept for
// later would show old values. The frame is its parent: it lives until it is deleted or the frame
// goes.
QMenu* CFrameBars::MakeBarMenu() {
    CFrameCommands& commands = m_frame.Commands();
    auto* pMenu = new QMenu(&m_frame);
    // Checked as the View menu checks them: while the bar shows.
    QAction* pProject = pMenu->addAction("P&roject", &m_frame, [&commands] { commands.Execute(ID_VIEW_PROJECT); });
    pProject->setCheckable(true);
    pProject->setChecked(m_pProjectDock && m_pProjectDock->isVisible());
    QAction* pOutput = pMenu->addAction("&Output", &m_frame, [&commands] { commands.Execute(ID_VIEW_OUTPUT); });
    pOutput->setCheckable(true);
    pOutput->setChecked(m_pOutputBar && m_pOutputBar->isVisible());
    QAction* pBreakpoints =
        pMenu->addAction("&Breakpoints", &m_frame, [&commands] { commands.Execute(ID_BREAKPOINT_LIST); });
    pBreakpoints->setEnabled(IsCommandEnabled(*FindCommand(ID_BREAKPOINT_LIST), commands.GetState()));
    pMenu->addSeparator();
    commands.AddToolbarToggles(*pMenu);
    commands.UpdateUI();
    return pMenu;
}

void CFrameBars::SaveState(CProfile& profile, const QByteArray& state) {
    profile.WriteProfileBinary(kBarStateSection, kBarStateEntry, std::vector<uint8_t>(state.begin(), state.end()));
}

bool CFrameBars::LoadState(const CProfile& profile) {
    // An absent or empty entry returns false before anything is touched, so the bars keep their
    // present layout and the Debug bar its visibility. When bytes exist, the result is Qt's own
    // verdict on them.
    std::vector<uint8_t> bytes;
    if (!profile.GetProfileBinary(kBarStateSection, kBarStateEntry, bytes) || bytes.empty())
        return false;
    const bool bRestored =
        m_frame.restoreState(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The Debug toolbar belongs to debug mode, whatever the layout said.
    ShowDebugToolbar(IsDebugMode());
    return bRestored;
}
