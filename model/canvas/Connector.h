#pragma once
// CConnector: a transition from a start element to an end element, taken in the
// order of its priority among the start element's outgoing connectors. Drawn as
// a straight line, a line with one right-angled elbow, a curve (twins: another
// connector runs back between the same two elements) or a loop (a rectangle to
// itself). Either end may be free while the user edits.
// CConnectorComposite: the connectors of one canvas.
#include "model/canvas/Drawable.h"
#include "model/canvas/ElemConnData.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <utility>
#include <vector>

struct CCheckingContext;

class CBrush;
class CCanvasContext;
class CCatalog;
class CElement;
class CPen;
class CVariableCollection;

// Elbow kinds, stored as they are.
enum : int32_t {
    kElbowNone = 0,               // "Straight line"
    kElbowCounterClockwise = 1,   // "Counter-clockwise elbow"
    kElbowClockwise = 2,          // "Clockwise elbow"
};

class CConnector : public CDrawable, public CElemConnData {
    DECLARE_SERIAL(CConnector)

public:
    CConnector() = default;
    ~CConnector() override;

    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    // The two handles: start green (attached) or yellow (free), end red or yellow.
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    // Moves only the free ends.
    void Offset(int dx, int dy, bool bOnlySelected) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    // Its line, elbow or curve, arrow, handles and labels.
    CRect GetPaintBounds() override;
    CPoint GetCenter() override;
    CBindings* GetBindings() override { return &m_bindings; }
    CString* GetComment() override { return &m_strComment; }
    CString* GetReminder() override { return &m_strReminder; }
    // Drops a selected start or end element.
    void DetachSelected() override;
    int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) override;
    // "Connector", or "Connector(%d) from " and the start element's label.
    CString GetLabel() const override;

    // The old start forgets the connector, the new one appends it (which gives the
    // priority); the twin flags of both directions follow.
    void SetStartElement(CElement* pElement);
    void SetEndElement(CElement* pElement);
    // Twin when the end element has connectors back to the start (they become
    // twins too and are re-routed).
    bool UpdateTwin();
    // Moves one end and re-routes with that end treated as free.
    void MoveStartPoint(int dx, int dy);
    void MoveEndPoint(int dx, int dy);
    // The 10 x 10 boxes centred on the end points.
    CRect GetStartHandleRect() const;
    CRect GetEndHandleRect() const;
    void Reroute();
    // The start element is a rectangle and the end too, except while the view
    // drags one of this connector's handles.
    bool IsNodeSelfLoop() const;
    // The loop's box: 30 x 30 around the start element's bottom-left corner.
    CRect GetLoopRect() const;
    // Whether the priority number is shown: the start element is the view's
    // current object and selected (then it is green), the label mode is Full, or
    // the start element has more than one outgoing connector.
    bool IsPriorityShown() const;
    bool IsGreen() const;
    // The label as drawn: the comment, or the bindings, or nothing.
    CString GetLabelText() const;
    // Where the connector can lie once laid out with the context's font, its ends
    // attached to elements within the given bounds; found without measuring.
    CRect EstimatePaintBounds(const TEXTMETRIC& tm, const CRect& startBounds, const CRect& endBounds) const;

    CElement* m_pStart = nullptr;   // not owned
    CElement* m_pEnd = nullptr;     // not owned
    CPoint m_ptStart;
    CPoint m_ptEnd;
    CPoint m_ptArrow1;              // computed: the arrow head's stroke ends
    CPoint m_ptArrow2;
    CPoint m_ptLabel;               // computed: anchor of the priority and label
    CPoint m_ptBreakpoint;          // computed: centre of the breakpoint dot
    CPoint m_ptControl;             // computed: the twins' curve control point
    CPoint m_ptElbow;               // computed: the elbow's corner
    int32_t m_nPriority = -1;       // 1-based position at the start; -1 without start
    int32_t m_bInterrupt = 0;       // dashed
    CString m_strLabel;             // computed
    CRect m_rcPriority;             // computed
    CRect m_rcLabel;                // computed
    int32_t m_bTwin = 0;
    int32_t m_nElbow = kElbowNone;

private:
    // Steps of Draw.
    void UpdateLayout(CDC* pDC);
    void DrawLine(CDC* pDC, COLORREF crLine, const CPen& oldPen);
    void DrawBreakpoint(CDC* pDC, const CPen& oldPen, const CBrush& oldBrush);
    // Routing with the given elements (either may be treated as absent).
    void Route(CElement* pStart, CElement* pEnd);
    // Arrow, number, label, breakpoint and control points from the current points.
    void Layout();
    // When pFrom has no connector other than this one to pTo, the connectors from
    // pTo back to pFrom are twins no longer.
    void ClearTwinsBack(CElement* pFrom, CElement* pTo);
};

// The drawable as a connector, or null (a run-time class test).
inline CConnector* AsConnector(CDrawable* p) {
    return p && p->IsKindOf(RUNTIME_CLASS(CConnector)) ? static_cast<CConnector*>(p) : nullptr;
}

class CConnectorComposite : public CDrawableComposite {
    DECLARE_DYNAMIC(CConnectorComposite)

public:
    CConnectorComposite() = default;

    // Last to first, skipping connectors in a frame: the first whose end handle
    // holds the point (part 4), else whose start handle does (part 3).
    CConnector* HitTestEndpoints(CPoint point, int& nPart) const;
    CConnector* HitTestEndHandle(CPoint point) const;
    CRect UnionHandleBounds(CRect rect, bool bOnlySelected) const;
    void UpdateTwins();
    void RerouteAll();
    // Routes again the connectors that start or end at one of the elements.
    void RerouteAttachedTo(const std::vector<CElement*>& elements);
    // Whether a draw since the last call laid out a connector, and forgets it.
    bool TakeLaidOut() { return std::exchange(m_bLaidOut, false); }
    void DrawChild(CDrawable& child, CDC* pDC) override;
    bool HasSelectedDangling() const;
    bool NeedsLayout() const;
    bool HasNoIncoming(const CElement* pElement) const;
    void MarkInterruptTargets();
    void ClearMarks();
    void CollectVariables(CVariableCollection& list, const CCheckingContext& context);
    void MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas);

    std::vector<CConnector*> GetConnectors() const;
    // The elements whose index says where connectors' ends can be.
    void SetEnds(CDrawableComposite* pElements) { m_pEnds = pElements; }

protected:
    const CRuntimeClass* GetChildClass() const override;
    // Connectors still to be laid out are indexed where a route between their ends
    // can lie, so that a frame lays out only what it shows.
    CRect GetIndexBounds(CDrawable& child, const TEXTMETRIC* pMetrics) override;
    // The ends' index first, as it is now.
    void PrepareIndex(CDC* pDC) override;

private:
    bool m_bLaidOut = false;
    CDrawableComposite* m_pEnds = nullptr;
};
