#pragma once
// CBehaviorComposite: the catalog's behaviour list. Besides holding the
// behaviours in order it manages their BTN files in the project folder: saving
// (through a temporary file, so a failed save keeps the old file), loading,
// reloading files changed outside the editor, following their write protection,
// and searching every behaviour.
//
// What it needs of the windows (the current behaviour, the title, the breakpoint
// list, the catalog tree, the canvas view) it reaches through its CBehaviorListHost,
// which the main frame implements and its project bar gives every list it makes;
// without a host those steps are skipped.
#include "model/decl/Function.h"
#include "platform/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CBehavior;
class CCatalog;
class CNetwork;
class CObject;
class COutputPage;
struct CFileStatus;
struct CHierarchyEdit;
struct CRuntimeClass;

class CBehaviorListHost {
public:
    virtual ~CBehaviorListHost() = default;

    // The behaviour shown on the canvas, or null.
    virtual CBehavior* GetCurrentBehavior() = 0;
    virtual void SetCurrentBehavior(CBehavior* pBehavior) = 0;
    // The main window's title names the current behaviour's read-only state.
    virtual void RefreshTitle() = 0;
    // Marks the project (the project file) modified.
    virtual void MarkProjectModified() = 0;
    // Around a reload from the BTN file: before, the breakpoint list is saved;
    // after (the old behaviour is gone), the catalog tree refreshes the
    // behaviour's parameters and the breakpoints are read again so that they
    // point into the new canvases.
    virtual void BeforeBehaviorReload(CBehavior& oldBehavior) = 0;
    virtual void AfterBehaviorReload(CBehavior& newBehavior) = 0;
    virtual void RedrawCanvas() = 0;
    virtual void Beep() = 0;
    // The output window shows the page (a search writes the Find page).
    virtual void ShowOutputPage(COutputPage& page) { (void)page; }
};

// One behaviour file of a project's name list as an open found and read it
// ahead, on a reading thread: where its stored name led, the behaviour, and what
// the file's status said while it was open.
struct CPrereadBehavior {
    bool bFound = false;       // the name led to a file of the project folder
    CString strPath;
    std::unique_ptr<CBehavior> pBehavior;
    int64_t nFileTime = 0;
    bool bReadOnly = false;
};
// By stored name.
using CPrereadBehaviors = std::map<CString, CPrereadBehavior>;

// What ties one behaviour to its file, as a save may change it: a save into
// another folder that failed puts it back, so that the behaviour still answers
// for the file in its own folder.
struct CBehaviorFileMarks {
    const CBehavior* pBehavior = nullptr;
    CString strName;
    CString strFileTitle;
    int64_t nFileTime = 0;
    bool bReadOnly = false;
    bool bModified = false;
};

class CBehaviorComposite : public CFunctionComposite {
    DECLARE_SERIAL(CBehaviorComposite)

public:
    CBehaviorComposite();
    CBehaviorComposite(const CBehaviorComposite&) = delete;
    CBehaviorComposite& operator=(const CBehaviorComposite&) = delete;
    ~CBehaviorComposite() override;

    // The behaviour-list piece of the project file: the version marker, or (files
    // older than the marker) the behaviours stored inline.
    void Serialize(CArchive& ar) override;
    // The behaviour-name list of the project file. Storing first saves every
    // modified behaviour.
    void SerializeBehaviorFiles(CArchive& ar);

    // The folder the BTN files live in: the project's folder; empty while the
    // project has no path.
    void SetProjectDirectory(const CString& strDirectory) { m_strProjectDir = strDirectory; }
    // The windows of the project holding the list (null: none).
    void SetHost(CBehaviorListHost* pHost) { m_pHost = pHost; }
    CBehaviorListHost* GetHost() const { return m_pHost; }
    const CString& GetProjectDirectory() const { return m_strProjectDir; }
    // Where a behaviour of that name keeps its file.
    CString GetBehaviorPath(const CString& strName) const;

    int GetBehaviorCount() const { return GetCount(); }
    CBehavior* GetBehavior(int i) const;
    CBehavior* FindBehavior(const CString& strName) const;
    CBehavior* AddBehavior(std::unique_ptr<CBehavior> pBehavior);

