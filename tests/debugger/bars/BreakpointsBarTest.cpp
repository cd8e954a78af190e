/*
 * Checks the breakpoint window against a real CBreakpointList, using mouse clicks, key presses and
 * direct calls on its list control. The fixture fills the list with two node breakpoints and one
 * variable breakpoint, then opens the window on it. Effects are read from the breakpoints
 * themselves, from the recorded sender calls and from the navigator. Sorting can move rows, so
 * tests find them by description and keep the breakpoint's pointer rather than its row number.
 */
#include "debugger/bars/BreakpointsBar.h"

#include "debugger/bars/BarRows.h"
#include "debugger/bars/XListCtrl.h"

#include "BarsTestSupport.h"
#include "DebugTestProject.h"

#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes each call as a verb and the breakpoint's description, so one comparison covers what was
// sent, for which breakpoint and in what order.
class CRecordingSender : public CBreakpointSender {
public:
    void SendAdd(CBreakpoint& b) override { calls.push_back("add " + b.GetDescription().str()); }
    void SendEnable(CBreakpoint& b) override { calls.push_back("enable " + b.GetDescription().str()); }
    void SendDisable(CBreakpoint& b) override { calls.push_back("disable " + b.GetDescription().str()); }
    void SendRemove(CBreakpoint& b) override { calls.push_back("remove " + b.GetDescription().str()); }
    std::vector<std::string> calls;
};

class BreakpointsBarTest : public ::testing::Test {
protected:
    BreakpointsBarTest() {
        list.SetSender(&sender);
        project.nodes[0]->SetExpression("Walk");
        project.nodes[1]->SetExpression("Run");
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.speed));
        // Clears what the setup itself caused, so a test sees only the calls and the dirty mark of
        // its own steps.
        sender.calls.clear();
        list.SetDirty(false);
        window = std::make_unique<CBreakpointsBar>(list, navigator);
        window->resize(700, 200);
        window->show();
    }
    ~BreakpointsBarTest() override {
        // The window works on the list, so it goes before the breakpoints it shows are removed.
        window.reset();
        list.RemoveAll();
    }
    CXListCtrl& List() { return *window->GetList(); }
    // Returns -1 when no row has that description, which the removal test relies on.
    int Row(const char* pszDescription) {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (List().GetItemText(r, 1) == pszDescription)
                return r;
        return -1;
    }
    // The centre is in viewport coordinates, so clicks must be sent to the viewport and not to the
    // list widget.
    QPoint Cell(int nRow, int nColumn) { return List().visualItemRect(List().item(nRow, nColumn)).center(); }

    // Comes first so that the application object exists before the window is made.
    CBarsAppGuard app;
    DebugTestProject project;
    // The catalog is fetched through the callback when the list asks for it; project is declared
    // earlier and so outlives the list.
    CBreakpointList list{[this] { return &project.catalog; }};
    CRecordingSender sender;
    CRecordingNavigator navigator;
    std::unique_ptr<CBreakpointsBar> window;
};

TEST_F(BreakpointsBarTest, ShowsOneRowPerBreakpoint) {
    EXPECT_EQ(window->windowTitle(), "Breakpoint List");
    std::vector<std::string> titles;
    for (int c = 0; c < List().columnCount(); ++c)
        titles.push_back(List().horizontalHeaderItem(c)->text().toStdString());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(titles, (std::vector<std::string>{"Enabled", "Breakpoint", "Entity", "#", "Constraint"}));
    ASSERT_EQ(List().GetItemCount(), 3);
    const int nRow = Row("Behavior Patrol : Node Walk");
    ASSERT_GE(nRow, 0);
    EXPECT_EQ(List().GetCheckbox(nRow, 0), 1);
    // A new node breakpoint shows "A" for its entity and 0 for its count.
    EXPECT_EQ(List().GetItemText(nRow, 2), "A");
    EXPECT_EQ(List().GetItemText(nRow, 3), "0");
    EXPECT_GE(Row("Global speed"), 0);
}

TEST_F(BreakpointsBarTest, TheEnabledBoxDisablesAndEnables) {
    const int nRow = Row("Behavior Patrol : Node Run");
    CBreakpoint* pRun = static_cast<CBreakpoint*>(List().GetItemEntry(nRow));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Cell(nRow, 0));
    EXPECT_EQ(pRun->m_bEnabled, 0);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Cell(nRow, 0));
    EXPECT_EQ(pRun->m_bEnabled, 1);
    // Two clicks must give exactly two calls; an extra one, or the wrong order, fails the
    // comparison.
    EXPECT_EQ(sender.calls,
              (std::vector<std::string>{"disable Behavior Patrol : Node Run", "enable Behavior Patrol : Node Run"}));
}

TEST_F(BreakpointsBarTest, ARemovedBreakpointLeavesTheWindow) {
    EXPECT_TRUE(list.RemoveVariableBreakpoint(*project.speed));
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(Row("Global speed"), -1);
    // The removal goes through the list, not the window, yet it must both reach the sender once
    // and take the row away.
    EXPECT_EQ(sender.calls, std::vector<std::string>{"remove Global speed"});
}

