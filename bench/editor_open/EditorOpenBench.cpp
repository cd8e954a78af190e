// The editor started as a user starts it, on a generated project: a fresh
// process that does what main() does (the application, the frame built by
// CreateMainFrame, the project opened, the window shown, the tip of the day
// when the platform shows it) until its event loop is idle, timed from the
// moment the process is started. Beside it, a fresh process's batch load of the
// same project (-pd, which reads it and writes project_info.txt). Both run in
// turn, several times; the medians make the figure, beside its 2x target. The
// editor's peak memory is set beside the empty editor's plus 8x the project's
// bytes on disk.
//
//   bench_editor_open [small [large [runs]]]    (behaviours; default 500, 1000, 7 runs)
//
// Runs on the display the environment names (the tip of the day is shown only
// there), else offscreen.
#include "app/AppStart.h"
#include "app/BatchRun.h"
#include "app/CommandLineInfo.h"
#include "bench/generator/ProjectGenerator.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/qt/SettingsProfile.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/QtMessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTarget = 2.0;   // editor's first start / fresh batch load
constexpr double kMemoryTimes = 8;   // peak memory: the empty editor's + this many times the project's bytes
constexpr int kReadyFd = 3;       // a child writes one byte here when it is done
constexpr auto kTipDeadline = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

// The process's peak resident memory so far, in kB.
long PeakKb() {
    FILE* pFile = std::fopen("/proc/self/status", "r");
    long nKb = 0;
    char line[256];
    while (pFile && std::fgets(line, sizeof line, pFile))
        if (std::sscanf(line, "VmHWM: %ld", &nKb) == 1)
            break;
    if (pFile)
        std::fclose(pFile);
    return nKb;
}

// Tells the parent: whether the tip is up, and the peak memory.
void Ready(bool bTipShown) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%c %ld\n", bTipShown ? 'T' : 'n', PeakKb());
    (void)!::write(kReadyFd, text, size_t(n));
    std::fflush(stdout);
    std::_Exit(0);
}

// Two zero-time timers in a row: the event loop has handled all it had. When
// the tip of the day is to be shown, it must be up first.
void WhenIdle(bool bTip, Clock::time_point deadline, int nQuiet = 0) {
    QTimer::singleShot(0, [=] {
        const bool bShown = QApplication::activeModalWidget() != nullptr;
        if (bTip && !bShown && Clock::now() < deadline)
            return WhenIdle(bTip, deadline, 0);
        if (nQuiet + 1 >= 2)
            return Ready(bShown);
        WhenIdle(bTip, deadline, nQuiet + 1);
    });
}

// The editor's start in this process, as main() and RunEditor go.
int ChildEditor(int argc, char** argv) {
    CVLCommandLineInfo info;
    ParseCommandLine(info, argc, argv);
    std::unique_ptr<QApplication> pApp = orvalent::CreateEditorApplication(argc, argv);
    orvalent::UseClassicNumericLocale();
    QApplication::setOrganizationName("KWX");
    QApplication::setApplicationName("Orvalent");
    CSettingsProfile profile;
    SetAppProfile(&profile);
    InstallQtMessageBoxHandler();
    auto pFrame = CreateMainFrame(GetProgramFileDirectory(), profile, info.m_strFileName);
    if (!pFrame->StartWith(info.m_strFileName))
        return 1;
    pFrame->show();
    const bool bTip = QGuiApplication::platformName() != "offscreen";
    WhenIdle(bTip, Clock::now() + kTipDeadline);
    return pApp->exec();
}

int ChildBatch(int argc, char** argv) {
    CVLCommandLineInfo info;
    ParseCommandLine(info, argc, argv);
    orvalent::UseClassicNumericLocale();
    const int nExit = RunBatch(info, GetProgramFileDirectory());
    if (nExit != kBatchOk)
        return nExit;
    Ready(false);
    return 0;
}

struct Start {
    double seconds = -1;
    bool bTipShown = false;
    long nPeakKb = 0;
};

// Starts this program again as a child of the given kind, in folder, and
// times it until it says it is done.
Start TimeChild(const char* pszKind, const std::string& project, const std::string& folder) {
    // Both ends close at exec; only the copy on kReadyFd stays (the write
    // end is above it: the read end took the lower number).
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReadyFd);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, pszKind};
    if (!project.empty())
        args.push_back(project);
    if (std::strcmp(pszKind, "--child-batch") == 0)
        args.push_back("-pd");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int nSpawn = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    Start result;
    char text[64] = {};
    if (nSpawn == 0 && ::read(fds[0], text, 1) == 1) {
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.bTipShown = text[0] == 'T';
        size_t nRead = 1;
        for (ssize_t n; nRead + 1 < sizeof text && (n = ::read(fds[0], text + nRead, sizeof text - 1 - nRead)) > 0;)
            nRead += size_t(n);
        result.nPeakKb = std::atol(text + 1);
    }
    ::close(fds[0]);
    int status = 0;
    if (nSpawn == 0)
        ::waitpid(pid, &status, 0);
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Figures {
    double batch = 0, editor = 0;
    bool bTipShown = false;
    long nPeakKb = 0;   // the editor's, the most of its runs
};

