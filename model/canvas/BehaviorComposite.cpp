#include "model/canvas/BehaviorComposite.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/project/LoadThreads.h"
#include "model/canvas/Network.h"
#include "model/OutputWindow.h"
#include "platform/Archive.h"
#include "platform/BackgroundWork.h"
#include "platform/File.h"
#include "platform/FileNameText.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"
#include "platform/StringArray.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CBehaviorComposite, CFunctionComposite, 0)

namespace {

// An inline behaviour takes at least its class tag and an empty name.
constexpr size_t kMinBehaviorObjectBytes = 3;

CString BtnFileName(const CString& strName) { return strName + ".btn"; }

bool SameFile(const CString& a, const CString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a.str(), b.str(), ec);
}

// What the walk over the behaviour files sees of one file.
struct CFileCheck {
    bool bExists = false;
    CString strPath;
    bool bReadOnly = false;
    int64_t nTime = 0;
};

CFileCheck CheckBehaviorFile(const CString& strDirectory, const CString& strTitle) {
    CFileCheck check;
    check.bExists =
        ResolveStoredFileName(strDirectory, BtnFileName(strTitle), check.strPath) == StoredNameResult::found;
    if (check.bExists) {
        check.bReadOnly = IsFileReadOnly(check.strPath);
        check.nTime = GetFileModificationTime(check.strPath);
    }
    return check;
}

// Restores the owner write bit a save removed, when the save then failed.
void ProtectAgain(const CString& strPath) {
    std::error_code ec;
    std::filesystem::permissions(strPath.str(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove, ec);
}

}  // namespace

CBehaviorComposite& GetBehaviorComposite(CCatalog& catalog) {
    auto* pList = dynamic_cast<CBehaviorComposite*>(&catalog.GetBehaviorList());
    if (!pList)
        throw std::logic_error("the catalog holds no behaviour list");
    return *pList;
}

CBehaviorComposite::CBehaviorComposite() = default;
CBehaviorComposite::~CBehaviorComposite() = default;

void CBehaviorComposite::SetPrereadFiles(CPrereadBehaviors files) {
    m_preread = std::move(files);
}

void CBehaviorComposite::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << int32_t(-1) << int32_t(kCurrentDqxVersion);
        return;
    }
    CFileVersions& versions = LoadContextOf(ar).versions;
    const int32_t nMarker = ar.ReadInt32();
    if (nMarker < 0) {
        const int32_t nVersion = ar.ReadInt32();
        if (nVersion > kCurrentDqxVersion)
            throw CLoadException("Orvalent must be updated to open DQX file.   ");
        if (nVersion < 1)
            ar.Fail(CArchiveException::badSchema);
        versions.nDqx = nVersion;
        return;
    }
    // Files older than the marker keep their behaviours inline, without a BTN
    // version of their own.
    if (size_t(nMarker) > ar.Remaining() / kMinBehaviorObjectBytes)
        ar.Fail(CArchiveException::endOfFile);
    const CEmbeddedBehaviorScope embedded(ar);
    for (int32_t i = 0; i < nMarker; ++i) {
        std::unique_ptr<CBehavior> pBehavior = ar.ReadNewObject<CBehavior>();
        ar.CheckAllAdopted();
        pBehavior->CheckLoaded();
        Add(std::move(pBehavior));
    }
}

