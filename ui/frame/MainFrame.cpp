#include "ui/frame/MainFrame.h"

#include "model/canvas/ViewState.h"

#include "build_export/ProjectCompile.h"
#include "debugger/DebugSession.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/decl/Catalog.h"
#include "model/decl/UserType.h"
#include "platform/BackgroundWork.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/GraphView.h"
#include "ui/dialogs/TipDialogLogic.h"
#include "ui/frame/CommandIcons.h"
#include "ui/frame/FileDialogFit.h"
#include "ui/frame/FrameStyle.h"
#include "ui/frame/LockIndicators.h"
#include "ui/frame/MainFrameCatalog.h"
#include "ui/frame/QtClassToolLauncher.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/WindowCompile.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/trees/TreeView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <thread>
#include <utility>
#include <vector>

namespace {

// A proposed file name without a folder ("Demo.xml") is offered in the project's
// folder (the current one for a new project).
CString InFolder(const CString& strFolder, const CString& strProposed) {
    return LastSeparator(strProposed) < 0 ? PathJoin(strFolder, strProposed) : strProposed;
}

}  // namespace

std::unique_ptr<CMainFrame> CreateMainFrame(const CString& strProgramDir, CProfile& profile,
                                            const CString& strStartProject) {
    // The project's read starts before anything else: the project bar and the
    // windows are built meanwhile.
    auto pReadAhead = std::make_unique<CProjectReadAhead>();
    pReadAhead->Start(strStartProject);
    auto pProjectBar = std::make_unique<CProjectBar>(strProgramDir, std::move(pReadAhead));
    UseFrameStyle();
    return std::unique_ptr<CMainFrame>(new CMainFrame(strProgramDir, profile, std::move(pProjectBar)));
}

CMainFrame::CMainFrame(const CString& strProgramDir, CProfile& profile, std::unique_ptr<CProjectBar> pProjectBar)
    : QMainWindow(nullptr),
      m_strProgramDir(strProgramDir),
      m_profile(profile),
      m_pProjectBar(std::move(pProjectBar)),
      m_doc(*m_pProjectBar),
      m_pDebugSession(std::make_unique<CDebugSession>(*this, m_canvasEnvironment)) {
    setObjectName("MainFrame");
    setWindowTitle("Orvalent");
    setWindowIcon(ProgramIcon());
    if (QScreen* pScreen = QGuiApplication::primaryScreen()) {
        const QRect screen = pScreen->geometry();
        const QRect free = pScreen->availableGeometry();
        // Room above the client area for the title bar, as the placement allows.
        constexpr int kCaption = 32;
        const CRect rect = FitOnScreen(MainWindowRect(screen.width(), screen.height()),
                                       CRect(free.left(), free.top(), free.left() + free.width(),
                                             free.top() + free.height()),
                                       kCaption);
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }

    InstallFileDialogFit(this);

    m_pProjectBar->SetHost(this);
    m_pProjectBar->SetBehaviorListHost(this);
    GetBuildPage().SetWarningFilter([this] { return m_pProjectBar->GetSettings().bSuppressWarnings != 0; });
    // Every linked line names the project it was written for.
    for (COutputPage* pPage : {&GetBuildPage(), &GetDebugPage(), &GetFindPage()})
        pPage->SetProjectSource([this] { return m_pProjectBar->GetCatalog().GetSerial(); });

    m_dialogs = MakeDialogEntryPoints(this, [this] { return m_pProjectBar->GetProjectDirectory(); });
    m_bStartupTip = QGuiApplication::platformName() != "offscreen";
    m_pCatDialogs = std::make_unique<CFrameCatalogDialogs>(
        *m_pProjectBar, this, [this] { return m_dialogs.runPackaging(*m_pProjectBar, this); },
        [this] { return GetCurrentNetwork(); });
    m_pCatCommands = std::make_unique<CCatTreeCommands>(*m_pProjectBar, *m_pCatDialogs, *this);

    CreateWindows();
    SetOutputLinkTarget(this);
    InstallDocumentHooks();

    m_recentFiles.Load();
    LoadBarState();
    setAcceptDrops(true);
    StartTimers();
    SetBackgroundWorkRunner([this](const std::function<void()>& work) { RunBackgroundWork(work); });
    UpdateCommandUI();
}

