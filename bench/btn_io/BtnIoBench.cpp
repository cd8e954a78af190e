// Times the behaviour file and canvas drawing on large canvases:
//   - writing and reading a behaviour of 5,000 elements and 10,000 connectors
//     (MB/s and elements per second),
//   - drawing it through the recording context, first with every label laid out
//     and then unchanged (elements per second),
//   - painting a 1,000-element canvas on a QImage (frame time; the target is one
//     60 Hz frame, 16 ms).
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
        const int nChain = 3000;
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
                    nChain, 2 * nChain, chainRead * 1e3, BtnObjectDepthLimit());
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
    auto paint = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(painter);
        smallNet.Draw(&dc);
    };
    const auto t1 = Clock::now();
    paint();
    const double firstFrame = Seconds(t1, Clock::now());
    const double frame = Best(nRuns, paint);
    std::printf("QImage frame, 1000 elements and 2000 connectors: first %.1f ms, then %.1f ms (target 16 ms)%s\n",
                firstFrame * 1e3, frame * 1e3, frame <= 0.016 ? "" : "  OVER TARGET");
    return 0;
}
