/*
 * Gives canvas objects their leaf defaults and implements the owning list that forwards operations
 * to its children, along with the change counting behind its spatial index. Edits raise a
 * process-wide stamp; when a composite's index is next needed, it compares its own stamp with that
 * one and refreshes or rebuilds. Clipped drawing, point hits and rubber-band selection query the
 * index once there are 32 children. Bounds that changed on a refresh gather as damage until
 * TakeIndexDamage hands them over. Saving and loading a selection relies on a mode flag that a
 * scope object sets and restores.
 */
#include "model/canvas/Drawable.h"

#include "model/project/LoadContext.h"
#include "model/project/FileVersions.h"
#include "model/project/SerialClasses.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>

IMPLEMENT_DYNAMIC(CDrawable, CObject)
IMPLEMENT_DYNAMIC(CDrawableComposite, CDrawable)

namespace {
bool s_bSelectionMode = false;
// Behaviours may be read on several threads at once; each counts its changes here.
std::atomic<uint64_t> s_nCanvasChanges{1};
// Nesting depth of the fresh scopes on this thread; above zero, changes go into the flag below
// instead of the shared counter.
thread_local int t_nFreshScopes = 0;
thread_local bool t_bFreshChanged = false;
}  // namespace

namespace {
thread_local CTouchedScope* t_pTouched = nullptr;   // the innermost collection of this thread
}  // namespace

// Without an object to name, an open collection can no longer list everything that changed, so it
// is marked even when a fresh scope holds the count back.
void NoteCanvasChange() {
    if (t_pTouched)
        t_pTouched->m_bUnnamed = true;
    if (t_nFreshScopes > 0) {
        t_bFreshChanged = true;
        return;
    }
    // Relaxed order is enough for counting, but it publishes nothing else: a thread that sees the
    // new stamp may not conclude that other data written before it is visible.
    s_nCanvasChanges.fetch_add(1, std::memory_order_relaxed);
}

// The shared counter and the collection's own count rise together here, and IsComplete depends on
// that. Inside a fresh scope the name is dropped and the change is handled as an unnamed one.
void NoteCanvasChange(const CDrawable* pChanged) {
    if (t_nFreshScopes > 0) {
        NoteCanvasChange();
        return;
    }
    s_nCanvasChanges.fetch_add(1, std::memory_order_relaxed);
    if (t_pTouched) {
        ++t_pTouched->m_nCounted;
        t_pTouched->m_touched.push_back(pChanged);
    }
}

// Leaves both counts alone, so the sum in IsComplete still holds. With no collection open on this
// thread the call has no effect.
void NoteTouched(const CDrawable* pChanged) {
    if (t_pTouched)
        t_pTouched->m_touched.push_back(pChanged);
}

// The previous innermost collection is saved before this one takes its place, so scopes form a
// stack and must end in reverse order on the thread that opened them.
CTouchedScope::CTouchedScope() : m_pOuter(t_pTouched), m_nStartStamp(GetCanvasChangeStamp()) {
    t_pTouched = this;
}

CTouchedScope::~CTouchedScope() {
    t_pTouched = m_pOuter;
    // An outer collection learns what this one saw.
    if (m_pOuter) {
        m_pOuter->m_bUnnamed = m_pOuter->m_bUnnamed || m_bUnnamed;
        // Adding the counts keeps the outer check balanced: an outer scope begun at stamp 10 with
        // two changes of its own and three from here expects 15.
        m_pOuter->m_nCounted += m_nCounted;
        m_pOuter->m_touched.insert(m_pOuter->m_touched.end(), m_touched.begin(), m_touched.end());
    }
}

// Begun at stamp 10 with 3 counted changes, the stamp must now read 13. A reading of 14 means that
// a change was counted which this collection did not see, such as one from another thread.
bool CTouchedScope::IsComplete() const {
    return !m_bUnnamed && GetCanvasChangeStamp() == m_nStartStamp + m_nCounted;
}

CFreshCanvasScope::CFreshCanvasScope() {
    ++t_nFreshScopes;
}

