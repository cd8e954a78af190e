// The editor started on a generated project: the main frame built as the
// program builds it (CreateMainFrame), the project opened, the window shown and
// the event loop run until it is idle (a zero-time timer gets its turn twice in
// a row). Beside it, the batch load of the same project (the project bar alone,
// every check a load makes). Prints both at two sizes, the ratio against its
// 1.5x target and how each grows. Runs offscreen unless a platform is chosen.
//
//   bench_editor_open [small [large]]    (behaviours; default 500 and 1000)
#include "bench/generator/ProjectGenerator.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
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

constexpr double kTarget = 1.5;   // editor open / batch load
constexpr int kRepeats = 5;       // best of, for both, after a warm-up run each

struct Times {
    double batch = 1e30, editor = 1e30, editorCpu = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Returns once the event loop has nothing left to do: a zero-time timer runs
// only when the queued events are handled.
void RunUntilIdle() {
    for (int i = 0; i < 2; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

CString Generate(const std::filesystem::path& root, int nBehaviors, const CString& strProgram) {
    const std::filesystem::path folder = root / ("p" + std::to_string(nBehaviors));
    std::filesystem::create_directories(folder);
    const CString strProject((folder / "Open.dqx").string().c_str());
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    WriteGeneratedProject(strProject, strProgram, shape);
    return strProject;
}

double BatchLoad(const CString& strProject, const CString& strProgram) {
    const auto start = std::chrono::steady_clock::now();
    CProjectBar bar(strProgram);
    if (!bar.OpenProject(strProject))
        std::fprintf(stderr, "batch load failed\n");
    return Seconds(start);
}

// The editor's open until idle; the frame's close and teardown are not timed.
void EditorOpen(const CString& strProject, const CString& strProgram, Times& t) {
    CMemoryProfile profile;
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CMainFrame> frame = CreateMainFrame(strProgram, profile, strProject);
    if (!frame->StartWith(strProject)) {
        std::fprintf(stderr, "cannot open %s\n", strProject.GetString());
        std::exit(1);
    }
    frame->show();
    RunUntilIdle();
    const double seconds = Seconds(start);
    if (seconds < t.editor) {
        t.editor = seconds;
        t.editorCpu = ProcessCpuSeconds() - cpu0;
    }
    CMessageBoxRecorder closing;
    closing.Answer(IDNO);
    frame->close();
    frame.reset();
    RunUntilIdle();
}

// Both sides run once untimed first, then in turn: a side measured while the
// other's pages are still being faulted in would flatter one of them.
Times Measure(const CString& strProject, const CString& strProgram) {
    Times warmUp, t;
    BatchLoad(strProject, strProgram);
    EditorOpen(strProject, strProgram, warmUp);
    for (int k = 0; k < kRepeats; ++k) {
        t.batch = std::min(t.batch, BatchLoad(strProject, strProgram));
        EditorOpen(strProject, strProgram, t);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CMessageBoxRecorder messages;   // missing core files only inform; the tip is not shown
    messages.Answer(IDOK);
    const int nSmall = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int nLarge = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2 * nSmall;
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "program");
    const CString strProgram((root / "program").string().c_str());

    std::printf("editor open on %s (best of %d after a warm-up)\n", qgetenv("QT_QPA_PLATFORM").constData(), kRepeats);
    Times times[2];
    const int sizes[2] = {nSmall, nLarge};
    for (int i = 0; i < 2; ++i) {
        times[i] = Measure(Generate(root, sizes[i], strProgram), strProgram);
        const double ratio = times[i].editor / times[i].batch;
        std::printf("  %4d behaviours: batch load %.4f s, editor until idle %.4f s (%.3f s of CPU): %.2fx "
                    "(target <= %.1fx: %s)\n",
                    sizes[i], times[i].batch, times[i].editor, times[i].editorCpu, ratio, kTarget,
                    ratio <= kTarget ? "met" : "MISSED");
    }
    std::printf("growth from %d to %d behaviours (%.2fx the size): batch load %.2fx, editor %.2fx\n", nSmall, nLarge,
                double(nLarge) / nSmall, times[1].batch / times[0].batch, times[1].editor / times[0].editor);
    std::filesystem::remove_all(root);
    return 0;
}
