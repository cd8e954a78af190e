// Quick-Zoom and the Copy picture draw the canvas with the frame's settings: with
// "Display full variable bindings" on they show full bindings, as the canvas
// does, and leave the boxes that are saved as they were.
#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "tests/model/BtnTestCanvas.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/decl/Binding.h"
#include "model/decl/Variable.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <cstdint>
#include <vector>

namespace {

// SetUp writes a long binding and the setting into the project, starts the frame on it and notes
// the first element's text, box and saved bytes. Each test draws the canvas in another way and
// then calls ExpectAsShown to compare with these.
class CanvasPictureTest : public StartedFrameTest {
protected:
    void SetUp() override {
        StartedFrameTest::SetUp();
        {
            // The block closes this project bar before the frame starts, so the frame reads what
            // was saved and shares no objects with it.
            CProjectBar bar(Program());
            ASSERT_TRUE(bar.OpenProject(Project()));
            bar.GetSettings().bFullBindings = 1;
            CNetwork* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main")->GetPolymorphism(0);
            CVariable speed;
            speed.SetName("Speed");
            CElement* pElement = pMain->Elements().GetElements().front();
            pElement->m_bindings.Add(CBinding(speed, CString(), "Speed + 12345678 * 87654321"));
            pElement->m_nLabelMode = kLabelFull;
            // The binding and label mode were set directly on the element, so the behavior is
            // marked as changed by hand before the save.
            pMain->m_pBehavior->SetModified(true);
            ASSERT_TRUE(bar.SaveProject(Project(), CString()));
        }
        SetDebugModeFlag(false);
        StartFrame(true, QSize(995, 725));
        m_pView = m_frame->GetActiveGraphView();
        ASSERT_NE(m_pView, nullptr);
        // repaint draws at once, where update would only queue it, so the text and box read below
        // are already laid out.
        m_pView->viewport()->repaint();
        m_pElement = m_pView->GetNetwork()->Elements().GetElements().front();
        m_rcShown = m_pElement->m_rect;
        m_strShown = m_pElement->m_strDisplay;
        m_saved = btn_test::WriteCanvas(*m_pView->GetNetwork());
        // Without this the tests could pass on a short label, as they only compare with what was
        // shown first.
        ASSERT_NE(m_strShown.Find("12345678"), -1) << "the canvas shows the full binding";
    }
    // The element as the last drawing left it, and what a save would write.
    void ExpectAsShown() {
        EXPECT_EQ(m_pElement->m_strDisplay, m_strShown);
        EXPECT_EQ(m_pElement->m_rect, m_rcShown);
        EXPECT_EQ(btn_test::WriteCanvas(*m_pView->GetNetwork()), m_saved);
    }

    CGraphView* m_pView = nullptr;
    CElement* m_pElement = nullptr;
    CRect m_rcShown;
    CString m_strShown;
    std::vector<uint8_t> m_saved;
};

TEST_F(CanvasPictureTest, CopyDrawsTheFullBindingsAndKeepsTheBoxes) {
    m_pView->GetNetwork()->Select(false);
    m_pElement->Select(true);
    m_pView->UpdateSelection();
    // Worked out before the copy, from the one selected element: a box 100 wide gives a picture of
    // 140, with 40 for both margins together.
    const int nWidth = m_pElement->UnionBounds(CRect(), false).Width() + 40;
    m_frame->ExecuteCommand(ID_EDIT_COPY);
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    const QImage picture = qvariant_cast<QImage>(pData->imageData());
    // The picture holds the box as shown, with its margins.
    EXPECT_EQ(picture.width(), nWidth);
    ExpectAsShown();
}

TEST_F(CanvasPictureTest, QuickZoomDrawsTheFullBindingsAndKeepsTheBoxes) {
    bool bPainted = false;
    CString strDrawn;
    // Set up before the command, which does not return until the overview is closed. The text is
    // noted before the key closes it, so a later paint of the canvas cannot stand in for the
    // overview's own.
    CModalDriver driver([&](QWidget* pModal) {
        CModalDriver::QueueAfter(pModal, [&, pModal] {
            pModal->repaint();
            bPainted = true;
            strDrawn = m_pElement->m_strDisplay;
            QTest::keyClick(pModal, Qt::Key_F8);   // closes the overview
        });
    });
    m_frame->ExecuteCommand(ID_QUICK_ZOOM);
    // Shows that the callback ran at all; otherwise strDrawn would just be empty.
    ASSERT_TRUE(bPainted);
    EXPECT_EQ(strDrawn, m_strShown);
    ExpectAsShown();
}

}  // namespace
