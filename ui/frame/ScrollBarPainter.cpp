#include "ui/frame/ScrollBarPainter.h"

#include "ui/frame/FusionLook.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <vector>

namespace {

// What a translucent colour drawn over an opaque one shows.
QColor Over(const QColor& top, const QColor& under) {
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

QColor Mix(const QColor& from, const QColor& to, float t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

QColor WithAlpha(QColor colour, int nAlpha) {
    colour.setAlpha(nAlpha);
    return colour;
}

// A linear gradient's colour at t, between stops sorted by position.
QColor AtStops(const std::vector<std::pair<float, QColor>>& stops, float t) {
    if (t <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            const float span = stops[i].first - stops[i - 1].first;
            return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1.0f);
        }
    return stops.back().second;
}

// Draws in the bar's own terms: "along" runs with the bar, "across" over its
// thickness. Each part is a run of opaque one-pixel lines across the bar, so
// every fill is a plain rectangle whatever its colour.
class CBarCanvas {
public:
    CBarCanvas(QPainter& painter, bool bHorizontal) : m_painter(painter), m_bHorizontal(bHorizontal) {}

    int AlongFirst(const QRect& rect) const { return m_bHorizontal ? rect.left() : rect.top(); }
    int AlongLast(const QRect& rect) const { return m_bHorizontal ? rect.right() : rect.bottom(); }
    int AcrossFirst(const QRect& rect) const { return m_bHorizontal ? rect.top() : rect.left(); }
    int AcrossLast(const QRect& rect) const { return m_bHorizontal ? rect.bottom() : rect.right(); }

    // The pixels from along0 to along1 and across0 to across1, all included.
    void Fill(int nAlong0, int nAlong1, int nAcross0, int nAcross1, const QColor& colour) const {
        if (nAlong1 < nAlong0 || nAcross1 < nAcross0)
            return;
        if (m_bHorizontal)
            m_painter.fillRect(QRect(QPoint(nAlong0, nAcross0), QPoint(nAlong1, nAcross1)), colour);
        else
            m_painter.fillRect(QRect(QPoint(nAcross0, nAlong0), QPoint(nAcross1, nAlong1)), colour);
    }

    // A gradient across the bar (start and end are the gradient's line across),
    // between along0 and along1 and over the given lines across.
    void Gradient(int nAlong0, int nAlong1, int nAcross0, int nAcross1, int nStart, int nEnd,
                  const std::vector<std::pair<float, QColor>>& stops) const {
        for (int n = nAcross0; n <= nAcross1; ++n)
            Fill(nAlong0, nAlong1, n, n, GradientAt(n, nStart, nEnd, stops));
    }
    // The outline QPainter::drawRect draws with a translucent one-pixel pen,
    // from along0 to along1 and across0 to across1, over the colours under(n)
    // gives for each line across.
    template <class Under>
    void Frame(int nAlong0, int nAlong1, int nAcross0, int nAcross1, const QColor& pen, Under under) const {
        Fill(nAlong0, nAlong1, nAcross0, nAcross0, Over(pen, under(nAcross0)));
        Fill(nAlong0, nAlong1, nAcross1, nAcross1, Over(pen, under(nAcross1)));
        for (int n = nAcross0 + 1; n < nAcross1; ++n) {
            const QColor colour = Over(pen, under(n));
            Fill(nAlong0, nAlong0, n, n, colour);
            Fill(nAlong1, nAlong1, n, n, colour);
        }
    }
    static QColor GradientAt(int nAcross, int nStart, int nEnd, const std::vector<std::pair<float, QColor>>& stops) {
        const float t = nEnd > nStart ? (float(nAcross) + 0.5f - float(nStart)) / float(nEnd - nStart) : 0.0f;
        return AtStops(stops, t);
    }

private:
    QPainter& m_painter;
    bool m_bHorizontal;
};

QStyle::PrimitiveElement ArrowOf(const QStyleOptionSlider& option, bool bSubLine) {
    if (option.orientation == Qt::Vertical)
        return bSubLine ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
    const bool bLeft = bSubLine == (option.direction == Qt::LeftToRight);
    return bLeft ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight;
}

}  // namespace

void PaintScrollBar(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter, const QWidget* pWidget) {
    const bool bHorizontal = option.orientation == Qt::Horizontal;
    const QRect rect = option.rect;
    const CBarCanvas canvas(painter, bHorizontal);
    const QPalette& palette = option.palette;
    const QColor button = FusionButtonColor(palette);
    const QColor alphaOutline = WithAlpha(palette.window().color().darker(140), 180);
    const QColor subtleEdge = WithAlpha(alphaOutline, 40);
    const QColor innerContrast(255, 255, 255, 30);
    auto part = [&](QStyle::SubControl control) {
        return style.subControlRect(QStyle::CC_ScrollBar, &option, control, pWidget);
    };
    const int nAcross0 = canvas.AcrossFirst(rect), nAcross1 = canvas.AcrossLast(rect);
    const int nAlong0 = canvas.AlongFirst(rect), nAlong1 = canvas.AlongLast(rect);

    // The groove: a gradient across with an outline along the bar's first edge.
    const std::vector<std::pair<float, QColor>> grooveStops = {
        {0.0f, button.darker(107)}, {0.1f, button.darker(105)}, {0.9f, button.darker(105)}, {1.0f, button.darker(107)}};
    auto under = [&](int nAcross) {
        const QColor base = CBarCanvas::GradientAt(nAcross, nAcross0, nAcross1, grooveStops);
        return nAcross == nAcross0 ? Over(alphaOutline, base) : base;
    };
    if (option.subControls & QStyle::SC_ScrollBarGroove) {
        for (int n = nAcross0; n <= nAcross1; ++n)
            canvas.Fill(nAlong0, nAlong1, n, n, under(n));
        // A faint frame around the groove, as drawRect draws it: one pixel more each way.
        const QRect groove = part(QStyle::SC_ScrollBarGroove).adjusted(1, 0, -1, -1);
        const int g0 = canvas.AlongFirst(groove), g1 = canvas.AlongLast(groove) + 1;
        const int c0 = canvas.AcrossFirst(groove), c1 = canvas.AcrossLast(groove) + 1;
        canvas.Frame(g0, g1, c0, c1, subtleEdge, under);
    }

    const QRect slider = part(QStyle::SC_ScrollBarSlider);
    const int s0 = canvas.AcrossFirst(slider), s1 = canvas.AcrossLast(slider);
    const QColor first = button.lighter(118), last = button;
    const bool bSunken = (option.state & QStyle::State_Sunken) != 0;
    const bool bHover = (option.state & QStyle::State_MouseOver) != 0;
    // The slider's and the buttons' face, as it looks in their state.
    auto faceStops = [&](QStyle::SubControl control) -> std::vector<std::pair<float, QColor>> {
        const bool bActive = (option.activeSubControls & control) != 0;
        if (bActive && bSunken)
            return {{0.0f, Mix(first, last, 0.4f)}, {1.0f, Mix(first, last, 0.4f)}};
        if (bActive && bHover)
            return {{0.0f, first.darker(102)}, {1.0f, last.lighter(102)}};
        return {{0.0f, first}, {1.0f, last}};
    };

    if ((option.subControls & QStyle::SC_ScrollBarSlider) && slider.isValid()) {
        const auto stops = faceStops(QStyle::SC_ScrollBarSlider);
        // drawRect(slider widened by one towards the start) with an outline pen
        // and the face as brush.
        const int a0 = canvas.AlongFirst(slider) - 1, a1 = canvas.AlongLast(slider);
        const int f0 = canvas.AcrossFirst(slider), f1 = canvas.AcrossLast(slider) - 1;
        canvas.Gradient(a0, a1, f0, f1, s0, s1, stops);
        const auto face = [&](int n) { return CBarCanvas::GradientAt(n, s0, s1, stops); };
        canvas.Frame(a0, a1 + 1, f0, f1 + 1, alphaOutline, face);
        // The light line inside it.
        canvas.Frame(canvas.AlongFirst(slider), canvas.AlongLast(slider), canvas.AcrossFirst(slider) + 1,
                     canvas.AcrossLast(slider), innerContrast, face);
    }

    for (const QStyle::SubControl control : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect line = part(control);
        if (!(option.subControls & control) || !line.isValid())
            continue;
        const auto stops = faceStops(control);
        const int l0 = canvas.AlongFirst(line), l1 = canvas.AlongLast(line);
        canvas.Gradient(l0, l1, canvas.AcrossFirst(line) + 1, canvas.AcrossLast(line), s0, s1, stops);
        // The edge towards the groove.
        const bool bSub = control == QStyle::SC_ScrollBarSubLine;
        const bool bAtStart = bSub == (!bHorizontal || option.direction == Qt::LeftToRight);
        const int nEdge = bAtStart ? l1 : l0;
        for (int n = s0; n <= s1; ++n) {
            const QColor face = n == canvas.AcrossFirst(line) ? under(n) : CBarCanvas::GradientAt(n, s0, s1, stops);
            canvas.Fill(nEdge, nEdge, n, n, Over(alphaOutline, face));
        }
        // The light frame inside the button and its arrow.
        const QRect inner = line.adjusted(bHorizontal ? 0 : 1, bHorizontal ? 1 : 0, bHorizontal ? -2 : -1,
                                          bHorizontal ? -1 : -2);
        canvas.Frame(canvas.AlongFirst(inner), canvas.AlongLast(inner) + 1, canvas.AcrossFirst(inner),
                     canvas.AcrossLast(inner) + 1, innerContrast,
                     [&](int n) { return CBarCanvas::GradientAt(n, s0, s1, stops); });
        // The style's arrows are small images, drawn translucent.
        QStyleOption arrowOption(option);
        arrowOption.rect = inner;
        style.drawPrimitive(ArrowOf(option, bSub), &arrowOption, &painter, pWidget);
    }
}
