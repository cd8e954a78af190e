#include "ui/frame/MainFrame.h"

#include "build_export/CodeGen.h"
#include "build_export/HtmlExport.h"
#include "build_export/ProjectCompile.h"
#include "build_export/XmlExport.h"
#include "build_export/dialogs/PackagingDlg.h"
#include "build_export/dialogs/ProcessLauncher.h"
#include "build_export/dialogs/SettingsDlg.h"
#include "build_export/dialogs/SkeletonDlg.h"
#include "build_export/picture/JpegWriter.h"
#include "debugger/DebugSession.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "model/canvas/Behavior.h"
#include "model/decl/Binding.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Network.h"
#include "model/decl/UserType.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/frame/AboutDialog.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Node.h"
#include "model/canvas/Element.h"
#include "model/canvas/ViewState.h"
#include "ui/canvas/CanvasClipboard.h"
#include "ui/trees/CatalogTreeCommandsView.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/frame/MainFrameCatalog.h"
#include "ui/frame/QtClassToolLauncher.h"
#include "ui/dialogs/BindingsDlg.h"
#include "ui/dialogs/CanvasDialogs.h"
#include "ui/dialogs/ExprDlg.h"
#include "ui/dialogs/MultiNodeDlg.h"
#include "ui/dialogs/FindReplaceDlg.h"
#include "ui/dialogs/TipDialog.h"
#include "ui/canvas/CanvasPrint.h"
#include "ui/canvas/EditCommandApply.h"
#include "ui/canvas/EditCommandMenu.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/OutputView.h"
#include "ui/trees/TreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Where the bar layout is kept in the profile.
const char* const kBarStateSection = "BarState";
const char* const kBarStateEntry = "Layout";

QString DisplayPath(const CString& strPath) { return QString::fromLocal8Bit(strPath.GetString()); }
CString PathFromDisplay(const QString& path) { return CString(path.toLocal8Bit().toStdString()); }

// Standard images where the desktop has one; the others show their text.
QIcon CommandIcon(UINT nId) {
    QStyle* pStyle = QApplication::style();
    switch (nId) {
    case ID_FILE_NEW: return pStyle->standardIcon(QStyle::SP_FileIcon);
    case ID_FILE_OPEN: return pStyle->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_FILE_SAVE: return pStyle->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_BACK: return pStyle->standardIcon(QStyle::SP_ArrowBack);
    case ID_FORWARD: return pStyle->standardIcon(QStyle::SP_ArrowForward);
    case ID_MAIN: return pStyle->standardIcon(QStyle::SP_DirHomeIcon);
    case ID_HELP: return pStyle->standardIcon(QStyle::SP_DialogHelpButton);
    case ID_COMPILE: return pStyle->standardIcon(QStyle::SP_MediaPlay);
    case ID_VIEW_PROJECT: return pStyle->standardIcon(QStyle::SP_FileDialogListView);
    case ID_VIEW_OUTPUT: return pStyle->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return QIcon();
    }
}

// The catalog's item kinds as pictures: folders, and one file image for the rest.
QIcon CatalogIcon(int nImage) {
    QStyle* pStyle = QApplication::style();
    switch (nImage) {
    case kCatRoot: return pStyle->standardIcon(QStyle::SP_DriveHDIcon);
    case kCatSection:
    case kCatFolderClosed:
    case kCatModule: return pStyle->standardIcon(QStyle::SP_DirClosedIcon);
    case kCatFolderOpen: return pStyle->standardIcon(QStyle::SP_DirOpenIcon);
    case kCatMainBehavior: return pStyle->standardIcon(QStyle::SP_DirHomeIcon);
    default: return pStyle->standardIcon(QStyle::SP_FileIcon);
    }
}

}  // namespace

