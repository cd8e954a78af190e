// The project file (DQX) and the save of the whole project.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/OutputWindow.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"
#include "platform/FileNameText.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"
#include "platform/StringArray.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// A package or module name takes at least its one length byte.
constexpr size_t kMinStringBytes = 1;

// While the behaviour names are read, a missing BTN file marks the project
// modified (so that the next save writes a list without it); the list's own
// host (the main window) still hears of it.
class CMissingBehaviorWatch : public CBehaviorListHost {
public:
    CMissingBehaviorWatch(CProjectBar& bar, CBehaviorComposite& list)
        : m_bar(bar), m_list(list), m_pPrevious(list.GetHost()) {
        list.SetHost(this);
    }
    ~CMissingBehaviorWatch() override { m_list.SetHost(m_pPrevious); }
    CMissingBehaviorWatch(const CMissingBehaviorWatch&) = delete;
    CMissingBehaviorWatch& operator=(const CMissingBehaviorWatch&) = delete;

    CBehavior* GetCurrentBehavior() override { return m_pPrevious ? m_pPrevious->GetCurrentBehavior() : nullptr; }
    void SetCurrentBehavior(CBehavior* p) override {
        if (m_pPrevious)
            m_pPrevious->SetCurrentBehavior(p);
    }
    void RefreshTitle() override {
        if (m_pPrevious)
            m_pPrevious->RefreshTitle();
    }
    void MarkProjectModified() override {
        m_bar.SetModified(true);
        if (m_pPrevious)
            m_pPrevious->MarkProjectModified();
    }
    void BeforeBehaviorReload(CBehavior& b) override {
        if (m_pPrevious)
            m_pPrevious->BeforeBehaviorReload(b);
    }
    void AfterBehaviorReload(CBehavior& b) override {
        if (m_pPrevious)
            m_pPrevious->AfterBehaviorReload(b);
    }
    void RedrawCanvas() override {
        if (m_pPrevious)
            m_pPrevious->RedrawCanvas();
    }
    void Beep() override {
        if (m_pPrevious)
            m_pPrevious->Beep();
    }
    void ShowOutputPage(COutputPage& page) override {
        if (m_pPrevious)
            m_pPrevious->ShowOutputPage(page);
    }

private:
    CProjectBar& m_bar;
    CBehaviorComposite& m_list;
    CBehaviorListHost* m_pPrevious;
};

void SaveFolders(CArchive& ar, const CTreeCtrlInterface& iface, HTREEITEM hStart, BOOL bSkipParameters) {
    const CBETreeCtrl* pTree = iface.GetTreeCtrl();
    if (!pTree || !hStart || !pTree->ItemExists(hStart)) {
        ar.WriteInt32(0);
        return;
    }
    iface.SaveArchive(ar, hStart, bSkipParameters);
}

CString ReadOnlyRefusal(const CString& strPath) { return FileNameText(strPath) + " is read-only.    \nCannot save."; }

// The compile and server settings, each from the file version that added it.
void ReadProjectSettings(CArchive& ar, int32_t nVersion, CProjectSettings& settings) {
    if (nVersion >= kDqxSimSettingsFrom)
        ar >> settings.strExecutable >> settings.strArguments >> settings.strSimPath;
    if (nVersion >= kDqxPackagesFrom) {
        ar >> settings.nPackagingMode;
        // All in the .sim, each behaviour in its own .bim, or the user's packages.
        if (settings.nPackagingMode < 0 || settings.nPackagingMode > 2)
            ar.Fail(CArchiveException::badValue);
        const int32_t n = ar.ReadCount32(kMinStringBytes);
        for (int32_t i = 0; i < n; ++i)
            settings.packages.push_back(ar.ReadCString());
    }
    if (nVersion >= kDqxServerAddressFrom)
        ar >> settings.strServerAddress;
    if (nVersion >= kDqxTimeoutFrom)
        ar >> settings.nTimeout;
    if (nVersion >= kDqxDisplayOnlyErrorsFrom)
        ar >> settings.bDisplayOnlyErrors;
    if (nVersion >= kDqxSuppressWarningsFrom)
        ar >> settings.bSuppressWarnings;
    if (nVersion >= kDqxEnableModulesFrom)
        ar >> settings.bEnableModules;
    if (nVersion >= kDqxEnableClassesFrom)
        ar >> settings.bEnableClasses;
    if (nVersion >= kDqxFullBindingsFrom)
        ar >> settings.bFullBindings;
    // The five options are switches: any other value is damage.
    for (const int32_t nOption : {settings.bDisplayOnlyErrors, settings.bSuppressWarnings, settings.bEnableModules,
                                  settings.bEnableClasses, settings.bFullBindings})
        if (nOption != 0 && nOption != 1)
            ar.Fail(CArchiveException::badValue);
}

}  // namespace

