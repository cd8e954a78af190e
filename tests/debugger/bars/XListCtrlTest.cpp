/*
 * Drives a list control with simulated mouse and key events and with direct calls, then compares
 * what the list reports, what its Qt items show and what the rows were told. The fake rows add
 * themselves to the list, fill their cells on request and log the hooks for clicks and edits, so
 * the order of calls can be checked as well as the result. Every test starts from the same three
 * rows and four columns, in a window that is already shown because clicks need laid-out cells.
 * Where appearance matters, the viewport is rendered to an image and its dark pixels are examined.
 */
#include "debugger/bars/XListCtrl.h"

#include "BarsTestSupport.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A row that records its hooks and accepts edits of column 1 only, upper-cased.
class CFakeRow : public CEntry {
public:
    explicit CFakeRow(const char* pszName, int nChecked = 0) : m_strName(pszName), m_nChecked(nChecked) {}
    // Reads the members at the time of the call, so a test can change m_strValue and refresh the
    // row. Column 3 is marked editable although OnEndEdit turns it down; that lets a test reach
    // the row's refusal instead of being stopped by the list.
    void FillRow(CEntryList& list, int nRow) override {
        list.SetItemText(nRow, 0, m_strName);
        list.SetItemText(nRow, 1, m_strValue);
        list.SetCheckbox(nRow, 2, m_nChecked);
        list.SetItemEditable(nRow, 1, true);
        list.SetItemEditable(nRow, 3, true);
    }
    // Only logs: m_nChecked keeps its starting value, so filling the row again would put the old
    // check state back.
    void OnCheckChanged(int nColumn, int nNewState) override {
        calls.push_back("check " + std::to_string(nColumn) + " " + std::to_string(nNewState));
    }
    // The text goes in and out: on true the list stores what the row left in it, so "new" ends up
    // as "NEW". The call is logged before the decision, which makes refusals visible too.
    bool OnEndEdit(int nColumn, CString& text) override {
        calls.push_back("end " + std::to_string(nColumn) + " " + text.str());
        if (nColumn != 1 || text.IsEmpty())
            return false;
        text.MakeUpper();
        return true;
    }
    void OnEditAccepted(int nColumn) override { calls.push_back("accepted " + std::to_string(nColumn)); }

    CString m_strName;
    CString m_strValue = "v";
    int m_nChecked;
    std::vector<std::string> calls;
};

// Declaration order matters here: a widget needs the application object first, so the guard stands
// before the list. Members are destroyed in reverse, so the rows go before the list that points to
// them.
class XListCtrlTest : public ::testing::Test {
protected:
    // Columns come before rows because FillRow writes into them. Appending at columnCount() gives
    // Name 0, Value 1, On 2 and Note 3; the rows become alpha 0, beta 1 and gamma 2.
    XListCtrlTest() {
        for (const char* pszTitle : {"Name", "Value", "On", "Note"})
            list.InsertColumn(list.columnCount(), pszTitle, 80, false);
        for (CFakeRow* pRow : {&alpha, &beta, &gamma})
            pRow->AddToList(list);
        list.resize(400, 200);
        list.show();
    }
    // The point is in viewport coordinates, which is why the clicks are sent to list.viewport()
    // and not to the list. The cell must hold an item.
    QPoint CellCentre(int nRow, int nColumn) { return list.visualItemRect(list.item(nRow, nColumn)).center(); }

    CBarsAppGuard app;
    CXListCtrl list;
    CFakeRow alpha{"alpha"}, beta{"beta", 1}, gamma{"gamma"};
};

TEST_F(XListCtrlTest, ShowsTheRowsTheEntriesFill) {
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 0), "beta");
    EXPECT_EQ(list.item(1, 0)->text(), "beta");
    EXPECT_EQ(list.GetItemEntry(2), &gamma);
    EXPECT_EQ(list.GetCheckbox(1, 2), 1);
    EXPECT_EQ(list.item(1, 2)->checkState(), Qt::Checked);
    // Bad rows and columns change nothing.
    EXPECT_FALSE(list.SetItemText(3, 0, "x"));
    // With three rows and four columns, row 3 and column 4 are the first indexes past the end.
    EXPECT_FALSE(list.SetItemText(0, 4, "x"));
    EXPECT_EQ(list.GetCheckbox(-1, 2), -1);
    EXPECT_EQ(list.GetItemEntry(7), nullptr);
    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
}

