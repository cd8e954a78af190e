/*
 * Draws toolbar panels, tab frames, scroll bars and standard icons into off-screen images, once
 * through the program's styles and once through a reference style, and compares the results. The
 * small Paint functions all go through Painted, so both sides of a comparison get the same option,
 * size and background. Panels, frames and icons must match exactly, while scroll bars may differ
 * slightly but must be opaque. The application object comes first in each test because widgets and
 * styles depend on it. The drawing tests skip when the style under the application's proxy is not
 * fusion.
 */
#include "ui/frame/ToolbarStyle.h"

#include "ui/frame/FrameStyle.h"
#include "ui/frame/TabFrameStyle.h"

#include "UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The frame's style is a proxy over the platform's.
bool AppStyleIsFusion() {
    // Only one proxy layer is taken off; a proxy over another proxy would be judged by the inner
    // one's name.
    QStyle* pStyle = QApplication::style();
    if (auto* pProxy = qobject_cast<QProxyStyle*>(pStyle))
        pStyle = pProxy->baseStyle();
    return pStyle->name().compare("fusion", Qt::CaseInsensitive) == 0;
}

// What draw paints on an image of the size, filled with the colour first.
template <class Draw>
QImage Painted(QSize size, const QColor& background, Draw draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, places the style leaves unpainted
    // could differ between two otherwise equal drawings.
    image.fill(background);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QImage PaintPanel(const QStyle& style, const QStyleOptionToolBar& option, const QWidget& bar) {
    // Magenta stands out from the panel's colours, so a pixel that one style paints and the other
    // leaves alone makes the images differ.
    return Painted(option.rect.size(), Qt::magenta,
                   [&](QPainter& painter) { style.drawControl(QStyle::CE_ToolBar, &option, &painter, &bar); });
}

// The toolbars' panel looks as the "fusion" style draws it, pixel for pixel,
// wherever in its row a bar stands and whatever the window colour.
TEST(CompactToolbarStyle, DrawsTheTopPanelAsTheFusionStyle) {
    UiApp();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(fusion);
    if (!AppStyleIsFusion())
        GTEST_SKIP() << "the application's style is not fusion";
    QMainWindow window;
    auto* pBar = new QToolBar(&window);
    window.addToolBar(Qt::TopToolBarArea, pBar);
    pBar->addAction("A");
    UseCompactToolbarStyle(*pBar);

    // The second palette shows whether the colours really come from the option. Both palettes pass
    // through the same style object, so anything wrongly kept from the first would show up in the
    // second.
    QPalette tinted = QApplication::palette();
    tinted.setColor(QPalette::Window, QColor(90, 140, 200));
    const QStyleOptionToolBar::ToolBarPosition positions[] = {
        QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle, QStyleOptionToolBar::End,
        QStyleOptionToolBar::OnlyOne};
    for (const QPalette& palette : {QApplication::palette(), tinted})
        for (const QStyleOptionToolBar::ToolBarPosition position : positions)
            for (const QSize size : {QSize(750, 27), QSize(40, 5)}) {
                SCOPED_TRACE(int(position));
                SCOPED_TRACE(palette.window().color().name().toStdString());
                QStyleOptionToolBar option;
                // initFrom fills in the bar's own palette, rectangle and state, so the case's
                // values must be set after it. The horizontal flag is added to that state, not put
                // in its place.
                option.initFrom(pBar);
                option.palette = palette;
                option.rect = QRect(QPoint(0, 0), size);
                option.state |= QStyle::State_Horizontal;
                option.toolBarArea = Qt::TopToolBarArea;
                option.positionOfLine = position;
                EXPECT_EQ(PaintPanel(*pBar->style(), option, *pBar), PaintPanel(*fusion, option, *pBar));
            }
}

QImage PaintTabFrame(const QStyle& style, const QStyleOptionTabWidgetFrame& option, const QWidget& tabs) {
    return Painted(option.rect.size(), Qt::magenta,
                   [&](QPainter& painter) { style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, &tabs); });
}

// The pages' frame too, with the tabs above or below, small and tall.
TEST(TabFrameStyle, DrawsTheFrameAsTheFusionStyle) {
    UiApp();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(fusion);
    if (!AppStyleIsFusion())
        GTEST_SKIP() << "the application's style is not fusion";
    QTabWidget tabs;
    tabs.addTab(new QWidget, "Build ");
    UseTabFrameStyle(tabs);

    QPalette tinted = QApplication::palette();
    tinted.setColor(QPalette::Window, QColor(90, 140, 200));
    // Button gets a colour far from Window's, so a frame that takes one where fusion uses the
    // other fails here even if the default palette hides it.
    tinted.setColor(QPalette::Button, QColor(200, 120, 60));
    for (const QPalette& palette : {QApplication::palette(), tinted})
        for (const QTabBar::Shape shape : {QTabBar::RoundedNorth, QTabBar::RoundedSouth})
            for (const QSize size : {QSize(750, 222), QSize(260, 110), QSize(6, 6), QSize(120, 500)}) {
                SCOPED_TRACE(size.height());
                SCOPED_TRACE(int(shape));
                SCOPED_TRACE(palette.window().color().name().toStdString());
                QStyleOptionTabWidgetFrame option;
                option.initFrom(&tabs);
                option.palette = palette;
                // The rectangle starts at the origin because Painted receives only its size; an
                // offset would push the drawing partly off the image.
                option.rect = QRect(QPoint(0, 0), size);
                option.shape = shape;
                EXPECT_EQ(PaintTabFrame(*tabs.style(), option, tabs), PaintTabFrame(*fusion, option, tabs));
            }
}