void CProjectBar::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        SerializeStore(ar);
    else
        SerializeLoad(ar);
}

// The globals are read with the version known so far.
int32_t CProjectBar::ReadDqxVersion(CCatalog& catalog, CArchive& ar) {
    CFileVersions& versions = LoadContextOf(ar).versions;
    catalog.SerializeBehaviorsAndGlobals(ar);
    if (versions.nDqx == -1) {
        if (ar.Remaining() == 0) {
            versions.nDqx = 1;
        } else {
            const int32_t nVersion = ar.ReadInt32();
            if (nVersion > kCurrentDqxVersion)
                throw CLoadException("Orvalent must be updated to open DQX file.   ");
            if (nVersion < 1)
                ar.Fail(CArchiveException::badSchema);
            versions.nDqx = nVersion;
        }
    }
    return versions.nDqx;
}

// The folder layouts of the behaviour and global sections, then the behaviour files.
void CProjectBar::LoadLayoutsAndBehaviors(CArchive& ar, int32_t nVersion) {
    {
        // The stored folders reach the tree's view at once.
        const CTreeCtrl::CBulkChange bulk(m_catTree);
        if (nVersion >= kDqxBehaviorFoldersFrom) {
            m_catTree.BuildSkeleton();
            m_catInterface.LoadArchive(ar, m_catTree.m_hBehaviors);
        }
        if (nVersion >= kDqxGlobalFoldersFrom)
            m_catInterface.LoadArchive(ar, m_catTree.m_hGlobals);
    }
    if (nVersion >= kDqxBehaviorFilesFrom) {
        if (m_pHost)
            m_pHost->DetachCanvasView();
        CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
        const CMissingBehaviorWatch watch(*this, behaviors);
        behaviors.SerializeBehaviorFiles(ar);
    }
}

void CProjectBar::SerializeLoad(CArchive& ar) {
    CFileVersions& versions = LoadContextOf(ar).versions;
    const CString strMain = ar.ReadCString();
    versions.nDqx = -1;
    m_versions.nDqx = -1;
    ResetModel(strMain);
    PublishCurrent();
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    behaviors.SetProjectDirectory(GetProjectDirectory());
    behaviors.SetPrereadFiles(std::move(m_preread));
    m_preread.clear();
    m_modulesToLoad.clear();
    m_bModified = 0;

    const int32_t nVersion = ReadDqxVersion(*m_pCatalog, ar);
    m_versions.nDqx = nVersion;

    GetBuildPage().AddLine("   *   *   *   *   *");
    CString line;
    line.Format("Loaded DQX file (v%d%s) [%s]", nVersion, nVersion < kCurrentDqxVersion ? " *converted*" : "",
                FileNameText(m_strProjectPath).GetString());
    GetBuildPage().AddLine(line);

    LoadLayoutsAndBehaviors(ar, nVersion);

    CProjectSettings settings;
    ReadProjectSettings(ar, nVersion, settings);
    if (nVersion >= kDqxModuleFilesFrom) {
        const int32_t n = ar.ReadCount32(kMinStringBytes);
        for (int32_t i = 0; i < n; ++i)
            m_modulesToLoad.push_back(ar.ReadCString());
    }
    if (nVersion >= kDqxDeletedClassesFrom)
        m_pTypes->Serialize(ar);
    settings.strHtmlPath.Empty();
    const bool bModified = m_bModified != 0;
    m_settings = std::move(settings);
    m_bModified = bModified ? 1 : 0;
    m_pTypes->SetClassSupport(m_settings.bEnableClasses != 0);
}

void CProjectBar::SerializeStore(CArchive& ar) {
    m_versions.nDqx = kCurrentDqxVersion;   // what the project is once written (a failed write restores it)
    ar << m_catTree.GetMainBehaviorName();
    m_pCatalog->SerializeBehaviorsAndGlobals(ar);
    SaveFolders(ar, m_catInterface, m_catTree.m_hBehaviors, TRUE);
    SaveFolders(ar, m_catInterface, m_catTree.m_hGlobals, FALSE);
    GetBehaviorComposite(*m_pCatalog).SerializeBehaviorFiles(ar);
    ar << m_settings.strExecutable << m_settings.strArguments << m_settings.strSimPath;
    ar << m_settings.nPackagingMode << int32_t(m_settings.packages.size());
    for (const CString& strPackage : m_settings.packages)
        ar << strPackage;
    ar << m_settings.strServerAddress << m_settings.nTimeout;
    ar << m_settings.bDisplayOnlyErrors << m_settings.bSuppressWarnings << m_settings.bEnableModules
       << m_settings.bEnableClasses << m_settings.bFullBindings;
    const CModuleComposite& modules = m_pCatalog->GetModules();
    ar << int32_t(modules.GetModuleCount() - 2);
    for (int i = 2; i < modules.GetModuleCount(); ++i)
        ar << modules.GetModule(i)->GetName();
    m_pTypes->Serialize(ar);
}

