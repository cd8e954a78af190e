// Times the behaviour file and canvas drawing on large canvases:
//   - writing and reading a behaviour of 5,000 elements and 10,000 connectors
//     (MB/s and elements per second),
//   - drawing it through the recording context, first with every label laid out
//     and then unchanged (elements per second),
//   - painting a 1,000-element canvas: the part a 1600 x 1200 view shows (how
//     many objects meet it), and the whole canvas scaled into one frame;
//   - on a 50,000-element canvas: one scroll step (only the exposed band is
//     painted), a rubber-band selection of 1,000 elements, and the undo of
//     moving them. The target of each is one 60 Hz frame, 16 ms.
// Run: bench_btn_io [repetitions]
#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"
#include "platform/qt/PainterDC.h"
#include "ui/canvas/EditCommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A grid of elements, every third a condition, each with connectors back to the
// two elements before it, so that the file nests shallowly. (A forward chain nests
// two levels per element: ChainBehavior below.)
std::unique_ptr<CBehavior> MakeBehavior(int nElements, int nConnectorsPerElement) {
    auto behavior = std::make_unique<CBehavior>();
    behavior->SetName("Large");
    auto pNet = std::make_unique<CNetwork>();
    CNetwork& net = *pNet;
    const int nColumns = 100;
    net.m_nWidth = nColumns * 150 + 100;
    net.m_nHeight = (nElements / nColumns + 1) * 120 + 100;
    std::vector<CElement*> elements;
    elements.reserve(size_t(nElements));
    for (int i = 0; i < nElements; ++i) {
        std::unique_ptr<CElement> p;
        if (i % 3 == 2)
            p = std::make_unique<CCondition>();
        else
            p = std::make_unique<CNode>();
        const int x = 50 + (i % nColumns) * 150;
        const int y = 50 + (i / nColumns) * 120;
        p->m_rect = CRect(x, y, x + 100, y + 60);
        p->SetExpression(i % 3 == 2 ? "IsNear(target, 12.5)" : "MoveTo(target, \"fast\")");
        elements.push_back(net.AddElement(std::move(p)));
    }
    for (int i = 0; i < nElements; ++i) {
        for (int k = 1; k <= nConnectorsPerElement; ++k) {
            const int nTo = i >= nConnectorsPerElement ? i - k : i + k;
            CElement* pTo = elements[size_t(nTo)];
            CConnector* c = net.AddConnector(std::make_unique<CConnector>());
            c->SetStartElement(elements[size_t(i)]);
            c->SetEndElement(pTo);
            c->m_ptStart = elements[size_t(i)]->GetCenter();
            c->m_ptEnd = pTo->GetCenter();
        }
    }
    net.m_indices.Add("Empty");
    behavior->AddPolymorphism(std::move(pNet));
    return behavior;
}

// Each element leads to the next: every record is first met inside the one
// before it.
std::unique_ptr<CBehavior> ChainBehavior(int nElements) {
    auto behavior = std::make_unique<CBehavior>();
    behavior->SetName("Chain");
    auto pNet = std::make_unique<CNetwork>();
    std::vector<CElement*> elements;
    for (int i = 0; i < nElements; ++i) {
        auto p = std::make_unique<CNode>();
        p->SetExpression("Step()");
        elements.push_back(pNet->AddElement(std::move(p)));
    }
    for (int i = 0; i + 1 < nElements; ++i) {
        CConnector* c = pNet->AddConnector(std::make_unique<CConnector>());
        c->SetStartElement(elements[size_t(i)]);
        c->SetEndElement(elements[size_t(i + 1)]);
    }
    behavior->AddPolymorphism(std::move(pNet));
    return behavior;
}