QImage PaintScrollBar(const QStyle& style, const QStyleOptionSlider& option, const QWidget& bar) {
    // The background is transparent so that the opacity check works: a pixel left unpainted, or
    // painted half transparent, keeps an alpha below 255.
    return Painted(option.rect.size(), Qt::transparent,
                   [&](QPainter& painter) { style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar); });
}

// The share of pixels whose colour differs by more than a step a reader would
// notice.
double ShareOfVisibleDifferences(const QImage& a, const QImage& b) {
    // One channel more than 24 apart is enough to count a pixel; exactly 24 is not, and alpha is
    // ignored. Both images must have the same size and not be empty, since the loops and the
    // division use only the first one's.
    int nDifferent = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
                ++nDifferent;
        }
    return double(nDifferent) / (a.width() * a.height());
}

// Over the "fusion" style the frame's style draws scroll bars itself, in
// opaque colours only; they look as the fusion style's, in every state and
// either direction, and cover their whole rectangle.
TEST(FrameStyle, DrawsScrollBarsAsTheFusionStyleInOpaqueColours) {
    UiApp();
    UseFrameStyle();
    auto* pProxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(pProxy);
    if (!AppStyleIsFusion())
        GTEST_SKIP() << "the application's style is not fusion";
    QScrollBar bar;
    // The state leaves out the horizontal flag, which the loop derives from the orientation. The
    // active part names what is pressed or under the mouse.
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QSize size;
        QStyle::State state;
        QStyle::SubControls active;
        Qt::LayoutDirection direction;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const Case cases[] = {
        {"horizontal", Qt::Horizontal, QSize(470, 16), enabled, QStyle::SC_None, Qt::LeftToRight},
        {"right to left", Qt::Horizontal, QSize(300, 16), enabled, QStyle::SC_None, Qt::RightToLeft},
        {"vertical", Qt::Vertical, QSize(16, 400), enabled, QStyle::SC_None, Qt::LeftToRight},
        {"disabled", Qt::Horizontal, QSize(200, 16), QStyle::State_None, QStyle::SC_None, Qt::LeftToRight},
        {"slider pressed", Qt::Vertical, QSize(16, 200), enabled | QStyle::State_Sunken,
         QStyle::SC_ScrollBarSlider, Qt::LeftToRight},
        {"arrow under the mouse", Qt::Horizontal, QSize(200, 16), enabled | QStyle::State_MouseOver,
         QStyle::SC_ScrollBarAddLine, Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.rect = QRect(QPoint(0, 0), c.size);
        option.orientation = c.orientation;
        // Plain assignment drops the state initFrom took from the widget, so the disabled case
        // cannot inherit an enabled flag.
        option.state = c.state | (c.orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        option.direction = c.direction;
        option.subControls = QStyle::SC_All;
        option.activeSubControls = c.active;
        // A page of 250 over a range of 1000 gives a slider about 250 / 1250, a fifth of the
        // groove. The value 300 puts it off centre, so a slider placed from the wrong end in the
        // right to left case would show.
        option.minimum = 0;
        option.maximum = 1000;
        option.pageStep = 250;
        option.sliderPosition = option.sliderValue = 300;
        const QImage ours = PaintScrollBar(*pProxy, option, bar);
        // A 16 by 200 bar has 3200 pixels: 63 visible differences pass, 64 make exactly 0.02 and
        // fail.
        EXPECT_LT(ShareOfVisibleDifferences(ours, PaintScrollBar(*pProxy->baseStyle(), option, bar)), 0.02);
        bool bOpaque = true;
        for (int y = 0; y < ours.height() && bOpaque; ++y)
            for (int x = 0; x < ours.width() && bOpaque; ++x)
                bOpaque = ours.pixelColor(x, y).alpha() == 255;
        EXPECT_TRUE(bOpaque);
    }
}

// QIcon has no equality operator, so icons are compared by the pixels they give at one fixed size.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

// The frame's style reads each bar's standard images once, and keeps the ones
// written right to left apart.
TEST(FrameStyle, GivesTheStylesImagesForEitherDirection) {
    UiApp();
    UseFrameStyle();
    UseFrameStyle();   // once is enough
    QStyle* pStyle = QApplication::style();
    auto* pProxy = qobject_cast<QProxyStyle*>(pStyle);
    ASSERT_TRUE(pProxy);
    // Left to right comes round again after right to left, to show that images kept for one
    // direction do not replace those of the other.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(int(direction));
        QStyleOption option;
        option.direction = direction;
        for (const QStyle::StandardPixmap image :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_DirOpenIcon})
            EXPECT_EQ(IconImage(pStyle->standardIcon(image, &option)),
                      IconImage(pProxy->baseStyle()->standardIcon(image, &option)));
    }
    // The left option keeps the default direction, left to right. If the extension image were the
    // same both ways, the loop above could not notice a mix-up of directions for it.
    QStyleOption left, right;
    right.direction = Qt::RightToLeft;
    EXPECT_NE(IconImage(pStyle->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &left)),
              IconImage(pStyle->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &right)));
}

}  // namespace
