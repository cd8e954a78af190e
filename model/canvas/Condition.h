#pragma once
// CCondition: an element drawn as an oval whose expression is a predicate call
// or any boolean expression; the network follows its outgoing connectors in
// priority order. The debugger's highlight colour for conditions is
// CanvasEnvironmentOf(pDC).crConditionHighlight.
#include "model/canvas/Element.h"

class CCondition : public CElement {
    DECLARE_SERIAL(CCondition)

public:
    CCondition() = default;

    void Serialize(CArchive& ar) override;   // the element record
    void Draw(CDC* pDC) override;
    void DrawSelection(CDC* pDC) override;
    // Inside the oval inscribed in the selection rectangle.
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    // Where the line from the centre toward p crosses the oval.
    CPoint GetAttachPoint(CPoint p) override;
    CPoint GetNearestBorderPoint(CPoint p) override;
    // "Condition " and the expression, or "Condition None".
    CString GetLabel() const override;
};
