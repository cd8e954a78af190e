/*
 * Stores, routes, draws and hit-tests the arrows between elements, singly and as a collection. An
 * end is attached to an element or is a free point; Route finds the end points from the attached
 * elements, and Layout derives the arrow head, label, breakpoint dot and curve control point from
 * them. Measuring text needs a device context, so a connector with m_bNeedsLayout set is measured
 * and routed by its next Draw. Connectors running opposite ways between the same two elements are
 * twins, drawn as curves bowing apart, and their flags must be kept right whenever an end changes.
 */
#include "model/canvas/Connector.h"

#include "model/canvas/Breakpoint.h"
#include "model/project/FileVersions.h"
#include "model/decl/CheckingContext.h"

#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

IMPLEMENT_SERIAL(CConnector, CDrawable, 0)
IMPLEMENT_DYNAMIC(CConnectorComposite, CDrawableComposite)

namespace {

constexpr double kPi = std::numbers::pi;

// The geometry below works in 64-bit integers and doubles: coordinates are
// within the stored reach, and nothing they give can overflow.

CPoint Midpoint(CPoint a, CPoint b) {
    // The division truncates toward zero, so -3 and 0 give -1.
    return CPoint(int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2));
}

// p plus r in the direction of the angle, each coordinate truncated toward zero.
CPoint Polar(CPoint p, double r, double angle) {
    return CPoint(ToStoredCoordinate(p.x + r * std::cos(angle)), ToStoredCoordinate(p.y + r * std::sin(angle)));
}

int64_t Square(int64_t v) {
    return v * v;
}

int64_t Distance(int32_t a, int32_t b) {
    return std::abs(int64_t(a) - b);
}

// Within 4 units of the segment and within its length.
bool NearSegment(CPoint a, CPoint b, CPoint p) {
    const double vx = double(b.x) - a.x, vy = double(b.y) - a.y;
    const double f = vx * vx + vy * vy;
    // A segment without length is not hit, and the divisions by f below stay valid.
    if (f <= 0)
        return false;
    // t*t/f is the squared distance along the segment to the foot of p, and d2 less that is the
    // squared distance from the line. For a segment from (0,0) to (10,0) and p (6,3): f = 100, t =
    // 60, t*t/f = 36, d2 = 45, and 9 is within 16.
    const double t = vx * (double(p.x) - a.x) + vy * (double(p.y) - a.y);
    const double d2 = double(Square(int64_t(p.x) - a.x) + Square(int64_t(p.y) - a.y));
    return t >= 0 && t * t / f <= f && d2 - t * t / f <= 16;
}