void CMainFrame::RunBackgroundWork(const std::function<void()>& work) {
    if (m_bInBackgroundWork) {
        work();
        return;
    }
    m_bInBackgroundWork = true;
    const QString previous = statusBar()->currentMessage();
    statusBar()->showMessage("Saving...");
    // Input that comes meanwhile waits in the queue; the paints and timers run.
    QEventLoop wait;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&wait, [&wait] { wait.quit(); }, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    m_bInBackgroundWork = false;
    statusBar()->showMessage(previous.isEmpty() ? QString("Ready") : previous);
    if (m_bActivateAfterBackgroundWork) {
        m_bActivateAfterBackgroundWork = false;
        QTimer::singleShot(0, this, [this] { OnActivateApp(); });
    }
    if (m_bCloseAfterBackgroundWork) {
        m_bCloseAfterBackgroundWork = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

bool CMainFrame::IsInputEvent(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void CMainFrame::CreateWindows() {
    m_commands.CreateActions();
    m_commands.CreateMenus();
    m_bars.CreateToolbars();
    m_bars.CreateProjectBar();
    m_bars.CreateOutputBar();
    m_debugMode.PrepareBars(*m_pDebugSession);
    m_canvas.CreateLocalsPanel(*m_pCatDialogs);
    m_canvas.Create();
    statusBar()->addPermanentWidget(new CLockIndicators(statusBar()));
    statusBar()->showMessage("Ready");
}

void CMainFrame::InstallDocumentHooks() {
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
        const CString strStart = InFolder(m_pProjectBar->GetProjectDirectory(), strProposed);
        const QString path = QFileDialog::getSaveFileName(this, ToDisplay(strTitle), DisplayPath(strStart),
                                                          ToDisplay(ShownFilter(strFilter)));
        if (path.isEmpty())
            return CString();
        CString strPath = PathFromDisplay(path);
        if (PathExtension(strPath).IsEmpty())
            strPath += PathExtension(strProposed);
        return strPath;
    };
}

void CMainFrame::StartTimers() {
    // The commands' grey and check states follow what changes them: input, the
    // focus, the clipboard, a bar shown or hidden, a debugger tick. Requests made
    // together become one update once the event loop is free; an idle editor
    // spends nothing on them.
    m_pUpdateTimer = new QTimer(this);
    m_pUpdateTimer->setSingleShot(true);
    m_pUpdateTimer->setInterval(0);
    connect(m_pUpdateTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { RequestCommandUpdate(); });
    m_keyboard.Install();
    if (QClipboard* pClipboard = QGuiApplication::clipboard())
        connect(pClipboard, &QClipboard::dataChanged, this, [this] { RequestCommandUpdate(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            OnActivateApp();
    });
}

CMainFrame::~CMainFrame() {
    SetBackgroundWorkRunner({});
    m_pUpdateTimer->stop();
    m_canvas.DestroyCanvas();
    SetOutputLinkTarget(nullptr);
    m_pProjectBar->SetBehaviorListHost(nullptr);
    GetBuildPage().SetWarningFilter({});
    for (COutputPage* pPage : {&GetBuildPage(), &GetDebugPage(), &GetFindPage()})
        pPage->SetProjectSource({});
    m_pProjectBar->SetHost(nullptr);
    m_debugMode.DestroyBars();
    m_canvas.DestroyLocalsPanel();
    // The breakpoints point into the canvases: they go first, with the session.
    GetBreakpoints().RemoveAll();
    m_pDebugSession.reset();
    m_bars.DestroyProjectBar();
    m_bars.DestroyOutputBar();
    // The parts go before the windows they made: nothing those windows still
    // signal while they go may reach a part.
    for (QObject* pChild : findChildren<QObject*>())
        QObject::disconnect(pChild, nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
}

CString CMainFrame::ChooseExportPath(const CString& strTitle, const CString& strProposed, const CString& strFilter) {
    return m_chooseExportPath ? m_chooseExportPath(strTitle, strProposed, strFilter) : CString();
}

void CMainFrame::OnCompile() {
    // A project that has a file is saved first, without asking.
    if (m_doc.HasPath() && m_doc.IsModified())
        m_doc.OnSaveDocument(m_doc.GetPathName());
    COutputPage& build = GetBuildPage();
    COutputBar* pOutputBar = GetOutputBar();
    pOutputBar->show();
    build.Clear();
    build.SetTextColor(0);
    build.AddLine("Compiling...");
    pOutputBar->ShowPage(build, true);
    RunWindowCompile(*this, build);
    UpdateCommandUI();
}

void CMainFrame::OnTipOfTheDay(bool bStartup) {
    if (!bStartup || ShowTipsAtStartup(m_profile))
        m_dialogs.runTip(m_profile, m_strProgramDir, this);
}

void CMainFrame::RequestCommandUpdate() {
    if (m_pUpdateTimer && !m_pUpdateTimer->isActive())
        m_pUpdateTimer->start();
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // While a save's files are written nothing may change the project: input
    // that reaches a window anyway is refused (a message box shown meanwhile
    // still takes its answer).
    if (m_bInBackgroundWork && IsInputEvent(*pEvent) && !QApplication::activeModalWidget())
        return true;
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
        RequestCommandUpdate();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Bars carry check marks.
        if (qobject_cast<QDockWidget*>(pWatched) || qobject_cast<QToolBar*>(pWatched) ||
            qobject_cast<QStatusBar*>(pWatched))
            RequestCommandUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

bool CMainFrame::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(pEvent)->tip();
        statusBar()->showMessage(tip.isEmpty() ? QString("Ready") : tip);
        return true;
    }
    return QMainWindow::event(pEvent);
}

void CMainFrame::paintEvent(QPaintEvent* pEvent) {
    QMainWindow::paintEvent(pEvent);
    // Once per program run, after this paint: a modal dialog must not run inside it.
    static bool s_bFirstPaint = true;
    if (s_bFirstPaint && m_bStartupTip && !m_pReadWait) {
        s_bFirstPaint = false;
        QTimer::singleShot(0, this, [this] { OnTipOfTheDay(true); });
    }
}

bool CMainFrame::HasBreakpoint(const CVariable& variable) {
    CBreakpointList& list = GetBreakpoints();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->GetVariable() == &variable)
            return true;
    return false;
}

void CMainFrame::ToggleBreakpoint(CVariable& variable) {
    if (HasBreakpoint(variable))
        GetBreakpoints().RemoveVariableBreakpoint(variable);
    else
        GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(GetCurrentNetwork(), &variable));
    m_debugMode.RedrawVariable(&variable);
}

void CMainFrame::ImportClass(bool bJava, HTREEITEM hTarget) {
    if (bJava) {
        CQtClassToolLauncher launcher(this);
        ImportJavaClassFromTree(*m_pProjectBar, hTarget, this, launcher);
        return;
    }
    ImportClassSpec(*m_pProjectBar, hTarget, m_dialogs.chooseOpenFile);
}

void CMainFrame::FocusTree() { GetCatalogView()->setFocus(); }

CBehaviorComposite* CMainFrame::GetBehaviorList() { return &GetBehaviorComposite(m_pProjectBar->GetCatalog()); }

// ---------------------------------------------------------------- document

void CMainFrame::SetSaveAsChooser(CVelmoraDoc::SaveAsChooser chooser) { m_doc.SetSaveAsChooser(std::move(chooser)); }

bool CMainFrame::FileNew() {
    m_canvas.EndOpenEdits();
    if (!m_doc.SaveModified())
        return false;
    KeepBreakpoints();
    ForgetProject();
    m_doc.OnNewDocument();
    UpdateCommandUI();
    return true;
}

bool CMainFrame::FileOpen(const CString& strPath) {
    m_canvas.EndOpenEdits();
    if (!m_doc.SaveModified())
        return false;
    KeepBreakpoints();
    CBehavior* pShown = GetCurrentBehavior();
    ForgetProject();
    m_bCloseRequested = false;
    if (!m_doc.OnOpenDocument(strPath)) {
        if (m_pProjectBar->KeptOpenProject()) {
            // Refused before anything was replaced: the open project is shown again.
            if (!m_doc.GetPathName().IsEmpty())
                LoadBreakpoints(m_pProjectBar->GetProjectDirectory());
            ShowBehaviors(pShown);
            UpdateCommandUI();
            return false;
        }
        // The load was refused part-way: an empty project is shown rather than
        // half of the one that failed (what was open before was offered for saving).
        m_bCloseRequested = false;
        ForgetProject();
        m_doc.OnNewDocument();
        UpdateCommandUI();
        return false;
    }
    m_recentFiles.Remember(strPath);
    UpdateCommandUI();
    LayOutViewsNow();
    return true;
}

// The shown trees, Build page and canvas lay out what the open put in them
// before the window next paints, not after it: that paint shows them settled,
// and the window is not laid out and painted again for their scroll bars.
void CMainFrame::LayOutViewsNow() {
    std::vector<QAbstractScrollArea*> areas;
    for (CTreeView* pView : {GetCatalogView(), GetDescriptorView()})
        if (pView && pView->isVisible()) {
            pView->LayOutNow();
            areas.push_back(pView);
        }
    if (COutputBar* pBar = GetOutputBar())
        if (CHistoryCtrl* pView = pBar->GetPageView(EOutputPage::build); pView && pView->isVisible()) {
            pView->LayOutNow();
            areas.push_back(pView);
        }
    if (CGraphView* pView = GetActiveGraphView(); pView && pView->isVisible())
        areas.push_back(pView);
    // A scroll area shows or hides its bars by a queued call once their range
    // changed, and the layouts that changes ask again by a posted event. Taken
    // now, the first paint shows the bars settled instead of a second one.
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (QAbstractScrollArea* pArea : areas)
            QCoreApplication::sendPostedEvents(pArea, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // A widget being shown asks for its paint by a posted event; a bar shown
    // just now would otherwise be painted once more, after the first paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

bool CMainFrame::StartWith(const CString& strProjectFile) {
    ForgetProject();
    if (m_pProjectBar->IsReadingAhead(strProjectFile))
        ShowWhileReading();
    if (strProjectFile.IsEmpty())
        return m_doc.OnNewDocument();
    if (!m_doc.OnOpenDocument(strProjectFile))
        return false;
    m_recentFiles.Remember(strProjectFile);
    UpdateCommandUI();
    LayOutViewsNow();
    if (m_bCloseAfterStart) {
        m_bCloseAfterStart = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
    return true;
}

void CMainFrame::ShowWhileReading() {
    // The project's files are being read on other threads: meanwhile the window
    // appears and keeps painting, and the project fills it once read. Nothing
    // the user does is taken before then.
    QEventLoop wait;
    m_pReadWait = &wait;
    show();
    // Told on the reading thread: the window thread hears of it as an event.
    m_pProjectBar->WhenReadAheadDone([this] {
        QMetaObject::invokeMethod(this, [this] { if (m_pReadWait) m_pReadWait->quit(); }, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    m_pReadWait = nullptr;
}

bool CMainFrame::FileSave() {
    m_canvas.EndOpenEdits();
    const bool bSaved = m_doc.DoFileSave();
    if (bSaved)
        m_recentFiles.Remember(m_doc.GetPathName());
    UpdateCommandUI();
    return bSaved;
}

bool CMainFrame::FileSaveAs() {
    m_canvas.EndOpenEdits();
    const bool bSaved = m_doc.DoSaveAs();
    if (bSaved)
        m_recentFiles.Remember(m_doc.GetPathName());
    UpdateCommandUI();
    return bSaved;
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    // Inside a wait for the engine nothing may be asked or saved: the wait ends
    // first, then the window closes as at any other time.
    if (m_debugMode.CloseAfterWait()) {
        pEvent->ignore();
        return;
    }
    // Likewise while a save writes its files, and while the start project is
    // read: the save ends, the project is opened, then the window closes.
    if (m_bInBackgroundWork) {
        m_bCloseAfterBackgroundWork = true;
        pEvent->ignore();
        return;
    }
    if (m_pReadWait) {
        m_bCloseAfterStart = true;
        pEvent->ignore();
        return;
    }
    SaveBarState();
    // What is being typed belongs to the project the prompt asks about.
    m_canvas.EndOpenEdits();
    if (!m_doc.SaveModified()) {
        pEvent->ignore();
        return;
    }
    KeepBreakpoints();
    m_recentFiles.Save();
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

void CMainFrame::SetCanvasesBusy(bool bBusy) {
    m_bCanvasesBusy = bBusy;
    if (!bBusy && std::exchange(m_bActivationWaiting, false))
        OnActivateApp();
}

void CMainFrame::OnActivateApp() {
    if (m_bCanvasesBusy) {
        m_bActivationWaiting = true;
        return;
    }
    // The questions below reactivate the window; one check at a time. A save
    // writing its files ends first: a reload must not replace a behaviour it
    // is writing.
    if (m_bActivating)
        return;
    if (m_bInBackgroundWork) {
        m_bActivateAfterBackgroundWork = true;
        return;
    }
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

void CMainFrame::UpdateTitle() {
    const CBehavior* pCurrent = GetCurrentBehavior();
    const CString strName = pCurrent ? pCurrent->GetName() : CString();
    const bool bReadOnly = pCurrent && pCurrent->IsReadOnly();
    if (bReadOnly)
        m_canvas.ClearConnectorMode();
    m_edits.SetReadOnly(bReadOnly);
    const CString strDocTitle = MakeDocumentTitle(m_doc.GetTitle(), m_doc.HasPath());
    // "[*]" is where the window shows that the project has unsaved changes.
    QString caption = ToDisplay(MakeWindowCaption(strDocTitle, MakeFrameTitle(strName, bReadOnly)));
    caption.insert(ToDisplay(strDocTitle).size(), "[*]");
    setWindowTitle(caption);
    setWindowModified(m_doc.IsModified());
}

void CMainFrame::FillBindings(const CBindings* pBindings) {
    const CBehavior* pCurrent = GetCurrentBehavior();
    m_edits.FillBindings(pBindings, IsDebugMode(), pCurrent && pCurrent->IsReadOnly());
}

void CMainFrame::SetToolbarEditsReadOnly(bool bReadOnly) {
    const CBehavior* pCurrent = GetCurrentBehavior();
    m_edits.SetReadOnly(bReadOnly || (pCurrent && pCurrent->IsReadOnly()));
}

// ---------------------------------------------------------------- CProjectBarHost

void CMainFrame::DetachCanvasView() {
    m_navigator.Forget();
    m_pProjectBar->SetCurrentBehavior(nullptr);
    m_canvas.ShowBehavior(nullptr);
}

void CMainFrame::ForgetProject() {
    GetBreakpoints().RemoveAll();
    m_debugMode.ForgetProject();
    if (CLocalsPanelWindow* pPanel = GetLocalsPanel())
        pPanel->Refresh(nullptr, false, false);
    DetachCanvasView();
}

void CMainFrame::LoadBreakpoints(const CString& strDirectory) {
    GetBreakpoints().RemoveAll();
    CString strReason;
    if (!GetBreakpoints().Load(strDirectory, m_pProjectBar->GetCatalog(), &strReason))
        AfxMessageBox(strReason, MB_OK);
}

// Breakpoints change without marking the document: whatever changed is
// written when the project closes.
void CMainFrame::KeepBreakpoints() {
    const CString strFolder = GetProjectFolder();
    if (!strFolder.IsEmpty())
        GetBreakpoints().Save(strFolder);
}

// After a save the list is written when its file may be written.
void CMainFrame::SaveBreakpoints(const CString& strDirectory) {
    GetBreakpoints().SetDirty(true);
    GetBreakpoints().Save(strDirectory);
}

void CMainFrame::RenameWordInBreakpoints(const CString& strOld, const CString& strNew) {
    GetBreakpoints().RenameWordInConstraints(strOld, strNew);
}

// The descriptor tree marks the values of the canvas shown, and a descriptor
// chosen there becomes that canvas's value.
BOOL CMainFrame::GetActiveCanvasIndices(CStringArray& values) const {
    const CGraphView* pView = GetActiveGraphView();
    const CNetwork* pNetwork = pView ? pView->GetNetwork() : nullptr;
    if (!pNetwork)
        return FALSE;
    values = pNetwork->GetIndices();
    return TRUE;
}

void CMainFrame::SetActiveCanvasIndices(const CStringArray& values) {
    if (CGraphView* pView = GetActiveGraphView())
        pView->SetPolymorphismIndices(values);
}

void CMainFrame::FocusDescriptorTree() {
    if (CTreeView* pView = GetDescriptorView())
        pView->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::ShowBehaviors(CBehavior* pMain) {
    FillBehaviorCombo();
    SetCurrentBehavior(pMain, false);
    GetCatalogView()->SyncExpansion();
    GetDescriptorView()->SyncExpansion();
    // A project opens with its canvas taking the keys, as the frame's focus goes
    // to its view; no text field is left blinking its caret at an idle editor.
    if (CGraphView* pView = GetActiveGraphView())
        pView->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::SetCompileMenuText(const CString& strText) {
    // The key after a tab is the action's own shortcut.
    const int nTab = strText.Find('\t');
    if (QAction* pCompile = GetAction(ID_COMPILE))
        pCompile->setText(ToDisplay(nTab < 0 ? strText : strText.Left(nTab)));
}

// ---------------------------------------------------------------- CBehaviorListHost

// The breakpoints point into the canvases that are about to go: they are kept in
// their file and read back into the new canvases.
void CMainFrame::BeforeBehaviorReload(CBehavior& oldBehavior) {
    m_bReloadingCurrent = &oldBehavior == GetCurrentBehavior();
    const CString strFolder = m_pProjectBar->GetProjectDirectory();
    GetBreakpoints().SetDirty(true);
    GetBreakpoints().Save(strFolder);
    GetBreakpoints().RemoveAll();
}

void CMainFrame::AfterBehaviorReload(CBehavior& newBehavior) {
    m_pProjectBar->GetCatalogTree().RefreshBehaviorParameters(newBehavior);
    GetBreakpoints().Load(m_pProjectBar->GetProjectDirectory(), m_pProjectBar->GetCatalog());
    if (m_bReloadingCurrent && GetCurrentBehavior() != &newBehavior)
        SetCurrentBehavior(&newBehavior, false);
    m_bReloadingCurrent = false;
}

void CMainFrame::Beep() { QApplication::beep(); }

void CMainFrame::ShowOutputPage(COutputPage& page) {
    if (COutputBar* pBar = GetOutputBar())   // none once the frame is going
        pBar->ShowPage(page, false);
}

void CMainFrame::ShowDebugPage() { ShowOutputPage(GetDebugPage()); }

// ---------------------------------------------------------------- COutputLinkTarget

bool CMainFrame::SelectGlobal(const CString& strName) {
    // The tree shows a variable by its display text; the link names it.
    const CGlobal* pGlobal = m_pProjectBar->GetCatalog().FindGlobal(strName);
    if (!pGlobal)
        return false;
    m_bars.ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectGlobal(pGlobal->GetDisplayText(), TRUE) != FALSE;
}

bool CMainFrame::SelectConstant(const CString& strName) {
    const CConstant* pConstant = m_pProjectBar->GetCatalog().GetConstants().FindByName(strName);
    if (!pConstant)
        return false;
    m_bars.ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectConstant(pConstant->GetDisplayText()) != FALSE;
}

bool CMainFrame::SelectClass(const CString& strName) {
    bool bFound = false;
    for (const auto& pType : m_pProjectBar->GetCatalog().GetTypes())
        bFound = bFound || pType->GetName() == strName;
    if (!bFound)
        return false;
    m_bars.ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectType(strName) != FALSE;
}

bool CMainFrame::SelectParameter(const COutputNetworkRef& network, const CString& strName) {
    const CBehavior* pBehavior = m_navigator.FindBehavior(network.strBehavior);
    const CParam* pParam = pBehavior ? pBehavior->GetParams().FindByName(strName) : nullptr;
    if (!pParam)
        return false;
    m_bars.ShowCatalogTab();
    return m_pProjectBar->GetCatalogTree().SelectBehaviorParameter(network.strBehavior, pParam->GetDisplayText(),
                                                                   TRUE) != FALSE;
}

// ---------------------------------------------------------------- CDebugFrame

CBreakpointList& CMainFrame::GetBreakpoints() { return m_pDebugSession->GetBreakpoints(); }

const CCanvasEnvironment& CMainFrame::CurrentCanvasEnvironment() {
    m_canvasEnvironment.bFullBindings = m_pProjectBar->GetSettings().bFullBindings != 0;
    return m_canvasEnvironment;
}

CCatalog* CMainFrame::GetCatalog() { return &m_pProjectBar->GetCatalog(); }

CString CMainFrame::GetProjectFolder() { return m_doc.HasPath() ? PathDirectory(m_doc.GetPathName()) : CString(); }

CString CMainFrame::GetServerAddress() { return m_pProjectBar->GetSettings().strServerAddress; }

int32_t CMainFrame::GetConnectTimeout() { return m_pProjectBar->GetSettings().nTimeout; }

CString CMainFrame::GetSimPath() { return GetProjectSimPath(*m_pProjectBar); }

int32_t CMainFrame::GetSimFileVersion() { return GetProjectSimFileVersion(*m_pProjectBar); }
