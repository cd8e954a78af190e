/*
 * Holds the breakpoints of one catalog as owned rows and keeps three parties in step with them:
 * the targets' pointers back, the debugger's sender and the list's view. Rows enter through
 * AddBreakpoint and leave through Take or RemoveAll, so linking and unlinking happen there. Sender
 * and view are both optional. The same records serve the breakpoint file, canvas images and the
 * elements just removed from a canvas. A target that can't be found, or that already has a
 * breakpoint, costs its row but not the rest of a load.
 */
#include "model/canvas/BreakpointList.h"

#include "model/canvas/Element.h"
#include "model/canvas/ExpressionWords.h"
#include "model/decl/Variable.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <set>
#include <utility>

CBreakpointList::~CBreakpointList() { RemoveAll(); }

void CBreakpointList::Changed() {
    if (m_pView)
        m_pView->OnRowsChanged();
}

// Takes ownership in each case: when the target can't be linked, the breakpoint is destroyed on
// return and the caller gets null. A pointer the caller kept is valid only if it comes back as the
// result.
CBreakpoint* CBreakpointList::AddBreakpoint(std::unique_ptr<CBreakpoint> pBreakpoint) {
    if (!pBreakpoint)
        return nullptr;
    CBreakpoint* p = pBreakpoint.get();
    // The owner must be set before linking, because the breakpoint looks up its target in the
    // catalog of the list that holds it.
    p->m_pOwner = this;
    p->LinkTarget(true);
    if (!p->IsLinked())
        return nullptr;   // nothing to stop at, or the target has its breakpoint
    p->m_nId = GetFreeId();
    m_rows.push_back(std::move(pBreakpoint));
    m_pSelected = p;
    SortRows();
    // Sent only now, when the row has its id and its place in the list. A disabled row takes two
    // messages, the add and then the disable.
    if (CBreakpointSender* pSender = m_pSender) {
        pSender->SendAdd(*p);
        if (!p->m_bEnabled)   // a restored or loaded one may be disabled
            pSender->SendDisable(*p);
    }
    m_bDirty = true;
    return p;
}

// Looks at element breakpoints only, so a canvas with nothing but variable breakpoints gives null.
CBreakpointList* CBreakpointList::HoldingBreakpointsOf(const CNetwork& canvas) {
    // A canvas belongs to one project, whose list holds every breakpoint on it.
    for (const CElement* pElement : canvas.Elements().GetElements())
        if (const CBreakpoint* pBreakpoint = pElement->m_pBreakpoint; pBreakpoint && pBreakpoint->m_pOwner)
            return pBreakpoint->m_pOwner;
    return nullptr;
}

bool CBreakpointList::Contains(const CBreakpoint* pBreakpoint) const {
    return pBreakpoint &&
           std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& p) { return p.get() == pBreakpoint; });
}

// Hands the row to the caller; callers that ignore the result delete it. It neither notifies the
// sender or view nor sets the dirty flag, so each caller does what its case needs.
std::unique_ptr<CBreakpoint> CBreakpointList::Take(const CBreakpoint* pBreakpoint, bool bUnlink) {
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& p) { return p.get() == pBreakpoint; });
    if (it == m_rows.end())
        return nullptr;
    std::unique_ptr<CBreakpoint> owned = std::move(*it);
    m_rows.erase(it);
    if (m_pSelected == pBreakpoint)
        m_pSelected = nullptr;
    // Unlinking needs the owner's catalog, so it comes before the owner is cleared.
    if (bUnlink)
        owned->LinkTarget(false);
    owned->m_pOwner = nullptr;
    return owned;
}

bool CBreakpointList::RemoveElementBreakpoint(CElemConnData& element) {
    CBreakpoint* p = element.m_pBreakpoint;
    if (!Contains(p))
        return false;
    // The engine is told first, while the row is alive and can still resolve its target; Take then
    // deletes it.
    if (CBreakpointSender* pSender = m_pSender)
        pSender->SendRemove(*p);
    Take(p);
    element.m_pBreakpoint = nullptr;
    m_bDirty = true;
    Changed();
    return true;
}

