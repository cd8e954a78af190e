#include "ui/frame/TabFrameStyle.h"

#include "ui/frame/FrameProxyStyle.h"
#include "ui/frame/FusionLook.h"

#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

namespace {

// As the "fusion" style draws it: filled a little lighter than its buttons, a
// faint shadow under it (unless the tabs are below), an outline a shade darker
// than the window and a faint light line inside the outline. The faint lines
// are see-through; see FillSeeThrough.
void DrawFusionTabFrame(const QStyleOptionTabWidgetFrame& frame, QPainter& painter) {
    painter.save();
    QRect rect = frame.rect.adjusted(0, 0, -1, -1);
    painter.fillRect(rect, FusionButtonColor(frame.palette).lighter(104));
    if (frame.shape != QTabBar::RoundedSouth) {
        rect.adjust(0, 0, 0, -1);
        FillSeeThrough(painter, QRect(frame.rect.left(), frame.rect.bottom(), frame.rect.width(), 1),
                       QColor(0, 0, 0, 15));
    }
    painter.setPen(frame.palette.window().color().darker(140));
    painter.drawRect(rect);
    // A drawn rectangle's lines lie on its left and top edges and one past its right and bottom.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    const int x0 = inner.left(), x1 = inner.left() + inner.width();
    const int y0 = inner.top(), y1 = inner.top() + inner.height();
    const QColor light(255, 255, 255, 30);
    FillSeeThrough(painter, QRect(x0, y0, x1 - x0 + 1, 1), light);
    FillSeeThrough(painter, QRect(x0, y1, x1 - x0 + 1, 1), light);
    FillSeeThrough(painter, QRect(x0, y0 + 1, 1, y1 - y0 - 1), light);
    FillSeeThrough(painter, QRect(x1, y0 + 1, 1, y1 - y0 - 1), light);
    painter.restore();
}

class CTabFrameStyle : public CFrameProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget) const override {
        const auto* pFrame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(pOption);
        // A textured window background is the style's own affair.
        if (element == PE_FrameTabWidget && pFrame && pPainter && IsFusionStyle(*baseStyle()) &&
            pFrame->palette.window().style() != Qt::TexturePattern) {
            DrawFusionTabFrame(*pFrame, *pPainter);
            return;
        }
        CFrameProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
    }
};

QStyle* TabFrameStyle() {
    // One for every tab widget of the program; it lives as long as the program.
    static QStyle* pStyle = new CTabFrameStyle;
    return pStyle;
}

}  // namespace

void UseTabFrameStyle(QTabWidget& tabs) { tabs.setStyle(TabFrameStyle()); }
