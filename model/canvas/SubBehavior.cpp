/*
 * Groups canvas objects into a frame without taking them over. Membership is held twice, in the
 * frame's m_members and in each member's m_pOwnerFrame; CreateFromSelection sets both sides and
 * Dissolve clears both, so a frame has to be dissolved before it is deleted. The box is derived
 * from the members by UpdateBounds and stored with the frame. The composite applies these steps to
 * the frames among its children and carries selection over to their members.
 */
#include "model/canvas/SubBehavior.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>

IMPLEMENT_SERIAL(CSubBehavior, CDrawable, 0)
IMPLEMENT_DYNAMIC(CSubBehaviorComposite, CDrawableComposite)

namespace {

// CElement and CConnector share the base CElemConnData, which a CDrawable pointer does not convert
// to directly, so each class is tried in turn; null for any other kind.
CElemConnData* AsMember(CDrawable* p) {
    if (auto* pElement = DynamicDowncast<CElement>(p))
        return pElement;
    return DynamicDowncast<CConnector>(p);
}

}  // namespace

void CSubBehavior::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // An image carries only selected objects; a member outside it would be
        // written where nothing could own it when read back.
        const bool bSelection = IsSelectionMode();
        std::vector<CDrawable*> members;
        for (CDrawable* pMember : m_members)
            if (!bSelection || pMember->IsSelected())
                members.push_back(pMember);
        ar << int32_t(members.size());
        for (CDrawable* pMember : members)
            ar.WriteObject(pMember);
        ar << m_rect << m_nExecMode << m_nId;
        return;
    }
    const int32_t nCount = ar.ReadCount32(2);
    std::vector<CDrawable*> members;
    members.reserve(size_t(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        auto* pMember = DynamicDowncast<CDrawable>(ar.ReadObject(RUNTIME_CLASS(CDrawable)));
        if (!pMember || !AsMember(pMember))
            ar.Fail(CArchiveException::badClass);   // only elements and connectors belong to frames
        // A member listed twice would be moved twice by Offset.
        if (std::find(members.begin(), members.end(), pMember) != members.end())
            ar.Fail(CArchiveException::badIndex);
        members.push_back(pMember);
    }
    m_members = std::move(members);
    ar >> m_rect >> m_nExecMode >> m_nId;
    if (!IsExecMode(m_nExecMode) || !IsStoredRect(m_rect))
        ar.Fail(CArchiveException::badValue);
    NoteCanvasChange();
}