CMainFrame::CMainFrame(const CString& strProgramDir, CProfile& profile, QWidget* pParent)
    : QMainWindow(pParent),
      m_strProgramDir(strProgramDir),
      m_profile(profile),
      m_pProjectBar(std::make_unique<CProjectBar>(strProgramDir)),
      m_doc(*m_pProjectBar),
      m_pDebugSession(std::make_unique<CDebugSession>(*this)) {
    setObjectName("MainFrame");
    setWindowTitle("Orvalent");
    if (QScreen* pScreen = QGuiApplication::primaryScreen()) {
        const QRect screen = pScreen->geometry();
        const CRect rect = MainWindowRect(screen.width(), screen.height());
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }

    m_pProjectBar->SetHost(this);
    m_pPreviousListHost = SetBehaviorListHost(this);
    GetBuildPage().SetWarningFilter([this] { return m_pProjectBar->GetSettings().bSuppressWarnings != 0; });

    m_dialogs.runProjectSettings = RunProjectSettingsDialog;
    m_dialogs.quickRun = QuickRun;
    m_dialogs.runSkeleton = RunSkeletonDialog;
    m_dialogs.runPackaging = RunPackagingDialog;
    m_dialogs.runTip = [](CProfile& profile, const CString& strDir, QWidget* pParent) {
        CTipDlg dialog(profile, strDir, pParent);
        dialog.exec();
    };
    m_bStartupTip = QGuiApplication::platformName() != "offscreen";
    m_dialogs.search = SearchCurrentBehaviors;
    m_dialogs.runFind = [](CDialogEntryPoints::CFindRequest& request, QWidget* pParent) {
        CFindDlg dialog(pParent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.strFind = dialog.m_strFind;
        request.nMode = dialog.GetMode();
        request.bAllBehaviors = dialog.m_bAllBehaviors;
        return true;
    };
    m_dialogs.runReplace = [](const CFindSearch& search, QWidget* pParent) {
        CReplaceDlg dialog(GetFindPage(), search, pParent);
        dialog.exec();
    };
    m_dialogs.runCanvasSize = [](int& nWidth, int& nHeight, QWidget* pParent) {
        CCanvasSizeDlg dialog(pParent);
        dialog.m_nWidth = nWidth;
        dialog.m_nHeight = nHeight;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        nWidth = dialog.m_nWidth;
        nHeight = dialog.m_nHeight;
        return true;
    };
    m_dialogs.runBindings = [](CBindings& bindings, int& nSel, bool bReadOnly, QWidget* pParent) {
        CBindingsDlg dialog(bindings, nSel, pParent);
        dialog.m_bReadOnly = bReadOnly;
        if (dialog.exec() != QDialog::Accepted || !dialog.m_bModified)
            return false;
        bindings = *dialog.m_pBindings;
        nSel = dialog.m_nSel;
        return true;
    };
    m_dialogs.runExpression = [](CString& strExpression, bool bIsCondition, bool bIsBehavior, bool bReadOnly,
                                 QWidget* pParent) {
        CExprDlg dialog(strExpression, bIsCondition, pParent);
        dialog.m_bIsBehavior = bIsBehavior;
        dialog.m_bReadOnly = bReadOnly;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        strExpression = dialog.GetExpression();
        return true;
    };
    m_dialogs.runMultiNode = [](CMultiEntries& entries, bool bReadOnly, CString& strOpenBehavior, QWidget* pParent) {
        CMultiNodeDlg dialog(entries, pParent);
        dialog.m_bReadOnly = bReadOnly;
        const bool bOk = dialog.exec() == QDialog::Accepted;
        if (bOk && dialog.m_bModified) {
            entries = *dialog.m_pEntries;
            return true;
        }
        if (!dialog.m_bModified)
            strOpenBehavior = dialog.m_strOpenBehavior;
        return false;
    };
    m_dialogs.runTooltip = [](CString& strText, bool bReminder, bool bReadOnly, QWidget* pParent) {
        CTooltipDlg dialog(pParent);
        dialog.m_strText = strText;
        dialog.m_bReminder = bReminder;
        dialog.m_bReadOnly = bReadOnly;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        strText = dialog.m_strText;
        return true;
    };
    m_dialogs.chooseOpenFile = [this](const CString& strTitle, const CString& strFilter) {
        const CString strShown = strFilter.Find('|') >= 0 ? strFilter.Left(strFilter.Find('|')) : strFilter;
        const QString path = QFileDialog::getOpenFileName(this, ToDisplay(strTitle), QString(), ToDisplay(strShown));
        return path.isEmpty() ? CString() : PathFromDisplay(path);
    };
    m_pCatDialogs = std::make_unique<CFrameCatalogDialogs>(
        *m_pProjectBar, this, [this] { return m_dialogs.runPackaging(*m_pProjectBar, this); },
        [this] { return GetCurrentNetwork(); });
    m_pCatCommands = std::make_unique<CCatTreeCommands>(*m_pProjectBar, *m_pCatDialogs, *this);

    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreateBars();
    CreateCanvasArea();
    statusBar()->showMessage("Ready");
    m_pPreviousOutputHost = SetOutputWindowHost(m_pOutputBar);
    SetOutputLinkTarget(this);

    m_doc.SetChangeHandler([this] { UpdateTitle(); });
    m_doc.SetBreakpointSaver([this] {
        if (m_doc.HasPath())
            GetBreakpoints().Save(PathDirectory(m_doc.GetPathName()));
    });
    m_doc.SetSaveAsChooser([this](const CString& strProposed) {
        const QString path = QFileDialog::getSaveFileName(this, "Save As", DisplayPath(strProposed),
                                                          "Orvalent Project (*.dqx)");
        if (path.isEmpty())
            return CString();
        CString strPath = PathFromDisplay(path);
        if (PathExtension(strPath).IsEmpty())
            strPath += ".dqx";
        return strPath;
    });

    m_chooseExportPath = [this](const CString& strTitle, const CString& strProposed, const CString& strFilter) {
        // "Name (*.ext)|*.ext||": the dialog shows the part before the first "|".
        const CString strShown = strFilter.Find('|') >= 0 ? strFilter.Left(strFilter.Find('|')) : strFilter;
        const QString path =
            QFileDialog::getSaveFileName(this, ToDisplay(strTitle), DisplayPath(strProposed), ToDisplay(strShown));
        if (path.isEmpty())
            return CString();
        CString strPath = PathFromDisplay(path);
        if (PathExtension(strPath).IsEmpty())
            strPath += PathExtension(strProposed);
        return strPath;
    };

    m_recentFiles.Load(m_profile);
    RebuildRecentFileMenu();
    LoadBarState();
    setAcceptDrops(true);

    // The commands' grey and check states follow the model at idle moments.
    m_pUpdateTimer = new QTimer(this);
    m_pUpdateTimer->setInterval(250);
    connect(m_pUpdateTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pUpdateTimer->start();
    m_pDebugTimer = new QTimer(this);
    connect(m_pDebugTimer, &QTimer::timeout, this, [this] { m_pDebugSession->OnTimer(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            OnActivateApp();
    });
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    m_pUpdateTimer->stop();
    // The canvas views report their last selection change while they go: they go
    // while the toolbars they report to are still there.
    delete m_pCanvasTabs;
    m_pCanvasTabs = nullptr;
    SetOutputLinkTarget(nullptr);
    SetOutputWindowHost(m_pPreviousOutputHost);
    SetBehaviorListHost(m_pPreviousListHost);
    GetBuildPage().SetWarningFilter({});
    m_pProjectBar->SetHost(nullptr);
    m_pDebugTimer->stop();
    // The debugger bars read the session: they go before it.
    delete m_pEntityBar;
    delete m_pVarBar;
    delete m_pExecStackBar;
    delete m_pArrayBar;
    delete m_pBreakpointsBar;
    m_pBreakpointsBar = nullptr;
    delete m_pLocalsPanel;
    m_pLocalsPanel = nullptr;
    m_pEntityBar = nullptr;
    m_pVarBar = nullptr;
    m_pExecStackBar = nullptr;
    m_pArrayBar = nullptr;
    // The breakpoints point into the canvases: they go first, with the session.
    GetBreakpoints().RemoveAll();
    m_pDebugSession.reset();
    // The tree views listen to the project bar's trees: they go before the bar,
    // and the catalog tree stops reporting to its view first.
    m_pProjectBar->GetCatalogTree().SetNotifyHandler({});
    delete m_pProjectDock;
    m_pProjectDock = nullptr;
    delete m_pOutputBar;
    m_pOutputBar = nullptr;
}

// ---------------------------------------------------------------- commands

void CMainFrame::CreateActions() {
    for (const CCommandInfo& command : GetCommandTable()) {
        auto* pAction = new QAction(ToDisplay(MenuLabel(command.pszText)), this);
        pAction->setData(command.nId);
        QList<QKeySequence> keys;
        for (const char* pszKey : command.keys)
            keys.push_back(QKeySequence(QString::fromLatin1(pszKey)));
        pAction->setShortcuts(keys);
        if (command.pszTooltip)
            pAction->setToolTip(QString::fromLatin1(command.pszTooltip));
        pAction->setIcon(CommandIcon(command.nId));
        pAction->setCheckable(command.check != ECommandCheck::none);
        const UINT nId = command.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { ExecuteCommand(nId); });
        addAction(pAction);   // accelerators work without a menu or toolbar
        m_actions[nId] = pAction;
    }
}

QAction* CMainFrame::GetAction(UINT nId) const {
    const auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CMainFrame::BuildMenu(const CMenuDesc& desc, QWidget* pParent) {
    auto* pMenu = new QMenu(ToDisplay(desc.pszText), pParent);
    connect(pMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    for (const CMenuDesc& item : desc.items) {
        if (item.IsSeparator()) {
            pMenu->addSeparator();
        } else if (item.IsPopup()) {
            pMenu->addMenu(BuildMenu(item, pMenu));
        } else if (item.nId == ID_FILE_MRU_FILE1) {
            m_pFileMenu = pMenu;
            m_pRecentPlaceholder = pMenu->addAction(ToDisplay(item.pszText));
            m_pRecentPlaceholder->setEnabled(false);
        } else if (QAction* pAction = GetAction(item.nId)) {
            pMenu->addAction(pAction);
        }
    }
    return pMenu;
}

void CMainFrame::CreateMenus() {
    for (const CMenuDesc& popup : GetMainMenu()) {
        QMenu* pMenu = BuildMenu(popup, this);
        if (popup.pszText == GetBuildMenu().pszText) {
            m_pBuildMenu = pMenu;
            m_pBuildPosition = menuBar()->addMenu(pMenu);
        } else {
            menuBar()->addMenu(pMenu);
        }
    }
    m_pDebugMenu = BuildMenu(GetDebugMenu(), this);
}

QMenu* CMainFrame::GetBuildPositionMenu() const { return m_pBuildPosition ? m_pBuildPosition->menu() : nullptr; }

// The toolbar controls' fonts: "MS Sans Serif", cell height 15, bold for the
// behaviour combo.
static QFont ToolbarFont(bool bBold) {
    return CPainterDC::ToQFont(CFont("MS Sans Serif", 15, bBold ? FW_BOLD : FW_NORMAL));
}

void CMainFrame::CreateToolbars() {
    const bool bWideScreen = QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->geometry().width() > 800;
    for (const CToolbarDesc& desc : GetToolbars()) {
        auto* pBar = new QToolBar(QString::fromLatin1(desc.pszCaption), this);
        pBar->setObjectName(QString::fromLatin1(desc.pszCaption).remove('/') + "Bar");
        pBar->setIconSize(QSize(16, 16));
        pBar->setToolButtonStyle(desc.nBarId == 0xE809 && bWideScreen ? Qt::ToolButtonTextBesideIcon
                                                                      : Qt::ToolButtonFollowStyle);
        for (UINT nId : desc.buttons) {
            if (nId == 0) {
                pBar->addSeparator();
            } else if (nId == IDC_BEHAVIOR_COMBO) {
                m_pBehaviorCombo = new QComboBox(pBar);
                m_pBehaviorCombo->setObjectName("BehaviorCombo");
                m_pBehaviorCombo->setEditable(true);
                m_pBehaviorCombo->setInsertPolicy(QComboBox::NoInsert);
                m_pBehaviorCombo->setMinimumWidth(150);
                m_pBehaviorCombo->setMaxVisibleItems(40);
                m_pBehaviorCombo->setFont(ToolbarFont(true));
                connect(m_pBehaviorCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int nIndex) {
                    SetCurrentBehavior(FindBehavior(FromDisplay(m_pBehaviorCombo->itemText(nIndex))), true);
                    setFocus();
                });
                connect(m_pBehaviorCombo->lineEdit(), &QLineEdit::editingFinished, this,
                        [this] { OnBehaviorComboEdited(m_pBehaviorCombo->lineEdit()->text()); });
                pBar->addWidget(m_pBehaviorCombo);
            } else if (nId == IDC_EXPRESSION_EDIT || nId == IDC_BINDING_EDIT) {
                auto* pEdit = new QLineEdit(pBar);
                pEdit->setObjectName(nId == IDC_EXPRESSION_EDIT ? "ExpressionEdit" : "BindingEdit");
                pEdit->setMinimumWidth(279);
                pEdit->setMaxLength(2499);
                pEdit->setFont(ToolbarFont(false));
                (nId == IDC_EXPRESSION_EDIT ? m_pExpressionEdit : m_pBindingEdit) = pEdit;
                pBar->addWidget(pEdit);
            } else if (nId == IDC_BINDINGS_COMBO) {
                m_pBindingsCombo = new QComboBox(pBar);
                m_pBindingsCombo->setObjectName("BindingsCombo");
                m_pBindingsCombo->setMinimumWidth(160);
                m_pBindingsCombo->setFont(ToolbarFont(false));
                m_pBindingsCombo->addItem(QString());
                pBar->addWidget(m_pBindingsCombo);
            } else if (QAction* pAction = GetAction(nId)) {
                pBar->addAction(pAction);
                if (nId == ID_BACK || nId == ID_FORWARD) {
                    // Back and Forward drop down their history.
                    auto* pButton = qobject_cast<QToolButton*>(pBar->widgetForAction(pAction));
                    auto* pMenu = new QMenu(pBar);
                    const bool bBack = nId == ID_BACK;
                    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu, bBack] { FillHistoryMenu(pMenu, bBack); });
                    if (pButton) {
                        pButton->setMenu(pMenu);
                        pButton->setPopupMode(QToolButton::MenuButtonPopup);
                    }
                }
            }
        }
        m_toolbars[desc.nBarId] = pBar;
        if (desc.nToggleId)
            m_toggleToBar[desc.nToggleId] = desc.nBarId;
    }
    // Toolbar, Navigate, Initial/Final, Variables and Build share the first row;
    // Expression, Bindings and Connector the second.
    for (UINT nBarId : {0xE800u, 0xE806u, 0xE807u, 0xE809u, 0xE80Cu, 0u, 0xE80Au, 0xE80Bu, 0xE808u, 0xE80Du}) {
        if (nBarId == 0)
            addToolBarBreak(Qt::TopToolBarArea);
        else
            addToolBar(Qt::TopToolBarArea, GetToolbar(nBarId));
    }
    GetToolbar(0xE80D)->hide();   // Debug: only while debugging
}

QToolBar* CMainFrame::GetToolbar(UINT nBarId) const {
    const auto it = m_toolbars.find(nBarId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

void CMainFrame::FillHistoryMenu(QMenu* pMenu, bool bBack) {
    pMenu->clear();
    const std::vector<CString>& list = bBack ? m_history.GetBack() : m_history.GetForward();
    for (int k = 1; k <= int(list.size()); ++k) {
        const CString& strName = list[list.size() - size_t(k)];
        pMenu->addAction(QString("&%1 ").arg(k) + ToDisplay(strName), this, [this, k, bBack] {
            const CString strCurrent = m_pCurrentBehavior ? m_pCurrentBehavior->GetName() : CString();
            const CString strTarget = bBack ? m_history.PickBack(strCurrent, k) : m_history.PickForward(strCurrent, k);
            if (CBehavior* pTarget = FindBehavior(strTarget))
                SetCurrentBehavior(pTarget, false);
            UpdateCommandUI();
        });
    }
}

void CMainFrame::CreateBars() {
    m_pProjectDock = new QDockWidget("Project", this);
    m_pProjectDock->setObjectName("ProjectBar");
    m_pProjectTabs = new QTabWidget(m_pProjectDock);
    m_pProjectTabs->setTabPosition(QTabWidget::South);
    m_pCatalogView = new CTreeView(m_pProjectBar->GetCatalogTree(), m_pProjectTabs);
    m_pCatalogView->setObjectName("CatalogTree");
    m_pCatalogView->GetModel()->SetIconProvider(CatalogIcon);
    InstallCatalogTreeCommands(*m_pCatalogView, *m_pCatCommands);
    // Showing another behaviour from the tree goes into the navigation history;
    // everything else a double click does is the tree's.
    m_pCatalogView->onDoubleClick = [this](HTREEITEM hItem) {
        CCatTreeCtrl& tree = m_pProjectBar->GetCatalogTree();
        if (tree.IsBehavior(hItem)) {
            const CFunction* pFunction = tree.GetObjectOfItem(hItem);
            CBehavior* pBehavior = pFunction ? FindBehavior(pFunction->GetName()) : nullptr;
            if (pBehavior && pBehavior != m_pCurrentBehavior) {
                SetCurrentBehavior(pBehavior, true);
                m_pCatalogView->setFocus();
                return true;
            }
        }
        return m_pCatCommands->OnDoubleClick(hItem);
    };
    m_pDescriptorView = new CTreeView(m_pProjectBar->GetDescriptorTree(), m_pProjectTabs);
    m_pDescriptorView->setObjectName("DescriptorTree");
    m_pDescriptorView->GetModel()->SetIconProvider([](int nImage) {
        return QApplication::style()->standardIcon(nImage == 0 ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon);
    });
    m_pProjectTabs->addTab(m_pCatalogView, "Catalog ");
    m_pProjectTabs->addTab(m_pDescriptorView, "Descriptors ");
    m_pProjectDock->setWidget(m_pProjectTabs);
    m_pProjectDock->resize(260, 260);
    addDockWidget(Qt::LeftDockWidgetArea, m_pProjectDock);

    m_pOutputBar = new COutputBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputBar);
    CreateDebugBars();
}

void CMainFrame::CreateDebugBars() {
    m_pBarSource = std::make_unique<CSessionBarSource>(*m_pDebugSession);
    m_pEntityBar = new CEntityBar(*m_pBarSource, this);
    m_pArrayBar = new CArrayBar(this);
    m_pVarBar = new CVarDebugBar(*m_pBarSource, m_pArrayBar, this);
    m_pExecStackBar = new CExecStackBar(*m_pBarSource, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pEntityBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_pVarBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_pExecStackBar);
    addDockWidget(Qt::RightDockWidgetArea, m_pArrayBar);
    for (QDockWidget* pBar : {static_cast<QDockWidget*>(m_pEntityBar), static_cast<QDockWidget*>(m_pVarBar),
                              static_cast<QDockWidget*>(m_pExecStackBar), static_cast<QDockWidget*>(m_pArrayBar)})
        pBar->hide();
    m_pBreakpointsBar = new CBreakpointsBar(GetBreakpoints(), this);
    m_pBreakpointsBar->hide();
    m_pLocalsPanel = new CLocalsPanelWindow(*m_pCatDialogs, *this, this);
    m_pLocalsPanel->hide();
}

QWidget* CMainFrame::DebugBarOf(UINT nId) const {
    switch (nId) {
    case ID_BREAKPOINT_LIST: return m_pBreakpointsBar;
    case ID_ENTITIES_BAR: return m_pEntityBar;
    case ID_EXEC_STACK_BAR: return m_pExecStackBar;
    case ID_VARIABLES_BAR: return m_pVarBar;
    default: return nullptr;
    }
}

CFrameCommandState CMainFrame::GetCommandState() const {
    CFrameCommandState state;
    state.bDebugMode = IsDebugMode();
    state.bDocumentModified = m_doc.IsModified();
    state.bHasBack = m_history.HasBack();
    state.bHasForward = m_history.HasForward();
    state.bHasPrevError = GetBuildPage().HasPrevError();
    state.bHasNextError = GetBuildPage().HasNextError();
    state.bCurrentBehaviorReadOnly = m_pCurrentBehavior && m_pCurrentBehavior->IsReadOnly();
    state.bConnectorMode = m_bConnectorMode;
    state.bTextMode = m_bTextMode;
    // Whether the bar would show with the window: the frame may not be on screen yet.
    auto* pSelf = const_cast<CMainFrame*>(this);
    state.bProjectBarVisible = m_pProjectDock && m_pProjectDock->isVisibleTo(pSelf);
    state.bOutputBarVisible = m_pOutputBar && m_pOutputBar->isVisibleTo(pSelf);
    state.bStatusBarVisible = pSelf->statusBar()->isVisibleTo(pSelf);
    const CCanvasCommandContext canvas = MakeCanvasContext();
    state.bCanvasShown = canvas.pNetwork != nullptr;
    state.bRunCommandSet = !m_pProjectBar->GetSettings().strExecutable.IsEmpty();
    state.isCanvasCommandEnabled = [canvas](UINT nId) {
        // The edit commands belong to the focused window: the canvas only while it has the focus.
        const bool bEditCommand = nId == ID_EDIT_UNDO || nId == ID_EDIT_REDO || nId == ID_EDIT_CUT ||
                                  nId == ID_EDIT_COPY || nId == ID_EDIT_PASTE || nId == ID_EDIT_DELETE ||
                                  nId == ID_EDIT_SELECT_ALL;
        if (bEditCommand && !canvas.bCanvasFocus)
            return false;
        return GetCanvasCommandState(nId, canvas).bEnabled;
    };
    state.isCanvasCommandChecked = [canvas](UINT nId) { return GetCanvasCommandState(nId, canvas).bChecked; };
    const CDebugSession* pSession = m_pDebugSession.get();
    state.isDebuggerCommandEnabled = [pSession](UINT nId) { return pSession && pSession->IsCommandEnabled(int(nId)); };
    state.isDebugBarVisible = [this, pSelf](UINT nId) {
        const QWidget* pBar = DebugBarOf(nId);
        // The Breakpoint List is a window of its own.
        return pBar && (pBar->isWindow() ? pBar->isVisible() : pBar->isVisibleTo(pSelf));
    };
    return state;
}

void CMainFrame::UpdateCommandUI() {
    const CFrameCommandState state = GetCommandState();
    for (const auto& [nId, pAction] : m_actions) {
        const CCommandInfo* pCommand = FindCommand(nId);
        if (!pCommand)
            continue;
        pAction->setEnabled(IsCommandEnabled(*pCommand, state));
        if (pAction->isCheckable()) {
            bool bToolbarVisible = false;
            if (const auto it = m_toggleToBar.find(nId); it != m_toggleToBar.end())
                bToolbarVisible = GetToolbar(it->second)->isVisibleTo(this);
            pAction->setChecked(IsCommandChecked(*pCommand, state, bToolbarVisible));
        }
    }
    for (QAction* pAction : m_recentActions)
        pAction->setEnabled(IsRecentFileEnabled(state));
}

void CMainFrame::ToggleDock(QDockWidget* pDock) {
    pDock->setVisible(!pDock->isVisibleTo(this));
}

void CMainFrame::ExecuteCommand(UINT nId) {
    const CCommandInfo* pCommand = FindCommand(nId);
    if (!pCommand || !IsCommandEnabled(*pCommand, GetCommandState()))
        return;
    switch (nId) {
    case ID_FILE_NEW:
        FileNew();
        break;
    case ID_FILE_OPEN: {
        const QString path = QFileDialog::getOpenFileName(this, "Open", QString(), "Orvalent Project (*.dqx)");
        if (!path.isEmpty())
            FileOpen(PathFromDisplay(path));
        break;
    }
    case ID_FILE_SAVE:
        FileSave();
        break;
    case ID_FILE_SAVE_AS:
        FileSaveAs();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_APP_ABOUT:
        OnAbout();
        break;
    case ID_HELP:
        OnHelp();
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        break;
    case ID_VIEW_PROJECT:
        ToggleDock(m_pProjectDock);
        break;
    case ID_VIEW_OUTPUT:
        ToggleDock(m_pOutputBar);
        break;
    case ID_BACK:
    case ID_FORWARD: {
        const CString strCurrent = m_pCurrentBehavior ? m_pCurrentBehavior->GetName() : CString();
        const CString strTarget = nId == ID_BACK ? m_history.GoBack(strCurrent) : m_history.GoForward(strCurrent);
        if (CBehavior* pTarget = FindBehavior(strTarget))
            SetCurrentBehavior(pTarget, false);
        else
            Beep();
        break;
    }
    case ID_MAIN:
        if (CBehavior* pMain = FindBehavior(m_pProjectBar->GetCatalogTree().GetMainBehaviorName()))
            SetCurrentBehavior(pMain, true);
        break;
    case ID_PREV_ERROR:
    case ID_NEXT_ERROR:
        m_pOutputBar->ShowPage(GetBuildPage(), true);
        if (nId == ID_PREV_ERROR)
            GetBuildPage().PrevError();
        else
            GetBuildPage().NextError();
        break;
    case ID_COMPILE:
        OnCompile();
        break;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        if (CNetwork* pNetwork = GetCurrentNetwork()) {
            if (nId == ID_FILE_PRINT)
                PrintCanvasInteractive(*pNetwork, this);
            else
                PreviewCanvasPrint(*pNetwork, this);
        }
        break;
    case ID_EXPORT_XML:
    case ID_EXPORT_HTML:
    case ID_EXPORT_CPP_CONSTANTS:
    case ID_EXPORT_JAVA_CONSTANTS:
        OnExport(nId);
        break;
    case ID_CONNECT:
        m_pDebugSession->OnConnect();
        break;
    case ID_QUICK_RUN:
        OnQuickRun();
        break;
    case ID_ENTITIES_BAR:
    case ID_EXEC_STACK_BAR:
    case ID_VARIABLES_BAR:
    case ID_BREAKPOINT_LIST: {
        QWidget* pBar = DebugBarOf(nId);
        pBar->setVisible(!pBar->isVisibleTo(this));
        break;
    }
    case ID_LOCALS:
    case ID_NEW_LOCAL:
        m_pLocalsPanel->Refresh(GetCurrentNetwork(), true, true);
        if (nId == ID_NEW_LOCAL)
            m_pLocalsPanel->GetTree().InsertLocal();
        break;
    case ID_TIP_OF_THE_DAY:
    case ID_TIP_OF_THE_DAY_STARTUP:
        OnTipOfTheDay(false);
        break;
    case ID_PROJECT_SETTINGS:
        OnProjectSettings();
        break;
    case ID_EXPORT_SKELETON:
        m_dialogs.runSkeleton(*m_pProjectBar, m_doc.GetPathName(), this);
        break;
    case ID_NEW_ACTION:
    case ID_NEW_PREDICATE:
    case ID_NEW_BEHAVIOR:
    case ID_NEW_GLOBAL:
    case ID_IMPORT_MODULE:
        OnCatalogInsert(nId);
        break;
    case ID_START:
        m_pDebugSession->OnStart();
        break;
    case ID_STOP:
        m_pDebugSession->OnStop();
        break;
    case ID_PAUSE:
        m_pDebugSession->OnPause();
        break;
    case ID_STEP:
        m_pDebugSession->OnStep();
        break;
    case ID_STEP_INTO:
        m_pDebugSession->OnStepInto();
        break;
    case ID_STEP_ONE_TICK:
        m_pDebugSession->OnStepOneTick();
        break;
    case ID_RUN_TO_FINAL:
        m_pDebugSession->OnRunToFinal();
        break;
    case ID_SHOW_CURRENT:
        m_pDebugSession->OnShowCurrent();
        break;
    case ID_PARAMS:
        ShowCatalogTab();
        if (m_pCurrentBehavior)
            m_pProjectBar->GetCatalogTree().SelectBehavior(m_pCurrentBehavior->GetName());
        break;
    case ID_GLOBALS: {
        ShowCatalogTab();
        CCatTreeCtrl& tree = m_pProjectBar->GetCatalogTree();
        tree.SelectItem(tree.m_hGlobals);
        tree.ExpandGlobals();
        tree.EnsureVisible(tree.m_hGlobals);
        break;
    }
    case ID_CONSTS: {
        ShowCatalogTab();
        CCatTreeCtrl& tree = m_pProjectBar->GetCatalogTree();
        tree.SelectItem(tree.m_hConstants);
        tree.ExpandConstants();
        tree.EnsureVisible(tree.m_hConstants);
        break;
    }
    case ID_SELECT_MODE:
    case ID_CONNECTOR_MODE:
    case ID_TEXT_MODE:
        m_bConnectorMode = nId == ID_CONNECTOR_MODE;
        m_bTextMode = nId == ID_TEXT_MODE;
        if (CGraphView* pView = GetActiveGraphView()) {
            pView->UpdateToolCursor();
            pView->setFocus();
        }
        break;
    default:
        if (pCommand->rule == ECommandRule::canvas) {
            ExecuteCanvasCommand(nId);
            break;
        }
        if (const auto it = m_toggleToBar.find(nId); it != m_toggleToBar.end()) {
            QToolBar* pBar = GetToolbar(it->second);
            pBar->setVisible(!pBar->isVisibleTo(this));
        }
        break;
    }
    UpdateCommandUI();
}

void CMainFrame::SetDebugMode(bool bOn) {
    SetDebugModeFlag(bOn);
    // The Debug popup stands where the Build popup was, and back.
    QMenu* pWanted = bOn ? m_pDebugMenu : m_pBuildMenu;
    if (m_pBuildPosition && m_pBuildPosition->menu() != pWanted) {
        const QList<QAction*> entries = menuBar()->actions();
        const qsizetype nAt = entries.indexOf(m_pBuildPosition);
        QAction* pBefore = nAt >= 0 && nAt + 1 < entries.size() ? entries[nAt + 1] : nullptr;
        menuBar()->removeAction(m_pBuildPosition);
        m_pBuildPosition = pBefore ? menuBar()->insertMenu(pBefore, pWanted) : menuBar()->addMenu(pWanted);
    }
    GetToolbar(0xE80D)->setVisible(bOn);
    UpdateCommandUI();
}

void CMainFrame::OnCompile() {
    // A project that has a file is saved first, without asking.
    if (m_doc.HasPath() && m_doc.IsModified())
        m_doc.OnSaveDocument(m_doc.GetPathName());
    COutputPage& build = GetBuildPage();
    m_pOutputBar->show();
    build.Clear();
    build.SetTextColor(0);
    build.AddLine("Compiling...");
    m_pOutputBar->ShowPage(build, true);
    CompileProject(*m_pProjectBar);
    UpdateCommandUI();
}

void CMainFrame::ShowCatalogTab() {
    m_pProjectDock->show();
    m_pProjectTabs->setCurrentWidget(m_pCatalogView);
}

void CMainFrame::OnHelp() {
    const CString strPath = HelpFilePath(m_strProgramDir);
    if (!FileExists(strPath.GetString())) {
        AfxMessageBox(HelpMissingText(strPath), MB_OK);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayPath(strPath))))
        AfxMessageBox(HelpCannotOpenText(strPath), MB_OK);
}

