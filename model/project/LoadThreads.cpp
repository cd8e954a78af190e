#include "model/project/LoadThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fewer jobs than this are not worth starting threads for.
constexpr size_t kParallelFrom = 4;

}  // namespace

int LoadThreadCount() {
    if (const char* pszValue = std::getenv("ORVALENT_THREADS"); pszValue && *pszValue) {
        char* pEnd = nullptr;
        const long n = std::strtol(pszValue, &pEnd, 10);
        if (*pEnd == '\0' && n >= 1)
            return int(std::min<long>(n, 256));
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void RunLoadJobs(size_t n, const std::function<void(size_t)>& job) {
    const size_t nThreads = std::min(n, size_t(LoadThreadCount()));
    if (nThreads <= 1 || n < kParallelFrom) {
        for (size_t i = 0; i < n; ++i)
            job(i);
        return;
    }
    std::vector<std::exception_ptr> errors(n);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                job(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nThreads - 1);
    for (size_t t = 1; t < nThreads; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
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
    std::vector<char> done(n, 0);   // under the mutex
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    auto runOne = [&](size_t i) {
        try {
            job(i);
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
    std::vector<std::thread> threads;
    threads.reserve(nThreads - 1);
    for (size_t t = 1; t < nThreads; ++t)
        threads.emplace_back(worker);
    std::exception_ptr failure;
    for (size_t d = 0; d < n && !failure;) {
        bool bDone = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            bDone = done[d] != 0;
        }
        if (bDone) {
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
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
