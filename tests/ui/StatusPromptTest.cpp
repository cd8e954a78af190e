// The status bar of the started editor: a highlighted menu item or toolbar button
// shows its command's prompt, and "Ready" comes back when nothing is highlighted.
// The commands' states follow a change without being polled, and the bar menu
// checks the bars that show.
#include "ui/frame/MainFrame.h"

#include "StartedFrameTest.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"
#include "ui/frame/OutputView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class StatusPromptTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartFrame(true);
    }
    QString Status() const { return m_frame->statusBar()->currentMessage(); }
    QMenu* Popup(const char* pszTitle) const {
        for (QAction* pAction : m_frame->menuBar()->actions())
            if (pAction->menu() && pAction->text() == pszTitle)
                return pAction->menu();
        return nullptr;
    }
};

TEST_F(StatusPromptTest, AHighlightedMenuItemShowsItsPromptThenReady) {
    EXPECT_EQ(Status(), "Ready");
    QMenu* pFile = Popup("&File");
    ASSERT_NE(pFile, nullptr);
    m_frame->menuBar()->setActiveAction(pFile->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pFile->isVisible(); }));
    // The keyboard walks the menu: each item shows its own prompt.
    pFile->setActiveAction(m_frame->GetAction(ID_FILE_NEW));
    EXPECT_EQ(Status(), "Create a new project");
    QTest::keyClick(pFile, Qt::Key_Down);
    EXPECT_EQ(pFile->activeAction(), m_frame->GetAction(ID_FILE_OPEN));
    EXPECT_EQ(Status(), "Open an existing project");
    QTest::keyClick(pFile, Qt::Key_Escape);
    QTest::keyClick(m_frame->menuBar(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pFile->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Ready"; })) << Status().toStdString();
}

TEST_F(StatusPromptTest, AToolbarButtonUnderThePointerShowsItsPromptThenReady) {
    QToolButton* pCompile = nullptr;
    for (QToolBar* pBar : m_frame->findChildren<QToolBar*>())
        if (QWidget* pWidget = pBar->widgetForAction(m_frame->GetAction(ID_COMPILE)))
            pCompile = qobject_cast<QToolButton*>(pWidget);
    ASSERT_NE(pCompile, nullptr);
    EXPECT_EQ(pCompile->toolTip(), "Compile (F7)");
    QTest::mouseMove(pCompile, pCompile->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Compile the project"; })) << Status().toStdString();
    QTest::mouseMove(m_frame->statusBar(), QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Ready"; })) << Status().toStdString();
}

// A click that selects an element enables Copy at once: the click itself asks
// for the update, no timer does.
TEST_F(StatusPromptTest, ACommandFollowsTheClickThatChangedIt) {
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    pView->setFocus();
    m_frame->UpdateCommandUI();
    QAction* pCopy = m_frame->GetAction(ID_EDIT_COPY);
    ASSERT_FALSE(pCopy->isEnabled());
    CDrawable* pNode = pView->GetNetwork()->Elements().GetChild(0);
    ASSERT_NE(pNode, nullptr);
    const CPoint centre = pNode->GetCenter();
    const CPoint scroll = pView->GetScrollPosition();
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(centre.x - scroll.x, centre.y - scroll.y));
    ASSERT_TRUE(pNode->IsSelected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pCopy->isEnabled(); }));
}

// The connector hint shown over an element goes once the pointer leaves the canvas.
TEST_F(StatusPromptTest, TheCanvasHintGoesWhenThePointerLeavesTheCanvas) {
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    CDrawable* pNode = pView->GetNetwork()->Elements().GetChild(0);
    ASSERT_NE(pNode, nullptr);
    const CPoint centre = pNode->GetCenter();
    const CPoint scroll = pView->GetScrollPosition();
    QTest::mouseMove(pView->viewport(), QPoint(centre.x - scroll.x, centre.y - scroll.y));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "To add a connector, use ctrl-click."; }))
        << Status().toStdString();
    QTest::mouseMove(m_frame->statusBar(), QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Ready"; })) << Status().toStdString();
}

// Over an element the canvas gives its hint; over empty canvas the bar says Ready again.
TEST_F(StatusPromptTest, TheCanvasHintGivesWayToReady) {
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    pView->viewport()->repaint();
    CElement* pElement = pView->GetNetwork()->Elements().GetElements().front();
    const CPoint c = pElement->m_rect.CenterPoint();
    const CPoint scroll = pView->GetScrollPosition();
    QTest::mouseMove(pView->viewport(), QPoint(c.x - scroll.x, c.y - scroll.y));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "To add a connector, use ctrl-click."; }))
        << Status().toStdString();
    QTest::mouseMove(pView->viewport(), QPoint(c.x - scroll.x, pElement->m_rect.bottom + 60 - scroll.y));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Ready"; })) << Status().toStdString();
}

// The popup of a right click on a bar checks the bars that show, as the View menu does.
TEST_F(StatusPromptTest, TheBarMenuChecksTheBarsThatShow) {
    auto checks = [this] {
        std::unique_ptr<QMenu> pMenu(m_frame->Bars().MakeBarMenu());
        std::vector<std::pair<std::string, bool>> marks;
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == "P&roject" || pAction->text() == "&Output")
                marks.emplace_back(pAction->text().toStdString(), pAction->isCheckable() && pAction->isChecked());
        return marks;
    };
    using Marks = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(checks(), (Marks{{"P&roject", true}, {"&Output", true}}));
    m_frame->Bars().GetOutputBar()->hide();
    EXPECT_EQ(checks(), (Marks{{"P&roject", true}, {"&Output", false}}));
}

}  // namespace