// Only a is tested for lying inside. When b is inside and a is not, the segment has to enter
// through an edge, which the crossing tests find; each looks only at an edge that a lies beyond
// and b reaches.
bool SegmentMeetsRect(CPoint a, CPoint b, const CRect& q) {
    if (q.PtInRect(a))
        return true;
    if (a.x != b.x) {
        auto crossesAtX = [&](int x) {
            const double y = a.y + (double(x) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x);
            return y >= q.top && y <= q.bottom;
        };
        if (a.x < q.left && b.x >= q.left && crossesAtX(q.left))
            return true;
        if (a.x > q.right && b.x <= q.right && crossesAtX(q.right))
            return true;
    }
    if (a.y != b.y) {
        auto crossesAtY = [&](int y) {
            const double x = a.x + (double(y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            return x >= q.left && x <= q.right;
        };
        if (a.y > q.bottom && b.y <= q.bottom && crossesAtY(q.bottom))
            return true;
        if (a.y < q.top && b.y >= q.top && crossesAtY(q.top))
            return true;
    }
    return false;
}

bool IsElbow(int32_t nElbow) {
    return nElbow == kElbowCounterClockwise || nElbow == kElbowClockwise;
}

CRect Measure(CDC* pDC, const CString& text) {
    // DT_CALCRECT fills in the size and draws nothing. The box starts at the origin, and Layout
    // moves it into place.
    CRect r(0, 0, 0, 0);
    pDC->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return r;
}

}  // namespace

// ---------------------------------------------------------------- record

void CConnector::Serialize(CArchive& ar) {
    const bool bSelection = IsSelectionMode();
    if (ar.IsStoring()) {
        // In selection mode a reference to an unselected object is stored as null, so the record
        // does not pull that object in. The end point is stored as well, so such an end reads back
        // as a free one at the same place.
        auto kept = [&](CDrawable* p) { return (p && (!bSelection || p->IsSelected())) ? p : nullptr; };
        ar.WriteObject(kept(m_pStart));
        ar.WriteObject(kept(m_pEnd));
        ar << m_ptStart << m_ptEnd << m_nPriority << m_bInterrupt << m_nElbow;
        m_bindings.Serialize(ar);
        ar << m_nId << m_strComment << m_strReminder;
        ar.WriteObject(kept(m_pOwnerFrame));
        return;
    }
    // Fields that came with later versions are read only from that version on and otherwise get a
    // default. The order of reads has to match the order of writes above.
    const int32_t nVersion = GetCanvasReadVersion(ar);
    m_pStart = ar.ReadObjectAs<CElement>();
    m_pEnd = ar.ReadObjectAs<CElement>();
    ar >> m_ptStart >> m_ptEnd >> m_nPriority >> m_bInterrupt;
    if (!IsStoredPoint(m_ptStart) || !IsStoredPoint(m_ptEnd))
        ar.Fail(CArchiveException::badValue);
    m_nElbow = kElbowNone;
    if (nVersion >= kBtnElbowFrom)
        ar >> m_nElbow;
    if (m_nElbow != kElbowNone && !IsElbow(m_nElbow))
        ar.Fail(CArchiveException::badValue);
    m_bindings.Serialize(ar);
    ar >> m_nId;
    m_strComment.Empty();
    if (nVersion >= kBtnConnectorCommentFrom)
        ar >> m_strComment;
    m_strReminder.Empty();
    if (nVersion >= kBtnRemindersFrom)
        ar >> m_strReminder;
    m_pOwnerFrame = nullptr;
    if (nVersion >= kBtnFramesFrom)
        m_pOwnerFrame = ar.ReadObjectAs<CSubBehavior>();
    // The priority ranks a connector among those leaving its start element, so without a start it
    // is -1, as SetStartElement also keeps it.
    if (!m_pStart)
        m_nPriority = -1;
    // Text sizes and the route are not in the record, so the next Draw has to work them out.
    m_bNeedsLayout = true;
    NoteCanvasChange();
}

// ---------------------------------------------------------------- ends and twins

void CConnector::ClearTwinsBack(CElement* pFrom, CElement* pTo) {
    if (pFrom && pTo && !pFrom->FindOutgoingTo(pTo))
        pTo->SetTwinTo(pFrom, false);
}

void CConnector::SetStartElement(CElement* pElement) {
    if (pElement == m_pStart)
        return;
    NoteCanvasChange(this);
    CElement* pOld = m_pStart;
    const bool bWasTwin = m_bTwin != 0;
    // The old start has to forget this connector before ClearTwinsBack asks it for others to the
    // same end, or this one would be found and the flags back would stay set.
    if (pOld)
        pOld->RemoveOutgoing(this);
    m_pStart = pElement;
    if (pElement) {
        pElement->AddOutgoing(this);
    } else if (m_nPriority != -1) {
        m_nPriority = -1;
        m_bNeedsLayout = true;
    }
    if (bWasTwin)
        ClearTwinsBack(pOld, m_pEnd);
    // Run last, when both ends are final, because the new pair may have a connector the other way.
    UpdateTwin();
}

void CConnector::SetEndElement(CElement* pElement) {
    if (pElement == m_pEnd)
        return;
    NoteCanvasChange(this);
    CElement* pOld = m_pEnd;
    const bool bWasTwin = m_bTwin != 0;
    // This connector stays among the start's outgoing ones, so the new end must be stored before
    // ClearTwinsBack searches them for one to the old end.
    m_pEnd = pElement;
    if (bWasTwin)
        ClearTwinsBack(m_pStart, pOld);
    UpdateTwin();
}

bool CConnector::UpdateTwin() {
    // A twin needs two different attached elements. The end element is asked because the opposite
    // connector would be one that leaves it.
    if (m_pStart && m_pEnd && m_pStart != m_pEnd)
        m_bTwin = m_pEnd->SetTwinTo(m_pStart, true) ? 1 : 0;
    else
        m_bTwin = 0;
    return m_bTwin != 0;
}

// Answers false while one of the loop's handles is being dragged; routing, drawing and hit tests
// then treat the connector as a plain line.
bool CConnector::IsNodeSelfLoop() const {
    return m_pStart && m_pStart == m_pEnd && m_pStart->IsKindOf(RUNTIME_CLASS(CNode)) &&
           !CanvasViewState().IsDraggingHandleOf(this);
}

CRect CConnector::GetLoopRect() const {
    if (!m_pStart)
        return CRect();
    // The loop is a circle of radius 15 about the node's lower left corner. Route puts the ends on
    // it, 15 above the corner and 15 to its right.
    const CPoint corner(m_pStart->m_rect.left, m_pStart->m_rect.bottom);
    return CRect(corner.x - 15, corner.y - 15, corner.x + 15, corner.y + 15);
}

CRect CConnector::GetStartHandleRect() const {
    return CRect(m_ptStart.x - 5, m_ptStart.y - 5, m_ptStart.x + 5, m_ptStart.y + 5);
}

CRect CConnector::GetEndHandleRect() const {
    return CRect(m_ptEnd.x - 5, m_ptEnd.y - 5, m_ptEnd.x + 5, m_ptEnd.y + 5);
}

void CConnector::MoveStartPoint(int dx, int dy) {
    NoteCanvasChange(this);
    m_ptStart.Offset(dx, dy);
    // Null makes Route keep m_ptStart where the drag put it, even when a start element is still
    // attached; the end is attached anew to face it.
    Route(nullptr, m_pEnd);
}

void CConnector::MoveEndPoint(int dx, int dy) {
    NoteCanvasChange(this);
    m_ptEnd.Offset(dx, dy);
    Route(m_pStart, nullptr);
}

// ---------------------------------------------------------------- routing

void CConnector::Reroute() {
    Route(m_pStart, m_pEnd);
}

// A null s or e means that this end is a fixed point, taken from m_ptStart or m_ptEnd. Layout runs
// in every branch, as arrow head and label depend on the new ends.
void CConnector::Route(CElement* s, CElement* e) {
    NoteTouched(this);
    if (s && IsNodeSelfLoop()) {
        m_ptStart = CPoint(s->m_rect.left, s->m_rect.bottom - 15);
        m_ptEnd = CPoint(s->m_rect.left + 15, s->m_rect.bottom);
        Layout();
        return;
    }
    if (!IsElbow(m_nElbow)) {
        // Both centres are set first so that each end has something to aim at; the start then
        // faces the end's centre, and the end faces the start's border point. Two ovals 40 wide
        // centred at (0,0) and (100,0) get the ends (20,0) and (80,0).
        if (s)
            m_ptStart = s->GetCenter();
        if (e)
            m_ptEnd = e->GetCenter();
        if (s)
            m_ptStart = s->GetAttachPoint(m_ptEnd);
        if (e)
            m_ptEnd = e->GetAttachPoint(m_ptStart);
    } else {
        if (s)
            m_ptStart = s->GetCenter();
        if (e)
            m_ptEnd = e->GetCenter();
        const CPoint S = m_ptStart, E = m_ptEnd;
        // Picks one of the two corners of the box between the centres. From S (0,0) to E (100,50)
        // a clockwise elbow turns at (100,0) and a counterclockwise one at (0,50).
        const int32_t k = E.y < S.y ? kElbowClockwise : kElbowCounterClockwise;
        if ((E.x < S.x && m_nElbow == k) || (E.x >= S.x && m_nElbow != k))
            m_ptElbow = CPoint(E.x, S.y);
        else
            m_ptElbow = CPoint(S.x, E.y);
        if (s) {
            m_ptStart = s->GetAttachPoint(m_ptElbow);
            if (m_ptStart == S) {   // the corner lies inside the start element
                m_ptStart = s->GetNearestBorderPoint(E);
                // With the corner moved onto the start, the route is a single straight segment.
                m_ptElbow = m_ptStart;
            }
        }
        if (e) {
            m_ptEnd = e->GetAttachPoint(m_ptElbow);
            // Getting the centre back means that the corner lies inside the end element. The end
            // then snaps to its border near the start point found above, so the start has to be
            // settled first.
            if (m_ptEnd == E) {
                m_ptEnd = e->GetNearestBorderPoint(m_ptStart);
                m_ptElbow = m_ptEnd;
            }
        }
    }
    Layout();
    // A curve leaves and enters its elements towards the control point, which Layout has just
    // placed from the straight route. Attaching the ends again moves them, so the arrow head is
    // worked out here and not in Layout.
    if (m_bTwin && !IsElbow(m_nElbow)) {
        if (s)
            m_ptStart = s->GetAttachPoint(m_ptControl);
        if (e)
            m_ptEnd = e->GetAttachPoint(m_ptControl);
        const double theta = std::atan2(double(m_ptEnd.y) - m_ptStart.y, double(m_ptEnd.x) - m_ptStart.x);
        // The two strokes lie 30 and 20 degrees to either side of the chord's backward direction,
        // which tilts the head towards the side the curve bows to.
        m_ptArrow1 = Polar(m_ptEnd, 12, theta + 7 * kPi / 6);
        m_ptArrow2 = Polar(m_ptEnd, 12, theta + kPi - kPi / 9);
    }
}

void CConnector::Layout() {
    // A connector still to be laid out is indexed where any route between its
    // ends can lie; one laid out by where it was.
    if (!m_bNeedsLayout)
        NoteCanvasChange(this);
    // g is the gap between number and label, and w the width of the whole line, with 12 kept for
    // the reminder mark. A number 8 wide and a label 60 wide with a reminder give 8 + 60 + 5 + 12
    // = 85.
    const int g = (m_nPriority != -1 && !m_strLabel.IsEmpty()) ? 5 : 0;
    const int w = m_rcPriority.Width() + m_rcLabel.Width() + g + (m_strReminder.IsEmpty() ? 0 : 12);

    if (IsNodeSelfLoop()) {
        m_ptArrow1 = CPoint(m_ptEnd.x - 10, m_ptEnd.y + 6);
        m_ptArrow2 = CPoint(m_ptEnd.x, m_ptEnd.y + 10);
        // The line of text ends 13 units left of the node, clear of the loop's circle.
        m_ptLabel = CPoint(m_pStart->m_rect.left - w - 13, m_pStart->m_rect.bottom + 19);
    } else {
        const bool bElbow = IsElbow(m_nElbow);
        CPoint a = m_ptStart, b = m_ptEnd;
        // The arrow head follows the last segment. When the corner has been moved onto the end
        // that segment has no length, so the direction is taken from the start instead.
        if (bElbow && m_ptElbow == m_ptEnd)
            b = m_ptElbow;
        else if (bElbow)
            a = m_ptElbow;
        const double theta = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
        const bool bCurved = m_bTwin && !bElbow;
        if (!bCurved) {
            m_ptArrow1 = Polar(m_ptEnd, 12, theta - kPi + kPi / 8);
            m_ptArrow2 = Polar(m_ptEnd, 12, theta - kPi - kPi / 8);
        }

        // The label sits by the longer segment.
        CPoint A;
        double phi = theta;
        const CPoint corner = m_ptElbow;
        if (!bElbow) {
            A = Midpoint(m_ptStart, m_ptEnd);
        } else if (corner.x == m_ptStart.x) {
            // The first leg is vertical here. If it is the longer one the label goes beside it,
            // with phi set to straight up or down; otherwise beside the last leg, whose direction
            // theta already is. For (0,0), corner (0,50) and end (100,50) the label sits by
            // (50,50).
            if (Distance(m_ptEnd.x, corner.x) < Distance(corner.y, m_ptStart.y)) {
                A = Midpoint(m_ptStart, corner);
                phi = corner.y <= m_ptStart.y ? -kPi / 2 : kPi / 2;
            } else {
                A = Midpoint(m_ptEnd, corner);
            }
        } else {
            // The first leg is horizontal here, so the roles are swapped: theta fits the vertical
            // last leg, and phi is set only for the first one. Legs of equal length put the label
            // by the horizontal one in both cases.
            if (Distance(corner.x, m_ptStart.x) < Distance(m_ptEnd.y, corner.y)) {
                A = Midpoint(m_ptEnd, corner);
            } else {
                A = Midpoint(m_ptStart, corner);
                phi = corner.x <= m_ptStart.x ? kPi : 0;
            }
        }

        // psi is at right angles to the route. As y grows downwards, a route to the right has its
        // label above the line and the breakpoint dot, at a negative distance, below it. Reversing
        // the route reverses psi, so the control points of twins fall on opposite sides.
        const double psi = phi - kPi / 2;
        if (bCurved)
            m_ptLabel = Polar(A, 23, psi) + CSize(0, 1);
        else
            m_ptLabel = Polar(A, 10.5, psi);
        m_ptBreakpoint = Polar(A, -9, psi) + CSize(1, 1);
        m_ptControl = Polar(A, 15, psi) + CSize(0, 1);

        // Shift along the direction so that the label's box clears the line.
        const double r = phi / kPi;
        // Each term is truncated before it is added.
        if (phi >= 0) {
            // A route to the right has phi = 0 and D = w/2, which centres the text over the line.
            // One going straight down has D = 0, so the text begins to the right of the line.
            const double D = w * (0.5 - r);
            m_ptLabel.x = ToStoredCoordinate(m_ptLabel.x - std::trunc(std::cos(phi) * D));
            m_ptLabel.y = ToStoredCoordinate(m_ptLabel.y - (std::trunc(std::sin(phi) * D) - 1));
        } else {
            // A route going straight up has C = 0, and taking off w makes the text end to the left
            // of the line.
            const double C = w * (r + 0.5);
            m_ptLabel.x = ToStoredCoordinate(m_ptLabel.x + std::trunc(std::cos(phi) * C) - w + 1);
            m_ptLabel.y = ToStoredCoordinate(m_ptLabel.y + std::trunc(std::sin(phi) * C));
        }
    }

    // The boxes keep their measured size and are only moved. The number's box goes first because
    // the label is placed from its right edge; without a number that box has no width and g is 0.
    m_rcPriority.OffsetRect(m_ptLabel.x - m_rcPriority.left, m_ptLabel.y - 7 - m_rcPriority.top);
    m_rcLabel.OffsetRect(m_rcPriority.right + g - m_rcLabel.left, m_ptLabel.y - 7 - m_rcLabel.top);
}

// ---------------------------------------------------------------- drawing

bool CConnector::IsGreen() const {
    // Connectors leaving the current element are drawn green while that element is selected.
    return m_pStart && CanvasViewState().pCurrent == m_pStart && m_pStart->IsSelected();
}

bool CConnector::IsPriorityShown() const {
    // A connector that is its start's only one has nothing to be ranked against, so its number is
    // left out unless it is green or in full label mode.
    return m_nPriority != -1 &&
           (IsGreen() || m_nLabelMode == kLabelFull || (m_pStart && m_pStart->GetConnectorCount() > 1));
}

CConnector::~CConnector() { DropBreakpoint(); }

CString CConnector::GetLabelText() const {
    if (m_nLabelMode == kLabelComment)
        return GetCommentText();
    if (!m_bindings.IsEmpty())
        return m_bindings.GetShortSummary();
    return CString();
}

CRect CConnector::EstimatePaintBounds(const TEXTMETRIC& tm, const CRect& startBounds, const CRect& endBounds) const {
    // The number and the label make one line (a line break in a label is drawn
    // as a blank, a tab as a run of them), no wider than this.
    int64_t nChars = m_nPriority < 0 ? 2 : 1;
    for (int32_t n = m_nPriority; n >= 10 || n <= -10; n /= 10)
        ++nChars;
    if (m_nLabelMode == kLabelComment || !m_bindings.IsEmpty()) {
        int nLines = 1, nLength = 0;
        // The length is kept under the inputs it came from, so the label text is built only when
        // no matching entry is found. The stored length already includes the extra width of tabs,
        // 8 characters for each.
        if (const uint32_t nInputs = SharedLabelInputs(); !FindLabelExtent(nInputs, nLines, nLength)) {
            const CString strLabel = GetLabelText();
            nLength = strLabel.GetLength();
            for (const char ch : strLabel.str())
                nLength += ch == '\t' ? 7 : 0;
            KeepLabelExtent(nInputs, nLines, nLength);
        }
        nChars += nLength;
    }
    // Ten characters with a widest character of 14 and an average of 6 give 10 * 14 + 5 + 12 =
    // 157, the last two being the gap and the reminder mark.
    const int64_t nWidth = nChars * std::max(tm.tmMaxCharWidth, tm.tmAveCharWidth * 2) + 5 + 12;
    // Cutting off here keeps the narrowing to 32 bits below within range.
    if (nWidth >= kMaxStoredCoordinate)
        return kUnboundedRect;
    CRect r(m_ptStart, m_ptStart);
    r.UnionRect(r, CRect(m_ptEnd, CSize(1, 1)));
    if (m_pStart)
        r.UnionRect(r, startBounds);
    if (m_pEnd)
        r.UnionRect(r, endBounds);
    // Layout puts the line's start within 24 pixels of a point on the route (of
    // the start's corner for a loop), shifted along the route by at most half
    // its width, and back by its whole width on a route going up: it reaches a
    // width and a half to either side, half a width and a line up or down. The
    // paint bounds add 15 all round.
    r.InflateRect(int32_t(nWidth + nWidth / 2) + 40, int32_t(nWidth / 2) + tm.tmHeight + 47);
    return r;
}

// The label and number are measured again, and the route with them.
void CConnector::UpdateLayout(CDC* pDC) {
    // The sizes come first because Layout places the label by its width.
    m_strLabel = GetLabelText();
    CString strPriority;
    strPriority.Format("%d", m_nPriority);
    m_rcPriority = m_nPriority == -1 ? CRect() : Measure(pDC, strPriority);
    m_rcLabel = m_strLabel.IsEmpty() ? CRect() : ClampStoredRect(Measure(pDC, m_strLabel));
    // The dragged end stands where the drag put it. Reroute would pull it back to its element, so
    // only the parts that depend on the ends are placed again.
    if (CanvasViewState().IsDraggingHandleOf(this))
        Layout();
    else
        Reroute();
    // Cleared last, since Layout reports a canvas change when it finds the flag clear.
    m_bNeedsLayout = false;
}

void CConnector::DrawLine(CDC* pDC, COLORREF crLine, const CPen& oldPen) {
    pDC->SelectObject(CPen(m_bInterrupt ? PS_DASH : PS_SOLID, 1, crLine));
    const bool bElbow = IsElbow(m_nElbow);
    if (m_bTwin && !bElbow) {
        // Both control points of the Bezier curve are the same point, so it bows evenly between
        // its ends.
        pDC->PolyBezier(std::vector<CPoint>{m_ptStart, m_ptControl, m_ptControl, m_ptEnd});
    } else if (IsNodeSelfLoop()) {
        // Arcs run counterclockwise, so this one goes from the top of the circle round its left
        // and bottom to its right side, leaving out the quarter that lies over the node.
        pDC->Arc(GetLoopRect(), m_ptStart, m_ptEnd);
    } else if (bElbow) {
        pDC->Polyline(std::vector<CPoint>{m_ptStart, m_ptElbow, m_ptEnd});
    } else {
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptEnd);
    }
    // The arrow head is solid even on a dashed line.
    pDC->SelectObject(CPen(PS_SOLID, 1, crLine));
    pDC->MoveTo(m_ptEnd);
    pDC->LineTo(m_ptArrow1);
    pDC->MoveTo(m_ptEnd);
    pDC->LineTo(m_ptArrow2);
    pDC->SelectObject(oldPen);
}

