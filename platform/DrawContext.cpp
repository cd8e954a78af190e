/*
 * Keeps the drawing state of a device context (pen, brush, font, colours, mapping and clip) and
 * turns GDI-style calls into checked calls of the Do functions, which do the drawing. Setters
 * return the previous value so that a caller can put it back, and changes to mapping or clip are
 * announced through OnStateChanged. Shapes pass on their coordinates unmapped; LPtoDP and DPtoLP
 * convert only when called. Text is first broken into measured lines, then placed line by line
 * inside a temporary clip.
 */
#include "platform/DrawContext.h"

#include <algorithm>
#include <cstdlib>

bool CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    // A style outside PS_SOLID to PS_NULL becomes solid and a negative width becomes 0, so
    // creation cannot fail. The mask drops the top byte, leaving a plain 0x00BBGGRR colour.
    m_nStyle = (nPenStyle >= PS_SOLID && nPenStyle <= PS_NULL) ? nPenStyle : PS_SOLID;
    m_nWidth = std::max(nWidth, 0);
    m_crColor = crColor & 0x00FFFFFF;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF crColor) {
    m_nStyle = BS_SOLID;
    m_crColor = crColor & 0x00FFFFFF;
    return true;
}

bool CBrush::CreateNullBrush() {
    // Only the style changes; the colour set earlier stays stored.
    m_nStyle = BS_NULL;
    return true;
}

// The unnamed parameters, such as width, escapement and character set, are accepted for the sake
// of the GDI signature and have no effect. A null face name is stored as an empty string.
bool CFont::CreateFont(int nHeight, int, int, int, int nWeight, BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut,
                       BYTE, BYTE, BYTE, BYTE, BYTE, LPCTSTR lpszFacename) {
    m_nHeight = nHeight;
    m_nWeight = nWeight;
    m_bItalic = bItalic != 0;
    m_bUnderline = bUnderline != 0;
    m_bStrikeOut = cStrikeOut != 0;
    m_strFaceName = lpszFacename ? lpszFacename : "";
    return true;
}

int CFont::GetCellHeight() const {
    if (m_nHeight > 0)
        return m_nHeight;
    // Adds 15 percent, with the 50 rounding to the nearest pixel: -13 gives (1495 + 50) / 100 =
    // 15. A height of 0 means the default cell of 16.
    if (m_nHeight < 0)   // character height: the cell adds the internal leading
        return (-m_nHeight * 115 + 50) / 100;
    return 16;
}

// ---------------------------------------------------------------- selection

CPen CDC::SelectObject(const CPen& pen) {
    // The context holds its own copy, so the caller's pen may go away while selected. Selecting
    // the returned pen again restores the former state.
    CPen old = m_pen;
    m_pen = pen;
    return old;
}

CBrush CDC::SelectObject(const CBrush& brush) {
    CBrush old = m_brush;
    m_brush = brush;
    return old;
}

CFont CDC::SelectObject(const CFont& font) {
    CFont old = m_font;
    m_font = font;
    return old;
}

void CDC::SelectStockObject(int nIndex) {
    // Pens and brushes share one index range, so the index alone decides which of the two is
    // replaced. An unknown index leaves both as they are.
    switch (nIndex) {
    case WHITE_BRUSH: m_brush = CBrush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: m_brush = CBrush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: m_brush = CBrush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: m_brush = CBrush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: m_brush = CBrush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: m_brush.CreateNullBrush(); break;
    case WHITE_PEN: m_pen = CPen(PS_SOLID, 1, RGB(255, 255, 255)); break;
    case BLACK_PEN: m_pen = CPen(PS_SOLID, 1, RGB(0, 0, 0)); break;
    case NULL_PEN: m_pen = CPen(PS_NULL, 1, RGB(0, 0, 0)); break;
    default: break;
    }
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    const COLORREF old = m_crBk;
    m_crBk = crColor & 0x00FFFFFF;
    return old;
}

int CDC::SetBkMode(int nBkMode) {
    const int old = m_nBkMode;
    // Any other value is ignored, yet the current mode is still returned.
    if (nBkMode == TRANSPARENT || nBkMode == OPAQUE)
        m_nBkMode = nBkMode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    const COLORREF old = m_crText;
    m_crText = crColor & 0x00FFFFFF;
    return old;
}

// ---------------------------------------------------------------- mapping