TEST_F(XListCtrlTest, ACheckBoxClickTellsTheRowFirstAndDoesNotSelect) {
    std::vector<std::string> order;
    list.checkboxClicked = [&](int nRow, int nColumn) {
        // Notes how many hooks gamma had logged when the callback ran. "2,2 after 1" proves that
        // OnCheckChanged came first; the opposite order would give "after 0".
        order.push_back(std::to_string(nRow) + "," + std::to_string(nColumn) + " after " + std::to_string(gamma.calls.size()));
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    EXPECT_EQ(gamma.calls, std::vector<std::string>{"check 2 1"});
    EXPECT_EQ(list.GetCheckbox(2, 2), 1);
    EXPECT_EQ(order, std::vector<std::string>{"2,2 after 1"});
    EXPECT_EQ(list.GetSelectedItem(), -1);

    // Beta starts checked, so this click covers the other direction and reports the new state 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
    EXPECT_EQ(beta.calls, std::vector<std::string>{"check 2 0"});
}

TEST_F(XListCtrlTest, ADisabledRowIgnoresClicks) {
    list.SetRowEnabled(0, false);
    // One click on the check box and one on the name, because they would normally do different
    // things: toggle and select.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
    EXPECT_TRUE(alpha.calls.empty());
    EXPECT_EQ(list.GetCheckbox(0, 2), 0);
    EXPECT_EQ(list.GetSelectedItem(), -1);
}

TEST_F(XListCtrlTest, AClickSelectsAndAClickBelowTheRowsKeepsTheSelection) {
    std::vector<int> picks;
    list.rowSelected = [&](int nRow) { picks.push_back(nRow); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
    EXPECT_EQ(list.GetSelectedItem(), 1);
    EXPECT_EQ(picks, std::vector<int>{1});
    // Five pixels above the bottom edge lies below the last of the three rows, so no item is hit.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, list.viewport()->height() - 5));
    EXPECT_EQ(list.GetSelectedItem(), 1);
    // Selecting from the program is no pick of the user's.
    list.SelectItem(2);
    EXPECT_EQ(picks, std::vector<int>{1});
}

TEST_F(XListCtrlTest, AnAcceptedEditTakesTheRowsText) {
    EXPECT_TRUE(list.EndEdit(0, 1, "new"));
    EXPECT_EQ(list.GetItemText(0, 1), "NEW");
    EXPECT_EQ(list.item(0, 1)->text(), "NEW");
    // The row sees the text as typed, and hears of the acceptance only after it has agreed.
    EXPECT_EQ(alpha.calls, (std::vector<std::string>{"end 1 new", "accepted 1"}));
    EXPECT_EQ(list.GetSelectedItem(), 0);
}

TEST_F(XListCtrlTest, ARefusedEditKeepsTheOldText) {
    EXPECT_FALSE(list.EndEdit(0, 3, "note"));
    EXPECT_EQ(list.GetItemText(0, 3), "");
    EXPECT_FALSE(list.EndEdit(0, 1, ""));
    EXPECT_EQ(list.GetItemText(0, 1), "v");
    // Column 3 is refused for its number and column 1 for its empty text, hence the trailing blank
    // in "end 1 ". Neither refusal is followed by an "accepted" entry.
    EXPECT_EQ(alpha.calls, (std::vector<std::string>{"end 3 note", "end 1 "}));
}

TEST_F(XListCtrlTest, TypingInPlaceGoesToTheRowAndEscapeToNobody) {
    std::vector<int> doubles;
    list.rowDoubleClicked = [&](int nRow) { doubles.push_back(nRow); };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    EXPECT_EQ(doubles, std::vector<int>{1});
    // Item views create their in-place editor as a child of the viewport, so it can be found
    // there.
    auto* pEdit = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), "v");
    pEdit->setText("typed");
    QTest::keyClick(pEdit, Qt::Key_Return);
    QApplication::processEvents();   // the view commits after the key
    EXPECT_EQ(list.GetItemText(1, 1), "TYPED");

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    // Looked up again because the pointer from the first edit may dangle once the view has closed
    // that editor.
    pEdit = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setText("dropped");
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemText(2, 1), "v");
    // Escape differs from a refused edit: the row is not even asked, so there is no "end" entry.
    EXPECT_TRUE(gamma.calls.empty());
}