void CBehaviorComposite::SerializeBehaviorFiles(CArchive& ar) {
    CStringArray names;
    if (ar.IsStoring()) {
        CheckFiles(false);
        // A failed save is reported; the project's save asks HasUnsavedBehaviors.
        SaveBehaviors(ModifiedBehaviors());
        for (int i = 0; i < GetBehaviorCount(); ++i) {
            const CBehavior* pBehavior = GetBehavior(i);
            names.Add(pBehavior->IsReadOnly() ? pBehavior->GetFileTitle() : pBehavior->GetName());
        }
        ar.WriteStringArray(names);
        return;
    }
    ar.ReadStringArray(names);
    // Names are unique: a list naming one behaviour twice is damaged.
    std::set<CString> seen;
    for (const CString& strEntry : names)
        if (!seen.insert(strEntry).second)
            ar.Fail(CArchiveException::badIndex);
    // Many lines in a row: the Build page's view shows them once, at the end
    // or before a message.
    const COutputViewHold hold(GetBuildPage());
    for (const CString& strEntry : names) {
        CBehavior* pBehavior = nullptr;
        if (auto it = m_preread.find(strEntry); it != m_preread.end()) {
            CPrereadBehavior read = std::move(it->second);
            m_preread.erase(it);
            if (read.bFound)
                pBehavior = AddReadBehavior(std::move(read.pBehavior), read.strPath, strEntry, read.nFileTime,
                                            read.bReadOnly);
            else
                ReportMissingFile(strEntry);
        } else {
            CString strPath;
            if (ResolveStoredFileName(m_strProjectDir, BtnFileName(strEntry), strPath) == StoredNameResult::found)
                pBehavior = ReadBehaviorFile(strPath, strEntry);
            else
                ReportMissingFile(strEntry);
        }
        if (!pBehavior && m_pHost)
            m_pHost->MarkProjectModified();
    }
}

// A name that leaves the project folder counts as a missing file.
void CBehaviorComposite::ReportMissingFile(const CString& strEntry) {
    GetBuildPage().ShowHeldLines();
    AfxMessageBox("Cannot find " + FileNameText(PathJoin(m_strProjectDir, BtnFileName(strEntry))) + "     ");
}

CString CBehaviorComposite::GetBehaviorPath(const CString& strName) const {
    return PathJoin(m_strProjectDir, BtnFileName(strName));
}

CBehavior* CBehaviorComposite::GetBehavior(int i) const { return dynamic_cast<CBehavior*>(GetAt(i)); }

CBehavior* CBehaviorComposite::FindBehavior(const CString& strName) const {
    for (const auto& pChild : m_children)
        if (pChild->GetName() == strName)
            return dynamic_cast<CBehavior*>(pChild.get());
    return nullptr;
}

CBehavior* CBehaviorComposite::AddBehavior(std::unique_ptr<CBehavior> pBehavior) {
    CBehavior* p = pBehavior.get();
    Add(std::move(pBehavior));
    return p;
}

// Checks the behaviour can be saved to its file; false (with a message) when
// it cannot.
bool CBehaviorComposite::PrepareWrite(CBehavior& behavior, CBehaviorWrite& write) {
    write.pBehavior = &behavior;
    write.strPath = GetBehaviorPath(behavior.GetName());
    const CString& strPath = write.strPath;
    if (behavior.IsReadOnly()) {
        AfxMessageBox(FileNameText(strPath) + " is read-only.    \nCannot save.");
        return false;
    }
    if (!IsBareFileName(BtnFileName(behavior.GetName()))) {
        AfxMessageBox(FileNameText(strPath) + " is not a file name of the project folder.    \nCannot save.");
        return false;
    }

    // Renamed since its file was written: the file under the old name goes, unless
    // another behaviour now bears that name. It goes only after the new file is
    // written, so that a failed save loses nothing.
    const CString strTitle = behavior.GetFileTitle();
    const bool bRenamed = !strTitle.IsEmpty() && strTitle != behavior.GetName();
    if (bRenamed) {
        const CBehavior* pOther = FindBehavior(strTitle);
        if (pOther == &behavior)
            pOther = nullptr;
        if (!pOther) {
            CString strFound;
            if (ResolveStoredFileName(m_strProjectDir, BtnFileName(strTitle), strFound) == StoredNameResult::found)
                write.strOldPath = strFound;
        } else if (pOther->IsReadOnly()) {
            AfxMessageBox(FileNameText(strPath) + " is in use.    \nCannot save.");
            return false;
        }
    }
    write.strSavedTitle = behavior.m_strFileTitle;
    write.bSavedModified = behavior.m_bModified;
    // A write-protected file standing on the new name is replaced.
    write.bReplaceProtected = bRenamed && write.strOldPath != strPath && FileExists(strPath) && IsFileReadOnly(strPath);
    return true;
}

