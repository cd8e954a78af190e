#pragma once
// CDC: the drawing context the canvas objects, the canvas view, the printout and
// the canvas pictures draw on. Pens, brushes and fonts are plain values selected
// into the context (SelectObject answers the one it replaces, so a caller restores
// it the same way). The context keeps the drawing state (pen, brush, font, text
// and background colours, background mode, current position, mapping) and the
// layout of DrawText; an implementation only paints primitives in device
// coordinates and measures single lines with the current font.
//
// Implementations: CRecordingDC (tests: records every call, fixed metrics) and
// CPainterDC in platform/qt (a widget, a printer or an offscreen image).
//
// Rectangle and Ellipse exclude the right and bottom edges, as the stored
// coordinates expect; DrawText treats CR LF, LF and a lone CR as one line break.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
};

// Brush styles.
enum : int {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL,
};

// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
};

// Font weights.
enum : int {
    FW_DONTCARE = 0,
    FW_NORMAL = 400,
    FW_BOLD = 700,
};

// DrawText formats.
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};

// Background modes.
enum : int {
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// Mapping modes.
enum : int {
    MM_TEXT = 1,
    MM_ANISOTROPIC = 8,
};

// Device capabilities.
enum : int {
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};

// PatBlt operations.
enum : DWORD {
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

class CPen {
public:
    CPen() = default;   // the black 1-pixel solid pen
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    bool CreatePen(int nPenStyle, int nWidth, COLORREF crColor);

    int GetStyle() const { return m_nStyle; }
    int GetWidth() const { return m_nWidth; }
    COLORREF GetColor() const { return m_crColor; }
    bool IsNull() const { return m_nStyle == PS_NULL; }
    friend bool operator==(const CPen&, const CPen&) = default;

private:
    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;           // 0 draws one pixel wide, like 1
    COLORREF m_crColor = RGB(0, 0, 0);
};

class CBrush {
public:
    CBrush() = default;   // the white solid brush
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    bool CreateSolidBrush(COLORREF crColor);
    bool CreateNullBrush();

    int GetStyle() const { return m_nStyle; }
    COLORREF GetColor() const { return m_crColor; }
    bool IsNull() const { return m_nStyle == BS_NULL; }
    friend bool operator==(const CBrush&, const CBrush&) = default;

private:
    int m_nStyle = BS_SOLID;
    COLORREF m_crColor = RGB(255, 255, 255);
};

// A font request. A positive height is the cell height (ascent plus descent) in
// logical units, a negative one the character height; 0 asks for the default.
class CFont {
public:
    CFont() = default;
    CFont(const CString& strFaceName, int nHeight, int nWeight = FW_NORMAL, bool bItalic = false)
        : m_strFaceName(strFaceName), m_nHeight(nHeight), m_nWeight(nWeight), m_bItalic(bItalic) {}
    // The fields that matter for drawing are kept; width, escapement, character set,
    // precisions, quality and pitch are accepted for the callers' sake.
    bool CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);

    const CString& GetFaceName() const { return m_strFaceName; }
    int GetHeight() const { return m_nHeight; }
    int GetWeight() const { return m_nWeight; }
    bool IsBold() const { return m_nWeight >= 600; }
    bool IsItalic() const { return m_bItalic; }
    bool IsUnderline() const { return m_bUnderline; }
    bool IsStrikeOut() const { return m_bStrikeOut; }
    // The height a line takes: the cell height asked for, 16 when none was.
    int GetCellHeight() const;
    friend bool operator==(const CFont&, const CFont&) = default;

private:
    CString m_strFaceName = "MS Sans Serif";
    int m_nHeight = 0;
    int m_nWeight = FW_NORMAL;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bStrikeOut = false;
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// What the objects drawn read of the window they are drawn for (the canvas
// environment derives from it); whoever draws sets it on the context.
class CDrawEnvironment {
public:
    virtual ~CDrawEnvironment() = default;
};

class CDC {
public:
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Selection. Each answers the object it replaces.
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    // A stock pen or brush (the *_PEN and *_BRUSH values).
    void SelectStockObject(int nIndex);
    const CPen& GetCurrentPen() const { return m_pen; }
    const CBrush& GetCurrentBrush() const { return m_brush; }
    const CFont& GetCurrentFont() const { return m_font; }

    // Text state.
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_nBkMode; }
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_crText; }

