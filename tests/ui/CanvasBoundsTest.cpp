// Objects stay on the canvas in the started editor: new elements, pasted copies,
// labels that grow with a long expression, and a smaller canvas size.
#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/InPlaceEdit.h"
#include "ui/dialogs/CanvasDialogs.h"
#include "ui/frame/Commands.h"
#include "ui/frame/ToolbarEdits.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <set>
#include <utility>

namespace {

// Drives the started frame through its commands, keys and mouse, then measures where canvas
// objects end up. SetUp starts the editor and keeps its active view in m_pView; the helpers read
// the network behind that view. A test usually changes something, calls Paint so that labels and
// boxes get their final layout, and only then reads rectangles, since one read before the paint
// may still be the old one. The later tests also follow a corrected position through undo and
// redo, into the saved file, and into the limits of the canvas size dialog.
class CanvasBoundsTest : public StartedFrameTest {
protected:
    void SetUp() override {
        StartedFrameTest::SetUp();
        SetDebugModeFlag(false);
        StartFrame(true, QSize(995, 725));
        m_pView = m_frame->GetActiveGraphView();
        ASSERT_NE(m_pView, nullptr);
        m_pView->setFocus();
    }
    CNetwork& Net() { return *m_pView->GetNetwork(); }
    // Laid out as the user sees the canvas.
    void Paint() { m_pView->viewport()->repaint(); }
    // An object may touch the right and bottom limits: on a canvas 700 wide, a right edge of 700
    // still counts as inside.
    void ExpectInside(CElement& element) {
        const CRect r = element.UnionBounds(CRect(), false);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, Net().m_nWidth);
        EXPECT_LE(r.bottom, Net().m_nHeight);
    }
    // Relies on new and pasted elements being appended at the end of the list, so call it right
    // after the command that creates one.
    CElement* Newest() { return Net().Elements().GetElements().back(); }
    // The list must not be empty, so callers assert its size first. A first child of another class
    // would make the reference cast throw.
    CText& TheText() { return dynamic_cast<CText&>(*Net().Texts().m_children.front()); }

    CGraphView* m_pView = nullptr;
};

// Adds four objects in a row without moving any. Two with the same centre would hide one another,
// and the set detects that because emplace reports false for a pair it already holds.
TEST_F(CanvasBoundsTest, NewElementsDoNotCoverOneAnother) {
    std::set<std::pair<int, int>> centres;
    for (const UINT nId : {ID_NEW_RECTANGLE, ID_NEW_RECTANGLE, ID_NEW_CONDITION, ID_NEW_COMPOUND}) {
        m_frame->ExecuteCommand(nId);
        Paint();
        const CPoint c = Newest()->m_rect.CenterPoint();
        EXPECT_TRUE(centres.emplace(c.x, c.y).second) << c.x << ", " << c.y;
        ExpectInside(*Newest());
    }
    // The first one lands where the command puts it.
    EXPECT_EQ(centres.count({100, 75}), 1u);
}

TEST_F(CanvasBoundsTest, APasteAtTheRightAndBottomEdgeStaysOnTheCanvas) {
    CElement* pSource = Net().Elements().GetElements().front();
    Paint();
    const CRect before = pSource->m_rect;
    // Puts the source's right and bottom edges 2 short of the canvas limits. A copy shifted by
    // even a few units, such as 10 right and down, would end 8 outside unless the paste moves it
    // back.
    pSource->m_rect.OffsetRect(Net().m_nWidth - 2 - before.right, Net().m_nHeight - 2 - before.bottom);
    Net().Select(false);
    pSource->Select(true);
    // The selection was changed directly on the network, so the view is told before the copy
    // command runs.
    m_pView->UpdateSelection();
    m_frame->ExecuteCommand(ID_EDIT_COPY);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        m_frame->ExecuteCommand(ID_EDIT_PASTE);
        Paint();
        // The canvas starts with one element, so there are 2 after the first paste (i = 0) and 4
        // after the third.
        ASSERT_EQ(Net().Elements().GetElements().size(), size_t(2 + i));
        ExpectInside(*Newest());
    }
}

