#pragma once
// CElement: a node of a behaviour transition network, a rectangle (CNode,
// CMultiNode) or a condition (CCondition): a box, an expression (the call), the
// laid-out label and the outgoing connectors in priority order.
// CElementComposite: the elements of one canvas, with the special rectangles
// (initial, catch, always).
#include "model/canvas/Drawable.h"
#include "model/canvas/ElemConnData.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <set>
#include <vector>

struct CCheckingContext;

class CCanvasContext;
class CCatalog;
class CConnector;
class CConnectorComposite;
class CNode;
class CVariableCollection;

// What Find results on a canvas link to: its behaviour and polymorphism, and the
// line prefix; empty for no canvas or one without behaviour.
CBindingOwner MakeCanvasFindOwner(const CNetwork* pNetwork);
class CElement;
// The same, naming the element too.
CBindingOwner MakeElementFindOwner(const CElement& element, const CNetwork* pNetwork);

// The label text of a rectangle or condition in Truncated mode: long names and
// quoted texts are cut to 12 characters and "...", and lines inside the binding
// brackets break before they grow past 48 characters.
CString TruncateLabel(const CString& strText);

class CElement : public CDrawable, public CElemConnData {
    DECLARE_DYNAMIC(CElement)

public:
    ~CElement() override;

    // The element record; the subclasses add theirs.
    void Serialize(CArchive& ar) override;
    // Lays the label out when needed, then the selection marks when selected; the
    // subclasses draw the shape.
    void Draw(CDC* pDC) override;
    void Offset(int dx, int dy, bool bOnlySelected) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    // The box with its marks; a box still to be laid out may grow anywhere.
    CRect GetPaintBounds() override;
    CPoint GetCenter() override;
    CBindings* GetBindings() override { return &m_bindings; }
    CString* GetComment() override { return &m_strComment; }
    CString* GetReminder() override { return &m_strReminder; }
    void DetachSelected() override;
    int FindOccurrences(const CString& strName, int nKind, CNetwork* pContext) override;

    // Where a line from p toward the centre meets the border.
    virtual CPoint GetAttachPoint(CPoint p);
    // p snapped onto the border.
    virtual CPoint GetNearestBorderPoint(CPoint p);
    virtual bool IsConnectable() const;
    // False when it is there already; else appended with the next priority.
    virtual bool AddOutgoing(CConnector* pConnector);
    virtual bool RemoveOutgoing(CConnector* pConnector);
    // Each outgoing connector's priority becomes its 1-based position.
    virtual void RenumberPriorities();

    // m_rect grown by 3 left and top, 4 right and bottom.
    CRect GetSelectionRect() const;
    void MoveCenterTo(CPoint point);
    // Moves the connector to position nPriority (1-based), or to the end.
    void SetConnectorPriority(CConnector* pConnector, int nPriority);
    int GetConnectorCount() const { return int(m_outgoing.size()); }
    CConnector* FindOutgoingTo(const CElement* pElement) const;
    // Sets the twin flag of the connectors from here to pElement and re-routes
    // them; false when there are none.
    bool SetTwinTo(CElement* pElement, bool bTwin);
    void SetExpression(const CString& strExpression);
    CString GetExpression() const { return m_strExpression; }
    // Position of "*," (else of "*)") in the expression, or -1.
    int HasWildcardArgument() const;
    // Rectangles reachable from here through conditions get their reached mark.
    void MarkReachable(std::set<CElement*>& visited);
    // The parameters and locals the expression and the bindings use.
    void CollectVariables(CVariableCollection& list, const CCheckingContext& context);
    void MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas);

    // The label text before the label mode applies: the bindings summary (with
    // their expressions when the project shows full bindings), a line feed and
    // the expression (one blank when both are empty).
    CString GetLabelText(bool bFullBindings) const;
    // The expression the label shows: a compound action shows its entries.
    virtual CString GetLabelExpression() const { return m_strExpression; }
    // The label as drawn: the label text in the label mode.
    CString GetDisplayText(bool bFullBindings) const;
    // Lays the label out with the context's font and fits m_rect around it.
    void LayoutLabel(CDC* pDC);
    // The label is due to be laid out when drawn on pDC: marked for it, or laid
    // out for a window showing bindings otherwise (a picture, another frame).
    bool IsLayoutDueFor(const CDC* pDC) const;
    // Where the box and its marks can lie once laid out with the context's font,
    // found without measuring: no character is wider than the font's widest.
    CRect EstimatePaintBounds(const TEXTMETRIC& tm) const;

    CRect m_rect{0, 0, 100, 75};
    CString m_strExpression;
    CString m_strDisplay;                   // the label as drawn
    bool m_bLaidOutFull = false;            // m_strDisplay shows full bindings
    std::vector<CConnector*> m_outgoing;    // priority order; not owned
    bool m_bRouteMark = false;              // while the connectors attached to it are sought

