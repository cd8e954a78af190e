// Objects stay on the canvas in the started editor: new elements, pasted copies
// and a smaller canvas size.
#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "ui/canvas/GraphView.h"
#include "ui/dialogs/CanvasDialogs.h"
#include "ui/frame/Commands.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <set>
#include <utility>

namespace {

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
    void ExpectInside(CElement& element) {
        const CRect r = element.UnionBounds(CRect(), false);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, Net().m_nWidth);
        EXPECT_LE(r.bottom, Net().m_nHeight);
    }
    CElement* Newest() { return Net().Elements().GetElements().back(); }

    CGraphView* m_pView = nullptr;
};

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
    pSource->m_rect.OffsetRect(Net().m_nWidth - 2 - before.right, Net().m_nHeight - 2 - before.bottom);
    Net().Select(false);
    pSource->Select(true);
    m_pView->UpdateSelection();
    m_frame->ExecuteCommand(ID_EDIT_COPY);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        m_frame->ExecuteCommand(ID_EDIT_PASTE);
        Paint();
        ASSERT_EQ(Net().Elements().GetElements().size(), size_t(2 + i));
        ExpectInside(*Newest());
    }
}

// The dialog refuses, names the smallest size and stays open; that size is taken.
TEST_F(CanvasBoundsTest, CanvasSizeRefusesASizeThatLeavesObjectsOutside) {
    CElement* pFar = Net().Elements().GetElements().front();
    Paint();
    pFar->m_rect.OffsetRect(700 - pFar->m_rect.right, 640 - pFar->m_rect.bottom);
    CMessageBoxRecorder boxes;
    int nStep = 0;
    CModalDriver driver([&](QWidget* pModal) {
        auto* pDialog = dynamic_cast<CCanvasSizeDlg*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        CModalDriver::QueueAfter(pModal, [&, pDialog] {
            pDialog->GetWidthEdit()->setText("500");
            pDialog->GetHeightEdit()->setText("600");
            pDialog->accept();
            nStep = pDialog->isVisible() ? 1 : -1;
            pDialog->GetWidthEdit()->setText("700");
            pDialog->GetHeightEdit()->setText("640");
            pDialog->accept();
        });
    });
    m_frame->ExecuteCommand(ID_CANVAS_SIZE);
    EXPECT_EQ(nStep, 1);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text.str(), "The canvas must be at least 700 x 640 to keep all its objects on it.");
    EXPECT_EQ(Net().m_nWidth, 700);
    EXPECT_EQ(Net().m_nHeight, 640);
}

}  // namespace
