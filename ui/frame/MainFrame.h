#pragma once
// CMainFrame: the editor's one top-level window. It owns the project bar (the
// project model with its trees) and the document, and answers what the model
// asks of the windows (CProjectBarHost, CBehaviorListHost, the output links, the
// debugger and the catalog tree). Its parts each keep one concern:
//   CFrameCommands      the command table's actions, the menus, the grey and check states
//   CFrameBars          the toolbars, the Project and Output bars, docking and layout
//   CFrameCanvas        the canvas tabs and everything wired to them
//   CToolbarEdits       the Expression and Bindings toolbars' fields
//   CBehaviorNavigator  the current behaviour, the behaviour combo, Back and Forward
//   CRecentFileMenu     the recent files
//   CFrameDebugMode     build mode and debug mode, the debugger's bars
//   CFrameKeyboard      the edit commands' window, F6 between panes, Esc in floating windows
// What they decide lives in Commands.h, FrameLogic.h and Document.h, which tests
// call without a window. The program and the tests build it with CreateMainFrame.
#include "debugger/DebugFrame.h"
#include "model/OutputWindow.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/ViewState.h"
#include "model/project/ProjectBar.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/Commands.h"
#include "ui/frame/Document.h"
#include "ui/frame/FrameBars.h"
#include "ui/frame/FrameCanvas.h"
#include "ui/frame/FrameCommands.h"
#include "ui/frame/FrameDebugMode.h"
#include "ui/frame/FrameDialogs.h"
#include "ui/frame/FrameKeyboard.h"
#include "ui/frame/FrameLogic.h"
#include "ui/frame/RecentFileMenu.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class CArrayBar;
class CBindings;
class CBreakpoint;
class CBreakpointList;
class CBreakpointsBar;
class CDebugSession;
class CDrawable;
class CEntity;
class CEntityBar;
class CExecStackBar;
class CFrameCatalogDialogs;
class CGraphContainer;
class CGraphView;
class CLocalsPanelWindow;
class CNetwork;
class COutputBar;
class CProfile;
class CTreeView;
class CVarDebugBar;
class CVariable;
class QAction;
class QComboBox;
class QDockWidget;
class QEventLoop;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow,
                   public CProjectBarHost,
                   public CBehaviorListHost,
                   public COutputLinkTarget,
                   public CDebugFrame,
                   public CCatalogFrame {
public:
    ~CMainFrame() override;

    // ---- the parts ----
    CFrameCommands& Commands() { return m_commands; }
    CFrameBars& Bars() { return m_bars; }
    CFrameCanvas& Canvas() { return m_canvas; }
    CToolbarEdits& Edits() { return m_edits; }
    CBehaviorNavigator& Navigator() { return m_navigator; }
    CRecentFileMenu& RecentFiles() { return m_recentFiles; }
    CFrameDebugMode& DebugMode() { return m_debugMode; }
    CFrameKeyboard& Keyboard() { return m_keyboard; }
    const CFrameKeyboard& Keyboard() const { return m_keyboard; }
    const CString& GetProgramDir() const { return m_strProgramDir; }

    // ---- the document ----
    // New and Open ask to save a modified project first; false when nothing changed.
    bool FileNew();
    bool FileOpen(const CString& strPath);
    bool FileSave();
    bool FileSaveAs();
    // Start-up: a new project, or the project of the command line. False when
    // the project could not be opened (the program then ends).
    bool StartWith(const CString& strProjectFile);
    // Asks where to save a project that has no path yet (a file dialog; tests replace it).
    void SetSaveAsChooser(CVelmoraDoc::SaveAsChooser chooser);
    // Asks where an export goes: the dialog's title, the proposed file name and
    // its filter ("XML File (*.xml)|*.xml||"); empty cancels. A file dialog; tests replace it.
    using ExportPathChooser =
        std::function<CString(const CString& strTitle, const CString& strProposed, const CString& strFilter)>;
    void SetExportPathChooser(ExportPathChooser chooser) { m_chooseExportPath = std::move(chooser); }
    CString ChooseExportPath(const CString& strTitle, const CString& strProposed, const CString& strFilter);
    CDialogEntryPoints& GetDialogEntryPoints() { return m_dialogs; }
    // The catalog tree's commands, with the frame's dialogs behind them.
    CCatTreeCommands& GetCatalogCommands() { return *m_pCatCommands; }
    // The Tip of the Day at the first paint, when its "Show Tips on Startup"
    // option is on. Off by default on the offscreen platform (tests, batch runs),
    // where nobody could close it.
    void SetStartupTip(bool bOn) { m_bStartupTip = bOn; }
    // bStartup: only when the option is on; otherwise always.
    void OnTipOfTheDay(bool bStartup);

    CVelmoraDoc& GetDocument() { return m_doc; }
    CProjectBar& GetProjectBar() { return *m_pProjectBar; }
    // The debugging session (one for the frame's life) and the project's
    // breakpoints, which it keeps.
    CDebugSession& GetDebugSession() { return *m_pDebugSession; }
    // What this frame's canvas views draw with: its fonts, the project's label
    // setting, and whether its debugging session is connected.
    CCanvasEnvironment& GetCanvasEnvironment() { return m_canvasEnvironment; }
    // The same with the project's label setting as it is now: what a view, a
    // printout or an exported picture of this frame draws with.
    const CCanvasEnvironment& CurrentCanvasEnvironment();
    // Null once the frame has begun to go.
    const CDebugSession* FindDebugSession() const { return m_pDebugSession.get(); }
    CBreakpointList& GetBreakpoints();

    // ---- commands ----
    QAction* GetAction(UINT nId) const { return m_commands.GetAction(nId); }
    // Runs a command as its menu item would (nothing when it is grey).
    void ExecuteCommand(UINT nId) { m_commands.Execute(nId); }
    CFrameCommandState GetCommandState() const { return m_commands.GetState(); }
    // Greys and checks every command as the state says.
    void UpdateCommandUI() { m_commands.UpdateUI(); }
    // Asks for one UpdateCommandUI once the event loop is free (requests coalesce).
    void RequestCommandUpdate();
    QMenu* GetRecentFileMenu() const { return m_recentFiles.GetMenu(); }
    const CRecentFileList& GetRecentFiles() const { return m_recentFiles.GetList(); }
    // The popup at the "&Build" position ("&Build", or "&Debug" while debugging).
    QMenu* GetBuildPositionMenu() const { return m_commands.GetBuildPositionMenu(); }
    // The debugger session switches the frame: Debug menu and toolbar, greying.
    void SetDebugMode(bool bOn) { m_debugMode.SetDebugMode(bOn); }

    void OnCompile();

    // ---- current behaviour ----
    CBehavior* GetCurrentBehavior() override { return m_navigator.GetCurrent(); }
    const CBehavior* GetCurrentBehavior() const { return m_navigator.GetCurrent(); }
    void SetCurrentBehavior(CBehavior* pBehavior) override { SetCurrentBehavior(pBehavior, false); }
    void SetCurrentBehavior(CBehavior* pBehavior, bool bRecord) { m_navigator.SetCurrent(pBehavior, bRecord); }
    void FillBehaviorCombo() { m_navigator.FillCombo(); }
    void AddBehaviorToCombo(const CString& strName) override { m_navigator.AddToCombo(strName); }
    void RemoveBehaviorFromCombo(const CString& strName) override { m_navigator.RemoveFromCombo(strName); }
    void RenameBehaviorInCombo(const CString& strOld, const CString& strNew) { m_navigator.RenameInCombo(strOld, strNew); }
    void SelectBehaviorInCombo(const CString& strName) { m_navigator.SelectInCombo(strName); }
    // Leaving the combo with a typed text.
    void OnBehaviorComboEdited(const QString& text) { m_navigator.OnComboEdited(text); }
    const CNavigationHistory& GetHistory() const { return m_navigator.GetHistory(); }
    void UpdateTitle();
    // The canvas of the current behaviour at its selected tab, or null.
    CNetwork* GetCurrentNetwork() const { return m_canvas.GetCurrentNetwork(); }

    // ---- the toolbar edits ----
    CString GetExpressionText() const { return m_edits.GetExpressionText(); }
    void SetExpressionText(const CString& strText) { m_edits.SetExpressionText(strText); }
    int GetBindingSel() const { return m_edits.GetBindingSel(); }
    void SetBindingSel(int nIndex) { m_edits.SetBindingSel(nIndex); }
    CString GetBindingText() const { return m_edits.GetBindingText(); }
    void SetBindingText(const CString& strText) { m_edits.SetBindingText(strText); }
    void FocusBindingText() { m_edits.FocusBindingText(); }
    // The selected canvas object's bindings, or null.
    void FillBindings(const CBindings* pBindings);
    QLineEdit* GetExpressionEdit() const { return m_edits.GetExpressionEdit(); }
    QLineEdit* GetBindingEdit() const { return m_edits.GetBindingEdit(); }
    QComboBox* GetBindingsCombo() const { return m_edits.GetBindingsCombo(); }

    bool IsConnectorMode() const { return m_canvas.IsConnectorMode(); }
    bool IsTextMode() const { return m_canvas.IsTextMode(); }

    // ---- bars ----
    QDockWidget* GetProjectDock() const { return m_bars.GetProjectDock(); }
    QTabWidget* GetProjectTabs() const { return m_bars.GetProjectTabs(); }
    CTreeView* GetCatalogView() const { return m_bars.GetCatalogView(); }
    CTreeView* GetDescriptorView() const { return m_bars.GetDescriptorView(); }
    COutputBar* GetOutputBar() const { return m_bars.GetOutputBar(); }
    QToolBar* GetToolbar(UINT nBarId) const { return m_bars.GetToolbar(nBarId); }
    // The debugger's bars: shown while debugging.
    CEntityBar* GetEntityBar() { return m_debugMode.GetEntityBar(); }
    CExecStackBar* GetExecStackBar() { return m_debugMode.GetExecStackBar(); }
    CVarDebugBar* GetVariablesBar() { return m_debugMode.GetVariablesBar(); }
    CArrayBar* GetArrayBar() { return m_debugMode.GetArrayBar(); }
    CBreakpointsBar* GetBreakpointsWindow() { return m_debugMode.GetBreakpointsWindow(); }
    // The locals panel: the shown canvas's local variables.
    CLocalsPanelWindow* GetLocalsPanel() const { return m_canvas.GetLocalsPanel(); }
    QComboBox* GetBehaviorCombo() const { return m_navigator.GetCombo(); }
    // The canvas area: one tab per polymorphism of the current behaviour.
    CGraphContainer* GetCanvasTabs() const { return m_canvas.GetTabs(); }
    // The view of the selected tab, or null.
    CGraphView* GetActiveGraphView() const { return m_canvas.GetActiveView(); }
    // Every tab's text follows its polymorphism's index values.
    void UpdatePolyTabs() { m_canvas.UpdatePolyTabs(); }
    // The bar layout under "BarState" in the profile.
    void SaveBarState() { m_bars.SaveState(m_profile, m_debugMode.SaveEditingState()); }
    bool LoadBarState() { return m_bars.LoadState(m_profile); }

    // The re-check when the application becomes active again: read-only flags
    // (with a warning for a modified file that became read-only) and the
    // behaviour files changed outside the editor.
    void OnActivateApp();
    // While other threads draw the project's canvases (an HTML export), that
    // re-check waits: it may reload a behaviour. It runs once they are done.
    void SetCanvasesBusy(bool bBusy);

    // CProjectBarHost
    void DetachCanvasView() override;
    void ShowBehaviors(CBehavior* pMain) override;
    void SetCompileMenuText(const CString& strText) override;
    void RequestClose() override { m_bCloseRequested = true; }
    void LoadBreakpoints(const CString& strDirectory) override;
    void KeepBreakpoints();
    void SaveBreakpoints(const CString& strDirectory) override;
    void RenameWordInBreakpoints(const CString& strOld, const CString& strNew) override;
    BOOL GetActiveCanvasIndices(CStringArray& values) const override;
    void SetActiveCanvasIndices(const CStringArray& values) override;
    void FocusDescriptorTree() override;

    // CBehaviorListHost
    void RefreshTitle() override { UpdateTitle(); }
    void MarkProjectModified() override { m_pProjectBar->SetModified(true); }
    void BeforeBehaviorReload(CBehavior& oldBehavior) override;
    void AfterBehaviorReload(CBehavior& newBehavior) override;
    void RedrawCanvas() override { m_canvas.Redraw(); }
    void Beep() override;
    void ShowOutputPage(COutputPage& page) override;

    // COutputLinkTarget
    bool SelectGlobal(const CString& strName) override;
    bool SelectConstant(const CString& strName) override;
    bool SelectClass(const CString& strName) override;
    bool ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly) override {
        return m_canvas.ShowPolymorphism(network, bBehaviorOnly);
    }
    bool SelectParameter(const COutputNetworkRef& network, const CString& strName) override;
    bool SelectLocal(const COutputNetworkRef& network, const CString& strName) override {
        return m_canvas.SelectLocal(network, strName);
    }
    void ShowDescriptorsTab() override { m_bars.ShowDescriptorsTab(); }
    bool SelectElement(const COutputLink& link, bool bCentre) override { return m_canvas.SelectElement(link, bCentre); }
    bool SelectBinding(const COutputLink& link) override { return m_canvas.SelectBinding(link); }
    void ClearCanvasSelection() override { m_canvas.ClearSelection(); }   // also CDebugFrame's
    bool GetElementTexts(const COutputLink& link, COutputElementTexts& texts) override {
        return m_canvas.GetElementTexts(link, texts);
    }
    bool ReplaceText(const COutputLink& link, int nOffset, int nLength, const CString& strNew) override {
        return m_canvas.ReplaceText(link, nOffset, nLength, strNew);
    }
    bool IsOpenProject(const COutputLink& link) override { return m_canvas.IsOpenProject(link); }

    // CDebugFrame
    CCatalog* GetCatalog() override;
    CString GetProjectFolder() override;
    CString GetServerAddress() override;
    int32_t GetConnectTimeout() override;
    CString GetSimPath() override;
    int32_t GetSimFileVersion() override;
    void SetDebugMenu(bool bDebug) override { SetDebugMode(bDebug); }
    void ShowDebugBars(bool bDebug) override { m_debugMode.ShowDebugBars(bDebug); }
    void SetToolbarEditsReadOnly(bool bReadOnly) override;
    void SetSelectTool() override { m_canvas.SetSelectTool(); }
    void StartDebugTimer(int nMilliseconds) override { m_debugMode.StartTimer(nMilliseconds); }
    void StopDebugTimer() override { m_debugMode.StopTimer(); }
    void RepaintCanvasView() override { RedrawCanvas(); }
    void ShowDebugPage() override;
    void ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement) override { m_canvas.ShowInCanvas(pCanvas, pElement); }
    void OnEntitiesChanged(CEntity* pEntity) override { m_debugMode.OnEntitiesChanged(pEntity); }
    void OnStackChanged() override { m_debugMode.OnStackChanged(); }
    void ShowVariables(CNetwork* pCanvas) override { m_debugMode.ShowVariables(pCanvas); }
    void ShowCurrentCanvasVariables() override { ShowVariables(GetCurrentNetwork()); }
    void OnVariablesChanged() override { m_debugMode.OnVariablesChanged(); }
    void ShowBreakpointTarget(CBreakpoint& breakpoint) override { m_debugMode.ShowBreakpointTarget(breakpoint); }

    // CCatalogFrame (the behaviour and combo members above serve it too)
    void FocusTree() override;
    CBehaviorComposite* GetBehaviorList() override;
    void RefreshLocals() override { m_canvas.RefreshLocals(false, false); }
    bool HasBreakpoint(const CVariable& variable) override;
    void ToggleBreakpoint(CVariable& variable) override;
    void ImportClass(bool bJava, HTREEITEM hTarget) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    QMenu* createPopupMenu() override { return m_bars.MakeBarMenu(); }
    void paintEvent(QPaintEvent* pEvent) override;
    // A highlighted menu item or toolbar button shows its command's prompt;
    // "Ready" comes back once none is highlighted.
    bool event(QEvent* pEvent) override;
    // Watches the application's input: each key, click, wheel turn or drop, and a
    // bar shown or hidden, asks for a command update.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    friend std::unique_ptr<CMainFrame> CreateMainFrame(const CString& strProgramDir, CProfile& profile,
                                                       const CString& strStartProject);
    // strProgramDir: the folder of base.dat, base.tpd and the help file.
    // profile: where the recent files and the bar layout are kept.
    // pProjectBar: the project bar, perhaps already reading the project StartWith will open.
    CMainFrame(const CString& strProgramDir, CProfile& profile, std::unique_ptr<CProjectBar> pProjectBar);

    void CreateWindows();
    void ShowWhileReading();
    // The background work's runner: the work on a thread of its own, the window
    // painting meanwhile and refusing input, "Saving..." in the status bar.
    void RunBackgroundWork(const std::function<void()>& work);
    static bool IsInputEvent(const QEvent& event);
    void InstallDocumentHooks();
    void StartTimers();
    // Before the model is replaced: nothing may keep pointing into it.
    void ForgetProject();
    void LayOutViewsNow();

    CString m_strProgramDir;
    CProfile& m_profile;
    std::unique_ptr<CProjectBar> m_pProjectBar;
    CVelmoraDoc m_doc;
    ExportPathChooser m_chooseExportPath;
    CDialogEntryPoints m_dialogs;
    std::unique_ptr<CFrameCatalogDialogs> m_pCatDialogs;
    std::unique_ptr<CCatTreeCommands> m_pCatCommands;
    CCanvasEnvironment m_canvasEnvironment;           // the session writes to it
    std::unique_ptr<CDebugSession> m_pDebugSession;   // goes before the project bar
    CFrameCommands m_commands{*this};
    CFrameBars m_bars{*this};
    CToolbarEdits m_edits;
    CBehaviorNavigator m_navigator{*this};
    CRecentFileMenu m_recentFiles{*this, m_profile};
    CFrameCanvas m_canvas{*this};
    CFrameDebugMode m_debugMode{*this};
    CFrameKeyboard m_keyboard{*this};
    bool m_bReloadingCurrent = false;
    bool m_bCloseRequested = false;
    bool m_bStartupTip = true;
    QEventLoop* m_pReadWait = nullptr; // runs while the shown window waits for the start project
    bool m_bCloseAfterStart = false;   // closed meanwhile: closes once it is open
    bool m_bActivating = false;
    bool m_bCanvasesBusy = false;
    bool m_bActivationWaiting = false;   // came while the canvases were busy
    bool m_bInBackgroundWork = false;      // a save's files are being written
    bool m_bCloseAfterBackgroundWork = false;   // closed meanwhile: closes once they are
    bool m_bActivateAfterBackgroundWork = false;   // activated meanwhile: looks at the files then
    bool m_bWasDqxReadOnly = false;
    bool m_bWasTpdReadOnly = false;
    QTimer* m_pUpdateTimer = nullptr;
};

// The one way to build the editor's main frame, for the program and the tests
// alike: the frame with its views, hooks and services, and no project yet
// (StartWith opens one). The project named as strStartProject (may be empty) is
// read on other threads while the windows are built, for the StartWith of that
// project that follows.
std::unique_ptr<CMainFrame> CreateMainFrame(const CString& strProgramDir, CProfile& profile,
                                            const CString& strStartProject = CString());
