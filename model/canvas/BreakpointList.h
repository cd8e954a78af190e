#pragma once
// CBreakpointList: the project's breakpoints in list order (one owned row each),
// the flag that brkpts.dat must be written, and the sort column of the
// breakpoint list window. It reads and writes brkpts.dat in the project folder:
//
//   int32 version (1), int32 sort column, int32 count, then the records
//   (CBreakpoint::Serialize).
//
// The window (a view of this list) is told about changes through a
// CBreakpointListView; the engine through the list's CBreakpointSender.
#include "model/canvas/Breakpoint.h"
#include "model/canvas/Network.h"
#include "platform/File.h"
#include "platform/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCatalog;
class CElemConnData;
class CVariable;

class CBreakpointListView {
public:
    virtual ~CBreakpointListView() = default;
    // The rows changed (added, removed, sorted or edited): show them again.
    virtual void OnRowsChanged() = 0;
    // The row of this breakpoint becomes the selected one and is scrolled into view.
    virtual void OnSelect(CBreakpoint& breakpoint) { (void)breakpoint; }
};

class CBreakpointList {
public:
    static constexpr const char* kFileName = "brkpts.dat";

    explicit CBreakpointList(std::function<CCatalog*()> catalogSource = {}) : m_catalogSource(std::move(catalogSource)) {}
    ~CBreakpointList();
    CBreakpointList(const CBreakpointList&) = delete;
    CBreakpointList& operator=(const CBreakpointList&) = delete;

    void SetView(CBreakpointListView* pView) { m_pView = pView; }
    // Who tells the engine about the list's breakpoints (the debugging session
    // that owns the list); none: nothing is sent.
    void SetSender(CBreakpointSender* pSender) { m_pSender = pSender; }
    CBreakpointSender* GetSender() const { return m_pSender; }
    // The catalog the breakpoints are resolved in: the open project's, asked
    // at each use (a project opened since has another one). None: every
    // breakpoint resolves to nothing.
    void SetCatalogSource(std::function<CCatalog*()> source) { m_catalogSource = std::move(source); }
    CCatalog* GetCatalog() const { return m_catalogSource ? m_catalogSource() : nullptr; }

    // Takes the breakpoint: the smallest free id, the target's back pointer, the
    // row selected, the rows sorted, sent to the engine; dirty. Null (and the
    // breakpoint dropped) when its target is not in the catalog or carries a
    // breakpoint already.
    CBreakpoint* AddBreakpoint(std::unique_ptr<CBreakpoint> pBreakpoint);
    // The target's breakpoint: removed at the engine, deleted, dirty; false when
    // the target has none.
    bool RemoveElementBreakpoint(CElemConnData& element);
    bool RemoveVariableBreakpoint(CVariable& variable);
    // Deletes the breakpoint without telling the engine (its target is going).
    void RemoveBreakpoint(CBreakpoint* pBreakpoint);
    // The target that carries this breakpoint is being destroyed: the row goes
    // without the target being looked at again. Anything but a row of this
    // list is ignored; the pointer is compared, never followed.
    void RemoveForGoneTarget(const CBreakpoint* pBreakpoint);
    // Drops the breakpoints whose target is no longer in the catalog (deleted,
    // or its behaviour closed or reloaded); dirty when one went. The number dropped.
    int Prune();
    // Deletes every breakpoint; no messages, the dirty flag stays.
    void RemoveAll();
    bool SelectElementBreakpoint(CElemConnData& element);
    bool SelectVariableBreakpoint(CVariable& variable);
    CBreakpoint* FindById(int32_t nId) const;
    // Whether that is a row of this list (compared, never followed).
    bool Contains(const CBreakpoint* pBreakpoint) const;
    int32_t GetFreeId() const;
    // Debug mode starts: every breakpoint goes to the engine again, for any entity.
    void ResendAll();
    // A name the project gives was renamed (a hierarchy's global): every
    // whole-word use in a constraint follows; dirty and shown again when one
    // did. The number of uses renamed.
    int RenameWordInConstraints(const CString& strOld, const CString& strNew);
    // Drops the breakpoints of a canvas that goes away, globals set from it included.
    void RemoveCanvas(const CNetwork* pCanvas);
    // The list holding the breakpoints of the canvas's elements, or null when
    // none of them has one.
    static CBreakpointList* HoldingBreakpointsOf(const CNetwork& canvas);

    // Sorts by the sort column: 1 the description, 2 the entity.
    void SortRows();
    // < 0, 0, > 0 as a goes before, with or after b.
    static int CompareRows(const CBreakpoint& a, const CBreakpoint& b, int nColumn);
    // A header click on column 1 or 2 other than the sort column.
    void SetSortColumn(int nColumn);
    int GetSortColumn() const { return m_nSortColumn; }

    // Reads brkpts.dat of the folder into an empty list. A damaged file keeps the
    // records read before the damage; the reason (the "Format error in " text)
    // goes to pReason and the result is false. A missing file is no error.
    bool Load(const CString& strFolder, CCatalog& catalog, CString* pReason = nullptr);
    // Writes brkpts.dat when the list is dirty. False with a reason when the file
    // is read-only or cannot be written; the list stays dirty then.
    bool Save(const CString& strFolder, CString* pReason = nullptr);
    // Where the file of the folder is (an existing one in any case), or would be.
    static CString GetFilePath(const CString& strFolder);

    int GetCount() const { return int(m_rows.size()); }
    CBreakpoint* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_rows[size_t(i)].get() : nullptr; }
    CBreakpoint* GetSelected() const { return m_pSelected; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool bDirty) { m_bDirty = bDirty; }
    // Tell the view that rows changed.
    void Changed();

private:
    // The row out of the list; with bUnlink the target's pointer back is cleared.
    std::unique_ptr<CBreakpoint> Take(const CBreakpoint* pBreakpoint, bool bUnlink = true);

    std::vector<std::unique_ptr<CBreakpoint>> m_rows;
    CBreakpoint* m_pSelected = nullptr;
    bool m_bDirty = false;
    int32_t m_nSortColumn = 1;
    CBreakpointListView* m_pView = nullptr;
    CBreakpointSender* m_pSender = nullptr;
    std::function<CCatalog*()> m_catalogSource;
};

// The records of a canvas image (undo of a delete): elements named by their
// previous ids; read records join the list when their element is found.
class CBreakpointImageContext : public CBreakpointContext {
public:
    explicit CBreakpointImageContext(CBreakpointList& list) : m_list(list) {}
    bool HasBreakpoint(const CElement& element) const override;
    void WriteBreakpoint(CArchive& ar, const CElement& element) override;
    void ReadBreakpoint(CArchive& ar, CNetwork& network) override;

private:
    CBreakpointList& m_list;
};

// The breakpoints of elements taken off a canvas by an edit that can be undone
// (a delete or a cut). Their records name the elements by the ids they have
// while still there, which are the ids the undo gives them back with; restored,
// each joins the list that held it, as setting it would (row, engine, file).
class CRemovedBreakpoints {
public:
    // Keeps the records of the canvas's selected elements that carry a
    // breakpoint of some list; forgets what it kept before.
    void Keep(const CNetwork& canvas);
    // Once the kept ids are on the canvas again: each found element gets its
    // breakpoint back. Nothing is kept afterwards.
    void Restore(CNetwork& canvas);

private:
    CBreakpointList* m_pList = nullptr;   // used only while its canvas is open
    CMemFile m_records{256};
};
