// The small windows of the started editor: the About box shows the program's
// image and room for its whole caption, the tip dialog its picture, the
// Breakpoint List opens from the View menu, the canvas's scroll bars take the
// mouse, and every file dialog starts in the open project's folder.
#include "ui/frame/MainFrame.h"

#include "DialogWay.h"
#include "StartedFrameTest.h"
#include "platform/MessageBox.h"
#include "ui/frame/CommandIcons.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SmallWindowsTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartFrame(true);
    }
    // Runs the command and hands its modal window to inspect, then closes it.
    void WithDialogOf(UINT nId, const std::function<void(QDialog&)>& inspect) {
        bool bSeen = false;
        CModalDriver driver([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QDialog*>(pModal);
            if (!pDialog || bSeen)
                return;
            bSeen = true;
            CModalDriver::QueueAfter(pDialog, [&, pDialog] {
                inspect(*pDialog);
                pDialog->reject();
            });
        });
        m_frame->UpdateCommandUI();
        m_frame->GetAction(nId)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bSeen; }));
    }
};

TEST_F(SmallWindowsTest, TheAboutBoxShowsTheProgramsImageAndItsWholeCaption) {
    WithDialogOf(ID_APP_ABOUT, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About Orvalent");
        auto* pImage = dialog.findChild<QLabel*>("AboutImage");
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->pixmap().toImage(), ProgramIcon().pixmap(32, 32).toImage());
        EXPECT_GT(dialog.width(), QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle()) + 100);
    });
}

TEST_F(SmallWindowsTest, TheCanvasSizeDialogShowsItsWholeCaption) {
    WithDialogOf(ID_CANVAS_SIZE, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Canvas Size");
        EXPECT_GT(dialog.width(), QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle()) + 100);
    });
}

TEST_F(SmallWindowsTest, TheTipDialogPaintsItsPicture) {
    WithDialogOf(ID_TIP_OF_THE_DAY, [](QDialog& dialog) {
        QWidget* pHeading = dialog.findChild<QWidget*>("heading");
        ASSERT_NE(pHeading, nullptr);
        const QImage image = dialog.grab(QRect(pHeading->geometry().topLeft(), QSize(40, 40))).toImage();
        int nYellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                nYellow += c.red() > 200 && c.green() > 180 && c.blue() < 140 ? 1 : 0;
            }
        EXPECT_GT(nYellow, 40) << "the bulb's glass";
    });
}

// The debugger's windows are built when first needed: View > Breakpoint List,
// chosen with the keyboard on a frame that built none, opens the list.
TEST_F(SmallWindowsTest, TheBreakpointListOpensFromTheViewMenuOfAFreshStart) {
    EXPECT_EQ(m_frame->findChild<QDialog*>("BreakpointList"), nullptr);
    QMenu* pView = nullptr;
    for (QAction* pAction : m_frame->menuBar()->actions())
        if (pAction->menu() && pAction->text() == "&View")
            pView = pAction->menu();
    ASSERT_NE(pView, nullptr);
    m_frame->UpdateCommandUI();
    m_frame->menuBar()->setActiveAction(pView->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pView->isVisible(); }));
    pView->setActiveAction(m_frame->GetAction(ID_BREAKPOINT_LIST));
    QTest::keyClick(pView, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pView->isVisible(); }));
    auto* pList = m_frame->findChild<QDialog*>("BreakpointList");
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pList->isVisible(); }));
    pList->hide();
}

// The canvas's scroll bars, which the frame's style draws itself, take the
// mouse as ever: a click on the right arrow steps, one beside the slider pages.
TEST_F(SmallWindowsTest, TheCanvasScrollBarTakesClicksOnItsArrowAndGroove) {
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    QScrollBar* pBar = pView->horizontalScrollBar();
    m_frame->resize(640, 480);   // narrower than the sample's main canvas
    ASSERT_TRUE(QTest::qWaitFor([&] { return pBar->isVisible() && pBar->maximum() > pBar->pageStep(); }));
    pBar->setValue(0);
    QTest::mouseClick(pBar, Qt::LeftButton, {}, QPoint(pBar->width() - 3, pBar->height() / 2));
    EXPECT_EQ(pBar->value(), pBar->singleStep());
    QTest::mouseClick(pBar, Qt::LeftButton, {}, QPoint(pBar->width() - 30, pBar->height() / 2));
    EXPECT_EQ(pBar->value(), pBar->singleStep() + pBar->pageStep());
}

