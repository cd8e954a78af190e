#include "ui/frame/ToolbarStyle.h"

#include "ui/frame/FrameProxyStyle.h"
#include "ui/frame/FusionLook.h"

#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// The panel of a toolbar docked in the main window's top area, as the "fusion"
// style draws it: a gradient from a slightly lighter window colour down to the
// window colour, a light line along the top and a dark one along the bottom (a
// dark one and a light one below it for the row nearest the canvas). The style
// draws those lines with a see-through pen, one span per pixel, and the raster
// engine hands every few hundred spans to worker threads and waits for them, for
// a few hundred pixels; filled rows give the same pixels (see FillSeeThrough).
void DrawTopToolbarPanel(const QStyleOptionToolBar& bar, QPainter& painter) {
    const QRect& rect = bar.rect;
    const QColor window = bar.palette.window().color();
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, window.lighter(104));
    gradient.setColorAt(1, window);
    painter.fillRect(rect, gradient);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    auto row = [&](int y, const QColor& color) { FillSeeThrough(painter, QRect(rect.left(), y, rect.width(), 1), color); };
    if (bar.positionOfLine == QStyleOptionToolBar::End || bar.positionOfLine == QStyleOptionToolBar::OnlyOne) {
        row(rect.bottom(), light);
        row(rect.bottom() - 1, shadow);
    } else {
        row(rect.bottom(), shadow);
    }
    row(rect.top(), light);
}

class CCompactToolbarStyle : public CFrameProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override {
        switch (metric) {
        case PM_ToolBarItemSpacing: return 0;
        case PM_ToolBarItemMargin: return 1;
        case PM_ToolBarFrameWidth: return 1;
        case PM_ToolBarHandleExtent: return 8;
        case PM_ToolBarSeparatorExtent: return 5;
        default: return CFrameProxyStyle::pixelMetric(metric, pOption, pWidget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& contents,
                           const QWidget* pWidget) const override {
        QSize size = CFrameProxyStyle::sizeFromContents(type, pOption, contents, pWidget);
        if (type == CT_ToolButton) {
            // Three pixels of the style's padding at most on each side of the image.
            const auto* pButton = qstyleoption_cast<const QStyleOptionToolButton*>(pOption);
            const bool bTextBeside = pButton && pButton->toolButtonStyle == Qt::ToolButtonTextBesideIcon;
            const int nPadding = bTextBeside ? 8 : 6;
            size.setWidth(std::min(size.width(), contents.width() + nPadding));
        }
        return size;
    }

    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override {
        const auto* pBar = qstyleoption_cast<const QStyleOptionToolBar*>(pOption);
        if (element == CE_ToolBar && pBar && pPainter && DrawsFusionPanel(*pBar, pWidget)) {
            DrawTopToolbarPanel(*pBar, *pPainter);
            return;
        }
        CFrameProxyStyle::drawControl(element, pOption, pPainter, pWidget);
    }

private:
    // Only the main window's bars get the bevelled panel, and only the "fusion"
    // style draws it so; the other areas and styles are left to the style.
    bool DrawsFusionPanel(const QStyleOptionToolBar& bar, const QWidget* pWidget) const {
        if (pWidget && !qobject_cast<const QMainWindow*>(pWidget->parentWidget()))
            return false;
        if (bar.toolBarArea != Qt::TopToolBarArea)
            return false;
        return IsFusionStyle(*baseStyle());
    }
};

QStyle* CompactStyle() {
    // One for every toolbar of the program; it lives as long as the program.
    static QStyle* pStyle = new CCompactToolbarStyle;
    return pStyle;
}

}  // namespace

void UseCompactToolbarStyle(QToolBar& bar) {
    bar.setStyle(CompactStyle());
    for (QWidget* pChild : bar.findChildren<QWidget*>())
        if (qobject_cast<QToolButton*>(pChild) || pChild->inherits("QToolBarSeparator"))
            pChild->setStyle(CompactStyle());
}
