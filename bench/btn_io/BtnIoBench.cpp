// Times the behaviour file and canvas drawing on large canvases made by the
// project generator (shaped as users' canvases are):
//   - writing and reading a behaviour of 5,000 elements (MB/s and elements per
//     second),
//   - drawing it through the recording context, first with every label laid out
//     and then unchanged (elements per second),
//   - a 1,000-element canvas read as a file brings it, its labels texts of their own:
//     the first paint of a 1600 x 1200 view against a later frame (target 2x),
//     and each frame, the whole canvas scaled into one included (target 16 ms);
//   - the same on 50,000 elements: a scroll step (target: within 1.5x of the step
//     on 1,000), a hit test, a rubber band over 1,000 elements, and the undo alone
//     of moving them (target 16 ms), its redo and the frame after each, which
//     paints what the command changed as the view does.
// Each figure is printed beside its target, "met" or "MISSED".
// Run: bench_btn_io [repetitions]
#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"
#include "platform/qt/PainterDC.h"
#include "bench/generator/ProjectGenerator.h"
#include "ui/canvas/EditCommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The canvases are the generator's, shaped as users' are (conditions, compound
// actions, connectors with bindings and priorities, frames, texts), 100
// elements to a row.
constexpr int kColumns = 100;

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


const char* Verdict(bool bMet) { return bMet ? "met" : "MISSED"; }

constexpr int kScrollStep = 160;   // one scroll-bar step: a tenth of the view

struct CanvasFigures {
    double firstPaint = 0;       // the view's first frame, labels laid out as drawn
    double frame = 0;            // the same view again
    double whole = 0;            // the whole canvas scaled into one frame
    double scroll = 0;           // one scroll step: the exposed band
    double hit = 0;              // a hit test at a point of the view
    double select = 0;           // a rubber band over ten rows
    double undo = 0;             // undo alone of moving them
    double redo = 0;
    double frameAfterUndo = 0;   // the view painted after that undo, best
    double firstFrameAfterUndo = 0;   // the first of them, cold
    double frameAfterRedo = 0;   // the frame after each redo, worst
    int nPainted = 0;
    int nScrollPainted = 0;
    int nSelected = 0;
    CGeneratedCounts counts;     // of one canvas
};

int CountMeeting(CNetwork& net, const CRect& r) {
    int n = 0;
    for (CDrawableComposite* pComposite :
         {static_cast<CDrawableComposite*>(&net.Elements()), static_cast<CDrawableComposite*>(&net.Connectors())})
        for (const auto& pChild : pComposite->m_children) {
            // Objects never laid out (never shown) have no bounds yet.
            const CRect b = pChild->GetPaintBounds();
            n += b != kUnboundedRect && b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom;
        }
    return n;
}

// What the view does: the canvas painted into the exposed rectangle (canvas
// coordinates, scrolled by origin), the objects outside it skipped.
void PaintRect(QImage& image, CNetwork& net, const CRect& exposed, CPoint origin) {
    QPainter painter(&image);
    painter.translate(-origin.x, -origin.y);
    painter.fillRect(QRect(exposed.left, exposed.top, exposed.Width(), exposed.Height()), Qt::white);
    CPainterDC dc(painter);
    dc.SelectObject(CFont("Arial", 14));
    dc.IntersectClipRect(exposed);
    net.Draw(&dc);
}

// A canvas as a file brings it (nothing laid out), shown in a 1600 x 1200 view
// scrolled into its middle rows; then a scroll step, a hit test, a rubber band
// over ten rows, their move and its undo and redo.
// The canvas written and read back as a file brings it, taken by the view.
// A file holds a canvas of at most the largest size, so the grid's own size is
// given back after the read (its objects lie past the stored edge).
std::unique_ptr<CBehavior> ReadAsFile(CBehavior& written) {
    CNetwork& source = *written.GetPolymorphism(0);
    const CSize grid(source.m_nWidth, source.m_nHeight);
    source.m_nWidth = std::min(source.m_nWidth, kMaxCanvasSize);
    source.m_nHeight = std::min(source.m_nHeight, kMaxCanvasSize);
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        ar.WriteObject(&written);
        ar.Close();
    }
    source.m_nWidth = grid.cx;
    source.m_nHeight = grid.cy;
    CMemFile in(out.Detach());
    std::unique_ptr<CBehavior> behavior = ReadBehaviorImage(in);
    CNetwork& net = *behavior->GetPolymorphism(0);
    net.m_nWidth = grid.cx;
    net.m_nHeight = grid.cy;
    net.Connectors().UpdateTwins();   // as the view does when it takes the canvas
    net.Connectors().RerouteAll();
    return behavior;
}