// The exports write next to nothing of the project: they ask for a file, write
// it, and say why when they could not.
void CMainFrame::OnExport(UINT nId) {
    if (!m_chooseExportPath)
        return;
    const CString strProjectPath = m_doc.GetPathName();
    CString strReason;
    bool bOk = true;
    switch (nId) {
    case ID_EXPORT_XML: {
        const CString strPath =
            m_chooseExportPath("Export XML", GetDefaultXmlFileName(strProjectPath), "XML File (*.xml)|*.xml||");
        if (strPath.IsEmpty())
            return;
        bOk = ExportXml(*m_pProjectBar, strPath, &strReason);
        break;
    }
    case ID_EXPORT_HTML: {
        const CString strProposed = GetHtmlExportDefaultName(strProjectPath);
        const CString strPath = m_chooseExportPath(kHtmlExportDialogTitle, strProposed, kHtmlExportDialogFilter);
        if (strPath.IsEmpty())
            return;
        const CHtmlExportResult result = ExportHtmlWithPictures(*m_pProjectBar, strPath, PathFileTitle(strProposed));
        bOk = result.IsOk();
        for (const CString& strError : result.errors)
            strReason += (strReason.IsEmpty() ? "" : "\n") + strError;
        break;
    }
    default: {
        const bool bCpp = nId == ID_EXPORT_CPP_CONSTANTS;
        const CString strPath =
            m_chooseExportPath(bCpp ? "Export C++ Header" : "Export Java Class",
                               GetDefaultConstantsFileName(strProjectPath, bCpp),
                               bCpp ? "C/C++ Header File (*.h)|*.h||" : "Java File (*.java)|*.java||");
        if (strPath.IsEmpty())
            return;
        bOk = ExportConstantsFile(*m_pProjectBar, strPath, bCpp, &strReason);
        break;
    }
    }
    if (!bOk)
        AfxMessageBox(strReason.IsEmpty() ? CString("The export could not be written.") : strReason, MB_OK);
}

