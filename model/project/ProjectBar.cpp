// The project bar: new project, open, rename, the declaration and type files.
// The project file itself is in ProjectFile.cpp, the save in ProjectSave.cpp.
#include "model/project/ProjectBar.h"

#include "model/project/ApdFile.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/project/FileVersions.h"
#include "model/project/OldStoredValues.h"
#include "model/project/LoadException.h"
#include "model/canvas/DebugMode.h"
#include "model/ModelHooks.h"
#include "model/canvas/Network.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/project/TpdFile.h"
#include "model/decl/TypeManager.h"
#include "platform/FileNameText.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"
#include "platform/StringArray.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// User types serve variables, parameters and results, never constants.
constexpr int kUserTypeUsage = 14;

CString CannotFind(const CString& strPath) { return "Cannot find " + FileNameText(strPath) + "     "; }
CString ReadOnlyRefusal(const CString& strPath) { return FileNameText(strPath) + " is read-only.    \nCannot save."; }

// A file older than the current format is marked: kind TPD, version 2 with 3 current gives "Loaded
// TPD file (v2 *converted*) [name]". With equal versions the mark is left out.
CString LoadLine(const char* pszKind, int32_t nVersion, int32_t nCurrent, const CString& strPath) {
    CString line;
    line.Format("Loaded %s file (v%d%s) [%s]", pszKind, nVersion, nVersion < nCurrent ? " *converted*" : "",
                FileNameText(strPath).GetString());
    return line;
}