CFreshCanvasScope::~CFreshCanvasScope() {
    // Only the end of the outermost scope reports. The depth is already zero by then, so the call
    // below reaches the shared counter, and a thousand held-back changes raise it by one.
    if (--t_nFreshScopes == 0 && t_bFreshChanged) {
        t_bFreshChanged = false;
        NoteCanvasChange();
    }
}

uint64_t GetCanvasChangeStamp() {
    return s_nCanvasChanges.load(std::memory_order_relaxed);
}

bool IsSelectionMode() {
    return s_bSelectionMode;
}

// Restoring the saved value instead of false lets scopes nest: an inner one that ends leaves the
// mode on for the outer one.
CSelectionModeScope::CSelectionModeScope() : m_bSaved(s_bSelectionMode) {
    s_bSelectionMode = true;
}

CSelectionModeScope::~CSelectionModeScope() {
    s_bSelectionMode = m_bSaved;
}

int32_t GetCanvasReadVersion(CArchive& ar) {
    return LoadContextOf(ar).versions.nBtn;
}

// ---------------------------------------------------------------- CDrawable

void CDrawable::SerializeSelected(CArchive& ar) {
    if (ar.IsLoading()) {
        // Set before the read, so a Serialize override already finds the object selected.
        m_bSelected = true;
        Serialize(ar);
    } else if (m_bSelected) {
        Serialize(ar);
    }
}

void CDrawable::Draw(CDC*) {}

// Draws selected objects only, with the flag lowered so that Draw leaves out whatever it paints
// for a selection. The flag is written directly because Select would report a touched object
// although nothing changes in the end.
void CDrawable::DrawPlain(CDC* pDC) {
    if (!m_bSelected)
        return;
    m_bSelected = false;
    Draw(pDC);
    m_bSelected = true;
}

void CDrawable::DrawSelection(CDC*) {}
CDrawable* CDrawable::HitTest(CPoint) { return nullptr; }
bool CDrawable::HitTestRect(const CRect&) { return false; }
void CDrawable::Offset(int, int, bool) {}
CRect CDrawable::UnionBounds(CRect rect, bool) { return rect; }
// The rectangle spans half the int range each way, so its width is 1073741823 + 1073741824 =
// 2147483647, which still fits an int32.
CRect CDrawable::GetPaintBounds() { return kUnboundedRect; }
CPoint CDrawable::GetCenter() { return CPoint(0, 0); }
bool CDrawable::IsSelected() const { return m_bSelected; }
void CDrawable::Select(bool bSelect) {
    // Reports real changes only. No stamp is counted, because selecting leaves the bounds alone;
    // an open collection still gets the object, so that UpdateIndexFor can mark it for repainting.
    if (m_bSelected != bSelect)
        NoteTouched(this);
    m_bSelected = bSelect;
}
bool CDrawable::GetSavedSelection() const { return m_bSavedSelection; }
void CDrawable::SetSavedSelection(bool bSaved) { m_bSavedSelection = bSaved; }
void CDrawable::SaveSelection() { m_bSavedSelection = m_bSelected; }
void CDrawable::BringSelectedToFront() {}

// Works from the saved state and not the current one, so it can be repeated for each new size of
// the band. An object saved as selected goes off while the band meets it (true != true) and comes
// back on once the band leaves it (false != true).
void CDrawable::SelectInRectXorSaved(const CRect& rect) {
    m_bSelected = HitTestRect(rect) != m_bSavedSelection;
}

int CDrawable::HasSelection() const { return m_bSelected ? 1 : 0; }
CDrawable* CDrawable::GetIfSelected() { return m_bSelected ? this : nullptr; }
CDrawable* CDrawable::FindSelected() { return GetIfSelected(); }

void CDrawable::CollectSelected(std::vector<CDrawable*>& selected) {
    if (m_bSelected)
        selected.push_back(this);
}

