/*
 * Turns each drawing primitive into one Call appended to m_calls. Every Do method starts from
 * MakeCall, which fills in the current drawing state, then adds its own geometry or text. CountOf,
 * CallsOf and GetTexts scan that list in drawing order and leave it as it is. Text sizes come only
 * from the string length, m_nCharWidth and the selected font's cell height.
 */
#include "platform/RecordingDC.h"

// Must run while the primitive is being drawn, since it reads whatever is selected at that moment.
CRecordingDC::Call CRecordingDC::MakeCall(Kind kind) const {
    Call call{};
    call.kind = kind;
    call.pen = GetCurrentPen();
    call.brush = GetCurrentBrush();
    call.font = GetCurrentFont();
    call.crColor = GetTextColor();
    call.crBk = GetBkColor();
    call.nBkMode = GetBkMode();
    call.bClipped = HasClip();
    // Filled in even when nothing is clipped; look at bClipped first.
    call.rcClip = GetClipBox();
    return call;
}

int CRecordingDC::CountOf(Kind kind) const {
    int n = 0;
    for (const Call& call : m_calls)
        n += call.kind == kind ? 1 : 0;
    return n;
}

// Returns copies, which stay usable after ClearCalls or further drawing.
std::vector<CRecordingDC::Call> CRecordingDC::CallsOf(Kind kind) const {
    std::vector<Call> out;
    for (const Call& call : m_calls)
        if (call.kind == kind)
            out.push_back(call);
    return out;
}

std::vector<CString> CRecordingDC::GetTexts() const {
    std::vector<CString> out;
    for (const Call& call : m_calls)
        if (call.kind == Kind::Text)
            out.push_back(call.text);
    return out;
}

void CRecordingDC::DoLine(const std::vector<CPoint>& points) {
    Call call = MakeCall(Kind::Line);
    call.points = points;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoBezier(const std::vector<CPoint>& points) {
    Call call = MakeCall(Kind::Bezier);
    call.points = points;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoPolygon(const std::vector<CPoint>& points) {
    Call call = MakeCall(Kind::Polygon);
    call.points = points;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoArc(const CRect& rect, CPoint ptStart, CPoint ptEnd) {
    Call call = MakeCall(Kind::Arc);
    call.rect = rect;
    // The order counts: points[0] is the start, points[1] the end.
    call.points = {ptStart, ptEnd};
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoRectangle(const CRect& rect) {
    Call call = MakeCall(Kind::Rectangle);
    call.rect = rect;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoEllipse(const CRect& rect) {
    Call call = MakeCall(Kind::Ellipse);
    call.rect = rect;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoFill(const CRect& rect, COLORREF crColor) {
    Call call = MakeCall(Kind::Fill);
    call.rect = rect;
    // Replaces the text colour that MakeCall stored.
    call.crColor = crColor;
    m_calls.push_back(std::move(call));
}

void CRecordingDC::DoText(CPoint ptTopLeft, const CString& str) {
    Call call = MakeCall(Kind::Text);
    call.text = str;
    // The box uses the same measure that layout gets: three characters at width 8 with a cell
    // height of 16 give 24 by 16.
    const CSize size = MeasureLine(str);
    call.rect = CRect(ptTopLeft, size);
    m_calls.push_back(std::move(call));
}

CSize CRecordingDC::MeasureLine(const CString& str) const {
    return CSize(str.GetLength() * m_nCharWidth, GetCurrentFont().GetCellHeight());
}

void CRecordingDC::GetFontMetrics(TEXTMETRIC& tm) const {
    tm.tmHeight = GetCurrentFont().GetCellHeight();
    tm.tmDescent = tm.tmHeight / 4;
    // Subtracting instead of dividing again keeps ascent plus descent equal to the height: 18
    // gives descent 4 and ascent 14.
    tm.tmAscent = tm.tmHeight - tm.tmDescent;
    tm.tmAveCharWidth = m_nCharWidth;
    tm.tmMaxCharWidth = m_nCharWidth;
}
