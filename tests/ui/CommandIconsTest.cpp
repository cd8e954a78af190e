/*
 * Draws the icons of toolbar buttons, menu commands and tree items into images and judges them by
 * their pixels. Render makes the image, ExpectDrawn checks its size and coverage at two screen
 * scales, and the tests then compare images pairwise so that no two look the same. The commands
 * come from the toolbar and art tables, so a new row there is tested without a change here. Each
 * test calls UiApp() before it touches an icon, because Qt needs an application object for
 * pixmaps.
 */
#include "ui/frame/CommandIcons.h"

#include "model/project/CatalogTree.h"
#include "model/project/DescriptorTree.h"
#include "ui/frame/Commands.h"
#include "ui/frame/IconArt.h"
#include "UiTestSupport.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// How many pixels of the image are drawn at all.
int DrawnPixels(const QImage& image) {
    // Any alpha above 0 counts as one whole pixel, so faint smoothed edges count as much as solid
    // ones.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

// nSize is in logical pixels: 16 at a ratio of 2.0 gives a 32 x 32 image. Converting to one fixed
// format lets images from different icons be compared directly.
QImage Render(const QIcon& icon, int nSize, qreal dpr = 1.0, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(nSize, nSize), dpr, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A drawn image covers a fair part of its square, at 1x and at 2x.
void ExpectDrawn(const QIcon& icon, const std::string& what) {
    SCOPED_TRACE(what);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next icon.
    ASSERT_FALSE(icon.isNull());
    const QImage one = Render(icon, 16);
    const QImage two = Render(icon, 16, 2.0);
    ASSERT_EQ(one.size(), QSize(16, 16));
    ASSERT_EQ(two.size(), QSize(32, 32));   // drawn for the screen's pixels, not scaled up
    // At least an eighth must be covered: more than 32 of 256 pixels here, more than 128 of 1024
    // below.
    EXPECT_GT(DrawnPixels(one), 16 * 16 / 8);
    EXPECT_GT(DrawnPixels(two), 32 * 32 / 8);
}

// Skips the 0 entries and ids without a command. Duplicates are kept, so a command placed on two
// toolbars would fail the pairwise comparison against itself.
std::vector<UINT> ToolbarCommands() {
    std::vector<UINT> ids;
    for (const CToolbarDesc& bar : GetToolbars())
        for (UINT nId : bar.buttons)
            if (nId != 0 && FindCommand(nId))
                ids.push_back(nId);
    return ids;
}

TEST(CommandIcons, EveryToolbarButtonHasItsOwnImage) {
    UiApp();
    const std::vector<UINT> ids = ToolbarCommands();
    // Keeps the loops below from passing on an empty or shortened list.
    ASSERT_GE(ids.size(), 50u);   // the nine toolbars
    for (UINT nId : ids) {
        ExpectDrawn(CommandIcon(nId), "command " + std::to_string(nId));
        ExpectDrawn(OwnCommandIcon(nId), "own image of " + std::to_string(nId));
    }
    // No two buttons look alike (the Variables buttons show the trees' variable kinds).
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(Render(OwnCommandIcon(ids[i]), 16), Render(OwnCommandIcon(ids[j]), 16))
                << ids[i] << " and " << ids[j];
}

TEST(CommandIcons, MenuImagesBelongToKnownCommands) {
    UiApp();
    for (const CCommandArt& art : GetCommandArt()) {
        EXPECT_NE(FindCommand(art.nId), nullptr) << art.nId;
        ExpectDrawn(CommandIcon(art.nId), "menu command " + std::to_string(art.nId));
    }
    for (UINT nId : {ID_EDIT_DELETE, ID_EDIT_FIND, ID_HELP, ID_NEW_RECTANGLE, ID_NEW_CONDITION, ID_NEW_COMPOUND})
        EXPECT_FALSE(CommandIcon(nId).isNull()) << nId;
    EXPECT_TRUE(CommandIcon(ID_APP_EXIT).isNull());
}

TEST(CommandIcons, GreyedButtonsLookGreyed) {
    UiApp();
    const QIcon icon = OwnCommandIcon(ID_START);
    EXPECT_NE(Render(icon, 16, 1.0, QIcon::Disabled), Render(icon, 16));
}

TEST(TreeIcons, EveryItemKindHasADistinctImage) {
    UiApp();
    std::vector<QImage> seen;
    for (int nImage = 0; nImage < kCatKindCount; ++nImage) {
        const QIcon icon = CatalogItemIcon(nImage);
        ExpectDrawn(icon, "catalog image " + std::to_string(nImage));
        seen.push_back(Render(icon, 16));
    }
    // Both ends are included, unlike the catalog loop. The images join the same list, so a catalog
    // item and a descriptor item may not look alike either. In a failure message, index i from
    // kCatKindCount upwards means descriptor image i - kCatKindCount + kPolyRoot.
    for (int nImage = kPolyRoot; nImage <= kPolyDescriptorValue; ++nImage) {
        const QIcon icon = DescriptorItemIcon(nImage);
        ExpectDrawn(icon, "descriptor image " + std::to_string(nImage));
        seen.push_back(Render(icon, 16));
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
    // One past the last kind gives an empty icon rather than a neighbour's image.
    EXPECT_TRUE(CatalogItemIcon(kCatKindCount).isNull());
    EXPECT_TRUE(DescriptorItemIcon(6).isNull());
}

}  // namespace
