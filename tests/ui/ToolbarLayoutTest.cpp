// The started main frame at its first size: every toolbar shows all of its
// buttons, laid out in the editor's rows.
#include "ui/frame/Commands.h"
#include "ui/frame/FrameDebugMode.h"
#include "ui/frame/MainFrame.h"

#include "UiTestSupport.h"
#include "debugger/bars/EntityBar.h"
#include "ui/canvas/GraphContainer.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "platform/Profile.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QPropertyAnimation>
#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <fstream>
#include <unistd.h>
#include <string>

namespace {

// The user's screen: 1600 by 1000, wider than 800, so the window starts at 995 by 725.
// Set before the application starts (the first test creates it).
const bool kWideScreen = [] {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("orvalent-screen-" + std::to_string(::getpid()) + ".json");
    std::ofstream(config) << R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.string().c_str());
    return true;
}();

class ToolbarLayoutTest : public SavedProjectTest {
protected:
    // The program's frame on the saved project, shown; null when it could not start.
    std::unique_ptr<CMainFrame> Started() {
        auto frame = CreateMainFrame(Program(), m_profile);
        if (!frame->StartWith(Project()))
            return nullptr;
        frame->show();
        return QTest::qWaitForWindowExposed(frame.get()) ? std::move(frame) : nullptr;
    }

    CMemoryProfile m_profile;
};

// The buttons and controls of the bar that are hidden behind its ">>" chevron.
std::string HiddenItems(QToolBar& bar) {
    std::string hidden;
    for (QAction* pAction : bar.actions()) {
        QWidget* pWidget = bar.widgetForAction(pAction);
        if (pWidget && !pWidget->isVisible())
            hidden += " '" + pAction->text().toStdString() + "'";
    }
    for (QToolButton* pButton : bar.findChildren<QToolButton*>("qt_toolbar_ext_button"))
        if (pButton->isVisible())
            hidden += " (chevron)";
    return hidden;
}

// Every shown toolbar's hidden items, by caption; empty when all show.
std::string HiddenOnAnyBar(CMainFrame& frame) {
    std::string hidden;
    for (const CToolbarDesc& desc : GetToolbars()) {
        QToolBar* pBar = frame.GetToolbar(desc.nBarId);
        if (pBar && pBar->isVisible() && !HiddenItems(*pBar).empty())
            hidden += std::string(desc.pszCaption) + ":" + HiddenItems(*pBar) + "; ";
    }
    return hidden;
}

TEST_F(ToolbarLayoutTest, EveryToolbarShowsAllItsButtonsAtAnyWidth) {
    ASSERT_TRUE(kWideScreen);
    auto frame = Started();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(995, 725));   // the first size on this screen
    QToolBar* pToolbar = frame->GetToolbar(0xE800);
    QToolBar* pNavigate = frame->GetToolbar(0xE806);
    QToolBar* pBuild = frame->GetToolbar(0xE80C);
    QToolBar* pExpression = frame->GetToolbar(0xE80A);
    QToolBar* pConnector = frame->GetToolbar(0xE808);
    EXPECT_TRUE(QTest::qWaitFor([&] { return HiddenOnAnyBar(*frame).empty(); })) << HiddenOnAnyBar(*frame);
    EXPECT_EQ(pNavigate->y(), pToolbar->y());            // Navigate right of Toolbar
    EXPECT_GT(pNavigate->x(), pToolbar->x());
    EXPECT_GT(pExpression->y(), pToolbar->y());          // Expression starts a row below
    EXPECT_EQ(pConnector->y(), pExpression->y());        // ... with Connector on it
    EXPECT_GT(pConnector->x(), pExpression->x());

    // Wide enough: Build comes back up to the first row.
    frame->resize(1400, 725);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBuild->y() == pToolbar->y(); }));
    EXPECT_EQ(HiddenOnAnyBar(*frame), "");
    // Narrow: bars move down a row rather than hide their buttons.
    frame->resize(760, 725);
    EXPECT_TRUE(QTest::qWaitFor([&] { return HiddenOnAnyBar(*frame).empty(); })) << HiddenOnAnyBar(*frame);
}

