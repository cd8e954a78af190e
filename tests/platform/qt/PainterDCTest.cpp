/*
 * Draws through CPainterDC into small white images in memory and checks chosen pixels, or compares
 * its text measurements with those Qt gives for the same font. The context works on a QPainter
 * that the test owns, so a drawing test ends first the context and then the painter before it
 * reads the image. Each test begins by making sure that an application object exists, because Qt's
 * fonts need one.
 */
#include "platform/qt/PainterDC.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

void EnsureGuiApp() {
    if (!QCoreApplication::instance()) {
        // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
        // hence they are static like the application itself.
        static int argc = 1;
        static char arg0[] = "platform_qt_tests";
        static char* argv[] = {arg0, nullptr};
        static QGuiApplication app(argc, argv);
    }
}

QImage WhiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

}  // namespace

TEST(PainterDC, RectangleLeavesOutTheRightAndBottomEdges) {
    EnsureGuiApp();
    QImage img = WhiteImage(40, 40);
    {
        // The inner block destroys the context before the painter, in reverse order of
        // declaration, and both before the pixels are read.
        QPainter painter(&img);
        CPainterDC dc(painter);
        dc.SelectObject(CBrush(RGB(255, 0, 0)));
        dc.Rectangle(CRect(10, 10, 20, 20));
    }
    EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 0, 0));
    // With the right and bottom edges at 20, the last painted pixel is 19, and it belongs to the
    // black outline of the default pen.
    EXPECT_EQ(img.pixelColor(19, 19), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(15, 15), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(20, 15), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(15, 20), QColor(255, 255, 255));
}

TEST(PainterDC, WindowOriginShiftsTheDrawing) {
    EnsureGuiApp();
    QImage img = WhiteImage(40, 40);
    {
        QPainter painter(&img);
        CPainterDC dc(painter);
        dc.SetWindowOrg(100, 100);
        // Logical 105 less the origin 100 is pixel 5, so the fill covers pixels 5 to 9: 7 lies
        // inside, 12 outside.
        dc.FillSolidRect(CRect(105, 105, 110, 110), RGB(0, 0, 255));
    }
    EXPECT_EQ(img.pixelColor(7, 7), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(12, 12), QColor(255, 255, 255));
}

TEST(PainterDC, FontsFitTheirCellHeights) {
    EnsureGuiApp();
    for (const auto& [face, height] : {std::pair{"Arial", 14}, {"MS Sans Serif", 16}, {"Courier", 15}}) {
        SCOPED_TRACE(face);
        const QFont font = CPainterDC::ToQFont(CFont(face, height));
        EXPECT_LE(QFontMetrics(font).height(), height);
        // The font may fall short of its cell by up to two pixels but never exceed it: for a cell
        // of 14, a height of 12 to 14.
        EXPECT_GE(QFontMetrics(font).height(), height - 2);
    }
    EXPECT_EQ(CPainterDC::ToQFont(CFont("Courier", 15)).family(), "Liberation Mono");
    EXPECT_EQ(CPainterDC::ToQFont(CFont("Arial", 14, FW_BOLD)).family(), "Liberation Sans");
}

TEST(PainterDC, TextIsMeasuredAndDrawn) {
    EnsureGuiApp();
    QImage img = WhiteImage(200, 60);
    QPainter painter(&img);
    // Held by pointer so that the context can be destroyed before painter.end() within the same
    // scope.
    auto pDC = std::make_unique<CPainterDC>(painter);
    CPainterDC& dc = *pDC;
    dc.SelectObject(CFont("Arial", 14));
    const CSize narrow = dc.GetTextExtent("i");
    const CSize wide = dc.GetTextExtent("WWWW");
    EXPECT_GT(wide.cx, narrow.cx * 4);
    // The extent's height is the cell height asked for, even where the Qt font is slightly lower.
    EXPECT_EQ(wide.cy, 14);
    // A word wider than the box widens the measured box.
    CRect r(0, 0, 10, 0);
    dc.DrawText("WWWWWWWW", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(r.Width(), 10);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 5, "Hello");
    pDC.reset();
    painter.end();
    bool bInk = false;
    // The rows 5 to 18 are the 14-pixel cell of text placed at y = 5. One pixel that isn't white
    // is enough, as the exact glyph shapes depend on the installed font.
    for (int y = 5; y < 19 && !bInk; ++y)
        for (int x = 5; x < 60 && !bInk; ++x)
            bInk = img.pixelColor(x, y) != QColor(255, 255, 255);
    EXPECT_TRUE(bInk);
}