protected:
    CElement() = default;
    // A hit in the expression that another search of the element reports.
    virtual bool IsFoundElsewhere(int nPos, int nLength) const {
        (void)nPos;
        (void)nLength;
        return false;
    }
    // MoveCenterTo without noting a change.
    void CenterOn(CPoint point);
    // Draws the breakpoint dot in the box when the element has a breakpoint.
    void DrawBreakpoint(CDC* pDC, const CRect& box) const;
    // The reminder marker square when there is a reminder.
    void DrawReminder(CDC* pDC, const CRect& box) const;
};

// The drawable as an element, or null.
inline CElement* AsElement(CDrawable* p) { return DynamicDowncast<CElement>(p); }

class CElementComposite : public CDrawableComposite {
    DECLARE_DYNAMIC(CElementComposite)

public:
    CElementComposite() = default;

    CNode* GetInitialNode() const;
    // Exactly this rectangle gets the flag; null clears it everywhere.
    void SetInitialNode(CNode* pNode);
    // When there is no initial rectangle, the first one nothing leads to becomes
    // it; false when there is none.
    bool EnsureInitialNode(const CConnectorComposite& connectors);
    CNode* GetCatchNode() const;
    void SetCatchNode(CNode* pNode);
    CNode* GetAlwaysNode() const;
    void SetAlwaysNode(CNode* pNode);
    // A canvas has at most one initial, one catch and one always rectangle:
    // true when two (of those selected, when asked) share one of the roles.
    bool HasRoleTwice(bool bOnlySelected) const;

    // The elements the draws since the last call resized, and forgets them.
    std::vector<CElement*> TakeResized();
    // Elements still to be laid out are indexed where laying out can put them,
    // so that a frame lays out only what it shows.
    CRect GetIndexBounds(CDrawable& child, const TEXTMETRIC* pMetrics) override;

    bool NeedsLayout() const;
    void SetNeedsLayout(bool bNeeds);
    void RelinkNodes(CCatalog& catalog);
    void ClearReached();
    void ClearMarks();
    // Storing only: int 1 and the breakpoint record for each element with a
    // breakpoint, then int 0. The context writes the records.
    template <class Context>
    void SerializeBreakpoints(CArchive& ar, Context& context);
    void CollectVariables(CVariableCollection& list, const CCheckingContext& context);
    void MarkUsedTypes(CCatalog& catalog, CCanvasContext& canvas);

    // The elements, in child order.
    std::vector<CElement*> GetElements() const;

protected:
    const CRuntimeClass* GetChildClass() const override;

    // Keeps the elements whose box laying out changed for TakeResized.
    void DrawChild(CDrawable& child, CDC* pDC) override;

private:
    std::vector<CElement*> m_resized;
};

// Writes one int32 (the record marks of SerializeBreakpoints).
void WriteBreakpointMark(CArchive& ar, int32_t nMark);

template <class Context>
void CElementComposite::SerializeBreakpoints(CArchive& ar, Context& context) {
    for (CElement* pElement : GetElements()) {
        if (!context.HasBreakpoint(*pElement))
            continue;
        WriteBreakpointMark(ar, 1);
        context.WriteBreakpoint(ar, *pElement);
    }
    WriteBreakpointMark(ar, 0);
}