// The file's bytes; touches nothing but the behaviour, so that several are made
// side by side.
void CBehaviorComposite::MakeBytes(CBehaviorWrite& write) {
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(write.pBehavior);
        ar.Close();
        write.bytes = file.Detach();
        write.bMade = true;
    } catch (const CException& e) {
        write.strReason = "Cannot save " + write.strPath + ": " + e.GetErrorMessage();
    }
}

void CBehaviorComposite::WriteFile(CBehaviorWrite& write) {
    if (!write.bMade)
        return;
    if (write.bReplaceProtected)
        write.bUnprotected = MakeFileWritable(write.strPath);
    write.bWritten = SafeWriteBytes(write.strPath, write.bytes, &write.strReason);
    write.bytes = std::vector<uint8_t>();
}

// After the write: the behaviour answers for the new file, or stays as it was.
void CBehaviorComposite::FinishWrite(CBehaviorWrite& write) {
    CBehavior& behavior = *write.pBehavior;
    const CString& strPath = write.strPath;
    if (!write.bWritten) {
        // Writing the record marks it saved; it was not.
        behavior.m_strFileTitle = write.strSavedTitle;
        behavior.m_bModified = write.bSavedModified;
        if (write.bUnprotected)
            ProtectAgain(strPath);
        AfxMessageBox(write.strReason.IsEmpty() ? "Cannot save " + FileNameText(strPath) + "." : write.strReason);
        return;
    }
    behavior.SetFileTime(GetFileModificationTime(strPath));
    if (!write.strOldPath.IsEmpty() && !SameFile(write.strOldPath, strPath)) {
        try {
            CFile::Remove(write.strOldPath);
        } catch (const CFileException&) {
            // The old file stays behind; the new one holds the behaviour.
        }
    }
}

bool CBehaviorComposite::SaveBehavior(CBehavior& behavior) {
    CBehaviorWrite write;
    if (!PrepareWrite(behavior, write))
        return false;
    MakeBytes(write);
    WriteFile(write);
    FinishWrite(write);
    return write.bWritten;
}

bool CBehaviorComposite::SaveBehaviors(const std::vector<CBehavior*>& behaviors) {
    bool bAll = true;
    std::vector<CBehaviorWrite> writes;
    writes.reserve(behaviors.size());
    for (CBehavior* pBehavior : behaviors) {
        writes.emplace_back();
        if (!PrepareWrite(*pBehavior, writes.back())) {
            writes.pop_back();
            bAll = false;
        }
    }
    // The bytes are made side by side while the window waits: painting lays
    // canvases out, so it must not run meanwhile.
    RunLoadJobs(writes.size(), [&](size_t k) { MakeBytes(writes[k]); });
    // The files are written and synced side by side, off the window thread;
    // the folders are synced once, with the rest of the save.
    CFolderSyncScope* pFolderSync = CFolderSyncScope::Current();
    RunInBackground([&] {
        RunLoadJobs(writes.size(), [&](size_t k) {
            const CFolderSyncScope::CShare share(pFolderSync);
            WriteFile(writes[k]);
        });
    });
    for (CBehaviorWrite& write : writes) {
        FinishWrite(write);
        bAll = write.bWritten && bAll;
    }
    return bAll;
}

CBehavior* CBehaviorComposite::LoadBehavior(const CString& strPath) {
    return ReadBehaviorFile(strPath, PathFileTitle(strPath));
}

std::unique_ptr<CBehavior> CBehaviorComposite::ReadBehaviorImageFile(const CString& strPath, const CString& strTitle,
                                                                     CFileStatus* pStatus) {
    try {
        CFile file;
        CFileException error;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite, &error))
            throw error;
        std::unique_ptr<CBehavior> pBehavior = ReadBehaviorImage(file, strPath);
        if (pStatus && !file.GetStatus(*pStatus))
            throw CFileException(CFileException::genericException, errno, strPath);
        return pBehavior;
    } catch (const CLoadException&) {
        // Only a file from a newer editor is refused this way.
        throw CLoadException("Orvalent must be updated to open BTN file for '" + strTitle + "' behavior.   ");
    } catch (const CException& e) {
        // A file that exists but cannot be read is never taken for a missing one:
        // that would drop the behaviour from the project at the next save.
        throw CLoadException("Format error in '" + strTitle + ".btn' file.   \n" + e.GetErrorMessage());
    }
}