// Steps 1 to 3 of a save: where the files go, and which of them must be written.
void CProjectBar::MarkSaveTargets(const CString& strTarget, const CString& strDocumentPath) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    const CString strDir = PathDirectory(strTarget);

    // 1. Everything from here on lives beside the target.
    m_strProjectPath = strTarget;
    behaviors.SetProjectDirectory(strDir);

    // 2.
    if (!strDocumentPath.IsEmpty()) {
        behaviors.MarkMissingFilesModified();
        if (strTarget != strDocumentPath) {   // Save As
            m_pCatalog->SetProjectApdModified(true);
            m_pCatalog->SetProjectTpdModified(true);
            m_pCatalog->GetModules().SetAllModified(true);
            if (PathDirectory(strDocumentPath) != strDir) {
                behaviors.ClearFileTimes();
                behaviors.SetReadOnlyAll(false);
                behaviors.SetModifiedAll(true);
            }
            SetModified(true);
        }
    } else {
        m_pCatalog->SetProjectApdModified(true);
        m_pCatalog->SetProjectTpdModified(true);
        SetModified(true);
    }
    // 3. Files of this age kept their behaviours inside the project file.
    if (GetDqxVersion() < kDqxBehaviorFilesFrom) {
        behaviors.SetModifiedAll(true);
        SetModified(true);
    }
}

// 5. Every imported module, every time.
bool CProjectBar::WriteModuleFiles(const CString& strDir) {
    bool bResult = true;
    CModuleComposite& modules = m_pCatalog->GetModules();
    for (int i = 2; i < modules.GetModuleCount(); ++i) {
        const CModule* pModule = modules.GetModule(i);
        // A module's file is named after it, inside the project folder only.
        if (!IsBareFileName(pModule->GetName() + ".apd")) {
            CString strFailure;
            strFailure.Format("Failed to write actions and predicates to file \"%s\"",
                              (pModule->GetName() + ".apd").GetString());
            AfxMessageBox(strFailure);
            bResult = false;
            continue;
        }
        bResult = WriteApd(PathJoin(strDir, pModule->GetName() + ".apd"), false, false, pModule) && bResult;
    }
    return bResult;
}

// The declaration and type files; each is written even when an earlier one failed.
bool CProjectBar::WriteDeclarationFiles(const CString& strDir, const CString& strTitle) {
    bool bResult = true;
    // The core files, when core content changed; their writers refuse while they
    // are not writable.
    if (m_pCatalog->IsBaseApdModified())
        bResult = WriteApd(GetBaseApdPath(), true, false) && bResult;
    if (m_pCatalog->IsBaseTpdModified())
        bResult = WriteTpd(GetBaseTpdPath(), true) && bResult;

    // 4.
    const CString strProjectApd = PathJoin(strDir, "Project.apd");
    if (IsModified() || !FileExists(strProjectApd.GetString()))
        bResult = WriteApd(strProjectApd, false, true) && bResult;
    bResult = WriteModuleFiles(strDir) && bResult;
    // 6.
    const CString strTpd = PathJoin(strDir, strTitle + ".tpd");
    if (m_pCatalog->IsProjectTpdModified() || (m_bModified && !FileExists(strTpd.GetString()))) {
        const bool bWritten = WriteTpd(strTpd, false);
        bResult = bWritten && bResult;
        // Project files of versions 13 to 19 did not depend on the type file.
        const int32_t nDqx = GetDqxVersion();
        if (bWritten && (nDqx < kDqxWithoutTypesFrom || nDqx >= kDqxDeletedClassesFrom))
            SetModified(true);
    }
    return bResult;
}

