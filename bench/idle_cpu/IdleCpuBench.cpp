// The idle editor: the main frame started on a generated project (small, then
// large), shown, given a moment to settle, then left alone while the process's
// CPU time is measured over a few seconds of wall time. Runs offscreen unless a
// platform is chosen (QT_QPA_PLATFORM=xcb under a display measures that too).
// Usage: bench_idle_cpu [seconds] [small behaviours] [large behaviours]
#include "bench/generator/ProjectGenerator.h"
#include "bench/started/StartedEditorBench.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr double kTargetPercent = 0.5;   // of one core

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for the given time without touching anything.
void Idle(int nMilliseconds) {
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double MeasureIdlePercent(const std::filesystem::path& root, int nBehaviors, double seconds) {
    const std::filesystem::path folder = root / ("p" + std::to_string(nBehaviors));
    std::filesystem::create_directories(folder);
    const CString strProgram((root / "program").string().c_str());
    const CString strProject((folder / "Idle.dqx").string().c_str());
    {
        CGeneratedShape shape;
        shape.nBehaviors = nBehaviors;
        WriteGeneratedProject(strProject, strProgram, shape);
    }
    CMemoryProfile profile;
    profile.WriteProfileInt("Tip", "StartUp", 1);   // no tip dialog at the first paint under a display
    std::unique_ptr<CMainFrame> frame = CreateMainFrame(strProgram, profile);
    if (!frame->StartWith(strProject)) {
        std::fprintf(stderr, "cannot open %s\n", strProject.GetString());
        std::exit(1);
    }
    frame->show();
    Idle(1000);   // first paint, the tip of the day refused, layout done

    QElapsedTimer wall;
    const double cpu0 = ProcessCpuSeconds();
    wall.start();
    Idle(int(seconds * 1000));
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    CloseWithoutSaving(frame);
    return 100.0 * cpu / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    CMessageBoxRecorder messages;   // missing core files only inform; the tip is not shown
    messages.Answer(IDOK);
    const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 4.0;
    const int nSmall = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int nLarge = argc > 3 ? std::max(1, std::atoi(argv[3])) : 500;
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "program");

    std::printf("idle editor on %s, %.1f s each\n", qgetenv("QT_QPA_PLATFORM").constData(), seconds);
    bool bMet = true;
    for (const int nBehaviors : {nSmall, nLarge}) {
        const double percent = MeasureIdlePercent(root, nBehaviors, seconds);
        const bool bOk = percent < kTargetPercent;
        bMet = bMet && bOk;
        std::printf("  %4d behaviours: %.3f %% of a core (target < %.1f %%: %s)\n", nBehaviors, percent,
                    kTargetPercent, bOk ? "met" : "MISSED");
    }
    std::filesystem::remove_all(root);
    return bMet ? 0 : 2;
}