// The whole file, or false when it cannot be read.
bool ReadBytes(const CString& strPath, std::string& text) {
    std::vector<uint8_t> bytes;
    // On failure text keeps what it held, so a caller must test the result before using it.
    if (!ReadWholeFile(strPath.GetString(), bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// A layout below an item that is gone (a tree without its skeleton) would write
// the whole tree: such a section is stored empty.
void SaveLayout(std::ostream& out, const CTreeCtrlInterface& iface, HTREEITEM hStart, BOOL bSkipCore,
                BOOL bSkipCoreClasses) {
    const CBETreeCtrl* pTree = iface.GetTreeCtrl();
    if (!pTree || !hStart || !pTree->ItemExists(hStart)) {
        out << "0\n";
        return;
    }
    iface.SaveText(out, hStart, bSkipCore, bSkipCoreClasses);
}

}  // namespace

// ---- what the descriptor tree asks ----

void CProjectBar::CPolyHost::MarkDocumentModified() { ::MarkDocumentModified(); }

BOOL CProjectBar::CPolyHost::IsDebugMode() const { return ::IsDebugMode() ? TRUE : FALSE; }

// Without a host the answer is FALSE and values stays untouched.
BOOL CProjectBar::CPolyHost::GetActiveCanvasIndices(CStringArray& values) const {
    return m_bar.m_pHost ? m_bar.m_pHost->GetActiveCanvasIndices(values) : FALSE;
}

void CProjectBar::CPolyHost::SetActiveCanvasIndices(const CStringArray& values) {
    if (m_bar.m_pHost)
        m_bar.m_pHost->SetActiveCanvasIndices(values);
}

void CProjectBar::CPolyHost::UpdateDescriptorIndices(const CHierarchyEdit& edit) {
    GetBehaviorComposite(*m_bar.m_pCatalog).UpdateDescriptorIndices(edit);
}

CString CProjectBar::CPolyHost::FollowDescriptorShape(const CDescriptorShape& before, const CDescriptorShape& after,
                                                      bool bApply) {
    // The plan is worked out first and changes nothing by itself. A caller can pass bApply false
    // to learn whether the new shape would clash, then call again with true. The returned text is
    // empty when there is no clash; otherwise nothing was applied, whatever bApply said.
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_bar.m_pCatalog);
    const CDescriptorFollowPlan plan = PlanDescriptorFollow(behaviors, before, after);
    if (bApply && plan.strClash.IsEmpty()) {
        ApplyDescriptorFollow(behaviors, plan);
        if (CBehaviorListHost* pHost = behaviors.GetHost())
            pHost->RedrawCanvas();
    }
    return plan.strClash;
}

void CProjectBar::CPolyHost::FocusTree() {
    if (m_bar.m_pHost)
        m_bar.m_pHost->FocusDescriptorTree();
}

// ---- the bar ----

bool IsCoreFileReadOnly(const CString& strPath) {
    // A core file that does not exist yet is not refused here; whether it can be created depends
    // on the folder test below.
    if (FileExists(strPath.GetString()) && IsFileReadOnly(strPath.GetString()))
        return true;
    // A save goes through a temporary file beside the target.
    CString strDir = PathDirectory(strPath);
    // A bare file name has no directory part, and access() fails on an empty path, which would
    // make the file look read-only. "." tests the current directory instead.
    if (strDir.IsEmpty())
        strDir = ".";
    // access() also fails when the folder does not exist, so that case counts as read-only too.
    return ::access(strDir.GetString(), W_OK) != 0;
}

// A null pReadAhead is replaced by an empty one, so OpenProject can ask it for an image without a
// test. The constructor links trees, types and catalog to each other but does not make them the
// current ones; NewProject and OpenProjectFiles do that through PublishCurrent.
CProjectBar::CProjectBar(const CString& strProgramDir, std::unique_ptr<CProjectReadAhead> pReadAhead)
    : m_pReadAhead(pReadAhead ? std::move(pReadAhead) : std::make_unique<CProjectReadAhead>()),
      m_strProgramDir(strProgramDir) {
    m_catTree.SetHost(this);
    m_catTree.SetReadOnlyFlags(this);
    m_polyTree.SetReadOnlyFlags(this);
    m_polyTree.SetHost(&m_polyHost);
    m_catInterface.SetTreeCtrl(&m_catTree);
    m_pTypes = std::make_unique<CTypeManager>();
    m_pTypes->AddBuiltInTypes();
    m_pCatalog = std::make_unique<CCatalog>();
    m_pTypes->SetCatalog(m_pCatalog.get());
    m_catTree.BuildSkeleton();
    m_catTree.SetCatalog(m_pCatalog.get());
    m_catTree.SetTypeManager(m_pTypes.get());
    m_polyTree.SetCatalog(m_pCatalog.get(), &m_catTree);
    m_descriptors.Reset("Untitled");
}

CProjectBar::~CProjectBar() {
    // The current catalog and type manager are cleared only if they are still this bar's own; if
    // something else has been published since, it must stay.
    if (GetCurrentCatalog() == m_pCatalog.get())
        SetCurrentCatalog(nullptr);
    if (GetCurrentTypeManager() == m_pTypes.get())
        SetCurrentTypeManager(nullptr);
    // The trees point at the catalog; they go first.
    m_catTree.SetCatalog(nullptr);
    m_catTree.SetTypeManager(nullptr);
    m_polyTree.SetCatalog(nullptr, nullptr);
    m_polyTree.SetHost(nullptr);
}

CString CProjectBar::GetProjectDirectory() const { return PathDirectory(m_strProjectPath); }
CString CProjectBar::GetProjectTitle() const { return PathFileTitle(m_strProjectPath); }
CString CProjectBar::GetBaseApdPath() const { return PathJoin(m_strProgramDir, "base.dat"); }
CString CProjectBar::GetBaseTpdPath() const { return PathJoin(m_strProgramDir, "base.tpd"); }
int32_t CProjectBar::GetDqxVersion() const { return m_versions.nDqx; }

CString CProjectBar::GetPackageName(int i) const {
    // An index out of range, negative included, gives an empty name. The sign is tested before the
    // cast to size_t, which would turn -1 into a huge number.
    return i >= 0 && size_t(i) < m_settings.packages.size() ? m_settings.packages[size_t(i)] : CString();
}

void CProjectBar::ApplySettings(const CProjectSettings& settings) {
    // old is a reference to m_settings, not a copy, so the comparison has to be finished before
    // the assignment below; after it both sides would be equal and no change would be seen.
    const CProjectSettings& old = m_settings;
    const bool bChanged =
        old.strExecutable != settings.strExecutable || old.strArguments != settings.strArguments ||
        old.strSimPath != settings.strSimPath || old.nPackagingMode != settings.nPackagingMode ||
        old.packages != settings.packages || old.strServerAddress != settings.strServerAddress ||
        old.nTimeout != settings.nTimeout || old.bDisplayOnlyErrors != settings.bDisplayOnlyErrors ||
        old.bSuppressWarnings != settings.bSuppressWarnings || old.bEnableModules != settings.bEnableModules ||
        old.bEnableClasses != settings.bEnableClasses || old.bFullBindings != settings.bFullBindings;
    m_settings = settings;
    // Class support and the menu text are brought in line even when nothing differs; only the
    // modified mark depends on bChanged.
    m_pTypes->SetClassSupport(m_settings.bEnableClasses != 0);
    UpdateCompileMenu();
    if (bChanged)
        SetModified(true);
}

bool CProjectBar::IsModified() const {
    // These are the two flags that WriteApd clears after writing the project's declaration file,
    // since that file holds both the declarations and the descriptor layout. m_bModified is kept
    // apart and is not asked here.
    return m_pCatalog->IsProjectApdModified() || m_descriptors.IsModified();
}

void CProjectBar::SetModified(bool bModified) {
    // Setting the flag also marks the document; clearing it leaves the document's own mark as it
    // is.
    m_bModified = bModified ? 1 : 0;
    if (bModified)
        MarkDocumentModified();
}

BOOL CProjectBar::IsCurrentBehaviorReadOnly() const {
    return m_pCurrentBehavior && m_pCurrentBehavior->IsReadOnly();
}

CString CProjectBar::GetCompileMenuText() const {
    // A compile target ending in Pump.sim gives "&Compile Pump.sim \tF7", and an empty one gives
    // Untitled.sim. In menu text & marks the access key and the tab starts the shortcut column.
    const CString strTitle = m_settings.strSimPath.IsEmpty() ? CString("Untitled") : FileNameText(PathFileTitle(m_settings.strSimPath));
    return "&Compile " + strTitle + ".sim \tF7";
}

void CProjectBar::UpdateCompileMenu() {
    if (m_pHost)
        m_pHost->SetCompileMenuText(GetCompileMenuText());
}

// The new behaviour has one network, indexed "Empty", and uses its name as its file title as well.
// The caller owns it until it hands it to the behaviour composite.
std::unique_ptr<CFunction> CProjectBar::CreateEmptyBehavior(const CString& strName) {
    auto pBehavior = std::make_unique<CBehavior>();
    pBehavior->SetName(strName);
    pBehavior->SetFileTitle(strName);
    auto pNetwork = std::make_unique<CNetwork>();
    CStringArray indices;
    indices.Add("Empty");
    pNetwork->SetIndices(indices);
    pBehavior->AddPolymorphism(std::move(pNetwork));
    return pBehavior;
}

void CProjectBar::SetBehaviorListHost(CBehaviorListHost* pHost) {
    // The pointer is kept besides being passed on, because ResetModel replaces the catalog and has
    // to give the same host to the new catalog's behaviours.
    m_pBehaviorListHost = pHost;
    GetBehaviorComposite(*m_pCatalog).SetHost(pHost);
}

// Swaps catalog and type manager for new ones in a fixed order: detach the trees, withdraw the
// published pointers, destroy, build, attach again. The new pair is not yet current when this
// returns; the caller has to call PublishCurrent. The tree skeleton and the descriptors are not
// rebuilt here either.
void CProjectBar::ResetModel(const CString& strCatalogName) {
    // The trees and the checking context must not see the old objects go.
    m_catTree.SetCatalog(nullptr);
    m_catTree.SetTypeManager(nullptr);
    m_polyTree.SetCatalog(nullptr, nullptr);
    if (GetCurrentCatalog() == m_pCatalog.get())
        SetCurrentCatalog(nullptr);
    if (GetCurrentTypeManager() == m_pTypes.get())
        SetCurrentTypeManager(nullptr);
    // Left set, this pointer would outlive the old model, and IsCurrentBehaviorReadOnly would
    // follow it.
    m_pCurrentBehavior = nullptr;
    // Resetting first destroys the old catalog before the new one is constructed; assigning
    // directly would have both alive for a moment.
    m_pCatalog.reset();
    m_pCatalog = std::make_unique<CCatalog>();
    m_pCatalog->SetName(strCatalogName);
    GetBehaviorComposite(*m_pCatalog).SetHost(m_pBehaviorListHost);
    m_pTypes = std::make_unique<CTypeManager>();
    m_pTypes->AddBuiltInTypes();
    m_pTypes->SetCatalog(m_pCatalog.get());
    m_catTree.SetCatalog(m_pCatalog.get());
    m_catTree.SetTypeManager(m_pTypes.get());
    m_polyTree.SetCatalog(m_pCatalog.get(), &m_catTree);
}

void CProjectBar::PublishCurrent() {
    SetCurrentCatalog(m_pCatalog.get());
    SetCurrentTypeManager(m_pTypes.get());
    // A canvas from the previous model must not stay current beside the new catalog.
    SetCurrentCanvas(nullptr);
}

// Builds an untitled project around the core files and one empty behaviour, Main. The model is
// reset and published first, then the trees are filled, and the modified flags are cleared near
// the end because filling passes through code that may set them.
void CProjectBar::NewProject() {
    m_strProjectPath.Empty();
    ResetModel("Untitled");
    GetBehaviorComposite(*m_pCatalog).SetProjectDirectory(CString());
    PublishCurrent();

    m_catTree.BuildSkeleton();
    m_descriptors.Reset("Untitled");
    if (m_pHost)
        m_pHost->DetachCanvasView();

    CFileVersions& versions = m_versions;
    try {
        // ReadApd and ReadTpd return false for a file that is not there, after telling the user,
        // and then just its sections are cleared. A damaged file throws instead. Both reads share
        // one try, so a damaged declaration file also skips the type file.
        if (!ReadApd(GetBaseApdPath(), true, false))
            m_catTree.ClearFunctionSections();
        if (!ReadTpd(GetBaseTpdPath(), true))
            m_catTree.ClearTypes(TRUE);
    } catch (const CLoadException& e) {
        // A damaged core file: the project starts without its content.
        AfxMessageBox(e.GetErrorMessage());
        m_catTree.BuildSkeleton();
    }
    m_descriptors.AddEmptyHierarchy();

    // No project declaration file was read, so its version is set by hand to the current one
    // before FillFromCatalog receives it.
    versions.nProjectApd = kCurrentApdVersion;
    GetBehaviorComposite(*m_pCatalog).Add(CreateEmptyBehavior("Main"));
    versions.nDqx = 1;

    m_catTree.FillFromCatalog(m_pCatalog.get(), "Main", versions.nBaseApd, versions.nProjectApd, versions.nDqx);
    m_catTree.SetTypeManager(m_pTypes.get());
    m_polyTree.UpdatePolyGlobals();

    // The project's flags start clean, whatever the previous project left in them. The read-only
    // flags of the two base files are not touched: the reads above have just set them.
    m_bModified = 0;
    m_bProjectApdReadOnly = FALSE;
    m_bProjectTpdReadOnly = FALSE;
    m_bProjectFileReadOnly = FALSE;
    m_pCatalog->m_bProjectApdModified = 0;
    m_pCatalog->m_bProjectTpdModified = 0;
    m_descriptors.SetModified(false);

    if (m_pHost)
        m_pHost->ShowBehaviors(GetBehaviorComposite(*m_pCatalog).FindBehavior("Main"));

    // Assigned directly instead of through ApplySettings, which would mark the new project
    // modified if the previous project's settings differed from the defaults. Class support and
    // the menu therefore have to be updated by hand.
    m_settings = CProjectSettings();
    m_pTypes->SetClassSupport(false);
    UpdateCompileMenu();
    if (m_pHost)
        m_pHost->ForgetExportPath();
    // Publishing again also leaves no current canvas, whatever the host did while it showed Main.
    PublishCurrent();
}

// Opens in two stages. Until Serialize starts, a failure puts the old path back, sets
// m_bKeptOpenProject and leaves the open project as it was. After that the old model may be partly
// replaced, so a failure detaches the canvas and asks the host to close. Both return false;
// m_bKeptOpenProject tells the caller which it was.
bool CProjectBar::OpenProject(const CString& strPath) {
    m_bKeptOpenProject = false;
    const CString strPreviousPath = m_strProjectPath;
    m_strProjectPath = strPath;
    try {
        // An image already read for this path is used if there is one; otherwise the file is read
        // now.
        std::optional<CProjectFileImage> readAhead = m_pReadAhead->Take(strPath);
        CProjectFileImage image = readAhead ? std::move(*readAhead) : ReadProjectFileImage(strPath);
        // This is the case where the file could not be read at all; a file that was read but is
        // faulty comes with image.failure set instead.
        if (!image.bRead) {
            // A folder exists, so "Cannot find" would mislead.
            std::error_code error;
            // The overload taking an error code reports trouble through it instead of throwing, so
            // a path that cannot be examined falls to the "Cannot find" text.
            AfxMessageBox(std::filesystem::is_directory(strPath.str(), error)
                              ? "Cannot open " + FileNameText(strPath) + "     \nIt is a folder, not a project file."
                              : CannotFind(strPath));
            m_strProjectPath = strPreviousPath;
            m_bKeptOpenProject = true;
            return false;
        }
        if (image.failure) {
            // The failure was stored when the image was made, possibly before this call. Throwing
            // it again here brings it back with its type and message.
            try {
                std::rethrow_exception(image.failure);
            } catch (const CLoadException& e) {
                // Nothing of the open project was touched yet: it stays open.
                AfxMessageBox(e.GetErrorMessage(), MB_OK);
                m_strProjectPath = strPreviousPath;
                m_bKeptOpenProject = true;
                return false;
            }
        }
        // m_preread holds the image's behaviours while Serialize runs. It is emptied both after a
        // good read and in the load failure handler, so they cannot slip into a later open.
        m_preread = std::move(image.behaviors);
        CMemFile file(std::move(image.bytes));
        // Archive errors are turned into CLoadException here, so the outer handler has one kind of
        // failure to deal with. A CLoadException passes through unchanged and keeps its more exact
        // message; its handler has to stand before the general CException one.
        try {
            CArchive ar(&file, CArchive::load);
            ar.SetFileName(strPath);
            Serialize(ar);
        } catch (const CArchiveException&) {
            throw CLoadException("Format error in " + FileNameText(strPath));
        } catch (const CLoadException&) {
            throw;
        } catch (const CException&) {
            // A truncated or foreign file, as the archive found it.
            throw CLoadException("Format error in " + FileNameText(strPath));
        }
        m_preread.clear();
        OpenProjectFiles(strPath);
    } catch (const CLoadException& e) {
        m_preread.clear();
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        // The view lets go of its canvas before the close is requested.
        if (m_pHost) {
            m_pHost->DetachCanvasView();
            m_pHost->RequestClose();
        }
        return false;
    }
    GetBuildPage().SetTextColor(0);
    GetBuildPage().AddLine("Project loaded.");
    return true;
}

// Steps 3 to 6 of an open: the declaration and type files, in this order.
void CProjectBar::ReadDeclarationFiles(const CString& strDir, const CString& strTitle) {
    const CFileVersions& versions = m_versions;
    // False means the file is missing, which ReadApd has already reported, and loading goes on. A
    // damaged file throws out of this method to OpenProject, which gives up the open.
    if (!ReadApd(GetBaseApdPath(), true, false))
        m_catTree.ClearFunctionSections();
    // For a project titled Pump this is Pump.apd in older projects and Project.apd from
    // kDqxModuleFilesFrom on, where the modules have files of their own.
    const CString strProjectApd =
        PathJoin(strDir, versions.nDqx >= kDqxModuleFilesFrom ? CString("Project.apd") : strTitle + ".apd");
    CString strFound;
    // When no stored file matches, the plain path is used all the same, so that ReadApd names it
    // in its "Cannot find" message.
    if (ResolveStoredFileName(strDir, PathFileName(strProjectApd), strFound) != StoredNameResult::found)
        strFound = strProjectApd;
    // The descriptor layout is stored in the project's declaration file. Without that file the
    // descriptors get one empty hierarchy, as in a new project.
    if (!ReadApd(strFound, false, true))
        m_descriptors.AddEmptyHierarchy();
    ReadModuleFiles(strDir);
    if (!ReadTpd(GetBaseTpdPath(), true))
        m_catTree.ClearTypes(TRUE);
    // Older projects had no type file of their own, so none is looked for and no message about a
    // missing one appears.
    if (versions.nDqx >= kDqxProjectTpdFrom) {
        CString strTpd;
        if (ResolveStoredFileName(strDir, strTitle + ".tpd", strTpd) != StoredNameResult::found)
            strTpd = PathJoin(strDir, strTitle + ".tpd");
        if (!ReadTpd(strTpd, false))
            m_catTree.ClearTypes(FALSE);
    }
}

// The imported modules the project file lists, read once.
void CProjectBar::ReadModuleFiles(const CString& strDir) {
    // A missing module is reported and the rest are still read. The modules are not read as
    // imports, so their names and ids stay as stored and the project is not marked modified.
    for (const CString& strModule : m_modulesToLoad) {
        CString strModulePath;
        // A stored name leaves the project folder only as a missing file.
        if (ResolveStoredFileName(strDir, strModule + ".apd", strModulePath) == StoredNameResult::found)
            ReadApd(strModulePath, false, false, false, strModule);
        else
            AfxMessageBox(CannotFind(PathJoin(strDir, strModule + ".apd")));
    }
    m_modulesToLoad.clear();
}

void CProjectBar::DefaultCompileTarget(const CString& strDir, const CString& strTitle) {
    // 10. Very old files named no compile target.
    if (m_versions.nDqx < kDqxSimSettingsFrom) {
        m_settings.strExecutable.Empty();
        m_settings.strArguments.Empty();
        m_settings.strSimPath = PathJoin(strDir, strTitle + ".sim");
    }
    // The first save of a project stores the .sim path before it gets its
    // default; the reopened project compiles where that save said it would.
    if (m_settings.strSimPath.IsEmpty())
        m_settings.strSimPath = PathJoin(strDir, strTitle + ".sim");
}

// The project names a main behaviour that neither its list nor its tree holds.
void CProjectBar::StartMainBehaviorAfresh(const CString& strMain) {
    std::unique_ptr<CFunction> pNew = CreateEmptyBehavior(strMain);
    if (!pNew)
        return;
    // The reference is taken before the pointer is moved away. Moving a unique_ptr passes on the
    // same object, so the reference stays good for the tree item below.
    const CFunction& behavior = *pNew;
    GetBehaviorComposite(*m_pCatalog).Add(std::move(pNew));
    m_catTree.SetItemData(m_catTree.m_hBehaviors, m_catTree.m_hBehaviors.GetValue());
    // The item gets the main behaviour's image because the tree was filled before this behaviour
    // existed.
    if (const HTREEITEM hItem = m_catTree.InsertFunctionItem(m_catTree.m_hBehaviors, behavior))
        m_catTree.SetItemImage(hItem, kCatMainBehavior, kCatMainBehavior);
}

// Runs after Serialize has read the project file, and completes the project from its other files.
// The order matters: names, declaration and type files, old values, tree, missing behaviours, and
// only then what the host shows. A CLoadException from the files passes on to OpenProject.
void CProjectBar::OpenProjectFiles(const CString& strPath) {
    m_strProjectPath = strPath;
    CFileVersions& versions = m_versions;
    const CString strDir = GetProjectDirectory();
    const CString strTitle = GetProjectTitle();
    GetBehaviorComposite(*m_pCatalog).SetProjectDirectory(strDir);

    // 1. While the project file was read, the catalog's name was the main behaviour's.
    m_bProjectFileReadOnly = FileExists(strPath.GetString()) && IsFileReadOnly(strPath.GetString());
    // It has to be taken before the next statement replaces the name with the project's title.
    const CString strMain = m_pCatalog->GetName();
    m_pCatalog->SetName(FileNameText(strTitle));

    // 2.
    if (versions.nDqx == 1)
        m_catTree.BuildSkeleton();
    m_descriptors.Reset(FileNameText(strTitle));
    if (m_pHost)
        m_pHost->DetachCanvasView();

    ReadDeclarationFiles(strDir, strTitle);

    // 7. A main behaviour that is not in the list starts afresh, empty (the filling
    // does so when the tree has its item); the project must then be saved.
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    // Asked before FillFromCatalog, which may itself create the missing behaviour; asked
    // afterwards, the answer could no longer show that the project has changed and needs a save.
    const bool bMainListed = strMain.IsEmpty() || behaviors.FindBehavior(strMain);
    // The constants and globals have to be loaded by now, and the tree not yet filled, so that it
    // is built from the quoted values.
    MigrateOldStoredValues(*m_pCatalog, versions);
    m_catTree.FillFromCatalog(m_pCatalog.get(), strMain, versions.nBaseApd, versions.nProjectApd, versions.nDqx);
    // Listed behaviours that the stored layout lost are made reachable again.
    const bool bRepaired = versions.nDqx >= kDqxBehaviorFoldersFrom && m_catTree.AddMissingBehaviorItems(strMain) > 0;
    // Asked a second time because the filling may have added the behaviour already; adding it
    // again would give two of the same name.
    if (!bMainListed && !behaviors.FindBehavior(strMain))
        StartMainBehaviorAfresh(strMain);
    if (!bMainListed || bRepaired)
        SetModified(true);
    m_catTree.SetTypeManager(m_pTypes.get());
    m_polyTree.UpdatePolyGlobals();

    // 8.
    if (versions.nDqx >= kDqxModuleFilesFrom) {
        // The member is a BOOL, which is an int, while the check takes a pointer to bool. The
        // value therefore goes through a local variable, which also carries the current state in.
        bool bProjectApdReadOnly = m_bProjectApdReadOnly != FALSE;
        m_pCatalog->GetModules().CheckReadOnlyFiles(strDir, &bProjectApdReadOnly);
        m_bProjectApdReadOnly = bProjectApdReadOnly;
    }

    // 9.
    if (m_pHost) {
        // The name comes from the filled tree rather than from strMain. If no behaviour has that
        // name, the host is handed a null pointer.
        CBehavior* pMain = GetBehaviorComposite(*m_pCatalog).FindBehavior(m_catTree.GetMainBehaviorName());
        m_pHost->ShowBehaviors(pMain);
    }

    // The default has to be in place before the menu text is made, or the menu would read
    // Untitled.sim for a project without a stored target.
    DefaultCompileTarget(strDir, strTitle);
    UpdateCompileMenu();

    // 11.
    if (m_pHost) {
        m_pHost->LoadBreakpoints(strDir);
        m_pHost->ForgetExportPath();
    }
    PublishCurrent();
}

// Asks the disk again and returns true if at least one of the five flags changed. The two arrays
// list the flags in the same order, since they are compared position by position.
bool CProjectBar::RefreshReadOnlyFlags() {
    const BOOL before[] = {m_bBaseApdReadOnly, m_bProjectApdReadOnly, m_bBaseTpdReadOnly, m_bProjectTpdReadOnly,
                           m_bProjectFileReadOnly};
    // A file that is not there keeps the flag it had, so a file that vanished for a moment does
    // not count as a change.
    auto fileFlag = [](const CString& strPath, BOOL bKeep) -> BOOL {
        return FileExists(strPath.GetString()) ? BOOL(IsFileReadOnly(strPath.GetString())) : bKeep;
    };
    // Core files use the stricter test, which also looks at whether their folder can be written;
    // the project's files are judged by their own attribute.
    if (FileExists(GetBaseApdPath().GetString()))
        m_bBaseApdReadOnly = IsCoreFileReadOnly(GetBaseApdPath());
    if (FileExists(GetBaseTpdPath().GetString()))
        m_bBaseTpdReadOnly = IsCoreFileReadOnly(GetBaseTpdPath());
    // A project without a path has no files on disk to ask about, so its flags stay as they are.
    if (!m_strProjectPath.IsEmpty()) {
        const CString strDir = GetProjectDirectory();
        m_bProjectTpdReadOnly = fileFlag(PathJoin(strDir, GetProjectTitle() + ".tpd"), m_bProjectTpdReadOnly);
        m_bProjectFileReadOnly = fileFlag(m_strProjectPath, m_bProjectFileReadOnly);
        bool bProjectApdReadOnly = m_bProjectApdReadOnly != FALSE;
        m_pCatalog->GetModules().CheckReadOnlyFiles(strDir, &bProjectApdReadOnly);
        m_bProjectApdReadOnly = bProjectApdReadOnly;
    }
    const BOOL after[] = {m_bBaseApdReadOnly, m_bProjectApdReadOnly, m_bBaseTpdReadOnly, m_bProjectTpdReadOnly,
                          m_bProjectFileReadOnly};
    return !std::equal(std::begin(before), std::end(before), std::begin(after));
}

// Changes the names held in memory and touches no file. The catalog, both tree roots and the
// compile menu follow the new title.
void CProjectBar::RenameProject(const CString& strPath) {
    m_strProjectPath = strPath;
    const CString strTitle = GetProjectTitle();
    m_pCatalog->SetName(FileNameText(strTitle));
    m_catTree.UpdateRootTitle();
    m_descriptors.SetRootTitle(FileNameText(strTitle));
    // A target already chosen is kept, even if it carries the old title. Only an empty one is
    // derived, so a project renamed to Pump gets Pump.sim in its folder.
    if (m_settings.strSimPath.IsEmpty())
        m_settings.strSimPath = PathJoin(GetProjectDirectory(), strTitle + ".sim");
    UpdateCompileMenu();
}

// ---- declaration files ----

HTREEITEM CProjectBar::FindModuleItem(HTREEITEM hSection, const CString& strName) const {
    if (!m_catTree.ItemExists(hSection))
        return nullptr;
    // Only direct children of the section are compared, and only module items, so a function or
    // folder with the same text is not taken for the module. No match gives null.
    for (HTREEITEM h = m_catTree.GetChildItem(hSection); h; h = m_catTree.GetNextSiblingItem(h))
        if (m_catTree.IsModule(h) && m_catTree.GetItemText(h) == strName)
            return h;
    return nullptr;
}

// Moves the declarations out of body, whose pointers are null afterwards. Actions and predicates
// go to the target module, while constants go to the catalog's own list whichever module is given.
void CProjectBar::ApplyApdBody(CApdBody& body, CModule& target) {
    for (auto& pDecl : body.actions)
        target.AddAction(std::move(pDecl));
    for (auto& pDecl : body.predicates)
        target.AddPredicate(std::move(pDecl));
    for (auto& pConstant : body.constants)
        m_pCatalog->GetConstants().Add(std::move(pConstant));
}

// Continues reading the stream where the declarations ended. The sections have no choice of order:
// they must be read as WriteApd writes them, actions, predicates, then for the project constants
// and descriptors. False means a damaged layout; sections read before the fault are already in the
// tree.
bool CProjectBar::ReadDeclarationLayouts(std::istream& in, bool bCore, bool bProject, const CString& strModule,
                                         int32_t nVersion) {
    if (bCore) {
        m_catTree.ClearFunctionSections();
        return m_catInterface.LoadText(in, m_catTree.m_hCoreActions, FALSE) &&
               m_catInterface.LoadText(in, m_catTree.m_hCorePredicates, FALSE);
    }
    if (bProject) {
        if (!m_catInterface.LoadText(in, m_catTree.m_hProjectActions, TRUE) ||
            !m_catInterface.LoadText(in, m_catTree.m_hProjectPredicates, TRUE))
            return false;
        // Files before kApdConstantsLayoutFrom have no such section. Trying to read one would
        // consume the descriptor layout that follows.
        if (nVersion >= kApdConstantsLayoutFrom && !m_catInterface.LoadText(in, m_catTree.m_hConstants, FALSE))
            return false;
        // The records are collected first and given to the descriptors once the whole section has
        // been read, so a damaged section does not leave half a layout there.
        std::vector<CTreeCtrlInterface::Record> records;
        if (!CTreeCtrlInterface::ReadTextRecords(in, records))
            return false;
        m_descriptors.LoadLayout(records);
        return true;
    }
    // Both items must exist before this point; ReadApd inserts them under the same name.
    return m_catInterface.LoadText(in, FindModuleItem(m_catTree.m_hActions, strModule), TRUE) &&
           m_catInterface.LoadText(in, FindModuleItem(m_catTree.m_hPredicates, strModule), TRUE);
}

// Reads one declaration file into the core, the project or a new module, depending on the flags.
// It returns false when the file does not exist and throws CLoadException when it is damaged. The
// declarations are added first and the tree layout afterwards.
bool CProjectBar::ReadApd(const CString& strPath, bool bCore, bool bProject, bool bImport,
                          const CString& strModuleName) {
    CFileVersions& versions = m_versions;
    // A module file has a version of its own; the project's counter stays.
    int32_t nModuleVersion = 0;
    // A reference, so the assignments below write straight into m_versions for the core and
    // project files.
    int32_t& nVersion = bCore ? versions.nBaseApd : bProject ? versions.nProjectApd : nModuleVersion;
    // Set to zero at once, so that a missing or damaged file does not leave the version of an
    // earlier one behind.
    nVersion = 0;
    if (!FileExists(strPath.GetString())) {
        AfxMessageBox(CannotFind(strPath));
        return false;
    }
    if (bCore)
        m_bBaseApdReadOnly = IsCoreFileReadOnly(strPath);
    else if (bProject)
        m_bProjectApdReadOnly = IsFileReadOnly(strPath.GetString());

    CModuleComposite& modules = m_pCatalog->GetModules();
    CString strName = bCore        ? CString("Core")
                      : bProject   ? CString("Project")
                      : strModuleName.IsEmpty() ? PathFileTitle(strPath)
                                                : strModuleName;
    // Importing a module whose name is already in use gives it a new one. Modules that the project
    // lists keep their stored names.
    if (bImport)
        strName = modules.MakeUniqueModuleName(strName);
    const CString strFileNamed = bCore ? CString("base.apd file") : "'" + strName + ".apd' file";
    const EApdKind kind = bCore ? EApdKind::core : bProject ? EApdKind::project : EApdKind::module;
    CApdBody body;
    std::istringstream in;
    // The declarations are gathered in body, outside the model, and the layouts remain unread in
    // the stream.
    const int32_t nFileVersion = ReadApdFile(strPath, kind, strFileNamed, in, body);
    nVersion = nFileVersion;

    CModule* pTarget = nullptr;
    if (bCore) {
        pTarget = &modules.GetCore();
    } else if (bProject) {
        pTarget = &modules.GetProject();
    } else {
        auto pModule = std::make_unique<CModule>("*NEW*");
        pTarget = modules.AddModule(std::move(pModule));
    }
    ApplyApdBody(body, *pTarget);
    // The tree items have to be made before the layouts are read, because ReadDeclarationLayouts
    // finds them by this name.
    if (!bCore && !bProject) {
        pTarget->SetName(strName);
        m_catTree.InsertModuleItems(strName);
    }

    if (nFileVersion >= kApdLayoutsFrom && !ReadDeclarationLayouts(in, bCore, bProject, strName, nFileVersion)) {
        // Just a module is undone here. After a damaged core or project file the callers take
        // over: NewProject rebuilds the skeleton and OpenProject asks the host to close.
        if (!bCore && !bProject) {
            // A damaged import leaves nothing of the module behind.
            for (HTREEITEM hSection : {m_catTree.m_hActions, m_catTree.m_hPredicates})
                if (const HTREEITEM hItem = FindModuleItem(hSection, strName))
                    m_catTree.DeleteItem(hItem);
            // The module is destroyed last, once its tree items are gone; pTarget must not be used
            // after this.
            modules.RemoveModule(pTarget);
        }
        throw CLoadException(ApdFormatError(strFileNamed));
    }

    GetBuildPage().AddLine(LoadLine("APD", nFileVersion, kCurrentApdVersion, strPath));

    // An import adds something the project has not saved yet, so project, module and document are
    // marked modified. For core and project files the model now equals the file, and their flags
    // are cleared. Clashing names are settled after the layout is loaded, since the tree texts
    // have to be changed along with them.
    if (bImport && !bCore && !bProject) {
        FixImportedModule(*pTarget);
        SetModified(true);
        pTarget->SetModified(true);
        MarkDocumentModified();
        m_pCatalog->GetModules().CheckReadOnlyFiles(GetProjectDirectory());
    } else if (bCore) {
        m_pCatalog->SetBaseApdModified(false);
    } else if (bProject) {
        m_pCatalog->SetProjectApdModified(false);
        m_descriptors.SetModified(false);
    }
    return true;
}

// Gives the imported declarations names and ids that fit the modules already present, and changes
// the matching tree texts. Actions and predicates go through the same steps, told apart by
// bActions.
void CProjectBar::FixImportedModule(CModule& module) {
    CModuleComposite& modules = m_pCatalog->GetModules();
    const struct {
        CFunctionComposite* pList;
        HTREEITEM hSection;
        bool bActions;
    } lists[] = {{&module.GetActions(), m_catTree.m_hActions, true},
                 {&module.GetPredicates(), m_catTree.m_hPredicates, false}};
    for (const auto& list : lists) {
        const HTREEITEM hModule = FindModuleItem(list.hSection, module.GetName());
        // Going down keeps the indices still to come valid, since a detached entry is appended
        // behind them. With A, B, C the steps give A B C, then A C B, then C B A. While detached,
        // the declaration is not in its list, so its own name does not count as taken.
        for (int i = list.pList->GetCount() - 1; i >= 0; --i) {
            // Detach from the end; appending again leaves the list reversed.
            std::unique_ptr<CFunction> pDecl = list.pList->Detach(list.pList->GetAt(i));
            if (!pDecl)
                continue;
            // Kept from before the renaming, because the tree still shows this text and the item
            // is found by it.
            const CString strOldDisplay = pDecl->GetDisplayName();
            const CString strUnique = modules.MakeUniqueDeclName(pDecl->GetName());
            if (strUnique != pDecl->GetName()) {
                pDecl->SetName(strUnique);
                // The module's own item is passed over, as it may carry the same text as the
                // declaration. The search stops at the first match.
                if (hModule)
                    for (CTreeIterator it(m_catTree, hModule); !it.IsDone(); it.Next())
                        if (it.GetItem() != hModule && m_catTree.GetItemText(it.GetItem()) == strOldDisplay) {
                            m_catTree.SetItemText(it.GetItem(), pDecl->GetDisplayName());
                            break;
                        }
            }
            pDecl->SetId(modules.AssignId(128, pDecl->GetId(), list.bActions));
            list.pList->Add(std::move(pDecl));
        }
        // Folder items get the closed image in a second pass, after the renaming is finished.
        if (hModule)
            for (CTreeIterator it(m_catTree, hModule); !it.IsDone(); it.Next())
                if (m_catTree.IsFolderItem(it.GetItem()))
                    m_catTree.SetItemImage(it.GetItem(), kCatFolderClosed, kCatFolderClosed);
    }
}

// Writes the declarations and then the layouts to one file. False means the file was read-only, no
// module was found or the writing failed; the user has been told, and the modified flags stay set
// so that the change still counts as unsaved.
bool CProjectBar::WriteApd(const CString& strPath, bool bCore, bool bProject, const CModule* pModule) {
    // A project or module file that does not exist yet can be created; the core file's folder is
    // tested as well.
    const bool bReadOnly = bCore ? IsCoreFileReadOnly(strPath)
                                 : FileExists(strPath.GetString()) && IsFileReadOnly(strPath.GetString());
    if (bReadOnly) {
        AfxMessageBox(ReadOnlyRefusal(strPath));
        return false;
    }
    CModuleComposite& modules = m_pCatalog->GetModules();
    // The flags win over the pointer passed in. With neither flag and no pointer, the module is
    // looked up by the file's title, so Pump.apd means module Pump.
    if (bCore)
        pModule = &modules.GetCore();
    else if (bProject)
        pModule = &modules.GetProject();
    else if (!pModule)
        pModule = modules.FindModule(PathFileTitle(strPath));
    CString strFailure;
    strFailure.Format("Failed to write actions and predicates to file \"%s\"", strPath.GetString());
    if (!pModule) {
        AfxMessageBox(strFailure);
        return false;
    }
    const EApdKind kind = bCore ? EApdKind::core : bProject ? EApdKind::project : EApdKind::module;
    const bool bWritten = SafeWriteStream(strPath, [&](std::ostream& out) {
        // Constants are passed for the project file alone, matching the place where their layout
        // is written below.
        WriteApdBody(out, *pModule, kind, bProject ? &m_pCatalog->GetConstants() : nullptr);
        // The order of the sections is part of the format: ReadDeclarationLayouts reads them back
        // one after another without a name to tell them apart.
        if (bCore) {
            SaveLayout(out, m_catInterface, m_catTree.m_hCoreActions, FALSE, FALSE);
            SaveLayout(out, m_catInterface, m_catTree.m_hCorePredicates, FALSE, FALSE);
        } else if (bProject) {
            SaveLayout(out, m_catInterface, m_catTree.m_hProjectActions, TRUE, FALSE);
            SaveLayout(out, m_catInterface, m_catTree.m_hProjectPredicates, TRUE, FALSE);
            SaveLayout(out, m_catInterface, m_catTree.m_hConstants, FALSE, FALSE);
            CTreeCtrlInterface::WriteTextRecords(out, m_descriptors.CollectLayout());
        } else {
            SaveLayout(out, m_catInterface, FindModuleItem(m_catTree.m_hActions, pModule->GetName()), TRUE, FALSE);
            SaveLayout(out, m_catInterface, FindModuleItem(m_catTree.m_hPredicates, pModule->GetName()), TRUE,
                       FALSE);
        }
        // A failed write leaves the stream in an error state, and returning it makes the whole
        // save count as failed.
        return bool(out);
    });
    if (!bWritten) {
        AfxMessageBox(strFailure);
        return false;
    }
    if (bCore) {
        m_pCatalog->SetBaseApdModified(false);
    } else if (bProject) {
        m_pCatalog->SetProjectApdModified(false);
        m_descriptors.SetModified(false);
    } else {
        // The module comes in as const because writing does not change its content; the cast
        // serves to clear its modified flag.
        const_cast<CModule*>(pModule)->SetModified(false);
    }
    return true;
}

// ---- type files ----

bool CProjectBar::ReadTpd(const CString& strPath, bool bCore) {
    // Checks version, body, ids and layout in turn, and adds the types to the model last, so a
    // damaged file adds none. As with ReadApd, false means missing and an exception means damaged.
    CFileVersions& versions = m_versions;
    if (!FileExists(strPath.GetString())) {
        AfxMessageBox(CannotFind(strPath));
        return false;
    }
    if (bCore)
        m_bBaseTpdReadOnly = IsCoreFileReadOnly(strPath);
    else
        m_bProjectTpdReadOnly = IsFileReadOnly(strPath.GetString());

    const CString strFormatError("Format error in TPD file.   ");
    std::string bytes;
    if (!ReadBytes(strPath, bytes))
        throw CLoadException(strFormatError);
    std::istringstream in(bytes);
    int32_t nVersion = 0;
    if (!ReadDecimal(in, nVersion))
        throw CLoadException(strFormatError);
    // A newer format gets its own message, since the file may be sound and only the program too
    // old. Zero and negative versions count as damage.
    if (nVersion > kCurrentTpdVersion)
        throw CLoadException("Orvalent must be updated to open TPD file.   ");
    if (nVersion < 1)
        throw CLoadException(strFormatError);
    versions.nTpd = nVersion;
    std::vector<std::unique_ptr<CUserType>> types;
    if (!ReadTpdBody(in, nVersion, bCore, types))
        throw CLoadException(strFormatError);
    // A type whose id the project already has would take over its index entry.
    for (const auto& pType : types)
        if (m_pCatalog->GetTypeById(pType->GetTypeId()))
            throw CLoadException(strFormatError);
    if (!m_catInterface.LoadText(in, bCore ? m_catTree.m_hCoreClasses : m_catTree.m_hTypes, FALSE))
        throw CLoadException(strFormatError);
    for (auto& pType : types) {
        const CClass* pClass = pType->IsClass() ? static_cast<const CClass*>(pType.get()) : nullptr;
        // The record is added before the type is moved into the catalog: after the move pType is
        // null and its name and id can no longer be read through it. Types that are not classes
        // are recorded as enums, without a Java name.
        m_pTypes->AddTypeRecord(pType->GetName(), pType->GetTypeId(), kUserTypeUsage,
                                pClass ? CTypeRecord::kindClass : CTypeRecord::kindEnum,
                                pClass ? pClass->GetJavaName() : CString());
        m_pCatalog->AddType(std::move(pType));
    }
    GetBuildPage().AddLine(LoadLine("TPD", nVersion, kCurrentTpdVersion, strPath));
    return true;
}

bool CProjectBar::WriteTpd(const CString& strPath, bool bCore) {
    // The same rule as in WriteApd: the core file's folder must be writable too, while a project
    // file that is not there yet may be created.
    const bool bReadOnly = bCore ? IsCoreFileReadOnly(strPath)
                                 : FileExists(strPath.GetString()) && IsFileReadOnly(strPath.GetString());
    if (bReadOnly) {
        AfxMessageBox(ReadOnlyRefusal(strPath));
        return false;
    }
    const bool bWritten = SafeWriteStream(strPath, [&](std::ostream& out) {
        WriteTpdBody(out, *m_pCatalog, bCore);
        // The layout follows the types in the file, where ReadTpd looks for it. The project's
        // section is written with bSkipCoreClasses set, as the core classes have their layout in
        // the base file.
        if (bCore)
            SaveLayout(out, m_catInterface, m_catTree.m_hCoreClasses, FALSE, FALSE);
        else
            SaveLayout(out, m_catInterface, m_catTree.m_hTypes, FALSE, TRUE);
        return bool(out);
    });
    if (!bWritten) {
        CString strFailure;
        strFailure.Format("Failed to write types to file \"%s\"", strPath.GetString());
        AfxMessageBox(strFailure);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the types marked as modified.
    if (bCore)
        m_pCatalog->SetBaseTpdModified(false);
    else
        m_pCatalog->SetProjectTpdModified(false);
    return true;
}
