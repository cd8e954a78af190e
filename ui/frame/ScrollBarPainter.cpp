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

using CStops = std::vector<std::pair<float, QColor>>;

// One bar's painting: the colours and lengths its groove, slider and buttons
// share, worked out once.
class CBarPainter {
public:
    CBarPainter(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter, const QWidget* pWidget)
        : m_style(style), m_option(option), m_painter(painter), m_pWidget(pWidget),
          m_bHorizontal(option.orientation == Qt::Horizontal), m_canvas(painter, m_bHorizontal),
          m_button(FusionButtonColor(option.palette)),
          m_alphaOutline(WithAlpha(option.palette.window().color().darker(140), 180)),
          m_subtleEdge(WithAlpha(m_alphaOutline, 40)), m_innerContrast(255, 255, 255, 30),
          m_nAcross0(m_canvas.AcrossFirst(option.rect)), m_nAcross1(m_canvas.AcrossLast(option.rect)),
          m_nAlong0(m_canvas.AlongFirst(option.rect)), m_nAlong1(m_canvas.AlongLast(option.rect)),
          m_grooveStops({{0.0f, m_button.darker(107)},
                         {0.1f, m_button.darker(105)},
                         {0.9f, m_button.darker(105)},
                         {1.0f, m_button.darker(107)}}),
          m_first(m_button.lighter(118)), m_last(m_button),
          m_bSunken((option.state & QStyle::State_Sunken) != 0),
          m_bHover((option.state & QStyle::State_MouseOver) != 0) {}

    void Paint() {
        if (m_option.subControls & QStyle::SC_ScrollBarGroove)
            PaintGroove();
        m_slider = Part(QStyle::SC_ScrollBarSlider);
        m_s0 = m_canvas.AcrossFirst(m_slider);
        m_s1 = m_canvas.AcrossLast(m_slider);
        if ((m_option.subControls & QStyle::SC_ScrollBarSlider) && m_slider.isValid())
            PaintSlider();
        for (const QStyle::SubControl control : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
            const QRect line = Part(control);
            if ((m_option.subControls & control) && line.isValid())
                PaintButton(control, line);
        }
    }

private:
    QRect Part(QStyle::SubControl control) const {
        return m_style.subControlRect(QStyle::CC_ScrollBar, &m_option, control, m_pWidget);
    }

    // The groove's colour on a line across: a gradient with an outline along
    // the bar's first edge.
    QColor Under(int nAcross) const {
        const QColor base = CBarCanvas::GradientAt(nAcross, m_nAcross0, m_nAcross1, m_grooveStops);
        return nAcross == m_nAcross0 ? Over(m_alphaOutline, base) : base;
    }

    // The slider's and the buttons' face, as it looks in their state.
    CStops FaceStops(QStyle::SubControl control) const {
        const bool bActive = (m_option.activeSubControls & control) != 0;
        if (bActive && m_bSunken)
            return {{0.0f, Mix(m_first, m_last, 0.4f)}, {1.0f, Mix(m_first, m_last, 0.4f)}};
        if (bActive && m_bHover)
            return {{0.0f, m_first.darker(102)}, {1.0f, m_last.lighter(102)}};
        return {{0.0f, m_first}, {1.0f, m_last}};
    }

    void PaintGroove() const {
        const auto under = [this](int nAcross) { return Under(nAcross); };
        for (int n = m_nAcross0; n <= m_nAcross1; ++n)
            m_canvas.Fill(m_nAlong0, m_nAlong1, n, n, Under(n));
        // A faint frame around the groove, as drawRect draws it: one pixel more each way.
        const QRect groove = Part(QStyle::SC_ScrollBarGroove).adjusted(1, 0, -1, -1);
        const int g0 = m_canvas.AlongFirst(groove), g1 = m_canvas.AlongLast(groove) + 1;
        const int c0 = m_canvas.AcrossFirst(groove), c1 = m_canvas.AcrossLast(groove) + 1;
        m_canvas.Frame(g0, g1, c0, c1, m_subtleEdge, under);
    }