TEST_F(XListCtrlTest, ADoubleClickOnAFixedCellSendsTheMessageButEditsNothing) {
    int nDoubles = 0;
    list.rowDoubleClicked = [&](int) { ++nDoubles; };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
    EXPECT_EQ(nDoubles, 1);
    EXPECT_FALSE(list.BeginEdit(0, 0));
    // Neither the double click nor BeginEdit may leave an editor behind, as FillRow never marks
    // column 0 editable.
    EXPECT_EQ(list.viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(XListCtrlTest, FocusMovesAfterOneClick) {
    auto* pOther = new QLineEdit(&list);   // in the same window
    pOther->show();
    list.activateWindow();
    // A widget reports hasFocus() only in the active window, so the focus checks below mean
    // nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    list.SetFocusAfterClick(pOther);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
    EXPECT_EQ(list.GetSelectedItem(), 1);
    // The click that moves the focus also clears the request.
    EXPECT_EQ(list.GetFocusAfterClick(), nullptr);
    EXPECT_TRUE(pOther->hasFocus());
    // The request was for one click only.
    list.setFocus();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(2, 0));
    EXPECT_TRUE(list.hasFocus());
}

TEST_F(XListCtrlTest, CellColoursFollowTheMarkedRowAndTheSelection) {
    // A COLORREF holds red in its lowest byte, so 0x00AA5500 is a blue with some green, and the
    // 255 used below is pure red.
    const COLORREF kHighlight = 0x00AA5500, kHighlightText = 0xFFFFFF, kGray = 0x808080;
    list.SetItemTextAndColors(0, 1, "red", 255, COLORREF(-1));
    list.SetMarkedItem(0);
    // In the marked row, column 0 keeps the marked background and black text even when selected,
    // while column 1 takes the highlight like an ordinary cell.
    struct Case { int row, column; bool selected; COLORREF text, background; } cases[] = {
        {0, 0, false, 0, CXListCtrl::kMarkedBackground},
        {0, 0, true, 0, CXListCtrl::kMarkedBackground},
        {0, 1, true, 255, kHighlight},           // a coloured value stays coloured
        {1, 1, true, kHighlightText, kHighlight},
        {1, 1, false, 0, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const auto colors = list.ResolveCellColors(c.row, c.column, c.selected, kHighlight, kHighlightText, kGray);
        EXPECT_EQ(colors.crText, c.text);
        EXPECT_EQ(colors.crBackground, c.background);
    }
    // Disabling greys the text of an ordinary cell but does not remove the marked background.
    list.SetRowEnabled(0, false);
    EXPECT_EQ(list.ResolveCellColors(0, 0, true, kHighlight, kHighlightText, kGray).crBackground,
              CXListCtrl::kMarkedBackground);
    list.SetRowEnabled(1, false);
    EXPECT_EQ(list.ResolveCellColors(1, 1, false, kHighlight, kHighlightText, kGray).crText, kGray);
}

TEST_F(XListCtrlTest, DeletingRowsLeavesTheEntriesAlone) {
    list.SetMarkedItem(2);
    EXPECT_TRUE(list.DeleteItem(0));
    // The mark belongs to the row, not the index: removing row 0 moves it from 2 to 1.
    EXPECT_EQ(list.GetMarkedItem(), 1);
    EXPECT_EQ(list.GetItemEntry(0), &beta);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.rowCount(), 0);
    // The empty list says so, just below the header.
    QImage image(list.viewport()->size(), QImage::Format_RGB32);
    list.viewport()->render(&image);
    // A blank light area would count 0, so more than 20 pixels darker than grey level 100 are
    // taken as text.
    int nDark = 0;
    for (int y = 0; y < 40 && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nDark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(nDark, 20);
}

// Column "On" holds check boxes without text: each is drawn in the middle of
// its cell. A text longer than its column widens it, a short one leaves it.
TEST_F(XListCtrlTest, CheckBoxesStandCentredAndValuesShowWhole) {
    const QRect cell = list.visualItemRect(list.item(1, 2));
    QImage image(list.viewport()->size(), QImage::Format_RGB32);
    list.viewport()->render(&image);
    // The bounds start crossed, so the first dark pixel sets both. If none is found, nLeft stays
    // above nRight and the assertion fails.
    int nLeft = cell.right(), nRight = cell.left();
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
    ASSERT_LT(nLeft, nRight) << "no check box drawn";
    EXPECT_NEAR((nLeft + nRight) / 2.0, cell.center().x(), 3.0);
    // A frame around the whole cell would be centred too, so the left edge must also lie well
    // inside.
    EXPECT_GT(nLeft, cell.left() + 20);

    // Centring gives (70 - 12) / 2 = 29 across and (20 - 12) / 2 = 4 down. With the flag true the
    // box starts at 9 instead.
    const QRect box = CXListCtrl::CheckBoxRect(QRect(0, 0, 70, 20), QSize(12, 12), false);
    EXPECT_EQ(box, QRect(29, 4, 12, 12));
    EXPECT_EQ(CXListCtrl::CheckBoxRect(QRect(0, 0, 70, 20), QSize(12, 12), true).left(), 9);

    alpha.m_strValue = "a value much longer than eighty pixels";
    list.UpdateRow(0);
    EXPECT_GT(list.columnWidth(1), list.fontMetrics().horizontalAdvance("a value much longer than eighty pixels"));
    EXPECT_EQ(list.GetContentWidth(1), list.columnWidth(1));
    EXPECT_EQ(list.columnWidth(0), 80);
}

}  // namespace
