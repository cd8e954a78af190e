#pragma once
// CProjectBar: the owner of the open project, without a display. It holds the
// catalog, the type registry, the catalog and descriptor trees (as item stores;
// the window layer shows them), the project settings and the files' flags, and
// it creates, opens and saves projects:
//
//   open: the project file (DQX), base.dat, Project.apd, the module APD files,
//         base.tpd, the project's TPD file; then the catalog tree is filled and
//         the main behaviour becomes current.
//   save: base.dat and base.tpd when core content changed, Project.apd, every
//         module APD file, the TPD file, then the DQX file (which also writes the
//         modified BTN files) or only the modified BTN files.
//
// Every file is written through a temporary file, so a failed save leaves the
// old files whole and the project still modified. What the bar needs of the
// windows it asks of a CProjectBarHost; without one those steps are skipped.
#include "model/canvas/BehaviorComposite.h"
#include "model/project/CatalogTree.h"
#include "model/project/DescriptorTree.h"
#include "model/project/FileVersions.h"
#include "model/project/ProjectReadAhead.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/BETreeCtrl.h"
#include "platform/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CBehavior;
class CCatalog;
class CModule;
class CTypeManager;

// Settings of the project, stored in the project file.
struct CProjectSettings {
    CString strExecutable;          // the simulation executable Quick-Run starts
    CString strArguments;           // its command-line arguments
    CString strSimPath;             // where Compile writes
    CString strHtmlPath;            // the last HTML page written; never stored
    int32_t nPackagingMode = 0;     // 0 one .sim file, 1 a .bim per behaviour, 2 user packages
    std::vector<CString> packages;  // package file names, in order
    std::vector<CString> workingPackages;   // the packaging dialogs' edited copy
    CString strServerAddress = "127.0.0.1";
    int32_t nTimeout = 30;          // seconds the debugger tries to connect
    int32_t bDisplayOnlyErrors = 0;
    int32_t bSuppressWarnings = 0;
    int32_t bEnableModules = 0;     // action/predicate modules
    int32_t bEnableClasses = 0;
    int32_t bFullBindings = 0;      // display full variable bindings
};

// What the bar asks of the windows around it. Every call has a harmless default.
class CProjectBarHost {
public:
    virtual ~CProjectBarHost() = default;
    // The canvas view lets go of any canvas (the behaviours are about to change).
    virtual void DetachCanvasView() {}
    // The main window's behaviour list is filled again; pMain (may be null)
    // becomes the current behaviour.
    virtual void ShowBehaviors(CBehavior* pMain) { (void)pMain; }
    // The text of the compile command ("&Compile Demo.sim \tF7").
    virtual void SetCompileMenuText(const CString& strText) { (void)strText; }
    // A load error was shown: the main window closes.
    virtual void RequestClose() {}
    // The breakpoint list of the project folder: read after an open; marked
    // changed and written after a save.
    virtual void LoadBreakpoints(const CString& strDirectory) { (void)strDirectory; }
    virtual void SaveBreakpoints(const CString& strDirectory) { (void)strDirectory; }
    // A hierarchy's global was renamed: the breakpoint constraints naming it follow.
    virtual void RenameWordInBreakpoints(const CString& strOld, const CString& strNew) { (void)strOld, (void)strNew; }
    // The skeleton-code export forgets the output path it remembered.
    virtual void ForgetExportPath() {}
    // The index values of the active canvas, for the descriptor tree's marks:
    // read (FALSE without an active canvas) and set from the tree.
    virtual BOOL GetActiveCanvasIndices(CStringArray& values) const { (void)values; return FALSE; }
    virtual void SetActiveCanvasIndices(const CStringArray& values) { (void)values; }
    virtual void FocusDescriptorTree() {}
};

class CProjectBar : public CReadOnlyFlagsSource, public CCatTreeHost {
public:
    // The folder base.dat and base.tpd are read from (the program's folder).
    // pReadAhead: a read already started (see ReadAhead), or none.
    explicit CProjectBar(const CString& strProgramDir, std::unique_ptr<CProjectReadAhead> pReadAhead = nullptr);
    ~CProjectBar() override;
    CProjectBar(const CProjectBar&) = delete;
    CProjectBar& operator=(const CProjectBar&) = delete;

    void SetHost(CProjectBarHost* pHost) { m_pHost = pHost; }
    // What the project's behaviour list reaches of the windows; every catalog
    // the bar makes gets it.
    void SetBehaviorListHost(CBehaviorListHost* pHost);