// A new layout of the frame puts its bars and canvas tabs in their places at
// once, without an animation object for each (whose ends laid the window out
// again on the next turn of the event loop).
TEST_F(ToolbarLayoutTest, ABarTakesItsNewPlaceAtOnce) {
    auto frame = Started();
    ASSERT_TRUE(frame);
    QCoreApplication::sendPostedEvents();
    for (const int nWidth : {1400, 760, 1000}) {
        SCOPED_TRACE(nWidth);
        const int nCanvasWidth = frame->GetCanvasTabs()->width();
        frame->resize(nWidth, 725);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(frame->findChildren<QPropertyAnimation*>().size(), 0);
        EXPECT_NE(frame->GetCanvasTabs()->width(), nCanvasWidth);
    }
}

TEST_F(ToolbarLayoutTest, TheUsersDockingComesBackAfterARestart) {
    ASSERT_TRUE(kWideScreen);
    {
        auto frame = Started();
        ASSERT_TRUE(frame);
        frame->addToolBar(Qt::LeftToolBarArea, frame->GetToolbar(0xE809));   // Variables to the left
        frame->addDockWidget(Qt::RightDockWidgetArea, frame->GetProjectDock());
        EXPECT_TRUE(frame->close());   // the layout is kept on close
    }
    auto frame = Started();
    ASSERT_TRUE(frame);
    QCoreApplication::processEvents();   // the bars' own re-arrangement runs after the show
    EXPECT_EQ(frame->toolBarArea(frame->GetToolbar(0xE809)), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetProjectDock()), Qt::RightDockWidgetArea);
    EXPECT_TRUE(QTest::qWaitFor([&] { return HiddenOnAnyBar(*frame).empty(); })) << HiddenOnAnyBar(*frame);
}

// The debugger's bars are built when first needed, after the saved layout was
// read: they still take the places the user gave them.
TEST_F(ToolbarLayoutTest, ADebugBarBuiltLateTakesItsSavedPlace) {
    ASSERT_TRUE(kWideScreen);
    {
        auto frame = Started();
        ASSERT_TRUE(frame);
        frame->ShowDebugBars(true);
        frame->addDockWidget(Qt::LeftDockWidgetArea, frame->GetEntityBar());
        frame->ShowDebugBars(false);
        EXPECT_TRUE(frame->close());
    }
    auto frame = Started();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->findChild<QDockWidget*>("EntitiesBar"), nullptr);   // a start that does not debug builds none
    EXPECT_FALSE(frame->DebugMode().IsDebugBarVisible(ID_ENTITIES_BAR));
    // A View command is the first to need them here: it builds them and shows its bar.
    frame->ExecuteCommand(ID_VARIABLES_BAR);
    EXPECT_TRUE(frame->DebugMode().IsDebugBarVisible(ID_VARIABLES_BAR));
    frame->ExecuteCommand(ID_VARIABLES_BAR);
    frame->ShowDebugBars(true);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetEntityBar()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetEntityBar()->isVisible(); }));
    frame->ShowDebugBars(false);
    EXPECT_FALSE(frame->GetEntityBar()->isVisible());
}

TEST_F(ToolbarLayoutTest, DebugBarsOpenWideEnoughToRead) {
    ASSERT_TRUE(kWideScreen);
    auto frame = Started();
    ASSERT_TRUE(frame);
    frame->ShowDebugBars(true);
    QDockWidget* pEntities = frame->GetEntityBar();
    QDockWidget* pVariables = frame->GetVariablesBar();
    QDockWidget* pStack = frame->GetExecStackBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pEntities->isVisible() && pEntities->width() >= 240; }))
        << pEntities->width();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return pVariables->height() >= 180 && pVariables->width() >= 300 && pStack->width() >= 200;
    })) << pVariables->width() << "x" << pVariables->height() << ", stack " << pStack->width();
    // The Debug toolbar joins the others with every button showing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return HiddenOnAnyBar(*frame).empty(); })) << HiddenOnAnyBar(*frame);
    EXPECT_TRUE(frame->GetToolbar(0xE80D)->isVisible());
    frame->ShowDebugBars(false);
}

}  // namespace
