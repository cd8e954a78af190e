// After an undo or redo that only moved things, the canvas view paints only
// what changed: the old and new places of what moved. What the window then
// shows must be what a whole repaint of the same canvas shows, for every kind
// of object and for connectors whose ends follow the boxes they join.
#include "ui/canvas/CanvasClipboard.h"
#include "ui/canvas/EditCommand.h"
#include "ui/canvas/GraphView.h"

#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/ViewState.h"
#include "tests/model/BtnTestCanvas.h"
#include "tests/ui/StartedFrameTest.h"
#include "tests/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace btn_test;

namespace {

// Notes the region of each paint of the viewport.
class PaintSpy : public QObject {
public:
    QRegion painted;
    int nPaints = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(pEvent)->region();
            ++nPaints;
        }
        return QObject::eventFilter(pObject, pEvent);
    }
};

// The rich canvas (texts, rectangles, a condition, a compound action,
// connectors of every form, a frame) in a view that shows all of it.
class UndoRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiApp();
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
        FillRichCanvas(net);
        view = std::make_unique<CGraphView>();
        view->resize(900, 750);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->SetNetwork(&net);
        view->viewport()->installEventFilter(&spy);
        view->viewport()->repaint();
    }
    void TearDown() override {
        view->viewport()->removeEventFilter(&spy);
        view.reset();
        CanvasViewState() = CCanvasViewState();
    }

    // What the window holds now: the paints done so far, not a fresh one.
    QImage Shown() {
        QCoreApplication::processEvents();
        const QPoint at = view->viewport()->mapTo(view.get(), QPoint(0, 0));
        const QImage all = view->screen()->grabWindow(view->winId()).toImage();
        return all.copy(QRect(at, view->viewport()->size())).convertToFormat(QImage::Format_RGB32);
    }
    // Redraws as the frame does after a command, then what the window shows.
    QImage ShownAfter(const std::function<void()>& command) {
        command();
        spy.painted = QRegion();
        spy.nPaints = 0;
        view->UpdateSelection();
        view->Refresh();
        return Shown();
    }
    QImage Repainted() {
        view->viewport()->repaint();
        return Shown();
    }

    CNetwork net;
    std::unique_ptr<CGraphView> view;
    PaintSpy spy;
};

CElement* ElementAt(CNetwork& net, int i) { return static_cast<CElement*>(net.Elements().GetChild(i)); }
CConnector* ConnectorAt(CNetwork& net, int i) { return static_cast<CConnector*>(net.Connectors().GetChild(i)); }

struct MoveCase {
    const char* pszWhat;
    std::function<void(CNetwork&)> select;
    int dx, dy;
};

// Each case moves a selection as a drag does (the objects moved, then the
// command appended), then undoes and redoes it.
TEST_F(UndoRepaintTest, TheChangedPartsPaintAsAWholeRepaintDoes) {
    const MoveCase cases[] = {
        {"a rectangle in the frame, its connectors' ends following",
         [](CNetwork& n) { ElementAt(n, 0)->Select(true); }, 60, 140},
        {"a condition and a compound action", [](CNetwork& n) {
             ElementAt(n, 1)->Select(true);
             ElementAt(n, 2)->Select(true);
         }, -80, 90},
        {"a rectangle without connectors", [](CNetwork& n) { ElementAt(n, 3)->Select(true); }, 150, 200},
        {"the text", [](CNetwork& n) { n.Texts().GetChild(0)->Select(true); }, 300, 400},
        {"the dangling connector", [](CNetwork& n) { ConnectorAt(n, 4)->Select(true); }, -200, -100},
        {"the frame with its members", [](CNetwork& n) { n.Frames().GetChild(0)->Select(true); }, 120, 250},
    };
    // The canvas is larger than the window: shown from its corner and scrolled.
    for (const CPoint scroll : {CPoint(0, 0), CPoint(350, 250)}) {
        for (const MoveCase& c : cases) {
            SCOPED_TRACE(c.pszWhat);
            SCOPED_TRACE(scroll.x);
            const QSize client = view->viewport()->size();
            view->ScrollToCentre(CPoint(scroll.x + client.width() / 2, scroll.y + client.height() / 2));
            ASSERT_EQ(view->GetScrollPosition(), scroll);
            net.Select(false);
            c.select(net);
            ASSERT_GT(net.HasSelection(), 0);
            net.MoveSelected(c.dx, c.dy);
            net.AddCommand(std::make_unique<CMoveCommand>(&net, c.dx, c.dy));
            Repainted();   // the drag's last frame

            for (const char* pszStep : {"undo", "redo"}) {
                SCOPED_TRACE(pszStep);
                const QImage partial = ShownAfter([&] {
                    if (pszStep[0] == 'u')
                        CanvasEditCommands::Undo(net);
                    else
                        CanvasEditCommands::Redo(net);
                });
                // Only a part was painted, and it holds what moved.
                EXPECT_GT(spy.nPaints, 0);
                EXPECT_NE(spy.painted, QRegion(view->viewport()->rect()));
                EXPECT_FALSE(spy.painted.isEmpty());
                const QImage whole = Repainted();
                EXPECT_TRUE(partial == whole) << "the partial repaint differs from a whole one";
            }
            CanvasEditCommands::Undo(net);
            Repainted();
        }
    }
}

