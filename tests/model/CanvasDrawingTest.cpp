// A frame lays out and paints only what meets its clip, and moving a selection
// routes again only the connectors whose ends moved; either way the canvas ends
// as laying out and routing everything would leave it.
#include "model/canvas/Network.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

CConnector* Connect(CNetwork& net, CElement* pFrom, CElement* pTo) {
    CConnector* c = net.AddConnector(std::make_unique<CConnector>());
    c->SetStartElement(pFrom);
    c->SetEndElement(pTo);
    return c;
}

// A binding of the float variable "speed".
CBinding SpeedBinding(const char* pszExpression) {
    CVariable speed;
    speed.SetName("speed");
    speed.SetType(kTypeFloat);
    CBinding binding;
    binding.SetVariable(speed);
    binding.SetExpression(pszExpression);
    return binding;
}

// A grid of rectangles, conditions and compound actions with labels of their
// own, each joined to the two before it; twins, elbows, a loop, a free end,
// bindings and a frame.
std::unique_ptr<CNetwork> MakeCanvas() {
    auto pNet = std::make_unique<CNetwork>();
    CNetwork& net = *pNet;
    net.m_nWidth = 40 * 150 + 100;
    net.m_nHeight = 50 * 120 + 100;
    std::vector<CElement*> elements;
    for (int i = 0; i < 2000; ++i) {
        std::unique_ptr<CElement> p;
        CString strExpression;
        if (i % 7 == 0)
            strExpression.Format("Step(%d)\r\nAndThen(%d)", i, i * 3);
        else
            strExpression.Format("MoveTo(target%d, \"a rather long quoted text\")", i);
        if (i % 3 == 2) {
            p = std::make_unique<CCondition>();
        } else if (i % 10 == 4) {
            auto pMulti = std::make_unique<CMultiNode>();
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(strExpression));
            CString strSay;
            strSay.Format("Say(\"compound %d\")", i);
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>(strSay));
            strExpression = pMulti->m_entries.GetText();
            p = std::move(pMulti);
        } else {
            p = std::make_unique<CNode>();
        }
        const int x = 50 + (i % 40) * 150, y = 50 + (i / 40) * 120;
        p->m_rect = CRect(x, y, x + 100, y + 60);
        p->SetExpression(strExpression);
        if (i % 11 == 0)
            p->m_nLabelMode = kLabelFull;
        elements.push_back(net.AddElement(std::move(p)));
    }
    for (size_t i = 2; i < elements.size(); ++i) {
        Connect(net, elements[i], elements[i - 1]);
        CConnector* c = Connect(net, elements[i], elements[i - 2]);
        if (i % 13 == 0)
            c->m_nElbow = i % 2 ? kElbowClockwise : kElbowCounterClockwise;
        if (i % 17 == 0)
            Connect(net, elements[i - 1], elements[i]);   // a twin pair
        if (i % 19 == 0)
            c->m_bindings.Add(SpeedBinding("2.5"));
    }
    Connect(net, elements[40], elements[40]);   // a loop
    CConnector* pFree = net.AddConnector(std::make_unique<CConnector>());
    pFree->SetStartElement(elements[41]);
    pFree->m_ptEnd = CPoint(900, 400);
    net.Select(false);
    elements[81]->Select(true);
    elements[82]->Select(true);
    if (auto pFrame = CSubBehavior::CreateFromSelection(net))
        net.AddSubBehavior(std::move(pFrame));
    net.Select(false);
    net.Connectors().UpdateTwins();
    net.Connectors().RerouteAll();
    return pNet;
}

std::vector<uint8_t> Bytes(CNetwork& net) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    net.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void Draw(CNetwork& net, const CRect* pClip) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Arial", 14));
    if (pClip)
        dc.IntersectClipRect(*pClip);
    net.Draw(&dc);
}

int CountLaidOut(const CNetwork& net) {
    int n = 0;
    for (const auto& p : net.Elements().m_children)
        n += !static_cast<const CElement*>(p.get())->m_bNeedsLayout;
    return n;
}

