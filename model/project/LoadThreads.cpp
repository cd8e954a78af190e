#include "model/project/LoadThreads.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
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