// Every file dialog the program shows starts where the project's files are,
// not in the folder the program was started from.
// The size, type and date of every file listed show whole, on the screen.
void ExpectWholeColumns(QFileDialog& dialog) {
    auto* pView = dialog.findChild<QTreeView*>();
    ASSERT_NE(pView, nullptr);
    // The folder is listed in the background; some dialogs' filters list no file.
    (void)QTest::qWaitFor([&] { return pView->model()->rowCount(pView->rootIndex()) > 0; }, 2000);
    QCoreApplication::processEvents();
    const QAbstractItemModel& model = *pView->model();
    for (int i = 1; i < pView->header()->count(); ++i)
        for (int nRow = 0; nRow < model.rowCount(pView->rootIndex()); ++nRow) {
            const QModelIndex index = model.index(nRow, i, pView->rootIndex());
            EXPECT_LE(pView->sizeHintForIndex(index).width(), pView->columnWidth(i))
                << model.data(index).toString().toStdString();
        }
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
}

TEST_F(SmallWindowsTest, EveryFileDialogStartsInTheProjectsFolderWithItsColumnsWhole) {
    using T = CCatTreeCtrl;
    const CDialogWay ways[] = {
        {"Open", Command(ID_FILE_OPEN), {}},
        {"Save As", Command(ID_FILE_SAVE_AS), {}},
        {"Print to PDF", Command(ID_FILE_PRINT), {}},
        {"Export XML", Command(ID_EXPORT_XML), {}},
        {"Export HTML", Command(ID_EXPORT_HTML), {}},
        {"Export C++ constants", Command(ID_EXPORT_CPP_CONSTANTS), {}},
        {"Export Java constants", Command(ID_EXPORT_JAVA_CONSTANTS), {}},
        {"Export Skeleton Code", Command(ID_EXPORT_SKELETON), {[](QDialog& dialog) { dialog.accept(); }}},
        {"Import AP Module", Command(ID_IMPORT_MODULE), {}},
        {"Import Behaviors", CatalogCommand(kCatCmdImportBehaviors, &T::m_hBehaviors), {}},
        {"Import constants", CatalogCommand(kCatCmdImportConstants, &T::m_hConstants), {}},
        {"Import class specification", CatalogCommand(kCatCmdImportClassSpec, &T::m_hTypes), {}},
        {"Java classpath", CatalogCommand(kCatCmdImportJavaClass, &T::m_hTypes), {Click("browse")}},
        {"Simulation executable", Command(ID_PROJECT_SETTINGS), {Click("browseExecutable")}},
        {"Compiled file", Command(ID_PROJECT_SETTINGS), {Click("browseSimPath")}},
    };
    m_frame->GetProjectBar().GetSettings().bEnableClasses = 1;
    m_frame->GetProjectBar().GetSettings().bEnableModules = 1;
    const bool bPrinters = !QPrinterInfo::availablePrinters().isEmpty();   // then Print shows its own dialog
    CMessageBoxRecorder messages;
    for (const CDialogWay& way : ways) {
        SCOPED_TRACE(way.pszWhat);
        if (bPrinters && std::string(way.pszWhat) == "Print to PDF")
            continue;
        std::vector<std::string> folders;
        FollowWay(*m_frame, way, [&](QDialog& dialog) {
            if (auto* pFiles = qobject_cast<QFileDialog*>(&dialog)) {
                folders.push_back(std::filesystem::canonical(pFiles->directory().absolutePath().toStdString()));
                ExpectWholeColumns(*pFiles);
            }
        });
        EXPECT_EQ(folders, std::vector<std::string>{std::filesystem::canonical(m_root / "project").string()});
    }
    EXPECT_EQ(MessageTexts(messages), std::vector<std::string>{});
}

}  // namespace