void CSubBehavior::Draw(CDC* pDC) {
    // The highlight goes first so that the black outline is drawn over it, and the null brush
    // leaves what lies inside the frame visible.
    if (m_bSelected)
        DrawSelection(pDC);
    const CPen oldPen = pDC->SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    CBrush hollow;
    hollow.CreateNullBrush();
    const CBrush oldBrush = pDC->SelectObject(hollow);
    pDC->Rectangle(m_rect);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CSubBehavior::DrawSelection(CDC* pDC) {
    const CPen oldPen = pDC->SelectObject(CPen(PS_SOLID, 3, RGB(153, 153, 255)));
    CBrush hollow;
    hollow.CreateNullBrush();
    const CBrush oldBrush = pDC->SelectObject(hollow);
    CRect r = m_rect;
    r.InflateRect(2, 2);
    pDC->Rectangle(r);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

CDrawable* CSubBehavior::HitTest(CPoint point) {
    CRect r = m_rect;
    // PtInRect leaves out the right and bottom edges, hence one more on those sides: a box from
    // 100 to 200 is hit from 97 to 203, and its whole interior counts.
    r.InflateRect(3, 3, 4, 4);
    return r.PtInRect(point) ? this : nullptr;
}

bool CSubBehavior::HitTestRect(const CRect& rect) {
    CRect q = rect;
    q.NormalizeRect();
    CRect both;
    return both.IntersectRect(q, m_rect);
}

void CSubBehavior::Offset(int dx, int dy, bool bOnlySelected) {
    NoteCanvasChange(this);
    if (!bOnlySelected) {
        // Everything moves, each member in its own composite.
        m_rect.OffsetRect(dx, dy);
        return;
    }
    // One selected member is enough to carry the whole frame along, even when the frame itself is
    // not selected.
    const bool bMoves = m_bSelected || std::any_of(m_members.begin(), m_members.end(),
                                                   [](CDrawable* p) { return p->IsSelected(); });
    if (!bMoves)
        return;
    // The frame moves as one: its members that no composite moves go along.
    m_rect.OffsetRect(dx, dy);
    for (CDrawable* pMember : m_members)
        if (!pMember->IsSelected())
            pMember->Offset(dx, dy, false);
}

CRect CSubBehavior::UnionBounds(CRect rect, bool bOnlySelected) {
    if (!bOnlySelected || m_bSelected)
        rect.UnionRect(rect, m_rect);
    return rect;
}

CRect CSubBehavior::GetPaintBounds() {
    CRect r = m_rect;
    r.InflateRect(10, 10);
    return r;
}

CPoint CSubBehavior::GetCenter() {
    return m_rect.CenterPoint();
}

void CSubBehavior::UpdateBounds() {
    CRect r;
    for (CDrawable* pMember : m_members)
        r = pMember->UnionBounds(r, false);
    // Members spanning 100 to 300 give a box from 90 to 310. It is clamped before the comparison,
    // so a change is noted only when the stored box will really differ.
    r.InflateRect(10, 10);
    r = ClampStoredRect(r);
    if (r != m_rect)
        NoteCanvasChange(this);
    m_rect = r;
}

void CSubBehavior::Dissolve() {
    // Only a back pointer to this frame is cleared; a member that belongs to another one by now
    // keeps it.
    for (CDrawable* pMember : m_members)
        if (CElemConnData* pData = AsMember(pMember); pData && pData->m_pOwnerFrame == this)
            pData->m_pOwnerFrame = nullptr;
    m_members.clear();
}

void CSubBehavior::CollectSelection(CDrawable& canvas, std::vector<CDrawable*>& list) {
    list.clear();
    std::vector<CDrawable*> selected;
    canvas.CollectSelected(selected);
    int nRectangles = 0;
    for (CDrawable* p : selected)
        if (p->IsKindOf(RUNTIME_CLASS(CElement))) {
            list.push_back(p);
            nRectangles += p->IsKindOf(RUNTIME_CLASS(CNode)) ? 1 : 0;
        }
    if (nRectangles < 2) {
        list.clear();
        return;
    }
    // A connector joins only when both its ends are attached and selected; one leading out of the
    // selection stays outside the frame.
    for (CDrawable* p : selected) {
        auto* pConnector = dynamic_cast<CConnector*>(p);
        if (pConnector && pConnector->m_pStart && pConnector->m_pStart->IsSelected() && pConnector->m_pEnd &&
            pConnector->m_pEnd->IsSelected())
            list.push_back(pConnector);
    }
}

bool CSubBehavior::CanCreateFromSelection(CDrawable& canvas) {
    std::vector<CDrawable*> selected;
    canvas.CollectSelected(selected);
    for (CDrawable* p : selected)
        if (p->IsKindOf(RUNTIME_CLASS(CSubBehavior)))
            return false;
    std::vector<CDrawable*> list;
    CollectSelection(canvas, list);
    if (list.empty())
        return false;
    // Only objects that would become members are checked: a selected connector with an unselected
    // end does not stand in the way, even when it has a frame.
    for (CDrawable* p : list)
        if (CElemConnData* pData = AsMember(p); pData && pData->m_pOwnerFrame)
            return false;
    return true;
}

std::unique_ptr<CSubBehavior> CSubBehavior::CreateFromSelection(CDrawable& canvas) {
    if (!CanCreateFromSelection(canvas))
        return nullptr;
    auto pFrame = std::make_unique<CSubBehavior>();
    pFrame->m_nExecMode = 4;
    std::vector<CDrawable*> list;
    // The list is taken first, because CollectSelection reads the selection that Select(false) is
    // about to clear. The loop below then selects the members again, but not a connector that was
    // left out of the list.
    CollectSelection(canvas, list);
    canvas.Select(false);
    for (CDrawable* p : list) {
        AsMember(p)->m_pOwnerFrame = pFrame.get();
        p->Select(true);
    }
    pFrame->m_members = std::move(list);
    // Needs m_members in place. The members already point at the frame, so a caller that drops it
    // instead of adding it must call Dissolve first.
    pFrame->UpdateBounds();
    return pFrame;
}

// ---------------------------------------------------------------- CSubBehaviorComposite

const CRuntimeClass* CSubBehaviorComposite::GetChildClass() const {
    return RUNTIME_CLASS(CSubBehavior);
}

std::vector<CSubBehavior*> CSubBehaviorComposite::GetFrames() const {
    std::vector<CSubBehavior*> out;
    for (const auto& pChild : m_children)
        if (auto* pFrame = dynamic_cast<CSubBehavior*>(pChild.get()))
            out.push_back(pFrame);
    return out;
}

void CSubBehaviorComposite::UpdateBounds() {
    for (CSubBehavior* pFrame : GetFrames())
        pFrame->UpdateBounds();
}

void CSubBehaviorComposite::SelectMembersOfSelected(bool bSelect) {
    for (CSubBehavior* pFrame : GetFrames())
        if (pFrame->IsSelected())
            for (CDrawable* pMember : pFrame->m_members)
                pMember->Select(bSelect);
}

bool CSubBehaviorComposite::CanCut() const {
    for (CSubBehavior* pFrame : GetFrames()) {
        // A frame that is itself selected does not block the cut, whichever of its members are
        // selected.
        if (pFrame->IsSelected())
            continue;
        for (CDrawable* pMember : pFrame->m_members)
            if (pMember->IsSelected())
                return false;
    }
    return true;
}

bool CSubBehaviorComposite::Remove(CSubBehavior* pFrame) {
    if (IndexOfChild(pFrame) < 0)
        return false;
    // Comes before the removal: deleting the frame first would leave its members pointing at freed
    // memory.
    pFrame->Dissolve();
    RemoveChild(pFrame);   // deleted here; its members stay
    return true;
}