    // ---- lifecycle ----
    void NewProject();
    // The whole open: the project file, then OpenProjectFiles. False after a load
    // error (shown in a message box; the main window is asked to close) or when
    // the project file cannot be read ("Format error in " + path).
    bool OpenProject(const CString& strPath);
    // After the main behaviour's name: the version marker (or, in the oldest
    // files, the behaviours themselves), then the globals, into catalog; the
    // project file's version. Throws for a damaged or too new marker.
    static int32_t ReadDqxVersion(CCatalog& catalog, CArchive& ar);
    // Reads the project file strPath and its behaviour files on a thread of
    // their own, for the OpenProject of the same path that follows; a message
    // box of that read is shown when the open takes it.
    void ReadAhead(const CString& strPath) { m_pReadAhead->Start(strPath); }
    bool IsReadingAhead(const CString& strPath) const { return m_pReadAhead->IsReading(strPath); }
    // done runs once that read is over, perhaps on its thread (see CProjectReadAhead).
    void WhenReadAheadDone(std::function<void()> done) { m_pReadAhead->WhenDone(std::move(done)); }
    // After a failed OpenProject: true when the open project was left as it was
    // (the project file could not be read, or a behaviour file it lists is
    // damaged); false when the failure came after it was replaced.
    bool KeptOpenProject() const { return m_bKeptOpenProject; }
    // The project file (load and store). Loading replaces the catalog and the
    // type registry; storing also writes every modified BTN file.
    void Serialize(CArchive& ar);
    // The declaration and type files, the trees and the current behaviour of the
    // project just read from strPath.
    void OpenProjectFiles(const CString& strPath);
    // The save of the whole project to strTarget, in the fixed order; true only
    // when every file was written. strDocumentPath is the path the project was
    // opened from or last saved to (empty for a new project).
    bool SaveProject(const CString& strTarget, const CString& strDocumentPath);
    // The catalog takes the project title; the tree roots follow; an empty .sim
    // path becomes <folder>/<title>.sim.
    void RenameProject(const CString& strPath);

    // ---- the declaration and type files ----
    // Core: base.dat; project: Project.apd; otherwise a module file. With bImport
    // the module is imported by the user (unique name, ids fixed up). False (with
    // a message) when the file is missing; throws CLoadException when it is
    // damaged or too new. strModuleName: the name a module file was stored under
    // (its file may have been found in another case); empty: the file's title.
    bool ReadApd(const CString& strPath, bool bCore, bool bProject, bool bImport = false,
                 const CString& strModuleName = CString());
    // pModule: the module a module file holds (others: "Core" or "Project").
    bool WriteApd(const CString& strPath, bool bCore, bool bProject, const CModule* pModule = nullptr);
    bool ReadTpd(const CString& strPath, bool bCore);
    bool WriteTpd(const CString& strPath, bool bCore);

    // Reads the write protection of the project's files again (the main window
    // does on every activation); true when any flag changed.
    bool RefreshReadOnlyFlags();

    // ---- state ----
    // True when the declarations or the descriptors changed.
    bool IsModified() const;
    // The project file must be written at the next save; setting it also marks
    // the document modified.
    void SetModified(bool bModified);
    bool GetModifiedFlag() const { return m_bModified != 0; }
    void UpdateCompileMenu();
    CString GetCompileMenuText() const;

    CCatalog& GetCatalog() const { return *m_pCatalog; }
    CTypeManager& GetTypeManager() const { return *m_pTypes; }
    CCatTreeCtrl& GetCatalogTree() { return m_catTree; }
    // The descriptor hierarchies, and the item store the descriptor tree's window shows.
    CDescriptorHierarchies& GetDescriptors() { return m_descriptors; }
    const CDescriptorHierarchies& GetDescriptors() const { return m_descriptors; }
    CPolyTreeCtrl& GetDescriptorTree() { return m_polyTree; }
    const CPolyTreeCtrl& GetDescriptorTree() const { return m_polyTree; }
    CProjectSettings& GetSettings() { return m_settings; }
    const CProjectSettings& GetSettings() const { return m_settings; }
    // Settings edited by the settings dialog: stored, the class support of the
    // type lists follows, the compile command is renamed, and the project file
    // must be written when anything changed.
    void ApplySettings(const CProjectSettings& settings);
    CString GetSimPath() const { return m_settings.strSimPath; }
    CString GetHtmlPath() const { return m_settings.strHtmlPath; }
    CString GetPackageName(int i) const;
    const CString& GetProgramDir() const { return m_strProgramDir; }
    // The path of the project being read or written; empty for a new project.
    const CString& GetProjectPath() const { return m_strProjectPath; }
    // Where the project lives before a Serialize on its own (OpenProject and
    // SaveProject set it themselves).
    void SetProjectPath(const CString& strPath) { m_strProjectPath = strPath; }
    CString GetProjectDirectory() const;
    CString GetProjectTitle() const;
    CString GetBaseApdPath() const;
    CString GetBaseTpdPath() const;
    // The DQX version of the open project (1 for a new project).
    int32_t GetDqxVersion() const;
    // The versions of the open project's files (-1 for a kind not read).
    const CFileVersions& GetFileVersions() const { return m_versions; }

    // CReadOnlyFlagsSource
    BOOL IsBaseDatReadOnly() const override { return m_bBaseApdReadOnly; }
    BOOL IsProjectApdReadOnly() const override { return m_bProjectApdReadOnly; }
    BOOL IsBaseTpdReadOnly() const override { return m_bBaseTpdReadOnly; }
    BOOL IsProjectTpdReadOnly() const override { return m_bProjectTpdReadOnly; }
    BOOL IsDqxReadOnly() const override { return m_bProjectFileReadOnly; }
    BOOL IsCurrentBehaviorReadOnly() const override;