TEST_F(BreakpointsBarTest, InPlaceEditsGoToTheBreakpoint) {
    int nRow = Row("Behavior Patrol : Node Walk");
    CBreakpoint* pWalk = static_cast<CBreakpoint*>(List().GetItemEntry(nRow));
    // Text that is no number is refused and the cell keeps its old value.
    EXPECT_FALSE(List().EndEdit(nRow, 3, "x"));
    EXPECT_EQ(List().GetItemText(nRow, 3), "0");
    EXPECT_TRUE(List().EndEdit(nRow, 3, "4"));
    EXPECT_EQ(pWalk->m_nIterations, 4);
    // A lower-case letter is accepted and stored as kBreakWatchedEntities; the cell then shows it
    // as "W".
    EXPECT_TRUE(List().EndEdit(nRow, 2, "w"));
    EXPECT_EQ(pWalk->m_nEntity, kBreakWatchedEntities);
    // Looked up again, because the edits may have moved the row.
    nRow = Row("Behavior Patrol : Node Walk");
    EXPECT_EQ(List().GetItemText(nRow, 2), "W");
    EXPECT_EQ(List().GetItemText(nRow, 3), "4");
    EXPECT_TRUE(list.IsDirty());
}

TEST_F(BreakpointsBarTest, HeadersOfDescriptionAndEntitySort) {
    // Set directly on the breakpoint, past the list, so the list is still clean when the headers
    // are clicked.
    list.GetAt(0)->m_nEntity = 3;
    // The count column does not sort: the sort column stays 1 and the list stays clean. The click
    // on column 2 below changes both.
    List().horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(list.GetSortColumn(), 1);
    EXPECT_FALSE(list.IsDirty());
    List().horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(list.GetSortColumn(), 2);
    EXPECT_TRUE(list.IsDirty());
    // Entity 3 goes after the "A" rows.
    EXPECT_EQ(List().GetItemText(2, 2), "3");
}

TEST_F(BreakpointsBarTest, PickingARowShowsItsElement) {
    const int nRow = Row("Behavior Patrol : Node Run");
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Cell(nRow, 1));
    EXPECT_EQ(window->GetSelectedBreakpoint(), List().GetItemEntry(nRow));
    EXPECT_EQ(navigator.pCurrent, project.patrol);
    EXPECT_EQ(navigator.selected, std::vector<CDrawable*>{project.nodes[1]});
    // A double click on the selected row and Enter show it again.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, Cell(nRow, 1));
    QTest::keyClick(&List(), Qt::Key_Return);
    // Three entries in total, one each for the click, the double click and Enter, so a double
    // click must not count twice.
    EXPECT_EQ(navigator.selected, (std::vector<CDrawable*>(3, project.nodes[1])));
}

TEST(BreakpointWindowPlace, FirstShownAtTheBottomOfTheFrame) {
    // In a frame 1000 wide and 800 high the window leaves 115 free on both sides, making it 770
    // wide. It ends 75 above the frame's bottom and is 725 - 550 = 175 high.
    const CWindowRect rect = BreakpointWindowFirstRect({0, 0, 1000, 800});
    EXPECT_EQ(rect.left, 115);
    EXPECT_EQ(rect.right, 885);
    EXPECT_EQ(rect.bottom, 725);
    EXPECT_EQ(rect.top, 550);
    int nBreakpoint = 0, nConstraint = 0;
    // Of 680, the description gets 333 and the constraint 166, about two to one, which leaves 181.
    BreakpointColumnWidths(680, nBreakpoint, nConstraint);
    EXPECT_EQ(nBreakpoint, 333);
    EXPECT_EQ(nConstraint, 166);
}

}  // namespace

namespace {

// An accepted count re-sorts the rows while the view is still closing its editor.
TEST_F(BreakpointsBarTest, TypingACountInPlaceSortsAndKeepsTheWindowWhole) {
    const int nRow = Row("Behavior Patrol : Node Run");
    CBreakpoint* pRun = static_cast<CBreakpoint*>(List().GetItemEntry(nRow));
    List().activateWindow();
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, Cell(nRow, 3));
    // The in-place editor is a child of the viewport and exists only while a cell is being edited,
    // so finding it proves that the double click opened it.
    auto* pEdit = List().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setText("7");
    QTest::keyClick(pEdit, Qt::Key_Return);
    // Lets events queued while the editor closed run before the checks, so that a late effect on
    // the rows shows up here.
    QApplication::processEvents();
    EXPECT_EQ(pRun->m_nIterations, 7);
    // The row is searched for anew, since nRow dates from before the sort.
    EXPECT_EQ(List().GetItemText(Row("Behavior Patrol : Node Run"), 3), "7");
    EXPECT_EQ(List().GetItemCount(), 3);
}

}  // namespace
