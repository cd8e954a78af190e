// A connector not laid out yet is indexed where laying it out can put it, so a
// frame lays out and paints it when it can reach the frame's region. Whatever
// its route and its label, and with the widths of a real font, the estimate
// holds the bounds it paints once laid out.
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "platform/RecordingDC.h"
#include "platform/qt/PainterDC.h"
#include "tests/model/BtnTestCanvas.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/canvas/GraphView.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const CRect kStartBox(400, 400, 500, 460);

struct CRoute {
    const char* what;
    CRect end;                // the end's box; empty: a free end at its top-left
    int32_t nElbow = kElbowNone;
    bool bTwin = false;       // a second connector runs back
    bool bLoop = false;       // from the start box to itself
};

const CRoute kRoutes[] = {
    {"to the right", CRect(900, 410, 1000, 470)},
    {"to the left", CRect(-300, 380, -200, 440)},
    {"straight up", CRect(410, -400, 510, -340)},
    {"straight down", CRect(390, 1100, 490, 1160)},
    {"up and to the left", CRect(-100, -200, 0, -140)},
    {"down and to the right", CRect(700, 800, 800, 860)},
    {"up and to the right, steeply", CRect(560, -900, 660, -840)},
    {"a clockwise elbow", CRect(900, 900, 1000, 960), kElbowClockwise},
    {"a counter-clockwise elbow", CRect(-200, 900, -100, 960), kElbowCounterClockwise},
    {"one of twins", CRect(800, 200, 900, 260), kElbowNone, true},
    {"a loop", CRect(), kElbowNone, false, true},
    {"a free end", CRect(50, 1200, 50, 1200)},
};

struct CLabel {
    const char* what;
    std::function<void(CConnector&)> apply;
};

void Comment(CConnector& c, const char* pszText) {
    c.m_strComment = pszText;
    c.m_nLabelMode = kLabelComment;
}