int CDC::SetMapMode(int nMapMode) {
    const int old = m_nMapMode;
    if (nMapMode == MM_TEXT || nMapMode == MM_ANISOTROPIC) {
        m_nMapMode = nMapMode;
        // Going back to MM_TEXT resets the extents to 1:1, so the conversions need not look at the
        // mode. The origins are kept.
        if (nMapMode == MM_TEXT) {
            m_szWindowExt = CSize(1, 1);
            m_szViewportExt = CSize(1, 1);
        }
        OnStateChanged();
    }
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint old = m_ptWindowOrg;
    m_ptWindowOrg = CPoint(x, y);
    OnStateChanged();
    return old;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    return SetWindowOrg(m_ptWindowOrg.x + dx, m_ptWindowOrg.y + dy);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint old = m_ptViewportOrg;
    m_ptViewportOrg = CPoint(x, y);
    OnStateChanged();
    return old;
}

// Select MM_ANISOTROPIC before setting extents: in MM_TEXT the call changes nothing and just
// returns the current extent.
CSize CDC::SetWindowExt(int cx, int cy) {
    const CSize old = m_szWindowExt;
    // The extents only count in the anisotropic mode, and a zero one would divide by zero.
    if (m_nMapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_szWindowExt = CSize(cx, cy);
        OnStateChanged();
    }
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    const CSize old = m_szViewportExt;
    if (m_nMapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_szViewportExt = CSize(cx, cy);
        OnStateChanged();
    }
    return old;
}

// Shifts by the window origin, scales, then shifts by the viewport origin. With window origin 10,
// viewport origin 5 and extents 100 to 200, x = 30 becomes 20 * 200 / 100 + 5 = 45. The product is
// 64-bit so that large coordinates do not overflow before the division.
void CDC::LPtoDP(CPoint& pt) const {
    pt.x = int32_t(int64_t(pt.x - m_ptWindowOrg.x) * m_szViewportExt.cx / m_szWindowExt.cx) + m_ptViewportOrg.x;
    pt.y = int32_t(int64_t(pt.y - m_ptWindowOrg.y) * m_szViewportExt.cy / m_szWindowExt.cy) + m_ptViewportOrg.y;
}

// The inverse of LPtoDP, but integer division drops fractions, so a round trip can lose units:
// with zero origins and extents 200 to 100, 3 becomes 1 and comes back as 2.
void CDC::DPtoLP(CPoint& pt) const {
    pt.x = int32_t(int64_t(pt.x - m_ptViewportOrg.x) * m_szWindowExt.cx / m_szViewportExt.cx) + m_ptWindowOrg.x;
    pt.y = int32_t(int64_t(pt.y - m_ptViewportOrg.y) * m_szWindowExt.cy / m_szViewportExt.cy) + m_ptWindowOrg.y;
}

void CDC::LPtoDP(CRect& rect) const {
    // The corners are converted separately and not reordered; if window and viewport extents
    // differ in sign, left and right or top and bottom change places.
    CPoint a = rect.TopLeft(), b = rect.BottomRight();
    LPtoDP(a);
    LPtoDP(b);
    rect = CRect(a, b);
}

void CDC::DPtoLP(CRect& rect) const {
    CPoint a = rect.TopLeft(), b = rect.BottomRight();
    DPtoLP(a);
    DPtoLP(b);
    rect = CRect(a, b);
}

// ---------------------------------------------------------------- clipping

void CDC::IntersectClipRect(const CRect& rect) {
    CRect r = rect;
    r.NormalizeRect();
    // The first clip is taken as it is, later ones can only narrow it: 0 to 100 met with 50 to 200
    // leaves 50 to 100. Widening again takes SelectClipRgn or, as in DrawText, putting back the
    // saved fields.
    if (m_bClip) {
        CRect both;
        both.IntersectRect(m_rcClip, r);   // empty when they do not meet: nothing is drawn
        m_rcClip = both;
    } else {
        m_rcClip = r;
        m_bClip = true;
    }
    OnStateChanged();
}

void CDC::SelectClipRgn(std::nullptr_t) {
    m_bClip = false;
    m_rcClip.SetRectEmpty();
    OnStateChanged();
}

// ---------------------------------------------------------------- shapes

CPoint CDC::MoveTo(int x, int y) {
    const CPoint old = m_ptCurrent;
    m_ptCurrent = CPoint(x, y);
    return old;
}