Figures Measure(const std::string& project, const std::string& folder, int nRuns) {
    std::vector<double> batch, editor;
    Figures figures;
    figures.bTipShown = true;
    for (int k = 0; k < nRuns; ++k) {
        const Start b = TimeChild("--child-batch", project, folder);
        const Start e = TimeChild("--child-editor", project, folder);
        if (b.seconds < 0 || e.seconds < 0) {
            std::fprintf(stderr, "a child did not start\n");
            std::exit(1);
        }
        batch.push_back(b.seconds);
        editor.push_back(e.seconds);
        figures.bTipShown = figures.bTipShown && e.bTipShown;
        figures.nPeakKb = std::max(figures.nPeakKb, e.nPeakKb);
    }
    figures.batch = Median(batch);
    figures.editor = Median(editor);
    return figures;
}

// The empty editor's peak memory: started with no project, as a new user does.
long EmptyEditorPeakKb(const std::string& folder, int nRuns) {
    long nPeak = 0;
    for (int k = 0; k < nRuns; ++k)
        nPeak = std::max(nPeak, TimeChild("--child-editor", std::string(), folder).nPeakKb);
    return nPeak;
}

uint64_t FolderBytes(const std::filesystem::path& folder) {
    uint64_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "project_info.txt")
            n += entry.file_size();
    return n;
}

std::string Generate(const std::filesystem::path& root, int nBehaviors) {
    const std::filesystem::path folder = root / ("p" + std::to_string(nBehaviors));
    std::filesystem::create_directories(folder);
    const std::string project = (folder / "Open.dqx").string();
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    CMessageBoxRecorder messages;
    WriteGeneratedProject(CString(project.c_str()), GetProgramFileDirectory(), shape);
    return project;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-editor") == 0) {
        argv[1] = argv[0];
        int nArgs = argc - 1;
        return ChildEditor(nArgs, argv + 1);
    }
    if (argc > 2 && std::strcmp(argv[1], "--child-batch") == 0) {
        argv[1] = argv[0];
        return ChildBatch(argc - 1, argv + 1);
    }
    const int nSmall = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int nLarge = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2 * nSmall;
    const int nRuns = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const auto root = std::filesystem::temp_directory_path() / ("orvalent-bench-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    // A user who has never started the program: the tip of the day shows.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::printf("first start of the editor, a fresh process each run (median of %d, in turn with the batch load)\n",
                nRuns);
    Figures figures[2];
    const int sizes[2] = {nSmall, nLarge};
    const long nEmptyKb = EmptyEditorPeakKb(root.string(), 3);
    for (int i = 0; i < 2; ++i) {
        const std::string project = Generate(root, sizes[i]);
        const std::filesystem::path folder = root / ("p" + std::to_string(sizes[i]));
        figures[i] = Measure(project, folder.string(), nRuns);
        const double ratio = figures[i].editor / figures[i].batch;
        std::printf("  %4d behaviours: fresh batch load (-pd) %.4f s, editor until idle %.4f s (tip of the day %s): "
                    "%.2fx (target <= %.1fx: %s)\n",
                    sizes[i], figures[i].batch, figures[i].editor, figures[i].bTipShown ? "shown" : "NOT shown",
                    ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
        const double bytesMb = double(FolderBytes(folder)) / 1e6;
        const double peakMb = double(figures[i].nPeakKb) * 1024 / 1e6, emptyMb = double(nEmptyKb) * 1024 / 1e6;
        const double limitMb = emptyMb + kMemoryTimes * bytesMb;
        std::printf("    peak memory %.1f MB; the empty editor %.1f MB, the project %.1f MB on disk: limit %.1f MB "
                    "(%s)\n",
                    peakMb, emptyMb, bytesMb, limitMb, peakMb <= limitMb ? "met" : "MISSED");
    }
    std::printf("growth from %d to %d behaviours (%.2fx the size): batch load %.2fx, editor %.2fx\n", nSmall, nLarge,
                double(nLarge) / nSmall, figures[1].batch / figures[0].batch, figures[1].editor / figures[0].editor);
    std::filesystem::remove_all(root);
    return 0;
}
