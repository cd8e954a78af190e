#include "model/project/LoadThreads.h"

#include "model/project/LoadPool.h"
#include "platform/HeapReserve.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Fewer jobs than this are not worth handing to other threads.
constexpr size_t kParallelFrom = 4;

// The message boxes one job raised while it ran on the pool. Only the thread
// that shows windows may open one, so they wait for it, in the order of the
// jobs; the job goes on with the box's default answer (the boxes reading and
// compiling raise only inform).
class CHeldBoxes {
public:
    void Run(const std::function<void(size_t)>& job, size_t i) {
        const MessageBoxHandler previous =
            SetThreadMessageBoxHandler([this](const CString& text, const CString& caption, UINT nType) {
                m_boxes.push_back({text, caption, nType});
                return MessageBoxDefaultAnswer(nType);
            });
        struct CRestore {
            const MessageBoxHandler& previous;
            ~CRestore() { SetThreadMessageBoxHandler(previous); }
        } restore{previous};
        job(i);
    }
    // On the thread that shows windows.
    void Show() {
        for (const CMessageBoxRecorder::Message& box : m_boxes)
            ShowMessageBox(box.text, box.caption, box.nType);
        m_boxes.clear();
    }

private:
    std::vector<CMessageBoxRecorder::Message> m_boxes;
};

}  // namespace

int LoadThreadCount() {
    if (const char* pszValue = std::getenv("ORVALENT_THREADS"); pszValue && *pszValue) {
        char* pEnd = nullptr;
        const long n = std::strtol(pszValue, &pEnd, 10);
        if (*pEnd == '\0' && n >= 1)
            return int(std::min<long>(n, 256));
    }
    // The count of cores reads a system file each time: it is asked once.
    static const int nCores = int(std::max(1u, std::thread::hardware_concurrency()));
    return nCores;
}

void RunLoadJobs(size_t n, const std::function<void(size_t)>& job) {
    const size_t nThreads = std::min(n, size_t(LoadThreadCount()));
    if (nThreads <= 1 || n < kParallelFrom) {
        for (size_t i = 0; i < n; ++i)
            job(i);
        return;
    }
    std::vector<std::exception_ptr> errors(n);
    std::vector<CHeldBoxes> boxes(n);
    std::atomic<size_t> next{0};
    const CHeapReserveScope heap;   // before the threads make their heaps
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                boxes[i].Run(job, i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    {
        const CLoadPool::CHelpers helpers(nThreads - 1, worker);
        worker();
    }
    // As a read in order would have shown them: up to the first failure.
    for (size_t i = 0; i < n; ++i) {
        boxes[i].Show();
        if (errors[i])
            std::rethrow_exception(errors[i]);
    }
}

void RunLoadJobsInOrder(size_t n, const std::function<void(size_t)>& job, const std::function<void(size_t)>& deliver) {
    const size_t nThreads = std::min(n, size_t(LoadThreadCount()));
    if (nThreads <= 1 || n < kParallelFrom) {
        for (size_t i = 0; i < n; ++i) {
            job(i);
            deliver(i);
        }
        return;
    }
    std::vector<std::exception_ptr> errors(n);
    std::vector<CHeldBoxes> boxes(n);
    std::vector<char> done(n, 0);   // under the mutex
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    const CHeapReserveScope heap;   // before the threads make their heaps
    auto runOne = [&](size_t i) {
        try {
            boxes[i].Run(job, i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done[i] = 1;
        }
        finished.notify_all();
    };
    auto worker = [&] {
        for (size_t i; !stop && (i = next.fetch_add(1)) < n;)
            runOne(i);
    };
    std::optional<CLoadPool::CHelpers> helpers(std::in_place, nThreads - 1, worker);
    std::exception_ptr failure;
    for (size_t d = 0; d < n && !failure;) {
        bool bDone = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            bDone = done[d] != 0;
        }
        if (bDone) {
            boxes[d].Show();
            if (errors[d])
                failure = errors[d];
            else
                try {
                    deliver(d++);
                } catch (...) {
                    failure = std::current_exception();
                }
            continue;
        }
        if (const size_t i = next.fetch_add(1); i < n) {
            runOne(i);
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done[d] != 0; });
    }
    stop = true;
    helpers.reset();
    if (failure)
        std::rethrow_exception(failure);
}