bool CDC::LineTo(int x, int y) {
    const CPoint to(x, y);
    if (!m_pen.IsNull())
        DoLine({m_ptCurrent, to});
    // The position moves even with a null pen, so the next LineTo starts at the right point.
    m_ptCurrent = to;
    return true;
}

bool CDC::Polyline(const CPoint* pPoints, int nCount) {
    if (!pPoints || nCount < 2)
        return false;
    if (!m_pen.IsNull())
        DoLine(std::vector<CPoint>(pPoints, pPoints + nCount));
    return true;
}

bool CDC::PolyBezier(const CPoint* pPoints, int nCount) {
    // A chain needs one start point plus three for each curve, so 4, 7 or 10 points pass while 6
    // fails, as 5 % 3 is 2.
    if (!pPoints || nCount < 4 || (nCount - 1) % 3 != 0)
        return false;
    if (!m_pen.IsNull())
        DoBezier(std::vector<CPoint>(pPoints, pPoints + nCount));
    return true;
}

bool CDC::Polygon(const CPoint* pPoints, int nCount) {
    if (!pPoints || nCount < 2)
        return false;
    // A null pen does not stop the call, unlike for open lines, because the brush may still fill
    // the inside.
    DoPolygon(std::vector<CPoint>(pPoints, pPoints + nCount));
    return true;
}

bool CDC::Arc(const CRect& rect, CPoint ptStart, CPoint ptEnd) {
    if (!m_pen.IsNull())
        DoArc(rect, ptStart, ptEnd);
    return true;
}

bool CDC::Rectangle(const CRect& rect) {
    CRect r = rect;
    // DoRectangle can rely on left <= right and top <= bottom whichever way the caller dragged the
    // corners.
    r.NormalizeRect();
    DoRectangle(r);
    return true;
}

bool CDC::Ellipse(const CRect& rect) {
    CRect r = rect;
    r.NormalizeRect();
    DoEllipse(r);
    return true;
}

void CDC::FillRect(const CRect& rect, const CBrush& brush) {
    if (!brush.IsNull())
        FillSolidRect(rect, brush.GetColor());
}

void CDC::FillSolidRect(const CRect& rect, COLORREF crColor) {
    CRect r = rect;
    r.NormalizeRect();
    // Sides given in reverse are put in order first, so 50 to 10 fills 10 to 50; a rectangle
    // without area never reaches DoFill.
    if (!r.IsRectEmpty())
        DoFill(r, crColor & 0x00FFFFFF);
}

bool CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    // A negative size works too, since FillSolidRect orders the sides: x = 50 with width -10
    // covers 40 to 50. Raster operations other than these two draw nothing and return false.
    if (dwRop == WHITENESS)
        FillSolidRect(CRect(x, y, x + nWidth, y + nHeight), RGB(255, 255, 255));
    else if (dwRop == BLACKNESS)
        FillSolidRect(CRect(x, y, x + nWidth, y + nHeight), RGB(0, 0, 0));
    else
        return false;
    return true;
}

// ---------------------------------------------------------------- text

bool CDC::TextOut(int x, int y, const CString& str) {
    // The string goes out in one piece: no splitting at line breaks, no alignment and no extra
    // clip, which are left to DrawText.
    DoText(CPoint(x, y), str);
    return true;
}

CSize CDC::GetTextExtent(const CString& str) const {
    return MeasureLine(str);
}

bool CDC::GetTextMetrics(TEXTMETRIC& tm) const {
    GetFontMetrics(tm);
    return true;
}