CPrereadBehavior CBehaviorComposite::PrereadBehaviorFile(const CString& strDirectory, const CString& strEntry) {
    CPrereadBehavior read;
    read.bFound = ResolveStoredFileName(strDirectory, BtnFileName(strEntry), read.strPath) == StoredNameResult::found;
    if (!read.bFound)
        return read;
    CFileStatus status;
    read.pBehavior = ReadBehaviorImageFile(read.strPath, strEntry, &status);
    read.nFileTime = int64_t(status.m_mtime);
    read.bReadOnly = (status.m_attribute & CFile::readOnly) != 0;
    return read;
}

CBehavior* CBehaviorComposite::ReadBehaviorFile(const CString& strPath, const CString& strTitle) {
    if (!FileExists(strPath)) {
        GetBuildPage().ShowHeldLines();
        AfxMessageBox("Cannot find " + FileNameText(strPath) + "     ");
        return nullptr;
    }
    std::unique_ptr<CBehavior> pBehavior = ReadBehaviorImageFile(strPath, strTitle);
    return AddReadBehavior(std::move(pBehavior), strPath, strTitle, GetFileModificationTime(strPath),
                           IsFileReadOnly(strPath));
}

CBehavior* CBehaviorComposite::AddReadBehavior(std::unique_ptr<CBehavior> pBehavior, const CString& strPath,
                                               const CString& strTitle, int64_t nFileTime, bool bReadOnly) {
    GetBuildPage().AddLine(CBehavior::MakeLoadLine(pBehavior->GetBtnVersion(), strPath));
    pBehavior->SetFileTime(nFileTime);
    pBehavior->SetName(strTitle);
    pBehavior->SetFileTitle(strTitle);
    if (bReadOnly)
        pBehavior->SetReadOnly(true);
    return AddBehavior(std::move(pBehavior));
}

std::vector<CBehavior*> CBehaviorComposite::ModifiedBehaviors() const {
    std::vector<CBehavior*> modified;
    for (int i = 0; i < GetBehaviorCount(); ++i)
        if (CBehavior* pBehavior = GetBehavior(i); pBehavior->IsModified())
            modified.push_back(pBehavior);
    return modified;
}

bool CBehaviorComposite::SaveModifiedBehaviors() {
    CheckFiles(false);
    return SaveBehaviors(ModifiedBehaviors());
}

