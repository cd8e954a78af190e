#include "platform/qt/PainterDC.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <map>
#include <tuple>

namespace {

// Device pixels a line of text needs to be drawn as glyphs.
constexpr double kSmallestReadableText = 4.0;

QString FamilyFor(const CString& face) {
    if (face.CompareNoCase("Courier") == 0 || face.CompareNoCase("Courier New") == 0)
        return QStringLiteral("Liberation Mono");
    if (face.CompareNoCase("Times New Roman") == 0 || face.CompareNoCase("Times") == 0)
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");   // "Arial", "MS Sans Serif" and the rest
}

QVector<qreal> DashPattern(int nStyle) {
    // Lengths in pen widths, close to what the original's dashed lines look like.
    switch (nStyle) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Start angle and span (degrees, counter-clockwise, y up) of an arc from the ray
// through a to the ray through b, around the box's centre.
std::pair<double, double> ArcAngles(const CRect& rect, CPoint a, CPoint b) {
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    const double start = std::atan2(-(a.y - cy), a.x - cx) * 180.0 / M_PI;
    const double end = std::atan2(-(b.y - cy), b.x - cx) * 180.0 / M_PI;
    double span = end - start;
    while (span <= 0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    return {start, span};
}

}  // namespace

CPainterDC::CPainterDC(QPainter& painter, bool bPrinting, int nDpiX, int nDpiY)
    : m_painter(painter), m_baseTransform(painter.transform()), m_bPrinting(bPrinting), m_nDpiX(nDpiX), m_nDpiY(nDpiY) {
    // A painter that is not painting (or stops before we go) has no state of ours
    // to give back; restoring it anyway unbalances the caller's own saves.
    m_bSaved = m_painter.isActive();
    if (m_bSaved)
        m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    OnStateChanged();
}

CPainterDC::~CPainterDC() {
    if (m_bSaved && m_painter.isActive())
        m_painter.restore();
}

int CPainterDC::GetDeviceCaps(int nIndex) const {
    switch (nIndex) {
    case LOGPIXELSX: return m_nDpiX;
    case LOGPIXELSY: return m_nDpiY;
    case HORZRES: return m_painter.device() ? m_painter.device()->width() : 0;
    case VERTRES: return m_painter.device() ? m_painter.device()->height() : 0;
    default: return 0;
    }
}

QFont CPainterDC::ToQFont(const CFont& font) {
    using Key = std::tuple<std::string, int, int, bool, bool, bool>;
    // The search below measures: done once per request on each thread that draws.
    thread_local std::map<Key, int> s_pixelSizes;
    const QString family = FamilyFor(font.GetFaceName());
    QFont qfont(family);
    qfont.setStyleHint(family == QLatin1String("Liberation Mono") ? QFont::TypeWriter : QFont::SansSerif);
    qfont.setWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
    qfont.setItalic(font.IsItalic());
    qfont.setUnderline(font.IsUnderline());
    qfont.setStrikeOut(font.IsStrikeOut());
    qfont.setHintingPreference(QFont::PreferFullHinting);
    qfont.setStyleStrategy(QFont::PreferNoShaping);

    const int nCell = font.GetCellHeight();
    const Key key{family.toStdString(), nCell, font.GetWeight(), font.IsItalic(), font.IsUnderline(), font.IsStrikeOut()};
    auto it = s_pixelSizes.find(key);
    if (it == s_pixelSizes.end()) {
        int nPixel = std::max(1, nCell);
        for (; nPixel > 1; --nPixel) {
            qfont.setPixelSize(nPixel);
            if (QFontMetrics(qfont).height() <= nCell)
                break;
        }
        it = s_pixelSizes.emplace(key, nPixel).first;
    }
    qfont.setPixelSize(it->second);
    return qfont;
}

void CPainterDC::OnStateChanged() {
    QTransform mapping;
    mapping.translate(GetViewportOrg().x, GetViewportOrg().y);
    if (GetMapMode() == MM_ANISOTROPIC)
        mapping.scale(double(GetViewportExt().cx) / GetWindowExt().cx, double(GetViewportExt().cy) / GetWindowExt().cy);
    mapping.translate(-GetWindowOrg().x, -GetWindowOrg().y);
    m_painter.setTransform(mapping * m_baseTransform);
    if (HasClip()) {
        const CRect r = GetClipBox();
        m_painter.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
    } else {
        m_painter.setClipping(false);
    }
}

void CPainterDC::ApplyPen(bool bOutline) {
    const CPen& pen = GetCurrentPen();
    if (!bOutline || pen.IsNull()) {
        m_painter.setPen(Qt::NoPen);
        m_bLinePenSet = false;
        return;
    }
    if (m_bLinePenSet && m_linePen == pen && m_nLineBkMode == GetBkMode() && m_crLineBk == GetBkColor())
        return;
    QPen qpen(ToQColor(pen.GetColor()));
    qpen.setWidth(std::max(pen.GetWidth(), 1));
    qpen.setCosmetic(pen.GetWidth() == 0);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    // Styled lines exist only one unit wide; wider ones are solid.
    if (pen.GetStyle() != PS_SOLID && pen.GetWidth() <= 1)
        qpen.setDashPattern(DashPattern(pen.GetStyle()));
    m_painter.setPen(qpen);
    m_painter.setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(QBrush(ToQColor(GetBkColor())));
    m_bLinePenSet = true;
    m_linePen = pen;
    m_nLineBkMode = GetBkMode();
    m_crLineBk = GetBkColor();
}

void CPainterDC::ApplyBrush() {
    const CBrush& brush = GetCurrentBrush();
    if (brush.IsNull())
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(QBrush(ToQColor(brush.GetColor())));
}

void CPainterDC::DoLine(const std::vector<CPoint>& points) {
    ApplyPen(true);
    m_painter.setBrush(Qt::NoBrush);
    QPolygon poly;
    for (const CPoint& p : points)
        poly << QPoint(p.x, p.y);
    m_painter.drawPolyline(poly);
}

void CPainterDC::DoBezier(const std::vector<CPoint>& points) {
    ApplyPen(true);
    m_painter.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    m_painter.drawPath(path);
}

void CPainterDC::DoPolygon(const std::vector<CPoint>& points) {
    ApplyPen(true);
    ApplyBrush();
    QPolygon poly;
    for (const CPoint& p : points)
        poly << QPoint(p.x, p.y);
    m_painter.drawPolygon(poly, Qt::OddEvenFill);
}

void CPainterDC::DoArc(const CRect& rect, CPoint ptStart, CPoint ptEnd) {
    ApplyPen(true);
    m_painter.setBrush(Qt::NoBrush);
    const auto [start, span] = ArcAngles(rect, ptStart, ptEnd);
    m_painter.drawArc(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1), int(std::lround(start * 16)),
                      int(std::lround(span * 16)));
}

void CPainterDC::DoRectangle(const CRect& rect) {
    // The outline runs on the left and top edges and one unit inside the right
    // and bottom ones, which the box does not include.
    ApplyPen(true);
    ApplyBrush();
    m_painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void CPainterDC::DoEllipse(const CRect& rect) {
    ApplyPen(true);
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // Smoothed, the outline is centred on the pixels' centres, so it covers the
    // box's pixels as the rectangle's does and nothing to its left or above.
    m_painter.drawEllipse(QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width() - 1, rect.Height() - 1));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CPainterDC::DoFill(const CRect& rect, COLORREF crColor) {
    m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(crColor));
}

CPainterDC::CResolvedFont::CResolvedFont(const CFont& f)
    : font(f), qfont(ToQFont(f)), metrics(qfont), nHeight(metrics.height()), nAscent(metrics.ascent()),
      nAveCharWidth(metrics.averageCharWidth()), nMaxCharWidth(metrics.maxWidth()) {
    // Keyed by what decides the shape of the glyphs: underline and strike-out
    // leave the widths alone.
    // One table per thread that draws (the window's, and the pictures' on the load threads).
    thread_local std::unordered_map<std::string, std::unordered_map<std::string, int>> s_widths;
    const std::string key = qfont.family().toStdString() + '/' + std::to_string(qfont.pixelSize()) + '/' +
                            std::to_string(int(qfont.weight())) + (qfont.italic() ? "/i" : "/n");
    pWidths = &s_widths[key];
}

const CPainterDC::CResolvedFont& CPainterDC::CurrentFont() const {
    const CFont& font = GetCurrentFont();
    if (m_pFont && m_pFont->font == font)
        return *m_pFont;
    for (const auto& p : m_fonts)
        if (p->font == font)
            return *(m_pFont = p.get());
    m_fonts.push_back(std::make_unique<CResolvedFont>(font));
    return *(m_pFont = m_fonts.back().get());
}

int CPainterDC::LineWidth(const CResolvedFont& f, const CString& str) const {
    auto it = f.pWidths->find(str.str());
    if (it != f.pWidths->end())
        return it->second;
    if (f.pWidths->size() >= 250000)   // texts typed and gone: start afresh
        f.pWidths->clear();
    const int nWidth = f.metrics.horizontalAdvance(ToDisplay(str));
    f.pWidths->emplace(str.str(), nWidth);
    return nWidth;
}

void CPainterDC::DoText(CPoint ptTopLeft, const CString& str) {
    const CResolvedFont& f = CurrentFont();
    if (GetBkMode() == OPAQUE)
        m_painter.fillRect(QRect(ptTopLeft.x, ptTopLeft.y, LineWidth(f, str), f.font.GetCellHeight()),
                           ToQColor(GetBkColor()));
    // Text scaled below a few pixels (the whole canvas zoomed into one window) is
    // a smudge no one reads, and laying its glyphs out costs more than the rest
    // of the picture: a faint bar stands in for it.
    const QTransform t = m_painter.combinedTransform();
    if (std::hypot(t.m21(), t.m22()) * f.font.GetCellHeight() < kSmallestReadableText) {
        QColor bar = ToQColor(GetTextColor());
        bar.setAlpha(96);
        const int nCell = f.font.GetCellHeight();
        m_painter.fillRect(QRect(ptTopLeft.x, ptTopLeft.y + nCell / 3, LineWidth(f, str), std::max(1, nCell / 3)), bar);
        return;
    }
    if (m_pPainterFont != &f) {
        m_painter.setFont(f.qfont);
        m_pPainterFont = &f;
    }
    m_painter.setPen(ToQColor(GetTextColor()));
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_bLinePenSet = false;
    // Centre the font's line in the cell, which may be a little taller.
    const int nOffset = (f.font.GetCellHeight() - f.nHeight) / 2;
    m_painter.drawText(QPoint(ptTopLeft.x, ptTopLeft.y + nOffset + f.nAscent), ToDisplay(str));
}

CSize CPainterDC::MeasureLine(const CString& str) const {
    const CResolvedFont& f = CurrentFont();
    return CSize(LineWidth(f, str), f.font.GetCellHeight());
}

void CPainterDC::GetFontMetrics(TEXTMETRIC& tm) const {
    const CResolvedFont& f = CurrentFont();
    tm.tmHeight = f.font.GetCellHeight();
    tm.tmAscent = f.nAscent + (tm.tmHeight - f.nHeight) / 2;
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = f.nAveCharWidth;
    tm.tmMaxCharWidth = f.nMaxCharWidth;
}