namespace {

// The row of the list that the variable watches with, found by comparing.
CBreakpoint* FindWatchRow(const std::vector<std::unique_ptr<CBreakpoint>>& rows, const CEntry* pWatch) {
    // Compares addresses as CEntry pointers, so the watch pointer is never cast down or
    // dereferenced. A null or foreign watch matches no row.
    for (const auto& p : rows)
        if (static_cast<const CEntry*>(p.get()) == pWatch)
            return p.get();
    return nullptr;
}

}  // namespace

bool CBreakpointList::RemoveVariableBreakpoint(CVariable& variable) {
    CBreakpoint* p = FindWatchRow(m_rows, variable.GetWatchBreakpoint());
    if (!p)
        return false;
    if (CBreakpointSender* pSender = m_pSender)
        pSender->SendRemove(*p);
    Take(p);
    variable.SetWatchBreakpoint(nullptr);
    m_bDirty = true;
    Changed();
    return true;
}

// Sends nothing to the engine, unlike the two removals by target; a caller that needs the engine
// told must do so itself beforehand.
void CBreakpointList::RemoveBreakpoint(CBreakpoint* pBreakpoint) {
    if (Take(pBreakpoint)) {
        m_bDirty = true;
        Changed();
    }
}

void CBreakpointList::RemoveForGoneTarget(const CBreakpoint* pBreakpoint) {
    // False leaves the pointer back alone, since the target is already being destroyed and must
    // not be looked up or written to.
    if (Take(pBreakpoint, false)) {
        m_bDirty = true;
        Changed();
    }
}

int CBreakpointList::Prune() {
    // Collected first because Take erases from m_rows, which would invalidate the iteration over
    // it.
    std::vector<const CBreakpoint*> gone;
    for (const auto& p : m_rows)
        if (!p->IsResolved())
            gone.push_back(p.get());
    for (const CBreakpoint* p : gone)
        Take(p);
    if (!gone.empty()) {
        m_bDirty = true;
        Changed();
    }
    return int(gone.size());
}

void CBreakpointList::RemoveAll() {
    // All rows are unlinked before any is deleted. The destructor comes through here too, so the
    // catalog and a view that is still set must outlive the list.
    for (auto& p : m_rows) {
        p->LinkTarget(false);
        p->m_pOwner = nullptr;
    }
    m_rows.clear();
    m_pSelected = nullptr;
    Changed();
}

void CBreakpointList::RemoveCanvas(const CNetwork* pCanvas) {
    // Without this test, null would match each row whose canvas no longer resolves and remove them
    // all.
    if (!pCanvas)
        return;
    std::vector<CBreakpoint*> doomed;
    for (const auto& p : m_rows)
        if (p->GetCanvas() == pCanvas)
            doomed.push_back(p.get());
    for (CBreakpoint* p : doomed)
        RemoveBreakpoint(p);
}

int CBreakpointList::RenameWordInConstraints(const CString& strOld, const CString& strNew) {
    int nRenamed = 0;
    for (const auto& pBreakpoint : m_rows)
        nRenamed += RenameWordInText(pBreakpoint->m_strConstraint, strOld, strNew);
    if (nRenamed > 0) {
        m_bDirty = true;
        Changed();
    }
    return nRenamed;
}

bool CBreakpointList::SelectElementBreakpoint(CElemConnData& element) {
    CBreakpoint* p = element.m_pBreakpoint;
    if (!Contains(p))
        return false;
    m_pSelected = p;
    if (m_pView)
        m_pView->OnSelect(*p);
    m_bDirty = true;
    return true;
}

bool CBreakpointList::SelectVariableBreakpoint(CVariable& variable) {
    CBreakpoint* p = FindWatchRow(m_rows, variable.GetWatchBreakpoint());
    if (!p)
        return false;
    m_pSelected = p;
    if (m_pView)
        m_pView->OnSelect(*p);
    m_bDirty = true;
    return true;
}

CBreakpoint* CBreakpointList::FindById(int32_t nId) const {
    for (const auto& p : m_rows)
        if (p->m_nId == nId)
            return p.get();
    return nullptr;
}

// Gives the lowest unused id from 1 up: with 1, 2 and 4 taken it returns 3. Ids of removed rows
// are therefore used again.
int32_t CBreakpointList::GetFreeId() const {
    std::set<int32_t> used;
    for (const auto& p : m_rows)
        used.insert(p->m_nId);
    int32_t nId = 1;
    while (used.count(nId))
        ++nId;
    return nId;
}

