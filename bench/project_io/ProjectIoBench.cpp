// Project I/O on generated projects shaped like users' own, at two sizes. For
// each size: generate the project, save it, close it, reopen it (the batch
// load, with every check a load makes). Prints seconds per step, peak memory,
// the ratio of reopening to only reading the files' bytes (target 4x), and how
// each step grows from the small size to the large one (linear: 2x).
//
//   bench_project_io [small [large]]    (behaviours; default 500 and 1000, 100 elements each)
#include "bench/generator/ProjectGenerator.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kReopenTarget = 4.0;   // reopen / raw read
constexpr int kRepeats = 3;             // best of, for reopen and raw read alike

struct Times {
    double create = 0, save = 0, close = 0, reopen = 1e30, rawRead = 1e30;
    long peakKb = 0;
    uintmax_t bytes = 0;
    CGeneratedCounts counts;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The floor: only the bytes of the same files.
double RawRead(const CString& dir, uintmax_t& nBytes) {
    nBytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(dir.GetString())) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(entry.path().string().c_str(), bytes);
        nBytes += bytes.size();
    }
    return Seconds(start);
}

Times Run(const CGeneratedShape& shape, const CString& root, const CString& program) {
    Times t;
    const CString dir = PathJoin(root, CString(std::to_string(shape.nBehaviors).c_str()));
    std::filesystem::remove_all(dir.GetString());
    std::filesystem::create_directories(dir.GetString());
    const CString path = PathJoin(dir, "Big.dqx");
    {
        auto start = std::chrono::steady_clock::now();
        auto bar = std::make_unique<CProjectBar>(program);
        t.counts = GenerateProject(*bar, shape);
        t.create = Seconds(start);

        start = std::chrono::steady_clock::now();
        bar->RenameProject(path);
        if (!bar->SaveProject(path, CString()))
            std::fprintf(stderr, "save failed\n");
        t.save = Seconds(start);

        start = std::chrono::steady_clock::now();
        bar.reset();
        t.close = Seconds(start);
    }
    for (int k = 0; k < kRepeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        CProjectBar bar(program);
        if (!bar.OpenProject(path))
            std::fprintf(stderr, "reopen failed\n");
        t.reopen = std::min(t.reopen, Seconds(start));
        const int nRead = GetBehaviorComposite(bar.GetCatalog()).GetBehaviorCount();
        if (nRead != shape.nBehaviors)
            std::fprintf(stderr, "reopened %d behaviours\n", nRead);
    }
    for (int k = 0; k < kRepeats; ++k)
        t.rawRead = std::min(t.rawRead, RawRead(dir, t.bytes));
    t.peakKb = PeakKb();
    return t;
}

void Print(const CGeneratedShape& s, const Times& t) {
    const CGeneratedCounts& c = t.counts;
    std::printf("%d behaviours (%d canvases): %d elements, %d connectors, %d bindings on them, %d frames, "
                "%d texts; %.1f MB on disk\n",
                s.nBehaviors, c.nPolymorphisms, c.nElements, c.nConnectors, c.nBindings, c.nFrames, c.nTexts,
                double(t.bytes) / 1e6);
    std::printf("  create %.4f s  save %.4f s  close %.4f s  reopen %.4f s (best of %d)\n", t.create, t.save,
                t.close, t.reopen, kRepeats);
    const double ratio = t.rawRead > 0 ? t.reopen / t.rawRead : 0.0;
    std::printf("  reading the bytes only %.4f s: reopen takes %.1fx that (target <= %.0fx: %s)\n", t.rawRead, ratio,
                kReopenTarget, ratio <= kReopenTarget ? "met" : "MISSED");
    std::printf("  peak memory so far %.1f MB\n", double(t.peakKb) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    CMessageBoxRecorder messages;   // nothing asks; missing core files only inform
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "program");
    const CString strRoot(root.string().c_str());
    const CString strProgram((root / "program").string().c_str());

    CGeneratedShape small;
    small.nBehaviors = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    CGeneratedShape large = small;
    large.nBehaviors = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2 * small.nBehaviors;
    const Times a = Run(small, strRoot, strProgram);
    Print(small, a);
    const Times b = Run(large, strRoot, strProgram);
    Print(large, b);
    const double size = double(large.nBehaviors) / small.nBehaviors;
    std::printf("growth from %d to %d behaviours (%.2fx the size): create %.2fx  save %.2fx  close %.2fx  "
                "reopen %.2fx (linear: %.2fx)\n",
                small.nBehaviors, large.nBehaviors, size, b.create / a.create, b.save / a.save, b.close / a.close,
                b.reopen / a.reopen, size);
    std::filesystem::remove_all(root);
    return 0;
}