// The frame the view paints after an undo or redo (a view at the origin): the
// parts the command changed, a few one by one and many as their bounding
// rectangle, or the whole view when the canvas cannot tell. Its time.
double PaintChanges(QImage& image, CNetwork& net, const CRect& view) {
    const auto t0 = Clock::now();
    std::vector<CRect> damage;
    std::vector<QRect> parts;
    QRect all;
    if (net.TakeUndoDamage(damage)) {
        for (const CRect& r : damage) {
            const CRect b(std::max(r.left, view.left), std::max(r.top, view.top), std::min(r.right, view.right),
                          std::min(r.bottom, view.bottom));
            if (b.left < b.right && b.top < b.bottom) {
                parts.emplace_back(b.left, b.top, b.Width(), b.Height());
                all |= parts.back();
            }
        }
    } else {
        all = QRect(view.left, view.top, view.Width(), view.Height());
        parts.push_back(all);
    }
    auto paint = [&](const QRect& q) {
        PaintRect(image, net, CRect(q.left(), q.top(), q.right() + 1, q.bottom() + 1), CPoint());
    };
    if (parts.size() > 8) {
        paint(all);
    } else {
        QRegion region;
        for (const QRect& q : parts)
            region += q;
        if (region.rectCount() > 8)
            paint(region.boundingRect());
        else
            for (const QRect& q : region)
                paint(q);
    }
    return Seconds(t0, Clock::now());
}