// Typed into the expression field, a long expression widens the box around its
// centre; near an edge the box is moved back onto the canvas, and that move is
// part of the change: one undo gives the old box back, redo the placed one,
// and the file holds the placed one.
TEST_F(CanvasBoundsTest, ALabelGrownByTypingStaysOnTheCanvas) {
    const CString strLong("ReachTheFarCornerOfTheArenaAndWaitThere(Speed, 10, 20, 30)");
    struct Case {
        const char* pszName;
        UINT nCommand;
        bool bRightEdge;
    } cases[] = {
        {"rectangle at the left edge", ID_NEW_RECTANGLE, false},
        {"rectangle at the right edge", ID_NEW_RECTANGLE, true},
        {"condition at the left edge", ID_NEW_CONDITION, false},
        {"condition at the right edge", ID_NEW_CONDITION, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_frame->ExecuteCommand(c.nCommand);
        CElement* pElement = Newest();
        // Leaves 5 between the box and the right limit, so growth around the centre must cross it.
        // The left-edge cases need no shift: a box centred at x = 100 and over 300 wide would
        // start left of -50.
        if (c.bRightEdge)
            pElement->m_rect.OffsetRect(Net().m_nWidth - 5 - pElement->m_rect.right, 0);
        Paint();
        const CRect before = pElement->m_rect;
        QLineEdit* pEdit = m_frame->Edits().GetExpressionEdit();
        pEdit->setFocus();
        // With everything selected, the typed characters replace the old expression instead of
        // being added to it.
        pEdit->selectAll();
        QTest::keyClicks(pEdit, QString::fromStdString(strLong.str()));
        QTest::keyClick(pEdit, Qt::Key_Return);
        Paint();
        ASSERT_EQ(pElement->GetExpression(), strLong);
        // Taken after the paint, so it holds the grown box already moved onto the canvas. Redo and
        // the saved file are compared with this one.
        const CRect placed = pElement->m_rect;
        EXPECT_GT(placed.Width(), 300);
        ExpectInside(*pElement);

        // A line edit has an undo of its own, so the focus goes back to the canvas before Ctrl+Z.
        m_pView->setFocus();
        QTest::keyClick(m_pView, Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_NE(pElement->GetExpression(), strLong);
        EXPECT_EQ(pElement->m_rect, before);
        // Also leaves the long expression in place for the next case and for the save after the
        // loop.
        m_frame->ExecuteCommand(ID_EDIT_REDO);
        Paint();
        EXPECT_EQ(pElement->m_rect, placed);
    }
    m_frame->ExecuteCommand(ID_FILE_SAVE);
    // Reads the file into a separate behavior, so the rectangles compared below come from disk and
    // not from the open canvas.
    std::unique_ptr<CBehavior> pSaved = CBehaviorComposite::ReadBehaviorImageFile(ProjectFile("Main.btn"), "Main");
    ASSERT_TRUE(pSaved);
    std::vector<CRect> saved, shown;
    for (CElement* pElement : pSaved->GetPolymorphism(0)->Elements().GetElements())
        if (pElement->GetExpression() == strLong)
            saved.push_back(pElement->m_rect);
    for (CElement* pElement : Net().Elements().GetElements())
        if (pElement->GetExpression() == strLong)
            shown.push_back(pElement->m_rect);
    // Without this count, two empty lists would compare equal and the next check would prove
    // nothing. That check also needs the file to keep the element order.
    EXPECT_EQ(saved.size(), std::size(cases));
    EXPECT_EQ(saved, shown);
}

// A text typed in place near the canvas's right edge lands on the canvas, and
// undo and redo take it away and bring it back there.
TEST_F(CanvasBoundsTest, ATextTypedAtTheRightEdgeStaysOnTheCanvas) {
    // Scrolled fully right, the click 30 from the viewport's edge lands near the canvas's right
    // limit, where a text over 200 wide has no room to its right.
    QScrollBar* pScroll = m_pView->horizontalScrollBar();
    pScroll->setValue(pScroll->maximum());
    m_frame->ExecuteCommand(ID_TEXT_MODE);
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(m_pView->viewport()->width() - 30, 200));
    auto* pEditor = dynamic_cast<CEditText*>(QApplication::focusWidget());
    ASSERT_NE(pEditor, nullptr) << "the in-place editor has the focus";
    QTest::keyClicks(pEditor, "A note that runs on well past the edge of the canvas");
    // Taking the focus from the in-place editor ends the typing and turns it into a text on the
    // canvas.
    m_pView->setFocus();
    Paint();
    ASSERT_EQ(Net().Texts().m_children.size(), 1u);
    const CRect placed = TheText().m_rect;
    EXPECT_GT(placed.Width(), 200);
    EXPECT_GE(placed.left, 0);
    EXPECT_LE(placed.right, Net().m_nWidth);
    QTest::keyClick(m_pView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Net().Texts().m_children.size(), 0u);
    QTest::keyClick(m_pView, Qt::Key_Y, Qt::ControlModifier);
    Paint();
    ASSERT_EQ(Net().Texts().m_children.size(), 1u);
    EXPECT_EQ(TheText().m_rect, placed);
}

// The dialog refuses, names the smallest size and stays open; that size is taken.
TEST_F(CanvasBoundsTest, CanvasSizeRefusesASizeThatLeavesObjectsOutside) {
    CElement* pFar = Net().Elements().GetElements().front();
    Paint();
    // Places the far corner at exactly 700, 640, which makes that the smallest size the dialog can
    // accept.
    pFar->m_rect.OffsetRect(700 - pFar->m_rect.right, 640 - pFar->m_rect.bottom);
    // The recorder and the driver must exist before the command runs, because the command does not
    // return until the modal dialog closes.
    CMessageBoxRecorder boxes;
    int nStep = 0;
    CModalDriver driver([&](QWidget* pModal) {
        auto* pDialog = dynamic_cast<CCanvasSizeDlg*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        CModalDriver::QueueAfter(pModal, [&, pDialog] {
            pDialog->GetWidthEdit()->setText("500");
            pDialog->GetHeightEdit()->setText("600");
            pDialog->accept();
            // 1 means the dialog stayed open after the refusal, -1 that it closed, and the initial
            // 0 that this step was never reached.
            nStep = pDialog->isVisible() ? 1 : -1;
            pDialog->GetWidthEdit()->setText("700");
            pDialog->GetHeightEdit()->setText("640");
            pDialog->accept();
        });
    });
    m_frame->ExecuteCommand(ID_CANVAS_SIZE);
    EXPECT_EQ(nStep, 1);
    // One message for two accepts: 500 x 600 is refused, while 700 x 640, equal to the limits,
    // passes silently.
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text.str(), "The canvas must be at least 700 x 640 to keep all its objects on it.");
    EXPECT_EQ(Net().m_nWidth, 700);
    EXPECT_EQ(Net().m_nHeight, 640);
}

}  // namespace
