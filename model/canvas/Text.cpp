/*
 * Keeps a text box whose height follows from its width and wording. Measuring needs a drawing
 * context, so loading a file or dragging a handle only raises m_bNeedsSize, and the next Draw or
 * SizeToText measures. m_nHandle ties a width drag together: HitTestWidthHandle sets it,
 * TrackWidthHandle moves the edge it names, MeasureText holds the opposite edge still, and
 * SizeToText ends the drag.
 */
#include "model/canvas/Text.h"

#include "platform/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CText, CDrawable, 0)
IMPLEMENT_DYNAMIC(CTextComposite, CDrawableComposite)

namespace {
// Shared by measuring and drawing, so both break lines alike. DT_NOPREFIX keeps an ampersand as it
// is.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
}

CText::CText() {
    // Proof quality, variable pitch, Swiss family: only face, height and weight
    // change what is drawn.
    m_font.CreateFont(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, 1 /*default charset*/, 0, 0, 2 /*proof*/, 2 | 0x20,
                      "MS Sans Serif");
}

void CText::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_rect << m_strText << m_nId;
        return;
    }
    ar >> m_rect >> m_strText >> m_nId;
    if (!IsStoredRect(m_rect))
        ar.Fail(CArchiveException::badValue);
    // A file's box is measured again with our fonts; an image of objects this
    // editor wrote (undo, paste) keeps the box as it was, so undoing a delete
    // gives the text back exactly.
    m_bNeedsSize = !IsSelectionMode();
    NoteCanvasChange();
}

void CText::Draw(CDC* pDC) {
    if (m_nHandle == kTextHidden)
        return;
    // The font goes in before measuring, as MeasureText works with whatever font the context
    // holds.
    const CFont oldFont = pDC->SelectObject(m_font);
    if (m_bNeedsSize)
        MeasureText(pDC);
    CRect r = m_rect;
    pDC->DrawText(m_strText, r, kTextFormat);
    pDC->SelectObject(oldFont);
    if (m_bSelected)
        DrawSelection(pDC);
}

CRect CText::GetLeftHandleRect() const {
    // For a box from 100 to 200 across and 0 to 75 down, cy is 37 and the handle covers 94 to 99
    // by 34 to 39, clear of the text.
    const int cy = (m_rect.top + m_rect.bottom) / 2;
    return CRect(m_rect.left - 6, cy - 3, m_rect.left - 1, cy + 2);
}

CRect CText::GetRightHandleRect() const {
    const int cy = (m_rect.top + m_rect.bottom) / 2;
    return CRect(m_rect.right + 2, cy - 3, m_rect.right + 7, cy + 2);
}

void CText::DrawSelection(CDC* pDC) {
    const int cx = (m_rect.left + m_rect.right) / 2;
    // The outer columns use the same offsets as the width handles, so the filled squares line up
    // with those above and below.
    const int xs[3][2] = {{m_rect.left - 6, m_rect.left - 1}, {cx - 3, cx + 2}, {m_rect.right + 2, m_rect.right + 7}};
    const int ys[2][2] = {{m_rect.top - 3, m_rect.top + 2}, {m_rect.bottom - 1, m_rect.bottom + 4}};
    for (const auto& y : ys)
        for (const auto& x : xs)
            pDC->Rectangle(CRect(x[0], y[0], x[1], y[1]));
    pDC->FillSolidRect(GetLeftHandleRect(), RGB(0, 0, 0));
    pDC->FillSolidRect(GetRightHandleRect(), RGB(0, 0, 0));
}

CRect CText::GetHitRect() const {
    CRect r = m_rect;
    r.InflateRect(5, 2, 7, 4);
    return r;
}

CDrawable* CText::HitTest(CPoint point) {
    return GetHitRect().PtInRect(point) ? this : nullptr;
}

bool CText::HitTestRect(const CRect& rect) {
    CRect q = rect;
    q.NormalizeRect();
    CRect both;
    return both.IntersectRect(q, GetHitRect());
}

void CText::Offset(int dx, int dy, bool bOnlySelected) {
    if (!bOnlySelected || m_bSelected) {
        m_rect.OffsetRect(dx, dy);
        NoteCanvasChange(this);
    }
}

CRect CText::UnionBounds(CRect rect, bool bOnlySelected) {
    if (!bOnlySelected || m_bSelected)
        rect.UnionRect(rect, m_rect);
    return rect;
}

CRect CText::GetPaintBounds() {
    if (m_bNeedsSize)
        return CDrawable::GetPaintBounds();
    CRect r = m_rect;
    r.InflateRect(10, 6);   // the width handles and the selection marks
    return r;
}

CPoint CText::GetCenter() {
    return m_rect.CenterPoint();
}

CText* CText::HitTestWidthHandle(CPoint point) {
    if (GetLeftHandleRect().PtInRect(point))
        m_nHandle = kTextHandleLeft;
    else if (GetRightHandleRect().PtInRect(point))
        m_nHandle = kTextHandleRight;
    else
        m_nHandle = kTextHandleNone;
    return m_nHandle != kTextHandleNone ? this : nullptr;
}

void CText::TrackWidthHandle(int x) {
    if (m_nHandle == kTextHandleLeft) {
        // The offsets keep x inside the handle being dragged, and the tests drop a step that would
        // bring an edge onto or past the opposite one.
        if (x + 4 < m_rect.right)
            m_rect.left = x + 4;
    } else if (m_nHandle == kTextHandleRight) {
        if (m_rect.left < x - 5)
            m_rect.right = x - 5;
    } else {
        return;
    }
    m_bNeedsSize = true;
    NoteCanvasChange(this);
}

void CText::SizeToText(CDC* pDC) {
    if (m_bNeedsSize) {
        const CFont oldFont = pDC->SelectObject(m_font);
        MeasureText(pDC);
        pDC->SelectObject(oldFont);
    }
    // Reset only after measuring, which reads the handle to choose the fixed edge.
    m_nHandle = kTextHandleNone;
}

void CText::MeasureText(CDC* pDC) {
    const int nLeft0 = m_rect.left;
    const int nRight0 = m_rect.right;
    const int nWidth0 = nRight0 - nLeft0;
    CRect r = m_rect;
    // DT_CALCRECT draws nothing; it sets the height for the wrapped lines and widens r when a
    // single word does not fit.
    pDC->DrawText(m_strText, r, DT_CALCRECT | kTextFormat);
    // The right edge stays put. A box dragged down to 150 to 200 that holds a word 70 wide becomes
    // 130 to 200.
    if (m_nHandle == kTextHandleLeft) {
        const int nWidth = std::max(nWidth0, r.Width());
        m_rect = CRect(nRight0 - nWidth, r.top, nRight0, r.bottom);
    } else if (m_nHandle == kTextHandleRight) {
        const int nWidth = std::max(nWidth0, r.Width());
        m_rect = CRect(nLeft0, r.top, nLeft0 + nWidth, r.bottom);
    } else {
        // Without a drag the measured width is taken as it is, even when narrower than before.
        m_rect = r;
    }
    // Nothing to note: a text to be measured is indexed as unbounded.
    m_rect = ClampStoredRect(m_rect);
    m_bNeedsSize = false;
}

const CRuntimeClass* CTextComposite::GetChildClass() const {
    return RUNTIME_CLASS(CText);
}

CText* CTextComposite::HitTestWidthHandle(CPoint point) {
    // The search stops at the first hit, so texts further down keep the handle state they had.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (auto* pText = dynamic_cast<CText*>(it->get()))
            if (CText* pHit = pText->HitTestWidthHandle(point))
                return pHit;
    return nullptr;
}