CanvasFigures MeasureCanvas(QImage& image, int nElements, int nRuns, int nFirstPaints) {
    CanvasFigures f;
    const int nRows = nElements / kColumns;
    const CPoint origin(3000, std::max(0, (nRows / 2) * kGeneratedStepY - 600));
    const CRect view(origin.x, origin.y, origin.x + 1600, origin.y + 1200);
    // The best of several first paints, each of a canvas with texts of its own, so
    // that none finds its labels measured already.
    std::unique_ptr<CBehavior> behavior;
    f.firstPaint = 1e30;
    for (int k = 0; k < nFirstPaints; ++k) {
        f.counts = CGeneratedCounts();
        behavior = ReadAsFile(*GenerateCanvasBehavior(nElements, kColumns, k, f.counts));
        const auto t0 = Clock::now();
        PaintRect(image, *behavior->GetPolymorphism(0), view, origin);
        f.firstPaint = std::min(f.firstPaint, Seconds(t0, Clock::now()));
    }
    CNetwork& net = *behavior->GetPolymorphism(0);
    f.frame = Best(nRuns, [&] { PaintRect(image, net, view, origin); });
    f.nPainted = CountMeeting(net, view);

    if (nElements <= 1000)
        f.whole = Best(nRuns, [&] {
            image.fill(Qt::gray);
            QPainter painter(&image);
            const double scale = std::min(1600.0 / net.m_nWidth, 1200.0 / net.m_nHeight);
            painter.scale(scale, scale);
            painter.fillRect(QRect(0, 0, net.m_nWidth, net.m_nHeight), Qt::white);
            CPainterDC dc(painter);
            dc.SelectObject(CFont("Arial", 14));
            net.Draw(&dc);
        });

    // One step to the right: the band of one column.
    const CRect band(view.right, view.top, view.right + kScrollStep, view.bottom);
    const CPoint scrolled(origin.x + kScrollStep, origin.y);
    PaintRect(image, net, band, scrolled);   // laid out as it first comes into view
    f.scroll = Best(nRuns, [&] { PaintRect(image, net, band, scrolled); });
    f.nScrollPainted = CountMeeting(net, band);

    const CPoint point = view.CenterPoint();
    CDrawable* pHit = nullptr;
    f.hit = Best(nRuns, [&] {
        for (int i = 0; i < 100; ++i)
            pHit = net.HitTest(point + CPoint(i, 0));
    }) / 100;
    (void)pHit;

    // Ten rows of the 100-column grid: 1,000 elements in the band.
    const CRect rubber(0, 0, net.m_nWidth, 20 + 10 * kGeneratedStepY - 10);
    f.select = Best(nRuns, [&] {
        net.Select(false);
        net.SaveSelection();
        net.SelectInRectXorSaved(rubber);
        net.FindSelected();
        f.nSelected = net.Elements().HasSelection();
    });

    // Moving them as a drag leaves them, in a view at the top of the canvas that
    // showed them before and during the drag; then undo alone and redo alone, in
    // turn, each followed by the frame the view paints: what the command changed.
    const CRect top(0, 0, 1600, 1200);
    PaintRect(image, net, top, CPoint());
    net.MoveSelected(20, 20);
    net.AddCommand(std::make_unique<CMoveCommand>(&net, 20, 20));
    PaintRect(image, net, top, CPoint());
    f.undo = 1e30;
    f.redo = 1e30;
    for (int i = 0; i < nRuns; ++i) {
        const auto u0 = Clock::now();
        net.Undo();
        f.undo = std::min(f.undo, Seconds(u0, Clock::now()));
        const double frame = PaintChanges(image, net, top);
        if (i == 0)
            f.firstFrameAfterUndo = frame;
        f.frameAfterUndo = i == 0 ? frame : std::min(f.frameAfterUndo, frame);
        const auto r0 = Clock::now();
        net.Redo();
        f.redo = std::min(f.redo, Seconds(r0, Clock::now()));
        const double redoFrame = PaintChanges(image, net, top);
        f.frameAfterRedo = i == 0 ? redoFrame : std::max(f.frameAfterRedo, redoFrame);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const int nElements = 5000;
    CGeneratedCounts fileCounts;
    std::unique_ptr<CBehavior> behavior = GenerateCanvasBehavior(nElements, kColumns, 0, fileCounts);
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
    std::printf("BTN write: %d elements, %d connectors (%d bindings on them), %d frames, %.2f MB in %.1f ms: "
                "%.1f MB/s, %.0f elements/s\n",
                nElements, read->GetPolymorphism(0)->Connectors().GetChildCount(), fileCounts.nBindings,
                fileCounts.nFrames, mb, write * 1e3, mb / write, nElements / write);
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

    // The font system comes up with the editor's window, before any canvas is
    // shown, in the window's own font; the canvas font is first drawn by the
    // first paint below, cold, as the editor's first canvas draws it.
    QImage image(1600, 1200, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setFont(QGuiApplication::font());
        painter.drawText(0, 20, QStringLiteral("Orvalent"));
    }
    const CanvasFigures small = MeasureCanvas(image, 1000, nRuns, nRuns);
    std::printf("1000-element canvas, %d connectors (%d bindings on them), %d frames (labels of their own), "
                "view 1600x1200:\n",
                small.counts.nConnectors, small.counts.nBindings, small.counts.nFrames);
    std::printf("  first paint %.2f ms, then %.2f ms a frame: %.2fx (target <= 2x) %s; %d of %d objects painted\n",
                small.firstPaint * 1e3, small.frame * 1e3, small.firstPaint / small.frame,
                Verdict(small.firstPaint <= 2 * small.frame), small.nPainted, 1000 + small.counts.nConnectors);
    std::printf("  every frame <= 16 ms: first paint %.2f ms %s, later frame %.2f ms %s, whole canvas scaled into one "
                "frame %.2f ms %s\n",
                small.firstPaint * 1e3, Verdict(small.firstPaint <= 0.016), small.frame * 1e3,
                Verdict(small.frame <= 0.016), small.whole * 1e3, Verdict(small.whole <= 0.016));

    const CanvasFigures huge = MeasureCanvas(image, 50000, nRuns, 1);
    std::printf("50000-element canvas, %d connectors (%d bindings on them), %d frames:\n", huge.counts.nConnectors,
                huge.counts.nBindings, huge.counts.nFrames);
    std::printf("  every frame <= 16 ms: first paint of the view %.2f ms %s, then %.2f ms a frame %s\n",
                huge.firstPaint * 1e3, Verdict(huge.firstPaint <= 0.016), huge.frame * 1e3,
                Verdict(huge.frame <= 0.016));
    std::printf("  scroll step of %d px: %.3f ms (%d objects painted), on 1000 elements %.3f ms (%d): %.2fx "
                "(target <= 1.5x) %s\n",
                kScrollStep, huge.scroll * 1e3, huge.nScrollPainted, small.scroll * 1e3, small.nScrollPainted,
                huge.scroll / small.scroll, Verdict(huge.scroll <= 1.5 * small.scroll));
    std::printf("  hit test of a point in the view: %.2f us (on 1000 elements %.2f us)\n", huge.hit * 1e6,
                small.hit * 1e6);
    std::printf("  rubber band over %d elements: %.2f ms (target 16 ms) %s\n", huge.nSelected, huge.select * 1e3,
                Verdict(huge.select <= 0.016));
    std::printf("  undo alone of moving %d elements: %.2f ms (target <= 16 ms) %s; its redo %.2f ms\n",
                huge.nSelected, huge.undo * 1e3, Verdict(huge.undo <= 0.016), huge.redo * 1e3);
    std::printf("  the frame after the undo: first %.2f ms %s, best %.2f ms %s; after a redo, worst %.2f ms %s "
                "(target <= 16 ms)\n",
                huge.firstFrameAfterUndo * 1e3, Verdict(huge.firstFrameAfterUndo <= 0.016),
                huge.frameAfterUndo * 1e3, Verdict(huge.frameAfterUndo <= 0.016), huge.frameAfterRedo * 1e3,
                Verdict(huge.frameAfterRedo <= 0.016));
    return 0;
}
