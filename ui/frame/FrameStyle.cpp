/*
 * Installs an application style that keeps a few standard icons in memory and paints fusion scroll
 * bars itself, leaving the other icons and controls to the base style. UseFrameStyle is the entry
 * point and may be called repeatedly, since it changes the style and the font only where they
 * differ from what it wants.
 */
#include "ui/frame/FrameStyle.h"

#include "ui/frame/FrameProxyStyle.h"
#include "ui/frame/FusionLook.h"
#include "ui/frame/ScrollBarPainter.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleOption>
#include <QWidget>

#include <map>
#include <utility>

namespace {

// Images the style reads from files, the same for every widget but for the
// writing direction.
bool IsSharedImage(QStyle::StandardPixmap image) {
    switch (image) {
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return true;
    default:
        return false;
    }
}

class CFrameStyle : public CFrameProxyStyle {
public:
    QIcon standardIcon(StandardPixmap image, const QStyleOption* pOption, const QWidget* pWidget) const override {
        if (!IsSharedImage(image))
            return CFrameProxyStyle::standardIcon(image, pOption, pWidget);
        const Qt::LayoutDirection direction =
            pOption ? pOption->direction : pWidget ? pWidget->layoutDirection() : QGuiApplication::layoutDirection();
        // The first caller's icon serves all later ones with the same key, so an image that also
        // varies by widget or option must not be added to IsSharedImage.
        const auto key = std::make_pair(int(image), int(direction));
        auto it = m_icons.find(key);
        if (it == m_icons.end())
            it = m_icons.emplace(key, CFrameProxyStyle::standardIcon(image, pOption, pWidget)).first;
        return it->second;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                            const QWidget* pWidget) const override {
        // Transient scroll bars, which overlay the content, stay with the base style.
        const bool bOwnScrollBar = control == CC_ScrollBar && pPainter && IsFusionStyle(*baseStyle()) &&
                                   !styleHint(SH_ScrollBar_Transient, pOption, pWidget);
        if (bOwnScrollBar)
            if (const auto* pBar = qstyleoption_cast<const QStyleOptionSlider*>(pOption)) {
                PaintScrollBar(*this, *pBar, *pPainter, pWidget);
                return;
            }
        CFrameProxyStyle::drawComplexControl(control, pOption, pPainter, pWidget);
    }

private:
    // Mutable because standardIcon is const and fills it on first use.
    mutable std::map<std::pair<int, int>, QIcon> m_icons;
};

}  // namespace

void UseFrameStyle() {
    // A second style would start with an empty icon cache. setStyle takes ownership of the new
    // object.
    if (!dynamic_cast<CFrameStyle*>(QApplication::style()))
        QApplication::setStyle(new CFrameStyle);
    QFont font = QApplication::font();
    // Setting the application font notifies the widgets, so it is skipped when the strategy is
    // already right.
    if (font.styleStrategy() != QFont::PreferNoShaping) {
        font.setStyleStrategy(QFont::PreferNoShaping);
        QApplication::setFont(font);
    }
}
