// Saving a large project in the started editor: the main frame built as the
// program builds it, a generated project opened, every behaviour changed (as a
// Replace All that reached them all leaves them), then the save the user starts
// with Ctrl+S. Beside it the floor: the same files' bytes written to temporary
// files on as many threads as the save may use, each synced and renamed into
// place, the folder synced once. Meanwhile a 5 ms timer of the window's thread
// notes the longest time the window could not paint or answer. Prints, at two
// sizes, the save beside the floor (target <= 2x) and the longest block
// (target <= 100 ms). Runs offscreen unless a platform is chosen.
//
//   bench_save [small [large]]    (behaviours; default 500 and 1000)
#include "bench/generator/ProjectGenerator.h"
#include "bench/started/StartedEditorBench.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/LoadThreads.h"
#include "model/project/ProjectBar.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/frame/Document.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kSaveTarget = 2.0;      // save / floor
constexpr double kBlockTargetMs = 100;   // longest time the window is blocked
constexpr int kRepeats = 3;              // best of, for both sides

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct CFileBytes {
    std::string strName;
    std::vector<uint8_t> bytes;
};

// Every file the save wrote (changed since), as it wrote them.
std::vector<CFileBytes> WrittenFiles(const fs::path& folder, fs::file_time_type since) {
    std::vector<CFileBytes> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.last_write_time() < since)
            continue;
        CFileBytes file;
        file.strName = entry.path().filename().string();
        ReadWholeFile(entry.path().string().c_str(), file.bytes);
        files.push_back(std::move(file));
    }
    return files;
}

// The same bytes into a folder of their own, where the files stand already as
// the project's do: a temporary file each, written, synced and renamed over
// the old file, side by side; then the folder synced.
double Floor(const std::vector<CFileBytes>& files, const fs::path& folder) {
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (const CFileBytes& file : files)
            if (std::FILE* f = std::fopen((folder / file.strName).string().c_str(), "wb")) {
                std::fwrite(file.bytes.data(), 1, file.bytes.size(), f);
                std::fclose(f);
            }
        ::sync();
    }
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < files.size(); k = next++) {
            const std::string target = (folder / files[k].strName).string();
            const std::string temp = target + ".tmp";
            const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            size_t done = 0;
            while (done < files[k].bytes.size()) {
                const ssize_t n = ::write(fd, files[k].bytes.data() + done, files[k].bytes.size() - done);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            ::fsync(fd);
            ::close(fd);
            std::rename(temp.c_str(), target.c_str());
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < LoadThreadCount(); ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    const int dirFd = ::open(folder.string().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Seconds(start);
}

struct Times {
    double save = 1e30, floor = 1e30, blockedMs = 0;
    size_t nFiles = 0;   // the save writes
};

// One Ctrl+S after every behaviour changed; the longest gap between the
// window thread's ticks (the save's start and end count as ticks).
void SaveOnce(CMainFrame& frame, Times& t) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(frame.GetProjectBar().GetCatalog());
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        behaviors.GetBehavior(i)->SetModified(true);
    RunUntilIdle();

    QElapsedTimer clock;
    qint64 nLastTick = 0;
    qint64 nLongest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        nLongest = std::max(nLongest, now - nLastTick);
        nLastTick = now;
    });
    double seconds = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        ticker.start();
        clock.start();
        const auto start = std::chrono::steady_clock::now();
        if (!frame.FileSave())
            std::fprintf(stderr, "save failed\n");
        seconds = Seconds(start);
        const qint64 now = clock.nsecsElapsed();
        nLongest = std::max(nLongest, now - nLastTick);
        ticker.stop();
        loop.quit();
    });
    loop.exec();
    t.save = std::min(t.save, seconds);
    t.blockedMs = std::max(t.blockedMs, double(nLongest) / 1e6);
}

Times Measure(const fs::path& root, int nBehaviors, const CString& strProgram) {
    const fs::path folder = root / ("p" + std::to_string(nBehaviors));
    fs::create_directories(folder);
    const CString strProject((folder / "Save.dqx").string().c_str());
    CGeneratedShape shape;
    shape.nBehaviors = nBehaviors;
    WriteGeneratedProject(strProject, strProgram, shape);

    Times t;
    CMemoryProfile profile;
    std::unique_ptr<CMainFrame> frame = CreateMainFrame(strProgram, profile, strProject);
    if (!frame->StartWith(strProject)) {
        std::fprintf(stderr, "cannot open %s\n", strProject.GetString());
        std::exit(1);
    }
    frame->show();
    RunUntilIdle();
    // The file system's clock, just before the first save.
    const fs::path stamp = folder / ".stamp";
    { std::FILE* f = std::fopen(stamp.string().c_str(), "w"); if (f) std::fclose(f); }
    const fs::file_time_type before = fs::last_write_time(stamp);
    fs::remove(stamp);
    std::vector<CFileBytes> files;
    for (int k = 0; k < kRepeats; ++k) {
        SaveOnce(*frame, t);
        if (k == 0)
            files = WrittenFiles(folder, before);
        t.floor = std::min(t.floor, Floor(files, root / ("floor" + std::to_string(nBehaviors))));
    }
    t.nFiles = files.size();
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
    const fs::path root = fs::temp_directory_path() / ("orvalent-bench-save-" + std::to_string(::getpid()));
    fs::create_directories(root / "program");
    const CString strProgram((root / "program").string().c_str());

    std::printf("save after changing every behaviour, on %s, %d threads (best of %d)\n",
                qgetenv("QT_QPA_PLATFORM").constData(), LoadThreadCount(), kRepeats);
    for (const int nBehaviors : {nSmall, nLarge}) {
        const Times t = Measure(root, nBehaviors, strProgram);
        const double ratio = t.save / t.floor;
        std::printf("  %4d behaviours (%zu files written): save %.4f s, floor %.4f s: %.2fx (target <= %.1fx: %s); "
                    "window blocked at most %.1f ms (target <= %.0f ms: %s)\n",
                    nBehaviors, t.nFiles, t.save, t.floor, ratio, kSaveTarget, ratio <= kSaveTarget ? "met" : "MISSED",
                    t.blockedMs, kBlockTargetMs, t.blockedMs <= kBlockTargetMs ? "met" : "MISSED");
    }
    fs::remove_all(root);
    return 0;
}