    // False (with a message) when the file cannot be written; the behaviour then
    // stays modified and the old file keeps its bytes.
    bool SaveBehavior(CBehavior& behavior);
    // The behaviour read from the file, appended to the list; null (with a
    // message) when the file is missing. A damaged file or one from a newer
    // editor throws CLoadException, whose text names the file and the reason.
    CBehavior* LoadBehavior(const CString& strPath);
    // One BTN file read on its own, not added to any list; throws CLoadException
    // as LoadBehavior does. strTitle: the behaviour's name in the messages.
    // With pStatus, the status of the file as it was read.
    static std::unique_ptr<CBehavior> ReadBehaviorImageFile(const CString& strPath, const CString& strTitle,
                                                            CFileStatus* pStatus = nullptr);
    // Finds the file a stored name of the list leads to in the folder and reads
    // it; throws as ReadBehaviorImageFile does. Touches nothing shared, so
    // several run side by side.
    static CPrereadBehavior PrereadBehaviorFile(const CString& strDirectory, const CString& strEntry);
    // Files already found and read (by stored name) that the next load of the
    // name list takes instead of looking for them and reading them again: an
    // open reads every listed file before it replaces the open project, so that
    // a damaged one stops it in time.
    void SetPrereadFiles(CPrereadBehaviors files);
    // True when every save succeeded.
    bool SaveModifiedBehaviors();
    // Reloads files changed outside the editor (asking first) and follows their
    // write protection; with bWarn the user hears of modified behaviours that
    // became read-only.
    void CheckFiles(bool bWarn);

    bool HasUnsavedBehaviors() const;
    void ClearFileTimes();
    void SetReadOnlyAll(bool bReadOnly);
    void SetModifiedAll(bool bModified);
    // Behaviours whose file is missing must be written at the next save.
    void MarkMissingFilesModified();
    std::vector<CBehaviorFileMarks> GetFileMarks() const;
    // Behaviours that are no longer in the list (or bear another name) are skipped.
    void RestoreFileMarks(const std::vector<CBehaviorFileMarks>& marks);

    void ClearDebugValues();
    // Every behaviour's canvases follow the hierarchy change; then the canvas is redrawn.
    void UpdateDescriptorIndices(const CHierarchyEdit& edit);
    int CountObjectsOfClass(const CRuntimeClass* pClass) const;
    void MarkUsedTypes(CCatalog& catalog) override;

    // Searches behaviours (or the context behaviour or canvas, for parameters and
    // locals) and reports to the Find page; the number found. pContext is the
    // behaviour (kind 4) or the canvas (kind 5) searched.
    virtual int FindOccurrences(const CString& strText, int nKind, CObject* pContext, bool bAllBehaviors,
                                bool bReplace);

private:
    // One behaviour's save in three steps: checked and its file's bytes made,
    // the file written (with others, in the background), then the behaviour
    // follows what happened.
    struct CBehaviorWrite {
        CBehavior* pBehavior = nullptr;
        CString strPath;
        CString strOldPath;       // its file under the name it had, removed once the new one is there
        CString strSavedTitle;
        int32_t bSavedModified = 0;
        bool bReplaceProtected = false;   // a write-protected file stands on its name
        bool bUnprotected = false;
        std::vector<uint8_t> bytes;
        bool bMade = false;
        bool bWritten = false;
        CString strReason;
    };
    bool PrepareWrite(CBehavior& behavior, CBehaviorWrite& write);
    static void MakeBytes(CBehaviorWrite& write);
    static void WriteFile(CBehaviorWrite& write);
    void FinishWrite(CBehaviorWrite& write);
    // True when every one was saved; the failures are reported in list order.
    bool SaveBehaviors(const std::vector<CBehavior*>& behaviors);
    std::vector<CBehavior*> ModifiedBehaviors() const;
    CBehavior* ReadBehaviorFile(const CString& strPath, const CString& strTitle);
    // Names a read behaviour after its file and appends it, with the Build page line.
    CBehavior* AddReadBehavior(std::unique_ptr<CBehavior> pBehavior, const CString& strPath, const CString& strTitle,
                               int64_t nFileTime, bool bReadOnly);
    void ReportMissingFile(const CString& strEntry);

    CString m_strProjectDir;
    CBehaviorListHost* m_pHost = nullptr;
    CPrereadBehaviors m_preread;
    bool m_bChecking = false;   // CheckFiles runs; its questions reactivate the window
};

// The catalog's behaviour list.
CBehaviorComposite& GetBehaviorComposite(CCatalog& catalog);