void CBreakpointList::ResendAll() {
    // Goes first so that no breakpoint without a target is sent.
    Prune();
    CBreakpointSender* pSender = m_pSender;
    for (const auto& p : m_rows) {
        // A specific entity, say 17, becomes any entity; the special values -1 and -2 are negative
        // and stay as they are.
        if (p->m_nEntity >= 0)
            p->m_nEntity = kBreakAnyEntity;
        p->ValidateConstraint();
        if (pSender) {
            pSender->SendAdd(*p);
            if (!p->m_bEnabled)
                pSender->SendDisable(*p);
        }
    }
    // Sorted after the loop, as the entity values may have changed and sorting inside it would
    // move the rows being walked.
    SortRows();
}

int CBreakpointList::CompareRows(const CBreakpoint& a, const CBreakpoint& b, int nColumn) {
    const CString da = a.GetDescription();
    const CString db = b.GetDescription();
    // The exact comparison only settles equal texts quickly; the order itself ignores case. "Door"
    // and "door" thus tie and fall through to the entity.
    int d = da.Compare(db.GetString());
    if (d != 0)
        d = da.CompareNoCase(db.GetString());
    d = d < 0 ? -1 : (d > 0 ? 1 : 0);
    const int e = a.m_nEntity < b.m_nEntity ? -1 : (a.m_nEntity > b.m_nEntity ? 1 : 0);
    // Column 2 sorts by entity, then description; any other column the other way round. By entity,
    // watched (-2) comes before any (-1), and both before numbered ones.
    if (nColumn == 2)
        return e != 0 ? e : d;
    return d != 0 ? d : e;
}

void CBreakpointList::SortRows() {
    const int nColumn = m_nSortColumn;
    // Stable, so rows that tie on both keys keep their order. Only the owning pointers move, so
    // m_pSelected stays valid, but the view must be told again where the selection is.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [nColumn](const auto& a, const auto& b) { return CompareRows(*a, *b, nColumn) < 0; });
    Changed();
    if (m_pSelected && m_pView)
        m_pView->OnSelect(*m_pSelected);
}

void CBreakpointList::SetSortColumn(int nColumn) {
    if ((nColumn != 1 && nColumn != 2) || nColumn == m_nSortColumn)
        return;
    m_nSortColumn = nColumn;
    SortRows();
    m_bDirty = true;
}

CString CBreakpointList::GetFilePath(const CString& strFolder) {
    CString path;
    if (ResolveStoredFileName(strFolder, kFileName, path) == StoredNameResult::refused)
        return PathJoin(strFolder, kFileName);
    return path;
}

// Adds to the rows already held. A missing file counts as success with no breakpoints; false means
// it couldn't be opened or read to the end.
bool CBreakpointList::Load(const CString& strFolder, CCatalog& catalog, CString* pReason) {
    m_bDirty = false;
    const CString strPath = GetFilePath(strFolder);
    CFileStatus status;
    if (!CFile::GetStatus(strPath.GetString(), status))
        return true;
    CFile file;
    if (!file.Open(strPath.GetString(), CFile::modeRead)) {
        if (pReason)
            *pReason = "Cannot open " + FileNameText(strPath);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load);
        ar.ReadInt32();   // version, not checked
        int32_t nSort = ar.ReadInt32();
        // Set before the records are read, since each added row sorts the list by this column. A
        // stored 7 becomes 1.
        m_nSortColumn = (nSort == 1 || nSort == 2) ? nSort : 1;
        const int32_t nCount = ar.ReadCount32(25);   // the smallest record
        for (int32_t i = 0; i < nCount; ++i) {
            auto pBreakpoint = std::make_unique<CBreakpoint>();
            if (pBreakpoint->Serialize(ar, false, &catalog)) {
                pBreakpoint->m_nEntity = kBreakAnyEntity;
                AddBreakpoint(std::move(pBreakpoint));
            } else {
                m_bDirty = true;   // the next save drops it
            }
        }
        ar.Close();
    } catch (const CException&) {
        // What was read before the damage stays; the next save writes it whole.
        m_bDirty = true;
        if (pReason)
            *pReason = "Format error in " + FileNameText(strPath);
        return false;
    }
    return true;
}