void CMainFrame::OnProjectSettings() {
    m_dialogs.runProjectSettings(*m_pProjectBar, this, m_pProjectBar->IsDqxReadOnly() != FALSE);
    // Element labels follow "Display full variable bindings": the shown canvas
    // lays every element out anew, whatever the answer.
    if (CNetwork* pNetwork = GetCurrentNetwork())
        pNetwork->Elements().SetNeedsLayout(true);
    RedrawCanvas();
}

void CMainFrame::OnQuickRun() {
    if (m_dialogs.quickRun(m_pProjectBar->GetSettings()))
        ExecuteCommand(ID_CONNECT);
}

void CMainFrame::OnCatalogInsert(UINT nId) {
    ShowCatalogTab();
    CCatTreeCtrl& tree = m_pProjectBar->GetCatalogTree();
    switch (nId) {
    case ID_NEW_ACTION: m_pCatCommands->InsertAction(tree.m_hProjectActions); break;
    case ID_NEW_PREDICATE: m_pCatCommands->InsertPredicate(tree.m_hProjectPredicates); break;
    case ID_NEW_BEHAVIOR: m_pCatCommands->InsertBehavior(tree.m_hBehaviors); break;
    case ID_NEW_GLOBAL: m_pCatCommands->InsertGlobal(tree.m_hGlobals); break;
    case ID_IMPORT_MODULE: m_pCatCommands->ImportModule(nullptr); break;
    }
}