// A connector's end handle dragged from one box to another, undone and redone.
TEST_F(UndoRepaintTest, AnEndMovedToAnotherBoxPaintsAsAWholeRepaint) {
    CConnector* pConnector = ConnectorAt(net, 1);   // condition -> compound action
    CElement* pTarget = ElementAt(net, 3);
    const CElemRef oldEnd(pConnector->m_pEnd);
    const CPoint before = pConnector->m_ptEnd;
    net.Select(false);
    pConnector->Select(true);
    pConnector->SetEndElement(pTarget);
    pConnector->MoveEndPoint(pTarget->GetCenter().x - before.x, pTarget->GetCenter().y - before.y);
    pConnector->Reroute();
    net.AddCommand(std::make_unique<CEndPointCommand>(&net, pConnector->m_nId, oldEnd,
                                                      pConnector->m_ptEnd.x - before.x,
                                                      pConnector->m_ptEnd.y - before.y));
    Repainted();
    for (const char* pszStep : {"undo", "redo"}) {
        SCOPED_TRACE(pszStep);
        const QImage partial = ShownAfter([&] {
            if (pszStep[0] == 'u')
                CanvasEditCommands::Undo(net);
            else
                CanvasEditCommands::Redo(net);
        });
        EXPECT_NE(spy.painted, QRegion(view->viewport()->rect()));
        EXPECT_TRUE(partial == Repainted()) << "the partial repaint differs from a whole one";
    }
}

// A command that changes what an object shows repaints the whole window.
TEST_F(UndoRepaintTest, AnUndoOfAnotherKindRepaintsTheWindow) {
    CElement* pElement = ElementAt(net, 1);
    auto pCommand = std::make_unique<CExprCommand>(&net, CElemRef(pElement), CString("Far(away)"));
    pCommand->Do();
    net.AddCommand(std::move(pCommand));
    Repainted();
    ShownAfter([&] { CanvasEditCommands::Undo(net); });
    EXPECT_EQ(spy.painted, QRegion(view->viewport()->rect()));
}

// In the editor: the rectangle of Main dragged, then Ctrl+Z. The drag raised
// it, so the undo puts it back in the order as well as in its place.
class StartedUndoRepaintTest : public StartedFrameTest {};

TEST_F(StartedUndoRepaintTest, CtrlZAfterADragRepaintsWhatMovedOnly) {
    SetDebugModeFlag(false);
    StartFrame(true, QSize(1200, 900));
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    CNetwork& canvas = *pView->GetNetwork();
    ASSERT_EQ(canvas.Elements().GetChildCount(), 1);
    auto* pBox = static_cast<CElement*>(canvas.Elements().GetChild(0));
    pView->setFocus();
    pView->viewport()->repaint();
    const CRect before = pBox->m_rect;
    const CPoint scroll = pView->GetScrollPosition();
    const QPoint from(pBox->GetCenter().x - scroll.x, pBox->GetCenter().y - scroll.y);
    QTest::mousePress(pView->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pView->viewport(), from + QPoint(30, 20));
    QTest::mouseMove(pView->viewport(), from + QPoint(60, 40));
    QTest::mouseRelease(pView->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 40));
    ASSERT_NE(pBox->m_rect, before);
    pView->viewport()->repaint();

    PaintSpy spy;
    pView->viewport()->installEventFilter(&spy);
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    pView->viewport()->removeEventFilter(&spy);
    EXPECT_EQ(pBox->m_rect, before);
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_NE(spy.painted, QRegion(pView->viewport()->rect()));
    CRect place = before;
    place.OffsetRect(-scroll.x, -scroll.y);
    EXPECT_TRUE(spy.painted.contains(QRect(place.left, place.top, place.Width(), place.Height())));
}

}  // namespace