template <class F>
double Best(int nRuns, F&& f) {
    double best = 1e30;
    for (int i = 0; i < nRuns; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const int nElements = 5000;
    std::unique_ptr<CBehavior> behavior = MakeBehavior(nElements, 2);
    // A file holds a canvas of at most the largest size; the grid runs past its edge.
    behavior->GetPolymorphism(0)->m_nWidth = kMaxCanvasSize;
    behavior->GetPolymorphism(0)->m_nHeight = kMaxCanvasSize;

    std::vector<uint8_t> bytes;
    const double write = Best(nRuns, [&] {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(behavior.get());
        ar.Close();
        bytes = file.Detach();
    });
    std::unique_ptr<CBehavior> read;
    const double readTime = Best(nRuns, [&] {
        CMemFile file(bytes);
        read = ReadBehaviorImage(file);
    });
    const double mb = double(bytes.size()) / (1024.0 * 1024.0);
    std::printf("BTN write: %d elements, %d connectors, %.2f MB in %.1f ms: %.1f MB/s, %.0f elements/s\n", nElements,
                read->GetPolymorphism(0)->Connectors().GetChildCount(), mb, write * 1e3, mb / write,
                nElements / write);
    std::printf("BTN read:  %.1f ms: %.1f MB/s, %.0f elements/s (graph check included)\n", readTime * 1e3,
                mb / readTime, nElements / readTime);

    {
        const int nChain = 20000;
        std::unique_ptr<CBehavior> chain = ChainBehavior(nChain);
        CMemFile out;
        {
            CArchive ar(&out, CArchive::store);
            ar.WriteObject(chain.get());
            ar.Close();
        }
        const std::vector<uint8_t> chainBytes = out.Detach();
        const double chainRead = Best(nRuns, [&] {
            CMemFile file(chainBytes);
            ReadBehaviorImage(file);
        });
        std::printf("BTN read of a %d-element forward chain (nesting %d): %.1f ms; reader allows nesting %d here\n",
                    nChain, 2 * nChain, chainRead * 1e3, CArchive::kDefaultMaxObjectDepth);
    }

    CNetwork& net = *read->GetPolymorphism(0);
    CRecordingDC recorder;
    const auto t0 = Clock::now();
    net.Draw(&recorder);   // every label laid out, every connector routed
    const double firstDraw = Seconds(t0, Clock::now());
    const double redraw = Best(nRuns, [&] {
        recorder.ClearCalls();
        net.Draw(&recorder);
    });
    std::printf("Draw (recording), first with layout: %.1f ms, %.0f elements/s\n", firstDraw * 1e3,
                nElements / firstDraw);
    std::printf("Draw (recording), unchanged: %.1f ms, %.0f elements/s\n", redraw * 1e3, nElements / redraw);

    std::unique_ptr<CBehavior> small = MakeBehavior(1000, 2);
    CNetwork& smallNet = *small->GetPolymorphism(0);
    QImage image(1600, 1200, QImage::Format_RGB32);
    // What the view does: the canvas painted into the exposed rectangle (canvas
    // coordinates, scrolled by origin), the objects outside it skipped.
    auto paintRect = [&image](CNetwork& net, const CRect& exposed, CPoint origin) {
        QPainter painter(&image);
        painter.translate(-origin.x, -origin.y);
        painter.fillRect(QRect(exposed.left, exposed.top, exposed.Width(), exposed.Height()), Qt::white);
        CPainterDC dc(painter);
        dc.SelectObject(CFont("Arial", 14));
        dc.IntersectClipRect(exposed);
        net.Draw(&dc);
    };
    auto countMeeting = [](CNetwork& net, const CRect& r) {
        int n = 0;
        for (CDrawableComposite* pComposite :
             {static_cast<CDrawableComposite*>(&net.Elements()), static_cast<CDrawableComposite*>(&net.Connectors())})
            for (const auto& pChild : pComposite->m_children) {
                const CRect b = pChild->GetPaintBounds();
                n += b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom;
            }
        return n;
    };
    const CRect view(0, 0, 1600, 1200);
    const auto t1 = Clock::now();
    paintRect(smallNet, view, CPoint());
    const double firstFrame = Seconds(t1, Clock::now());
    const double frame = Best(nRuns, [&] { paintRect(smallNet, view, CPoint()); });
    std::printf("View frame 1600x1200 of a 1000-element, 2000-connector canvas: %d of 3000 objects painted, "
                "first %.1f ms, then %.1f ms (target 16 ms)%s\n",
                countMeeting(smallNet, view), firstFrame * 1e3, frame * 1e3, frame <= 0.016 ? "" : "  OVER TARGET");

    // (a) The whole canvas in one frame, scaled down as the overview shows it.
    const double whole = Best(nRuns, [&] {
        image.fill(Qt::gray);
        QPainter painter(&image);
        const double scale = std::min(1600.0 / smallNet.m_nWidth, 1200.0 / smallNet.m_nHeight);
        painter.scale(scale, scale);
        painter.fillRect(QRect(0, 0, smallNet.m_nWidth, smallNet.m_nHeight), Qt::white);
        CPainterDC dc(painter);
        dc.SelectObject(CFont("Arial", 14));
        smallNet.Draw(&dc);
    });
    std::printf("Whole canvas in one frame (%dx%d scaled into 1600x1200): 3000 objects painted, %.1f ms "
                "(target 16 ms)%s\n",
                smallNet.m_nWidth, smallNet.m_nHeight, whole * 1e3, whole <= 0.016 ? "" : "  OVER TARGET");

    // (b) 50,000 elements, 100,000 connectors.
    std::unique_ptr<CBehavior> huge = MakeBehavior(50000, 2);
    CNetwork& hugeNet = *huge->GetPolymorphism(0);
    CRecordingDC layout;
    hugeNet.Draw(&layout);   // every label laid out once, as the first look at the canvas does
    const CPoint scroll(3000, 2400);
    paintRect(hugeNet, CRect(scroll.x, scroll.y, scroll.x + 1600, scroll.y + 1200), scroll);
    const int nStep = 120;   // one scroll-bar step: a tenth of the view
    const CRect band(scroll.x, scroll.y + 1200, scroll.x + 1600, scroll.y + 1200 + nStep);
    const double scrollStep = Best(nRuns, [&] { paintRect(hugeNet, band, CPoint(scroll.x, scroll.y + nStep)); });
    std::printf("50000 elements: one scroll step of %d px paints the exposed band, %d objects: %.2f ms "
                "(target 16 ms)%s\n",
                nStep, countMeeting(hugeNet, band), scrollStep * 1e3, scrollStep <= 0.016 ? "" : "  OVER TARGET");

    // Ten rows of the 100-column grid: 1,000 elements in the band.
    const CRect rubber(0, 0, hugeNet.m_nWidth, 10 * 120 + 40);
    int nSelected = 0;
    const double select = Best(nRuns, [&] {
        hugeNet.Select(false);
        hugeNet.SaveSelection();
        hugeNet.SelectInRectXorSaved(rubber);
        hugeNet.FindSelected();
        nSelected = hugeNet.Elements().HasSelection();
    });
    std::printf("50000 elements: rubber band over %d elements: %.2f ms (target 16 ms)%s\n", nSelected,
                select * 1e3, select <= 0.016 ? "" : "  OVER TARGET");

    // Moving them (as a drag leaves them), then its undo; redo between the runs.
    hugeNet.Offset(20, 20, true);
    hugeNet.Connectors().RerouteAll();
    hugeNet.AddCommand(std::make_unique<CMoveCommand>(&hugeNet, 20, 20));
    const double undo = Best(nRuns, [&] {
        hugeNet.Undo();
        hugeNet.Redo();
    });
    std::printf("50000 elements: undo of moving %d elements (redo timed with it): %.2f ms (target 16 ms)%s\n",
                nSelected, undo * 1e3, undo <= 0.016 ? "" : "  OVER TARGET");
    return 0;
}