void CBehaviorComposite::CheckFiles(bool bWarn) {
    if (m_strProjectDir.IsEmpty() || m_bChecking)
        return;
    m_bChecking = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_bChecking};

    // The files are looked at side by side first; the walk then takes what was
    // seen in list order, and looks again once it has asked the user anything
    // (the files may have changed meanwhile).
    std::vector<CFileCheck> checks(static_cast<size_t>(GetBehaviorCount()));
    RunLoadJobs(checks.size(), [&](size_t k) {
        checks[k] = CheckBehaviorFile(m_strProjectDir, GetBehavior(int(k))->GetFileTitle());
    });
    bool bAsked = false;
    auto ask = [&bAsked](const CString& strText, UINT nType) {
        bAsked = true;
        return AfxMessageBox(strText, nType);
    };

    // A reload appends the new behaviour: the walk ends before it. Each turn
    // takes the next behaviour of the list as it stood.
    int nEnd = GetBehaviorCount();
    int i = 0;
    for (size_t nVisit = 0; i < nEnd; ++nVisit) {
        CBehavior* pBehavior = GetBehavior(i);
        const CFileCheck check =
            bAsked ? CheckBehaviorFile(m_strProjectDir, pBehavior->GetFileTitle()) : std::move(checks[nVisit]);
        const CString& strPath = check.strPath;
        bool bReadOnly = false;
        if (check.bExists) {
            bReadOnly = check.bReadOnly;
            if (pBehavior->GetFileTime() != 0 && check.nTime != pBehavior->GetFileTime() &&
                ask(FileNameText(strPath) +
                        "     \n\nThis file has been modified outside the editor.     \nWould you like to reload it?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
                CBehavior* pNew = nullptr;
                try {
                    pNew = ReadBehaviorFile(strPath, pBehavior->GetFileTitle());
                } catch (const CLoadException& e) {
                    ask(e.GetErrorMessage(), MB_OK);
                }
                if (pNew) {
                    // Told while the old behaviour still stands first under its
                    // name, so that what refers to it by name finds it.
                    if (m_pHost)
                        m_pHost->BeforeBehaviorReload(*pBehavior);
                    std::unique_ptr<CFunction> pOld = Detach(pBehavior);
                    --nEnd;
                    if (m_pHost && m_pHost->GetCurrentBehavior() == pBehavior)
                        m_pHost->SetCurrentBehavior(pNew);
                    pOld.reset();
                    if (m_pHost) {
                        m_pHost->AfterBehaviorReload(*pNew);
                        m_pHost->RedrawCanvas();
                    }
                    continue;   // the next behaviour now stands at i
                }
            }
        }
        if (bReadOnly != pBehavior->IsReadOnly()) {
            pBehavior->SetReadOnly(bReadOnly);
            if (m_pHost && m_pHost->GetCurrentBehavior() == pBehavior)
                m_pHost->RefreshTitle();
            if (bWarn && bReadOnly && pBehavior->IsModified())
                ask("WARNING: Modified behavior '" + pBehavior->GetName() +
                        "' is now read-only.   \nYou won't be able to save the changes.",
                    MB_OK);
        }
        ++i;
    }
}

bool CBehaviorComposite::HasUnsavedBehaviors() const {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        if (GetBehavior(i)->IsModified())
            return true;
    return false;
}

void CBehaviorComposite::ClearFileTimes() {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        GetBehavior(i)->SetFileTime(0);
}

void CBehaviorComposite::SetReadOnlyAll(bool bReadOnly) {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        GetBehavior(i)->SetReadOnly(bReadOnly);
}

void CBehaviorComposite::SetModifiedAll(bool bModified) {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        GetBehavior(i)->SetModified(bModified);
}

void CBehaviorComposite::MarkMissingFilesModified() {
    bool bAny = false;
    for (int i = 0; i < GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = GetBehavior(i);
        CString strPath;
        if (ResolveStoredFileName(m_strProjectDir, BtnFileName(pBehavior->GetName()), strPath) !=
            StoredNameResult::found) {
            pBehavior->SetModified(true);
            bAny = true;
        }
    }
    if (bAny && m_pHost)
        m_pHost->MarkProjectModified();
}

std::vector<CBehaviorFileMarks> CBehaviorComposite::GetFileMarks() const {
    std::vector<CBehaviorFileMarks> marks;
    marks.reserve(size_t(GetBehaviorCount()));
    for (int i = 0; i < GetBehaviorCount(); ++i) {
        const CBehavior* pBehavior = GetBehavior(i);
        marks.push_back({pBehavior, pBehavior->GetName(), pBehavior->GetFileTitle(), pBehavior->GetFileTime(),
                         pBehavior->IsReadOnly(), pBehavior->IsModified()});
    }
    return marks;
}

void CBehaviorComposite::RestoreFileMarks(const std::vector<CBehaviorFileMarks>& marks) {
    for (const CBehaviorFileMarks& mark : marks) {
        CBehavior* pBehavior = FindBehavior(mark.strName);
        if (pBehavior != mark.pBehavior)
            continue;
        pBehavior->SetFileTitle(mark.strFileTitle);
        pBehavior->SetFileTime(mark.nFileTime);
        pBehavior->SetReadOnly(mark.bReadOnly);
        pBehavior->m_bModified = mark.bModified ? 1 : 0;
    }
}