CBindings* CDrawable::GetBindings() { return nullptr; }
CString* CDrawable::GetComment() { return nullptr; }
CString* CDrawable::GetReminder() { return nullptr; }
bool CDrawable::IsComposite() const { return false; }
bool CDrawable::AddChild(std::unique_ptr<CDrawable>) { return false; }
bool CDrawable::Contains(const CDrawable* pDrawable) const { return pDrawable == this; }
void CDrawable::DeleteSelected() {}
void CDrawable::DetachSelected() {}
int CDrawable::FindOccurrences(const CString&, int, CNetwork*) { return 0; }
CString CDrawable::GetLabel() const { return CString(); }

// ---------------------------------------------------------------- CDrawableComposite

CDrawableComposite::~CDrawableComposite() = default;

// A subclass narrows this to restrict what Serialize accepts as a child.
const CRuntimeClass* CDrawableComposite::GetChildClass() const {
    return RUNTIME_CLASS(CDrawable);
}

// The count is written ahead of the objects, so both storing loops must apply the same condition.
// A composite child passes it when something inside is selected, and then filters its own children
// the same way.
void CDrawableComposite::Serialize(CArchive& ar) {
    const bool bSelection = IsSelectionMode();
    if (ar.IsStoring()) {
        int32_t nCount = 0;
        for (const auto& pChild : m_children)
            nCount += (!bSelection || pChild->IsSelected()) ? 1 : 0;
        ar << nCount;
        for (const auto& pChild : m_children)
            if (!bSelection || pChild->IsSelected())
                ar.WriteObject(pChild.get());
        return;
    }
    RegisterSerialClasses();   // the image names its classes
    // Every object reference takes at least two bytes.
    const int32_t nCount = ar.ReadCount32(2);
    // Reading appends, so the children already held are included: 3 present and 5 to read reserve
    // room for 8.
    m_children.reserve(m_children.size() + size_t(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        CObject* pObject = ar.ReadObject(GetChildClass());
        auto* pChild = DynamicDowncast<CDrawable>(pObject);
        if (!pChild)   // a null in the list, or not a drawable
            ar.Fail(CArchiveException::badClass);
        // Ownership goes into the unique_ptr before the child joins the list, so an exception from
        // here on still frees it.
        std::unique_ptr<CDrawable> owned = ar.Adopt(pChild);
        // A composite child is passed over because its own Serialize has already marked the leaves
        // it read under the same mode.
        if (bSelection && !owned->IsComposite())
            owned->m_bSelected = true;
        m_children.push_back(std::move(owned));
    }
    NoteCanvasChange();
}

// On loading, the old selection must be cleared before Serialize runs, since Serialize selects
// what it reads; the other way round the new objects would lose their marks.
void CDrawableComposite::SerializeSelected(CArchive& ar) {
    CSelectionModeScope selectionMode;
    if (ar.IsLoading())
        Select(false);
    Serialize(ar);
}

void CDrawableComposite::Draw(CDC* pDC) {
    if (!pDC->HasClip()) {
        for (const auto& pChild : m_children)
            DrawChild(*pChild, pDC);
        return;
    }
    // Only what meets the exposed part is painted: a scroll step costs what it
    // shows, not what the canvas holds.
    const CRect clip = pDC->GetClipBox();
    // The positions come in ascending order, which keeps the z-order. They live in m_near, so
    // DrawChild must neither query this composite's index nor alter its children while the loop
    // runs.
    for (const int32_t i : ChildrenNear(clip, pDC)) {
        CDrawable* pChild = m_children[size_t(i)].get();
        // The index may have answered with an estimate, or with every child of a small composite,
        // so the current bounds are tested again. Touching edges do not count: bounds ending at
        // 100 miss a clip that starts at 100.
        const CRect bounds = pChild->GetPaintBounds();
        if (bounds.left < clip.right && clip.left < bounds.right && bounds.top < clip.bottom && clip.top < bounds.bottom)
            DrawChild(*pChild, pDC);
    }
}

void CDrawableComposite::DrawChild(CDrawable& child, CDC* pDC) {
    child.Draw(pDC);
}

CRect CDrawableComposite::GetIndexBounds(CDrawable& child, const TEXTMETRIC*) {
    return child.GetPaintBounds();
}

// Below kIndexFrom every position is returned untested, so callers must still check each child
// themselves.
const std::vector<int32_t>& CDrawableComposite::ChildrenNear(const CRect& rect, CDC* pDC) {
    m_near.clear();
    if (m_children.size() < kIndexFrom) {
        for (size_t i = 0; i < m_children.size(); ++i)
            m_near.push_back(int32_t(i));
        return m_near;
    }
    UpdateIndex(pDC);
    m_index.Query(rect, m_near);
    return m_near;
}

void CDrawableComposite::PrepareIndex(CDC*) {}

void CDrawableComposite::UpdateIndex(CDC* pDC) {
    // Without the metrics of a context's font the children still to be laid out
    // are unbounded: right for a hit test, but a frame would lay them all out. A
    // hit test (no context) uses the last frame's.
    const bool bOtherFont = pDC && (!m_bIndexEstimated || !(m_indexFont == pDC->GetCurrentFont()));
    // The size comparison also catches a child added to or taken from the public m_children
    // without a noted change.
    const bool bStale = m_nIndexStamp != GetCanvasChangeStamp() || m_indexBounds.size() != m_children.size() || bOtherFont;
    if (!bStale)
        return;
    // Font and metrics are kept for later calls that come without a context.
    if (bOtherFont) {
        m_indexFont = pDC->GetCurrentFont();
        pDC->GetTextMetrics(m_indexMetrics);
        m_bIndexEstimated = true;
    }
    PrepareIndex(pDC);
    // A change while it is brought in step leaves it stale.
    const uint64_t nStamp = GetCanvasChangeStamp();
    const TEXTMETRIC* pMetrics = m_bIndexEstimated ? &m_indexMetrics : nullptr;
    // Children that left the built grid are tested by every query; once they
    // are many the grid is built again.
    const bool bStrays = m_index.GetStrayCount() > 256 + m_children.size() / 16;
    // Stamp 0 means never built, which cannot be mistaken for a real stamp because the counter
    // starts at 1. With 1600 children up to 256 + 100 = 356 strays are tolerated, and one more
    // forces a rebuild.
    if (m_nIndexStamp == 0 || bOtherFont || bStrays)
        BuildIndex(pMetrics);
    else
        RefreshIndex(pMetrics);
    m_nIndexStamp = nStamp;
}

// Fills three arrays that run parallel to m_children, and notes in each child its own position.
// RefreshIndex and UpdateIndexFor later compare against these to find what changed.
void CDrawableComposite::BuildIndex(const TEXTMETRIC* pMetrics) {
    m_indexBounds.clear();
    m_indexBounds.reserve(m_children.size());
    m_indexed.clear();
    m_indexed.reserve(m_children.size());
    m_indexSelected.assign(m_children.size(), false);
    for (size_t i = 0; i < m_children.size(); ++i) {
        CDrawable& child = *m_children[i];
        child.m_nIndexPos = int32_t(i);
        m_indexed.push_back(&child);
        m_indexSelected[i] = child.m_bSelected;
        m_indexBounds.push_back(GetIndexBounds(child, pMetrics));
    }
    m_index.Build(m_indexBounds);
    // A rebuild does not compare old bounds with new ones, so pending damage is dropped and the
    // next TakeIndexDamage answers false.
    m_damage.clear();
    m_bDamageKnown = false;
}

// Compares the present children with the arrays of the last pass. Entries of m_indexed may point
// at objects deleted since, so they are compared as addresses and must not be dereferenced. If A,
// B, C became C, A, then from is {2, 0}, oldToNew is {1, -1, 0}, and B's old bounds become damage.
void CDrawableComposite::RefreshIndex(const TEXTMETRIC* pMetrics) {
    const size_t n = m_children.size();
    bool bSameOrder = m_indexed.size() == n;
    for (size_t i = 0; bSameOrder && i < n; ++i)
        bSameOrder = m_indexed[i] == m_children[i].get();
    // Where each child was indexed: its noted position, when the child indexed
    // there is this very object (-1: new here).
    std::vector<int32_t> from;
    if (!bSameOrder) {
        from.assign(n, -1);
        std::vector<int32_t> oldToNew(m_indexed.size(), -1);
        for (size_t i = 0; i < n; ++i) {
            // The noted position is just a hint, as a child that came from another composite
            // carries a number from there. It counts only if this composite indexed the same
            // address at that place.
            const int32_t k = m_children[i]->m_nIndexPos;
            if (k >= 0 && size_t(k) < m_indexed.size() && m_indexed[size_t(k)] == m_children[i].get() &&
                oldToNew[size_t(k)] == -1) {
                oldToNew[size_t(k)] = int32_t(i);
                from[i] = k;
            }
        }
        for (size_t k = 0; k < oldToNew.size(); ++k)
            if (oldToNew[k] == -1)
                AddDamage(m_indexBounds[k]);   // gone
        // Renumbering must come before the Move calls below, which use the new positions.
        m_index.Renumber(oldToNew, int32_t(n));
    }
    // The new values go into separate vectors because the loop still reads the old ones at
    // position k, which may differ from i.
    std::vector<CRect> bounds(n);
    std::vector<bool> selected(n, false);
    for (size_t i = 0; i < n; ++i) {
        CDrawable& child = *m_children[i];
        child.m_nIndexPos = int32_t(i);
        bounds[i] = GetIndexBounds(child, pMetrics);
        selected[i] = child.m_bSelected;
        const int32_t k = bSameOrder ? int32_t(i) : from[i];
        if (k < 0) {
            // A new child has no earlier bounds, so its current ones are passed as both old and
            // new.
            m_index.Move(int32_t(i), bounds[i], bounds[i]);
            AddDamage(bounds[i]);
        } else if (m_indexBounds[size_t(k)] != bounds[i]) {
            m_index.Move(int32_t(i), m_indexBounds[size_t(k)], bounds[i]);
            AddDamage(m_indexBounds[size_t(k)]);
            AddDamage(bounds[i]);
        } else if (size_t(k) != i || m_indexSelected[size_t(k)] != selected[i]) {
            // The place in the index stays valid, but a changed position or selection can alter
            // the picture. Removing a low child shifts all those above it, so their bounds are
            // added too.
            AddDamage(bounds[i]);
        }
    }
    m_indexBounds = std::move(bounds);
    m_indexSelected = std::move(selected);
    if (!bSameOrder) {
        m_indexed.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_indexed[i] = m_children[i].get();
    }
}

void CDrawableComposite::AddDamage(const CRect& rect) {
    // Many small rectangles cost more to paint one by one than their union.
    constexpr size_t kMaxDamage = 4096;
    if (m_damage.size() < kMaxDamage) {
        m_damage.push_back(rect);
        return;
    }
    // Reached once 4096 rectangles are held: the next one is merged with them into a single
    // rectangle, and the list grows again from there.
    CRect all = m_damage.front();
    for (const CRect& r : m_damage)
        all.UnionRect(all, r);
    all.UnionRect(all, rect);
    m_damage.assign(1, all);
}

// The cheap way to catch up after a CTouchedScope, at a cost of one bounds lookup per named child.
// The touched objects are dereferenced, so they must still be alive, and the order of the children
// must not have changed since nInStepAt.
bool CDrawableComposite::UpdateIndexFor(const std::vector<const CDrawable*>& touched, uint64_t nInStepAt) {
    if (m_nIndexStamp != nInStepAt || m_indexed.size() != m_children.size())
        return false;
    const TEXTMETRIC* pMetrics = m_bIndexEstimated ? &m_indexMetrics : nullptr;
    std::vector<bool> done(m_children.size(), false);   // a route and its layout name a connector twice
    for (const CDrawable* p : touched) {
        const int32_t k = p->m_nIndexPos;
        // The child must sit at its noted position both in the indexed list and in the current
        // one; a number left over from another composite fails this.
        if (k < 0 || size_t(k) >= m_indexed.size() || m_indexed[size_t(k)] != p || m_children[size_t(k)].get() != p ||
            done[size_t(k)])
            continue;   // not a child here, or seen
        done[size_t(k)] = true;
        CDrawable& child = *m_children[size_t(k)];
        const CRect bounds = GetIndexBounds(child, pMetrics);
        if (bounds != m_indexBounds[size_t(k)]) {
            m_index.Move(k, m_indexBounds[size_t(k)], bounds);
            AddDamage(m_indexBounds[size_t(k)]);
            AddDamage(bounds);
            m_indexBounds[size_t(k)] = bounds;
        } else if (m_indexSelected[size_t(k)] != child.m_bSelected) {
            AddDamage(bounds);
        }
        m_indexSelected[size_t(k)] = child.m_bSelected;
    }
    // Declares the index current for every change so far, which is true only if the caller's list
    // was complete. A change missing from it would stay unnoticed until the next count.
    m_nIndexStamp = GetCanvasChangeStamp();
    return true;
}

// The first call after a build leaves rects alone and answers false, but starts the tracking, so
// later calls answer true until the next rebuild.
bool CDrawableComposite::TakeIndexDamage(std::vector<CRect>& rects) {
    const bool bKnown = m_bDamageKnown;
    if (bKnown)
        rects.insert(rects.end(), m_damage.begin(), m_damage.end());
    m_damage.clear();
    m_bDamageKnown = true;
    return bKnown;
}

void CDrawableComposite::DrawPlain(CDC* pDC) {
    for (const auto& pChild : m_children)
        pChild->DrawPlain(pDC);
}

void CDrawableComposite::DrawSelection(CDC* pDC) {
    for (const auto& pChild : m_children)
        pChild->DrawSelection(pDC);
}

// Does not bring the index up to date; a stale one just gives false. The address is compared
// because m_nIndexPos may stem from another composite.
bool CDrawableComposite::GetIndexedBounds(const CDrawable& child, CRect& bounds) const {
    const int32_t i = child.m_nIndexPos;
    if (m_nIndexStamp != GetCanvasChangeStamp() || i < 0 || size_t(i) >= m_indexBounds.size() ||
        m_indexBounds.size() != m_children.size() || m_children[size_t(i)].get() != &child)
        return false;
    bounds = m_indexBounds[size_t(i)];
    return true;
}

CDrawable* CDrawableComposite::HitTest(CPoint point) {
    // Top first; a hit lies inside the child's paint bounds.
    const std::vector<int32_t>& near = ChildrenNear(CRect(point.x, point.y, point.x + 1, point.y + 1));
    // Walking the ascending positions backwards meets the topmost child first. A composite child
    // passes on the object hit inside it, while a leaf is returned itself, whatever non-null
    // pointer its HitTest gave.
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        CDrawable* pChild = m_children[size_t(*it)].get();
        if (CDrawable* pHit = pChild->HitTest(point))
            return pChild->IsComposite() ? pHit : pChild;
    }
    return nullptr;
}