// 8. The project file when it changed, else only the changed behaviours.
bool CProjectBar::WriteProjectFile(const CString& strTarget, bool bResult) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    if (!m_bModified)
        return behaviors.SaveModifiedBehaviors() && bResult;
    if (FileExists(strTarget.GetString()) && IsFileReadOnly(strTarget.GetString())) {
        AfxMessageBox(ReadOnlyRefusal(strTarget), MB_OK);
        return false;
    }
    const int32_t nDqxBefore = GetDqxVersion();
    CString strReason;
    const bool bWritten = SafeWriteFile(strTarget, [&](CFile& file) {
        CArchive ar(&file, CArchive::store);
        ar.SetFileName(strTarget);
        Serialize(ar);
        ar.Close();
        return true;
    }, &strReason);
    if (!bWritten) {
        // The old project file stays; so does what it said of its age.
        m_versions.nDqx = nDqxBefore;
        AfxMessageBox(strReason.IsEmpty() ? "Cannot save " + strTarget : strReason, MB_OK);
        return false;
    }
    RenameProject(strTarget);
    SetModified(false);
    return bResult && !behaviors.HasUnsavedBehaviors();
}

CProjectBar::CSaveMarks CProjectBar::TakeSaveMarks() const {
    CSaveMarks marks;
    marks.strProjectPath = m_strProjectPath;
    const CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    marks.strBehaviorDir = behaviors.GetProjectDirectory();
    marks.strCatalogName = m_pCatalog->GetName();
    marks.strSimPath = m_settings.strSimPath;
    marks.nDqx = m_versions.nDqx;
    marks.bModified = m_bModified;
    marks.bBaseApd = m_pCatalog->IsBaseApdModified();
    marks.bProjectApd = m_pCatalog->IsProjectApdModified();
    marks.bBaseTpd = m_pCatalog->IsBaseTpdModified();
    marks.bProjectTpd = m_pCatalog->IsProjectTpdModified();
    marks.bDescriptors = m_descriptors.IsModified();
    const CModuleComposite& modules = m_pCatalog->GetModules();
    for (int i = 0; i < modules.GetModuleCount(); ++i)
        marks.modules.push_back(modules.GetModule(i)->IsModified());
    marks.behaviors = behaviors.GetFileMarks();
    return marks;
}

void CProjectBar::RestoreSaveMarks(const CSaveMarks& marks, bool bBehaviorFiles) {
    m_strProjectPath = marks.strProjectPath;
    CBehaviorComposite& behaviors = GetBehaviorComposite(*m_pCatalog);
    behaviors.SetProjectDirectory(marks.strBehaviorDir);
    if (m_pCatalog->GetName() != marks.strCatalogName) {
        m_pCatalog->SetName(marks.strCatalogName);
        m_catTree.UpdateRootTitle();
        m_descriptors.SetRootTitle(marks.strCatalogName);
    }
    m_settings.strSimPath = marks.strSimPath;
    UpdateCompileMenu();
    m_versions.nDqx = marks.nDqx;
    m_bModified = marks.bModified;
    m_pCatalog->SetBaseApdModified(marks.bBaseApd);
    m_pCatalog->SetProjectApdModified(marks.bProjectApd);
    m_pCatalog->SetBaseTpdModified(marks.bBaseTpd);
    m_pCatalog->SetProjectTpdModified(marks.bProjectTpd);
    m_descriptors.SetModified(marks.bDescriptors);
    CModuleComposite& modules = m_pCatalog->GetModules();
    for (int i = 0; i < modules.GetModuleCount() && size_t(i) < marks.modules.size(); ++i)
        modules.GetModule(i)->SetModified(marks.modules[size_t(i)]);
    if (bBehaviorFiles)
        behaviors.RestoreFileMarks(marks.behaviors);
}

bool CProjectBar::SaveProject(const CString& strTarget, const CString& strDocumentPath) {
    // Every file of the project is synced before it replaces the old one; the
    // folder once for them all, which a save of many behaviours waited on a
    // thousand times.
    const CFolderSyncScope folderSync;
    const CString strDir = PathDirectory(strTarget);
    const CString strTitle = PathFileTitle(strTarget);
    const CSaveMarks before = TakeSaveMarks();
    MarkSaveTargets(strTarget, strDocumentPath);
    bool bResult = WriteDeclarationFiles(strDir, strTitle);
    bResult = WriteProjectFile(strTarget, bResult);

    // A Save As that failed leaves the project where it was, as it was: what
    // it wrote elsewhere is not the project's, and the next save, the reload
    // offer and the read-only checks go by the project's own folder.
    const bool bOtherFolder = PathDirectory(before.strProjectPath) != strDir;
    if (!bResult && strTarget != strDocumentPath) {
        RestoreSaveMarks(before, bOtherFolder);
        if (bOtherFolder)
            return false;
    }
    // 9.
    if (m_pHost)
        m_pHost->SaveBreakpoints(strDir);
    return bResult;
}