    void PaintSlider() const {
        const CStops stops = FaceStops(QStyle::SC_ScrollBarSlider);
        const CBarCanvas& canvas = m_canvas;
        // drawRect(slider widened by one towards the start) with an outline pen
        // and the face as brush.
        const int a0 = canvas.AlongFirst(m_slider) - 1, a1 = canvas.AlongLast(m_slider);
        const int f0 = canvas.AcrossFirst(m_slider), f1 = canvas.AcrossLast(m_slider) - 1;
        canvas.Gradient(a0, a1, f0, f1, m_s0, m_s1, stops);
        const auto face = [&](int n) { return CBarCanvas::GradientAt(n, m_s0, m_s1, stops); };
        canvas.Frame(a0, a1 + 1, f0, f1 + 1, m_alphaOutline, face);
        // The light line inside it.
        canvas.Frame(canvas.AlongFirst(m_slider), canvas.AlongLast(m_slider), canvas.AcrossFirst(m_slider) + 1,
                     canvas.AcrossLast(m_slider), m_innerContrast, face);
    }

    void PaintButton(QStyle::SubControl control, const QRect& line) const {
        const CStops stops = FaceStops(control);
        const CBarCanvas& canvas = m_canvas;
        const int l0 = canvas.AlongFirst(line), l1 = canvas.AlongLast(line);
        canvas.Gradient(l0, l1, canvas.AcrossFirst(line) + 1, canvas.AcrossLast(line), m_s0, m_s1, stops);
        // The edge towards the groove.
        const bool bSub = control == QStyle::SC_ScrollBarSubLine;
        const bool bAtStart = bSub == (!m_bHorizontal || m_option.direction == Qt::LeftToRight);
        const int nEdge = bAtStart ? l1 : l0;
        for (int n = m_s0; n <= m_s1; ++n) {
            const QColor face =
                n == canvas.AcrossFirst(line) ? Under(n) : CBarCanvas::GradientAt(n, m_s0, m_s1, stops);
            canvas.Fill(nEdge, nEdge, n, n, Over(m_alphaOutline, face));
        }
        // The light frame inside the button and its arrow.
        const bool bH = m_bHorizontal;
        const QRect inner = line.adjusted(bH ? 0 : 1, bH ? 1 : 0, bH ? -2 : -1, bH ? -1 : -2);
        canvas.Frame(canvas.AlongFirst(inner), canvas.AlongLast(inner) + 1, canvas.AcrossFirst(inner),
                     canvas.AcrossLast(inner) + 1, m_innerContrast,
                     [&](int n) { return CBarCanvas::GradientAt(n, m_s0, m_s1, stops); });
        // The style's arrows are small images, drawn translucent.
        QStyleOption arrowOption(m_option);
        arrowOption.rect = inner;
        m_style.drawPrimitive(ArrowOf(m_option, bSub), &arrowOption, &m_painter, m_pWidget);
    }

    const QStyle& m_style;
    const QStyleOptionSlider& m_option;
    QPainter& m_painter;
    const QWidget* m_pWidget;
    const bool m_bHorizontal;
    const CBarCanvas m_canvas;
    const QColor m_button;
    const QColor m_alphaOutline;
    const QColor m_subtleEdge;
    const QColor m_innerContrast;
    const int m_nAcross0, m_nAcross1, m_nAlong0, m_nAlong1;
    const CStops m_grooveStops;
    const QColor m_first, m_last;
    const bool m_bSunken, m_bHover;
    QRect m_slider;
    int m_s0 = 0, m_s1 = 0;   // the slider's lines across, which the buttons' faces also span
};

}  // namespace

void PaintScrollBar(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter, const QWidget* pWidget) {
    CBarPainter(style, option, painter, pWidget).Paint();
}