int CDC::GetDeviceCaps(int nIndex) const {
    switch (nIndex) {
    case LOGPIXELSX:
    // A fixed 96 pixels per inch, so 72 points come to 96 pixels. Zero stands for every other
    // index.
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

namespace {

// Splits at CR LF, LF and a lone CR.
std::vector<CString> SplitParagraphs(const CString& str) {
    std::vector<CString> out;
    const std::string& s = str.str();
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out.emplace_back(cur);
            cur.clear();
            // Skips the LF of a CR LF pair, which would otherwise count as a second break and add
            // an empty paragraph.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    // Added even when empty: "a\n" gives "a" and "", and an empty string gives one empty
    // paragraph.
    out.emplace_back(cur);
    return out;
}

}  // namespace

// Returns at least one line, even for an empty string, so the text height never drops to zero
// lines. nWidth matters only with DT_WORDBREAK and without DT_SINGLELINE.
std::vector<CDC::CTextLine> CDC::LayoutLines(const CString& str, int nWidth, UINT nFormat) const {
    std::vector<CTextLine> lines;
    auto add = [&](const std::string& text) {
        CTextLine line;
        line.strText = CString(text);
        line.nWidth = MeasureLine(line.strText).cx;
        lines.push_back(std::move(line));
    };

    if (nFormat & DT_SINGLELINE) {
        std::string s = str.str();
        // CR and LF each become a blank, so a CR LF pair leaves two.
        std::replace(s.begin(), s.end(), '\r', ' ');
        std::replace(s.begin(), s.end(), '\n', ' ');
        add(s);
        return lines;
    }

    for (const CString& para : SplitParagraphs(str)) {
        if (!(nFormat & DT_WORDBREAK)) {
            add(para.str());
            continue;
        }
        // Greedy wrap at blanks; a word wider than the box stands on a line of its
        // own and sticks out. Blanks where a line breaks are dropped.
        const std::string& s = para.str();
        std::string line;
        size_t i = 0;
        bool any = false;
        while (i < s.size()) {
            // Each turn takes one run of blanks and the word after it; at the end of the paragraph
            // the word may be empty.
            size_t j = i;
            while (j < s.size() && s[j] == ' ')
                ++j;
            const size_t wordStart = j;
            while (j < s.size() && s[j] != ' ')
                ++j;
            const std::string blanks = s.substr(i, wordStart - i);
            const std::string word = s.substr(wordStart, j - wordStart);
            const std::string candidate = line + blanks + word;
            // An empty line takes its word unmeasured, so an overlong word cannot leave a blank
            // line before it. At 10 pixels a character and a width of 50, "aa bb cc" puts "aa bb"
            // on the first line, as adding "cc" would need 80.
            if (line.empty() || MeasureLine(CString(candidate)).cx <= nWidth) {
                // The first piece of a paragraph keeps its leading blanks, so an indent survives.
                line = line.empty() && any ? word : candidate;
            } else {
                add(line);
                line = word;
            }
            any = true;
            i = j;
        }
        // Writes the line still being filled; for an empty paragraph this is the empty line that
        // keeps the vertical gap.
        add(line);
    }
    return lines;
}

int CDC::DrawText(const CString& str, CRect& rect, UINT nFormat) {
    TEXTMETRIC tm;
    GetFontMetrics(tm);
    const int nLineHeight = tm.tmHeight;
    const std::vector<CTextLine> lines = LayoutLines(str, rect.Width(), nFormat);
    int nMaxWidth = 0;
    for (const CTextLine& line : lines)
        nMaxWidth = std::max(nMaxWidth, line.nWidth);
    const int nHeight = nLineHeight * int(lines.size());

    // Measures only: left and top stay, right follows the widest line and bottom the line count,
    // so three lines of 16 give a height of 48. Leaves before the clip is touched.
    if (nFormat & DT_CALCRECT) {
        rect.right = rect.left + nMaxWidth;
        rect.bottom = rect.top + nHeight;
        return nHeight;
    }

    int y = rect.top;
    // Vertical placement applies to single lines; wrapped text starts at the top. A line of 16
    // centred in a height of 30 starts 7 below the top, and in a height of 10 it starts 3 above.
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            y = rect.top + (rect.Height() - nLineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            y = rect.bottom - nLineHeight;
    }

    // The old clip is saved because IntersectClipRect only narrows; the text thus stays inside
    // both the caller's clip and rect.
    const bool bClip = !(nFormat & DT_NOCLIP);
    const bool bHadClip = m_bClip;
    const CRect rcOldClip = m_rcClip;
    if (bClip)
        IntersectClipRect(rect);
    for (const CTextLine& line : lines) {
        int x = rect.left;
        // A line of 40 centred in 100 starts at 30; one wider than the box gets a negative offset
        // and sticks out on both sides.
        if (nFormat & DT_CENTER)
            x = rect.left + (rect.Width() - line.nWidth) / 2;
        else if (nFormat & DT_RIGHT)
            x = rect.right - line.nWidth;
        // An empty line draws nothing but still moves y down, which keeps blank lines visible.
        if (!line.strText.IsEmpty())
            DoText(CPoint(x, y), line.strText);
        y += nLineHeight;
    }
    if (bClip) {
        // Written back directly, as no clip call could restore a wider area; OnStateChanged must
        // follow so that the drawing side learns of it.
        m_bClip = bHadClip;
        m_rcClip = rcOldClip;
        OnStateChanged();
    }
    return nHeight;
}
