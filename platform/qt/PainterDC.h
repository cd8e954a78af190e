#pragma once
// CPainterDC: the drawing context on a QPainter, for a widget, a printer or an
// offscreen QImage. The painter's transform at construction (a widget's scroll
// offset, say) stays underneath the context's own mapping.
//
// Fonts: "Arial" and "MS Sans Serif" are drawn with Liberation Sans, "Courier"
// with Liberation Mono, at the largest pixel size whose line height fits the cell
// height asked for; lines are spaced by the cell height.
#include "platform/DrawContext.h"

#include <QFont>
#include <QFontMetrics>
#include <QTransform>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

class CPainterDC : public CDC {
public:
    // nDpiX, nDpiY answer LOGPIXELSX/LOGPIXELSY (the printer's resolution when printing).
    explicit CPainterDC(QPainter& painter, bool bPrinting = false, int nDpiX = 96, int nDpiY = 96);
    ~CPainterDC() override;

    int GetDeviceCaps(int nIndex) const override;
    bool IsPrinting() const override { return m_bPrinting; }
    QPainter& GetPainter() const { return m_painter; }

    // The Qt font that stands for a requested one. Text that needs no shaping
    // is set glyph by glyph, without kerning or ligatures: the shaper cost more
    // than drawing the glyphs, for every label of a canvas.
    static QFont ToQFont(const CFont& font);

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
    void OnStateChanged() override;

private:
    // A selected font as Qt draws it. Building a QFont and its metrics costs more
    // than drawing a short label, and a canvas selects only a few fonts, so each is
    // resolved once per context.
    struct CResolvedFont {
        explicit CResolvedFont(const CFont& f);
        CFont font;
        QFont qfont;
        QFontMetrics metrics;
        int nHeight;   // of the Qt font's line; the cell may be a little taller
        int nAscent;
        int nAveCharWidth;
        int nMaxCharWidth;
        // Line widths by text, shared by every context drawing with this font:
        // a canvas redraws the same labels frame after frame.
        std::unordered_map<std::string, int>* pWidths;
    };
    const CResolvedFont& CurrentFont() const;
    int LineWidth(const CResolvedFont& f, const CString& str) const;
    void ApplyPen(bool bOutline);
    void ApplyBrush();

    QPainter& m_painter;
    QTransform m_baseTransform;
    bool m_bSaved = false;   // the painter's state is ours to restore
    bool m_bPrinting;
    int m_nDpiX;
    int m_nDpiY;
    mutable std::vector<std::unique_ptr<CResolvedFont>> m_fonts;
    mutable const CResolvedFont* m_pFont = nullptr;   // the last one asked for
    // The one the painter holds: setting a font on a painter resolves it anew,
    // which costs as much as the text it draws. (This and the line pen below
    // assume nobody else sets the painter's font or pen, nor ends and begins it,
    // while the context lives.)
    const CResolvedFont* m_pPainterFont = nullptr;
    // The line pen the painter holds, with the background it was set with: most
    // lines in a row share one pen, and building and setting a QPen costs about
    // as much as drawing a short line. Unset after anything else set the pen.
    bool m_bLinePenSet = false;
    CPen m_linePen;
    int m_nLineBkMode = 0;
    COLORREF m_crLineBk = 0;
};