void CBehaviorComposite::ClearDebugValues() {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        GetBehavior(i)->ClearDebugValues();
}

void CBehaviorComposite::UpdateDescriptorIndices(const CHierarchyEdit& edit) {
    for (int i = 0; i < GetBehaviorCount(); ++i)
        GetBehavior(i)->UpdateDescriptorIndices(edit);
    if (m_pHost)
        m_pHost->RedrawCanvas();
}

int CBehaviorComposite::CountObjectsOfClass(const CRuntimeClass* pClass) const {
    int nCount = 0;
    for (int i = 0; i < GetBehaviorCount(); ++i)
        nCount += GetBehavior(i)->CountObjectsOfClass(pClass);
    return nCount;
}

// Side by side: marking parses every expression of every canvas, and marks are
// only ever set here (UsedMark.h), so the order they are set in does not matter.
void CBehaviorComposite::MarkUsedTypes(CCatalog& catalog) {
    RunLoadJobs(size_t(GetBehaviorCount()), [&](size_t i) { GetBehavior(int(i))->MarkUsedTypes(catalog); });
}

int CBehaviorComposite::FindOccurrences(const CString& strText, int nKind, CObject* pContext, bool bAllBehaviors,
                                        bool bReplace) {
    COutputPage& page = GetFindPage();
    if (m_pHost)
        m_pHost->ShowOutputPage(page);
    page.Clear();

    static const char* const kWords[] = {"action", "behavior", "predicate", "global variable",
                                         "parameter", "local variable", "constant"};
    CBehavior* pContextBehavior = dynamic_cast<CBehavior*>(pContext);
    CNetwork* pContextCanvas = dynamic_cast<CNetwork*>(pContext);
    if (nKind == 4 && !pContextBehavior && pContextCanvas)
        pContextBehavior = pContextCanvas->m_pBehavior;

    CString strLine = "Searching for";
    if (nKind >= 0 && nKind <= 6) {
        strLine += " ";
        strLine += kWords[nKind];
    }
    strLine += " '" + strText + "'";
    if (nKind == 4 && pContextBehavior) {
        strLine += " in " + pContextBehavior->GetName() + "...";
    } else if (nKind == 5 && pContextCanvas) {
        const CString strOwner = pContextCanvas->m_pBehavior ? pContextCanvas->m_pBehavior->GetName() : CString();
        strLine += " in " + strOwner + ": " + pContextCanvas->GetIndicesText() + "...";
    } else {
        strLine += "...";
    }
    page.AddLine(strLine);

    // Kinds 0 to 6 name declarations and variables: whole words, exact case.
    const bool bMatchCase = nKind <= 6 || nKind == 8 || nKind == 10;
    const bool bWholeWord = nKind <= 6 || nKind == 9 || nKind == 10;
    page.SetFindSettings(strText, bMatchCase, bWholeWord, bAllBehaviors);
    page.SetCollect(bReplace);

    int nCount = 0;
    if (nKind == 4) {
        if (pContextBehavior)
            nCount = pContextBehavior->FindOccurrences(strText, nKind);
    } else if (nKind == 5) {
        if (pContextCanvas)
            nCount = pContextCanvas->FindOccurrences(strText, nKind);
    } else if (bAllBehaviors) {
        for (int i = 0; i < GetBehaviorCount(); ++i)
            nCount += GetBehavior(i)->FindOccurrences(strText, nKind);
    } else if (CBehavior* pCurrent = m_pHost ? m_pHost->GetCurrentBehavior() : nullptr) {
        nCount = pCurrent->FindOccurrences(strText, nKind);
    }

    if (!bReplace) {
        CString strCount;
        strCount.Format("%d occurrence", nCount);
        strCount += nCount == 1 ? " has been found." : "s have been found.";
        page.AddLine(strCount);
    }
    if (m_pHost)
        m_pHost->Beep();
    return nCount;
}