void CMainFrame::OnTipOfTheDay(bool bStartup) {
    if (!bStartup || ShowTipsAtStartup(m_profile))
        m_dialogs.runTip(m_profile, m_strProgramDir, this);
}

void CMainFrame::paintEvent(QPaintEvent* pEvent) {
    QMainWindow::paintEvent(pEvent);
    // Once per program run, after this paint: a modal dialog must not run inside it.
    static bool s_bFirstPaint = true;
    if (s_bFirstPaint && m_bStartupTip) {
        s_bFirstPaint = false;
        QTimer::singleShot(0, this, [this] { OnTipOfTheDay(true); });
    }
}

void CMainFrame::RefreshLocals() {
    if (m_pLocalsPanel)
        m_pLocalsPanel->Refresh(GetCurrentNetwork(), false, false);
}

bool CMainFrame::HasBreakpoint(const CVariable& variable) {
    CBreakpointList& list = GetBreakpoints();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_pVariable == &variable)
            return true;
    return false;
}

void CMainFrame::ToggleBreakpoint(CVariable& variable) {
    if (HasBreakpoint(variable))
        GetBreakpoints().RemoveVariableBreakpoint(variable);
    else
        GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(GetCurrentNetwork(), &variable));
    if (m_pVarBar)
        m_pVarBar->RedrawEntry(&variable);
}

void CMainFrame::ImportClass(bool bJava, HTREEITEM hTarget) {
    if (bJava) {
        CQtClassToolLauncher launcher(this);
        ImportJavaClassFromTree(*m_pProjectBar, hTarget, this, launcher);
        return;
    }
    ImportClassSpec(*m_pProjectBar, hTarget, m_dialogs.chooseOpenFile);
}

void CMainFrame::FocusTree() { m_pCatalogView->setFocus(); }

CBehaviorComposite* CMainFrame::GetBehaviorList() { return &GetBehaviorComposite(m_pProjectBar->GetCatalog()); }

void CMainFrame::OnAbout() {
    CAboutDialog dialog(this);
    dialog.exec();
}

QMenu* CMainFrame::createPopupMenu() {
    auto* pMenu = new QMenu(this);
    pMenu->addAction("P&roject", this, [this] { ExecuteCommand(ID_VIEW_PROJECT); });
    pMenu->addAction("&Output", this, [this] { ExecuteCommand(ID_VIEW_OUTPUT); });
    QAction* pBreakpoints = pMenu->addAction("&Breakpoints", this, [this] { ExecuteCommand(ID_BREAKPOINT_LIST); });
    pBreakpoints->setEnabled(IsCommandEnabled(*FindCommand(ID_BREAKPOINT_LIST), GetCommandState()));
    pMenu->addSeparator();
    for (const CMenuDesc& popup : GetMainMenu())
        for (const CMenuDesc& item : popup.items)
            if (item.IsPopup() && MenuLabel(item.pszText) == "&Toolbars")
                for (const CMenuDesc& entry : item.items)
                    if (QAction* pAction = GetAction(entry.nId))
                        pMenu->addAction(pAction);
    UpdateCommandUI();
    return pMenu;
}

// ---------------------------------------------------------------- document

void CMainFrame::SetSaveAsChooser(CVelmoraDoc::SaveAsChooser chooser) { m_doc.SetSaveAsChooser(std::move(chooser)); }

bool CMainFrame::FileNew() {
    if (!m_doc.SaveModified())
        return false;
    ForgetProject();
    m_doc.OnNewDocument();
    UpdateCommandUI();
    return true;
}

bool CMainFrame::FileOpen(const CString& strPath) {
    if (!m_doc.SaveModified())
        return false;
    ForgetProject();
    m_bCloseRequested = false;
    if (!m_doc.OnOpenDocument(strPath)) {
        // The load was refused part-way: an empty project is shown rather than
        // half of the one that failed (what was open before was offered for saving).
        m_bCloseRequested = false;
        ForgetProject();
        m_doc.OnNewDocument();
        UpdateCommandUI();
        return false;
    }
    RememberRecentFile(strPath);
    UpdateCommandUI();
    return true;
}

bool CMainFrame::StartWith(const CString& strProjectFile) {
    ForgetProject();
    if (strProjectFile.IsEmpty())
        return m_doc.OnNewDocument();
    if (!m_doc.OnOpenDocument(strProjectFile))
        return false;
    RememberRecentFile(strProjectFile);
    UpdateCommandUI();
    return true;
}

bool CMainFrame::FileSave() {
    const bool bSaved = m_doc.DoFileSave();
    if (bSaved)
        RememberRecentFile(m_doc.GetPathName());
    UpdateCommandUI();
    return bSaved;
}

bool CMainFrame::FileSaveAs() {
    const bool bSaved = m_doc.DoSaveAs();
    if (bSaved)
        RememberRecentFile(m_doc.GetPathName());
    UpdateCommandUI();
    return bSaved;
}

void CMainFrame::RememberRecentFile(const CString& strPath) {
    m_recentFiles.Add(strPath);
    m_recentFiles.Save(m_profile);
    RebuildRecentFileMenu();
}

void CMainFrame::RebuildRecentFileMenu() {
    if (!m_pFileMenu)
        return;
    for (QAction* pAction : m_recentActions)
        delete pAction;
    m_recentActions.clear();
    const std::vector<CString>& files = m_recentFiles.GetFiles();
    for (int i = 0; i < int(files.size()); ++i) {
        auto* pAction = new QAction(QString("&%1 ").arg(i + 1) + DisplayPath(files[size_t(i)]), m_pFileMenu);
        pAction->setData(ID_FILE_MRU_FILE1 + UINT(i));
        connect(pAction, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        m_pFileMenu->insertAction(m_pRecentPlaceholder, pAction);
        m_recentActions.push_back(pAction);
    }
    m_pRecentPlaceholder->setVisible(files.empty());
}

void CMainFrame::OpenRecentFile(int nIndex) {
    if (IsDebugMode() || nIndex < 0 || nIndex >= int(m_recentFiles.GetFiles().size()))
        return;
    const CString strPath = m_recentFiles.GetFiles()[size_t(nIndex)];
    if (!FileOpen(strPath) && !FileExists(strPath.GetString())) {
        m_recentFiles.Remove(nIndex);
        m_recentFiles.Save(m_profile);
        RebuildRecentFileMenu();
    }
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    SaveBarState();
    if (!m_doc.SaveModified()) {
        pEvent->ignore();
        return;
    }
    m_recentFiles.Save(m_profile);
    pEvent->accept();
}

namespace {
// The first project file among the dropped ones; empty when there is none.
QString DroppedProject(const QMimeData* pData) {
    for (const QUrl& url : pData->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(".dqx", Qt::CaseInsensitive))
            return url.toLocalFile();
    return QString();
}
}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent) {
    if (!DroppedProject(pEvent->mimeData()).isEmpty())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent) {
    const QString path = DroppedProject(pEvent->mimeData());
    if (path.isEmpty() || IsDebugMode())
        return;
    pEvent->acceptProposedAction();
    FileOpen(PathFromDisplay(path));
}

void CMainFrame::SaveBarState() {
    const QByteArray state = saveState();
    m_profile.WriteProfileBinary(kBarStateSection, kBarStateEntry, std::vector<uint8_t>(state.begin(), state.end()));
}

bool CMainFrame::LoadBarState() {
    std::vector<uint8_t> bytes;
    if (!m_profile.GetProfileBinary(kBarStateSection, kBarStateEntry, bytes) || bytes.empty())
        return false;
    const bool bRestored = restoreState(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The Debug toolbar belongs to debug mode, whatever the layout said.
    GetToolbar(0xE80D)->setVisible(IsDebugMode());
    return bRestored;
}

void CMainFrame::OnActivateApp() {
    // The questions below reactivate the window; one check at a time.
    if (m_bActivating)
        return;
    m_bActivating = true;
    if (m_doc.HasPath()) {
        CProjectBar& bar = *m_pProjectBar;
        bar.RefreshReadOnlyFlags();
        const bool bDqxReadOnly = bar.IsDqxReadOnly() != FALSE;
        if (bDqxReadOnly && !m_bWasDqxReadOnly && m_doc.IsModified())
            AfxMessageBox(kDqxNowReadOnly, MB_OK);
        const bool bTpdReadOnly = bar.IsProjectTpdReadOnly() != FALSE;
        if (bTpdReadOnly && !m_bWasTpdReadOnly && bar.GetCatalog().IsProjectTpdModified())
            AfxMessageBox(kTpdNowReadOnly, MB_OK);
        m_bWasDqxReadOnly = bDqxReadOnly;
        m_bWasTpdReadOnly = bTpdReadOnly;
        GetBehaviorComposite(bar.GetCatalog()).CheckFiles(true);
        UpdateTitle();
    }
    m_bActivating = false;
}

// ---------------------------------------------------------------- current behaviour

CBehavior* CMainFrame::FindBehavior(const CString& strName) const {
    if (strName.IsEmpty())
        return nullptr;
    return GetBehaviorComposite(m_pProjectBar->GetCatalog()).FindBehavior(strName);
}

void CMainFrame::SetCurrentBehavior(CBehavior* pBehavior, bool bRecord) {
    if (pBehavior == m_pCurrentBehavior)
        return;
    if (m_pCurrentBehavior)
        m_history.Leave(m_pCurrentBehavior->GetName(), bRecord);
    m_pCurrentBehavior = pBehavior;
    m_pProjectBar->SetCurrentBehavior(pBehavior);
    if (pBehavior) {
        SelectBehaviorInCombo(pBehavior->GetName());
        pBehavior->RelinkNodes(m_pProjectBar->GetCatalog());
    }
    if (m_pCanvasTabs)
        m_pCanvasTabs->SetBehavior(pBehavior);
    RefreshLocals();
    UpdateTitle();
    UpdateCommandUI();
}

void CMainFrame::FillBehaviorCombo() {
    std::vector<CString> names;
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_pProjectBar->GetCatalog());
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        names.push_back(behaviors.GetBehavior(i)->GetName());
    SortBehaviorNames(names);
    m_pBehaviorCombo->clear();
    for (const CString& strName : names)
        m_pBehaviorCombo->addItem(ToDisplay(strName));
    m_history.Clear();
    m_pCurrentBehavior = nullptr;
    m_pProjectBar->SetCurrentBehavior(nullptr);
}

