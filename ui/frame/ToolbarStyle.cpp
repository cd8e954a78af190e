#include "ui/frame/ToolbarStyle.h"

#include <QProxyStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// Draws everything as the application's style does; only the toolbar metrics
// are tighter. With no base style it follows the application's style.
class CCompactToolbarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override {
        switch (metric) {
        case PM_ToolBarItemSpacing: return 0;
        case PM_ToolBarItemMargin: return 1;
        case PM_ToolBarFrameWidth: return 1;
        case PM_ToolBarHandleExtent: return 8;
        case PM_ToolBarSeparatorExtent: return 5;
        default: return QProxyStyle::pixelMetric(metric, pOption, pWidget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& contents,
                           const QWidget* pWidget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, pOption, contents, pWidget);
        if (type == CT_ToolButton) {
            // Three pixels of the style's padding at most on each side of the image.
            const auto* pButton = qstyleoption_cast<const QStyleOptionToolButton*>(pOption);
            const bool bTextBeside = pButton && pButton->toolButtonStyle == Qt::ToolButtonTextBesideIcon;
            const int nPadding = bTextBeside ? 8 : 6;
            size.setWidth(std::min(size.width(), contents.width() + nPadding));
        }
        return size;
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
