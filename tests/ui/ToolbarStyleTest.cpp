#include "ui/frame/ToolbarStyle.h"

#include "ui/frame/FrameStyle.h"
#include "ui/frame/TabFrameStyle.h"

#include "UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame's style is a proxy over the platform's.
bool AppStyleIsFusion() {
    QStyle* pStyle = QApplication::style();
    if (auto* pProxy = qobject_cast<QProxyStyle*>(pStyle))
        pStyle = pProxy->baseStyle();
    return pStyle->name().compare("fusion", Qt::CaseInsensitive) == 0;
}

QImage PaintPanel(const QStyle& style, const QStyleOptionToolBar& option, const QWidget& bar) {
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_ToolBar, &option, &painter, &bar);
    return image;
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
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, &tabs);
    return image;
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
                option.rect = QRect(QPoint(0, 0), size);
                option.shape = shape;
                EXPECT_EQ(PaintTabFrame(*tabs.style(), option, tabs), PaintTabFrame(*fusion, option, tabs));
            }
}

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
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(int(direction));
        QStyleOption option;
        option.direction = direction;
        for (const QStyle::StandardPixmap image :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_DirOpenIcon})
            EXPECT_EQ(IconImage(pStyle->standardIcon(image, &option)),
                      IconImage(pProxy->baseStyle()->standardIcon(image, &option)));
    }
    QStyleOption left, right;
    right.direction = Qt::RightToLeft;
    EXPECT_NE(IconImage(pStyle->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &left)),
              IconImage(pStyle->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &right)));
}

}  // namespace