    // Mapping: device = (logical - window origin) * viewport extent / window extent
    // + viewport origin. MM_TEXT ignores the extents.
    int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_nMapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint GetWindowOrg() const { return m_ptWindowOrg; }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint pt) { return SetViewportOrg(pt.x, pt.y); }
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(CSize size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_szWindowExt; }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(CSize size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_szViewportExt; }
    void LPtoDP(CPoint& pt) const;
    void DPtoLP(CPoint& pt) const;
    void LPtoDP(CRect& rect) const;
    void DPtoLP(CRect& rect) const;

    // Clipping, in logical coordinates. A rectangle narrows the current clip.
    void IntersectClipRect(const CRect& rect);
    void SelectClipRgn(std::nullptr_t);   // no clipping
    bool HasClip() const { return m_bClip; }
    CRect GetClipBox() const { return m_rcClip; }

    // Lines and shapes, in logical coordinates.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint pt) { return MoveTo(pt.x, pt.y); }
    bool LineTo(int x, int y);
    bool LineTo(CPoint pt) { return LineTo(pt.x, pt.y); }
    CPoint GetCurrentPosition() const { return m_ptCurrent; }
    bool Polyline(const CPoint* pPoints, int nCount);
    bool Polyline(const std::vector<CPoint>& points) { return Polyline(points.data(), int(points.size())); }
    // Cubic curves: a start point, then three points per segment.
    bool PolyBezier(const CPoint* pPoints, int nCount);
    bool PolyBezier(const std::vector<CPoint>& points) { return PolyBezier(points.data(), int(points.size())); }
    bool Polygon(const CPoint* pPoints, int nCount);
    bool Polygon(const std::vector<CPoint>& points) { return Polygon(points.data(), int(points.size())); }
    // The arc of the ellipse inscribed in the box, counter-clockwise from the ray
    // through ptStart to the ray through ptEnd.
    bool Arc(const CRect& rect, CPoint ptStart, CPoint ptEnd);
    bool Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return Arc(CRect(x1, y1, x2, y2), CPoint(x3, y3), CPoint(x4, y4));
    }
    bool Rectangle(const CRect& rect);
    bool Rectangle(int x1, int y1, int x2, int y2) { return Rectangle(CRect(x1, y1, x2, y2)); }
    bool Ellipse(const CRect& rect);
    bool Ellipse(int x1, int y1, int x2, int y2) { return Ellipse(CRect(x1, y1, x2, y2)); }
    void FillRect(const CRect& rect, const CBrush& brush);
    void FillSolidRect(const CRect& rect, COLORREF crColor);
    bool PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);   // WHITENESS, BLACKNESS

    // Text.
    bool TextOut(int x, int y, const CString& str);
    CSize GetTextExtent(const CString& str) const;   // one line, the current font
    bool GetTextMetrics(TEXTMETRIC& tm) const;
    // Lays the text out in rect by nFormat (DT_*). With DT_CALCRECT nothing is
    // drawn and rect is set to the laid-out box: left and top stay, right and
    // bottom follow the text (a word wider than the box widens it). Answers the
    // height.
    int DrawText(const CString& str, CRect& rect, UINT nFormat);
    int DrawText(const CString& str, CRect&& rect, UINT nFormat) { return DrawText(str, rect, nFormat); }

    // Device.
    virtual int GetDeviceCaps(int nIndex) const;
    virtual bool IsPrinting() const { return false; }

    // One laid-out line of DrawText: its text and its box.
    struct CTextLine {
        CString strText;
        int nWidth = 0;
    };
    // The lines DrawText draws for str in a box nWidth wide (word wrap only with
    // DT_WORDBREAK; DT_SINGLELINE keeps one line, line breaks shown as blanks).
    std::vector<CTextLine> LayoutLines(const CString& str, int nWidth, UINT nFormat) const;

protected:
    CDC() = default;

    // What an implementation provides. Points and rectangles are in logical
    // coordinates: the implementation maps them (and the font and pen sizes) by the
    // mapping state, as a printer's or a zoomed view's scale wants. The state is
    // read through the getters above.
    virtual void DoLine(const std::vector<CPoint>& points) = 0;              // a polyline
    virtual void DoBezier(const std::vector<CPoint>& points) = 0;
    virtual void DoPolygon(const std::vector<CPoint>& points) = 0;
    virtual void DoArc(const CRect& rect, CPoint ptStart, CPoint ptEnd) = 0;
    virtual void DoRectangle(const CRect& rect) = 0;
    virtual void DoEllipse(const CRect& rect) = 0;
    virtual void DoFill(const CRect& rect, COLORREF crColor) = 0;
    // One line of text at the point of its top-left corner, drawn with the current
    // font, text colour and (opaque mode) background.
    virtual void DoText(CPoint ptTopLeft, const CString& str) = 0;
    // The size of one line in logical units with the current font.
    virtual CSize MeasureLine(const CString& str) const = 0;
    virtual void GetFontMetrics(TEXTMETRIC& tm) const = 0;
    // Called after the mapping or the clip has changed.
    virtual void OnStateChanged() {}

public:
    // Null: the objects drawn use their defaults. Not owned.
    void SetEnvironment(const CDrawEnvironment* pEnvironment) { m_pEnvironment = pEnvironment; }
    const CDrawEnvironment* GetEnvironment() const { return m_pEnvironment; }

private:

    CPen m_pen;
    CBrush m_brush;
    CFont m_font;
    COLORREF m_crBk = RGB(255, 255, 255);
    COLORREF m_crText = RGB(0, 0, 0);
    int m_nBkMode = OPAQUE;
    int m_nMapMode = MM_TEXT;
    CPoint m_ptWindowOrg;
    CPoint m_ptViewportOrg;
    CSize m_szWindowExt{1, 1};
    CSize m_szViewportExt{1, 1};
    CPoint m_ptCurrent;
    bool m_bClip = false;
    CRect m_rcClip;
    const CDrawEnvironment* m_pEnvironment = nullptr;
};