    // CCatTreeHost
    void SetProjectModified(BOOL bModified) override { SetModified(bModified != FALSE); }
    std::unique_ptr<CFunction> CreateEmptyBehavior(const CString& strName) override;

    // The current behaviour, for the read-only guards; set by the main window.
    void SetCurrentBehavior(const CBehavior* pBehavior) { m_pCurrentBehavior = pBehavior; }

    int32_t m_bModified = 0;
    BOOL m_bBaseApdReadOnly = FALSE;
    BOOL m_bProjectApdReadOnly = FALSE;
    BOOL m_bBaseTpdReadOnly = FALSE;
    BOOL m_bProjectTpdReadOnly = FALSE;
    BOOL m_bProjectFileReadOnly = FALSE;

private:
    void ResetModel(const CString& strCatalogName);
    void PublishCurrent();
    void SerializeLoad(CArchive& ar);
    void LoadLayoutsAndBehaviors(CArchive& ar, int32_t nVersion);
    void StartMainBehaviorAfresh(const CString& strMain);
    // What a save changes before it knows whether it succeeds: where the
    // project lives, its name and compile target, the age of its project file,
    // which files must be written, and each behaviour's tie to its file.
    struct CSaveMarks {
        CString strProjectPath;
        CString strBehaviorDir;
        CString strCatalogName;
        CString strSimPath;
        int32_t nDqx = -1;
        int32_t bModified = 0;
        bool bBaseApd = false, bProjectApd = false, bBaseTpd = false, bProjectTpd = false, bDescriptors = false;
        std::vector<bool> modules;
        std::vector<CBehaviorFileMarks> behaviors;
    };
    CSaveMarks TakeSaveMarks() const;
    // bBehaviorFiles: the behaviours' ties go back too (the save wrote into
    // another folder, whose files are not the project's).
    void RestoreSaveMarks(const CSaveMarks& marks, bool bBehaviorFiles);
    // Steps of SaveProject and OpenProjectFiles, in the order they run.
    void MarkSaveTargets(const CString& strTarget, const CString& strDocumentPath);
    bool WriteDeclarationFiles(const CString& strDir, const CString& strTitle);
    bool WriteModuleFiles(const CString& strDir);
    bool WriteProjectFile(const CString& strTarget, bool bResult);
    void ReadDeclarationFiles(const CString& strDir, const CString& strTitle);
    void ReadModuleFiles(const CString& strDir);
    void DefaultCompileTarget(const CString& strDir, const CString& strTitle);
    void SerializeStore(CArchive& ar);
    void ApplyApdBody(struct CApdBody& body, CModule& target);
    HTREEITEM FindModuleItem(HTREEITEM hSection, const CString& strName) const;
    void FixImportedModule(CModule& module);
    bool ReadDeclarationLayouts(std::istream& in, bool bCore, bool bProject, const CString& strModule, int32_t nVersion);

    // What the descriptor tree asks of the project and the windows around it.
    class CPolyHost : public CPolyTreeHost {
    public:
        explicit CPolyHost(CProjectBar& bar) : m_bar(bar) {}
        void MarkDocumentModified() override;
        BOOL IsDebugMode() const override;
        BOOL GetActiveCanvasIndices(CStringArray& values) const override;
        void SetActiveCanvasIndices(const CStringArray& values) override;
        void UpdateDescriptorIndices(const CHierarchyEdit& edit) override;
        CString FollowDescriptorShape(const CDescriptorShape& before, const CDescriptorShape& after,
                                      bool bApply) override;
        CString FindReadOnlyFollower(const CHierarchyEdit& edit, const CString& strRenamedGlobal) override;
        CString FindReadOnlyShapeFollower(const CDescriptorShape& before, const CDescriptorShape& after) override;
        void RenameGlobalUses(const CString& strOld, const CString& strNew) override;
        void FocusTree() override;

    private:
        CProjectBar& m_bar;
    };

    CCatTreeCtrl m_catTree;
    CDescriptorHierarchies m_descriptors;   // before the tree that shows it
    CPolyTreeCtrl m_polyTree{m_descriptors};
    CPolyHost m_polyHost{*this};
    std::unique_ptr<CTypeManager> m_pTypes;
    std::unique_ptr<CCatalog> m_pCatalog;
    CTreeCtrlInterface m_catInterface;
    CProjectSettings m_settings;
    CPrereadBehaviors m_preread;       // behaviour files read ahead by OpenProject
    std::unique_ptr<CProjectReadAhead> m_pReadAhead;   // the next project to open, read while the windows are built
    CFileVersions m_versions;          // of the open project's files
    bool m_bKeptOpenProject = false;
    std::vector<CString> m_modulesToLoad;   // read from the project file, used once by OpenProjectFiles
    CString m_strProgramDir;
    CString m_strProjectPath;
    CProjectBarHost* m_pHost = nullptr;
    CBehaviorListHost* m_pBehaviorListHost = nullptr;
    const CBehavior* m_pCurrentBehavior = nullptr;
};

// The core files are written only where the program may write: a core file whose
// folder or file is not writable counts as read-only.
bool IsCoreFileReadOnly(const CString& strPath);
