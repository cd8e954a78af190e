// Compiles generated projects shaped like users' own (bench/generator) to their
// .sim file, at two sizes, through the batch compile's own path. For each size:
// seconds, MB of .sim written, peak memory, and beside them the time a plain
// buffered write of the same number of bytes takes, flushed and synced as the
// compile's file is (the floor), with the ratio against its target. The same
// for a compile again of the unchanged project, which compares what it wrote
// with the .sim already there and keeps that one. Then how time grows from the
// small size to the large one (linear: 2x).
//
//   bench_compile [small [large]]    (behaviours; default 500 and 1000, 100 elements each)
#include "bench/generator/BenchFiles.h"
#include "bench/generator/ProjectGenerator.h"
#include "build_export/ProjectCompile.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double kCompileTarget = 3.0;   // compile / plain write of the same bytes
// The best of a few runs, for the compile and for the plain write alike: on a
// busy machine the best run is the one least disturbed by others.
constexpr int kRepeats = 5;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The plain write's line: typical of a .sim file.
const std::string kTypicalSimLine = "\t\t\t\t\t\t\t0 1 n 5 n + 3\r\n";

struct CRunResult {
    double seconds = 1e30;
    double again = 1e30;   // the compile of the unchanged project, over its own .sim
    double floor = 1e30;
    uint64_t bytes = 0;
};

void PrintRatio(const char* pszWhat, double seconds, double floor) {
    const double ratio = floor > 0 ? seconds / floor : 0.0;
    std::printf("  %s %.4f s: %.1fx the plain write (target <= %.0fx: %s)\n", pszWhat, seconds, ratio, kCompileTarget,
                ratio <= kCompileTarget ? "met" : "MISSED");
}

CRunResult Run(const CGeneratedShape& shape, const std::string& dir) {
    const long before = PeakKb();
    CProjectBar bar(CString(dir.c_str()));
    const CGeneratedCounts counts = GenerateProject(bar, shape);
    const std::string sim = dir + "/Bench.sim";
    COutputPage& page = GetBuildPage();
    CRunResult run;
    CCompileResult result;
    for (int k = 0; k < kRepeats; ++k) {
        std::filesystem::remove(sim);
        page.Clear();
        const auto start = std::chrono::steady_clock::now();
        result = CompileProject(bar, page, CString(sim.c_str()));
        run.seconds = std::min(run.seconds, Seconds(start));
        run.bytes = std::filesystem::exists(sim) ? std::filesystem::file_size(sim) : 0;
        run.floor = std::min(run.floor, PlainWriteSeconds(dir + "/plain.bin", run.bytes, kTypicalSimLine));
    }
    bool bKept = true;
    for (int k = 0; k < kRepeats; ++k) {
        page.Clear();
        const auto start = std::chrono::steady_clock::now();
        bKept = CompileProject(bar, page, CString(sim.c_str())).bUnchanged && bKept;
        run.again = std::min(run.again, Seconds(start));
    }
    std::printf("%d behaviours: %d elements, %d connectors, %d bindings on them: %d errors, %d warnings\n",
                shape.nBehaviors, counts.nElements, counts.nConnectors, counts.nBindings, result.nErrors,
                result.nWarnings);
    std::printf("  compile %.4f s (best of %d), %.1f MB written, %.1f MB/s; peak memory %.1f MB (before: %.1f MB)\n",
                run.seconds, kRepeats, double(run.bytes) / 1e6, double(run.bytes) / 1e6 / run.seconds,
                PeakKb() / 1024.0, before / 1024.0);
    std::printf("  plain write+fsync of the same bytes %.4f s\n", run.floor);
    PrintRatio("compile", run.seconds, run.floor);
    PrintRatio(bKept ? "compile again, the .sim unchanged and kept" : "compile again (the .sim was NOT kept)",
               run.again, run.floor);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    CMessageBoxRecorder messages;   // nothing asks; missing core files only inform
    const std::string dir = MakeBenchFolder("compile");
    CGeneratedShape small;
    small.nBehaviors = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    CGeneratedShape large = small;
    large.nBehaviors = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2 * small.nBehaviors;
    const CRunResult a = Run(small, dir);
    const CRunResult b = Run(large, dir);
    std::printf("growth from %d to %d behaviours: time %.2fx, bytes %.2fx (linear: %.2fx)\n", small.nBehaviors,
                large.nBehaviors, b.seconds / a.seconds, double(b.bytes) / double(a.bytes),
                double(large.nBehaviors) / small.nBehaviors);
    std::filesystem::remove_all(dir);
    return 0;
}