namespace {
std::vector<CString> ComboNames(const QComboBox* pCombo) {
    std::vector<CString> names;
    for (int i = 0; i < pCombo->count(); ++i)
        names.push_back(FromDisplay(pCombo->itemText(i)));
    return names;
}
}  // namespace

void CMainFrame::AddBehaviorToCombo(const CString& strName) {
    std::vector<CString> names = ComboNames(m_pBehaviorCombo);
    names.push_back(strName);
    SortBehaviorNames(names);
    const auto it = std::find(names.begin(), names.end(), strName);
    m_pBehaviorCombo->insertItem(int(it - names.begin()), ToDisplay(strName));
}

void CMainFrame::RemoveBehaviorFromCombo(const CString& strName) {
    const int nIndex = m_pBehaviorCombo->findText(ToDisplay(strName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nIndex >= 0)
        m_pBehaviorCombo->removeItem(nIndex);
    m_history.Remove(strName);
}

void CMainFrame::RenameBehaviorInCombo(const CString& strOld, const CString& strNew) {
    const bool bSelected = FromDisplay(m_pBehaviorCombo->currentText()) == strOld;
    RemoveBehaviorFromCombo(strOld);
    AddBehaviorToCombo(strNew);
    m_history.Rename(strOld, strNew);
    if (bSelected)
        SelectBehaviorInCombo(strNew);
}

void CMainFrame::SelectBehaviorInCombo(const CString& strName) {
    const int nIndex = m_pBehaviorCombo->findText(ToDisplay(strName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_pBehaviorCombo->setCurrentIndex(nIndex);
    if (nIndex < 0)
        m_pBehaviorCombo->setEditText(ToDisplay(strName));
}

void CMainFrame::OnBehaviorComboEdited(const QString& text) {
    const int nIndex = FindBehaviorByPrefix(ComboNames(m_pBehaviorCombo), FromDisplay(text));
    CBehavior* pFound = nIndex >= 0 ? FindBehavior(FromDisplay(m_pBehaviorCombo->itemText(nIndex))) : nullptr;
    if (pFound && pFound != m_pCurrentBehavior) {
        SetCurrentBehavior(pFound, true);
        return;
    }
    if (m_pCurrentBehavior)
        SelectBehaviorInCombo(m_pCurrentBehavior->GetName());
}

void CMainFrame::UpdateTitle() {
    const CString strName = m_pCurrentBehavior ? m_pCurrentBehavior->GetName() : CString();
    const bool bReadOnly = m_pCurrentBehavior && m_pCurrentBehavior->IsReadOnly();
    if (bReadOnly)
        m_bConnectorMode = false;
    m_pExpressionEdit->setReadOnly(bReadOnly);
    m_pBindingEdit->setReadOnly(bReadOnly);
    const CString strDocTitle = MakeDocumentTitle(m_doc.GetTitle(), m_doc.HasPath());
    // "[*]" is where the window shows that the project has unsaved changes.
    QString caption = ToDisplay(MakeWindowCaption(strDocTitle, MakeFrameTitle(strName, bReadOnly)));
    caption.insert(ToDisplay(strDocTitle).size(), "[*]");
    setWindowTitle(caption);
    setWindowModified(m_doc.IsModified());
}

CNetwork* CMainFrame::GetCurrentNetwork() const {
    if (const CGraphView* pView = GetActiveGraphView(); pView && pView->GetNetwork())
        return pView->GetNetwork();
    return m_pCurrentBehavior ? m_pCurrentBehavior->GetPolymorphism(m_pCurrentBehavior->GetCurrentPolymorphism())
                              : nullptr;
}

void CMainFrame::UpdatePolyTabs() {
    if (m_pCanvasTabs)
        m_pCanvasTabs->RefreshTabTexts();
}

CGraphView* CMainFrame::GetActiveGraphView() const { return m_pCanvasTabs ? m_pCanvasTabs->GetCurrentView() : nullptr; }

void CMainFrame::CreateCanvasArea() {
    m_pCanvasTabs = new CGraphContainer(this);
    m_pCanvasTabs->setObjectName("CanvasTabs");
    CGraphContainer::Hooks hooks;
    hooks.newIndices = [this] {
        // One value per hierarchy: the hierarchies' names.
        CStringArray indices;
        m_pProjectBar->GetDescriptorTree().GetHierarchyNames(indices);
        return indices;
    };
    // The descriptor tree marks the shown canvas's descriptors.
    hooks.viewActivated = [this](CGraphView* pView) {
        if (pView && pView->GetNetwork())
            m_pProjectBar->GetDescriptorTree().SelectDescriptors(pView->GetNetwork()->GetIndices());
    };
    hooks.catalog = [this] { return &m_pProjectBar->GetCatalog(); };
    hooks.modified = [this] { m_doc.SetModifiedFlag(true); };
    m_pCanvasTabs->SetHooks(std::move(hooks));

    CGraphView::Hooks view;
    view.isConnectorMode = [this] { return m_bConnectorMode; };
    view.setConnectorMode = [this](bool bOn) {
        m_bConnectorMode = bOn;
        UpdateCommandUI();
    };
    view.isTextMode = [this] { return m_bTextMode; };
    view.setTextMode = [this](bool bOn) {
        m_bTextMode = bOn;
        UpdateCommandUI();
    };
    view.currentObjectChanged = [this](CDrawable* pObject) { OnCurrentObjectChanged(pObject); };
    view.editExpression = [this] { ExecuteCanvasCommand(ID_EXPRESSION); };
    view.editBindings = [this] { ExecuteCanvasCommand(ID_BINDINGS); };
    view.openBehavior = [this](const CString& strName) {
        CBehavior* pBehavior = FindBehavior(strName);
        if (pBehavior)
            SetCurrentBehavior(pBehavior, true);
        return pBehavior != nullptr;
    };
    view.isLocalsBarActive = [] { return false; };
    view.showStatus = [this](const QString& text) { statusBar()->showMessage(text); };
    view.modified = [this] { m_doc.SetModifiedFlag(true); };
    view.indicesChanged = [this](CGraphView&) { m_pCanvasTabs->RefreshTabTexts(); };
    view.focusBindingEdit = [this] { FocusBindingText(); };
    view.contextMenu = [this](CGraphView& graphView, QPoint ptClient, bool bShift) {
        if (!bShift)
            ShowCanvasContextMenu(graphView, ptClient);
    };
    m_pCanvasTabs->SetViewHooks(std::move(view));
    setCentralWidget(m_pCanvasTabs);
    m_pClipboardWatcher = new CCanvasClipboardWatcher(QApplication::clipboard(), this);

    connect(m_pExpressionEdit, &QLineEdit::editingFinished, this, [this] { ApplyExpressionEdit(); });
    connect(m_pBindingEdit, &QLineEdit::editingFinished, this, [this] { ApplyBindingEdit(); });
    // Choosing a binding shows its expression.
    connect(m_pBindingsCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int nIndex) {
        const auto* pData = dynamic_cast<const CElemConnData*>(CanvasViewState().pCurrent);
        if (const CBinding* pBinding = pData ? pData->m_bindings.GetAt(nIndex) : nullptr)
            SetBindingText(pBinding->GetExpression());
    });
}

CCanvasCommandContext CMainFrame::MakeCanvasContext() const {
    CCanvasCommandContext context;
    CGraphView* pView = GetActiveGraphView();
    context.pNetwork = pView ? pView->GetNetwork() : nullptr;
    context.pCurrent = context.pNetwork ? CanvasViewState().pCurrent : nullptr;
    context.bEditable = pView && pView->CanEdit();
    context.bDebugging = IsDebugMode();
    // The edit keys belong to whichever window has the focus.
    context.bCanvasFocus = pView && (pView->hasFocus() || pView->viewport()->hasFocus());
    context.bClipboardHasFormat = m_pClipboardWatcher && m_pClipboardWatcher->HasCanvasFormat();
    return context;
}

void CMainFrame::ExecuteCanvasCommand(UINT nId) {
    const CCanvasCommandContext context = MakeCanvasContext();
    CGraphView* pView = GetActiveGraphView();
    if (!pView || !context.pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
        return;
    CNetwork& network = *context.pNetwork;
    bool bChanged = false;
    if (RunCanvasDialog(nId, context, bChanged)) {
        CanvasChanged(bChanged);
        return;
    }
    switch (nId) {
    case ID_EDIT_COPY:
        CanvasEditCommands::Copy(network);
        return;
    case ID_EDIT_CUT:
        bChanged = CanvasEditCommands::Cut(network);
        break;
    case ID_EDIT_PASTE:
        bChanged = CanvasEditCommands::Paste(network);
        break;
    default:
        bChanged = ::ExecuteCanvasCommand(nId, context);
        break;
    }
    CanvasChanged(bChanged);
}

bool CMainFrame::RunCanvasDialog(UINT nId, const CCanvasCommandContext& context, bool& bChanged) {
    bChanged = false;
    switch (nId) {
    case ID_EDIT_FIND: {
        CDialogEntryPoints::CFindRequest request;
        if (m_dialogs.runFind(request, this))
            m_dialogs.search(request.strFind, request.nMode, request.bAllBehaviors, false);
        return true;
    }
    case ID_EDIT_REPLACE:
        m_dialogs.runReplace(m_dialogs.search, this);
        // Replacing records on the canvases itself; the shown one redraws.
        return true;
    case ID_CANVAS_SIZE: {
        int nWidth = context.pNetwork->m_nWidth;
        int nHeight = context.pNetwork->m_nHeight;
        if (m_dialogs.runCanvasSize(nWidth, nHeight, this))
            bChanged = ApplyCanvasSize(context, nWidth, nHeight);
        return true;
    }
    case ID_BINDINGS: {
        CBindings bindings(*context.pCurrent->GetBindings());
        int nSel = GetBindingSel();
        if (m_dialogs.runBindings(bindings, nSel, !context.bEditable, this))
            bChanged = ApplyBindings(context, bindings, nSel);
        if (bChanged) {
            // The bindings bar shows the new list at the dialog's selection.
            FillBindings(context.pCurrent->GetBindings());
            SetBindingSel(nSel);
        }
        return true;
    }
    case ID_EXPRESSION: {
        if (auto* pMulti = dynamic_cast<CMultiNode*>(context.pCurrent)) {
            CMultiEntries entries(pMulti->m_entries);
            CString strOpen;
            if (m_dialogs.runMultiNode(entries, !context.bEditable, strOpen, this)) {
                bChanged = ApplyMultiNodeEntries(context, entries);
            } else if (!strOpen.IsEmpty()) {
                // Opening swaps the shown canvas: nothing of this one is touched after.
                if (CBehavior* pBehavior = FindBehavior(CallName(strOpen)))
                    SetCurrentBehavior(pBehavior, true);
                return true;
            }
            return true;
        }
        auto* pElement = dynamic_cast<CElement*>(context.pCurrent);
        auto* pNode = dynamic_cast<CNode*>(pElement);
        CString strExpression = pElement->GetExpression();
        if (m_dialogs.runExpression(strExpression, dynamic_cast<CCondition*>(pElement) != nullptr,
                                    pNode && pNode->m_bCallsBehavior, !context.bEditable, this)) {
            const CFieldUpdate update = ApplyExpressionField(context, strExpression);
            bChanged = update.bChanged;
            SetExpressionText(update.bSetText ? update.strText : pElement->GetExpression());
        }
        return true;
    }
    case ID_COMMENT:
    case ID_REMINDER: {
        const bool bReminder = nId == ID_REMINDER;
        const CString* pText = bReminder ? context.pCurrent->GetReminder() : context.pCurrent->GetComment();
        CString strText = pText ? *pText : CString();
        if (m_dialogs.runTooltip(strText, bReminder, !context.bEditable, this))
            bChanged = bReminder ? ApplyReminder(context, strText) : ApplyComment(context, strText);
        return true;
    }
    default:
        return false;
    }
}

void CMainFrame::ShowCanvasContextMenu(CGraphView& view, QPoint ptClient) {
    CNetwork* pNetwork = view.GetNetwork();
    if (!pNetwork)
        return;
    const CPoint ptScroll = view.GetScrollPosition();
    const CPoint ptCanvas(ptClient.x() + ptScroll.x, ptClient.y() + ptScroll.y);
    const CCanvasMenu menu = PrepareCanvasContextMenu(*pNetwork, ptCanvas);
    view.UpdateSelection();
    view.Refresh();
    if (menu.items.empty())
        return;
    auto onCommand = [this, pNetwork, ptCanvas, nResource = menu.nResource](UINT nId) {
        const CCanvasCommandContext context = MakeCanvasContext();
        if (context.pNetwork != pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
            return;
        bool bChanged = false;
        if (RunCanvasDialog(nId, context, bChanged)) {
        } else if (nId == ID_EDIT_COPY) {
            CanvasEditCommands::Copy(*pNetwork);
        } else if (nId == ID_EDIT_CUT) {
            bChanged = CanvasEditCommands::Cut(*pNetwork);
        } else if (nId == ID_EDIT_PASTE) {
            // The canvas menu pastes where it was opened.
            QClipboard* pClipboard = QApplication::clipboard();
            bChanged = nResource == 189 ? CanvasEditCommands::Paste(*pNetwork, pClipboard, &ptCanvas)
                                        : CanvasEditCommands::Paste(*pNetwork, pClipboard);
        } else {
            bChanged = ::ExecuteCanvasCommand(nId, context, CPoint(ptCanvas.x + 25, ptCanvas.y + 15));
        }
        CanvasChanged(bChanged);
    };
    auto stateOf = [this](UINT nId) { return GetCanvasCommandState(nId, MakeCanvasContext()); };
    std::unique_ptr<QMenu> pMenu(MakeCanvasContextMenu(menu, nullptr, onCommand, stateOf));
    pMenu->exec(view.viewport()->mapToGlobal(ptClient));
}

void CMainFrame::CanvasChanged(bool bModified) {
    if (CGraphView* pView = GetActiveGraphView()) {
        pView->UpdateSelection();
        pView->Refresh();
    }
    if (bModified) {
        if (m_pCurrentBehavior)
            m_pCurrentBehavior->SetModified(true);
        m_doc.SetModifiedFlag(true);
    }
    UpdateCommandUI();
}

void CMainFrame::ApplyExpressionEdit() {
    const CCanvasCommandContext context = MakeCanvasContext();
    if (!context.pNetwork || !context.pCurrent)
        return;
    const CFieldUpdate update = ApplyExpressionField(context, GetExpressionText());
    if (update.bSetText)
        SetExpressionText(update.strText);
    CanvasChanged(update.bChanged);
}

void CMainFrame::ApplyBindingEdit() {
    const CCanvasCommandContext context = MakeCanvasContext();
    if (!context.pNetwork || !context.pCurrent)
        return;
    const CFieldUpdate update = ApplyBindingField(context, GetBindingSel(), GetBindingText());
    if (update.bSetText)
        SetBindingText(update.strText);
    CanvasChanged(update.bChanged);
}

void CMainFrame::OnCurrentObjectChanged(CDrawable* pObject) {
    if (!m_pCanvasTabs)
        return;   // the frame is going
    // An element or connector shows its bindings, an element its expression.
    const CElemConnData* pData = nullptr;
    if (auto* pElement = dynamic_cast<CElement*>(pObject)) {
        pData = pElement;
        SetExpressionText(pElement->GetExpression());
    } else if (auto* pConnector = dynamic_cast<CConnector*>(pObject)) {
        pData = pConnector;
        SetExpressionText(CString());
    } else {
        SetExpressionText(CString());
    }
    FillBindings(pData ? &pData->m_bindings : nullptr);
}

CString CMainFrame::GetExpressionText() const { return FirstEditLine(FromDisplay(m_pExpressionEdit->text())); }

namespace {
// Everything replaced, the caret at the start and scrolled there.
void ReplaceEditText(QLineEdit* pEdit, const CString& strText) {
    pEdit->selectAll();
    pEdit->insert(ToDisplay(strText));
    pEdit->setCursorPosition(0);
}
}  // namespace

void CMainFrame::SetExpressionText(const CString& strText) { ReplaceEditText(m_pExpressionEdit, strText); }
CString CMainFrame::GetBindingText() const { return FirstEditLine(FromDisplay(m_pBindingEdit->text())); }
void CMainFrame::SetBindingText(const CString& strText) { ReplaceEditText(m_pBindingEdit, strText); }
int CMainFrame::GetBindingSel() const { return m_pBindingsCombo->currentIndex(); }
void CMainFrame::SetBindingSel(int nIndex) { m_pBindingsCombo->setCurrentIndex(nIndex); }

void CMainFrame::FocusBindingText() {
    m_pBindingEdit->end(false);
    m_pBindingEdit->setFocus();
}

void CMainFrame::FillBindings(const CBindings* pBindings) {
    const bool bReadOnly = m_pCurrentBehavior && m_pCurrentBehavior->IsReadOnly();
    const CBindingsComboState state = MakeBindingsComboState(pBindings, IsDebugMode(), bReadOnly);
    m_pBindingsCombo->clear();
    for (const CString& strItem : state.items)
        m_pBindingsCombo->addItem(ToDisplay(strItem));
    m_pBindingsCombo->setCurrentIndex(0);
    if (pBindings)
        m_pBindingsCombo->setEnabled(state.bEnabled);
    SetBindingText(state.strEdit);
}

// ---------------------------------------------------------------- CProjectBarHost

void CMainFrame::DetachCanvasView() {
    m_pCurrentBehavior = nullptr;
    m_pProjectBar->SetCurrentBehavior(nullptr);
    if (m_pCanvasTabs)
        m_pCanvasTabs->SetBehavior(nullptr);
}

void CMainFrame::ForgetProject() {
    GetBreakpoints().RemoveAll();
    // The Variables bar's rows point into the old canvas.
    if (m_pVarBar)
        m_pVarBar->ShowVariables(nullptr);
    if (m_pArrayBar)
        m_pArrayBar->ShowVariable(nullptr);
    if (m_pLocalsPanel)
        m_pLocalsPanel->Refresh(nullptr, false, false);
    DetachCanvasView();
}

void CMainFrame::LoadBreakpoints(const CString& strDirectory) {
    GetBreakpoints().RemoveAll();
    CString strReason;
    if (!GetBreakpoints().Load(strDirectory, m_pProjectBar->GetCatalog(), &strReason))
        AfxMessageBox(strReason, MB_OK);
}

// After a save the list is written when its file may be written.
void CMainFrame::SaveBreakpoints(const CString& strDirectory) {
    GetBreakpoints().SetDirty(true);
    GetBreakpoints().Save(strDirectory);
}

void CMainFrame::ShowBehaviors(CBehavior* pMain) {
    FillBehaviorCombo();
    SetCurrentBehavior(pMain, false);
    m_pCatalogView->SyncExpansion();
    m_pDescriptorView->SyncExpansion();
}

void CMainFrame::SetCompileMenuText(const CString& strText) {
    if (QAction* pCompile = GetAction(ID_COMPILE))
        pCompile->setText(ToDisplay(MenuLabel(strText.GetString())));
}

void CMainFrame::RequestClose() {
    m_bCloseRequested = true;
}

// ---------------------------------------------------------------- CBehaviorListHost

void CMainFrame::MarkProjectModified() { m_pProjectBar->SetModified(true); }

// The breakpoints point into the canvases that are about to go: they are kept in
// their file and read back into the new canvases.
void CMainFrame::BeforeBehaviorReload(CBehavior& oldBehavior) {
    m_bReloadingCurrent = &oldBehavior == m_pCurrentBehavior;
    const CString strFolder = m_pProjectBar->GetProjectDirectory();
    GetBreakpoints().SetDirty(true);
    GetBreakpoints().Save(strFolder);
    GetBreakpoints().RemoveAll();
}

void CMainFrame::AfterBehaviorReload(CBehavior& newBehavior) {
    m_pProjectBar->GetCatalogTree().RefreshBehaviorParameters(newBehavior);
    GetBreakpoints().Load(m_pProjectBar->GetProjectDirectory(), m_pProjectBar->GetCatalog());
    if (m_bReloadingCurrent && m_pCurrentBehavior != &newBehavior)
        SetCurrentBehavior(&newBehavior, false);
    m_bReloadingCurrent = false;
}

void CMainFrame::RedrawCanvas() {
    if (CGraphView* pView = GetActiveGraphView())
        pView->Refresh();
}

void CMainFrame::Beep() { QApplication::beep(); }

// ---------------------------------------------------------------- COutputLinkTarget

bool CMainFrame::SelectGlobal(const CString& strName) {
    // The tree shows a variable by its display text; the link names it.
    const CGlobal* pGlobal = m_pProjectBar->GetCatalog().FindGlobal(strName);
    if (!pGlobal)
        return false;
    ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectGlobal(pGlobal->GetDisplayText(), TRUE) != FALSE;
}

bool CMainFrame::SelectConstant(const CString& strName) {
    const CConstant* pConstant = m_pProjectBar->GetCatalog().GetConstants().FindByName(strName);
    if (!pConstant)
        return false;
    ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectConstant(pConstant->GetDisplayText()) != FALSE;
}

bool CMainFrame::SelectClass(const CString& strName) {
    bool bFound = false;
    for (const auto& pType : m_pProjectBar->GetCatalog().GetTypes())
        bFound = bFound || pType->GetName() == strName;
    if (!bFound)
        return false;
    ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectType(strName) != FALSE;
}

bool CMainFrame::ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly) {
    CBehavior* pBehavior = FindBehavior(network.strBehavior);
    if (!pBehavior)
        return false;
    if (!bBehaviorOnly) {
        std::vector<CStringArray> polymorphisms;
        for (int i = 0; i < pBehavior->GetPolymorphismCount(); ++i)
            polymorphisms.push_back(pBehavior->GetPolymorphism(i)->GetIndices());
        const int nIndex = FindReferencedPolymorphism(network, polymorphisms);
        if (nIndex < 0)
            return false;
        pBehavior->SetCurrentPolymorphism(nIndex);
    }
    if (pBehavior == m_pCurrentBehavior)
        m_pCanvasTabs->setCurrentIndex(pBehavior->GetCurrentPolymorphism());
    SetCurrentBehavior(pBehavior, true);
    return true;
}

bool CMainFrame::SelectParameter(const COutputNetworkRef& network, const CString& strName) {
    const CBehavior* pBehavior = FindBehavior(network.strBehavior);
    const CParam* pParam = pBehavior ? pBehavior->GetParams().FindByName(strName) : nullptr;
    if (!pParam)
        return false;
    ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectBehaviorParameter(network.strBehavior, pParam->GetDisplayText(),
                                                                   TRUE) != FALSE;
}

// The locals panel, the canvas selection and the Find page's edits come with the
// canvas view; until then their links answer that there is nothing to show.
bool CMainFrame::SelectLocal(const COutputNetworkRef&, const CString&) { return false; }

void CMainFrame::ShowDescriptorsTab() {
    m_pProjectDock->show();
    m_pProjectTabs->setCurrentWidget(m_pDescriptorView);
}

bool CMainFrame::SelectElement(const COutputLink&, bool) { return true; }
bool CMainFrame::SelectBinding(const COutputLink&) { return true; }
void CMainFrame::ClearCanvasSelection() {
    if (CGraphView* pView = GetActiveGraphView()) {
        pView->ClearSelectionInfo();
        pView->UpdateSelection();
        pView->Refresh();
    }
}
bool CMainFrame::GetElementTexts(const COutputLink&, COutputElementTexts&) { return false; }
bool CMainFrame::ReplaceExpression(const COutputLink&, const CString&) { return false; }
bool CMainFrame::ReplaceBinding(const COutputLink&, const CString&, const CString&) { return false; }

// ---------------------------------------------------------------- CDebugFrame

CBreakpointList& CMainFrame::GetBreakpoints() { return m_pDebugSession->GetBreakpoints(); }

CCatalog* CMainFrame::GetCatalog() { return &m_pProjectBar->GetCatalog(); }

CString CMainFrame::GetProjectFolder() { return m_doc.HasPath() ? PathDirectory(m_doc.GetPathName()) : CString(); }

CString CMainFrame::GetServerAddress() { return m_pProjectBar->GetSettings().strServerAddress; }

int32_t CMainFrame::GetConnectTimeout() { return m_pProjectBar->GetSettings().nTimeout; }

CString CMainFrame::GetSimPath() { return GetProjectSimPath(*m_pProjectBar); }

int32_t CMainFrame::GetSimFileVersion() { return GetProjectSimFileVersion(*m_pProjectBar); }

// The debugger bars come with their own windows; the Project bar makes room for them.
void CMainFrame::ShowDebugBars(bool bDebug) {
    m_pProjectDock->setVisible(!bDebug);
    GetToolbar(0xE80D)->setVisible(bDebug);
    if (bDebug && !m_bDebugBarsPlaced) {
        // The first time the stack stands beside the Variables bar.
        m_bDebugBarsPlaced = true;
        splitDockWidget(m_pVarBar, m_pExecStackBar, Qt::Horizontal);
    }
    if (!m_pEntityBar)   // the frame is going
        return;
    m_pEntityBar->setVisible(bDebug);
    m_pVarBar->setVisible(bDebug);
    m_pExecStackBar->setVisible(bDebug);
    if (!bDebug) {
        m_pArrayBar->hide();
        m_pBreakpointsBar->hide();
    }
}

void CMainFrame::ShowBreakpointTarget(CBreakpoint& breakpoint) {
    if (m_pBreakpointsBar)
        m_pBreakpointsBar->ShowTarget(breakpoint);
}

// The session may still report while the frame goes: the bars are gone first.
void CMainFrame::OnEntitiesChanged(CEntity* pEntity) {
    if (m_pEntityBar)
        m_pEntityBar->RefreshEntity(pEntity);
}

void CMainFrame::OnStackChanged() {
    if (m_pExecStackBar)
        m_pExecStackBar->Refresh();
}

void CMainFrame::ShowVariables(CNetwork* pCanvas) {
    if (m_pVarBar)
        m_pVarBar->ShowVariables(pCanvas);
}

void CMainFrame::ShowCurrentCanvasVariables() { ShowVariables(GetCurrentNetwork()); }

void CMainFrame::OnVariablesChanged() {
    if (m_pVarBar)
        m_pVarBar->ShowValues();
}

void CMainFrame::SetToolbarEditsReadOnly(bool bReadOnly) {
    const bool bBehaviorReadOnly = m_pCurrentBehavior && m_pCurrentBehavior->IsReadOnly();
    m_pExpressionEdit->setReadOnly(bReadOnly || bBehaviorReadOnly);
    m_pBindingEdit->setReadOnly(bReadOnly || bBehaviorReadOnly);
}

void CMainFrame::SetSelectTool() {
    m_bConnectorMode = m_bTextMode = false;
    UpdateCommandUI();
}

void CMainFrame::StartDebugTimer(int nMilliseconds) { m_pDebugTimer->start(nMilliseconds); }

void CMainFrame::StopDebugTimer() { m_pDebugTimer->stop(); }

void CMainFrame::RepaintCanvasView() { RedrawCanvas(); }

void CMainFrame::ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_pProjectBar->GetCatalog());
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = behaviors.GetBehavior(i);
        const int nIndex = pBehavior->IndexOfPolymorphism(pCanvas);
        if (nIndex < 0)
            continue;
        pBehavior->SetCurrentPolymorphism(nIndex);
        if (pBehavior == m_pCurrentBehavior)
            m_pCanvasTabs->setCurrentIndex(nIndex);
        SetCurrentBehavior(pBehavior, true);
        if (CGraphView* pView = GetActiveGraphView(); pView && pElement)
            pView->ShowObject(pElement, false, false);
        return;
    }
}