void CConnector::DrawBreakpoint(CDC* pDC, const CPen& oldPen, const CBrush& oldBrush) {
    const CBreakpoint* pBreakpoint = m_pBreakpoint;
    pDC->SelectObject(CPen(PS_SOLID, 1, RGB(128, 0, 0)));
    // An enabled breakpoint is a filled dot, a disabled one only its outline.
    CBrush dot;
    if (pBreakpoint && pBreakpoint->m_bEnabled)
        dot.CreateSolidBrush(RGB(128, 0, 0));
    else
        dot.CreateNullBrush();
    pDC->SelectObject(dot);
    pDC->Ellipse(CRect(m_ptBreakpoint.x - 4, m_ptBreakpoint.y - 4, m_ptBreakpoint.x + 3, m_ptBreakpoint.y + 3));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CConnector::Draw(CDC* pDC) {
    // Layout waits until here because measuring text needs the device context.
    if (m_bNeedsLayout)
        UpdateLayout(pDC);

    const CPen oldPen = pDC->GetCurrentPen();
    const CBrush oldBrush = pDC->GetCurrentBrush();
    if (m_bHighlight) {
        // Drawn before the line itself, which then lies on top of the yellow band. The band runs
        // straight between the ends, whatever the route.
        pDC->SelectObject(CPen(PS_SOLID, 4, RGB(255, 255, 0)));
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptEnd);
    }

    const bool bGreen = IsGreen();
    DrawLine(pDC, bGreen ? RGB(0, 201, 0) : RGB(0, 0, 0), oldPen);

    if (IsPriorityShown()) {
        CString strPriority;
        strPriority.Format("%d", m_nPriority);
        // The number's box was measured without selecting the bold font; DT_NOCLIP keeps wider
        // digits from being cut off.
        const CFont oldFont = bGreen ? pDC->SelectObject(CanvasEnvironmentOf(pDC).boldFont) : pDC->GetCurrentFont();
        CRect r = m_rcPriority;
        pDC->DrawText(strPriority, r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        pDC->SelectObject(oldFont);
    }

    if (CanvasEnvironmentOf(pDC).bDebuggerConnected && m_pBreakpoint)
        DrawBreakpoint(pDC, oldPen, oldBrush);

    if (!m_strLabel.IsEmpty()) {
        CRect r = m_rcLabel;
        pDC->DrawText(m_strLabel, r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    if (!m_strReminder.IsEmpty()) {
        pDC->SelectObject(CBrush(RGB(102, 255, 255)));
        // The mark takes 5 to 9 units right of the label, within the 12 that Layout set aside.
        // Layout also places an empty label's box, so the mark has its place without a text.
        pDC->Rectangle(CRect(m_rcLabel.right + 5, m_rcLabel.top + 6, m_rcLabel.right + 9, m_rcLabel.top + 10));
        pDC->SelectObject(oldBrush);
    }
    if (m_bSelected)
        DrawSelection(pDC);
}

void CConnector::DrawSelection(CDC* pDC) {
    // Yellow marks a free end; an attached start is green and an attached end red.
    const CBrush oldBrush = pDC->SelectObject(CBrush(m_pStart ? RGB(0, 255, 0) : RGB(255, 255, 0)));
    pDC->Ellipse(GetStartHandleRect());
    pDC->SelectObject(CBrush(m_pEnd ? RGB(255, 0, 0) : RGB(255, 255, 0)));
    pDC->Ellipse(GetEndHandleRect());
    pDC->SelectObject(oldBrush);
}

// ---------------------------------------------------------------- hits and moves

CDrawable* CConnector::HitTest(CPoint point) {
    CRect label;
    label.UnionRect(m_rcPriority, m_rcLabel);
    // Widened by the space of the reminder mark, so that a click on the mark hits too.
    if (!label.IsRectEmpty() && !m_strReminder.IsEmpty())
        label.right += 12;
    if (label.PtInRect(point))
        return this;
    if (IsNodeSelfLoop()) {
        const CPoint corner(m_pStart->m_rect.left, m_pStart->m_rect.bottom);
        const int64_t d2 = Square(int64_t(point.x) - corner.x) + Square(int64_t(point.y) - corner.y);
        // 121 and 324 are 11 and 18 squared, a band around the loop's circle of radius 15.
        return d2 >= 121 && d2 <= 324 ? this : nullptr;
    }
    auto segmentHit = [&](CPoint a, CPoint b) {
        return GetStartHandleRect().PtInRect(point) || GetEndHandleRect().PtInRect(point) || NearSegment(a, b, point);
    };
    const bool bElbow = IsElbow(m_nElbow);
    bool bHit;
    if (bElbow)
        bHit = segmentHit(m_ptStart, m_ptElbow) || segmentHit(m_ptElbow, m_ptEnd);
    else if (m_bTwin)
        bHit = segmentHit(m_ptStart, m_ptControl) || segmentHit(m_ptControl, m_ptEnd);
    else
        bHit = segmentHit(m_ptStart, m_ptEnd);
    return bHit ? this : nullptr;
}

bool CConnector::HitTestRect(const CRect& rect) {
    CRect q = rect;
    q.NormalizeRect();
    if (IsNodeSelfLoop()) {
        CRect both;
        // The left and the lower half of the loop's box are tested apart, so that a rectangle
        // touching only the upper right quarter, over the node, does not select the loop.
        CRect left = GetLoopRect();
        left.right -= 15;
        CRect bottom = GetLoopRect();
        bottom.top += 15;
        return both.IntersectRect(q, left) || both.IntersectRect(q, bottom);
    }
    const bool bElbow = IsElbow(m_nElbow);
    if (bElbow)
        return SegmentMeetsRect(m_ptStart, m_ptElbow, q) || SegmentMeetsRect(m_ptElbow, m_ptEnd, q);
    if (m_bTwin)
        return SegmentMeetsRect(m_ptStart, m_ptControl, q) || SegmentMeetsRect(m_ptControl, m_ptEnd, q);
    return SegmentMeetsRect(m_ptStart, m_ptEnd, q);
}

void CConnector::Offset(int dx, int dy, bool bOnlySelected) {
    if (bOnlySelected && !m_bSelected)
        return;
    // Only free ends move here. A connector attached at both ends is left alone and has to be
    // rerouted once its elements have moved.
    if (!m_pStart || !m_pEnd)
        NoteCanvasChange(this);
    if (!m_pStart)
        m_ptStart.Offset(dx, dy);
    if (!m_pEnd)
        m_ptEnd.Offset(dx, dy);
    // The arrow and label follow a free end; attached ends follow their elements.
    if (!m_pStart || !m_pEnd)
        Reroute();
}

CRect CConnector::UnionBounds(CRect rect, bool bOnlySelected) {
    if (bOnlySelected && !m_bSelected)
        return rect;
    // Only free ends add their handles; UnionHandleBounds is the variant that takes the handles of
    // attached ends too.
    if (!m_pStart)
        rect.UnionRect(rect, GetStartHandleRect());
    if (!m_pEnd)
        rect.UnionRect(rect, GetEndHandleRect());
    rect.UnionRect(rect, m_rcPriority);
    rect.UnionRect(rect, m_rcLabel);
    if (IsNodeSelfLoop())
        rect.UnionRect(rect, GetLoopRect());
    return rect;
}

CRect CConnector::GetPaintBounds() {
    if (m_bNeedsLayout)
        return CDrawable::GetPaintBounds();
    CRect r(m_ptStart, m_ptStart);
    auto take = [&r](CPoint p) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    };
    take(m_ptEnd);
    take(m_ptArrow1);
    take(m_ptArrow2);
    if (IsElbow(m_nElbow))
        take(m_ptElbow);
    if (m_bTwin)   // the curve bows towards its control point
        take(m_ptControl);
    for (const CRect& label : {m_rcPriority, m_rcLabel})
        if (!label.IsRectEmpty()) {
            take(label.TopLeft());
            take(label.BottomRight());
        }
    if (IsNodeSelfLoop()) {
        const CRect loop = GetLoopRect();
        take(loop.TopLeft());
        take(loop.BottomRight());
    }
    r.InflateRect(15, 15);   // handles, pen width, the reminder mark
    return r;
}

CPoint CConnector::GetCenter() {
    return Midpoint(m_ptStart, m_ptEnd);
}

void CConnector::DetachSelected() {
    // The pointers are cleared directly, without the outgoing list and twin upkeep of
    // SetStartElement and SetEndElement. The end points keep their coordinates and become free
    // ends.
    if (m_pStart && m_pStart->IsSelected()) {
        m_pStart = nullptr;
        if (m_nPriority != -1) {
            m_nPriority = -1;
            m_bNeedsLayout = true;
            NoteCanvasChange();
        }
    }
    if (m_pEnd && m_pEnd->IsSelected())
        m_pEnd = nullptr;
}

int CConnector::FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) {
    if (nKind == 0 || nKind == 1)
        return 0;
    CBindingOwner owner = MakeCanvasFindOwner(pContext);
    // 2 is the kind code CElemRef uses for connectors; with the id and serial it lets a found
    // occurrence name this object.
    owner.link.nElementKind = 2;
    owner.link.nElementId = m_nId;
    owner.link.nObjectSerial = m_nSerial;
    return m_bindings.FindOccurrences(strName, nKind, owner);
}

CString CConnector::GetLabel() const {
    if (m_nPriority == -1 || !m_pStart)
        return "Connector";
    CString text;
    text.Format("Connector(%d) from %s", m_nPriority, m_pStart->GetLabel().GetString());
    return text;
}

// ---------------------------------------------------------------- CConnectorComposite

const CRuntimeClass* CConnectorComposite::GetChildClass() const {
    return RUNTIME_CLASS(CConnector);
}

std::vector<CConnector*> CConnectorComposite::GetConnectors() const {
    std::vector<CConnector*> out;
    for (const auto& pChild : m_children)
        if (CConnector* pConnector = AsConnector(pChild.get()))
            out.push_back(pConnector);
    return out;
}

CConnector* CConnectorComposite::HitTestEndpoints(CPoint point, int& nPart) const {
    // Searched backwards, so among overlapping handles the connector stored last, which is drawn
    // on top, wins. Connectors owned by a frame are passed over, and nPart is left untouched when
    // nothing is hit.
    const std::vector<CConnector*> connectors = GetConnectors();
    // Any end handle wins over a start handle.
    for (auto it = connectors.rbegin(); it != connectors.rend(); ++it)
        if (!(*it)->m_pOwnerFrame && (*it)->GetEndHandleRect().PtInRect(point)) {
            nPart = 4;
            return *it;
        }
    for (auto it = connectors.rbegin(); it != connectors.rend(); ++it)
        if (!(*it)->m_pOwnerFrame && (*it)->GetStartHandleRect().PtInRect(point)) {
            nPart = 3;
            return *it;
        }
    return nullptr;
}

CConnector* CConnectorComposite::HitTestEndHandle(CPoint point) const {
    // Unlike HitTestEndpoints this also finds connectors that a frame owns.
    const std::vector<CConnector*> connectors = GetConnectors();
    for (auto it = connectors.rbegin(); it != connectors.rend(); ++it)
        if ((*it)->GetEndHandleRect().PtInRect(point))
            return *it;
    return nullptr;
}

CRect CConnectorComposite::UnionHandleBounds(CRect rect, bool bOnlySelected) const {
    for (CConnector* pConnector : GetConnectors()) {
        if (bOnlySelected && !pConnector->IsSelected())
            continue;
        rect.UnionRect(rect, pConnector->GetStartHandleRect());
        rect.UnionRect(rect, pConnector->GetEndHandleRect());
    }
    return rect;
}

void CConnectorComposite::UpdateTwins() {
    const std::vector<CConnector*> connectors = GetConnectors();
    NoteCanvasChange();
    // All flags are cleared before the first is set. A connector that has its flag by the time the
    // second loop reaches it got it through its opposite one and needs no search of its own.
    for (CConnector* pConnector : connectors)
        pConnector->m_bTwin = 0;
    for (CConnector* pConnector : connectors)
        if (!pConnector->m_bTwin)
            pConnector->UpdateTwin();
}

void CConnectorComposite::RerouteAll() {
    for (CConnector* pConnector : GetConnectors())
        pConnector->Reroute();
}

void CConnectorComposite::RerouteAttachedTo(const std::vector<CElement*>& elements) {
    if (elements.empty())
        return;
    // One pass over the connectors: incoming ones are known only to their connector.
    for (CElement* pElement : elements)
        pElement->m_bRouteMark = true;
    auto moved = [](const CElement* p) { return p && p->m_bRouteMark; };
    for (const auto& pChild : m_children)
        if (CConnector* pConnector = AsConnector(pChild.get());
            pConnector && (moved(pConnector->m_pStart) || moved(pConnector->m_pEnd)))
            pConnector->Reroute();
    for (CElement* pElement : elements)
        pElement->m_bRouteMark = false;
}

void CConnectorComposite::PrepareIndex(CDC* pDC) {
    // The index of the end elements must be current first, since GetIndexBounds reads the
    // elements' bounds from it.
    if (m_pEnds)
        m_pEnds->UpdateIndex(pDC);
}

CRect CConnectorComposite::GetIndexBounds(CDrawable& child, const TEXTMETRIC* pMetrics) {
    CConnector* pConnector = AsConnector(&child);
    // Only a connector still to be laid out needs an estimate; the others know their bounds.
    if (!pConnector || !pConnector->m_bNeedsLayout || !pMetrics || !m_pEnds)
        return child.GetPaintBounds();
    CRect ends[2];
    CElement* elements[2] = {pConnector->m_pStart, pConnector->m_pEnd};
    for (int k = 0; k < 2; ++k)
        if (elements[k] && !m_pEnds->GetIndexedBounds(*elements[k], ends[k]))
            return child.GetPaintBounds();   // no index of the ends: anywhere
    return pConnector->EstimatePaintBounds(*pMetrics, ends[0], ends[1]);
}

void CConnectorComposite::DrawChild(CDrawable& child, CDC* pDC) {
    // Noted before drawing, because Draw lays the connector out and clears its flag.
    if (CConnector* pConnector = AsConnector(&child); pConnector && pConnector->m_bNeedsLayout)
        m_bLaidOut = true;
    child.Draw(pDC);
}

bool CConnectorComposite::HasSelectedDangling() const {
    for (CConnector* pConnector : GetConnectors())
        if (pConnector->IsSelected() && (!pConnector->m_pStart || !pConnector->m_pEnd))
            return true;
    return false;
}

bool CConnectorComposite::NeedsLayout() const {
    for (CConnector* pConnector : GetConnectors())
        if (pConnector->m_bNeedsLayout)
            return true;
    return false;
}

// Elements know only their outgoing connectors, so this has to scan them all. A null element would
// match connectors whose end is free.
bool CConnectorComposite::HasNoIncoming(const CElement* pElement) const {
    for (CConnector* pConnector : GetConnectors())
        if (pConnector->m_pEnd == pElement)
            return false;
    return true;
}

void CConnectorComposite::MarkInterruptTargets() {
    for (CConnector* pConnector : GetConnectors()) {
        if (!pConnector->m_bInterrupt || !pConnector->m_pEnd)
            continue;
        // Each interrupt connector starts its walk with an empty set; one with a free end leads
        // nowhere and is skipped above.
        std::set<CElement*> visited;
        pConnector->m_pEnd->MarkReachable(visited);
    }
}

void CConnectorComposite::ClearMarks() {
    for (CConnector* pConnector : GetConnectors())
        pConnector->m_bHighlight = false;
}

void CConnectorComposite::CollectVariables(CVariableCollection& list, const CCheckingContext& context) {
    // Only selected connectors contribute here, while MarkUsedTypes goes through all of them.
    for (CConnector* pConnector : GetConnectors())
        if (pConnector->IsSelected())
            pConnector->m_bindings.CollectVariables(list, context);
}

void CConnectorComposite::MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas) {
    for (CConnector* pConnector : GetConnectors())
        pConnector->m_bindings.MarkUsedTypes(catalog, &canvas);
}
