// Find All and Replace All of a global's name in the editor started on a
// generated project (its compound actions, conditions, rectangles and
// connectors' bindings use the globals): the main frame built as the program
// builds it, the search run as the Find dialog's OK runs it and the walk as the
// Replace dialog's Replace All does, each until the window is idle. Replace All
// renames the global's uses and the next one renames them back, so every run
// does the same work. Prints both at two sizes beside the 3x target and how
// each grows with the number of hits. Runs offscreen unless a platform is chosen.
//
//   bench_find_replace [small [large]]    (behaviours; default 500 and 1000)
#include "bench/generator/ProjectGenerator.h"
#include "bench/started/StartedEditorBench.h"
#include "model/OutputWindow.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/dialogs/FindReplace.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr double kTarget = 3.0;   // Replace All / Find All of the same name
constexpr int kRepeats = 5;       // best of, after a warm-up of each
constexpr int kWholeWordsMatchCase = 10;
const char* const kName = "gTarget";
const char* const kOther = "gGoal";

struct Times {
    double find = 1e30, replace = 1e30;         // wall time until idle
    double findCpu = 1e30, replaceCpu = 1e30;   // the process's CPU time meanwhile
    int nHits = 0, nReplaced = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The machine the benchmarks run on is shared: CPU time beside wall time
// tells what the run itself cost.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

CString Generate(const std::filesystem::path& root, int nBehaviors, const CString& strProgram) {
    const std::filesystem::path folder = root / ("p" + std::to_string(nBehaviors));
    std::filesystem::create_directories(folder);
    const CString strProject((folder / "Find.dqx").string().c_str());
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    WriteGeneratedProject(strProject, strProgram, shape);
    return strProject;
}

int Search(CMainFrame& frame, const CString& strText, bool bReplace) {
    return GetBehaviorComposite(frame.GetProjectBar().GetCatalog())
        .FindOccurrences(strText, kWholeWordsMatchCase, nullptr, true, bReplace);
}

// The Find dialog's search: every hit on the Find page and the count line.
double FindAll(CMainFrame& frame, const char* pszName, int& nHits, double& cpu) {
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    nHits = Search(frame, pszName, false);
    RunUntilIdle();
    cpu = ProcessCpuSeconds() - cpu0;
    return Seconds(start);
}

// The Replace dialog's Replace All: its own search, then every hit replaced.
double ReplaceAll(CMainFrame& frame, const char* pszFind, const char* pszReplace, int& nReplaced, double& cpu) {
    CReplaceWalker walker(GetFindPage(), [&frame](const CString& s, int, bool, bool bReplace) {
        return Search(frame, s, bReplace);
    });
    walker.m_strFind = pszFind;
    walker.m_strReplace = pszReplace;
    walker.m_bMatchCase = true;
    walker.m_bWholeWord = true;
    walker.m_bAllBehaviors = true;
    walker.OnOpen();
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    walker.ReplaceAll();
    RunUntilIdle();
    const double seconds = Seconds(start);
    cpu = ProcessCpuSeconds() - cpu0;
    nReplaced = 0;
    const COutputPage& page = GetFindPage();
    for (int i = 0; i < page.GetRecordCount(); ++i)
        nReplaced += page.GetRecord(i).nHighlightStart < 0 ? 1 : 0;
    walker.OnCancel();
    return seconds;
}

Times Measure(const CString& strProject, const CString& strProgram) {
    CMemoryProfile profile;
    std::unique_ptr<CMainFrame> frame = CreateMainFrame(strProgram, profile, strProject);
    if (!frame->StartWith(strProject)) {
        std::fprintf(stderr, "cannot open %s\n", strProject.GetString());
        std::exit(1);
    }
    frame->show();
    RunUntilIdle();
    Times t;
    int nHits = 0, nReplaced = 0;
    double cpu = 0;
    // Warm-up: one of each, there and back.
    FindAll(*frame, kName, nHits, cpu);
    ReplaceAll(*frame, kName, kOther, nReplaced, cpu);
    ReplaceAll(*frame, kOther, kName, nReplaced, cpu);
    for (int k = 0; k < kRepeats; ++k) {
        t.find = std::min(t.find, FindAll(*frame, kName, t.nHits, cpu));
        t.findCpu = std::min(t.findCpu, cpu);
        t.replace = std::min(t.replace, ReplaceAll(*frame, kName, kOther, t.nReplaced, cpu));
        t.replaceCpu = std::min(t.replaceCpu, cpu);
        ReplaceAll(*frame, kOther, kName, nReplaced, cpu);
    }
    CloseWithoutSaving(frame);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    CMessageBoxRecorder messages;   // missing core files only inform; the tip is not shown
    messages.Answer(IDOK);
    const int nSmall = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int nLarge = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2 * nSmall;
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-find-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "program");
    const CString strProgram((root / "program").string().c_str());

    std::printf("Find All and Replace All of '%s' in the started editor (best of %d after a warm-up)\n", kName,
                kRepeats);
    Times times[2];
    const int sizes[2] = {nSmall, nLarge};
    for (int i = 0; i < 2; ++i) {
        times[i] = Measure(Generate(root, sizes[i], strProgram), strProgram);
        const double ratio = times[i].replace / times[i].find;
        std::printf("  %4d behaviours, %d hits (%d replaced): Find All %.4f s, Replace All %.4f s: %.2fx "
                    "(target <= %.1fx: %s); CPU %.4f s and %.4f s: %.2fx\n",
                    sizes[i], times[i].nHits, times[i].nReplaced, times[i].find, times[i].replace, ratio, kTarget,
                    ratio <= kTarget ? "met" : "MISSED", times[i].findCpu, times[i].replaceCpu,
                    times[i].replaceCpu / times[i].findCpu);
    }
    std::printf("growth from %d to %d hits (%.2fx): Find All %.2fx, Replace All %.2fx (linear: about %.2fx)\n",
                times[0].nHits, times[1].nHits, double(times[1].nHits) / std::max(1, times[0].nHits),
                times[1].find / times[0].find, times[1].replace / times[0].replace,
                double(times[1].nHits) / std::max(1, times[0].nHits));
    std::filesystem::remove_all(root);
    return 0;
}