const CLabel kLabels[] = {
    {"no label", [](CConnector&) {}},
    {"a binding", [](CConnector& c) { c.m_bindings.Add(btn_test::MakeBinding("speed", "", "2.5")); }},
    {"wide letters", [](CConnector& c) { Comment(c, "WWWWWWWWWWWWMMMMMMMMMMMM@@@@@@"); }},
    {"tabs", [](CConnector& c) { Comment(c, "\t\t\t\tx\t\t\t\t"); }},
    {"line breaks", [](CConnector& c) { Comment(c, "first\r\nsecond\nthird"); }},
    {"letters of another script", [](CConnector& c) { Comment(c, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"); }},
    {"a long comment and a reminder",
     [](CConnector& c) {
         Comment(c, "when the speed is above the limit and the road is wet, slow down at once");
         c.m_strReminder = "check";
     }},
};

// Builds the route with the label on its first connector, estimates that
// connector's bounds with the context's font, lays everything out and returns
// an empty text when the estimate holds what it paints.
std::string CheckRoute(CDC& dc, const CRoute& route, const CLabel& label) {
    CNetwork net;
    net.m_nWidth = net.m_nHeight = 4000;
    auto makeBox = [&net](const CRect& rect) {
        auto p = std::make_unique<CNode>();
        p->m_rect = rect;
        p->SetExpression("Wait()");
        return net.AddElement(std::move(p));
    };
    CElement* pStart = makeBox(kStartBox);
    CElement* pEnd = route.bLoop ? pStart : route.end.IsRectEmpty() ? nullptr : makeBox(route.end);
    CConnector* c = net.AddConnector(std::make_unique<CConnector>());
    c->SetStartElement(pStart);
    if (pEnd)
        c->SetEndElement(pEnd);
    else
        c->m_ptEnd = route.end.TopLeft();
    c->m_nElbow = route.nElbow;
    label.apply(*c);
    if (route.bTwin) {
        CConnector* pBack = net.AddConnector(std::make_unique<CConnector>());
        pBack->SetStartElement(pEnd);
        pBack->SetEndElement(pStart);
    }
    net.Connectors().UpdateTwins();

    TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    const CRect startBounds = pStart->EstimatePaintBounds(tm);
    const CRect endBounds = pEnd ? pEnd->EstimatePaintBounds(tm) : CRect();
    const CRect estimate = c->EstimatePaintBounds(tm, startBounds, endBounds);
    net.Draw(&dc);
    if (c->m_bNeedsLayout)
        return "not laid out by a whole frame";
    const CRect painted = c->GetPaintBounds();
    if (painted.left >= estimate.left && painted.top >= estimate.top && painted.right <= estimate.right &&
        painted.bottom <= estimate.bottom)
        return std::string();
    auto text = [](const CRect& r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    };
    return "paints " + text(painted) + " outside its estimate " + text(estimate);
}

void CheckEveryRoute(CDC& dc) {
    for (const CRoute& route : kRoutes)
        for (const CLabel& label : kLabels) {
            SCOPED_TRACE(std::string(route.what) + ", " + label.what);
            EXPECT_EQ(CheckRoute(dc, route, label), "");
        }
}

TEST(ConnectorEstimate, HoldsWhatTheConnectorPaintsOnceLaidOut) {
    {
        SCOPED_TRACE("the recording context");
        CRecordingDC dc;
        dc.SelectObject(CFont("Arial", 14));
        CheckEveryRoute(dc);
    }
    {
        SCOPED_TRACE("a painter and the canvas font");
        UiApp();
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        CPainterDC dc(painter);
        dc.SelectObject(CFont("Arial", 14));
        CheckEveryRoute(dc);
    }
}

// The estimate is not the whole neighbourhood: a frame over a strip well above
// a row of connectors with long labels leaves them to be laid out later (on an
// indexed canvas: a few objects are all drawn).
TEST(ConnectorEstimate, AFrameFarAboveLabelledConnectorsLeavesThemAlone) {
    CNetwork net;
    net.m_nWidth = net.m_nHeight = 40000;
    std::vector<CElement*> boxes;
    for (int i = 0; i < 41; ++i) {
        auto p = std::make_unique<CNode>();
        p->m_rect = CRect(100 + i * 600, 1500, 200 + i * 600, 1560);
        p->SetExpression("Wait()");
        boxes.push_back(net.AddElement(std::move(p)));
    }
    std::vector<CConnector*> connectors;
    for (size_t i = 1; i < boxes.size(); ++i) {
        CConnector* c = net.AddConnector(std::make_unique<CConnector>());
        c->SetStartElement(boxes[i - 1]);
        c->SetEndElement(boxes[i]);
        // About 45 characters of at most 16 units: some 720 units wide.
        Comment(*c, "when the speed is above the limit, slow down");
        connectors.push_back(c);
    }
    net.Connectors().RerouteAll();   // where a file would have them
    CRecordingDC dc;
    dc.SelectObject(CFont("Arial", 14));
    dc.IntersectClipRect(CRect(0, 0, 2000, 600));
    net.Draw(&dc);
    for (size_t i = 0; i < connectors.size(); ++i)
        EXPECT_TRUE(connectors[i]->m_bNeedsLayout) << "connector " << i;
}

// In the started editor: the first frame of a canvas whose connectors are not
// laid out yet is the frame the view paints once every one of them is. Upward
// connectors stand side by side across the view's right edge: laid out, the
// label of one beyond the edge lies to its left, inside the view.
class ConnectorFirstFrameTest : public StartedFrameTest {
protected:
    void SaveMainWithUpwardConnectors() {
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CNetwork& net = *GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main")->GetPolymorphism(0);
        net.m_nWidth = net.m_nHeight = 2500;
        auto box = [&net](int x, int y) {
            auto p = std::make_unique<CNode>();
            p->m_rect = CRect(x, y, x + 40, y + 40);
            p->SetExpression("Go()");
            return net.AddElement(std::move(p));
        };
        // Labels of one to twelve long variable names in turn.
        int nNames = 0;
        for (int x = 400; x <= 2400; x += 50) {
            CConnector* c = net.AddConnector(std::make_unique<CConnector>());
            c->SetStartElement(box(x, 420));
            c->SetEndElement(box(x, 80));
            nNames = nNames % 12 + 1;
            for (int k = 0; k < nNames; ++k)
                c->m_bindings.Add(btn_test::MakeBinding(("fSpeedLimitNo" + std::to_string(k)).c_str(), "", "2.5"));
        }
        net.m_pBehavior->SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
};

TEST_F(ConnectorFirstFrameTest, TheFirstFramePaintsWhatALaidOutCanvasPaints) {
    SaveMainWithUpwardConnectors();
    if (HasFatalFailure())
        return;
    StartFrame(false, QSize(1100, 800));
    if (HasFatalFailure())
        return;
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_NE(pView, nullptr);
    CNetwork& net = *pView->GetNetwork();
    const QImage first = pView->viewport()->grab().toImage();
    size_t nWaiting = 0;
    for (const auto& pChild : net.Connectors().m_children)
        nWaiting += static_cast<CConnector&>(*pChild).m_bNeedsLayout ? 1 : 0;
    EXPECT_GT(nWaiting, 0u) << "the first frame laid out every connector: it shows nothing here";

    // Scrolled over the whole canvas and back, the view has laid out everything.
    QScrollBar* pHorizontal = pView->horizontalScrollBar();
    QScrollBar* pVertical = pView->verticalScrollBar();
    for (int y = 0; y <= pVertical->maximum() + pVertical->pageStep(); y += pVertical->pageStep() / 2)
        for (int x = 0; x <= pHorizontal->maximum() + pHorizontal->pageStep(); x += pHorizontal->pageStep() / 2) {
            pHorizontal->setValue(x);
            pVertical->setValue(y);
            pView->viewport()->repaint();
        }
    for (const auto& pChild : net.Connectors().m_children)
        ASSERT_FALSE(static_cast<CConnector&>(*pChild).m_bNeedsLayout);
    pHorizontal->setValue(0);
    pVertical->setValue(0);
    EXPECT_EQ(pView->viewport()->grab().toImage(), first);
}

}  // namespace