TEST(PainterDC, AnisotropicMappingScalesLikeAPrintout) {
    EnsureGuiApp();
    QImage img = WhiteImage(100, 100);
    {
        QPainter painter(&img);
        CPainterDC dc(painter, true, 170, 170);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 170);
        // 85 logical units make one inch of 170 pixels: everything doubles.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(85, 85);
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        // The scale is 170 / 85 = 2, so logical 5 to 10 fills pixels 10 to 19.
        dc.FillSolidRect(CRect(5, 5, 10, 10), RGB(0, 128, 0));
        // The clip is in logical units too.
        dc.IntersectClipRect(CRect(20, 20, 30, 30));
        // The fill alone would reach pixels 40 to 79, but the clip ends at logical 30, which is
        // pixel 60. So 45 is red and 65 stays white.
        dc.FillSolidRect(CRect(20, 20, 40, 40), RGB(255, 0, 0));
    }
    EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(19, 19), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(21, 21), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(45, 45), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(65, 65), QColor(255, 255, 255));   // clipped away
}

TEST(PainterDC, ArcRunsCounterClockwise) {
    EnsureGuiApp();
    QImage img = WhiteImage(60, 60);
    {
        QPainter painter(&img);
        CPainterDC dc(painter);
        // The self-loop's arc: from the top of the circle to its right, the long way round.
        dc.Arc(CRect(10, 10, 50, 50), CPoint(30, 10), CPoint(50, 30));
    }
    // Both ends of the box are included, unlike in a CRect. Searching a few pixels around the
    // ideal point allows for rounding of the curve.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (img.pixelColor(x, y) != QColor(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(8, 28, 12, 32));     // the left side is on the arc
    EXPECT_TRUE(inked(28, 47, 32, 51));    // the bottom too
    // The circle has its centre at (30, 30) and a radius of 20, so the middle of this quarter
    // would lie near (44, 16), the centre of the box.
    EXPECT_FALSE(inked(42, 14, 46, 18));   // the top-right quarter is left out
}

// Fonts and widths are remembered per selected font; switching back and forth
// must still measure with the font selected, on a second context too.
TEST(PainterDC, MeasuresWithTheFontSelectedAfterSwitching) {
    EnsureGuiApp();
    // Three of these differ from the first in a single argument after the face, so a width
    // remembered by face alone would come back for the wrong font.
    const CFont fonts[] = {CFont("Arial", 14), CFont("Arial", 14, FW_BOLD), CFont("Courier", 15),
                           CFont("Arial", 20), CFont("Arial", 14, FW_NORMAL, true)};
    const CString texts[] = {"WWWiii", "Move(n + 3, 2.5 * n)", ""};
    QImage img = WhiteImage(10, 10);
    for (int pass = 0; pass < 2; ++pass) {
        QPainter painter(&img);
        CPainterDC dc(painter);
        // The second round selects each font again after the others, when its widths may already
        // be remembered.
        for (int round = 0; round < 2; ++round) {
            for (const CFont& font : fonts) {
                SCOPED_TRACE(font.GetFaceName().GetString());
                dc.SelectObject(font);
                // The expected values are measured afresh by Qt, independent of anything the
                // context remembers.
                const QFontMetrics fm(CPainterDC::ToQFont(font));
                for (const CString& text : texts)
                    EXPECT_EQ(dc.GetTextExtent(text).cx, fm.horizontalAdvance(QString::fromLatin1(text.GetString())));
                TEXTMETRIC tm;
                dc.GetTextMetrics(tm);
                EXPECT_EQ(tm.tmHeight, font.GetCellHeight());
                EXPECT_EQ(tm.tmAveCharWidth, fm.averageCharWidth());
                EXPECT_EQ(tm.tmMaxCharWidth, fm.maxWidth());
            }
        }
    }
}