bool CDrawableComposite::HitTestRect(const CRect& rect) {
    for (const auto& pChild : m_children)
        if (pChild->HitTestRect(rect))
            return true;
    return false;
}

void CDrawableComposite::Offset(int dx, int dy, bool bOnlySelected) {
    for (const auto& pChild : m_children)
        pChild->Offset(dx, dy, bOnlySelected);
}

// The rectangle is handed from child to child and grows on the way, so an empty composite returns
// it unchanged.
CRect CDrawableComposite::UnionBounds(CRect rect, bool bOnlySelected) {
    for (const auto& pChild : m_children)
        rect = pChild->UnionBounds(rect, bOnlySelected);
    return rect;
}

CPoint CDrawableComposite::GetCenter() {
    return CPoint(0, 0);
}

// Derived from the children alone: one selected child is enough, and the composite's own
// m_bSelected is not consulted.
bool CDrawableComposite::IsSelected() const {
    for (const auto& pChild : m_children)
        if (pChild->IsSelected())
            return true;
    return false;
}

void CDrawableComposite::Select(bool bSelect) {
    for (const auto& pChild : m_children)
        pChild->Select(bSelect);
}

bool CDrawableComposite::GetSavedSelection() const {
    for (const auto& pChild : m_children)
        if (pChild->GetSavedSelection())
            return true;
    return false;
}

