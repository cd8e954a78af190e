// Project I/O at two sizes. For each size: create a project of B behaviours with
// E rectangles each, D declarations and G globals; save it; close it; reopen it.
// Prints seconds per step, peak memory, the ratio of reopening to only reading
// the files' bytes, and how each step grows from the small size to the large one.
//
//   bench_project_io            (sizes 100x100 and 200x100, 500 declarations, 100 globals)
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Element.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

struct Size {
    int nBehaviors;
    int nElementsEach;
    int nDeclarations;
    int nGlobals;
};

struct Times {
    double create = 0, save = 0, close = 0, reopen = 0, rawRead = 0;
    long peakKb = 0;
    uintmax_t bytes = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Fill(CProjectBar& bar, const Size& size) {
    CCatalog& catalog = bar.GetCatalog();
    CModule& project = catalog.GetModules().GetProject();
    for (int i = 0; i < size.nDeclarations; ++i) {
        auto pDecl = std::make_unique<CFunction>();
        pDecl->SetName(CString("Action") + CString(std::to_string(i).c_str()));
        pDecl->SetId(128 + i);
        pDecl->SetDescription("does one thing\nwell");
        for (int k = 0; k < 2; ++k) {
            auto pParam = std::make_unique<CParam>();
            pParam->SetName(k ? "speed" : "target");
            pParam->SetType(k ? 0 : 2);
            pDecl->GetParams().Add(std::move(pParam));
        }
        project.AddAction(std::move(pDecl));
    }
    for (int i = 0; i < size.nGlobals; ++i) {
        auto pGlobal = std::make_unique<CGlobal>();
        pGlobal->SetName(CString("g") + CString(std::to_string(i).c_str()));
        pGlobal->SetType(6);
        pGlobal->SetInitialValue("0");
        catalog.GetGlobals().Add(std::move(pGlobal));
    }
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    for (int b = 0; b < size.nBehaviors; ++b) {
        CBehavior* pBehavior = b == 0 ? behaviors.GetBehavior(0) : nullptr;
        if (!pBehavior) {
            auto pNew = bar.CreateEmptyBehavior(CString("B") + CString(std::to_string(b).c_str()));
            pBehavior = behaviors.AddBehavior(std::unique_ptr<CBehavior>(static_cast<CBehavior*>(pNew.release())));
        }
        CNetwork& net = *pBehavior->GetPolymorphism(0);
        for (int e = 0; e < size.nElementsEach; ++e) {
            auto pNode = std::make_unique<CNode>();
            pNode->m_rect = CRect(20 + 120 * (e % 10), 20 + 90 * (e / 10), 120 + 120 * (e % 10), 95 + 90 * (e / 10));
            pNode->m_strExpression = CString("Action") + CString(std::to_string(e % size.nDeclarations).c_str()) +
                                     "(target, 1.5)";
            net.AddElement(std::move(pNode));
        }
        pBehavior->SetModified(true);
    }
    bar.SetModified(true);
}

Times Run(const Size& size, const CString& root, const CString& program) {
    Times t;
    const CString dir = PathJoin(root, CString(std::to_string(size.nBehaviors).c_str()));
    std::filesystem::remove_all(dir.GetString());
    std::filesystem::create_directories(dir.GetString());
    const CString path = PathJoin(dir, "Big.dqx");
    {
        auto start = std::chrono::steady_clock::now();
        auto bar = std::make_unique<CProjectBar>(program);
        bar->NewProject();
        Fill(*bar, size);
        t.create = Seconds(start);

        start = std::chrono::steady_clock::now();
        if (!bar->SaveProject(path, CString()))
            std::fprintf(stderr, "save failed\n");
        t.save = Seconds(start);

        start = std::chrono::steady_clock::now();
        bar.reset();
        t.close = Seconds(start);
    }
    {
        auto start = std::chrono::steady_clock::now();
        CProjectBar bar(program);
        if (!bar.OpenProject(path))
            std::fprintf(stderr, "reopen failed\n");
        t.reopen = Seconds(start);
        if (GetBehaviorComposite(bar.GetCatalog()).GetBehaviorCount() != size.nBehaviors)
            std::fprintf(stderr, "reopened %d behaviours\n", GetBehaviorComposite(bar.GetCatalog()).GetBehaviorCount());
    }
    // The floor: only the bytes of the same files.
    auto start = std::chrono::steady_clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(dir.GetString())) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(entry.path().string().c_str(), bytes);
        t.bytes += bytes.size();
    }
    t.rawRead = Seconds(start);
    t.peakKb = PeakKb();
    return t;
}

void Print(const Size& s, const Times& t) {
    std::printf("%d behaviours x %d elements (%d in all), %d declarations, %d globals, %.1f MB on disk\n",
                s.nBehaviors, s.nElementsEach, s.nBehaviors * s.nElementsEach, s.nDeclarations, s.nGlobals,
                double(t.bytes) / 1e6);
    std::printf("  create %.4f s  save %.4f s  close %.4f s  reopen %.4f s\n", t.create, t.save, t.close, t.reopen);
    std::printf("  reading the bytes only %.4f s: reopen takes %.1fx that\n", t.rawRead,
                t.rawRead > 0 ? t.reopen / t.rawRead : 0.0);
    std::printf("  peak memory so far %.1f MB\n", double(t.peakKb) / 1024.0);
}

}  // namespace

int main() {
    CMessageBoxRecorder messages;   // nothing asks; missing core files only inform
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "program");
    const CString strRoot(root.string().c_str());
    const CString strProgram((root / "program").string().c_str());

    const Size small{100, 100, 500, 100};
    const Size large{200, 100, 500, 100};
    const Times a = Run(small, strRoot, strProgram);
    Print(small, a);
    const Times b = Run(large, strRoot, strProgram);
    Print(large, b);
    std::printf("growth from %d to %d behaviours: create %.2fx  save %.2fx  close %.2fx  reopen %.2fx\n",
                small.nBehaviors, large.nBehaviors, b.create / a.create, b.save / a.save, b.close / a.close,
                b.reopen / a.reopen);
    std::filesystem::remove_all(root);
    return 0;
}