bool CBreakpointList::Save(const CString& strFolder, CString* pReason) {
    if (strFolder.IsEmpty())
        return true;
    // Must precede the dirty test, because dropping a row sets the flag.
    Prune();   // a breakpoint whose target went has no record to write
    if (!m_bDirty)
        return true;
    const CString strPath = GetFilePath(strFolder);
    CFileStatus status;
    const bool bExists = CFile::GetStatus(strPath.GetString(), status);
    if (bExists && (status.m_attribute & CFile::readOnly)) {
        if (pReason)
            *pReason = FileNameText(strPath) + " is read-only.";
        return false;
    }
    // An empty list creates no file, but an existing file is rewritten with a count of 0 so that
    // old records don't return.
    if (!bExists && m_rows.empty())
        return true;
    // Connector breakpoints are never sent, and a record could not name them.
    std::vector<CBreakpoint*> rows;
    // Filtered beforehand because the count is written ahead of the records and must match them:
    // five rows with one connector give a count of 4.
    for (const auto& p : m_rows)
        if (!p->IsConnector())
            rows.push_back(p.get());
    const bool bWritten = SafeWriteFile(strPath, [&](CFile& file) {
        CArchive ar(&file, CArchive::store);
        ar.WriteInt32(1);
        ar.WriteInt32(m_nSortColumn);
        ar.WriteInt32(int32_t(rows.size()));
        for (CBreakpoint* p : rows)
            p->Serialize(ar, false, nullptr);
        ar.Close();
        return true;
    }, pReason);
    // After a failed write the flag stays set, so the next save tries again.
    if (bWritten)
        m_bDirty = false;
    return bWritten;
}

// ---------------------------------------------------------------- canvas images

bool CBreakpointImageContext::HasBreakpoint(const CElement& element) const {
    return m_list.Contains(element.m_pBreakpoint);
}

void CBreakpointImageContext::WriteBreakpoint(CArchive& ar, const CElement& element) {
    if (m_list.Contains(element.m_pBreakpoint))
        element.m_pBreakpoint->Serialize(ar, true, nullptr);
}

void CBreakpointImageContext::ReadBreakpoint(CArchive& ar, CNetwork& network) {
    auto pBreakpoint = std::make_unique<CBreakpoint>();
    // The record is read in full even when its target isn't found, which leaves the archive at the
    // start of the next item.
    if (pBreakpoint->Serialize(ar, false, nullptr, &network))
        m_list.AddBreakpoint(std::move(pBreakpoint));
}

// ---------------------------------------------------------------- removed elements

void CRemovedBreakpoints::Keep(const CNetwork& canvas) {
    // An earlier set is discarded even if nothing is kept this time. Call this while the elements
    // are still on the canvas and selected.
    m_pList = nullptr;
    m_records.SetLength(0);
    m_records.SeekToBegin();
    std::vector<CBreakpoint*> kept;
    for (const CElement* pElement : canvas.Elements().GetElements()) {
        CBreakpoint* pBreakpoint = pElement->m_pBreakpoint;
        if (!pElement->IsSelected() || !pBreakpoint || !pBreakpoint->m_pOwner)
            continue;
        if (!pBreakpoint->m_pOwner->Contains(pBreakpoint))
            continue;
        m_pList = pBreakpoint->m_pOwner;   // one canvas, one project, one list
        kept.push_back(pBreakpoint);
    }
    if (kept.empty())
        return;
    CArchive ar(&m_records, CArchive::store);
    for (CBreakpoint* pBreakpoint : kept) {
        // Each record follows a mark of 1 and a 0 ends the run, so two breakpoints give 1, record,
        // 1, record, 0.
        WriteBreakpointMark(ar, 1);
        pBreakpoint->Serialize(ar, false, nullptr);   // the id it has now
    }
    WriteBreakpointMark(ar, 0);
    ar.Close();
}

void CRemovedBreakpoints::Restore(CNetwork& canvas) {
    // Clearing the list pointer here makes a second Restore do nothing. The list must still exist
    // at this point, as only its address was kept.
    CBreakpointList* pList = std::exchange(m_pList, nullptr);
    if (!pList || m_records.GetLength() == 0)
        return;
    m_records.SeekToBegin();
    CBreakpointImageContext context(*pList);
    try {
        CArchive ar(&m_records, CArchive::load);
        canvas.SerializeBreakpoints(ar, context);
    } catch (const CException&) {
        // Records written just before; one that cannot be read back is dropped.
    }
    m_records.SetLength(0);
}
