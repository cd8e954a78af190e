#pragma once
// CRecordingDC: a drawing context that paints nothing and records every primitive
// with the state it was drawn in, for tests. Its text metrics are fixed, so label
// layout is the same on every machine: each character is GetCharWidth() units wide
// (8 unless set) and a line is the selected font's cell height high (16 for a
// font without height).
#include "platform/DrawContext.h"

#include <vector>

class CRecordingDC : public CDC {
public:
    enum class Kind { Line, Bezier, Polygon, Arc, Rectangle, Ellipse, Fill, Text };

    struct Call {
        Kind kind = Kind::Line;
        std::vector<CPoint> points;   // Line, Bezier, Polygon; Arc: start and end ray points
        CRect rect;                   // Arc, Rectangle, Ellipse, Fill; Text: the line's box
        CString text;                 // Text
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF crColor = 0;         // Fill: the colour; Text: the text colour
        COLORREF crBk = 0;            // the background colour
        int nBkMode = OPAQUE;
        bool bClipped = false;        // a clip rectangle was in force
        CRect rcClip;
    };

    CRecordingDC() = default;

    void SetCharWidth(int nWidth) { m_nCharWidth = nWidth; }
    int GetCharWidth() const { return m_nCharWidth; }
    void SetPrinting(bool bPrinting) { m_bPrinting = bPrinting; }
    bool IsPrinting() const override { return m_bPrinting; }

    const std::vector<Call>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    int CountOf(Kind kind) const;
    // The calls of one kind, in order.
    std::vector<Call> CallsOf(Kind kind) const;
    // The texts drawn, in order.
    std::vector<CString> GetTexts() const;

protected:
    void DoLine(const std::vector<CPoint>& points) override;
    void DoBezier(const std::vector<CPoint>& points) override;
    void DoPolygon(const std::vector<CPoint>& points) override;
    void DoArc(const CRect& rect, CPoint ptStart, CPoint ptEnd) override;
    void DoRectangle(const CRect& rect) override;
    void DoEllipse(const CRect& rect) override;
    void DoFill(const CRect& rect, COLORREF crColor) override;
    void DoText(CPoint ptTopLeft, const CString& str) override;
    CSize MeasureLine(const CString& str) const override;
    void GetFontMetrics(TEXTMETRIC& tm) const override;

private:
    Call MakeCall(Kind kind) const;

    std::vector<Call> m_calls;
    int m_nCharWidth = 8;
    bool m_bPrinting = false;
};
