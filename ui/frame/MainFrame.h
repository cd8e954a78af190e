#pragma once
// CMainFrame: the editor's one top-level window. It owns the project bar (the
// project model with its trees), the document, the toolbars with their embedded
// controls, the Project and Output bars and the central canvas area, and it
// answers what the model asks of the windows (CProjectBarHost,
// CBehaviorListHost, the output links and pages). What it decides lives in
// Commands.h, FrameLogic.h and Document.h, which tests call without a window.
#include "debugger/DebugFrame.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/frame/Commands.h"
#include "ui/frame/Document.h"
#include "ui/frame/FrameLogic.h"
#include "ui/dialogs/FindReplace.h"

#include <QMainWindow>

#include <map>
#include <memory>

class CBehavior;
class CBindings;
class CMultiEntries;
class CArrayBar;
class CBreakpointList;
class CBreakpointsBar;
class CDebugBarSource;
class CEntityBar;
class CExecStackBar;
class CVarDebugBar;
class CFrameCatalogDialogs;
class CLocalsPanelWindow;
class CDebugSession;
class CCanvasClipboardWatcher;
class CGraphContainer;
struct CCanvasCommandContext;
class CGraphView;
class CNetwork;
class COutputBar;
class CProfile;
class CTreeView;
class CVariable;
class QAction;
class QComboBox;
class QDockWidget;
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
    // strProgramDir: the folder of base.dat, base.tpd and the help file.
    // profile: where the recent files and the bar layout are kept.
    CMainFrame(const CString& strProgramDir, CProfile& profile, QWidget* pParent = nullptr);
    ~CMainFrame() override;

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
    // The modal dialogs and the program start that commands hand over to. The
    // frame fills them with the real ones; tests replace them so that nothing
    // waits in exec().
    struct CDialogEntryPoints {
        // Project Settings; true for OK.
        std::function<bool(CProjectBar& bar, QWidget* pParent, bool bReadOnly)> runProjectSettings;
        // Quick-Run's start of the simulation executable; true when it runs.
        std::function<bool(const CProjectSettings& settings)> quickRun;
        std::function<void(CProjectBar& bar, const CString& strProjectPath, QWidget* pParent)> runSkeleton;
        // Behaviour packaging on the project bar's packages; true for OK.
        std::function<bool(CProjectBar& bar, QWidget* pParent)> runPackaging;
        // An open-file dialog: its title and its filter ("Text File (*.txt)|*.txt||");
        // empty when cancelled.
        std::function<CString(const CString& strTitle, const CString& strFilter)> chooseOpenFile;
        // The Tip of the Day dialog.
        std::function<void(CProfile& profile, const CString& strProgramDir, QWidget* pParent)> runTip;
        // Find: the text and its options filled in; false for Cancel.
        struct CFindRequest {
            CString strFind;
            int nMode = 0;
            bool bAllBehaviors = false;
        };
        std::function<bool(CFindRequest& request, QWidget* pParent)> runFind;
        // Replace: walks the Find page with the search until it is closed.
        std::function<void(const CFindSearch& search, QWidget* pParent)> runReplace;
        // The occurrence search Find and Replace run (results onto the Find page).
        CFindSearch search;
        // Canvas Size: the canvas's size in, the chosen one out; false for Cancel.
        std::function<bool(int& nWidth, int& nHeight, QWidget* pParent)> runCanvasSize;
        // Comment or reminder: the text in and out; false for Cancel.
        std::function<bool(CString& strText, bool bReminder, bool bReadOnly, QWidget* pParent)> runTooltip;
        // Edit Bindings: the list and the selected index in and out; true for
        // OK with a changed list.
        std::function<bool(CBindings& bindings, int& nSel, bool bReadOnly, QWidget* pParent)> runBindings;
        // Edit Expression of a rectangle or condition: the expression in and out; true for OK.
        std::function<bool(CString& strExpression, bool bIsCondition, bool bIsBehavior, bool bReadOnly,
                           QWidget* pParent)>
            runExpression;
        // Edit Compound Action: the entries in and out; true for OK with changed
        // entries. strOpenBehavior: the call the user asked to open instead.
        std::function<bool(CMultiEntries& entries, bool bReadOnly, CString& strOpenBehavior, QWidget* pParent)>
            runMultiNode;
    };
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
    CBreakpointList& GetBreakpoints();

    // ---- commands ----
    QAction* GetAction(UINT nId) const;
    // Runs a command as its menu item would (nothing when it is grey).
    void ExecuteCommand(UINT nId);
    CFrameCommandState GetCommandState() const;
    // Greys and checks every command as the state says.
    void UpdateCommandUI();
    QMenu* GetRecentFileMenu() const { return m_pFileMenu; }
    const CRecentFileList& GetRecentFiles() const { return m_recentFiles; }
    // The popup at the "&Build" position ("&Build", or "&Debug" while debugging).
    QMenu* GetBuildPositionMenu() const;
    // The debugger session switches the frame: Debug menu and toolbar, greying.
    void SetDebugMode(bool bOn);

    void OnCompile();

    // ---- current behaviour ----
    CBehavior* GetCurrentBehavior() override { return m_pCurrentBehavior; }
    void SetCurrentBehavior(CBehavior* pBehavior) override { SetCurrentBehavior(pBehavior, false); }
    void SetCurrentBehavior(CBehavior* pBehavior, bool bRecord);
    void FillBehaviorCombo();
    void AddBehaviorToCombo(const CString& strName) override;
    void RemoveBehaviorFromCombo(const CString& strName) override;
    void RenameBehaviorInCombo(const CString& strOld, const CString& strNew);
    void SelectBehaviorInCombo(const CString& strName);
    // Leaving the combo with a typed text.
    void OnBehaviorComboEdited(const QString& text);
    const CNavigationHistory& GetHistory() const { return m_history; }
    void UpdateTitle();
    // The canvas of the current behaviour at its selected tab, or null.
    CNetwork* GetCurrentNetwork() const;

    // ---- the toolbar edits ----
    CString GetExpressionText() const;
    void SetExpressionText(const CString& strText);
    int GetBindingSel() const;
    void SetBindingSel(int nIndex);
    CString GetBindingText() const;
    void SetBindingText(const CString& strText);
    void FocusBindingText();
    // The selected canvas object's bindings, or null.
    void FillBindings(const CBindings* pBindings);
    QLineEdit* GetExpressionEdit() const { return m_pExpressionEdit; }
    QLineEdit* GetBindingEdit() const { return m_pBindingEdit; }
    QComboBox* GetBindingsCombo() const { return m_pBindingsCombo; }

    bool IsConnectorMode() const { return m_bConnectorMode; }
    bool IsTextMode() const { return m_bTextMode; }

    // ---- bars ----
    QDockWidget* GetProjectDock() const { return m_pProjectDock; }
    QTabWidget* GetProjectTabs() const { return m_pProjectTabs; }
    CTreeView* GetCatalogView() const { return m_pCatalogView; }
    CTreeView* GetDescriptorView() const { return m_pDescriptorView; }
    COutputBar* GetOutputBar() const { return m_pOutputBar; }
    QToolBar* GetToolbar(UINT nBarId) const;
    // The debugger's bars: shown while debugging.
    CEntityBar* GetEntityBar() const { return m_pEntityBar; }
    CExecStackBar* GetExecStackBar() const { return m_pExecStackBar; }
    CVarDebugBar* GetVariablesBar() const { return m_pVarBar; }
    CArrayBar* GetArrayBar() const { return m_pArrayBar; }
    CBreakpointsBar* GetBreakpointsWindow() const { return m_pBreakpointsBar; }
    // The locals panel: the shown canvas's local variables.
    CLocalsPanelWindow* GetLocalsPanel() const { return m_pLocalsPanel; }
    QComboBox* GetBehaviorCombo() const { return m_pBehaviorCombo; }
    // The canvas area: one tab per polymorphism of the current behaviour.
    CGraphContainer* GetCanvasTabs() const { return m_pCanvasTabs; }
    // The view of the selected tab, or null.
    CGraphView* GetActiveGraphView() const;
    // Every tab's text follows its polymorphism's index values.
    void UpdatePolyTabs();
    // The bar layout under "BarState" in the profile.
    void SaveBarState();
    bool LoadBarState();

    // The re-check when the application becomes active again: read-only flags
    // (with a warning for a modified file that became read-only) and the
    // behaviour files changed outside the editor.
    void OnActivateApp();

    // CProjectBarHost
    void DetachCanvasView() override;
    void ShowBehaviors(CBehavior* pMain) override;
    void SetCompileMenuText(const CString& strText) override;
    void RequestClose() override;
    void LoadBreakpoints(const CString& strDirectory) override;
    void SaveBreakpoints(const CString& strDirectory) override;

    // CBehaviorListHost
    void RefreshTitle() override { UpdateTitle(); }
    void MarkProjectModified() override;
    void BeforeBehaviorReload(CBehavior& oldBehavior) override;
    void AfterBehaviorReload(CBehavior& newBehavior) override;
    void RedrawCanvas() override;
    void Beep() override;

    // COutputLinkTarget
    bool SelectGlobal(const CString& strName) override;
    bool SelectConstant(const CString& strName) override;
    bool SelectClass(const CString& strName) override;
    bool ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly) override;
    bool SelectParameter(const COutputNetworkRef& network, const CString& strName) override;
    bool SelectLocal(const COutputNetworkRef& network, const CString& strName) override;
    void ShowDescriptorsTab() override;
    bool SelectElement(const COutputLink& link, bool bCentre) override;
    bool SelectBinding(const COutputLink& link) override;
    void ClearCanvasSelection() override;   // also CDebugFrame's
    bool GetElementTexts(const COutputLink& link, COutputElementTexts& texts) override;
    bool ReplaceExpression(const COutputLink& link, const CString& strExpression) override;
    bool ReplaceBinding(const COutputLink& link, const CString& strVariableText, const CString& strExpression) override;

    // CDebugFrame
    CCatalog* GetCatalog() override;
    CString GetProjectFolder() override;
    CString GetServerAddress() override;
    int32_t GetConnectTimeout() override;
    CString GetSimPath() override;
    int32_t GetSimFileVersion() override;
    void SetDebugMenu(bool bDebug) override { SetDebugMode(bDebug); }
    void ShowDebugBars(bool bDebug) override;
    void SetToolbarEditsReadOnly(bool bReadOnly) override;
    void SetSelectTool() override;
    void StartDebugTimer(int nMilliseconds) override;
    void StopDebugTimer() override;
    void RepaintCanvasView() override;
    void ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement) override;
    void OnEntitiesChanged(CEntity* pEntity) override;
    void OnStackChanged() override;
    void ShowVariables(CNetwork* pCanvas) override;
    void ShowCurrentCanvasVariables() override;
    void OnVariablesChanged() override;
    void ShowBreakpointTarget(CBreakpoint& breakpoint) override;

    // CCatalogFrame (the behaviour and combo members above serve it too)
    void FocusTree() override;
    CBehaviorComposite* GetBehaviorList() override;
    void RefreshLocals() override;
    bool HasBreakpoint(const CVariable& variable) override;
    void ToggleBreakpoint(CVariable& variable) override;
    void ImportClass(bool bJava, HTREEITEM hTarget) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    QMenu* createPopupMenu() override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    QMenu* BuildMenu(const CMenuDesc& desc, QWidget* pParent);
    void CreateToolbars();
    void CreateBars();
    void CreateDebugBars();
    // The debugger bar (or the Breakpoint List) a command shows and hides, or null.
    QWidget* DebugBarOf(UINT nId) const;
    void RebuildRecentFileMenu();
    void OpenRecentFile(int nIndex);
    void RememberRecentFile(const CString& strPath);
    void FillHistoryMenu(QMenu* pMenu, bool bBack);
    void ShowCatalogTab();
    void OnHelp();
    void OnExport(UINT nId);
    void CreateCanvasArea();
    // What the canvas's commands look at: the active view, its current object, the focus.
    CCanvasCommandContext MakeCanvasContext() const;
    void ExecuteCanvasCommand(UINT nId);
    // The canvas commands that open a dialog; false for the others.
    bool RunCanvasDialog(UINT nId, const CCanvasCommandContext& context, bool& bChanged);
    // The canvas's context menu at a client point of the view.
    void ShowCanvasContextMenu(CGraphView& view, QPoint ptClient);
    // The toolbar fields were left: the canvas takes their text.
    void ApplyExpressionEdit();
    void ApplyBindingEdit();
    // After the canvas changed from outside the view.
    void CanvasChanged(bool bModified);
    // The toolbars follow the canvas's current object.
    void OnCurrentObjectChanged(CDrawable* pObject);
    void OnAbout();
    void OnProjectSettings();
    void OnQuickRun();
    // The New commands and the module import: the catalog tree's, on the shown Catalog tab.
    void OnCatalogInsert(UINT nId);
    void ToggleDock(QDockWidget* pDock);
    // Before the model is replaced: nothing may keep pointing into it.
    void ForgetProject();
    CBehavior* FindBehavior(const CString& strName) const;

    CString m_strProgramDir;
    CProfile& m_profile;
    std::unique_ptr<CProjectBar> m_pProjectBar;
    CVelmoraDoc m_doc;
    ExportPathChooser m_chooseExportPath;
    CDialogEntryPoints m_dialogs;
    std::unique_ptr<CFrameCatalogDialogs> m_pCatDialogs;
    std::unique_ptr<CCatTreeCommands> m_pCatCommands;
    std::unique_ptr<CDebugSession> m_pDebugSession;   // goes before the project bar
    CNavigationHistory m_history;
    CRecentFileList m_recentFiles;
    CBehavior* m_pCurrentBehavior = nullptr;
    bool m_bReloadingCurrent = false;
    bool m_bConnectorMode = false;
    bool m_bTextMode = false;
    bool m_bCloseRequested = false;
    bool m_bStartupTip = true;
    bool m_bActivating = false;
    bool m_bWasDqxReadOnly = false;
    bool m_bWasTpdReadOnly = false;

    std::map<UINT, QAction*> m_actions;
    std::map<UINT, QToolBar*> m_toolbars;
    std::map<UINT, UINT> m_toggleToBar;          // View > Toolbars command -> bar id
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    QMenu* m_pBuildMenu = nullptr;
    QMenu* m_pDebugMenu = nullptr;
    QAction* m_pBuildPosition = nullptr;         // the menu bar's entry at the Build position
    QComboBox* m_pBehaviorCombo = nullptr;
    QLineEdit* m_pExpressionEdit = nullptr;
    QComboBox* m_pBindingsCombo = nullptr;
    QLineEdit* m_pBindingEdit = nullptr;
    QDockWidget* m_pProjectDock = nullptr;
    QTabWidget* m_pProjectTabs = nullptr;
    CTreeView* m_pCatalogView = nullptr;
    CTreeView* m_pDescriptorView = nullptr;
    COutputBar* m_pOutputBar = nullptr;
    std::unique_ptr<CDebugBarSource> m_pBarSource;
    CEntityBar* m_pEntityBar = nullptr;
    CExecStackBar* m_pExecStackBar = nullptr;
    CVarDebugBar* m_pVarBar = nullptr;
    CArrayBar* m_pArrayBar = nullptr;
    CBreakpointsBar* m_pBreakpointsBar = nullptr;   // a tool window
    CLocalsPanelWindow* m_pLocalsPanel = nullptr;   // a tool window
    bool m_bDebugBarsPlaced = false;
    CGraphContainer* m_pCanvasTabs = nullptr;
    CCanvasClipboardWatcher* m_pClipboardWatcher = nullptr;
    QTimer* m_pUpdateTimer = nullptr;
    QTimer* m_pDebugTimer = nullptr;             // timer 1 of a debugging session
    CBehaviorListHost* m_pPreviousListHost = nullptr;
    COutputWindowHost* m_pPreviousOutputHost = nullptr;
};
