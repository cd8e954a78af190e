/*
 * Draws an oval element and does the geometry that selection and connector routing need. Hit tests
 * work on the selection rectangle's oval, while the attach and border points that connectors end
 * on lie on the oval of m_rect itself.
 */
#include "model/canvas/Condition.h"

#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CCondition, CElement, 0)

void CCondition::Serialize(CArchive& ar) {
    CElement::Serialize(ar);
}

void CCondition::Draw(CDC* pDC) {
    CElement::Draw(pDC);
    const CPen oldPen = pDC->GetCurrentPen();
    const CBrush oldBrush = pDC->GetCurrentBrush();
    if (m_bHighlight) {
        pDC->SelectObject(CPen(PS_NULL, 1, 0));
        pDC->SelectObject(CBrush(CanvasEnvironmentOf(pDC).crConditionHighlight));
        // Painted first and 4 units larger, so the white oval drawn over it leaves a coloured rim.
        CRect r = m_rect;
        r.InflateRect(4, 4);
        r.OffsetRect(0, 1);
        pDC->Ellipse(r);
    }
    pDC->SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    pDC->SelectObject(CBrush(RGB(255, 255, 255)));
    pDC->Ellipse(m_rect);
    const int cy = (m_rect.top + m_rect.bottom) / 2;
    DrawBreakpoint(pDC, CRect(m_rect.left + 4, cy - 4, m_rect.left + 11, cy + 3));
    DrawReminder(pDC, CRect(m_rect.right - 11, cy - 2, m_rect.right - 7, cy + 2));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    CRect text = m_rect;
    // The text box is moved down instead of being centred by height; DT_NOCLIP lets the text run
    // past its lower edge.
    text.OffsetRect(0, m_rect.Height() > 37 ? 13 : 11);
    pDC->DrawText(m_strDisplay, text, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
    pDC->SetBkColor(oldBk);
}

void CCondition::DrawSelection(CDC* pDC) {
    const CPen oldPen = pDC->SelectObject(CPen(PS_NULL, 1, 0));
    const CBrush oldBrush = pDC->SelectObject(CBrush(RGB(153, 153, 255)));
    CRect r = GetSelectionRect();
    if (m_bHighlight) {
        r.InflateRect(4, 4, 3, 3);
        r.OffsetRect(0, 1);
    }
    pDC->Ellipse(r);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

CDrawable* CCondition::HitTest(CPoint point) {
    const CRect r = GetSelectionRect();
    const double a = r.Width() / 2.0;
    const double b = r.Height() / 2.0;
    // A flat oval has no inside, and the divisions below would be by zero.
    if (a == 0 || b == 0)
        return nullptr;
    // Scaled by the half axes the oval becomes the unit circle: with a = 40, a point 40 right of
    // the centre and level with it gives x = 1, y = 0, which still hits.
    const double x = (point.x - (r.left + a)) / a;
    const double y = (point.y - (r.top + b)) / b;
    return x * x + y * y <= 1.0 ? this : nullptr;
}

bool CCondition::HitTestRect(const CRect& rect) {
    CRect q = rect;
    q.NormalizeRect();
    const CRect r = GetSelectionRect();
    CRect i;
    if (!i.IntersectRect(q, r))
        return false;
    const double cx = r.left + r.Width() / 2.0;
    const double cy = r.top + r.Height() / 2.0;
    // An overlap that spans the centre's column or row holds a point of one of the oval's axes,
    // which lies inside the oval.
    if ((i.left <= cx && cx <= i.right) || (i.top <= cy && cy <= i.bottom))
        return true;
    // Only the corner of the overlap nearest to the centre can lie in the oval.
    const int x = i.left > cx ? i.left : i.right;
    const int y = i.top > cy ? i.top : i.bottom;
    return HitTest(CPoint(x, y)) != nullptr;
}

CPoint CCondition::GetAttachPoint(CPoint p) {
    const CPoint c = m_rect.CenterPoint();
    const double a = m_rect.Width() / 2.0;
    const double b = m_rect.Height() / 2.0;
    // A point inside the oval gives the centre back; connector routing compares the result with
    // the centre to notice that its elbow lies inside.
    if (HitTest(p) || a == 0 || b == 0)
        return c;
    // The slope below would divide by zero on a vertical line.
    if (p.x == c.x)
        return CPoint(c.x, ToStoredCoordinate(p.y > c.y ? c.y + b : c.y - b));
    const double k = (double(p.y) - c.y) / (double(p.x) - c.x);
    // From x*x/(a*a) + y*y/(b*b) = 1 with y = k*x. For a = 40, b = 30 and k = 1 both dx and dy
    // come to 24; the signs are put back from the side p lies on.
    const double dx = std::sqrt(1.0 / (1.0 / (a * a) + k * k / (b * b)));
    // k = 0 (p level with the centre) meets the oval at its side: no vertical part.
    const double dy = k == 0 ? 0.0 : std::sqrt(1.0 / (1.0 / (a * a * k * k) + 1.0 / (b * b)));
    return CPoint(ToStoredCoordinate(c.x + (p.x > c.x ? dx : -dx)), ToStoredCoordinate(c.y + (p.y > c.y ? dy : -dy)));
}

CPoint CCondition::GetNearestBorderPoint(CPoint p) {
    const CRect& r = m_rect;
    const double a = r.Width() / 2.0;
    const double b = r.Height() / 2.0;
    // A box without width or height (read from a file, not yet laid out) has no
    // border to snap to.
    if (a == 0 || b == 0)
        return p;
    const double cx = r.left + a;
    const double cy = r.top + b;
    // Only one coordinate moves. Within the box's width, or 3 units beyond, p goes up or down onto
    // the oval; otherwise, if level with the box, it goes sideways. A point inside the box or off
    // its corners stays as it is.
    if (p.x >= r.left - 3 && p.x <= r.right + 3) {
        // In the 3 unit margin the term is negative: with a = 40 and p 43 from the centre it is
        // about -0.16, so it is raised to 0 before the root.
        const double s = std::sqrt(std::max(0.0, 1.0 - (p.x - cx) * (p.x - cx) / (a * a)));
        if (p.y >= r.bottom)
            p.y = ToStoredCoordinate(cy + b * s);
        else if (p.y <= r.top)
            p.y = ToStoredCoordinate(cy - b * s);
    } else if (p.y >= r.top - 3 && p.y <= r.bottom + 3) {
        const double s = std::sqrt(std::max(0.0, 1.0 - (p.y - cy) * (p.y - cy) / (b * b)));
        if (p.x >= r.right)
            p.x = ToStoredCoordinate(cx + a * s);
        else if (p.x <= r.left)
            p.x = ToStoredCoordinate(cx - a * s);
    }
    return p;
}

CString CCondition::GetLabel() const {
    return "Condition " + (m_strExpression.IsEmpty() ? CString("None") : m_strExpression);
}