TEST(CanvasDrawing, AClippedFrameLaysOutOnlyWhatItShows) {
    std::unique_ptr<CNetwork> lazy = MakeCanvas();
    std::unique_ptr<CNetwork> eager = MakeCanvas();
    const CRect windows[] = {CRect(0, 0, 800, 600), CRect(2400, 3000, 3200, 3600), CRect(5600, 5600, 6100, 6100)};
    for (const CRect& window : windows)
        Draw(*lazy, &window);
    // Everything whose box meets a window once laid out was laid out by the
    // frame of that window; nothing far from every window was, compound
    // actions included.
    Draw(*eager, nullptr);
    const auto meets = [](const CRect& b, const CRect& w) {
        return b.left < w.right && w.left < b.right && b.top < w.bottom && w.top < b.bottom;
    };
    for (size_t i = 0; i < eager->Elements().m_children.size(); ++i) {
        const CRect b = eager->Elements().m_children[i]->GetPaintBounds();
        bool bNear = false;
        for (const CRect& w : windows) {
            if (meets(b, w)) {
                EXPECT_FALSE(static_cast<CElement*>(lazy->Elements().m_children[i].get())->m_bNeedsLayout)
                    << "element " << i;
            }
            CRect around = w;
            around.InflateRect(1500, 1500);
            bNear = bNear || meets(b, around);
        }
        if (!bNear) {
            EXPECT_TRUE(static_cast<CElement*>(lazy->Elements().m_children[i].get())->m_bNeedsLayout)
                << "element " << i << " is far from every window";
        }
    }
    EXPECT_GT(CountLaidOut(*lazy), 20);
    EXPECT_LT(CountLaidOut(*lazy), 400);
    Draw(*lazy, nullptr);
    EXPECT_EQ(CountLaidOut(*lazy), 2000);
    EXPECT_EQ(Bytes(*lazy), Bytes(*eager));
}

TEST(CanvasDrawing, MovingRoutesAgainWhatRoutingEverythingWould) {
    struct Case {
        const char* what;
        std::vector<int> selected;   // element positions
    } cases[] = {
        {"a rectangle with twins and elbows", {34}},
        {"the loop's rectangle and a free end's start", {40, 41}},
        {"a frame's member: the frame moves whole", {81}},
        {"a row", {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CNetwork> moved = MakeCanvas();
        std::unique_ptr<CNetwork> routed = MakeCanvas();
        Draw(*moved, nullptr);
        Draw(*routed, nullptr);
        for (CNetwork* pNet : {moved.get(), routed.get()}) {
            pNet->Select(false);
            for (int i : c.selected)
                pNet->Elements().GetChild(i)->Select(true);
        }
        moved->MoveSelected(37, -23);
        routed->Offset(37, -23, true);
        routed->Connectors().RerouteAll();
        EXPECT_EQ(Bytes(*moved), Bytes(*routed));
    }
}

// An element not laid out yet is indexed by an estimate of its label, which the
// index keeps from one rebuild to the next: a label that changes (the layout
// flag raised, its parts the same sizes) is estimated again, and a frame lays
// the element out once its longer label reaches into what it shows.
TEST(CanvasDrawing, AnUnlaidLabelThatGrowsIsDrawnWhereItNowReaches) {
    const CRect window(0, 0, 800, 600);
    const CString strLines = "abcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh";
    const CString strOneLine = "abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh";
    struct Case {
        const char* what;
        void (*change)(CElement& element, const CString& strOneLine);
    } cases[] = {
        {"its lines joined into one of the same length",
         [](CElement& e, const CString& strText) { e.SetExpression(strText); }},
        {"a binding's expression grown in place",
         [](CElement& e, const CString& strText) {
             e.m_bindings.GetAt(0)->SetExpression(strText + strText);
             e.m_bNeedsLayout = true;
             NoteCanvasChange();
         }},
        {"its comment shown instead",
         [](CElement& e, const CString& strText) {
             e.m_strComment = strText + strText;
             e.m_nLabelMode = kLabelComment;
             e.m_bNeedsLayout = true;
             NoteCanvasChange();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetwork net;
        net.m_nWidth = net.m_nHeight = 4000;
        for (int i = 0; i < 40; ++i) {
            auto p = std::make_unique<CNode>();
            p->m_rect = CRect(20 + (i % 8) * 90, 20 + (i / 8) * 100, 90 + (i % 8) * 90, 80 + (i / 8) * 100);
            p->SetExpression("Wait()");
            net.AddElement(std::move(p));
        }
        // Beyond the window's right edge by less than its one-line label is wide.
        auto pFar = std::make_unique<CNode>();
        pFar->m_rect = CRect(1250, 250, 1350, 310);
        pFar->SetExpression(strLines);
        pFar->m_nLabelMode = kLabelFull;   // no truncation caps how far it reaches
        pFar->m_bindings.Add(SpeedBinding("2"));
        CElement* pElement = net.AddElement(std::move(pFar));

        Draw(net, &window);
        ASSERT_TRUE(pElement->m_bNeedsLayout) << "drawn before its label grew";
        c.change(*pElement, strOneLine);
        Draw(net, &window);
        EXPECT_FALSE(pElement->m_bNeedsLayout) << "not drawn although its label reaches into the window";
    }
}

}  // namespace