void CDrawableComposite::SetSavedSelection(bool bSaved) {
    for (const auto& pChild : m_children)
        pChild->SetSavedSelection(bSaved);
}

void CDrawableComposite::SaveSelection() {
    for (const auto& pChild : m_children)
        pChild->SaveSelection();
}

// With capitals for selected children, a, B, c, D becomes a, c, B, D. A composite rises whole if
// anything inside it is selected, and the loop at the end then reorders its own children.
void CDrawableComposite::BringSelectedToFront() {
    // One stable pass: the selected children move behind the others, each group
    // keeping its order, so children already in the tail stay put.
    const auto firstSelected =
        std::stable_partition(m_children.begin(), m_children.end(),
                              [](const std::unique_ptr<CDrawable>& pChild) { return !pChild->IsSelected(); });
    NoteCanvasChange();
    for (auto it = firstSelected; it != m_children.end(); ++it)
        (*it)->BringSelectedToFront();
}

void CDrawableComposite::SelectInRectXorSaved(const CRect& rect) {
    if (m_children.size() < kIndexFrom) {
        for (const auto& pChild : m_children)
            pChild->SelectInRectXorSaved(rect);
        return;
    }
    // Only what is near the band can meet it (whatever meets it lies inside its
    // paint bounds): the rest keeps its saved state without being tested, so a
    // drag over a large canvas costs what the band covers.
    CRect band = rect;
    // A band dragged up or to the left has its edges swapped, so the index query gets an ordered
    // copy while the children receive the caller's rectangle.
    band.NormalizeRect();
    const std::vector<int32_t>& near = ChildrenNear(band);
    std::vector<bool> isNear(m_children.size(), false);
    for (const int32_t i : near)
        isNear[size_t(i)] = true;
    for (size_t i = 0; i < m_children.size(); ++i) {
        CDrawable& child = *m_children[i];
        // Composites are called even when far from the band, since the state to restore lies in
        // their leaves. For a distant leaf, copying the saved flag equals the full rule, because
        // false != saved is saved.
        if (isNear[i] || child.IsComposite())
            child.SelectInRectXorSaved(rect);
        else
            child.m_bSelected = child.m_bSavedSelection;
    }
}

