#pragma once
// CText: a word-wrapped note on the canvas whose width the user sets with two
// handles; edited in place. CTextComposite: the texts of one canvas.
#include "model/canvas/Drawable.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/String.h"

// m_nHandle values.
enum : int32_t {
    kTextHandleNone = 0,
    kTextHandleLeft = 4,
    kTextHandleRight = 5,
    kTextHidden = 9,   // the in-place editor covers the text
};

class CText : public CDrawable {
    DECLARE_SERIAL(CText)

public:
    CText();

    // Box, text, id.
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    // Eight 5 x 5 squares; the two width handles filled.
    void DrawSelection(CDC* pDC) override;
    CDrawable* HitTest(CPoint point) override;
    bool HitTestRect(const CRect& rect) override;
    void Offset(int dx, int dy, bool bOnlySelected) override;
    CRect UnionBounds(CRect rect, bool bOnlySelected) override;
    CRect GetPaintBounds() override;
    CPoint GetCenter() override;

    CString GetText() const { return m_strText; }
    // Sets m_nHandle to the width handle under the point (or none); this when one.
    CText* HitTestWidthHandle(CPoint point);
    void TrackWidthHandle(int x);
    // Measures with the context (the view's) when needed and ends a handle drag.
    void SizeToText(CDC* pDC);
    void MeasureText(CDC* pDC);
    // The boxes of the two width handles.
    CRect GetLeftHandleRect() const;
    CRect GetRightHandleRect() const;

    CRect m_rect{0, 0, 100, 75};
    CString m_strText;
    CFont m_font;                   // "MS Sans Serif", cell height 16
    int32_t m_nHandle = kTextHandleNone;
    bool m_bNeedsSize = true;

private:
    CRect GetHitRect() const;
};

class CTextComposite : public CDrawableComposite {
    DECLARE_DYNAMIC(CTextComposite)

public:
    CTextComposite() = default;
    // Last to first: the first text with a width handle under the point.
    CText* HitTestWidthHandle(CPoint point);

protected:
    const CRuntimeClass* GetChildClass() const override;
};