int CDrawableComposite::HasSelection() const {
    int n = 0;
    for (const auto& pChild : m_children)
        n += pChild->HasSelection();
    return n;
}

CDrawable* CDrawableComposite::GetIfSelected() {
    for (const auto& pChild : m_children)
        if (CDrawable* p = pChild->FindSelected())
            return p;
    return nullptr;
}

// The count is checked first because GetIfSelected stops at its first find and could not tell one
// selected leaf from several.
CDrawable* CDrawableComposite::FindSelected() {
    return HasSelection() == 1 ? GetIfSelected() : nullptr;
}

void CDrawableComposite::CollectSelected(std::vector<CDrawable*>& selected) {
    for (const auto& pChild : m_children)
        pChild->CollectSelected(selected);
}

CBindings* CDrawableComposite::GetBindings() { return nullptr; }
CString* CDrawableComposite::GetComment() { return nullptr; }
CString* CDrawableComposite::GetReminder() { return nullptr; }
bool CDrawableComposite::IsComposite() const { return true; }

// The new child lands at the end of the list and so on top. A null is refused, as the loops over
// m_children dereference each entry without a check.
bool CDrawableComposite::AddChild(std::unique_ptr<CDrawable> pChild) {
    if (!pChild)
        return false;
    m_children.push_back(std::move(pChild));
    NoteCanvasChange();
    return true;
}

bool CDrawableComposite::Contains(const CDrawable* pDrawable) const {
    for (const auto& pChild : m_children)
        if (pChild->Contains(pDrawable))
            return true;
    return false;
}

void CDrawableComposite::DeleteSelected() {
    NoteCanvasChange();
    for (size_t i = 0; i < m_children.size();) {
        CDrawable* pChild = m_children[i].get();
        if (!pChild->IsComposite() && pChild->IsSelected()) {
            // The next child slides into position i, so i must not advance here. Composites are
            // not erased by this loop, even when their last leaf goes.
            m_children.erase(m_children.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (pChild->IsComposite() && pChild->IsSelected())
            pChild->DeleteSelected();
        ++i;
    }
}

void CDrawableComposite::DetachSelected() {
    for (const auto& pChild : m_children)
        pChild->DetachSelected();
}

int CDrawableComposite::FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) {
    int n = 0;
    for (const auto& pChild : m_children)
        n += pChild->FindOccurrences(strName, nKind, pContext);
    return n;
}

CString CDrawableComposite::GetLabel() const {
    return CString();
}

int CDrawableComposite::CountOfClass(const CRuntimeClass* pClass) const {
    int n = 0;
    for (const auto& pChild : m_children)
        if (!pChild->IsComposite() && (!pClass || pChild->IsKindOf(pClass)))
            ++n;
    return n;
}

// Four leaves with ids 2, 7, 2, -1 show the rule. The first keeps 2; 7 is out of range, the second
// 2 is a duplicate and -1 is unset, so these three get 0, 1 and 3, with 7, 2 and -1 left in
// m_nPrevId. Kept and filled ids together are exactly 0 to n-1.
void CDrawableComposite::AssignIds(const CRuntimeClass* pClass) {
    const int n = CountOfClass(pClass);
    std::set<int> used;
    std::vector<CDrawable*> queued;
    for (const auto& pChild : m_children) {
        if (pChild->IsComposite() || (pClass && !pChild->IsKindOf(pClass)))
            continue;
        // A second object with a surviving id is renumbered like a new one.
        if (pChild->m_nId != -1 && pChild->m_nId >= 0 && pChild->m_nId < n && !used.count(pChild->m_nId)) {
            used.insert(pChild->m_nId);
            pChild->m_nPrevId = -1;
        } else {
            pChild->m_nPrevId = pChild->m_nId;
            queued.push_back(pChild.get());
        }
    }
    // The counter need not restart for each object, since every id below it is already taken.
    int nCounter = 0;
    for (CDrawable* pChild : queued) {
        while (used.count(nCounter))
            ++nCounter;
        pChild->m_nId = nCounter;
        used.insert(nCounter);
    }
}

// Nested composites clear the ids of their selected leaves only, whatever was asked of this one.
void CDrawableComposite::ClearIds(bool bOnlySelected) {
    for (const auto& pChild : m_children) {
        if (pChild->IsComposite())
            static_cast<CDrawableComposite*>(pChild.get())->ClearIds(true);
        else if (!bOnlySelected || pChild->IsSelected())
            pChild->m_nId = -1;
    }
}

// Ids are unique per class only, so with a null class leaves of different classes can share a key,
// and the later child replaces the earlier one. The map does not own the objects.
void CDrawableComposite::BuildIdMap(std::map<int, CDrawable*>& idMap, const CRuntimeClass* pClass) const {
    idMap.clear();
    for (const auto& pChild : m_children)
        if (!pChild->IsComposite() && (!pClass || pChild->IsKindOf(pClass)))
            idMap[pChild->m_nId] = pChild.get();
}

// If several leaves match, the lowest in the z-order is returned.
CDrawable* CDrawableComposite::FindById(int nId, const CRuntimeClass* pClass) const {
    for (const auto& pChild : m_children)
        if (!pChild->IsComposite() && (!pClass || pChild->IsKindOf(pClass)) && pChild->m_nId == nId)
            return pChild.get();
    return nullptr;
}

std::unique_ptr<CDrawable> CDrawableComposite::RemoveChild(const CDrawable* pChild) {
    const int i = IndexOfChild(pChild);
    if (i < 0)
        return nullptr;
    // Moved out before the erase, which then destroys an empty pointer and not the object. The
    // child keeps its old m_nIndexPos, which is why index code checks that number against the
    // address.
    std::unique_ptr<CDrawable> owned = std::move(m_children[size_t(i)]);
    m_children.erase(m_children.begin() + i);
    NoteCanvasChange();
    return owned;
}

int CDrawableComposite::IndexOfChild(const CDrawable* pChild) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == pChild)
            return int(i);
    return -1;
}
